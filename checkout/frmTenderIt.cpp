/*
 * Takes one payment for the sale on a counter and either adds it to the sale or finishes the sale.
 * openFor stores the counter and the tender type, then Form_Activate works out the amount due and
 * resets entry_, which holds the typed amount; the text box only mirrors it. Keyboard, keypad and
 * pre-typed amounts all feed entry_, and OK lets decideTender choose between refusal, partial
 * payment and finish. Payments are stored in the database before the counter's sale is changed.
 * The screen is hidden between payments, so its state is set anew at each opening.
 */
#include "frmTenderIt.h"

#include "cashdrawer.h"
#include "counterworkspace.h"
#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "finishsale.h"
#include "frmChange.h"
#include "general.h"
#include "invoicedocs.h"
#include "salemodel.h"
#include "programstate.h"
#include "screens.h"
#include "security.h"
#include "session.h"
#include "settings.h"
#include "singlewindow.h"
#include "stationsettings.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

namespace {
SingleWindow<frmTenderIt> theScreen("tender screen", OnReset::Delete);
// Whether the sales counts were started in this run. It is returned by reference so that
// Form_Activate can set it and the reset step below can clear it, after which the next showing
// starts the counts again.
bool &countersReset()
{
    static bool reset = false;
    return reset;
}
const ResetStep kResetCounters("tender screen's first showing", [] { countersReset() = false; });

// The keypad: index, caption.
struct KeyDef {
    int index;
    const char *caption;
};
// The order here is the layout: the constructor places the entries three to a row. The index is
// the button's key in cmdBtnLetter and is what keypad receives.
const KeyDef kDigits[] = {{33, "7"}, {34, "8"}, {35, "9"}, {37, "4"}, {38, "5"},
                          {39, "6"}, {41, "1"}, {42, "2"}, {43, "3"}, {45, "0"}};
// The caption doubles as the value, since keypad parses it as money; changing the text changes
// what the key tenders.
const KeyDef kQuickCash[] = {{6, "$1"}, {7, "$5"}, {8, "$10"}, {9, "$20"}, {10, "$50"}};
constexpr int kBackspaceKey = 31;
constexpr int kEnterKey = 5;

void showRefusal(const Refusal &r, QWidget *parent)
{
    Ui::msgBox(r.text, Ui::Buttons::Ok, Ui::Icon::Information, r.title, parent);
}

void enableSaleActions(CounterWorkspace &ws, bool on)
{
    using A = CounterWorkspace::Action;
    for (A a : {A::OnHold, A::Cancel, A::Remove})
        ws.setActionEnabled(a, on);
}
} // namespace

bool tenderCountersReset() { return countersReset(); }

frmTenderIt *frmTenderIt::instance() { return theScreen.get(); }

frmTenderIt *frmTenderIt::load()
{
    return theScreen.load([] { return new frmTenderIt; });
}

frmTenderIt::~frmTenderIt() = default;

