/*
 * Lists the customer's open house-account invoices and passes the chosen one to the account
 * tender. The constructor reads them once into open_ and adds one grid row per entry in the same
 * order, so a row number is also an index into open_. Choose relies on that match, closes this
 * dialog and then opens the tender for the panel.
 */
#include "frmInvoicePayment.h"

#include "dbfailure.h"
#include "dialogs.h"
#include "frmCustomersInvoice.h"
#include "frmTenderROA.h"
#include "general.h"
#include "houseaccount.h"
#include "resultgrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pos {

frmInvoicePayment::frmInvoicePayment(frmCustomersInvoice *panel, const InvoicePaymentFor &customer)
    : QDialog(panel), panel_(panel), customer_(customer)
{
    setObjectName("frmInvoicePayment");
    setWindowTitle("ROA");
    FitTitle(this);
    auto *root = new QVBoxLayout(this);
    auto *lblOpen = new QLabel("Open Invoices for This Customer");
    lblOpen->setObjectName("lblOpen");
    auto *label1 = new QLabel("Please select the invoice you would like to make the payment for");
    label1->setObjectName("Label1");
    root->addWidget(lblOpen);
    root->addWidget(label1);
    mshResults = makeResultGrid("mshResults", {"", "Invoice Date", "Invoice No.", "Invoice Total"}, {1850, 1500, 1700});
    mshResults->setRowCount(1); // with no open invoice, one empty row
    root->addWidget(mshResults, 1);
    auto *row = new QHBoxLayout;
    root->addLayout(row);
    chameleonButton1 = new QPushButton("&OK (F2)");
    chameleonButton1->setObjectName("chameleonButton1");
    chameleonButton2 = new QPushButton(" &Cancel (F3)");
    chameleonButton2->setObjectName("chameleonButton2");
    for (QPushButton *b : {chameleonButton1, chameleonButton2}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    connect(chameleonButton1, &QPushButton::clicked, this, &frmInvoicePayment::Choose);
    connect(chameleonButton2, &QPushButton::clicked, this, &QDialog::reject);
    connect(mshResults, &QTableWidget::cellDoubleClicked, this, &frmInvoicePayment::Choose);

    try {
        // A failed read is only logged and leaves open_ empty, so the dialog then looks as it does
        // for a customer without open invoices.
        open_ = openHouseInvoices(customer_.customerId);
    } catch (const DbError &e) {
        LogDbFailure("the open house-account invoices were not read", e);
    }
    // The placeholder row has to go first, or it would stay in the grid and break the match
    // between rows and open_.
    if (!open_.isEmpty())
        mshResults->setRowCount(0);
    for (const OpenInvoice &inv : open_) {
        const int r = mshResults->rowCount();
        mshResults->insertRow(r);
        const QString cells[] = {QString(), inv.dateTime, QString::number(inv.invoiceId), inv.houseAccount.toCurrency()};
        for (int c = 0; c < 4; ++c)
            mshResults->setItem(r, c, new QTableWidgetItem(cells[c]));
        mshResults->item(r, 1)->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
        mshResults->item(r, 3)->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    mshResults->setCurrentCell(0, 1);
    mshResults->setFocus();
    resize(500, 320);
}

void frmInvoicePayment::Choose()
{
    // The placeholder row has no items, so choosing it ends in the message too. The check against
    // the size of open_ keeps the index below in range.
    const int r = mshResults->currentRow();
    QTableWidgetItem *date = r >= 0 ? mshResults->item(r, 1) : nullptr;
    if (!date || date->text().isEmpty() || r >= open_.size()) {
        Ui::msgBox("There are no Invoices in ROA.", Ui::Buttons::Ok, Ui::Icon::Information, "None...", this);
        return;
    }
    houseAccount().gPaymentForRoa = true;
    const OpenInvoice chosen = open_[r];
    accept();
    // panel_ becomes null by itself if the panel is destroyed, and then no tender opens. Coming
    // after accept, the tender appears once this list is closed.
    if (panel_)
        frmTenderROA::openFor(panel_, RoaPaymentDue{customer_.customerId, chosen.invoiceId, chosen.houseAccount});
}

// Enter ends here and chooses nothing; taking an invoice needs F2, the OK button or a
// double-click.
void frmInvoicePayment::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: Choose(); return;
    case Qt::Key_F3: reject(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: return;
    default: QDialog::keyPressEvent(event);
    }
}

} // namespace pos
