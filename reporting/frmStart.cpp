/*
 * Builds a menu bar from a static table and turns a chosen report entry into a form number for
 * OpenReport, which records it and runs the parameter form modally. The number reaches that form
 * through the shared reporting() state, not as an argument. The raw-SQL flag lives in the same
 * state: the window clears it on opening and on destruction, and a double-click on the status bar
 * flips it in between. The last report is reopened by reading the leading digits of the saved
 * text.
 */
#include "frmStart.h"

#include "catalogue.h"
#include "dialogs.h"
#include "frmReportParameter.h"
#include "reportingcommon.h"
#include "screens.h"
#include "security.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace pos {

namespace {
struct Item {
    const char *name;    // nullptr: a separator
    const char *caption;
    int form;            // 0: not a report
};
struct Menu {
    const char *name;
    const char *caption;
    // An empty list turns the entry into a command on the bar itself, and the constructor ties
    // every such command to kCostReport.
    std::vector<Item> items;
};
// The form numbers are also what gets saved as the last report, so renumbering an entry changes
// what an already saved number opens.
const Menu kMenus[] = {
    {"mnuMainCustomerList", "&Customer",
     {{"mnuSimpleCustomerListReport", "Customer List", 1},
      {"mnuCustomerActivityforPeriod", "Customer Activity for Period", 2},
      {"mnuCustomerBalances", "Customer Balances", 3},
      {"mnuCustomer_SalesByCustomer", "Sales By Customer", 5},
      {nullptr, nullptr, 0},
      {"mnuCustomer_Labels", "Customer Labels", 4}}},
    {"mnuFinancialMain", "Financial",
     {{"mnuFinancialGPP", "Gross Profit Percent", 101},
      {"mnuFinancial_Drop_n_PaidOut", "Drops/Paid Out", 102},
      {nullptr, nullptr, 0},
      {"mnuFinancial_TaxReport", "Tax Report", 103},
      {"mnuFinancial_TaxReportSummery", "Tax Summery Report", 104}}},
    {"mnuInventoryMain", "Inventory",
     {{"mnuInventoryList", "Inventory List", 202},
      {"mnuInventory_ValueReport", "Inventory Value", 204},
      {"mnuInventory_Take", "Physical Inventory Take Report", 206},
      {"mnuInventory_LowLevel", "Low Level Inventory", 207},
      {nullptr, nullptr, 0},
      {"mnuInventoryDepartments", "Departments List", 201},
      {"mnuInventoryCategory", "Categories List", 203},
      {nullptr, nullptr, 0},
      {"mnuInventory_PriceList", "Price List Reports", 205},
      {"mnuInventory_TxReport", "TX Report", 208}}},
    {"mnuSales_Main", "Sales",
     {{"mnuSales_All_Transactions", "All Transactions", 301},
      {"mnuSales_DetailedSalesReport", "Detailed Sales Report", 302},
      {"mnuSales_CombinedSales", "Combined Sales", 304},
      {nullptr, nullptr, 0},
      {"mnuSales_BestSeller", "Best Seller", 303},
      {nullptr, nullptr, 0},
      {"mnuSales_VoidedInvoices", "Voided Invoics", 306},
      {"mnuSales_DeletedItem", "Deleted Items", 305}}},
    {"mnuSales_CostReport", "Cost report", {}}, // a command: form 307
    {"mnuPurchase_Main", "Purchase",
     {{"mnuPurchase_ReceivedOrdersByBendor", "Received Orders By Vendor", 402},
      {"mnuPurchase_Vendor_Master_List", "Vendor Master List", 401}}},
    {"mnuNewReports", "Daily Reports",
     {{"mnuShift_Report01", "Shift  Report", 501},
      {"mnuCloseDay_Report01", "Close Day Report", 502},
      {nullptr, nullptr, 0},
      {"MSAReports", "MSA REPORTS", 0},
      {"mnuWIC_Report01", "WIC Report", 901}}},
};
constexpr int kCostReport = 307;
} // namespace

void OpenReport(int formNumber, QWidget *parent)
{
    // Saved before the form is shown, so a report counts as the last one even when its parameter
    // form is cancelled.
    SaveLastExecution(QString::number(formNumber));
    // Must be set before the form is built, since the form is given no number of its own. The
    // value has to fit in 16 bits; the largest in the table is 901.
    reporting().gFormID = qint16(formNumber);
    frmReportParameter form(parent);
    ShowFormModal(&form);
}

