#pragma once
// The Special Operations screen: the cashier's menu of what lies outside a
// sale. The counters open it from their Menu button after the "Extras"
// check; each operation has its button and its function key, and a key
// works only while its button is enabled.
//
//   F2 No Sale             the drawers open, the cashier's NoSale is raised
//   F3 Close Day           refused while any sale is on hold (frmCloseDayLogOff)
//   F4 Cashier Report      refused while the cashier has a sale on hold;
//                          prints the shift report and signs the cashier off
//   F5 Print Last Invoice  the last finished sale's receipt again
//   F6 Electronic Journal  this screen closes, then "frmElectronicJournal"
//   F7 Invoice Lookup      "frmInvoiceLookUp" over this screen
//   F8 View Statements     this screen closes, then "frmMessageStatementForm"
//                          (which asks its own "Statements" check)
//   F9 Add Paid out        this screen closes, then frmPaidOut
//   F11 Close
//
// Close Day and Cashier Report are greyed while a sale is in progress on
// either counter.
#include "cSetDfltPrinter.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;

namespace pos {

class frmExtras : public QDialog {
    Q_OBJECT
public:
    explicit frmExtras(QWidget *caller);

    QLabel *lblMenu;
    QPushButton *cmdNoSale, *cmdCloseDay, *aa, *cmdPrintLastInvoice, *cmdElectJournal, *cmdInvoiceLookUp,
        *cmdViewStatements, *cmdPaidOut, *chameleonButton1;

    void NoSale();
    void CloseDay();
    void CashierReport();
    void PrintLastInvoice();
    void ElectronicJournal();
    void InvoiceLookUp();
    void ViewStatements();
    void PaidOut();
    // The cashier's shift report; then the sign-off, unless the day is
    // being closed.
    void PrintCashierReport();
    // The activation rule: Close Day and Cashier Report only with no sale
    // in progress.
    void Form_Activate();

    // Shows the screen for the caller (a counter) and, once it has closed,
    // runs what the chosen operation hands over to.
    static void showFor(QWidget *caller);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;

private:
    void closeThen(std::function<void()> next);
    QPointer<QWidget> caller_;
    std::function<void()> next_;
    cSetDfltPrinter printerSwitch_;
};

// Counts, records and prints the signed-on cashier's shift report and
// sets the shift counters; tells the cashier what failed. False when the
// day's documents could not be counted.
bool runShiftReport(QWidget *parent, cSetDfltPrinter &printerSwitch);

} // namespace pos
