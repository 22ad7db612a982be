/*
 * Leads from a small chooser to the monitoring menu and from there to one cashier's live log. The
 * menu lists cashiers and registers, fills both again by timer and on activation, and keeps the
 * selected rows by their numbers. Its two Monitor buttons follow the list in use. Each window
 * exists once, is not modal and is deleted on closing, so a method that closes its window first
 * takes what it still needs from it. Access is checked before the next screen opens.
 */
#include "frmLiveCashierMenu.h"

#include "dbfailure.h"
#include "frmLiveCashData.h"
#include "general.h"
#include "cashierlists.h"
#include "screens.h"
#include "security.h"
#include "singlewindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pos {

namespace {
SingleWindow<frmLiveCashierMenu> theMenu("monitoring menu", OnReset::Delete);
SingleWindow<frmCashMonSendMessa> theChooser("monitoring or message chooser", OnReset::Delete);

// The window is both parent and receiver, so the shortcut goes away with it.
void closeKey(QWidget *w)
{
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F11), w), &QShortcut::activated, w, &QWidget::close);
}

// The entry of the list whose first column is the text.
QTreeWidgetItem *entry(QTreeWidget *list, const QString &id)
{
    // Looks at top-level rows only and takes the first match; a null result tells Refresh that the
    // row is no longer listed.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == id)
            return list->topLevelItem(i);
    return nullptr;
}
} // namespace

frmCashMonSendMessa::frmCashMonSendMessa(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmCashMonSendMessa");
    setWindowTitle("Send Message/Cashier Monitoring");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    FitTitle(this);
    cmdCashierMonitoring = new QPushButton("Cashier Monitoring");
    cmdCashierMonitoring->setObjectName("cmdCashierMonitoring");
    cmdSendMessage = new QPushButton("Send Message");
    cmdSendMessage->setObjectName("cmdSendMessage");
    cmdClose = new QPushButton("&Close (F11)");
    cmdClose->setObjectName("cmdClose");
    auto *v = new QVBoxLayout(this);
    for (QPushButton *b : {cmdCashierMonitoring, cmdSendMessage, cmdClose}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
        v->addWidget(b);
    }
    connect(cmdCashierMonitoring, &QPushButton::clicked, this, &frmCashMonSendMessa::CashierMonitoring);
    connect(cmdSendMessage, &QPushButton::clicked, this, &frmCashMonSendMessa::SendMessage);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    closeKey(this);
}

frmCashMonSendMessa *frmCashMonSendMessa::showScreen(QWidget *caller)
{
    // The new window belongs to the caller's top-level window, not to the caller itself, and has
    // no parent when there is no caller.
    frmCashMonSendMessa *w =
        theChooser.load([caller] { return new frmCashMonSendMessa(caller ? caller->window() : nullptr); });
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void frmCashMonSendMessa::CashierMonitoring()
{
    // Taken before close(), which marks this window for deletion. The access check may run an
    // event loop in which that happens, so no member is touched after it.
    QWidget *owner = parentWidget();
    close();
    if (AccessAllowed("Live Cashier Menu"))
        frmLiveCashierMenu::showScreen(owner);
}

void frmCashMonSendMessa::SendMessage()
{
    // Read ahead of close() for the same reason as in CashierMonitoring.
    QWidget *owner = parentWidget();
    close();
    if (AccessAllowed("Send Message"))
        Screens::open(Screens::kSendMessage, owner);
}

frmLiveCashierMenu::frmLiveCashierMenu(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmLiveCashierMenu");
    setWindowTitle("Cashier Monitoring");
    setAttribute(Qt::WA_DeleteOnClose);
    FitTitle(this);
    lstCashiers = new QTreeWidget;
    lstCashiers->setObjectName("lstCashiers");
    setUpCashierList(lstCashiers);
    lstPos = new QTreeWidget;
    lstPos->setObjectName("lstPos");
    lstPos->setRootIsDecorated(false);
    lstPos->setHeaderLabels({"Number", "Description", "Signed On"});
    cmdMonitoring = new QPushButton("&Monitor");
    cmdMonitoring->setObjectName("cmdMonitoring");
    cmdMonitoringTwo = new QPushButton("Moni&tor");
    cmdMonitoringTwo->setObjectName("cmdMonitoringTwo");
    cmdClose = new QPushButton("&Close (F11)");
    cmdClose->setObjectName("cmdClose");
    // Both buttons wait until a list gets the focus or a row is clicked.
    cmdMonitoring->setEnabled(false);
    cmdMonitoringTwo->setEnabled(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Cashiers:"), 0, 0);
    grid->addWidget(lstCashiers, 1, 0);
    grid->addWidget(cmdMonitoring, 2, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel("POS:"), 0, 1);
    grid->addWidget(lstPos, 1, 1);
    grid->addWidget(cmdMonitoringTwo, 2, 1, Qt::AlignLeft);
    grid->addWidget(cmdClose, 3, 1, Qt::AlignRight);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);

    // The lists' focus events go to the lists, so a filter is needed for this window to see them.
    lstCashiers->installEventFilter(this);
    lstPos->installEventFilter(this);
    connect(lstCashiers, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *i) { clicked(lstCashiers, i); });
    connect(lstPos, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *i) { clicked(lstPos, i); });
    connect(cmdMonitoring, &QPushButton::clicked, this, &frmLiveCashierMenu::Monitor);
    connect(cmdMonitoringTwo, &QPushButton::clicked, this, &frmLiveCashierMenu::MonitorRegister);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    closeKey(this);

    // Only set up here; showScreen starts it, so a menu that is merely constructed does not read
    // the database.
    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName("tmrRefresh");
    tmrRefresh->setInterval(3500);
    connect(tmrRefresh, &QTimer::timeout, this, &frmLiveCashierMenu::Refresh);
    resize(900, 480);
    PlaceOver(this, parent);
}

