#pragma once
// "Customer Account History": the documents of one customer (sales,
// payments on account, adjustments), all of them or those of a date range,
// with a preview of the highlighted one in the viewer (F4) and a reprint
// of its receipt on the station's receipt printer (the Print buttons).
// Opened modally by the account panel's History and the customer inquiry
// with the customer's values (HistoryCustomerValues).
//
// A document's total is what it moved: its tenders (food stamps too) less
// its change, and an adjustment's amount. A reprint goes on the layout of
// its kind: the WIC receipt for a WIC sale (on the WIC printer), else the
// cash receipt, the payment or the adjustment receipt (on the cash
// printer); it always prints, with one copy when the copies are missing
// or "0".
#include "frmCustomersInvoice.h"

#include <QDate>
#include <QDialog>
#include <utility>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace pos {

class cSetDfltPrinter;

// The days of a cboDate entry ("Working Date" ... "This Year"), both
// included; an unknown entry gives two invalid dates. "Last Month" is the
// calendar month before this one.
std::pair<QDate, QDate> historyRange(const QString &entry, const QDate &today);

class frmHistoryCustomer : public QDialog {
    Q_OBJECT
public:
    frmHistoryCustomer(QWidget *caller, const HistoryCustomerValues &values);
    ~frmHistoryCustomer() override;

    QLineEdit *txtCNumber, *txtCID, *txtFirstName, *txtLastName, *txtCompanyName, *txtLastPay, *txtCurBal, *Text3;
    QComboBox *cboDate;
    QDateEdit *dtpFrom, *dtpTo;
    QTableWidget *mshResults;
    QPushButton *cmdRefresh, *cmdPrint, *cmdPreview, *cmdClose, *chameleonButton1, *chameleonButton2,
        *chameleonButton3;

    void Refresh();
    void Preview();
    void Print();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill(bool ranged);
    std::unique_ptr<cSetDfltPrinter> printerSwitch_;
};

} // namespace pos
