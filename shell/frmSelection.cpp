/*
 * Builds the main menu and sends its buttons, keys and list entries to the counters and
 * back-office screens. Three tables hold the choices as Way records, and run() carries one out:
 * through Opener when it has a form name, straight through Screens::open when it has only a
 * screen. Register F5 and Exit go to methods of their own instead. Keys reach handleKey by two
 * routes, the event filter on the buttons and the list, and keyPressEvent for the menu itself.
 * While a counter opened by RegisterF5 is up, the menu starts out disabled.
 */
#include "frmSelection.h"

#include "mdiPrincipal.h"
#include "poledisplay.h"
#include "screens.h"
#include "security.h"
#include "session.h"
#include "settings.h"
#include "stationsettings.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace pos {

namespace {
// What a button, key or list entry does: ask formName (none: no check),
// then open screen (none: nothing). A screen that the menu shows without
// waiting for it is opened with the argument kShowModeless.
struct Way {
    // Both pointers may be null, and run() treats each combination differently: a name alone is
    // only checked, a screen alone is opened without a check here, and neither does nothing.
    const char *formName;
    const char *screen;
    bool modeless = false;
};

// The name becomes both the object name and the key in the buttons map, so it has to be unique: a
// duplicate would replace the earlier button there.
struct ButtonDef {
    const char *name;
    const char *caption;
    Way way;
};
// The buttons in the order they are laid out.
const ButtonDef kButtons[] = {
    {"Command1", "Cashiers F4", {nullptr, Screens::kCashierCombo}},
    {"Command6", "Register F5", {nullptr, nullptr}}, // RegisterF5
    {"Command7", "Deptmnt/Catg. F6", {"Departments/Categories", Screens::kDeptCat}},
    {"Command8", "Products F7", {"Maintenance of products", Screens::kMain, true}},
    {"Command9", "Tax Setup F8", {"Tax", Screens::kTax}},
    {"Command3", "Register Setup F9", {"Registers", Screens::kRegisters}},
    {"Command4", "Location Info F10", {"Location Info", Screens::kLocationInfo}},
    {"Command10", "WIC Search F11", {"Wic Search", Screens::kWicSearch}},
    {"Command11", "Change Prices #0", {"Change Prices", Screens::kChangePrices}},
    {"Command12", "Receiving #1", {"Receiving", Screens::kReceiving}},
    {"Command13", "Reports #2", {"Reports", Screens::kStart}},
    {"Command14", "Electronic Journal", {"Electronic Journal", Screens::kElectronicJournal}},
    {"Command15", "Invoice Lookup#4", {"Invoice Lookup", Screens::kInvoiceLookUp}},
    {"Command2", "Customer Info #5", {"Customers", Screens::kCustomerMain}},
    {"Command5", "Tenders #6", {nullptr, nullptr}},
    {"cmdManagement", "Open Balances #7", {"Open Balances", Screens::kManagementForm}},
    {"cmdCustBalances", "Shipping/Terms#7", {"Shipment and Payment", Screens::kShipPayment}},
    {"cmdVendors", "Vendors #8", {"Vendors", Screens::kVendorsMain}},
    {"Command17", "Item Messages (#9)", {"Messages", Screens::kItemMessagesMain}},
    {"Command16", "Statements", {nullptr, Screens::kMessageStatementForm}},
    {"cmdSendMessage", "Cashier Monitoring", {"Cash Monitoring/Send Message", Screens::kCashMonSendMessa}},
    {"cmdQuickService", "Quick Service", {"Quick Service", Screens::kQuickService}},
    {"cmdDBBackup", "Database Backup", {"Database Backup", Screens::kDBBackup}},
    {"cmdEmployeeMgmnt", "Employee Management", {"Employee Management", Screens::kAccessToForms}},
    {"CmdReports", "Reports", {"Smokeless", Screens::kSmokeless}},
    {"cmdExit", "&Exit (F3)", {nullptr, nullptr}}, // Exit
};

// Keys carry their own Way and do not go through a button, so a change in one table does not reach
// the others. F7, for example, opens kMain without kShowModeless while the Products button passes
// it. F2, F3 and F5 are absent because handleKey deals with them before it looks here.
const std::map<int, Way> kKeys = {
    {Qt::Key_F4, {"Cashiers", Screens::kCashierCombo}},
    {Qt::Key_F6, {"Departments/Categories", Screens::kDeptCat}},
    {Qt::Key_F7, {"Maintenance of products", Screens::kMain}},
    {Qt::Key_F8, {"Tax", Screens::kTax}},
    {Qt::Key_F9, {"Registers", Screens::kRegisters}},
    {Qt::Key_F10, {"Location Info", Screens::kLocationInfo}},
    {Qt::Key_F11, {"Wic Search", Screens::kWicSearch}},
    {Qt::Key_0, {"Change Prices", Screens::kChangePrices}},
    {Qt::Key_1, {"Receiving", Screens::kReceiving}},
    {Qt::Key_2, {"Reports", Screens::kStart}},
    {Qt::Key_3, {"Electronic Journal", Screens::kElectronicJournal}},
    {Qt::Key_4, {"Invoice Lookup", Screens::kInvoiceLookUp}},
    {Qt::Key_5, {"Customers", Screens::kCustomerMain}},
    {Qt::Key_6, {nullptr, nullptr}},
    {Qt::Key_7, {"Open Balances", Screens::kManagementForm}},
    {Qt::Key_8, {"Vendors", Screens::kVendorsMain}},
    {Qt::Key_9, {"Messages", Screens::kItemMessagesMain}},
};

struct EntryDef {
    const char *text;
    int icon;
    Way way;
};
// List items remember their position in this table, not a copy of the Way, so the order of the
// rows matters to OpenSelectedEntry and to kCashierEntry.
const EntryDef kEntries[] = {
    {"Cashiers (F4)", 1, {"Cashiers", Screens::kCashierCombo}},
    {"Invoice Entry (F5)", 7, {"Invoice Entry", Screens::kInvoiceEntry}},
    {"Departments (F6)", 3, {"Departments", Screens::kDeptsMain}},
    {"Products (F7)", 4, {"Maintenance of products", Screens::kMain}},
    {"Tax Inf. (F8)", 5, {"Tax", Screens::kTax}},
    {"Registers (F9)", 6, {"Registers", Screens::kRegisters}},
    {"Location (F10)", 2, {"Location Info", Screens::kLocationInfo}},
    {"Wic Search (F11)", 11, {"Wic Search", Screens::kWicSearch}},
    {"Change Prices (# 0)", 12, {"Change Prices", Screens::kChangePrices, true}},
    {"Receiving (# 1)", 13, {"Receiving", Screens::kReceiving}},
    {"Reports (# 2)", 14, {"Reports", Screens::kStart}},
    {"Electronic Journal (# 3)", 15, {"Electronic Journal", Screens::kElectronicJournal}},
    {"Invoice Lookup (# 4)", 16, {"Invoice Lookup", Screens::kInvoiceLookUp}},
    {"Customers (# 5)", 19, {"Customers", Screens::kCustomerMain}},
    {"Tenders (# 6)", 18, {nullptr, nullptr}},
};
// Counted from zero in kEntries. A row put in before Invoice Entry means raising this number, or a
// cashier who is no supervisor is offered the wrong entry.
constexpr int kCashierEntry = 1; // "Invoice Entry (F5)"

// A missing screen is handed to Opener as an empty text, because a QString cannot be made to tell
// "none" from a null pointer there; Opener then stops after the check. The argument stays an empty
// std::any unless the way is modeless.
void run(frmSelection *menu, const Way &w)
{
    const std::any argument = w.modeless ? std::any(kShowModeless) : std::any();
    if (w.formName)
        menu->Opener(w.formName, w.screen ? w.screen : "", argument);
    else if (w.screen)
        Screens::open(w.screen, menu, argument);
}
} // namespace

