/*
 * Builds the window shared by the keyboard and touch counters and ties its boxes, buttons and keys
 * to one sale record. Codes go to engine_, which acts on the window through the callbacks of its
 * Host; changed lines go through model_, whose signals recompute the totals. Key presses pass
 * eventFilter first, and those that come while an entry runs are kept in typedAhead_ and replayed
 * in order afterwards. Most buttons end in openAfterCheck, which asks for the access right before
 * it opens a screen. A CounterFlavour holds what differs between the two counters, so the shared
 * code tests its fields and seldom the kind.
 */
#include "countershell.h"

#include "counterstyle.h"
#include "counterwindows.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "itempricing.h"
#include "mainwindow.h"
#include "programstate.h"
#include "screens.h"
#include "salegridview.h"
#include "salerecords.h"
#include "security.h"
#include "session.h"
#include "stationsettings.h"
#include "typeahead.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace pos {

namespace {
// Kept inside a function so that the handler exists at its first use, whatever order the program's
// static objects are built in. Both counters share it; while it is empty, the Remove button runs
// the counter's own RemoveLine.
CounterBase::RemoveHandler &removeHandler()
{
    static CounterBase::RemoveHandler h;
    return h;
}
CounterBase::CancelHandler &cancelHandler()
{
    static CounterBase::CancelHandler h;
    return h;
}
// Once both handlers are empty again, removing and cancelling fall back to RemoveLine and
// CancelSale.
const ResetStep kResetSaleActions("counter sale actions", [] {
    removeHandler() = {};
    cancelHandler() = {};
});

// The six quick tenders: button, caption, tender type, key.
struct QuickTenderDef {
    // The type does double duty: it is the key of quickTenders_ and the tender type handed to the
    // tender screen.
    const char *button, *caption, *type;
    int key;
};
// The order here is the order of the buttons from left to right. functionKey searches this table
// before its own switch, so an unshifted key listed here wins over a case for the same key there.
const QuickTenderDef kQuickTenders[] = {
    {"PelmoraButton3", "Cash (F1)", "Cash", Qt::Key_F1},
    {"PelmoraButton5", "Credit (F2)", "Credit Card", Qt::Key_F2},
    {"PelmoraButton4", "Check (F3)", "Check", Qt::Key_F3},
    {"PelmoraButton6", "Debit (F4)", "Debit Card", Qt::Key_F4},
    {"PelmoraButton8", "House Account (F5)", "House Account", Qt::Key_F5},
    {"PelmoraButton7", "Food stamp (F6)", "Food Stamp", Qt::Key_F6},
};
} // namespace

// closeName and pauseName are what AccessAllowed is asked about, not window titles, so a changed
// name asks for another right.
CounterFlavour CounterFlavour::keyboardCounter()
{
    CounterFlavour f;
    f.kind = CounterKind::Keyboard;
    f.windowName = "frmInvoiceEntry";
    f.closeName = "Close";
    f.pauseName = "Paused";
    f.removeName = "Remove";
    f.cancelName = "Cancel";
    f.pauseButton = "PelmoraButton1";
    f.ownLineLabel = "   TOTAL:   ";
    f.wicButtonCaption = "WIC Serial";
    // buildUi looks up these six names with at(), so leaving one out would throw while the window
    // is being built.
    f.captions = {{"cmdExtra", "M&enu (Shift + F2)"},     {"cmdTenderIt", "&Tender It (Shift + F3)"},
                  {"cmdRecall", "Rec&all (Shift + F4)"},  {"cmdOnHold", "OnHold (Shift + F5)"},
                  {"cmdClose", "C&lose (Shift + F7)"},    {"cmdProduct", "Products (F11)"}};
    using C = SaleTableModel::Column;
    // Hidden columns are hidden in the view alone; the lines still carry the values, and
    // UpdateGrid copies the department from them.
    f.hiddenColumns = {C::ColLineId, C::ColDept};
    f.twinPriceCheck = true;
    f.actionsEnabledAtLoad = true;
    f.tracksItemsRung = true;
    f.closeTellsPole = true;
    f.closeResetsSale = true;
    return f;
}

// Flags not set here keep the defaults of CounterFlavour. The code that depends on them, such as
// the pole message and the sale reset in CloseCounter, is then governed by those defaults.
CounterFlavour CounterFlavour::touchCounter()
{
    CounterFlavour f;
    f.kind = CounterKind::Touch;
    f.windowName = "frmTouchInvoiceEntry";
    f.closeName = "CloseT";
    f.pauseName = "PausedT";
    f.removeName = "RemoveT";
    f.cancelName = "CancelT";
    f.pauseButton = "cmdPaused";
    f.ownLineLabel = "     TOTAL:   ";
    f.wicButtonCaption = "WIC Tender";
    f.captions = {{"cmdExtra", "M&enu (Shift+F2)"},     {"cmdTenderIt", "&Tender It (Shift+F3)"},
                  {"cmdRecall", "Rec&all (Shift+F4)"},  {"cmdOnHold", "OnHold (Shift+F5)"},
                  {"cmdClose", "C&lose (Shift+F7)"},    {"cmdProduct", "&Products (F11)"}};
    using C = SaleTableModel::Column;
    f.hiddenColumns = {C::ColLineId, C::ColDept, C::ColEmpty, C::ColCode, C::ColExtension, C::ColTax};
    f.showsCompanyName = true;
    return f;
}

// Replaces the handlers for both counters at once, since they are shared and not kept per window.
// Passing an empty handler brings the counter's own action back.
void CounterBase::setSaleActions(RemoveHandler remove, CancelHandler cancel)
{
    removeHandler() = std::move(remove);
    cancelHandler() = std::move(cancel);
}

