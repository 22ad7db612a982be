#pragma once
// The window of a message received by the cashier ("Immediate Message..."
// or "Sign On Message..."), and the main window's immediate-message poll
// that opens it.
#include <QDialog>

class QLabel;
class QPushButton;

namespace pos {

class frmMessaging : public QDialog {
    Q_OBJECT
public:
    explicit frmMessaging(QWidget *parent = nullptr);
    QLabel *lblMessage;
    QPushButton *cmdOK;

    // The open message window (nullptr when none is up).
    static frmMessaging *current();
    // Shows the message, modal to the application but without waiting for
    // it: the caller (a timer's slot) returns at once.
    static frmMessaging *ShowMessage(const QString &caption, const QString &text);
    // One tick of the 1-second poll: the signed-on cashier's first
    // immediate message, taken and shown; nothing while a message window
    // is open.
    static void ImmediateMessagePoll();
};

} // namespace pos