// Unlike RegisterF5, this sends nothing to the pole display, shows no loading notice and leaves
// the caller enabled. A false result covers both a refused check and a screen that did not open.
bool OpenCounter(bool touch, QWidget *caller)
{
    const QString form = touch ? "Touch Invoice Entry" : "Invoice Entry";
    if (!AccessAllowed(form))
        return false;
    return Screens::open(touch ? Screens::kTouchInvoiceEntry : Screens::kInvoiceEntry, caller);
}

frmSelection::frmSelection(QWidget *parent) : QWidget(parent)
{
    setObjectName("frmSelection");
    setWindowTitle("BrisquelPOS SYSTEM");
    auto *grid = new QGridLayout(this);
    auto *title = new QLabel("BrisquelPOS SYSTEM", this);
    title->setStyleSheet("font-size: 18pt; font-weight: bold;");
    grid->addWidget(title, 0, 0, 1, 5);

    int i = 0;
    for (const ButtonDef &b : kButtons) {
        auto *btn = new QPushButton(b.caption, this);
        btn->setObjectName(b.name);
        btn->setMinimumHeight(44);
        btn->setAutoDefault(false);
        btn->installEventFilter(this);
        // Row 0 belongs to the title, so buttons start at row 1, four to a row. The last of the
        // 26, at i = 25, lands in row 7, column 1.
        grid->addWidget(btn, 1 + i / 4, i % 4);
        buttons[b.name] = btn;
        const QString name = b.name;
        const Way way = b.way;
        // Command6 and cmdExit are picked out by name because their Way is empty and run() would
        // do nothing for them. Renaming either in kButtons without changing it here leaves a dead
        // button.
        connect(btn, &QPushButton::clicked, this, [this, name, way] {
            if (name == "Command6")
                RegisterF5();
            else if (name == "cmdExit")
                Exit();
            else
                run(this, way);
        });
        ++i;
    }

    lstSelections = new QListWidget(this);
    lstSelections->setObjectName("lstSelections");
    lstSelections->setViewMode(QListView::ListMode);
    lstSelections->installEventFilter(this);
    // Rounds up to whole rows: 26 buttons give 29 / 4 = 7. The list spans one row more, and that
    // extra row 8 takes the spare height, so the buttons stay together at the top.
    const int buttonRows = (i + 3) / 4;
    grid->addWidget(lstSelections, 1, 4, buttonRows + 1, 1);
    grid->setRowStretch(buttonRows + 1, 1);
    grid->setColumnStretch(4, 1);
    connect(lstSelections, &QListWidget::itemDoubleClicked, this, [this] { OpenSelectedEntry(); });
    fillList();
    setFocusPolicy(Qt::StrongFocus);
}

