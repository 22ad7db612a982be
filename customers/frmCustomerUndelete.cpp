/*
 * Lists the deleted customers and restores the selected one after confirmation. ListDeleted()
 * fills the grid when the dialog is built, and OK() reads the number and identifier back from the
 * grid's cells, so the column order of the two must agree. The dialog is accepted only after a
 * restore.
 */
#include "frmCustomerUndelete.h"

#include "customerrecords.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "resultgrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pos {

frmCustomerUndelete::frmCustomerUndelete(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmCustomerUndelete");
    setWindowTitle("Undelete a Customer?");
    FitTitle(this);
    auto *root = new QVBoxLayout(this);
    mshResults = makeResultGrid("mshResults", {"", "CustNo", "CustId", "Company Name", "Customer Name", "Last Name", "Contact"},
                                {1200, 1200, 2000, 3000, 2500, 2500});
    root->addWidget(mshResults, 1);
    auto *row = new QHBoxLayout;
    root->addLayout(row);
    cmdOK = new QPushButton("&OK (F2)");
    cmdOK->setObjectName("cmdOK");
    cmdClose = new QPushButton("&Close (F11)");
    cmdClose->setObjectName("cmdClose");
    for (QPushButton *b : {cmdOK, cmdClose}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    connect(cmdOK, &QPushButton::clicked, this, &frmCustomerUndelete::OK);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(800, 400);
    ListDeleted();
}

// Starts from an empty grid, so it can be called again. If reading fails part way, the rows
// already added stay and the first of them is selected.
void frmCustomerUndelete::ListDeleted()
{
    mshResults->setRowCount(0);
    try {
        QSqlQuery q = gConn().exec(R"(SELECT "CustomerNumber", "CustomerID", "CompanyName", "FirstName", "LastName",
                                      "Contact" FROM "DeletedCustomers" ORDER BY "CustomerID")");
        while (q.next()) {
            const int r = mshResults->rowCount();
            mshResults->insertRow(r);
            mshResults->setItem(r, 0, new QTableWidgetItem);
            // Column 0 is left blank, so query field c lands in column c + 1: the identifier,
            // field 1, is in column 2, where OK() reads it. Null becomes an empty cell.
            for (int c = 0; c < 6; ++c)
                mshResults->setItem(r, c + 1, new QTableWidgetItem(q.value(c).isNull() ? QString() : q.value(c).toString()));
        }
    } catch (const DbError &e) {
        ShowDbFailure("The deleted customers could not be read; please try again.", e, this);
    }
    if (mshResults->rowCount() > 0)
        mshResults->selectRow(0);
    mshResults->setFocus();
}

// Saying no to the first question closes the dialog; saying no to the duplicate-number question
// keeps it open so another customer can be chosen.
void frmCustomerUndelete::OK()
{
    const int r = mshResults->currentRow();
    // With an empty list there is no current row, and item() below would give no cell to read.
    if (r < 0 || r >= mshResults->rowCount())
        return;
    const QString number = mshResults->item(r, 1)->text();
    const qint64 deletedId = mshResults->item(r, 2)->text().toLongLong();
    if (Ui::msgBox(QStringLiteral("Undelete customer #%1?").arg(number), Ui::Buttons::YesNo, Ui::Icon::Warning,
                   "Warning", this) != Ui::Answer::Yes) {
        reject();
        return;
    }
    // The duplicate check and the restore share one handler, since a failed check also means
    // nothing was restored. The dialog then stays open.
    try {
        if (customerNumberInUse(number) &&
            Ui::msgBox(QStringLiteral("Another customer already has the number %1. Undelete customer #%1 anyway?")
                           .arg(number),
                       Ui::Buttons::YesNo, Ui::Icon::Warning, "Warning", this) != Ui::Answer::Yes)
            return;
        // Restores by identifier, not by number, because the number may belong to another customer
        // as well.
        restoreCustomer(deletedId);
    } catch (const DbError &e) {
        ShowDbFailure("The customer could not be restored; nothing was changed.", e, this);
        return;
    }
    QApplication::processEvents();
    accept();
}

// Enter is swallowed so that it neither restores nor closes; F2 and F11 do the work of the
// buttons.
void frmCustomerUndelete::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        OK();
        return;
    }
    if (event->key() == Qt::Key_F11) {
        reject();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace pos
