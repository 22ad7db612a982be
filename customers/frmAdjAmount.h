#pragma once
// "Enter $$ Amount": the signed amount of a balance adjustment (the
// houseaccount.h entry), then frmPaymentFor takes its note and stores it.
// Shown without blocking over the account panel (the counters and the
// panel disabled meanwhile); OK (F2) goes on, Cancel (F3) writes nothing.
#include "houseaccount.h"
#include "money.h"
#include "moneyentry.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pos {

class frmCustomersInvoice;

// The customer whose balance an adjustment changes (Customers.CustomerID),
// as the account panel opens the adjustment with it.
struct AdjustmentFor {
    qint64 customerId = 0;
};

class frmAdjAmount : public QDialog {
    Q_OBJECT
public:
    static frmAdjAmount *openFor(frmCustomersInvoice *panel, const AdjustmentFor &customer);
    static frmAdjAmount *instance();
    ~frmAdjAmount() override;

    QLineEdit *txtDollarAmount;
    QPushButton *chameleonButton1, *chameleonButton2;

    void Accept();
    void Cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    frmAdjAmount(frmCustomersInvoice *panel, const AdjustmentFor &customer);
    QPointer<frmCustomersInvoice> panel_;
    AdjustmentFor customer_;
    MoneyEntry entry_ = MoneyEntry::adjustment();
};

// "ADJ" (or "ROA" once after a payment): what the adjustment is for, in a
// large box; OK (F2) stores it and shows its printout, Cancel (F3) writes
// nothing. Modal.
class frmPaymentFor : public QDialog {
    Q_OBJECT
public:
    frmPaymentFor(frmCustomersInvoice *panel, const AdjustmentFor &customer, Money amount);

    QLineEdit *txtPaymentFor;
    QLabel *lblAmount;
    QPushButton *chameleonButton1, *chameleonButton2;

    void Save();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<frmCustomersInvoice> panel_;
    AdjustmentFor customer_;
    Money amount_;
};

} // namespace pos
