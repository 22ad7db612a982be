/*
 * Runs the cashier's menu of work outside a sale. showFor holds the dialog on its stack; an
 * operation that must follow the menu leaves a callback through closeThen, and showFor runs it
 * only after the dialog is destroyed. No Sale, the reprint and the invoice lookup instead work
 * while the menu stays open. A database failure caught here is reported and leaves the menu where
 * it was. The close-day flag is up only while the close-day window runs, and PrintCashierReport
 * reads it to leave out the sign-off.
 */
#include "frmExtras.h"

#include "cashdrawer.h"
#include "cashierday.h"
#include "closeday.h"
#include "counterworkspace.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "frmCloseDayLogOff.h"
#include "frmPaidOut.h"
#include "general.h"
#include "mainwindow.h"
#include "screens.h"
#include "security.h"
#include "session.h"
#include "signoff.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

namespace {
// A sale is in progress when either counter has lines or a number.
bool saleInProgress()
{
    // Either sign is enough: a counter with a number but no lines yet counts as busy. The number
    // is trimmed, so one made of blanks does not.
    for (CounterWorkspace *ws : loadedCounters())
        if (ws->saleOpen() || !ws->invoiceNumber().trimmed().isEmpty())
            return true;
    return false;
}

void onHoldNotice(const QString &text, QWidget *parent)
{
    Ui::msgBox(text, Ui::Buttons::Ok, Ui::Icon::Information, "On hold...", parent);
}
} // namespace

// The result speaks of the counting and storing only: a failed print is shown to the cashier and
// still gives true, so PrintCashierReport goes on to the sign-off.
bool runShiftReport(QWidget *parent, cSetDfltPrinter &printerSwitch)
{
    const QString cashier = session().gCashierID;
    ShiftTotals totals;
    DayOperations ops;
    // One try covers counting and storing, so a row that cannot be stored also stops the report
    // before the counters are set or paper is used.
    try {
        totals = shiftTotals(cashier);
        ops = operationsOf(cashier);
        storeTotalsRow("ShiftReport_1", totals, ops, cashier);
    } catch (const DbError &e) {
        ShowDbFailure("The shift report could not be counted; nothing was printed.", e, parent, "Shift Report...");
        return false;
    }
    setShiftCounters(totals, ops);
    const PrintOutcome p = printTotalsReport(printerSwitch, TotalsReport::Shift, totals, ops, cashier);
    if (!p.ok)
        Ui::msgBox(QStringLiteral("The shift report was not printed: %1").arg(p.error), Ui::Buttons::Ok,
                   Ui::Icon::Information, "Shift Report...", parent);
    return true;
}

frmExtras::frmExtras(QWidget *caller) : QDialog(caller), caller_(caller)
{
    setObjectName("frmExtras");
    setWindowTitle("Special Operations");
    FitTitle(this);
    auto *root = new QVBoxLayout(this);
    lblMenu = new QLabel("Menu");
    lblMenu->setObjectName("lblMenu");
    lblMenu->setAlignment(Qt::AlignCenter);
    QFont big = lblMenu->font();
    big.setPointSize(16);
    big.setBold(true);
    lblMenu->setFont(big);
    root->addWidget(lblMenu);
    auto *grid = new QGridLayout;
    root->addLayout(grid);
    int n = 0;
    // Places the buttons two to a row in the order of the calls: the fourth has n = 3 and lands in
    // row 1, column 1. Holding n by reference ties this helper to the constructor.
    auto button = [this, grid, &n](const char *name, const QString &caption, void (frmExtras::*run)()) {
        auto *b = new QPushButton(caption);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumSize(220, 56);
        grid->addWidget(b, n / 2, n % 2);
        ++n;
        connect(b, &QPushButton::clicked, this, run);
        return b;
    };
    cmdNoSale = button("cmdNoSale", "&No Sale (F2)", &frmExtras::NoSale);
    cmdCloseDay = button("cmdCloseDay", "&Close Day (F3)", &frmExtras::CloseDay);
    aa = button("aa", "Cas&hier Report (F4)", &frmExtras::CashierReport);
    cmdPrintLastInvoice = button("cmdPrintLastInvoice", "&Print Last Invoice (F5)", &frmExtras::PrintLastInvoice);
    cmdElectJournal = button("cmdElectJournal", "&Electronic Yournal (F6)", &frmExtras::ElectronicJournal);
    cmdInvoiceLookUp = button("cmdInvoiceLookUp", "Invoice L&ookup (F7)", &frmExtras::InvoiceLookUp);
    cmdViewStatements = button("cmdViewStatements", "V&iew Statements (F8)", &frmExtras::ViewStatements);
    cmdPaidOut = button("cmdPaidOut", "Add &Paid out (F9)", &frmExtras::PaidOut);
    chameleonButton1 = new QPushButton("&Close (F11)");
    chameleonButton1->setObjectName("chameleonButton1");
    chameleonButton1->setAutoDefault(false);
    chameleonButton1->setMinimumHeight(56);
    connect(chameleonButton1, &QPushButton::clicked, this, [this] { closeThen({}); });
    root->addWidget(chameleonButton1);
    // Must come after the buttons exist, since it enables or greys two of them.
    Form_Activate();
}

