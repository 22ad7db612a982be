#pragma once
// "ROA": the open house-account invoices of the account panel's customer;
// OK (F2) or a double-click takes the chosen one to the account tender
// frmTenderROA, Cancel (F3) closes. Modal, opened by the panel.
#include "houseaccount.h"

#include <QDialog>
#include <QPointer>

class QPushButton;
class QTableWidget;

namespace pos {

class frmCustomersInvoice;

// What the account panel gives the list: the customer whose invoices it lists.
struct InvoicePaymentFor {
    qint64 customerId = 0;
};

class frmInvoicePayment : public QDialog {
    Q_OBJECT
public:
    frmInvoicePayment(frmCustomersInvoice *panel, const InvoicePaymentFor &customer);

    QTableWidget *mshResults;
    QPushButton *chameleonButton1, *chameleonButton2;

    void Choose();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<frmCustomersInvoice> panel_;
    InvoicePaymentFor customer_;
    QList<OpenInvoice> open_; // the grid's rows
};

} // namespace pos
