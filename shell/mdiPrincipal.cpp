/*
 * Builds the station's main window and carries it from activation through log-off to the end of
 * the program. Activate() refreshes the panels and starts the two poll timers, whose ticks go to
 * handlers set by other subsystems. LogOff() locks the window and keeps it; Unload() signs the
 * cashier off, then stops the timers, closes the connection and the screens, and ends the program,
 * in that order. The flag unloading_ ties these together: while it is false the window refuses to
 * close, and while it is true an activation does nothing.
 */
#include "mdiPrincipal.h"

#include "counterwindows.h"
#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "frmDBLocation.h"
#include "frmPassLogin.h"
#include "frmSelection.h"
#include "screens.h"
#include "security.h"
#include "session.h"
#include "settings.h"
#include "singlewindow.h"
#include "stationsettings.h"
#include "signon.h"
#include "startup.h"
#include "timefmt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSqlQuery>
#include <QStatusBar>

namespace pos {

namespace {
SingleWindow<mdiPrincipal> theWindow("main window", OnReset::Delete);
// Returned by reference, so one function serves both to set the handler and to call it. The static
// inside is made at first use, so a handler can be set before any window exists.
std::function<void()> &closeDayHandler()
{
    static std::function<void()> f;
    return f;
}
std::function<void()> &messageHandler()
{
    static std::function<void()> f;
    return f;
}
std::function<void(const QString &, const QString &)> &messageWindow()
{
    static std::function<void(const QString &, const QString &)> f;
    return f;
}
std::function<void()> &endProgram()
{
    static std::function<void()> f;
    return f;
}

// Hidden windows are passed over. With nullptr no visible window is spared.
void closeEveryOtherScreen(QWidget *except)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != except && w->isVisible())
            w->close();
}

// A function set through setEndProgram runs instead of the quit, not before it.
void end()
{
    if (endProgram())
        endProgram()();
    else
        QCoreApplication::quit();
}
} // namespace

mdiPrincipal *mdiPrincipal::instance() { return theWindow.get(); }

mdiPrincipal *mdiPrincipal::load()
{
    return theWindow.load([] { return new mdiPrincipal; });
}

void mdiPrincipal::setCloseDayPoll(std::function<void()> h) { closeDayHandler() = std::move(h); }
void mdiPrincipal::setImmediateMessagePoll(std::function<void()> h) { messageHandler() = std::move(h); }
void mdiPrincipal::setMessageWindow(std::function<void(const QString &, const QString &)> show)
{
    messageWindow() = std::move(show);
}
void mdiPrincipal::showMessageWindow(const QString &caption, const QString &text)
{
    if (messageWindow())
        messageWindow()(caption, text);
    else
        Ui::msgBox(text, Ui::Buttons::Ok, Ui::Icon::Information, caption, instance());
}
void mdiPrincipal::setEndProgram(std::function<void()> f) { endProgram() = std::move(f); }

mdiPrincipal::mdiPrincipal(QWidget *parent) : QMainWindow(parent)
{
    setObjectName("mdiPrincipal");
    setWindowTitle("POS");
    // An accepted close also deletes the window, through the event loop and not at once;
    // closeEvent accepts only during Unload().
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1024, 700);

    QMenu *file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    mnuFileDatabasePath = file->addAction("&Database path", this, &mdiPrincipal::DatabasePath);
    mnuFileDatabasePath->setObjectName("mnuFileDatabasePath");
    file->addSeparator()->setObjectName("mnuDatabaseSep");
    mnuFileExit = file->addAction("&Exit", this, &mdiPrincipal::Unload);
    mnuFileExit->setObjectName("mnuFileExit");
    file->addSeparator()->setObjectName("mnuSep1");
    mnuLogOff = file->addAction("&Log Off", this, &mdiPrincipal::LogOff);
    mnuLogOff->setObjectName("mnuLogOff");
    QMenu *help = menuBar()->addMenu("&Help");
    help->setObjectName("mnuHelp");
    mnuHelpTutorial = help->addAction("&Tutorial", this, &mdiPrincipal::Tutorial);
    mnuHelpTutorial->setObjectName("mnuHelpTutorial");
    help->addSeparator()->setObjectName("mnuHelpSep");
    mnuHelpAbout = help->addAction("&About", this, &mdiPrincipal::About);
    mnuHelpAbout->setObjectName("mnuHelpAbout");

    staIfno = statusBar();
    staIfno->setObjectName("staIfno");
    staIfno->setSizeGripEnabled(false);
    // Panels count from 1 but lie in panels_ from 0, so panel 10 is panels_[9]. The first one has
    // the stretch and takes the spare width for the database path; the others keep to the right.
    for (int i = 1; i <= 10; ++i) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("staIfno_%1").arg(i));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        if (i == 1)
            staIfno->addWidget(l, 1);
        else
            staIfno->addPermanentWidget(l);
        panels_.push_back(l);
    }
    setPanel(9, "Level:");

    // The two poll timers are only set up here; Activate() starts them. The clock below runs from
    // the start.
    mobjTmr = new QTimer(this);
    mobjTmr->setObjectName("mobjTmr");
    mobjTmr->setInterval(8000);
    connect(mobjTmr, &QTimer::timeout, this, &mdiPrincipal::closeDayPoll);
    mobjTmrTwoMdi = new QTimer(this);
    mobjTmrTwoMdi->setObjectName("mobjTmrTwoMdi");
    mobjTmrTwoMdi->setInterval(1000);
    connect(mobjTmrTwoMdi, &QTimer::timeout, this, &mdiPrincipal::messagePoll);

    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, &mdiPrincipal::tick);
    clock_.start();
    // Fills the panels at once; the first timeout comes a second later.
    tick();
    // Installed on the application, so that key presses meant for other windows of the program
    // also reach eventFilter.
    qApp->installEventFilter(this);
}

