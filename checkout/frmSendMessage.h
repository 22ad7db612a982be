#pragma once
// "Send Message": a supervisor writes a message to the checked cashiers,
// shown to each at once (immediate) or at each sign-on within a date
// range; the pending messages are listed and may be deleted.
#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeWidget;

namespace pos {

class frmSendMessage : public QDialog {
    Q_OBJECT
public:
    explicit frmSendMessage(QWidget *parent = nullptr);

    QTreeWidget *lstCashiers, *lstPendingMessages;
    QPushButton *cmdAll, *cmdUnAll, *Command2, *Command1, *cmdDeleteSel, *cmdSend;
    QLineEdit *txtMessage;
    QRadioButton *optSignOn, *optInmediate;
    QGroupBox *fraDates;
    QDateEdit *dtpFrom, *dtpTo;
    QTimer *tmrSendMessage, *tmrRefresh;

    // Both lists afresh, with the checks and the selection kept.
    void Refresh();
    void Send();
    void DeleteSel();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void confirm();
    bool sentImmediate_ = true;
};

} // namespace pos