// The order of construction matters: the grid in buildUi needs model_, and the callbacks given to
// engine_ use the widgets that buildUi makes. The event filters come last, because they reach only
// the controls that exist by then.
CounterBase::CounterBase(CounterFlavour flavour) : QWidget(nullptr), flavour_(std::move(flavour))
{
    setObjectName(flavour_.windowName);
    setWindowTitle("BrisquelPOS");
    // An accepted close destroys the window, while CloseCounter merely hides it and so keeps the
    // counter loaded.
    setAttribute(Qt::WA_DeleteOnClose);
    model_ = std::make_unique<SaleTableModel>(sale_);
    buildUi();

    ItemEntryEngine::Host host;
    host.showLastLine = [this] { showLastLine(); };
    // mItemRung is set just for a counter that tracks it; TenderIt uses it to refuse a sale that
    // still has an amount due.
    host.lineRung = [this] {
        if (flavour_.tracksItemsRung)
            mItemRung = true;
    };
    host.dropdownVisible = [this] { return dbgridInventoryList->isVisible(); };
    host.hideDropdown = [this] { dbgridInventoryList->hide(); };
    host.focusDropdown = [this] { dbgridInventoryList->setFocus(); };
    host.focusQty = [this] { txtQty->setFocus(); };
    host.setWicBoxEnabled = [this](bool on) { chkWicMode->setEnabled(on); };
    host.readOnly = [this] { return readOnly_; };
    // An entry that has ended is the moment to replay the keys pressed during it.
    host.entryEnded = [this] { typeAheadKeys(); };
    // A new invoice (0) is always marked: the mark of "none" left by the
    // sale before does not name it.
    host.openSaleMark = [this](qint64 invoiceId) {
        // An empty answer means the mark already names this invoice. With 57 marked, invoice 57
        // gives an empty string, while 58 gives the counter's name, so that the mark is written
        // along with the line.
        return invoiceId != 0 && openSaleMark_ == invoiceId ? QString() : openSaleCounter();
    };
    // Remembers what has been written, so that setInvoiceNumber finds the same number and does not
    // write the mark a second time.
    host.openSaleMarked = [this](qint64 invoiceId) { openSaleMark_ = invoiceId; };
    engine_ = std::make_unique<ItemEntryEngine>(*this, std::move(host), flavour_.ownLineLabel);

    // The totals follow every change of the lines.
    for (auto signal : {&SaleTableModel::rowsInserted, &SaleTableModel::rowsRemoved})
        connect(model_.get(), signal, this, [this] { showTotals(); });
    // These two signals have other parameters than the row signals, so they cannot share the
    // loop's list of member pointers.
    connect(model_.get(), &SaleTableModel::dataChanged, this, [this] { showTotals(); });
    connect(model_.get(), &SaleTableModel::modelReset, this, [this] { showTotals(); });

    // Load.
    addCounterWindow(this);
    if (StationSettings::isOn(StationSettings::kUseScanner))
        DeviceHost::startScanner();
    txtPLU->setFocus();

    // The counter sees every key before the focused control.
    previewKeysOf(this);
}

// Installs the filter on the control and on its children at every depth, as they are now. A part
// put in later needs its own call, or its keys will not reach the counter first; addBesideSale
// installs nothing.
void CounterBase::previewKeysOf(QWidget *control)
{
    control->installEventFilter(this);
    for (QWidget *w : control->findChildren<QWidget *>())
        w->installEventFilter(this);
}

void CounterBase::addBesideSale(QWidget *part, int stretch) { sides_->addWidget(part, stretch); }

CounterBase::~CounterBase()
{
    flxgInvoiceList->setModel(nullptr); // the model goes before the child widgets
    // The other counter may have become the scan target since, so the target is cleared only when
    // it is still this window.
    if (DeviceHost::scanTarget() == this)
        DeviceHost::setScanTarget(nullptr);
    removeCounterWindow(this);
    DeviceHost::stopDevices(); // the poll and the scale stop, the shared port closes
    // Unloaded: the main menu takes over again.
    SetMainMenuEnabled(true);
    SetMainWindowFileEntries(true, session().gSupervisor);
}

// The labels are addressed by number, and customerLabel and setCustomerLabel use the same numbers.
// Moving a label in the grid is a matter of layout, but renumbering one changes which value its
// callers read and write.
void CounterBase::buildCustomerPanel(QVBoxLayout *root)
{
    // The sale's customer record: three frames of labels, and WALK-IN while
    // the sale is the walk-in customer's.
    auto *cust = new QGroupBox;
    cust->setObjectName("fraInfoCust");
    auto *frames = new QHBoxLayout(cust);
    // The returned grid belongs to its group box, so the caller only fills it.
    auto frame = [&](const char *name, const QString &caption) {
        auto *g = new QGroupBox(caption);
        g->setObjectName(name);
        frames->addWidget(g, 1);
        return new QGridLayout(g);
    };
    QGridLayout *bill = frame("fraCustomerBill", "Customer Bill To:");
    QGridLayout *info = frame("fraCust", "Customer Information");
    QGridLayout *ship = frame("fraCustShipTo", "Customer ShipTo:");
    // A label has no parent until at() places it. Each of the numbers 0 to 25 must therefore
    // appear once below: a label left out would open as a window of its own when showCustomerPanel
    // shows it.
    for (int i = 0; i < 26; ++i) {
        auto *l = new QLabel;
        l->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        l->hide();
        lblLabels.push_back(l);
    }
    auto at = [this](QGridLayout *g, int label, int row, int column, int span = 1) {
        g->addWidget(lblLabels[size_t(label)], row, column, 1, span);
    };
    // Bill to: company, street, city state zip, country.
    at(bill, 0, 0, 0, 3);
    at(bill, 1, 1, 0, 3);
    at(bill, 2, 2, 0);
    at(bill, 3, 2, 1);
    at(bill, 4, 2, 2);
    at(bill, 5, 3, 0, 3);
    // Ship to: name, street, city state zip, "Attn:" and its value.
    at(ship, 7, 0, 0, 3);
    at(ship, 8, 1, 0, 3);
    at(ship, 9, 2, 0);
    at(ship, 10, 2, 1);
    at(ship, 11, 2, 2);
    at(ship, 13, 3, 0);
    at(ship, 12, 3, 1, 2);
    // Information: number, balance, credit limit, the licences, the note.
    at(info, 14, 0, 0);
    at(info, 15, 0, 1);
    at(info, 18, 0, 2);
    at(info, 19, 0, 3);
    at(info, 16, 1, 0);
    at(info, 17, 1, 1);
    at(info, 20, 1, 2);
    at(info, 6, 1, 3);
    at(info, 22, 2, 2);
    at(info, 21, 2, 3);
    at(info, 24, 3, 0);
    at(info, 25, 3, 1, 3);
    at(info, 23, 4, 0); // the identifier: never shown
    // "0" is the walk-in customer's identifier, the same one that resetToWalkIn sets.
    lblLabels[23]->setText("0");
    lblWalkIn = new QLabel("WALK-IN");
    lblWalkIn->setObjectName("lblWalkIn");
    lblWalkIn->setAlignment(Qt::AlignCenter);
    lblWalkIn->setStyleSheet("font-size: 24pt; font-weight: bold;");
    // Covers the same cells as the labels of rows 0 to 3. showCustomerPanel shows either the
    // labels or this one, so they do not lie over each other.
    info->addWidget(lblWalkIn, 0, 0, 4, 4);
    root->addWidget(cust);

    if (!flavour_.showsCompanyName)
        return;
    // The touch counter shows the company (or WALK-IN) with a button beside
    // it; the frames stay hidden and only hold the record.
    cust->hide();
    auto *back = new QGroupBox;
    back->setObjectName("fraBack");
    auto *line = new QHBoxLayout(back);
    // Created for the touch counter alone. The keyboard counter has returned above, which is why
    // other methods test lblCompanyName and cmdCompanyName before using them.
    lblCompanyName = new QLabel("WALK-IN");
    lblCompanyName->setObjectName("lblCompanyName");
    lblCompanyName->setStyleSheet("font-weight: bold;");
    cmdCompanyName = new QPushButton;
    cmdCompanyName->setObjectName("cmdCompanyName");
    cmdCompanyName->setFocusPolicy(Qt::NoFocus);
    line->addWidget(lblCompanyName, 1);
    line->addWidget(cmdCompanyName);
    root->addWidget(back);
}