void frmExtras::showFor(QWidget *caller)
{
    // Declared outside the block so that the callback outlives the dialog it is moved from.
    std::function<void()> next;
    {
        frmExtras dlg(caller);
        dlg.exec();
        next = std::move(dlg.next_);
    }
    // The counter gets its focus back before the callback runs, so a window opened by the callback
    // comes after it. A caller that gives no workspace is skipped.
    if (CounterWorkspace *ws = asWorkspace(caller); ws && ws->counterWindow()->isVisible())
        ws->focusCode();
    if (next)
        next();
}

bool frmExtras::event(QEvent *e)
{
    // The rule is applied again whenever the menu comes to the front, as after a message box,
    // because the counters may have changed meanwhile.
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

void frmExtras::keyPressEvent(QKeyEvent *e)
{
    const std::pair<int, QPushButton *> keys[] = {
        {Qt::Key_F2, cmdNoSale},         {Qt::Key_F3, cmdCloseDay},      {Qt::Key_F4, aa},
        {Qt::Key_F5, cmdPrintLastInvoice}, {Qt::Key_F6, cmdElectJournal}, {Qt::Key_F7, cmdInvoiceLookUp},
        {Qt::Key_F8, cmdViewStatements}, {Qt::Key_F9, cmdPaidOut},       {Qt::Key_F11, chameleonButton1},
    };
    // Only the bare key counts: Shift+F3 skips the table and is swallowed below. QDialog's own key
    // handling is never called, which is what keeps Escape from closing the menu.
    if (e->modifiers() == Qt::NoModifier)
        for (const auto &[key, b] : keys)
            if (e->key() == key) {
                // A key does what its button does, and nothing while it is greyed.
                if (b->isEnabled())
                    b->click();
                e->accept();
                return;
            }
    // Every other key, Escape and Enter included, does nothing here.
    e->accept();
}

void frmExtras::reject()
{
    // The window's close box closes it; Escape does not come here (above).
    closeThen({});
}

// Ends the dialog with the step to run afterwards; an empty function means none. It calls
// QDialog::reject by name because this class's own reject comes back here with an empty step,
// which would wipe next_ and never end.
void frmExtras::closeThen(std::function<void()> next)
{
    next_ = std::move(next);
    QDialog::reject();
}

void frmExtras::Form_Activate()
{
    const bool free = !saleInProgress();
    cmdCloseDay->setEnabled(free);
    aa->setEnabled(free);
}

void frmExtras::NoSale()
{
    // The drawers open before the record is written, so a database failure cannot keep the cashier
    // from the cash.
    OpenCashDrawers();
    try {
        recordNoSale(session().gCashierID);
    } catch (const DbError &e) {
        ShowDbFailure("The drawer opened, but the no-sale was not recorded.", e, this, "No Sale...");
    }
}

// Held sales are looked for before the lock is asked for, so that refusal leaves no lock behind.
// Once the lock is taken, the close-day window runs the rest, and this method only learns whether
// the day was closed.
void frmExtras::CloseDay()
{
    QString holder;
    try {
        if (anySaleHeld()) {
            onHoldNotice("You can't print close day report while there are invoices on hold.", this);
            return;
        }
        if (!takeCloseDayLock(registerNumber(), &holder)) {
            Ui::msgBox(QStringLiteral("Register %1 is closing the day now.").arg(holder), Ui::Buttons::Ok,
                       Ui::Icon::Information, "Close Day...", this);
            return;
        }
    } catch (const DbError &e) {
        ShowDbFailure("The day could not be closed: the close-day lock could not be taken.", e, this, "Close Day...");
        return;
    }
    // Raised before exec, which runs an event loop of its own; the block destroys the window
    // before the flag falls again.
    gCloseDayRunning() = true;
    bool closed = false;
    {
        frmCloseDayLogOff run(this);
        run.exec();
        closed = run.dayClosed();
    }
    gCloseDayRunning() = false;
    // If the day was not closed, the menu stays open and the cashier stays signed on.
    if (closed)
        closeThen([] { SignOffStation(); });
}

void frmExtras::CashierReport()
{
    try {
        if (cashierHasHeldSales(session().gCashierID)) {
            onHoldNotice("You can't print cashier report while you have invoices on hold.", this);
            return;
        }
    } catch (const DbError &e) {
        ShowDbFailure("The held sales could not be looked up.", e, this, "Cashier Report...");
        return;
    }
    PrintCashierReport();
}

// The report runs first in either case, and only then is the flag read. During a close day the
// method therefore ends after the report, without closing the menu or signing anyone off.
void frmExtras::PrintCashierReport()
{
    if (!runShiftReport(this, printerSwitch_) || gCloseDayRunning())
        return;
    closeThen([] { SignOffStation(); });
}

// Trouble comes in two ways: a DbError when the database fails, or a returned text that is shown
// as it is. An empty text means there is nothing to tell.
void frmExtras::PrintLastInvoice()
{
    QString problem;
    try {
        problem = reprintLastInvoice(printerSwitch_);
    } catch (const DbError &e) {
        ShowDbFailure("The last invoice could not be read.", e, this, "Print Last Invoice...");
        return;
    }
    if (!problem.isEmpty())
        Ui::msgBox(problem, Ui::Buttons::Ok, Ui::Icon::Information, "Print Last Invoice...", this);
}

void frmExtras::ElectronicJournal()
{
    // The callback runs when this dialog is gone, so it takes a copy of the pointer and not this.
    // The QPointer turns null if the caller is destroyed first.
    QPointer<QWidget> caller = caller_;
    closeThen([caller] {
        if (AccessAllowed("Electronic Journal"))
            Screens::open(Screens::kElectronicJournal, caller.data());
    });
}

void frmExtras::InvoiceLookUp()
{
    // Asked while the menu is still open, unlike the journal's check, so a refusal leaves the
    // cashier on the menu.
    if (AccessAllowed("Invoice Lookup"))
        Screens::open(Screens::kInvoiceLookUp, this);
}

void frmExtras::ViewStatements()
{
    QPointer<QWidget> caller = caller_;
    // The statements screen asks its own "Statements" check.
    closeThen([caller] { Screens::open(Screens::kMessageStatementForm, caller.data()); });
}

void frmExtras::PaidOut()
{
    // Copied for the same reason as in ElectronicJournal: caller_ dies with the menu before the
    // callback runs.
    QPointer<QWidget> caller = caller_;
    closeThen([caller] { frmPaidOut::showModal(caller.data()); });
}

} // namespace pos