frmLiveCashierMenu *frmLiveCashierMenu::instance() { return theMenu.get(); }

frmLiveCashierMenu *frmLiveCashierMenu::showScreen(QWidget *caller)
{
    frmLiveCashierMenu *m =
        theMenu.load([caller] { return new frmLiveCashierMenu(caller ? caller->window() : nullptr); });
    m->show();
    m->raise();
    m->activateWindow();
    // Fills the lists at once, as the timer's first tick comes only after 3.5 seconds.
    m->Refresh();
    m->tmrRefresh->start();
    return m;
}

// Filling may replace the rows, so the selection is kept as the text of column 0 and not as item
// pointers. A current row that is not selected counts as no selection.
void frmLiveCashierMenu::Refresh()
{
    auto selected = [](QTreeWidget *list) {
        QTreeWidgetItem *i = list->currentItem();
        return i && i->isSelected() ? i->text(0) : QString();
    };
    const QString cashier = selected(lstCashiers), reg = selected(lstPos);
    // One try covers both lists: if the cashiers cannot be read, the registers are not tried in
    // this round. The failure is only logged, since a message every 3.5 seconds would block the
    // screen.
    try {
        fillCashierList(lstCashiers, false);
        fillRegisterList(lstPos);
    } catch (const DbError &e) {
        LogDbFailure("the cashier monitoring lists were not read", e);
    }
    for (auto [list, id] : {std::pair{lstCashiers, cashier}, std::pair{lstPos, reg}}) {
        if (id.isEmpty())
            continue;
        // A cashier or register that has left the list is not selected again. Setting the current
        // item sends no itemClicked, so this step leaves the Monitor buttons as they were.
        if (QTreeWidgetItem *again = entry(list, id)) {
            list->setCurrentItem(again);
            list->scrollToItem(again);
        }
    }
}

bool frmLiveCashierMenu::eventFilter(QObject *watched, QEvent *event)
{
    // The focus alone switches the buttons, whatever the row says, which serves keyboard users.
    // With the mouse, the focus arrives at the press and the click after it, so clicked() has the
    // last word.
    if (event->type() == QEvent::FocusIn && (watched == lstCashiers || watched == lstPos)) {
        cmdMonitoring->setEnabled(watched == lstCashiers);
        cmdMonitoringTwo->setEnabled(watched == lstPos);
    }
    return QWidget::eventFilter(watched, event);
}

// The signed-on state is in column 5 of the cashiers and column 2 of the registers. A register row
// reading "3", "Front", "No" disables both buttons; any other text in that column enables the
// button of the clicked list and disables the other.
void frmLiveCashierMenu::clicked(QTreeWidget *list, QTreeWidgetItem *item)
{
    const int signedOnColumn = list == lstCashiers ? 5 : 2;
    const bool signedOn = item && item->text(signedOnColumn) != QLatin1String("No");
    cmdMonitoring->setEnabled(signedOn && list == lstCashiers);
    cmdMonitoringTwo->setEnabled(signedOn && list == lstPos);
}

void frmLiveCashierMenu::Monitor()
{
    QTreeWidgetItem *item = lstCashiers->currentItem();
    if (!item)
        return;
    // The number and the owner are copied before close(), because the rows and this window are
    // deleted soon after it.
    const QString id = item->text(0);
    QWidget *owner = parentWidget();
    close();
    if (!AccessAllowed("Live Cashier Data")) {
        // A refusal also takes away a log window that is already open. Deleting a null pointer
        // does nothing, so no check is needed.
        delete frmLiveCashData::instance();
        return;
    }
    MonitoredCashier cashier;
    // Set before the lookup, so the log can be followed by number even when the cashier's other
    // details cannot be read.
    cashier.cashierNumber = id;
    try {
        monitoredCashier(id, &cashier);
    } catch (const DbError &e) {
        LogDbFailure("the monitored cashier was not read", e);
    }
    frmLiveCashData::Monitor(cashier, owner);
}

// Unlike Monitor, this leaves the menu open, so its parent can still be read at the end. The
// register's number serves only to find the cashier; if the cashier number stays empty, the log
// window opens but its Refresh reads no log.
void frmLiveCashierMenu::MonitorRegister()
{
    QTreeWidgetItem *item = lstPos->currentItem();
    if (!item)
        return;
    if (!AccessAllowed("Live Cashier Data")) {
        delete frmLiveCashData::instance();
        return;
    }
    MonitoredCashier cashier;
    try {
        cashierAtRegister(item->text(0), &cashier);
    } catch (const DbError &e) {
        LogDbFailure("the register's cashier was not read", e);
    }
    frmLiveCashData::Monitor(cashier, parentWidget());
}

void frmLiveCashierMenu::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Returning to the menu fills the lists right away instead of at the next tick.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Refresh();
}

void frmLiveCashierMenu::closeEvent(QCloseEvent *event)
{
    // The window lives on until the event loop deletes it; without this a tick could still read
    // the lists for a closed menu.
    tmrRefresh->stop();
    event->accept();
}

} // namespace pos