// Builds from top to bottom, and the order is partly forced: the type-ahead list needs the code
// box and both grids, and the connections at the end need the finished buttons.
void CounterBase::buildUi()
{
    // The sale's side; the touch counter adds its buttons beside it.
    sides_ = new QHBoxLayout(this);
    auto *salePart = new QWidget;
    salePart->setObjectName("fraSale");
    sides_->addWidget(salePart, kSalePartStretch);
    auto *root = new QVBoxLayout(salePart);
    root->setContentsMargins(0, 0, 0, 0);

    // Invoice number and customer panel.
    auto *top = new QHBoxLayout;
    txtInvoiceNumber = new QLineEdit;
    txtInvoiceNumber->setObjectName("txtInvoiceNumber");
    txtInvoiceNumber->setReadOnly(true);
    txtInvoiceNumber->setFocusPolicy(Qt::NoFocus);
    top->addWidget(new QLabel("Invoice #:"));
    top->addWidget(txtInvoiceNumber);
    top->addWidget(new QLabel("Search for Invoice:"));
    // Enter in this box runs ReloadInvoice, through eventFilter.
    Text1 = new QLineEdit("1");
    Text1->setObjectName("Text1");
    top->addWidget(Text1);
    // A hidden copy of sale_.recalled as text, kept in step by setRecalled.
    lblRecalled = new QLabel("False");
    lblRecalled->setObjectName("lblRecalled");
    lblRecalled->hide();
    top->addWidget(lblRecalled);
    root->addLayout(top);

    buildCustomerPanel(root);

    // The sale grid and the type-ahead list.
    flxgInvoiceList = new SaleGridView(SaleTableModel::ColDescription); // the description takes the width left
    flxgInvoiceList->setObjectName("flxgInvoiceList");
    flxgInvoiceList->setModel(model_.get());
    flxgInvoiceList->setSelectionBehavior(QAbstractItemView::SelectRows);
    flxgInvoiceList->setSelectionMode(QAbstractItemView::SingleSelection);
    flxgInvoiceList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxgInvoiceList->verticalHeader()->hide();
    flxgInvoiceList->setFocusPolicy(Qt::NoFocus);
    // Must follow setModel: a view without a model has no columns yet, and hiding them would do
    // nothing.
    for (int c : flavour_.hiddenColumns)
        flxgInvoiceList->setColumnHidden(c, true);
    root->addWidget(flxgInvoiceList, 1);
    // Belongs to the window and to no layout, so it can lie over the other controls without moving
    // them.
    dbgridInventoryList = new QTableView(this); // shown over the window, under the code box
    dbgridInventoryList->setObjectName("dbgridInventoryList");

    // Entry boxes and totals.
    auto *entry = new QGridLayout;
    lblGround = new QLabel;
    lblGround->setObjectName("lblGround");
    txtPLU = new QLineEdit;
    txtPLU->setObjectName("txtPLU");
    typeAhead_ = new TypeAheadList(*this, txtPLU, dbgridInventoryList, flxgInvoiceList);
    txtQty = new QLineEdit("1");
    txtQty->setObjectName("txtQty");
    for (QLineEdit *e : {txtPLU, txtQty})
        e->setStyle(counterBoxStyle()); // painted again at every line: the frame from a picture
    chkReturn = new QCheckBox("&Returns (Shift+F6)");
    chkReturn->setObjectName("chkReturn");
    chkWicMode = new QCheckBox("W&IC Mode");
    chkWicMode->setObjectName("chkWicMode");
    entry->addWidget(lblGround, 0, 0);
    entry->addWidget(txtPLU, 0, 1);
    entry->addWidget(new QLabel("Enter Qty:"), 0, 2);
    entry->addWidget(txtQty, 0, 3);
    entry->addWidget(chkReturn, 0, 4);
    entry->addWidget(chkWicMode, 0, 5);
    // Makes a box for a computed figure. It takes no focus, so a click on it leaves the cursor in
    // the code box.
    auto box = [](const char *name, const QString &text) {
        auto *e = new QLineEdit(text);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        e->setFrame(false); // a figure, not a box to type into (and cheap to paint)
        return e;
    };
    txtSubTotal = box("txtSubTotal", "$0.00");
    txtTax = box("txtTax", "$0.00");
    txtTotal = box("txtTotal", "$0.00");
    txtTotalFS = box("txtTotalFS", "$0.00");
    txtQtyItems = box("txtQtyItems", "0");
    lblTotalReturnItems = new QLabel("0");
    lblTotalReturnItems->setObjectName("lblTotalReturnItems");
    // Caption and figure take turns along row 1: "Items:" is in column 0 and its box in column 1,
    // up to "Total:" in 10 and its box in 11.
    int col = 0;
    for (auto [caption, w] : std::initializer_list<std::pair<const char *, QWidget *>>{
             {"Items:", txtQtyItems}, {"Tagged:", lblTotalReturnItems}, {"Food stamp:", txtTotalFS},
             {"Sub-Total:", txtSubTotal}, {"Tax:", txtTax}, {"Total:", txtTotal}}) {
        entry->addWidget(new QLabel(caption), 1, col++);
        entry->addWidget(w, 1, col++);
    }
    root->addLayout(entry);

    // Buttons.
    auto *buttons = new QGridLayout;
    // The buttons take no focus, so after a click the cashier goes on typing in the code box. The
    // object name is also what distinguishes them outside this method.
    auto button = [&](const QString &name, const QString &caption, int row, int column) {
        auto *b = new QPushButton(caption);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b, row, column);
        return b;
    };
    int i = 0;
    for (const auto &q : kQuickTenders) {
        QPushButton *b = button(q.button, q.caption, 0, i++);
        // Off until EnableQuickTenders or setQuickTenderEnabled turns it on.
        b->setEnabled(false);
        const QString type = q.type;
        // Filed under the tender type, so "Cash" finds the F1 button for functionKey and for the
        // methods that enable it.
        quickTenders_[type] = b;
        connect(b, &QPushButton::clicked, this, [this, type] { quickTender(type); });
    }
    auto caption = [this](const QString &name) { return flavour_.captions.at(name); };
    cmdCustomers = button("cmdCustomers", "Cu&stomers (Shift + F1)", 1, 0);
    cmdExtra = button("cmdExtra", caption("cmdExtra"), 1, 1);
    cmdTenderIt = button("cmdTenderIt", caption("cmdTenderIt"), 1, 2);
    cmdRecall = button("cmdRecall", caption("cmdRecall"), 1, 3);
    cmdOnHold = button("cmdOnHold", caption("cmdOnHold"), 1, 4);
    cmdClose = button("cmdClose", caption("cmdClose"), 1, 5);
    cmdPause = button(flavour_.pauseButton, "&Pause (Shift +F8)", 2, 0);
    cmdRemove = button("cmdRemove", "Remove (F7)", 2, 1);
    cmdCancel = button("cmdCancel", "&Cancel (F9)", 2, 2);
    if (flavour_.twinPriceCheck)
        PelmoraButton2 = button("PelmoraButton2", "Price Check (F10)", 2, 3);
    // On the keyboard counter this button shares its cell with PelmoraButton2 and is hidden. It
    // stays enabled, and a hidden button can still be clicked from code, so F10 works through it
    // on both counters.
    cmdPriceCheck = button("cmdPriceCheck", "Price Check (F10)", 2, 3);
    if (PelmoraButton2)
        cmdPriceCheck->hide();
    cmdProduct = button("cmdProduct", caption("cmdProduct"), 2, 4);
    cmdCustFind = button("cmdCustFind", "Cust. Find (F12)", 2, 5);
    cmdWicSerial = button("cmdWicSerial", flavour_.wicButtonCaption, 1, 6);
    root->addLayout(buttons);
    // These four start as the flavour says; later changes come through setActionEnabled and, for
    // Tender It, also from TenderIt.
    for (QPushButton *b : {cmdTenderIt, cmdOnHold, cmdRemove, cmdCancel})
        b->setEnabled(flavour_.actionsEnabledAtLoad);

    connect(flxgInvoiceList, &QTableView::doubleClicked, this, [this] { gridDoubleClick(); });
    connect(cmdTenderIt, &QPushButton::clicked, this, [this] { TenderIt(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseCounter(); });
    connect(cmdExtra, &QPushButton::clicked, this, [this] { openAfterCheck("Extras", Screens::kExtras, false); });
    auto priceCheck = [this] { openAfterCheck("Check Prices", Screens::kCheckPrices, true); };
    connect(cmdPriceCheck, &QPushButton::clicked, this, priceCheck);
    if (PelmoraButton2)
        connect(PelmoraButton2, &QPushButton::clicked, this, priceCheck);
    connect(cmdProduct, &QPushButton::clicked, this,
            [this] { openAfterCheck("Item Search", Screens::kItemSearch, false); });
    connect(cmdOnHold, &QPushButton::clicked, this, [this] { onHold(); });
    connect(cmdRecall, &QPushButton::clicked, this, [this] { recall(); });
    connect(cmdCustomers, &QPushButton::clicked, this,
            [this] {
                // Stored before the screen opens, because the same screen is also reached by a
                // double click on the customer panel, which stores another route.
                counterContext().gCustomerPanelRoute = CustomerPanelRoute::CustomersButton;
                openAfterCheck("Customer Information", Screens::kCustomersInvoice, true);
            });
    // Passes through the Customers button, so it does nothing while that button is disabled.
    if (cmdCompanyName)
        connect(cmdCompanyName, &QPushButton::clicked, cmdCustomers, &QPushButton::click);
    connect(cmdCustFind, &QPushButton::clicked, this,
            [this] { openAfterCheck("Customer Search", Screens::kCustomerFind, true); });
    connect(cmdPause, &QPushButton::clicked, this,
            [this] { openAfterCheck(flavour_.pauseName, Screens::kPaused, true); });
    // The handler is looked up at each click, so one installed after the window was built still
    // takes effect.
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        if (removeHandler())
            removeHandler()(*this);
        else
            RemoveLine();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { runCancel(); });
    // Needs at least one line, and a WIC box that is still enabled; otherwise the click is
    // ignored.
    connect(cmdWicSerial, &QPushButton::clicked, this, [this] {
        if (sale_.lines.empty() || !chkWicMode->isEnabled())
            return;
        Screens::open(Screens::kWicSerial, this);
    });
    // Runs whenever the state changes, whether by click, by Shift+F6 or by setReturnsChecked. It
    // overwrites a quantity already typed: "5" becomes "-1" when returns go on and "1" when they
    // go off.
    connect(chkReturn, &QCheckBox::toggled, this, [this](bool on) {
        txtQty->setText(on ? "-1" : "1");
        focusCode();
    });
    // The box shows the sale's WIC mode; only the cashier's click asks.
    connect(chkWicMode, &QCheckBox::toggled, this, [this](bool on) {
        sale_.wic = on;
        if (on)
            DisableQuickTenders();
    });
    // The toggled signal comes before clicked, so sale_.wic already has the new value when
    // wicModeClicked runs.
    connect(chkWicMode, &QCheckBox::clicked, this, [this](bool on) { wicModeClicked(on); });
}