// A number outside 1 to 10 gives an empty string here and is ignored by setPanel.
QString mdiPrincipal::panel(int n) const
{
    return n >= 1 && n <= int(panels_.size()) ? panels_[n - 1]->text() : QString();
}

void mdiPrincipal::setPanel(int n, const QString &text)
{
    if (n >= 1 && n <= int(panels_.size()))
        panels_[n - 1]->setText(text);
}

void mdiPrincipal::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    setPanel(6, insertMode_ ? "INS" : "OVR");
    setPanel(7, shortDate(now.date()));
    setPanel(8, mediumTime(now.time()));
}

bool mdiPrincipal::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // A key held down counts as one press; its repeats would flip the panel back and forth.
        if (!k->isAutoRepeat()) {
            if (k->key() == Qt::Key_Insert)
                insertMode_ = !insertMode_, tick();
            else if (k->key() == Qt::Key_CapsLock)
                setPanel(4, panel(4).isEmpty() ? "CAPS" : "");
            else if (k->key() == Qt::Key_NumLock)
                setPanel(5, panel(5).isEmpty() ? "NUM" : "");
        }
    }
    // The base class does not consume the event, so the key still reaches its widget.
    return QMainWindow::eventFilter(o, e);
}

void mdiPrincipal::RebuildMenu()
{
    // deleteLater and not delete: the call may come from one of the old menu's own slots, which
    // must still be able to return.
    if (menu_)
        menu_->deleteLater();
    menu_ = new frmSelection(this);
    setCentralWidget(menu_);
    menu_->show();
}

void mdiPrincipal::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    // This event comes on losing the activation as well as on gaining it, hence isActiveWindow().
    // The unloading_ test matters because closing the other screens can bring this window forward,
    // and Activate() would then start the timers again on a closed connection.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !unloading_)
        Activate();
}

void mdiPrincipal::StopPollsForRestart()
{
    // Nothing in this class clears the flag again, so for this window the stop is final.
    leavingDatabase_ = true;
    mobjTmr->stop();
    mobjTmrTwoMdi->stop();
}

// Runs at every activation, not just the first, so each step has to bear repeating.
void mdiPrincipal::Activate()
{
    const QString path = StationSettings::value(StationSettings::kDbPath);
    auto target = DbTarget::parse(path);
    // A server address is shown without anything secret in it.
    setPanel(1, "Database path: " + (target ? target->describe() : path));
    mnuFileDatabasePath->setEnabled(session().gSupervisor);
    // One pair of poll timers runs at a time: restarting renews them.
    if (!leavingDatabase_) {
        // start() on a running timer begins its interval anew: an activation 7 s into the 8 s of
        // the close-day poll puts that poll off by a full 8 s.
        mobjTmr->start();
        mobjTmrTwoMdi->start();
    }
    // Only a file database has a folder: /data/shop/pos.db gives /data/shop. For any other target
    // gDbFolder stays as it was.
    if (target && target->dialect == Dialect::SQLite)
        session().gDbFolder = QFileInfo(target->path).absolutePath();
    ShowSignOnMessage();
    // The menu never covers a counter in use: whatever brought the main
    // window forward (a window of its own that closed), the counter comes
    // back in front with the keyboard, unless a window over it is open.
    if (!QApplication::activeModalWidget())
        ReturnToCounter(CounterInUse());
}

