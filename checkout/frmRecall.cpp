/*
 * Lists the sales on hold and brings the selected one back to the counter that opened the window.
 * The constructor only builds the window: the list is filled by Form_Activate() each time the
 * window becomes active. Selecting a row makes showSelectedLines() read that sale's lines, and
 * Recall() passes the invoice number to recallSale(). filling_ keeps the selection handler quiet
 * while the rows are being replaced. Every way of closing ends in closeEvent(), which enables the
 * counters again.
 */
#include "frmRecall.h"

#include "counterworkspace.h"
#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "heldsales.h"
#include "mainwindow.h"
#include "timefmt.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pos {

namespace {

// One grid column. A width of 0 twips hides the column, though it keeps its index and can still
// hold data.
struct ColumnDef {
    const char *header;
    int twips;
    bool money;
};
// Positions matter: Form_Activate() writes by column number, and the invoice number in column 1 is
// read back by showSelectedLines() and Recall().
const ColumnDef kListColumns[] = {{"", 0, false},
                                  {"Invoice Number", 3000, false},
                                  {"Invoice Date", 1500, false},
                                  {"Cashier", 1000, false},
                                  {"Sales Total", 1500, true},
                                  {"Sales Tax", 1500, true},
                                  {"Invoice Total", 2000, true},
                                  {"Notes", 2500, false},
                                  {"", 0, false}}; // CustomerID, hidden
const ColumnDef kDetailColumns[] = {
    {"", 0, false}, {"PLU", 3000, false}, {"Quantity", 1000, false}, {"Description", 3500, false}, {"Price", 1500, true}};

// Makes an empty read-only grid in which one whole row is selected at a time. n must not exceed
// the length of the columns array. A width of 3000 twips becomes 3000 / 15 = 200 pixels.
QTableWidget *grid(const char *name, const ColumnDef *columns, int n)
{
    auto *g = new QTableWidget(0, n);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    for (int c = 0; c < n; ++c) {
        g->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(columns[c].header)));
        if (columns[c].twips == 0)
            g->setColumnHidden(c, true);
        else
            g->setColumnWidth(c, columns[c].twips / 15); // twips to pixels at 96 dpi
    }
    return g;
}

void setCell(QTableWidget *g, int row, int column, const QString &text, bool money)
{
    auto *item = new QTableWidgetItem(text);
    if (money)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(row, column, item);
}

// A null amount shows as an empty cell, so it is not mistaken for a zero.
QString moneyText(const QVariant &v) { return v.isNull() ? QString() : Money::fromDb(v).toCurrency(); }

} // namespace

// The window has no Qt parent, so the caller is kept in a QPointer, which turns null if the
// counter is destroyed first.
frmRecall::frmRecall(QWidget *caller) : QWidget(nullptr, Qt::Window), counter_(caller)
{
    setObjectName("frmRecall");
    setWindowTitle("Invoices On Hold");
    setAttribute(Qt::WA_DeleteOnClose);
    FitTitle(this);
    auto *v = new QVBoxLayout(this);
    mshInvoices = grid("mshInvoices", kListColumns, 9);
    v->addWidget(mshInvoices, 2);
    auto *info = new QHBoxLayout;
    lblInfo_0 = new QLabel("Invoice Details");
    lblInfo_0->setObjectName("lblInfo_0");
    lblInvoiceNumber = new QLabel;
    lblInvoiceNumber->setObjectName("lblInvoiceNumber");
    info->addWidget(lblInfo_0);
    info->addWidget(lblInvoiceNumber, 1);
    v->addLayout(info);
    mshInvoiceDetails = grid("mshInvoiceDetails", kDetailColumns, 5);
    v->addWidget(mshInvoiceDetails, 1);
    auto *buttons = new QHBoxLayout;
    cmdRecall = new QPushButton("&Recall (F3)");
    cmdRecall->setObjectName("cmdRecall");
    cmdClose = new QPushButton("&Close (F11)");
    cmdClose->setObjectName("cmdClose");
    buttons->addStretch();
    buttons->addWidget(cmdRecall);
    buttons->addWidget(cmdClose);
    v->addLayout(buttons);
    connect(cmdRecall, &QPushButton::clicked, this, &frmRecall::Recall);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // The shortcut calls Recall() directly instead of through the button, so the button's disabled
    // state has to be tested here.
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this, [this] {
        if (cmdRecall->isEnabled())
            Recall();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F11), this), &QShortcut::activated, this, &QWidget::close);
    connect(mshInvoices, &QTableWidget::itemSelectionChanged, this, &frmRecall::showSelectedLines);
    resize(1000, 600);
    PlaceOver(this, caller);
}