// --- Workspace ----------------------------------------------------------

void CounterBase::setInvoiceNumber(const QString &number)
{
    // The number is kept and shown first, so a database failure further down affects just the
    // register's mark.
    sale_.invoiceNumber = number;
    if (txtInvoiceNumber->text() != number)
        txtInvoiceNumber->setText(number);
    // The register's mark of the sale open on this counter (markOpenSale);
    // a sale's first line has written it with the line.
    const qint64 id = number.trimmed().toLongLong();
    // An empty number reads as 0, which marks that no sale is open; "1042" marks invoice 1042. An
    // unchanged mark costs no database write.
    if (openSaleMark_ == id)
        return;
    try {
        markOpenSale(registerNumber(), openSaleCounter(), id);
        openSaleMark_ = id;
    } catch (const DbError &e) {
        // With the mark forgotten, no number compares equal to it, so the next call tries the
        // write again. The cashier goes on working and the failure goes to the log.
        openSaleMark_.reset();
        LogDbFailure("the mark of the sale open on the counter was not changed", e);
    }
}

// The name under which the register's mark is kept. The two counters need different names, as each
// can have its own open sale.
QString CounterBase::openSaleCounter() const
{
    return flavour_.kind == CounterKind::Keyboard ? QStringLiteral("Keyboard") : QStringLiteral("Touch");
}

