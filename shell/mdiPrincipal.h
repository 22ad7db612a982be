#pragma once
// The main window of a station: the frame that holds the main menu from
// the first sign-on until the program ends, with the session in its status
// bar and the station's two poll timers.
#include "frmSelection.h"
#include "mainwindow.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QStatusBar;

namespace pos {



class mdiPrincipal : public QMainWindow {
    Q_OBJECT
public:
    // The one main window; nullptr until the first sign-on loads it.
    static mdiPrincipal *instance();
    // Loads it when it is not loaded yet.
    static mdiPrincipal *load();

    QStatusBar *staIfno;
    // Panels 1 to 10: 1 database, 2 cashier's IDNumber, 3 "Cashier Name: ",
    // 4 Caps, 5 Num, 6 Insert, 7 date, 8 time, 9 "Level:", 10 level.
    QString panel(int n) const;
    void setPanel(int n, const QString &text);

    QAction *mnuFileDatabasePath, *mnuFileExit, *mnuLogOff, *mnuHelpTutorial, *mnuHelpAbout;
    QTimer *mobjTmr, *mobjTmrTwoMdi;

    frmSelection *menu() const { return menu_; }
    // A new main menu for the signed-on cashier's rights. It signs nobody
    // off and leaves the device ports alone.
    void RebuildMenu();

    // The activation steps: database panel, the "Database path" entry,
    // the timer pair, the cashier's sign-on message once.
    void Activate();
    // The station leaves its database (a restart on another path): the
    // polls stop and no activation starts them again.
    void StopPollsForRestart();
    // The signed-on cashier's sign-on message of today, shown once after
    // each sign-on (the sign-on calls it once it has written the panels).
    void ShowSignOnMessage();
    // Signs the cashier off, locks the window and shows the login. When the
    // sign-off cannot be saved (the person is told), the cashier stays in
    // the session, so that the next sign-on or the program's end signs them
    // off.
    void LogOff();
    // The window's unload: timers off, the cashier signed off, the
    // connection closed, every screen closed, the program ended. False when
    // the sign-off cannot be saved (the person is told): the program then
    // goes on as it was, the cashier signed on.
    bool Unload();
    // Locks (false) the window while nobody is signed on; the next sign-on
    // unlocks it.
    void setUnlocked(bool on);

    // Hooks of the subsystems that own the work.
    // The handlers of the 8000 ms close-day poll and the 1000 ms immediate
    // message poll (checkout). Until set, the polls do nothing.
    static void setCloseDayPoll(std::function<void()> handler);
    static void setImmediateMessagePoll(std::function<void()> handler);
    // Shows a message to the cashier (checkout's message window); until
    // set, a message box with the caption as its title.
    static void setMessageWindow(std::function<void(const QString &caption, const QString &text)> show);
    static void showMessageWindow(const QString &caption, const QString &text);
    // Ends the program (tests replace it); the default quits the event loop.
    static void setEndProgram(std::function<void()> end);

    // How many times each poll ran (tests).
    int closeDayPolls() const { return closeDayPolls_; }
    int messagePolls() const { return messagePolls_; }

protected:
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    explicit mdiPrincipal(QWidget *parent = nullptr);
    void DatabasePath();
    void About();
    void Tutorial();
    void tick();
    void closeDayPoll();
    void messagePoll();
    std::vector<QLabel *> panels_;
    QPointer<frmSelection> menu_;
    QTimer clock_;
    bool unloading_ = false;
    bool leavingDatabase_ = false;
    bool insertMode_ = true;
    int closeDayPolls_ = 0, messagePolls_ = 0;
};


} // namespace pos