frmTenderIt::frmTenderIt() : QDialog(nullptr)
{
    setObjectName("frmTenderIt");
    setWindowTitle("Tender");
    FitTitle(this);
    auto *root = new QHBoxLayout(this);

    auto *left = new QGridLayout;
    lblTenderType = new QLabel;
    lblTenderType->setObjectName("lblTenderType");
    lblTenderType->setAlignment(Qt::AlignCenter);
    QFont big = lblTenderType->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblTenderType->setFont(big);
    lblTotal = new QLabel("Total:");
    lblTotal->setObjectName("lblTotal");
    lblAmount = new QLabel("Amount:");
    lblAmount->setObjectName("lblAmount");
    txtTotal = new QLineEdit;
    txtTotal->setObjectName("txtTotal");
    txtTotal->setReadOnly(true);
    // Keeps the focus on the amount box, whose event filter is where typed keys are handled.
    txtTotal->setFocusPolicy(Qt::NoFocus);
    txtAmount = new QLineEdit;
    txtAmount->setObjectName("txtAmount");
    for (QLineEdit *e : {txtTotal, txtAmount}) {
        e->setFont(big);
        e->setAlignment(Qt::AlignRight);
    }
    txtAmount->installEventFilter(this);
    cmdOk = new QPushButton("&OK");
    cmdOk->setObjectName("cmdOk");
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton("&Cancel");
    cmdCancel->setObjectName("cmdCancel");
    left->addWidget(lblTenderType, 0, 0, 1, 2);
    left->addWidget(lblTotal, 1, 0);
    left->addWidget(txtTotal, 1, 1);
    left->addWidget(lblAmount, 2, 0);
    left->addWidget(txtAmount, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    left->addLayout(buttons, 3, 0, 1, 2);
    left->setRowStretch(4, 1);
    root->addLayout(left);
    connect(cmdOk, &QPushButton::clicked, this, [this] { OK(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Cancel(); });

    // The on-screen keypad.
    fraButt = new QFrame;
    fraButt->setObjectName("fraButt");
    auto *pad = new QGridLayout(fraButt);
    auto key = [&](int index, const QString &caption, int row, int column) {
        auto *b = new QPushButton(caption);
        b->setObjectName(QStringLiteral("cmdBtnLetter_%1").arg(index));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(56, 48);
        pad->addWidget(b, row, column);
        cmdBtnLetter[index] = b;
        connect(b, &QPushButton::clicked, this, [this, index] { keypad(index); });
    };
    int i = 0;
    for (const KeyDef &d : kDigits) {
        // The tenth digit, "0", has i = 9 and lands in row 3, column 0, which leaves columns 1 and
        // 2 of that row for backspace and Enter.
        key(d.index, d.caption, i / 3, i % 3);
        ++i;
    }
    key(kBackspaceKey, QStringLiteral("\u2190"), 3, 1);
    key(kEnterKey, "Enter", 3, 2);
    i = 0;
    for (const KeyDef &d : kQuickCash)
        key(d.index, d.caption, i++, 3);
    root->addWidget(fraButt);
}

// The counter and the tender type must be stored before Form_Activate, which derives the amount
// due from them. A caller that is not a counter is ignored.
void frmTenderIt::openFor(QWidget *caller, const QuickTender &tender)
{
    if (!asWorkspace(caller))
        return;
    frmTenderIt *t = load();
    t->counter_ = caller;
    t->tenderType_ = tender.tenderType;
    t->lblTenderType->setText(tender.tenderType);
    t->show();
    t->raise();
    t->activateWindow();
    t->Form_Activate();
    if (!tender.typedAmount.isEmpty()) {
        // Typed after Form_Activate, since that resets the entry and would wipe these keys.
        t->typeIntoAmount(tender.typedAmount);
        t->OK();
    }
}

// Goes straight to finish without showing the screen or asking decideTender. It applies only to an
// open sale whose total is zero; the decision carries no lines, so no tender line is added.
void frmTenderIt::finishAsPaid(QWidget *caller)
{
    CounterWorkspace *ws = asWorkspace(caller);
    if (!ws || !ws->saleOpen() || !ws->totals().total.isZero())
        return;
    frmTenderIt *t = load();
    t->counter_ = caller;
    t->tenderType_ = QStringLiteral("Cash");
    TenderCase c;
    c.tenderType = t->tenderType_;
    c.facts = SaleFacts::of(ws->sale());
    c.customer = customerReadOnce(ws->customerId());
    TenderDecision d;
    d.outcome = TenderDecision::Outcome::Finishes;
    t->finish(*ws, c, d);
}

void frmTenderIt::Form_Activate()
{
    // The first showing since the flag was cleared starts the counts; later ones must not, or the
    // shift's count would begin again with each tender.
    if (!countersReset()) {
        shift().startSalesCounts();
        countersReset() = true;
    }
    CounterWorkspace *ws = counter();
    // What is due: the counter's total; food stamps pay the eligible goods only.
    due_ = ws ? ws->totals().total : Money();
    // With a total of 30.00 of which 12.00 is eligible, a food stamp tender has 12.00 due. OK
    // passes on both figures, as due and counterTotal.
    if (ws && tenderType_ == "Food Stamp")
        due_ = ws->totals().foodStampTotal;
    txtTotal->setText(due_.toCurrency());
    cmdOk->setEnabled(true);
    fraButt->setVisible(StationSettings::isOn(StationSettings::kOnScreenKeyboard));
    // Sized after the keypad is shown or hidden, and centred after sizing, as each step depends on
    // the one before.
    adjustSize();
    CenterObject(this);
    // OK reads the amount from entry_, not from the box, so the two are set together.
    entry_.reset(due_.toCurrency());
    txtAmount->setText(entry_.text());
    txtAmount->setFocus();
    txtAmount->selectAll();
}

void frmTenderIt::showAmount()
{
    txtAmount->setText(entry_.text());
    txtAmount->setCursorPosition(txtAmount->text().size());
}

void frmTenderIt::typeIntoAmount(const QString &keys)
{
    for (QChar c : keys)
        if (entry_.digit(c))
            showAmount();
}

bool frmTenderIt::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses in the amount box stop here: each case returns true, so the line edit does not
    // edit its own text and entry_ stays the one source of it. Other events and other widgets pass
    // through.
    if (watched != txtAmount || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: OK(); return true;
    case Qt::Key_Escape: Cancel(); return true;
    case Qt::Key_Backspace:
        if (entry_.backspace())
            showAmount();
        return true;
    default:
        // Every other key is the entry's: a digit counts, the rest does nothing.
        if (!key->text().isEmpty() && entry_.digit(key->text().front()))
            showAmount();
        return true;
    }
}

void frmTenderIt::keypad(int index)
{
    activateWindow();
    txtAmount->setFocus();
    for (const KeyDef &d : kDigits)
        if (d.index == index) {
            typeIntoAmount(QString::fromLatin1(d.caption));
            return;
        }
    for (const KeyDef &d : kQuickCash)
        if (d.index == index) {
            // The amount becomes exactly the note's value.
            entry_.set(Money::parse(QString::fromLatin1(d.caption)));
            showAmount();
            return;
        }
    if (index == kBackspaceKey && entry_.backspace())
        showAmount();
    else if (index == kEnterKey)
        OK();
}

// The counter is enabled before activateWindow and focusCode, because a disabled window cannot
// take the keyboard focus.
void frmTenderIt::backToCounter(CounterWorkspace &ws)
{
    hide();
    QWidget *w = ws.counterWindow();
    w->raise();
    w->setEnabled(true);
    w->activateWindow();
    ws.focusCode();
    enableSaleActions(ws, true);
}

// reject runs this as well, so closing the dialog also gives the counter back. If the counter is
// gone, hiding is all that is done.
void frmTenderIt::Cancel()
{
    hide();
    if (CounterWorkspace *ws = counter())
        backToCounter(*ws);
}

void frmTenderIt::OK()
{
    CounterWorkspace *ws = counter();
    hide();
    if (!ws)
        return;
    // Done before the decision, so that a refusal or a database failure, which returns early, does
    // not leave the counter disabled.
    ws->counterWindow()->setEnabled(true);
    ws->focusCode();

    TenderCase c;
    c.tenderType = tenderType_;
    c.amount = entry_.amount();
    c.due = due_;
    c.counterTotal = ws->totals().total;
    c.facts = SaleFacts::of(ws->sale());
    c.customer = customerReadOnce(ws->customerId());
    TenderDecision d;
    try {
        d = decideTender(c);
    } catch (const DbError &e) {
        ShowDbFailure("The customer's account could not be read, so nothing was tendered.", e, ws->counterWindow());
        return;
    }
    switch (d.outcome) {
    case TenderDecision::Outcome::Refused:
        showRefusal(d.refusal, ws->counterWindow());
        if (d.refusal.enablesActions)
            enableSaleActions(*ws, true);
        return;
    case TenderDecision::Outcome::Partial: {
        // The payment is kept on the invoice as well, so that a hold, a
        // recall or a crash never loses it.
        Sale paid = ws->sale();
        paid.lines.insert(paid.lines.end(), d.lines.begin(), d.lines.end());
        try {
            InvoiceDocs::storeTenders(paid.invoiceNumber.trimmed().toLongLong(), tenderSums(paid));
        } catch (const DbError &e) {
            ShowDbFailure("The payment could not be saved, so it was not taken.", e, ws->counterWindow());
            backToCounter(*ws);
            return;
        }
        for (const SaleLine &l : d.lines)
            ws->saleModel().appendLine(l);
        ws->setQuickTenderEnabled(c.tenderType, false);
        backToCounter(*ws);
        return;
    }
    case TenderDecision::Outcome::Finishes:
        finish(*ws, c, d);
        return;
    }
}

// Stores the sale first, then does what is hard to take back: counts, paper, drawers and the
// emptied counter. The steps after the store rely on its success, which is why the failure path
// returns.
void frmTenderIt::finish(CounterWorkspace &ws, const TenderCase &c, const TenderDecision &d)
{
    QWidget *counter = ws.counterWindow();
    enableSaleActions(ws, false);
    const Sale sale = ws.sale();
    const QString cashier = session().gCashierID;
    FinishedSale f;
    try {
        // d.lines go in separately because a finishing payment, unlike a partial one, is not put
        // on the counter's grid.
        f = prepareFinish(sale, c, d.lines, c.customer());
        storeFinishedSale(f, cashier);
    } catch (const DbError &e) {
        // Nothing was stored: the sale stays on the counter as it was.
        ShowDbFailure("The sale was not finished and is still on the counter.", e, counter);
        enableSaleActions(ws, true);
        ws.focusCode();
        return;
    }

    // Stored. The cashier's sales count, then the paper and the drawers.
    ShiftCounters &s = shift();
    // Counted only after the store, so a failed attempt that is tried again is not counted twice.
    // From 14 the count goes to 15 and is saved under the cashier's id.
    ++s.gShiftQtyNumSales;
    Settings::set(cashier, "QtyNumSales", QString::number(s.gShiftQtyNumSales));
    Settings::set(cashier, "TotalNumSales", s.gShiftTotalNumSales.toPlain());
    if (!printerSwitch_)
        printerSwitch_ = std::make_unique<cSetDfltPrinter>();
    // Printing trouble comes back as texts and does not stop the rest; the message waits until the
    // counter is cleared and enabled.
    const QStringList problems = printSaleDocuments(*printerSwitch_, f.invoiceId);
    OpenCashDrawers();

    ws.CleanGrid();
    ws.setInvoiceNumber(QString());
    counter->setEnabled(true);
    ws.setRecalled(false);
    if (!problems.isEmpty())
        Ui::msgBox(problems.join("\r\n") + QStringLiteral("\r\n\r\nThe sale is stored."), Ui::Buttons::Ok,
                   Ui::Icon::Information, "Printing...", counter);

    // Without this access the sale is finished all the same and just the change screen is left
    // out.
    if (AccessAllowed("Change")) {
        Screens::open(Screens::kChange, counter, ChangeDue{f.change, f.foodStampChange, QString()});
    }
    ws.resetToWalkIn();
    ws.DisableQuickTenders();
}

} // namespace pos