// Only a supervisor gets the full list; anyone else sees just Invoice Entry. The constructor is
// the one caller, so the list reflects gSupervisor as it was when the menu was built, and a later
// change of cashier does not alter it.
void frmSelection::fillList()
{
    lstSelections->clear();
    for (int i = 0; i < int(std::size(kEntries)); ++i) {
        if (!session().gSupervisor && i != kCashierEntry)
            continue;
        auto *item = new QListWidgetItem(kEntries[i].text, lstSelections);
        // The table index is stored because it can differ from the list row: for a cashier who is
        // no supervisor, row 0 holds entry 1.
        item->setData(Qt::UserRole, i);
        item->setData(Qt::UserRole + 1, kEntries[i].icon);
    }
    if (lstSelections->count() > 0)
        lstSelections->setCurrentRow(0);
}

// The result speaks of the access check alone. Whether Screens::open managed to show the screen is
// not passed on, so true does not prove that a window opened.
bool frmSelection::Opener(const QString &formName, const QString &screen, const std::any &argument)
{
    if (!AccessAllowed(formName))
        return false;
    if (!screen.isEmpty())
        Screens::open(screen, this, argument);
    return true;
}

void frmSelection::RegisterF5()
{
    // Sent before the access check, so the pole display gets this text even when the counter is
    // then refused.
    SendToPoleDisplay(QString(QChar(31)) + "    REGISTER OPEN");
    bool shown = false;
    if (StationSettings::touchCounterFromMenu()) {
        if (AccessAllowed("Touch Invoice Entry")) {
            Session &s = session();
            // The session flag limits the notice to the first touch counter opened in a session.
            // It is set whether or not tryOpen had a notice to show. Events are processed first so
            // that pending repaints are done before the work starts.
            if (!s.gTouchButtonsState) {
                QCoreApplication::processEvents();
                Screens::tryOpen(Screens::kLoadingButtonConfig, this); // a notice, when the touch buttons have one
                s.gTouchButtonsState = true;
            }
            shown = Screens::open(Screens::kTouchInvoiceEntry, this);
            QCoreApplication::processEvents();
        }
    } else {
        shown = AccessAllowed("Invoice Entry") && Screens::open(Screens::kInvoiceEntry, this);
    }
    // The menu is disabled only once a counter is really up. After a refusal or a failed open it
    // stays usable, so the cashier can choose something else.
    if (shown)
        setEnabled(false);
}

void frmSelection::OpenSelectedEntry()
{
    // With nothing selected there is no current item, and F2 or a double-click is quietly ignored.
    QListWidgetItem *item = lstSelections->currentItem();
    if (!item)
        return;
    run(this, kEntries[item->data(Qt::UserRole).toInt()].way);
}

void frmSelection::Exit() { EndProgram(); }

// Returns true when the key was used up, which stops both callers from passing it on. The fixed
// keys come first, then the numeric pad is turned away, and only then is the table searched.
bool frmSelection::handleKey(QKeyEvent *e)
{
    const int key = e->key();
    if (key == Qt::Key_F2) {
        OpenSelectedEntry();
        return true;
    }
    if (key == Qt::Key_F3) {
        Exit();
        return true;
    }
    if (key == Qt::Key_F5) {
        RegisterF5();
        return true;
    }
    // Top-row digits only: the numeric pad is left alone.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && (e->modifiers() & Qt::KeypadModifier))
        return false;
    // A key outside the table goes back to normal handling, so Tab and the arrows still move the
    // focus. Key 6 is in the table with an empty Way: it does nothing, yet counts as handled.
    auto it = kKeys.find(key);
    if (it == kKeys.end())
        return false;
    run(this, it->second);
    return true;
}

// Serves the menu when it has the focus itself. A key that a button or the list leaves unused can
// also arrive here after the filter has declined it; handleKey then declines it again and the base
// class gets it.
void frmSelection::keyPressEvent(QKeyEvent *e)
{
    if (!handleKey(e))
        QWidget::keyPressEvent(e);
}

bool frmSelection::eventFilter(QObject *o, QEvent *e)
{
    // The menu sees its keys before its controls do.
    if (e->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(e)))
        return true;
    return QWidget::eventFilter(o, e);
}

} // namespace pos
