#pragma once
// The notice of another station's close day ("Log Off"): it counts down
// from 30 and then logs this station off (SignOffStation: the open sale is
// held, the cashier signed off, the login shown). OK hides it so the
// cashier can finish; it comes back at the next poll or at the 20-second
// mark, and the station logs off when the count ends whatever the cashier
// does. "&Log Off" logs off at once.
//
// The main window's 8-second close-day poll calls poll(), which shows the
// notice while another register holds a live close-day lock.
#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

namespace pos {

class frmLogOff : public QDialog {
    Q_OBJECT
public:
    explicit frmLogOff(QWidget *parent = nullptr);
    static frmLogOff *instance();
    // The close-day poll: the notice when another register closes the day
    // and a cashier is signed on here.
    static void poll();

    QLabel *lblCloseDay, *lblFinish, *lblClickOk, *lblLog;
    QPushButton *cmdLogOff, *cmdOK;
    QTimer *tmrIn, *tmrBotherCashier, *tmrLogOff;

    void LogOff();
    void OK();

    void reject() override; // Escape does what OK does

private:
    void tick();
    void showAgain();
    int remaining_ = 0;
    bool okPressed_ = false, loggingOff_ = false;
};

} // namespace pos