void CounterBase::setRecalled(bool r)
{
    sale_.recalled = r;
    lblRecalled->setText(r ? "True" : "False");
}

// setChecked runs the toggled handler only when the box changes, so the mode is also set here for
// a box that already shows it. It sends no clicked signal, so wicModeClicked does not ask the
// cashier.
void CounterBase::setWicMode(bool on)
{
    sale_.wic = on;
    chkWicMode->setChecked(on);
    if (on)
        DisableQuickTenders();
}

void CounterBase::setWicModeEnabled(bool on) { chkWicMode->setEnabled(on); }

// The identifier lives in the sale and in hidden label 23. Writing both here keeps them equal.
void CounterBase::setCustomerId(const QString &customerId)
{
    sale_.customerId = customerId;
    lblLabels[23]->setText(customerId);
}

// Label 23 is answered from the sale itself. A number outside 0 to 25 gives an empty string.
QString CounterBase::customerLabel(int index) const
{
    if (index == 23)
        return sale_.customerId;
    return index >= 0 && index < int(lblLabels.size()) ? lblLabels[size_t(index)]->text() : QString();
}

// Label 23 goes through setCustomerId, so that the sale's customer changes with the text. Numbers
// outside the range are ignored.
void CounterBase::setCustomerLabel(int index, const QString &text)
{
    if (index == 23)
        setCustomerId(text);
    else if (index >= 0 && index < int(lblLabels.size()))
        lblLabels[size_t(index)]->setText(text);
}

void CounterBase::showCustomerPanel(bool attached)
{
    for (QLabel *l : lblLabels)
        l->setVisible(attached && l != lblLabels[23]); // the identifier is never shown
    lblWalkIn->setVisible(!attached);
}

// Changes the identifier and what is visible. The other labels keep the texts of the last customer
// while hidden, so customerLabel can still return them.
void CounterBase::resetToWalkIn()
{
    showCustomerPanel(false);
    setCustomerId("0");
    if (lblCompanyName)
        lblCompanyName->setText("WALK-IN");
}

QString CounterBase::codeText() const { return txtPLU->text(); }
void CounterBase::setCodeText(const QString &text) { txtPLU->setText(text); }
QString CounterBase::qtyText() const { return txtQty->text(); }
void CounterBase::setQtyText(const QString &text)
{
    if (txtQty->text() != text) // "1" again after most lines: nothing to lay out or paint
        txtQty->setText(text);
}
bool CounterBase::returnsChecked() const { return chkReturn->isChecked(); }
void CounterBase::setReturnsChecked(bool on) { chkReturn->setChecked(on); }
void CounterBase::focusCode() { txtPLU->setFocus(); }

void CounterBase::setSearchText(const QString &text) { Text1->setText(text); }

// With the text selected, the next code typed replaces it.
void CounterBase::selectCode()
{
    txtPLU->setFocus();
    txtPLU->selectAll();
}

// Empties the lines and the entry boxes, and lifts the read-only state. Invoice number, recalled
// flag, customer and quick tenders are left to the caller, as TenderIt shows.
void CounterBase::CleanGrid()
{
    readOnly_ = false;
    // Set to zero before the lines go, because clearing them calls showTotals, which adds this
    // amount to the total.
    changeShown_ = Money();
    model_->clearLines(); // the totals boxes follow: $0.00, no items
    txtTotalFS->setText("$0.00");
    txtQty->setText("1");
}

void CounterBase::CalculateInvoiceTotals() { showTotals(); }

void CounterBase::showTotals()
{
    // Computed anew from the lines each time, so no running sum can drift. changeShown_ goes into
    // the displayed total alone: with a total of 12.50 and 2.00 in changeShown_, the box shows
    // 14.50 while totals_.total, which TenderIt tests, stays 12.50.
    totals_ = computeTotals(sale_);
    // Skips a text that is already shown, which avoids repainting. It is generic because the last
    // figure is a label and the others are edit boxes.
    auto show = [](auto *w, const QString &text) {
        if (w->text() != text)
            w->setText(text);
    };
    show(txtSubTotal, totals_.subTotal.toDollars());
    show(txtTax, totals_.tax.toDollars());
    show(txtTotal, (totals_.total + changeShown_).toDollars());
    show(txtTotalFS, totals_.foodStampTotal.toCurrency());
    show(txtQtyItems, totals_.itemCount.toString());
    show(lblTotalReturnItems, totals_.linkedCount.toString());
}

int CounterBase::currentRow() const { return flxgInvoiceList->currentLine(); }

