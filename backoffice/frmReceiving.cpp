/*
 * Records goods received from a vendor: the user picks a vendor and products from search lists,
 * gives a quantity and costs for each product, and saves the lines as one receiving. A product
 * code goes from txtSearchValue through openQtyDialog to frmReceiveQty, which hands the finished
 * line back through appendLine. The lines live in lines_ and mshDetails shows them row for row, so
 * both must change together. Save writes them and Preview copies them; both then start tmrReport,
 * and report opens the matching view. busy_ holds off saving, previewing, removing and closing
 * while a receiving is written.
 */
#include "frmReceiving.h"

#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "report.h"
#include "screens.h"
#include "security.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace pos {

namespace {
const QString kReceived = QStringLiteral("Received...");

QLineEdit *box(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Twips to pixels at 15 to 1, rounded down: 2500 gives 166.
int twips(int t) { return t / 15; }

// The order must match the headers and widths in setUpLines and the cells in appendLine. kColumns
// comes last and so is the count, 8. appendLine aligns the columns from kCost on to the right.
enum Column { kHidden, kPlu, kDescription, kCost, kReceivedCol, kTotal, kPrice, kCost2, kColumns };
} // namespace

frmReceiving::frmReceiving(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmReceiving");
    setWindowTitle("Receiving...");
    // Closing deletes the screen, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    txtPLU = box("txtPLU", this);
    txtVendorName = box("txtVendorName", this);
    // The name cannot be typed; pickVendor fills it.
    txtVendorName->setReadOnly(true);
    txtVendorName->setFocusPolicy(Qt::NoFocus);
    txtVendorName->setStyleSheet("background-color: #e0e0e0");
    txtSearchValue = box("txtSearchValue", this);
    cmdAddItem = new QPushButton("Add &Item", this);
    cmdAddItem->setObjectName("cmdAddItem");
    cmdAddItem->setAutoDefault(false);
    vendors_ = new PickListModel({"", "Vendor ID", "Name", "Number"}, this);
    items_ = new PickListModel({"", "Description", "Price", "Department"}, this);
    mshInvoiceList = makePickGrid("mshInvoiceList", vendors_, this);
    mshPlus = makePickGrid("mshPlus", items_, this);
    for (auto [c, w] : {std::pair{1, 2500}, {2, 2000}, {3, 3500}})
        mshInvoiceList->setColumnWidth(c, twips(w));
    for (auto [c, w] : {std::pair{1, 2500}, {2, 2000}, {3, 2500}})
        mshPlus->setColumnWidth(c, twips(w));

    mshDetails = new QTableWidget(0, kColumns, this);
    mshDetails->setObjectName("mshDetails");
    mshDetails->setSelectionBehavior(QAbstractItemView::SelectRows);
    mshDetails->setSelectionMode(QAbstractItemView::SingleSelection);
    mshDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mshDetails->verticalHeader()->hide();
    lblGrandTotal = new QLabel("$0.00", this);
    lblGrandTotal->setObjectName("lblGrandTotal");
    lblGrandTotal->setStyleSheet("font-size: 16pt; font-weight: bold");
    txtPrice = box("txtPrice", this);
    txtCost = box("txtCost", this);
    txtMargin = box("txtMargin", this);

    chameleonButton1 = new QPushButton("&Receive Goods (F2)", this);
    chameleonButton2 = new QPushButton("&Print/Preview (F3)", this);
    chameleonButton3 = new QPushButton("&Delete (F4)", this);
    chameleonButton4 = new QPushButton("&Close (F11)", this);
    int n = 1;
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {chameleonButton1, chameleonButton2, chameleonButton3, chameleonButton4}) {
        b->setObjectName(QStringLiteral("chameleonButton%1").arg(n++));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    // Only the button is hidden; F3 still reaches Preview through keyPressEvent.
    chameleonButton2->hide();

    auto *top = new QGridLayout;
    top->addWidget(new QLabel("Select Vendor", this), 0, 0);
    top->addWidget(txtPLU, 0, 1);
    top->addWidget(new QLabel("Vendor Name", this), 0, 2);
    top->addWidget(txtVendorName, 0, 3);
    top->addWidget(mshInvoiceList, 1, 1, 1, 3);
    top->addWidget(new QLabel("Select Item", this), 2, 0);
    top->addWidget(txtSearchValue, 2, 1);
    top->addWidget(cmdAddItem, 2, 2);
    top->addWidget(mshPlus, 3, 1, 1, 3);
    auto *figures = new QHBoxLayout;
    for (auto [label, b] : {std::pair{"Price: ($)", txtPrice}, {"Cost: ($)", txtCost}, {"Margin: (%)", txtMargin}}) {
        figures->addWidget(new QLabel(label, this));
        figures->addWidget(b);
    }
    figures->addStretch();
    figures->addWidget(new QLabel("Total:", this));
    figures->addWidget(lblGrandTotal);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(new QLabel("List of items with inventory updated.", this));
    v->addWidget(mshDetails, 1);
    v->addLayout(figures);
    v->addWidget(new QLabel("Edit cost here will permanently change inventory cost.", this));
    v->addLayout(buttons);
    setTabOrder(txtPLU, txtSearchValue);

    tmrReport = new QTimer(this);
    tmrReport->setObjectName("tmrReport");
    // One timer serves both kinds of report. Save and Preview set previewPending_ before they
    // start it, and report reads that flag to tell them apart.
    tmrReport->setSingleShot(true);
    tmrReport->setInterval(500);
    connect(tmrReport, &QTimer::timeout, this, &frmReceiving::report);
    connect(chameleonButton1, &QPushButton::clicked, this, &frmReceiving::Save);
    connect(chameleonButton2, &QPushButton::clicked, this, &frmReceiving::Preview);
    connect(chameleonButton3, &QPushButton::clicked, this, &frmReceiving::RemoveLine);
    connect(chameleonButton4, &QPushButton::clicked, this, &frmReceiving::reject);
    connect(cmdAddItem, &QPushButton::clicked, this, &frmReceiving::AddItem);
    connect(mshInvoiceList, &QTableView::doubleClicked, this, &frmReceiving::pickVendor);
    connect(mshPlus, &QTableView::doubleClicked, this, &frmReceiving::pickItem);
    connect(mshDetails, &QTableWidget::cellClicked, this, [this](int row, int) { showLineFigures(row); });
    // The filter sees focus and keys before these widgets do. The three figure boxes are in the
    // list so that moving into them closes the product list.
    for (QWidget *w : std::initializer_list<QWidget *>{txtPLU, txtSearchValue, mshInvoiceList, mshPlus, mshDetails,
                                                       txtPrice, txtCost, txtMargin})
        w->installEventFilter(this);
    setUpLines();
    resize(1000, 700);
    FitTitle(this);
    txtPLU->setFocus();
}

void frmReceiving::setUpLines()
{
    mshDetails->setHorizontalHeaderLabels({"", "PLU", "Item Description", "Cost", "Received", "Total", "Price", "Cost2"});
    const int widths[kColumns] = {0, 2600, 3600, 1500, 1500, 1200, 1200, 1200};
    // Starts at 1 because column 0 is hidden below, so its width is not used.
    for (int c = 1; c < kColumns; ++c)
        mshDetails->setColumnWidth(c, twips(widths[c]));
    mshDetails->setColumnHidden(kHidden, true);
}

// frmReceiveQty asks for this while it is being built, so txtSearchValue must still hold the code
// at that moment.
QString frmReceiving::itemCode() const { return txtSearchValue->text(); }

// Called by frmReceiveQty. The row goes to the end of the grid and the line to the end of lines_,
// so row i shows lines_[i]; RemoveLine and showLineFigures depend on that. The Received cell shows
// the quantity as typed, while the total comes from the line itself.
void frmReceiving::appendLine(const ReceivingLine &line)
{
    const int row = mshDetails->rowCount();
    mshDetails->insertRow(row);
    const QString cells[kColumns] = {QString(),
                                     line.plu,
                                     line.description,
                                     line.cost.toDollars(),
                                     line.receivedText,
                                     line.total().toShortest(),
                                     line.price.toDollars(),
                                     line.cost2.toDollars()};
    for (int c = 0; c < kColumns; ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        item->setTextAlignment((c >= kCost ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        mshDetails->setItem(row, c, item);
    }
    lines_.push_back(line);
    // Must come last: it adds up lines_ and makes the new grid row current.
    CalculateGrandTotal();
}

// Adds up all lines anew instead of adjusting the label, so the same code serves adding and
// removing. Lines of 12.50 and 7.25 give 19.75. It also makes the last row current, so removing a
// line in the middle moves the selection to the end.
void frmReceiving::CalculateGrandTotal()
{
    Money total;
    for (const ReceivingLine &l : lines_)
        total += l.total();
    lblGrandTotal->setText(total.toCurrency());
    if (!lines_.empty())
        mshDetails->setCurrentCell(int(lines_.size()) - 1, kPlu);
}

// Removes the current row, or the last line when no valid row is current: with three lines and no
// current row, row becomes 2.
void frmReceiving::RemoveLine()
{
    if (busy_ || !hasLines())
        return;
    int row = mshDetails->currentRow();
    if (row < 0 || row >= int(lines_.size()))
        row = int(lines_.size()) - 1;
    mshDetails->removeRow(row);
    lines_.erase(lines_.begin() + row);
    CalculateGrandTotal();
}

// Checks for a write in progress, then for lines, then for the vendor in the database. Each early
// return keeps the lines, so the user can correct the cause and save again. After a successful
// write the lines are cleared, but txtPLU keeps the vendor.
void frmReceiving::Save()
{
    if (busy_)
        return;
    if (!hasLines()) {
        Ui::msgBox("No goods have been specified as received.", Ui::Buttons::Ok, Ui::Icon::Information, kReceived, this);
        return;
    }
    const QString vendor = txtPLU->text();
    bool vendorFound = false;
    try {
        // txtPLU can be typed into freely, so its code need not come from the vendor list and is
        // looked up before anything is written.
        vendorFound = VendorExists(vendor);
    } catch (const DbError &e) {
        ShowDbFailure("The vendor could not be read; nothing was saved.", e, this, kReceived);
        return;
    }
    if (!vendorFound) {
        Ui::msgBox("Please select a vendor.", Ui::Buttons::Ok, Ui::Icon::Information, kReceived, this);
        txtPLU->setFocus();
        return;
    }
    // No key or click reaches the screen while the receiving is written.
    busy_ = true;
    setEnabled(false);
    QString id;
    try {
        id = SaveReceiving(vendor, lines_, QDateTime::currentDateTime());
    } catch (const DbError &e) {
        // The lock is lifted on failure too; otherwise the screen would stay disabled and could
        // not be closed, as reject refuses while busy_ is set.
        setEnabled(true);
        busy_ = false;
        ShowDbFailure("The goods were not received; nothing was saved.", e, this, kReceived);
        return;
    }
    setEnabled(true);
    busy_ = false;
    lines_.clear();
    mshDetails->setRowCount(0);
    lblGrandTotal->setText("$0.00");
    setUpLines();
    // Set before the timer starts, because report reads reportId_ when the 500 ms are over.
    // Clearing previewPending_ makes it open the saved receiving.
    reportId_ = id;
    previewPending_ = false;
    tmrReport->start();
}

void frmReceiving::Preview()
{
    if (busy_)
        return;
    if (!hasLines()) {
        Ui::msgBox("Nothing to Print/Preview", Ui::Buttons::Ok, Ui::Icon::Information, "Print...", this);
        return;
    }
    // The lines as they stand now, shown from memory: nothing is written.
    previewPending_ = true;
    // These are copies because lines can still be added or removed in the 500 ms before report
    // runs.
    previewVendor_ = txtPLU->text();
    previewLines_ = lines_;
    previewAt_ = QDateTime::currentDateTime();
    tmrReport->start();
}

// Runs when the timer fires. After Save it passes on the id of the receiving; after Preview it
// fills a report itself from the copied vendor, lines and time.
void frmReceiving::report()
{
    tmrReport->stop();
    if (!previewPending_) {
        Screens::open(Screens::kPreviewReport, this,
                      PreviewRequest{.mode = "ReceivedHistory", .receivedId = reportId_});
        return;
    }
    previewPending_ = false;
    // A shared pointer, since the request given to the viewer carries the report beyond this call.
    auto r = std::make_shared<Report>();
    // If open fails, the filling is skipped; either failure shows the report's own error text.
    if (!r->open("RecWO_PO.rpt") || !FillReceivingPreview(*r, previewVendor_, previewLines_, previewAt_)) {
        Ui::msgBox(r->error(), Ui::Buttons::Ok, Ui::Icon::Warning, "Print...", this);
        return;
    }
    Screens::open(Screens::kPreviewReport, this, ReportPreview{r, "Received Goods"});
}

void frmReceiving::AddItem()
{
    // The product screen opens on its own; no keystroke is sent after it.
    if (!AccessAllowed("Maintenance of products"))
        return;
    Screens::open(Screens::kMain, this);
}

// F11 and the Close button come here, and so does closing the window, since QDialog's close event
// calls reject. Returning without the base call keeps the screen open, which is how a write in
// progress or a Cancel in the warning holds it.
void frmReceiving::reject()
{
    if (busy_)
        return;
    if (hasLines() && Ui::msgBox("Received goods have not been saved and will be lost.", Ui::Buttons::OkCancel,
                                 Ui::Icon::Warning, "Warning", this) != Ui::Answer::Ok)
        return;
    // A report still waiting for its 500 ms is dropped with the screen.
    tmrReport->stop();
    QDialog::reject();
}

// Puts the key of the current row into txtPLU before the name is read, so a failed read costs only
// the name; Save needs just the code. Without a current row nothing happens.
void frmReceiving::pickVendor()
{
    const QModelIndex cur = mshInvoiceList->currentIndex();
    if (!cur.isValid())
        return;
    const QString id = vendors_->key(cur.row());
    txtPLU->setText(id);
    // Focus moves before the list is hidden, so it does not fall to some other widget when the
    // focused list disappears.
    txtPLU->setFocus();
    mshInvoiceList->hide();
    try {
        const QSqlRecord r = gConn().firstRow(R"(SELECT "Name" FROM "Vendors" WHERE "VendorID" = ?)", {id});
        if (!r.isEmpty())
            txtVendorName->setText(r.value(0).toString());
    } catch (const DbError &e) {
        LogDbFailure("the picked vendor was not read", e);
    }
}

// The code must be in txtSearchValue first, because openQtyDialog and, through itemCode, the
// quantity dialog read it there. That dialog is modal, so the lists are hidden only once it has
// closed.
void frmReceiving::pickItem()
{
    const QModelIndex cur = mshPlus->currentIndex();
    if (!cur.isValid())
        return;
    txtSearchValue->setText(items_->key(cur.row()));
    txtSearchValue->setFocus();
    openQtyDialog();
    mshInvoiceList->hide();
    mshPlus->hide();
}

// Goes on only if there is a code, the product exists and the user has the right to change
// quantities, in that order, so an unknown code ends quietly before the right is checked. The
// dialog adds the line itself, which is why its result is not looked at.
void frmReceiving::openQtyDialog()
{
    const QString code = txtSearchValue->text();
    if (code.isEmpty())
        return;
    try {
        if (!gConn().scalar(QStringLiteral(R"(SELECT 1 FROM "Inventory" WHERE %1)").arg(Database::ciEquals(R"("UPCCode")")),
                            {code})
                 .isValid())
            return;
    } catch (const DbError &e) {
        LogDbFailure("the received product was not read", e);
        return;
    }
    if (!AccessAllowed("Qty Change"))
        return;
    // The first argument receives the line, the second is the parent window. exec blocks until the
    // dialog closes, so an object on the stack is enough.
    frmReceiveQty dialog(this, this);
    dialog.exec();
}

// Fills the boxes from two sources: the price is the product's present one in the database, the
// cost is the one entered on the line, and the margin is worked out from both. The price can
// therefore differ from the one in the grid. If the product is not found or the read fails, the
// boxes keep what they had.
void frmReceiving::showLineFigures(int row)
{
    if (row < 0 || row >= int(lines_.size()))
        return;
    const ReceivingLine &line = lines_[size_t(row)];
    QSqlRecord r;
    try {
        // The line keeps the code as it was entered, so a line with abc1 must still find ABC1.
        r = gConn().firstRow(QStringLiteral(R"(SELECT "Price" FROM "Inventory" WHERE %1)").arg(Database::ciEquals(R"("UPCCode")")),
                             {line.plu});
    } catch (const DbError &e) {
        LogDbFailure("the line's product was not read", e);
        return;
    }
    if (r.isEmpty())
        return;
    const Money price = Money::fromDb(r.value(0));
    txtPrice->setText(price.toCurrency());
    txtCost->setText(mshDetails->item(row, kCost)->text());
    txtMargin->setText(MarginText(price, line.cost));
}

// Returns true for a key used up here, which keeps it from the widget and from keyPressEvent.
bool frmReceiving::eventFilter(QObject *watched, QEvent *event)
{
    // The product list stays open only while focus is in its search box or in the list itself.
    if (event->type() == QEvent::FocusIn && watched != txtSearchValue && watched != mshPlus)
        mshPlus->hide();
    // Searching waits for the key's release, when the box already holds the typed character; at
    // the press it would still have the old text. Navigation keys are left out so that moving
    // about does not repeat the search.
    if (event->type() == QEvent::KeyRelease && !PickNavigationKey(static_cast<QKeyEvent *>(event)->key())) {
        if (watched == txtPLU) {
            if (PickSearchApplies(txtPLU->text())) {
                SearchVendors(*vendors_, txtPLU->text());
                mshInvoiceList->show();
                mshInvoiceList->raise();
            } else {
                mshInvoiceList->hide();
            }
        } else if (watched == txtSearchValue) {
            if (PickSearchApplies(txtSearchValue->text())) {
                SearchProducts(*items_, txtSearchValue->text());
                mshPlus->show();
                mshPlus->raise();
            } else {
                mshPlus->hide();
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        // Down enters the list only if it is visible and has rows; otherwise the key takes its
        // usual course.
        if (watched == txtPLU && k == Qt::Key_Down && mshInvoiceList->isVisible() && vendors_->rowCount() > 0) {
            mshInvoiceList->setFocus();
            mshInvoiceList->selectRow(0);
            return true;
        }
        if (watched == txtSearchValue && k == Qt::Key_Down && mshPlus->isVisible() && items_->rowCount() > 0) {
            mshPlus->setFocus();
            mshPlus->selectRow(0);
            return true;
        }
        if (watched == txtSearchValue && enter) {
            openQtyDialog();
            // Comes after the dialog, which reads the code from this box. The box is also emptied
            // when no line was added.
            txtSearchValue->clear();
            return true;
        }
        if (watched == mshInvoiceList && enter) {
            pickVendor();
            return true;
        }
        if (watched == mshPlus && enter) {
            pickItem();
            return true;
        }
        if (watched == mshInvoiceList && k == Qt::Key_Escape) {
            mshInvoiceList->hide();
            txtPLU->setFocus();
            return true;
        }
        if (watched == mshPlus && k == Qt::Key_Escape) {
            mshPlus->hide();
            txtSearchValue->setFocus();
            return true;
        }
        if (watched == mshDetails && k == Qt::Key_Delete) {
            // The Delete key asks first, while F4 and the button remove the line at once.
            if (hasLines() && Ui::msgBox("Delete Record?", Ui::Buttons::YesNo, Ui::Icon::Question, "Delete...", this) ==
                                  Ui::Answer::Yes)
                RemoveLine();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmReceiving::mousePressEvent(QMouseEvent *event)
{
    // A click on the bare dialog gives no filtered widget the focus, so the FocusIn rule in
    // eventFilter does not close the list.
    mshPlus->hide();
    QDialog::mousePressEvent(event);
}

void frmReceiving::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: Save(); return;
    case Qt::Key_F3: Preview(); return;
    case Qt::Key_F4: RemoveLine(); return;
    case Qt::Key_F11: reject(); return;
    // Escape would otherwise make QDialog call reject, and Enter would look for a default button.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: return;
    default: QDialog::keyPressEvent(event);
    }
}

// ---------------------------------------------------------------- frmReceiveQty

frmReceiveQty::frmReceiveQty(ReceivingLineSink *receiving, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), receiving_(receiving)
{
    setObjectName("frmReceiveQty");
    setWindowTitle("Received Quantity");
    txtQty = box("txtQty", this);
    txtPrice = box("txtPrice", this);
    txtCost = box("txtCost", this);
    txtCost2 = box("txtCost2", this);
    cmdOk = new QPushButton("&OK", this);
    cmdOk->setObjectName("cmdOk");
    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    for (QPushButton *b : {cmdOk, cmdCancel})
        b->setAutoDefault(false);
    auto *grid = new QGridLayout(this);
    int r = 0;
    for (auto [label, b] : {std::pair{"Qty:", txtQty}, {"Price:", txtPrice}, {"Cost:", txtCost}, {"Cost 2:", txtCost2}}) {
        grid->addWidget(new QLabel(label, this), r, 0);
        grid->addWidget(b, r++, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, r, 0, 1, 2);
    connect(cmdOk, &QPushButton::clicked, this, &frmReceiveQty::OK);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Read once here, so the line keeps this code whatever happens to the search box later.
    code_ = receiving_ ? receiving_->itemCode() : QString();
    QSqlRecord p;
    try {
        // The columns are read by position: 0 is the description, and 1 to 3 go to price_, cost_
        // and cost2_ in the order of money[]. Changing one order means changing the other.
        p = gConn().firstRow(QStringLiteral(R"(SELECT "ItemDescription", "Price", "Cost", "Cost2" FROM "Inventory"
                                               WHERE %1)")
                                 .arg(Database::ciEquals(R"("UPCCode")")),
                             {code_});
    } catch (const DbError &e) {
        LogDbFailure("the received product was not read", e);
    }
    description_ = p.isEmpty() ? QString() : p.value(0).toString();
    txtQty->setText("1");
    const std::pair<QLineEdit *, MoneyEntry *> money[] = {{txtPrice, &price_}, {txtCost, &cost_}, {txtCost2, &cost2_}};
    int column = 1;
    for (auto [b, entry] : money) {
        // With no row, or after a failed read, the amounts start at zero.
        const Money value = p.isEmpty() ? Money() : Money::fromDb(p.value(column));
        ++column;
        // The entry holds the value and the box only displays it: eventFilter changes the entry,
        // and OK takes the amount from it.
        entry->reset(value.toDollars());
        b->setText(entry->text());
        b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        b->setCursorPosition(b->text().size());
        b->installEventFilter(this);
    }
    setFixedSize(sizeHint());
}

// A box other than txtPrice and txtCost gets cost2_, so txtQty must be kept out, as eventFilter
// does.
MoneyEntry &frmReceiveQty::entryOf(QLineEdit *b) { return b == txtPrice ? price_ : b == txtCost ? cost_ : cost2_; }

void frmReceiveQty::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; the keyboard and the starting focus belong to the
    // first time.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    Screens::tryOpen(Screens::kSmallKeyBoard, this, KeyboardFor{KeyboardTarget::ReceiveQty, txtQty});
    // Opening the keyboard can take the activation away, so the dialog claims it back afterwards.
    activateWindow();
    txtQty->setFocus();
    // With the preset 1 selected, typing 5 gives 5 and not 15.
    txtQty->selectAll();
}

// Makes the three money boxes take digits and Backspace only, by way of their entries; txtQty
// stays an ordinary box.
bool frmReceiveQty::eventFilter(QObject *watched, QEvent *event)
{
    auto *b = qobject_cast<QLineEdit *>(watched);
    if (!b || b == txtQty)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // A mouse click places the cursor after the focus arrives and would undo a selection made
        // at once; the zero timer runs after that. With b as context, the call is dropped if the
        // box is gone.
        QTimer::singleShot(0, b, [b] { b->selectAll(); });
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // These must get through, or the keyboard could not leave the box.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    MoneyEntry &entry = entryOf(b);
    const bool backspace = key->key() == Qt::Key_Backspace;
    const QString text = key->text();
    // The size is tested before text.front(), because keys such as Shift have no text. The box is
    // rewritten only if the entry reports that it took the key.
    if ((backspace || (text.size() == 1 && text.front().isDigit())) &&
        entry.key(backspace ? QChar() : text.front(), backspace))
        b->setText(entry.text());
    b->setCursorPosition(b->text().size());
    return true; // the key itself never reaches the box
}

void frmReceiveQty::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape have no meaning here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// A quantity that cannot be used keeps the dialog open, with the text selected for retyping.
void frmReceiveQty::OK()
{
    const std::optional<Quantity> qty = ReceivedQuantity(txtQty->text());
    if (!qty) {
        Ui::msgBox("Please enter the quantity received as a number other than 0.", Ui::Buttons::Ok,
                   Ui::Icon::Information, "Qty...", this);
        txtQty->setFocus();
        txtQty->selectAll();
        return;
    }
    // Without a receiver that takes lines no line is made, and the dialog still closes as
    // accepted.
    if (receiving_ && receiving_->takesLines()) {
        ReceivingLine line;
        line.plu = code_;
        line.description = description_;
        line.received = *qty;
        // Kept beside the parsed quantity so that the grid can show it as it was typed.
        line.receivedText = txtQty->text();
        line.price = price_.amount();
        line.cost = cost_.amount();
        line.cost2 = cost2_.amount();
        receiving_->appendLine(line);
    }
    accept();
}

} // namespace pos
