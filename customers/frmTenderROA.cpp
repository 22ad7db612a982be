/*
 * Splits a payment on account over four tender boxes and stores it once the boxes together cover
 * the amount due. openFor builds and fills the window; from then on a change of text in a tender
 * box runs Recompute, which derives the total, the balance or change and the state of OK. Key
 * presses in those boxes pass through eventFilter, which edits by the digits kept in entries_. OK
 * parses the boxes afresh, calls recordPayment and sets stored_, which later tells done whether
 * the account panel may be used again.
 */
#include "frmTenderROA.h"

#include "counterworkspace.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "frmCustomersInvoice.h"
#include "general.h"
#include "houseaccount.h"
#include "screens.h"
#include "security.h"
#include "session.h"
#include "singlewindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pos {

namespace {
SingleWindow<frmTenderROA> loaded("payment on account tender");
// Same order as boxes_: eventFilter uses one index for both, so 2 is "DebitCard" here and
// txtDebitCard there.
const char *const kBoxNames[] = {"Check", "Cash", "DebitCard", "CreditCard"};
} // namespace

frmTenderROA *frmTenderROA::instance() { return loaded.get(); }

frmTenderROA *frmTenderROA::openFor(frmCustomersInvoice *panel, const RoaPaymentDue &due)
{
    auto *t = new frmTenderROA(panel, due);
    // Qt deletes the window after it closes, so a caller must not keep the returned pointer beyond
    // that.
    t->setAttribute(Qt::WA_DeleteOnClose);
    t->lblInvoiceN->setText(QString::number(due.invoiceId));
    t->lblROAmount->setText(due.amountDue.toCurrency());
    t->txtCash->setText(due.amountDue.toCurrency()); // the whole amount due starts in cash
    // The setText above runs Recompute only if it changes the box's text; this call sets balance,
    // colour and OK in the other case too.
    t->Recompute();
    t->show();
    t->activateWindow();
    return t;
}

frmTenderROA::frmTenderROA(frmCustomersInvoice *panel, const RoaPaymentDue &due)
    : QDialog(panel), panel_(panel), due_(due)
{
    loaded.set(this);
    setObjectName("frmTenderROA");
    setWindowTitle("Tender ROA");
    FitTitle(this);
    auto *g = new QGridLayout(this);
    auto line = [this, g](const char *name, const QString &caption, int row) {
        auto *b = new QLineEdit("$0.00");
        b->setObjectName(name);
        b->setAlignment(Qt::AlignRight);
        b->installEventFilter(this);
        g->addWidget(new QLabel(caption), row, 0);
        g->addWidget(b, row, 1);
        return b;
    };
    txtCheck = line("txtCheck", "Check:", 0);
    txtCash = line("txtCash", "Cash:", 1);
    txtDebitCard = line("txtDebitCard", "Debit Card:", 2);
    txtCreditCard = line("txtCreditCard", "Credit Card:", 3);
    txtTotalTendered = line("txtTotalTendered", "Total Tendered:", 4);
    txtTotalTendered->setReadOnly(true);
    txtTotalTendered->removeEventFilter(this);
    lblBalance = new QLabel("Balance:");
    lblBalance->setObjectName("lblBalance");
    txtBalance = new QLineEdit;
    txtBalance->setObjectName("txtBalance");
    txtBalance->setReadOnly(true);
    txtBalance->setAlignment(Qt::AlignRight);
    g->addWidget(lblBalance, 5, 0);
    g->addWidget(txtBalance, 5, 1);
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        return l;
    };
    lblInvoiceN = label("lblInvoiceN");
    lblROAmount = label("lblROAmount");
    Label6 = label("Label6");
    Label6->hide();
    auto *info = new QHBoxLayout;
    info->addWidget(new QLabel("Invoice #"));
    info->addWidget(lblInvoiceN);
    info->addWidget(new QLabel("Amount due:"));
    info->addWidget(lblROAmount);
    g->addLayout(info, 6, 0, 1, 2);
    cmdOK = new QPushButton("&OK (F2)");
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton("&Cancel (F3)");
    cmdCancel->setObjectName("cmdCancel");
    // Without auto-default, a focused Cancel leaves Enter alone; the key goes on to keyPressEvent,
    // which presses OK if it is enabled.
    cmdCancel->setAutoDefault(false);
    cmdOK->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    g->addLayout(row, 7, 0, 1, 2);
    connect(cmdOK, &QPushButton::clicked, this, &frmTenderROA::OK);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTenderROA::Cancel);
    // The order is the one Up and Down follow. The array must be filled before the connections
    // below, because Recompute reads the text of all four boxes.
    boxes_ = {txtCheck, txtCash, txtDebitCard, txtCreditCard};
    for (QLineEdit *b : boxes_)
        connect(b, &QLineEdit::textChanged, this, &frmTenderROA::Recompute);
}

frmTenderROA::~frmTenderROA()
{
    loaded.forget(this);
}

void frmTenderROA::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Screens::tryOpen(Screens::kSmallKeyBoard, this, KeyboardFor{KeyboardTarget::TenderRoa});
    DisableCounters();
    if (panel_)
        panel_->setEnabled(false);
    setEnabled(true); // a window of its own over the disabled panel
    txtCash->setFocus();
}

// Gives the box's place in boxes_, or -1 for another object; eventFilter hands the events of such
// objects to QDialog.
int frmTenderROA::boxIndex(QObject *box) const
{
    for (int i = 0; i < 4; ++i)
        if (boxes_[size_t(i)] == box)
            return i;
    return -1;
}

