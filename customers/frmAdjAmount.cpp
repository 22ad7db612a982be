/*
 * Takes a dollar amount for one customer's account, then a line saying what it is for, and stores
 * both as an adjustment. The amount box is shown without blocking; Accept parses its text, hides
 * it and runs the note dialog, whose Save calls recordAdjustment, puts the new balance on the
 * account panel and opens the preview. The panel is disabled when the amount box shows, and is
 * enabled again by Cancel or by an accepted amount.
 */
#include "frmAdjAmount.h"

#include "counterworkspace.h"
#include "customerpanel.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "frmCustomersInvoice.h"
#include "general.h"
#include "screens.h"
#include "session.h"
#include "singlewindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

namespace {
SingleWindow<frmAdjAmount> loaded("adjustment amount entry");

// Builds the button row both dialogs use. OK comes first in the returned pair, the order std::tie
// relies on in both constructors.
std::pair<QPushButton *, QPushButton *> okCancel(QVBoxLayout *root)
{
    auto *row = new QHBoxLayout;
    root->addLayout(row);
    auto *ok = new QPushButton("&OK (F2)");
    ok->setObjectName("chameleonButton1");
    auto *cancel = new QPushButton("&Cancel (F3)");
    cancel->setObjectName("chameleonButton2");
    for (QPushButton *b : {ok, cancel}) {
        // Push buttons in a QDialog are auto-default, so without this Enter in a text box could
        // press one of them.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    return {ok, cancel};
}
} // namespace

frmAdjAmount *frmAdjAmount::instance() { return loaded.get(); }

frmAdjAmount *frmAdjAmount::openFor(frmCustomersInvoice *panel, const AdjustmentFor &customer)
{
    auto *dlg = new frmAdjAmount(panel, customer);
    // The box is not run with exec, so close() is what ends its life; the returned pointer must
    // not be used after that.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
    dlg->activateWindow();
    return dlg;
}

frmAdjAmount::frmAdjAmount(frmCustomersInvoice *panel, const AdjustmentFor &customer)
    : QDialog(panel), panel_(panel), customer_(customer)
{
    loaded.set(this);
    setObjectName("frmAdjAmount");
    setWindowTitle("Enter $$ Amount");
    FitTitle(this);
    auto *root = new QVBoxLayout(this);
    txtDollarAmount = new QLineEdit(entry_.text());
    txtDollarAmount->setObjectName("txtDollarAmount");
    txtDollarAmount->setAlignment(Qt::AlignRight);
    txtDollarAmount->installEventFilter(this);
    root->addWidget(txtDollarAmount);
    std::tie(chameleonButton1, chameleonButton2) = okCancel(root);
    connect(chameleonButton1, &QPushButton::clicked, this, &frmAdjAmount::Accept);
    connect(chameleonButton2, &QPushButton::clicked, this, &frmAdjAmount::Cancel);
}

frmAdjAmount::~frmAdjAmount()
{
    loaded.forget(this);
}

void frmAdjAmount::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Screens::tryOpen(Screens::kSmallKeyBoard, this, KeyboardFor{KeyboardTarget::Adjustment, txtDollarAmount});
    DisableCounters();
    if (panel_)
        panel_->setEnabled(false);
    // Disabling the panel also disables its children, this dialog among them. A window may be
    // enabled while its parent stays disabled, and without this line the box would take no keys.
    setEnabled(true);
    txtDollarAmount->setFocus();
    txtDollarAmount->end(false);
}

bool frmAdjAmount::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != txtDollarAmount || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Function keys are let through, so F2 and F3 go on to keyPressEvent. Other key presses are
    // consumed here, and entry_ alone decides what the text becomes.
    if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35)
        return false;
    // The keypad's sign keys write the box's text; the entry follows it.
    entry_.setText(txtDollarAmount->text());
    bool changed = false;
    if (key->key() == Qt::Key_Backspace)
        changed = entry_.backspace();
    else if (!key->text().isEmpty())
        changed = entry_.key(key->text().front());
    if (changed)
        txtDollarAmount->setText(entry_.text());
    txtDollarAmount->end(false);
    return true;
}