// Gives the selected item line a new quantity and price and keeps its other values. Without a
// selection, or on a line of another kind, nothing happens.
void CounterBase::UpdateGrid(const QString &qtyText, Money unitPrice)
{
    const int row = currentRow();
    if (row < 0 || sale_.lines[size_t(row)].kind != LineKind::Item)
        return;
    // A reference into the list of lines. The new line is complete before replaceLine starts, so
    // the old one is still intact while it is read.
    const SaleLine &old = sale_.lines[size_t(row)];
    model_->replaceLine(row, SaleLine::item(old.detailId, old.code, qtyText, old.description, unitPrice, old.taxRate,
                                            old.dept, old.foodStamp, old.linked));
}

void CounterBase::gridDoubleClick()
{
    if (refuseReadOnly())
        return;
    // The quantity screen opens for an item line that has a quantity text; other lines are passed
    // over.
    const int row = currentRow();
    if (row < 0 || sale_.lines[size_t(row)].kind != LineKind::Item || sale_.lines[size_t(row)].qtyText.isEmpty())
        return;
    openAfterCheck("Qty Change", Screens::kQty, false);
}

// A WIC sale is paid by its WIC check alone: its quick tenders stay off,
// whatever road turns them on (a line rung, a recall, a tender removed).
void CounterBase::EnableQuickTenders()
{
    for (auto &[type, b] : quickTenders_)
        b->setEnabled(!sale_.wic);
}

void CounterBase::DisableQuickTenders()
{
    for (auto &[type, b] : quickTenders_)
        b->setEnabled(false);
}

// An unknown tender type is ignored, and a WIC sale keeps the button off even when asked to turn
// it on.
void CounterBase::setQuickTenderEnabled(const QString &tenderType, bool on)
{
    if (auto it = quickTenders_.find(tenderType); it != quickTenders_.end())
        it->second->setEnabled(on && !sale_.wic);
}

bool CounterBase::quickTenderEnabled(const QString &tenderType) const
{
    auto it = quickTenders_.find(tenderType);
    return it != quickTenders_.end() && it->second->isEnabled();
}

void CounterBase::setActionEnabled(Action action, bool on)
{
    switch (action) {
    case Action::TenderIt: cmdTenderIt->setEnabled(on); break;
    case Action::OnHold: cmdOnHold->setEnabled(on); break;
    case Action::Remove: cmdRemove->setEnabled(on); break;
    case Action::Cancel: cmdCancel->setEnabled(on); break;
    }
}

bool CounterBase::actionEnabled(Action action) const
{
    switch (action) {
    case Action::TenderIt: return cmdTenderIt->isEnabled();
    case Action::OnHold: return cmdOnHold->isEnabled();
    case Action::Remove: return cmdRemove->isEnabled();
    case Action::Cancel: return cmdCancel->isEnabled();
    }
    return false;
}

void CounterBase::TenderIt()
{
    // On a counter that tracks items, a sale with rung items and an amount due stays as it is.
    // With 12.50 due the call ends here; with 0.00 it goes on to the next test; a read-only sale
    // skips both tests and is cleared.
    if (!readOnly_ && flavour_.tracksItemsRung && mItemRung && !totals_.total.isZero())
        return;
    // Nothing is due on an open sale (an even exchange): it is finished
    // like any other, stored, copied into the day and printed.
    if (!readOnly_ && saleOpen() && totals_.total.isZero() && !sale_.invoiceNumber.isEmpty()) {
        // FinishAsPaid goes along in place of a tender, and the counter is left untouched here.
        Screens::open(Screens::kTenderIt, this, FinishAsPaid{});
        return;
    }
    // From here on the counter is emptied for the next sale. The empty invoice number also changes
    // the register's mark to "none".
    readOnly_ = false;
    DisableQuickTenders();
    CleanGrid();
    setInvoiceNumber(QString());
    setRecalled(false);
    focusCode();
    resetToWalkIn();
    cmdTenderIt->setEnabled(false);
}

// False tells the caller that the code was not taken. openAfterCheck and quickTender disable the
// counter while some screens are open, so a scan at that time is not rung into the sale behind
// them.
bool CounterBase::takeScannedCode(const QString &code)
{
    if (!isVisible() || !isEnabled())
        return false;
    engine_->ringScanned(code);
    return true;
}

// --- Showing, keys, buttons ---------------------------------------------

void CounterBase::activate()
{
    // Runs when the window is shown and whenever it becomes active again, so the settings are read
    // afresh on return from another window. Each step here must therefore bear repeating.
    txtTotalFS->setVisible(StationSettings::isOn(StationSettings::kFoodStampTotal));
    counterContext().gUseWic = StationSettings::useWic(counterContext().gUseWic);
    chkWicMode->setVisible(counterContext().gUseWic);
    cmdWicSerial->setVisible(counterContext().gUseWic);
    SetMainWindowFileEntries(false, false);
    // The counter activated last receives the scans.
    DeviceHost::setScanTarget(this);
    // A poll that runs already keeps its port (and what waits on it); while
    // the scale is asked for a weight the port is the scale's.
    if (StationSettings::isOn(StationSettings::kUseScanner) && !DeviceHost::scannerPollActive() && !weighing(*this))
        DeviceHost::startScannerQuietly();
    focusCode();
}

void CounterBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    activate();
}

bool CounterBase::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        activate();
    return QWidget::event(event);
}

