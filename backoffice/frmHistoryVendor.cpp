/*
 * Lists the receivings of one vendor in a grid, shows the lines of the selected one in a second
 * grid below, and opens a report for it. The constructor builds the controls, stores the vendor's
 * code in txtCID and loads the full list; reload takes its filter from txtCID and the two date
 * pickers. Filling the upper grid makes its first row current, and that signal leads to showLines,
 * which fills the lower grid. Hidden column 0 of the upper grid carries the receiving's key for
 * showLines and openReport. Reports are opened through the timer tmrReport, not directly.
 */
#include "frmHistoryVendor.h"

#include "db.h"
#include "dbfailure.h"
#include "general.h"
#include "receiving.h"
#include "salesfigures.h"
#include "screens.h"
#include "timefmt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace pos {

namespace {
QLineEdit *display(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    // A read-only box would still take Tab focus; NoFocus leaves the keyboard to the pickers and
    // the grids.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Widths are given in twips, 15 to the pixel, so 3000 becomes 200 pixels. A width of 0 hides the
// column.
QTableWidget *list(const QString &name, const QStringList &headers, const std::vector<int> &twips, QWidget *parent)
{
    auto *g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    for (int c = 0; c < int(twips.size()); ++c) {
        if (twips[size_t(c)] == 0)
            g->setColumnHidden(c, true);
        else
            g->setColumnWidth(c, twips[size_t(c)] / 15);
    }
    return g;
}

// The row must already exist, since setItem does not grow the table. align is indexed without a
// bounds check, so it needs an entry for each cell. The table takes ownership of the items.
void setRow(QTableWidget *g, int row, const QStringList &cells, const std::vector<Qt::Alignment> &align)
{
    for (int c = 0; c < int(cells.size()); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        item->setTextAlignment(align[size_t(c)] | Qt::AlignVCenter);
        g->setItem(row, c, item);
    }
}
} // namespace

frmHistoryVendor::frmHistoryVendor(const QString &vendorId, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName("frmHistoryVendor");
    setWindowTitle("Vendor Account History");
    // Closing deletes the object, so it has to be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    txtCNumber = display("txtCNumber", this);
    txtCID = display("txtCID", this);
    txtFirstName = display("txtFirstName", this);
    cboDate = new QComboBox(this);
    cboDate->setObjectName("cboDate");
    cboDate->addItems(HistoryPresets());
    dtpFrom = new QDateEdit(this);
    dtpFrom->setObjectName("dtpFrom");
    dtpTo = new QDateEdit(this);
    dtpTo->setObjectName("dtpTo");
    for (QDateEdit *d : {dtpFrom, dtpTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat("M/d/yyyy");
    }
    cmdRefresh = new QPushButton("&Refresh (F2)", this);
    cmdRefresh->setObjectName("cmdRefresh");
    mshResults = list("mshResults", {"", "Received", "Date", "Time", "VendorID", "Total", ""},
                      {0, 3000, 3000, 1700, 0, 3100, 0}, this);
    mshDetails = list("mshDetails", {"", "Received", "PLU", "Item Description", "Cost"}, {0, 1250, 3000, 5000, 2000}, this);
    chameleonButton1 = new QPushButton("&Print (F3)", this);
    chameleonButton2 = new QPushButton("&Preview (F4)", this);
    chameleonButton3 = new QPushButton("&Close (F11)", this);
    auto *buttons = new QHBoxLayout;
    int n = 1;
    for (QPushButton *b : {cmdRefresh, chameleonButton1, chameleonButton2, chameleonButton3}) {
        // cmdRefresh has its name already and uses up no number, so the other three become
        // chameleonButton1 to chameleonButton3.
        if (b != cmdRefresh)
            b->setObjectName(QStringLiteral("chameleonButton%1").arg(n++));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    auto *head = new QGridLayout;
    head->addWidget(new QLabel("Number:", this), 0, 0);
    head->addWidget(txtCNumber, 0, 1);
    head->addWidget(new QLabel("ID:", this), 0, 2);
    head->addWidget(txtCID, 0, 3);
    head->addWidget(new QLabel("Name:", this), 0, 4);
    head->addWidget(txtFirstName, 0, 5);
    head->addWidget(new QLabel("Date:", this), 1, 0);
    head->addWidget(cboDate, 1, 1);
    head->addWidget(new QLabel("From:", this), 1, 2);
    head->addWidget(dtpFrom, 1, 3);
    head->addWidget(new QLabel("To:", this), 1, 4);
    head->addWidget(dtpTo, 1, 5);
    auto *v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addWidget(mshResults, 2);
    v->addWidget(new QLabel("Receiving Details", this));
    v->addWidget(mshDetails, 1);
    v->addLayout(buttons);

    tmrReport = new QTimer(this);
    tmrReport->setObjectName("tmrReport");
    // Starting the timer while it runs begins its 500 ms anew, so quick repeated presses open one
    // report.
    tmrReport->setSingleShot(true);
    tmrReport->setInterval(500);
    connect(tmrReport, &QTimer::timeout, this, &frmHistoryVendor::openReport);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmHistoryVendor::Refresh);
    connect(chameleonButton1, &QPushButton::clicked, this, &frmHistoryVendor::Report);
    connect(chameleonButton2, &QPushButton::clicked, this, &frmHistoryVendor::Report);
    connect(chameleonButton3, &QPushButton::clicked, this, &QDialog::accept);
    // activated fires when the user picks an entry, not when code sets the box.
    connect(cboDate, qOverload<int>(&QComboBox::activated), this, &frmHistoryVendor::choosePreset);
    connect(mshResults, &QTableWidget::currentCellChanged, this, [this] { showLines(); });
    // A click on the cell that is already current changes nothing for the signal above; this one
    // reads the lines again, for example after a failed read.
    connect(mshResults, &QTableWidget::cellClicked, this, [this] { showLines(); });

    // reload reads the vendor from this box, so it must be filled before the first load.
    txtCID->setText(vendorId);
    try {
        const QSqlRecord r = gConn().firstRow(R"(SELECT "Number", "Name" FROM "Vendors" WHERE "VendorID" = ?)", {vendorId});
        if (!r.isEmpty()) {
            txtCNumber->setText(r.value(0).toString());
            txtFirstName->setText(r.value(1).toString());
        }
    } catch (const DbError &e) {
        // Number and name stay blank, and the list is still loaded.
        LogDbFailure("the vendor of the history was not read", e);
    }
    // Once, when the screen opens (not at every return from the viewer):
    // the last 30 days in the pickers, every receiving in the list.
    const QDate today = backofficeToday();
    // On 31 March this gives 1 March.
    dtpFrom->setDate(today.addDays(-30));
    dtpTo->setDate(today);
    reload(false);
    resize(1000, 700);
    FitTitle(this);
}

// Moves the two pickers only; the list stays as it is until Refresh. A preset without a valid
// start date leaves both untouched.
void frmHistoryVendor::choosePreset(int index)
{
    const DateRange r = HistoryPresetRange(cboDate->itemText(index), backofficeToday());
    if (!r.from.isValid())
        return;
    dtpFrom->setDate(r.from);
    dtpTo->setDate(r.to);
}

void frmHistoryVendor::Refresh() { reload(true); }

// Both grids are emptied before the read, so a failure leaves them empty instead of showing the
// rows of an earlier search.
void frmHistoryVendor::reload(bool range)
{
    mshResults->setRowCount(0);
    mshDetails->setRowCount(0);
    std::vector<ReceivingSummary> rows;
    try {
        rows = range ? VendorReceivings(txtCID->text(), dtpFrom->date(), dtpTo->date()) : VendorReceivings(txtCID->text());
    } catch (const DbError &e) {
        ShowDbFailure("The receivings of the vendor could not be read.", e, this, "Vendor Account History");
        return;
    }
    mshResults->setRowCount(int(rows.size()));
    const std::vector<Qt::Alignment> align{Qt::AlignLeft, Qt::AlignLeft,  Qt::AlignLeft, Qt::AlignLeft,
                                           Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft};
    for (int i = 0; i < int(rows.size()); ++i) {
        const ReceivingSummary &s = rows[size_t(i)];
        setRow(mshResults, i,
               {s.receivedId, s.received.toString(), shortDate(s.date), s.time, s.vendorId, s.total.toCurrency(), {}},
               align);
    }
    if (!rows.empty()) {
        mshResults->setFocus();
        // This triggers showLines through currentCellChanged, so the rows must have their items by
        // now. Column 1 is used because column 0 is hidden.
        mshResults->setCurrentCell(0, 1);
    }
}

void frmHistoryVendor::showLines()
{
    mshDetails->setRowCount(0);
    const int row = mshResults->currentRow();
    // There may be no current row, or a row without its key item, while reload rebuilds the grid;
    // the lower grid then stays empty.
    if (row < 0 || !mshResults->item(row, 0))
        return;
    std::vector<ReceivedLine> lines;
    try {
        lines = ReceivingLines(mshResults->item(row, 0)->text());
    } catch (const DbError &e) {
        LogDbFailure("the lines of the receiving were not read", e);
        return;
    }
    mshDetails->setRowCount(int(lines.size()));
    const std::vector<Qt::Alignment> align{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight};
    for (int i = 0; i < int(lines.size()); ++i) {
        const ReceivedLine &l = lines[size_t(i)];
        setRow(mshDetails, i, {{}, l.received.toString(), l.plu, l.description, l.cost.toCurrency()}, align);
    }
}

// Print and Preview both come here and end in the same report screen.
void frmHistoryVendor::Report() { tmrReport->start(); }

void frmHistoryVendor::openReport()
{
    tmrReport->stop();
    const int row = mshResults->currentRow();
    // Without a current row the key is empty, and the request is sent with it.
    const QString key = row >= 0 && mshResults->item(row, 0) ? mshResults->item(row, 0)->text() : QString();
    Screens::open(Screens::kPreviewReport, this, PreviewRequest{.mode = "ReceivedHistory", .receivedId = key});
}

void frmHistoryVendor::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: Refresh(); return;
    case Qt::Key_F3:
    case Qt::Key_F4: Report(); return;
    case Qt::Key_F11: accept(); return;
    // Swallowed here because QDialog would close on Escape and look for a default button on Enter.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: return;
    default: QDialog::keyPressEvent(event);
    }
}

} // namespace pos