frmStart::frmStart(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmStart");
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    menuBar = new QMenuBar(this);
    menuBar->setObjectName("menuBar");
    lay->setMenuBar(menuBar);

    QAction *exit = menuBar->addAction("E&xit", this, &QDialog::accept);
    exit->setObjectName("menuExit");
    for (const Menu &m : kMenus) {
        if (m.items.empty()) {
            QAction *a = menuBar->addAction(m.caption, this, [this] { OpenReport(kCostReport, this); });
            a->setObjectName(m.name);
            continue;
        }
        QMenu *menu = menuBar->addMenu(m.caption);
        menu->setObjectName(m.name);
        for (const Item &it : m.items) {
            // The null name has to be tested first, because a separator has no caption to pass on
            // either.
            if (!it.name) {
                menu->addSeparator();
                continue;
            }
            QAction *a = menu->addAction(it.caption);
            a->setObjectName(it.name);
            const int form = it.form;
            // A named entry with form 0 goes to MsaReports, so it neither sets gFormID nor becomes
            // the last report here.
            if (form > 0)
                connect(a, &QAction::triggered, this, [this, form] { OpenReport(form, this); });
            else
                connect(a, &QAction::triggered, this, &frmStart::MsaReports);
        }
    }
    QAction *last = menuBar->addAction(QString(26, QChar(' ')) + "<Last Executed Menu Option>", this,
                                       &frmStart::LastExecuted);
    last->setObjectName("mnuLastExecutedCommand");

    lay->addStretch(1);
    sbrMain = new QStatusBar(this);
    sbrMain->setObjectName("sbrMain");
    sbrMain->setSizeGripEnabled(false);
    // Tag is the switch ToggleRawSql reads: "Show" means on, empty means off. It starts empty to
    // agree with rawSqlMode, which is cleared below.
    sbrMain->setProperty("Tag", QString());
    for (int i = 0; i < 6; ++i) {
        auto *panel = new QLabel(sbrMain);
        panel->setObjectName(QStringLiteral("sbrMain_%1").arg(i + 1));
        // Mouse events go to the label under the pointer, not to the bar, so each panel needs the
        // filter as well as the bar itself.
        panel->installEventFilter(this);
        // The first two panels share the spare width; the other four keep their own size.
        sbrMain->addWidget(panel, i < 2 ? 1 : 0);
    }
    sbrMain->installEventFilter(this);
    lay->addWidget(sbrMain);

    ApplyFormLook(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    CloseWait();
    reporting().rawSqlMode = false;
    // A catalogue fault is only logged; the menu still opens.
    const QString fault = EnsureReportCatalogue();
    if (!fault.isEmpty())
        qWarning().noquote() << fault;
}

frmStart::~frmStart() { reporting().rawSqlMode = false; }

void frmStart::LastExecuted()
{
    // Only leading digits count: "302 x" opens form 302, while empty text, text that starts with a
    // letter or a number too large for int gives 0 and opens nothing.
    const QString last = GetLastExecution().trimmed();
    QString digits;
    for (QChar ch : last) {
        if (!ch.isDigit())
            break;
        digits += ch;
    }
    const int form = digits.toInt();
    if (form != 0)
        OpenReport(form, this);
}

void frmStart::ToggleRawSql()
{
    // Tag and rawSqlMode change together in both branches. Only switching on shows a message, and
    // the mode is already active while that message is up.
    if (sbrMain->property("Tag").toString() == QLatin1String("Show")) {
        sbrMain->setProperty("Tag", QString());
        reporting().rawSqlMode = false;
        return;
    }
    sbrMain->setProperty("Tag", QStringLiteral("Show"));
    reporting().rawSqlMode = true;
    Ui::msgBox(QStringLiteral("Show Raw SQL Data Mode"), Ui::Buttons::Ok, Ui::Icon::None, QString(), this);
}

void frmStart::MsaReports()
{
    if (AccessAllowed(QStringLiteral("Smokeless")))
        Screens::open(Screens::kSmokeless, this);
}

bool frmStart::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == sbrMain || (watched->parent() == sbrMain))) {
        ToggleRawSql();
        // Returning true ends the handling here, so the widget itself does not see the
        // double-click.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmStart::keyPressEvent(QKeyEvent *event)
{
    // A character typed on the window itself shows its code.
    const QString t = event->text();
    // Applies only while no child widget has the focus. Typing "A" shows 65; keys without
    // printable text, such as Escape, fall through to QDialog and keep their usual effect.
    if (focusWidget() == nullptr || focusWidget() == this) {
        if (!t.isEmpty() && t[0].isPrint()) {
            Ui::msgBox(QString::number(t[0].unicode()), Ui::Buttons::Ok, Ui::Icon::None, QString(), this);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

} // namespace pos