void frmRecall::Form_Activate()
{
    // Removing rows can change the selection, and without the flag each such change would query
    // the lines of a half-built list.
    filling_ = true;
    mshInvoices->setRowCount(0);
    // The left join keeps held sales that have no note; their Notes cell is empty.
    try {
        // The held sales, in invoice order (the partial index of held
        // sales keeps this quick however long the history).
        QSqlQuery q = gConn().exec(
            R"(SELECT i."InvoiceID", i."OrderDate", i."CashierID", i."OrderSubTotal", i."OrderTax", i."OrderTotal",
                      n."SpecialNote", i."CustomerID"
               FROM "Invoices" i LEFT JOIN "SpecialNotes" n ON n."InvoiceID" = i."InvoiceID"
               WHERE i."OnHold" = TRUE ORDER BY i."InvoiceID")");
        while (q.next()) {
            const int row = mshInvoices->rowCount();
            mshInvoices->insertRow(row);
            setCell(mshInvoices, row, 1, q.value(0).toString(), false);
            setCell(mshInvoices, row, 2, dateFromDb(q.value(1)).toString("MM/dd/yyyy"), false);
            setCell(mshInvoices, row, 3, q.value(2).toString(), false);
            // Query columns 3 to 5 are subtotal, tax and total. Each lands one grid column further
            // right, in 4 to 6, because grid column 0 is the hidden first one.
            for (int c = 3; c <= 5; ++c)
                setCell(mshInvoices, row, c + 1, moneyText(q.value(c)), true);
            setCell(mshInvoices, row, 7, q.value(6).toString(), false);
            setCell(mshInvoices, row, 8, q.value(7).toString(), false);
        }
    } catch (const DbError &e) {
        // Only logged: rows read before the failure stay in the list, and the next activation
        // fills it again.
        LogDbFailure("the held sales were not read", e);
    }
    // Cleared after the try block, so a failed read cannot leave the selection handler switched
    // off, and before selectRow(), whose selection has to be handled.
    filling_ = false;
    mshInvoices->setFocus();
    if (mshInvoices->rowCount() > 0)
        mshInvoices->selectRow(0);
    // Needed for an empty list, where no row gets selected: it clears the lines and the invoice
    // number left from the previous fill.
    showSelectedLines();
    cmdRecall->setEnabled(mshInvoices->rowCount() > 0);
}

void frmRecall::showSelectedLines()
{
    if (filling_)
        return;
    mshInvoiceDetails->setRowCount(0);
    // The current row is -1 when the list is empty; number then stays null and the details are
    // left blank.
    const int row = mshInvoices->currentRow();
    const QTableWidgetItem *number = row >= 0 ? mshInvoices->item(row, 1) : nullptr;
    lblInvoiceNumber->setText(number ? number->text() : QString());
    if (!number)
        return;
    // Product codes are matched without regard to case. The left join keeps lines whose product
    // has no match in Inventory.
    try {
        QSqlQuery d = gConn().exec(
            R"(SELECT d."ProductID", d."Qty", p."ItemDescription", d."UnitPrice", p."UPCCode"
               FROM "InvoiceDetails" d LEFT JOIN "Inventory" p ON LOWER(p."UPCCode") = LOWER(d."ProductID")
               WHERE d."OrderID" = ? ORDER BY d."InvoiceDetailID")",
            {number->text().toLongLong()});
        while (d.next()) {
            const int r = mshInvoiceDetails->rowCount();
            mshInvoiceDetails->insertRow(r);
            // A null never satisfies the join's comparison, so a null UPCCode here means that no
            // product matched. Such a line shows its PLU and quantity, but no description or
            // price.
            const bool known = !d.value(4).isNull(); // the product is still in Inventory
            setCell(mshInvoiceDetails, r, 1, d.value(0).toString(), false);
            setCell(mshInvoiceDetails, r, 2, Quantity::fromDb(d.value(1)).toString(), false);
            setCell(mshInvoiceDetails, r, 3, known ? d.value(2).toString() : QString(), false);
            setCell(mshInvoiceDetails, r, 4, known ? moneyText(d.value(3)) : QString(), true);
        }
    } catch (const DbError &e) {
        LogDbFailure("the held sale's lines were not read", e);
    }
}

// Does nothing when no sale is selected or the counter is gone. The window closes only after a
// successful recall; otherwise it stays open with a fresh list.
void frmRecall::Recall()
{
    const int row = mshInvoices->currentRow();
    const QTableWidgetItem *number = row >= 0 ? mshInvoices->item(row, 1) : nullptr;
    CounterWorkspace *ws = asWorkspace(counter_.data());
    if (!number || !ws)
        return;
    RecallOutcome outcome;
    try {
        outcome = recallSale(*ws, number->text().toLongLong());
    } catch (const DbError &e) {
        ShowDbFailure("The sale could not be recalled.", e, this);
        // The list is read again because the sale's state may have changed; the selection returns
        // to the first row.
        Form_Activate();
        return;
    }
    // The list can be out of date, since another station may recall a sale after the last fill.
    // Filling it again drops the missing sale.
    if (outcome == RecallOutcome::Gone) {
        Ui::msgBox("Invoice # " + number->text() + " is no longer on hold: another station has recalled it.",
                   Ui::Buttons::Ok, Ui::Icon::Information, "Recall...", this);
        Form_Activate();
        return;
    }
    close();
}

void frmRecall::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // This event also arrives when the window loses activation, hence the second test. Returning
    // from a message box counts as an activation too, so the list is refilled and its first row
    // selected.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

// Runs for the Close button, F11, the close box and a finished recall alike, so the counters are
// enabled again whether or not a sale was recalled.
void frmRecall::closeEvent(QCloseEvent *event)
{
    // The counters take the cashier back; the main menu fills its window.
    EnableVisibleCounters();
    ShowMainWindowMaximized();
    event->accept();
}

} // namespace pos