// With $50.00 due and $20.00 cash plus $10.00 check, the total is 30 and the balance 20, in red.
// With $60.00 cash alone, 10 is shown as change, in green. An exact tender counts as covered.
void frmTenderROA::Recompute()
{
    Money total;
    for (QLineEdit *b : boxes_)
        total += Money::parse(b->text());
    const Money due = due_.amountDue;
    const bool covered = total >= due;
    txtBalance->setText((covered ? total - due : due - total).toCurrency());
    txtBalance->setStyleSheet(covered ? "color: green;" : "color: red;");
    lblBalance->setText(covered ? "Change:" : "Balance:");
    // stored_ keeps OK off after the payment, even if a box is changed while the window still
    // stands.
    cmdOK->setEnabled(covered && !stored_);
    txtTotalTendered->setText(total.toCurrency());
}

bool frmTenderROA::eventFilter(QObject *watched, QEvent *event)
{
    const int i = boxIndex(watched);
    if (i < 0)
        return QDialog::eventFilter(watched, event);
    QLineEdit *box = boxes_[size_t(i)];
    if (event->type() == QEvent::FocusIn)
        Label6->setText(kBoxNames[i]);
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    box->end(false);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (cmdOK->isEnabled())
            cmdOK->click();
        // Enter ends here even while OK is off, so it does not also reach keyPressEvent.
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        // Adding 3 modulo 4 is one step back without a negative index: Up from Check is (0 + 3) %
        // 4 = 3, Credit Card, and Down from there is (3 + 1) % 4 = 0, Check.
        QLineEdit *next = boxes_[size_t((i + (key->key() == Qt::Key_Down ? 1 : 3)) % 4)];
        // The moved amount replaces the one in the next box. Both setText calls run Recompute;
        // between them the amount counts twice, and the second call puts the total right.
        next->setText(box->text());
        box->setText("$0.00");
        next->setFocus();
        return true;
    }
    case Qt::Key_Backspace:
        if (entries_[size_t(i)].backspace())
            box->setText(entries_[size_t(i)].text());
        box->end(false);
        return true;
    default:
        break;
    }
    // Not consumed, so a function key can travel on to keyPressEvent, where F3 cancels.
    if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35)
        return false; // the screen's keys
    if (!key->text().isEmpty() && entries_[size_t(i)].digit(key->text().front()))
        box->setText(entries_[size_t(i)].text());
    box->end(false);
    // The key ends here whether or not it was a digit; passed on, it would be inserted by the line
    // edit itself, past entries_.
    return true;
}

void frmTenderROA::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3 || event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (cmdOK->isEnabled())
            cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmTenderROA::Cancel() { close(); }

void frmTenderROA::OK()
{
    if (stored_ || !panel_)
        return;
    // The initialisers go by position, cash before check, unlike boxes_. All four have the same
    // type, so the compiler would not notice a swap.
    const RoaTenders t{Money::parse(txtCash->text()), Money::parse(txtCheck->text()), Money::parse(txtDebitCard->text()),
                       Money::parse(txtCreditCard->text())};
    if (t.total() < due_.amountDue)
        return;
    PaymentResult r;
    try {
        r = recordPayment(due_.customerId, due_.invoiceId, due_.amountDue, t, session().gCashierID);
    } catch (const DbError &e) {
        // stored_ is still false and the window stays open with its amounts, so OK can be pressed
        // again.
        ShowDbFailure("The payment could not be stored; nothing was changed.", e, this);
        return;
    }
    if (r.outcome == PaymentResult::NoCustomer) {
        Ui::msgBox("This customer is no longer in the store's records. The payment was not stored.", Ui::Buttons::Ok,
                   Ui::Icon::Information, "Payment...", this);
        // Closing leads to done with stored_ false, which enables the account panel again.
        close();
        return;
    }
    if (r.outcome == PaymentResult::AlreadyPaid || r.outcome == PaymentResult::NotCharged) {
        Ui::msgBox(QString::fromLatin1(
                       r.outcome == PaymentResult::AlreadyPaid
                           ? "Invoice # %1 is already paid. The payment was not stored."
                           : "Invoice # %1 is no finished sale on this account. The payment was not stored.")
                       .arg(due_.invoiceId),
                   Ui::Buttons::Ok, Ui::Icon::Information, "Payment...", this);
        close();
        return;
    }
    // Stored: this screen pays nothing more, whatever follows.
    stored_ = true;
    cmdOK->setEnabled(false);
    // A guarded copy on the stack: it turns null if the panel is destroyed while the change screen
    // or close() runs.
    QPointer<frmCustomersInvoice> panel = panel_;
    panel->setCurrentBalance(r.newBalance.toCurrency());
    panel->hide();
    // The payment is already stored, so a cashier without this right merely misses the change
    // screen.
    if (AccessAllowed("Change"))
        Screens::open(Screens::kChange, this, ChangeDue{r.change, Money(), QString::number(r.paymentId)});
    close();
    // The cashier is back at the counter.
    if (panel)
        panel->close();
}

// The common end of Cancel, OK and the window's own close button. After a stored payment the panel
// stays disabled, because OK has hidden it and closes it next; the counters are enabled in either
// case.
void frmTenderROA::done(int result)
{
    QDialog::done(result);
    if (panel_ && !stored_)
        panel_->setEnabled(true);
    for (CounterWorkspace *c : loadedCounters())
        c->counterWindow()->setEnabled(true);
}

} // namespace pos