void frmAdjAmount::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: Accept(); return;
    case Qt::Key_F3:
    case Qt::Key_Escape: Cancel(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void frmAdjAmount::Cancel()
{
    if (panel_)
        panel_->setEnabled(true);
    close();
}

void frmAdjAmount::Accept()
{
    // Text that does not parse keeps the box open and the panel disabled, so the amount can be
    // typed again.
    const std::optional<Money> amount = Money::fromText(txtDollarAmount->text());
    if (!amount) {
        Ui::msgBox("Please enter a numeric value for price.", Ui::Buttons::Ok, Ui::Icon::Information, "Price...", this);
        return;
    }
    QPointer<frmCustomersInvoice> panel = panel_;
    if (panel)
        panel->setEnabled(true);
    // Hidden rather than closed, because the note dialog still has to run. The close after exec
    // follows whether the note was saved or cancelled.
    hide();
    frmPaymentFor note(panel, customer_, *amount);
    note.exec();
    close();
}

frmPaymentFor::frmPaymentFor(frmCustomersInvoice *panel, const AdjustmentFor &customer, Money amount)
    : QDialog(panel), panel_(panel), customer_(customer), amount_(amount)
{
    setObjectName("frmPaymentFor");
    setWindowTitle("ADJ");
    if (houseAccount().gPaymentForRoa) {
        // The flag works once: it is cleared as it is read, so the next note dialog is titled ADJ
        // unless the flag is set again.
        houseAccount().gPaymentForRoa = false;
        setWindowTitle("ROA");
    }
    FitTitle(this);
    auto *root = new QVBoxLayout(this);
    auto *label1 = new QLabel("Payment for:");
    label1->setObjectName("Label1");
    root->addWidget(label1);
    txtPaymentFor = new QLineEdit;
    txtPaymentFor->setObjectName("txtPaymentFor");
    QFont big = txtPaymentFor->font();
    big.setPointSize(36);
    txtPaymentFor->setFont(big);
    root->addWidget(txtPaymentFor);
    lblAmount = new QLabel(amount.toShortest(2));
    lblAmount->setObjectName("lblAmount");
    root->addWidget(lblAmount);
    std::tie(chameleonButton1, chameleonButton2) = okCancel(root);
    connect(chameleonButton1, &QPushButton::clicked, this, &frmPaymentFor::Save);
    connect(chameleonButton2, &QPushButton::clicked, this, &QDialog::reject);
    txtPaymentFor->setFocus();
    resize(600, 220);
}

void frmPaymentFor::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: Save(); return;
    case Qt::Key_F3: reject(); return;
    // Enter is swallowed, so it neither stores the adjustment nor closes the dialog; saving takes
    // F2 or the OK button.
    case Qt::Key_Return:
    case Qt::Key_Enter: return;
    default: QDialog::keyPressEvent(event);
    }
}

void frmPaymentFor::Save()
{
    // Checked before anything is written, since the new balance has to be shown on the panel
    // afterwards.
    if (!panel_) {
        reject();
        return;
    }
    AdjustmentResult r;
    try {
        r = recordAdjustment(customer_.customerId, amount_, txtPaymentFor->text(),
                             session().gCashierID);
    } catch (const DbError &e) {
        ShowDbFailure("The adjustment could not be stored; nothing was changed.", e, this, QString(),
                      Ui::Icon::Critical);
        return;
    }
    // An unknown customer comes back as a result, not as a DbError, so both are tested. Either way
    // the dialog stays open with its text.
    if (!r.stored) {
        Ui::msgBox("This customer is no longer in the store's records. The adjustment was not stored.",
                   Ui::Buttons::Ok, Ui::Icon::Critical, QString(), this);
        return;
    }
    // Shows the balance that recordAdjustment returned rather than adding the amount to the figure
    // on screen.
    panel_->setCurrentBalance(r.newBalance.toCurrency());
    Screens::open(Screens::kPreviewReport, this,
                  PreviewRequest{.mode = "ADJ", .invoice = QString::number(r.adjustmentId)});
    accept();
}

} // namespace pos
