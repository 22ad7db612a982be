#pragma once
// "ROA": the open house-account invoices of the account panel's customer;
// OK (F2) or a double-click takes the chosen one to the account tender
// frmTenderROA, Cancel (F3) closes. Modal, opened by the panel.
#include <QDialog>
#include <QPointer>

class QPushButton;
class QTableWidget;

namespace pos {

class frmCustomersInvoice;

class frmInvoicePayment : public QDialog {
    Q_OBJECT
public:
    explicit frmInvoicePayment(frmCustomersInvoice *panel);

    QTableWidget *mshResults;
    QPushButton *chameleonButton1, *chameleonButton2;

    void Choose();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<frmCustomersInvoice> panel_;
};

} // namespace pos
