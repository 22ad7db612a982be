#pragma once
// The paid-out dialog: money taken out of the drawer, as a paid-out (cash
// paid to someone, with a comment) or a drop (cash and checks put away).
// Each OK stores its document with its copy in the day's shift and prints
// the slip ("PaidIn.rpt") on the slip printer.
//
// The amounts are typed the way a cash register takes them (MoneyEntry):
// at most six digits behind a leading zero, so $9999.99 at most. The dialog
// is loaded once and then hidden and shown again, keeping its choice; its
// close box unloads it.
#include "cSetDfltPrinter.h"
#include "moneyentry.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pos {

class frmPaidOut : public QDialog {
    Q_OBJECT
public:
    explicit frmPaidOut(QWidget *parent = nullptr);
    // Loads the dialog when it is not loaded and shows it modally over the
    // counter that asked for it (the counter in use when none is named);
    // once it closes, that counter has the keyboard again.
    static void showModal(QWidget *caller = nullptr);
    static frmPaidOut *instance();

    QRadioButton *cbPaidOut, *cbDrop;
    QLineEdit *txtAmount, *txtCheck, *txtComments;
    QLabel *lblAmount, *lblCheck, *lblComments;
    QPushButton *btnOK, *btnCancel;

    void OK();
    void Cancel();
    void reject() override; // Cancel: nothing written, the boxes emptied

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void choose(bool drop);
    void clearEntries();
    MoneyEntry amount_, check_;
    cSetDfltPrinter printerSwitch_;
};

} // namespace pos