// Returning true stops the event, and false lets the control have it. Releases, focus changes and
// double clicks are dealt with first; what remains below the KeyPress test is the key handling.
bool CounterBase::eventFilter(QObject *watched, QEvent *event)
{
    // A release ends the press before it, unless it came while the counter
    // still acts on that press (a dialog or a device let events run).
    if (event->type() == QEvent::KeyRelease && keysInHand_ == 0) {
        // Events are told apart by their address, and a later event may lie at the same address.
        // Forgetting the old one keeps a new press from being taken for it.
        lastKey_ = nullptr;
        lastKeyReceiver_ = nullptr;
    }
    if (watched == txtPLU && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        lblGround->setText(event->type() == QEvent::FocusIn ? "PLU" : "");
    if (event->type() == QEvent::MouseButtonDblClick && watched != txtPLU && watched->isWidgetType()) {
        // These are the object names set in buildCustomerPanel, and both places must agree. The
        // numbered labels need no entry: a label passes the double click on to the frame around
        // it.
        static const QStringList keyboardPanel = {"fraInfoCust", "fraCustomerBill", "fraCust", "fraCustShipTo",
                                                  "lblWalkIn"};
        // The customer panel: the account screen of the sale's customer.
        if (keyboardPanel.contains(watched->objectName())) {
            counterContext().gCustomerPanelRoute = CustomerPanelRoute::DoubleClick;
            openAfterCheck("Customer Information", Screens::kCustomersInvoice, false);
            return true;
        }
        if (watched == lblCompanyName || watched->objectName() == "fraBack") {
            cmdCustomers->click();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == txtPLU) {
        openAfterCheck("Maintenance of products", Screens::kMain, false);
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // A key that the focused control passes on reaches its parents as the
    // same event: the counter acts on it once.
    auto *receiver = qobject_cast<QWidget *>(watched);
    // The same event arriving at a parent of the last receiver has already been acted on. Without
    // this test, one F1 could press Cash twice.
    if (lastKey_ == event && receiver && lastKeyReceiver_ && receiver != lastKeyReceiver_ &&
        receiver->isAncestorOf(qobject_cast<QWidget *>(lastKeyReceiver_)))
        return false;
    lastKey_ = event;
    lastKeyReceiver_ = watched;
    auto *key = static_cast<QKeyEvent *>(event);
    // The code box gives up each of its keys while an entry is in hand, the other controls only
    // function keys. The key being replayed is exempt, or it would go back into the queue.
    if (event != replayedKey_ && (watched == txtPLU || isFunctionKey(key->key())) &&
        (entryInHand() || keysInHand_ > 0)) {
        // A key pressed while an entry runs or waits (the next code, a
        // tender key) belongs after it: kept, and acted on in order once the
        // entry is over.
        typedAhead_.push_back({QPointer<QWidget>(receiver), key->key(), key->modifiers(), key->text()});
        return true;
    }
    // A count and not a flag, because a key may open a dialog whose event loop brings in further
    // keys. The guard lowers it on each way out and, at zero, schedules the kept keys.
    ++keysInHand_;
    auto handled = qScopeGuard([this] {
        if (--keysInHand_ == 0 && !typedAhead_.isEmpty())
            typeAheadLater();
    });
    // The answer is not used: in the code box a function key also goes on to engine_->keyDown,
    // which decides whether the key stops there.
    functionKey(key);
    if (watched == txtPLU)
        return engine_->keyDown(key->key(), key->modifiers());
    if (watched == Text1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        ReloadInvoice();
        return true;
    }
    // Enter in the quantity box is passed to the engine directly, so the cashier need not return
    // to the code box first.
    if (watched == txtQty && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        engine_->enter();
        return true;
    }
    return false;
}

// Wider than functionKey, which acts on F1 to F12: higher function keys are held back in the queue
// too, though that method ignores them.
bool CounterBase::isFunctionKey(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F35; }

// A queue that is not empty counts as well. Otherwise a new key could overtake the ones still
// waiting to be replayed.
bool CounterBase::entryInHand() const { return engine_->busy() || engine_->waiting() || !typedAhead_.isEmpty(); }

// Replays the kept keys. A replayed key can itself end an entry and so call this method again;
// replaying_ makes that inner call return, and the outer loop carries on.
void CounterBase::typeAheadKeys()
{
    if (replaying_ || typedAhead_.isEmpty())
        return;
    if (keysInHand_ > 0) {
        typeAheadLater();
        return;
    }
    replaying_ = true;
    // Tested again before each key. If the queue holds Enter and F1, and Enter starts an entry
    // that has to wait, F1 stays queued until entryEnded calls again.
    while (!typedAhead_.isEmpty() && !engine_->busy() && !engine_->waiting()) {
        const TypedKey k = typedAhead_.takeFirst();
        // Each key goes where it would have gone now: to its control, or,
        // when a key before it has opened another window, to that one.
        QWidget *focus = QApplication::focusWidget();
        // The first control is used while the counter is enabled and the focus is in it or
        // nowhere. Otherwise the key goes to the focused control of the other window.
        QWidget *to = isEnabled() && (!focus || focus == this || isAncestorOf(focus)) ? k.receiver.data() : focus;
        // The control has been destroyed, or the counter is disabled and nothing has the focus:
        // the key is dropped.
        if (!to)
            continue;
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
        // Lets eventFilter recognise this press. It is cleared straight after sending, since the
        // event lives on the stack and its address will be used again.
        replayedKey_ = &press;
        QCoreApplication::sendEvent(to, &press);
        replayedKey_ = nullptr;
    }
    replaying_ = false;
}

void CounterBase::typeAheadLater()
{
    // The key in hand may still go on to the controls around the one it
    // was pressed in: the kept keys come after it.
    if (replayPosted_)
        return;
    // One replay is posted at a time; further requests are covered by it, because it empties the
    // queue as far as it can.
    replayPosted_ = true;
    // The queued call runs once control is back in the event loop. As it is bound to this window,
    // it is dropped if the window is destroyed before then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            replayPosted_ = false;
            typeAheadKeys();
        },
        Qt::QueuedConnection);
}

// Presses the button that belongs to the key. True means that the key has a meaning here, even if
// its button was disabled and nothing happened.
bool CounterBase::functionKey(QKeyEvent *key)
{
    const int k = key->key();
    if (k < Qt::Key_F1 || k > Qt::Key_F12)
        return false;
    // Shift must be the sole modifier, apart from the keypad flag. Other combinations are read as
    // the plain key, so Ctrl+F3 acts like F3.
    const bool shift = (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
    // The enabled state is the one gate for mouse and keyboard: whatever turns a button off turns
    // its key off too.
    auto click = [](QAbstractButton *b) {
        if (b && b->isEnabled())
            b->click();
        return true;
    };
    if (shift) {
        switch (k) {
        case Qt::Key_F1: return click(cmdCustomers);
        case Qt::Key_F2: return click(cmdExtra);
        case Qt::Key_F3: return click(cmdTenderIt);
        case Qt::Key_F4: return click(cmdRecall);
        case Qt::Key_F5: return click(cmdOnHold);
        // The toggled handler then sets the quantity to "-1" or "1".
        case Qt::Key_F6: chkReturn->setChecked(!chkReturn->isChecked()); return true;
        case Qt::Key_F7: return click(cmdClose);
        case Qt::Key_F8: return click(cmdPause);
        default: return false;
        }
    }
    // F1 to F6 end here, so the switch below starts at F7.
    for (const auto &q : kQuickTenders)
        if (q.key == k)
            return click(quickTenders_[q.type]);
    switch (k) {
    case Qt::Key_F7: return click(cmdRemove);
    case Qt::Key_F8: return click(cmdOnHold);
    case Qt::Key_F9: return click(cmdCancel);
    case Qt::Key_F10: return click(cmdPriceCheck);
    case Qt::Key_F11: return click(cmdProduct);
    case Qt::Key_F12: return click(cmdCustFind);
    default: return false;
    }
}

// Opens a screen if the access check passes; a refusal leaves it unopened. With disableWhileOpen
// the counter is disabled before the check, so it takes neither input nor scans from then on.
void CounterBase::openAfterCheck(const QString &formName, const QString &screen, bool disableWhileOpen)
{
    if (disableWhileOpen)
        setEnabled(false);
    const bool opened = AccessAllowed(formName) && Screens::open(screen, this);
    // A dialog that disabled the counter enables it when it closes; without
    // one the counter must stay usable.
    if (disableWhileOpen && !opened)
        setEnabled(true);
}

// Starts a payment of the given type. While an entry runs, the click is turned back into its
// function key and queued, so that it is paid after that line is in the sale.
void CounterBase::quickTender(const QString &tenderType)
{
    if (engine_->busy() || engine_->waiting()) {
        // The code box holds the code being rung, not an amount: the tender
        // comes after the entry, as its key would.
        for (const auto &q : kQuickTenders)
            if (tenderType == q.type)
                typedAhead_.push_back({QPointer<QWidget>(txtPLU), q.key, Qt::NoModifier, QString()});
        return;
    }
    if (refuseReadOnly() || !AccessAllowed("Tender"))
        return;
    QuickTender tender{tenderType, {}};
    const QString typed = txtPLU->text().trimmed();
    // Text in the code box counts as an amount if it reads as money and has no dollar sign.
    // "20.00" is handed over and the box emptied; "$20.00" or an empty box hands over no amount,
    // and the text stays.
    const bool handsAmount = !typed.isEmpty() && Money::fromText(typed).has_value() && !typed.contains('$');
    if (handsAmount) {
        tender.typedAmount = typed;
        txtPLU->clear();
    }
    setEnabled(false);
    const bool opened = Screens::open(Screens::kTenderIt, this, tender);
    // With an amount handed over, the counter is usable again as soon as open returns. Without one
    // it stays disabled behind an opened tender screen.
    if (handsAmount || !opened)
        setEnabled(true);
}

void CounterBase::onHold()
{
    if (refuseReadOnly())
        return;
    if (Ui::msgBox("Put this item(s) on hold now?", Ui::Buttons::YesNo, Ui::Icon::Question, "Hold...", this) !=
        Ui::Answer::Yes)
        return;
    openAfterCheck("On Hold", Screens::kOnHold, false);
}

void CounterBase::openRecallList(bool disable) { openAfterCheck("Recall Invoice", Screens::kRecall, disable); }

// An empty counter, or a first line with detail number 0, goes straight to the list. A recalled
// sale must be cancelled first, and the list opens only if that succeeded. Any other open sale
// gets the message.
void CounterBase::recall()
{
    if (sale_.lines.empty() || sale_.lines.front().detailId == 0) {
        openRecallList(true);
        return;
    }
    if (recalled()) {
        if (runCancel())
            openRecallList(false);
        return;
    }
    Ui::msgBox("You must complete the current invoice before recalling one off hold.\r\nYou may finish, cancel or "
               "place on hold the current invoice.",
               Ui::Buttons::Ok, Ui::Icon::Information, "Recall...", this);
}

// False means that the sale was not cancelled, and the callers that test it then leave the counter
// as it is. The answer is also kept in mCancelConfirmed.
bool CounterBase::runCancel()
{
    mCancelConfirmed = cancelHandler() ? cancelHandler()(*this) : CancelSale();
    return mCancelConfirmed;
}

void CounterBase::sendRegisterClosed() { ItemEntryEngine::sendPole(QChar(31) + QStringLiteral("  REGISTER CLOSED")); }

// Puts the counter away without destroying it. If there are lines the sale is cancelled first, and
// a cancel that is not confirmed keeps the counter open.
void CounterBase::CloseCounter()
{
    if (!AccessAllowed(flavour_.closeName))
        return;
    // Read before the cancel, which may empty the lines that the later test asks about.
    const bool hadLines = !sale_.lines.empty();
    if (hadLines) {
        if (!runCancel())
            return;
        counterContext().gCancelFromClose = false;
    }
    if (lblCompanyName && !hadLines)
        lblCompanyName->setText("WALK-IN");
    CleanGrid();
    if (flavour_.closeTellsPole)
        sendRegisterClosed();
    DeviceHost::stopDevices(); // the poll and the scale stop, the shared port closes
    if (DeviceHost::scanTarget() == this)
        DeviceHost::setScanTarget(nullptr);
    // Hidden and not closed, as a close would delete the window and lose what it holds.
    hide();
    SetMainWindowExitEnabled(true);
    SetMainMenuEnabled(true);
    if (flavour_.closeResetsSale) {
        // Unchecking runs the toggled handler, which also puts the quantity back to "1".
        chkReturn->setChecked(false);
        resetToWalkIn(); // the next sale is the walk-in customer's, identifier "0"
    }
}

void CounterBase::closeEvent(QCloseEvent *event)
{
    if (!isVisible() || !AccessAllowed(flavour_.closeName)) {
        event->accept();
        return;
    }
    SetMainMenuEnabled(true);
    // With lines and an invoice number the sale is cancelled and the window stays, whatever the
    // cancel returned. Without them the close is accepted, and WA_DeleteOnClose then destroys the
    // counter.
    if (!sale_.lines.empty() && !sale_.invoiceNumber.isEmpty()) {
        runCancel();
        event->ignore();
    } else {
        sendRegisterClosed();
        event->accept();
    }
    DeviceHost::stopDevices(); // the poll and the scale stop, the shared port closes
}

void CounterBase::showLastLine()
{
    flxgInvoiceList->showLastLine();
}

} // namespace pos
