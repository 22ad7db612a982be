#pragma once
// The login: a password alone identifies the cashier, who is then signed
// on at this station with the saved shift restored, the main window and
// the menu shown and, on a sales station, the counter opened.
#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pos {

class frmPassLogin : public QDialog {
    Q_OBJECT
public:
    static inline const QString kInvalid = QStringLiteral("Password entered is not valid.");
    static inline const QString kNotice = QStringLiteral("Invalid password, please try again...");

    // The loaded login, or nullptr.
    static frmPassLogin *instance();
    static frmPassLogin *load();

    QLineEdit *txtPassword;
    QLabel *lblPassword, *Label1, *Label2, *lblPaused_0;
    QPushButton *cmdOK, *cmdExit, *chameleonButton1, *chameleonButton2;
    QTimer *tmrHide;

    void OK();      // the keyboard OK and F2
    void TouchOK(); // the touch OK
    void Exit();    // Exit and F3: ends the program

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    explicit frmPassLogin(QWidget *parent = nullptr);
    void signOn(bool touch);
    void wrongPassword(bool touch);
    void afterTouchSignOn();
};

// Shows the login modeless (start-up, log off).
void ShowLogin();
// Shows the login modally and returns once somebody has signed on or the
// program ends (the shift report and the close day, after they have closed
// every other screen).
void ShowLoginModal();
// The login per sale (LogOn/EachSale): hides the counter, disables the main
// menu and shows the login on top without its touch OK; the next sign-on
// shows that counter again. returnCounter is kInvoiceEntry or
// kTouchInvoiceEntry.
void ReloginAfterSale(QWidget *counter, int returnCounter);

} // namespace pos
