#pragma once
// "Tender ROA": the tender of a payment on account. Four tender boxes
// (check, cash, debit card, credit card), each with its own typed digits;
// the amount due starts in the cash box. Up and Down move a box's amount
// round the boxes (Check, Cash, Debit Card, Credit Card, Check ...). Below
// the amount due it shows "Balance:" in red with OK off; at or above it
// "Change:" in green with OK on (Enter presses it). OK stores the payment
// (houseaccount.h), then shows the change; the screen closes once the
// payment is stored. Shown without blocking over the account panel; the
// counters and the panel are disabled while it is open.
#include "money.h"
#include "moneyentry.h"

#include <QDialog>
#include <QPointer>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pos {

class frmCustomersInvoice;

// What the list of open invoices hands the tender: the customer, the sale
// to pay and its house-account amount.
struct RoaPaymentDue {
    qint64 customerId = 0;
    qint64 invoiceId = 0;
    Money amountDue;
};

class frmTenderROA : public QDialog {
    Q_OBJECT
public:
    // Opens the tender of the payment over the account panel (which it
    // disables while it is open, and hides once the payment is stored).
    static frmTenderROA *openFor(frmCustomersInvoice *panel, const RoaPaymentDue &due);
    static frmTenderROA *instance();
    ~frmTenderROA() override;

    QLineEdit *txtCheck, *txtCash, *txtDebitCard, *txtCreditCard, *txtTotalTendered, *txtBalance;
    // lblInvoiceN and lblROAmount show the sale and its amount due; nothing
    // reads them back.
    QLabel *lblBalance, *lblInvoiceN, *lblROAmount, *Label6;
    const RoaPaymentDue &due() const { return due_; }
    QPushButton *cmdOK, *cmdCancel;

    void Recompute();
    void OK();
    void Cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    frmTenderROA(frmCustomersInvoice *panel, const RoaPaymentDue &due);
    int boxIndex(QObject *box) const;
    QPointer<frmCustomersInvoice> panel_;
    RoaPaymentDue due_;
    std::array<QLineEdit *, 4> boxes_{};
    std::array<MoneyEntry, 4> entries_;
    bool stored_ = false;
};

} // namespace pos