void mdiPrincipal::ShowSignOnMessage()
{
    Session &s = session();
    if (!s.gShowSignOnMessage || !s.signedOn())
        return;
    // Cleared before the message is shown: closing the message window activates the main window,
    // which calls this method again, and a flag still set would bring up a message a second time.
    s.gShowSignOnMessage = false;
    QString text;
    try {
        const QDate today = QDate::currentDate();
        // Both dates are inclusive. The NULL test is needed because a comparison with NULL is not
        // true, so such rows would drop out. Only the first row is used, so one sign-on shows one
        // message, the lowest MessageID.
        QSqlQuery q = gConn().exec(R"(SELECT "MessageID", "Message", "DateTo" FROM "Messages"
                                      WHERE "DateFrom" <= ? AND "DateTo" >= ? AND "CashierID" = ?
                                      AND ("Inmediate" = FALSE OR "Inmediate" IS NULL)
                                      ORDER BY "MessageID")",
                                   {dateToDb(today), dateToDb(today), s.gCashierID});
        if (!q.next())
            return;
        // Taken before the delete, so that in the catch a filled text tells a failed delete from a
        // failed read.
        text = q.value(1).toString();
        // Deleted only on its last day: a message for Monday to Wednesday stays in the table after
        // a sign-on on Monday or Tuesday and goes with the first one on Wednesday that shows it.
        if (dateFromDb(q.value(2)) == today)
            gConn().exec(R"(DELETE FROM "Messages" WHERE "MessageID" = ?)", {q.value(0)});
    } catch (const DbError &e) {
        // A message read but not deleted is shown all the same (again at
        // the next sign-on); one that cannot be read waits for the next.
        LogDbFailure(text.isEmpty() ? "the sign-on message was not read" : "the sign-on message was not deleted", e);
        if (text.isEmpty())
            return;
    }
    showMessageWindow("Sign On Message...", text);
}

// Checkout reads the lock and the messages and acts on them; without its
// handlers there is nothing to act on, so nothing is read.
void mdiPrincipal::closeDayPoll()
{
    // Counted before the handler is looked up, so a tick without a handler counts too.
    ++closeDayPolls_;
    if (closeDayHandler())
        closeDayHandler()();
}

void mdiPrincipal::messagePoll()
{
    ++messagePolls_;
    if (messageHandler())
        messageHandler()();
}

void mdiPrincipal::setUnlocked(bool on)
{
    if (centralWidget())
        centralWidget()->setEnabled(on);
    // Unlocking alone does not open this entry; it also needs a supervisor. Exit and Tutorial are
    // not touched here.
    mnuFileDatabasePath->setEnabled(on && session().gSupervisor);
    mnuLogOff->setEnabled(on);
    mnuHelpAbout->setEnabled(on);
}

void mdiPrincipal::LogOff()
{
    // A sign-off that cannot be saved keeps the cashier in the session: the
    // next sign-on signs them off in its own transaction, and the program's
    // end tries again. The window is locked all the same.
    if (SignOffCashier(this))
        SignOn::leaveSession();
    // The cashier's own panels are blanked; panel 9 keeps its fixed caption "Level:".
    setPanel(2, QString());
    setPanel(3, QString());
    setPanel(10, QString());
    // Nobody may ring a sale until the next sign-on.
    for (QWidget *w : CounterWindows())
        w->hide();
    setUnlocked(false);
    ShowLogin();
}

bool mdiPrincipal::Unload()
{
    // A call that comes in while the first is still at work, such as a second Exit delivered by
    // processEvents() below, reports success and leaves the work to the first. The flag must
    // therefore be set before events are processed.
    if (unloading_)
        return true;
    unloading_ = true;
    QCoreApplication::processEvents();
    // The program never ends with the cashier still marked signed on.
    if (!SignOffCashier(this)) {
        // Timers and connection are still untouched here, so clearing the flag is enough for the
        // program to go on.
        unloading_ = false;
        return false;
    }
    mobjTmr->stop();
    mobjTmrTwoMdi->stop();
    clock_.stop();
    // Closed only after the sign-off is written and the polls are stopped, as the sign-off needs
    // the connection and a poll handler may.
    gConn().close();
    closeEveryOtherScreen(this);
    // closeEvent lets this through because unloading_ is still true. The deletion it brings is
    // deferred, and end() uses no member of the window.
    close();
    end();
    return true;
}

void mdiPrincipal::closeEvent(QCloseEvent *e)
{
    // The close box does nothing: the window closes only from the program.
    if (!unloading_) {
        e->ignore();
        return;
    }
    qApp->removeEventFilter(this);
    QMainWindow::closeEvent(e);
}

void mdiPrincipal::DatabasePath()
{
    // exec() returns only when the dialog ends, so its labels are filled in before it.
    frmDBLocation dlg(this);
    // The notice says up front what a new path does to this session.
    dlg.lblInfo->setText(frmDBLocation::kDesignInfo);
    dlg.lblInfo->show();
    dlg.lblFromMenu->setText("True");
    dlg.exec();
}

void mdiPrincipal::About()
{
    if (AccessAllowed("About"))
        Screens::open(Screens::kAbout, this);
}

void mdiPrincipal::Tutorial() { Screens::open(Screens::kBrisquelTutorial, this); }

bool EndProgram()
{
    if (mdiPrincipal *w = mdiPrincipal::instance())
        return w->Unload();
    // The first sign-on loads the main window, so without one there is no cashier to sign off
    // here.
    gConn().close();
    closeEveryOtherScreen(nullptr);
    end();
    return true;
}

void SetMainMenuEnabled(bool on)
{
    if (mdiPrincipal *w = mdiPrincipal::instance())
        if (w->menu())
            w->menu()->setEnabled(on);
}

} // namespace pos
