/*
 * Asks for a price while an item entry waits, with the counters disabled meanwhile. open() shows
 * the single dialog for a caller; eventFilter() turns keys into an ending or feeds them to entry_,
 * whose text the box then shows. OK() with a valid amount and Cancel() both go through
 * giveCounterBack(), and done_ lets only the first ending take effect. closeIfOpen() ends the
 * dialog without touching the waiting entry or the counters.
 */
#include "frmItemPrice.h"
#include "general.h"

#include "counterworkspace.h"
#include "dialogs.h"
#include "itementry.h"
#include "screens.h"
#include "singlewindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

namespace {
SingleWindow<frmItemPrice> gItemPrice("item price dialog", OnReset::Delete);
}

frmItemPrice::frmItemPrice(QWidget *caller) : QWidget(nullptr), caller_(caller)
{
    setObjectName("frmItemPrice");
    setWindowTitle("Enter $ Amount");
    FitTitle(this);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel("Enter $ Amount"));
    txtDollarAmount = new QLineEdit("$0.00");
    txtDollarAmount->setObjectName("txtDollarAmount");
    txtDollarAmount->setAlignment(Qt::AlignRight);
    v->addWidget(txtDollarAmount);
    auto *h = new QHBoxLayout;
    cmdOK = new QPushButton("&OK (F2)");
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton("&Cancel (F3)");
    cmdCancel->setObjectName("cmdCancel");
    h->addWidget(cmdOK);
    h->addWidget(cmdCancel);
    v->addLayout(h);
    connect(cmdOK, &QPushButton::clicked, this, &frmItemPrice::OK);
    connect(cmdCancel, &QPushButton::clicked, this, &frmItemPrice::Cancel);
    txtDollarAmount->installEventFilter(this);
    installEventFilter(this);
}

frmItemPrice *frmItemPrice::open(QWidget *caller)
{
    frmItemPrice *d = gItemPrice.load([caller] { return new frmItemPrice(caller); });
    // A dialog that was already loaded would still hold its earlier caller, so the caller is set
    // again here.
    d->caller_ = caller;
    d->show();
    d->raise();
    d->activateWindow();
    d->txtDollarAmount->setFocus();
    Screens::tryOpen(Screens::kSmallKeyBoard, d, KeyboardFor{KeyboardTarget::ItemPrice, d->txtDollarAmount});
    DisableCounters();
    return d;
}

frmItemPrice *frmItemPrice::instance() { return gItemPrice.get(); }

void frmItemPrice::closeIfOpen()
{
    if (frmItemPrice *d = gItemPrice.get()) {
        // Must be set before close(), or closeEvent() would run Cancel() on the waiting entry.
        d->done_ = true;
        gItemPrice.clear();
        d->close();
    }
}

void frmItemPrice::txtDollarAmount_KeyPress(QChar key, bool backspace)
{
    if (entry_.key(key, backspace))
        txtDollarAmount->setText(entry_.text());
    txtDollarAmount->end(false);
}

void frmItemPrice::typeDigits(const QString &digits)
{
    for (QChar c : digits)
        txtDollarAmount_KeyPress(c);
}

bool frmItemPrice::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    switch (k->key()) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter: OK(); return true;
    case Qt::Key_F3:
    case Qt::Key_Escape: Cancel(); return true;
    default: break;
    }
    // Outside the amount box only the ending keys above are taken; other keys go their usual way.
    if (watched != txtDollarAmount)
        return false;
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
        return false;
    // A key without text, such as an arrow, is passed on as a null QChar.
    txtDollarAmount_KeyPress(k->text().isEmpty() ? QChar() : k->text().at(0), k->key() == Qt::Key_Backspace);
    return true; // the box changes only through the money entry
}

void frmItemPrice::giveCounterBack()
{
    done_ = true;
    gItemPrice.forget(this); // the next price is asked in a new dialog
    close();
    EnableVisibleCounters();
}

void frmItemPrice::OK()
{
    if (done_)
        return;
    const Money amount = Money::parse(txtDollarAmount->text());
    // Zero and negative amounts are both refused; the dialog stays open and the entry keeps
    // waiting.
    if (amount.isZero() || amount < Money()) {
        Ui::msgBox("Please enter a price above $0.00.", Ui::Buttons::Ok, Ui::Icon::Information, "Price...", this);
        txtDollarAmount->setFocus();
        return;
    }
    // The caller is copied first because close() schedules this dialog for deletion. The counters
    // are given back before the entry resumes, so a further price request meets no dialog that is
    // still ending.
    QPointer<QWidget> caller = caller_;
    giveCounterBack();
    if (CounterWorkspace *ws = asWorkspace(caller))
        ws->itemEntry().resumeWithPrice(amount);
}

void frmItemPrice::Cancel()
{
    if (done_)
        return;
    // The waiting entry is dropped while the counters are still disabled.
    if (CounterWorkspace *ws = asWorkspace(caller_.data()))
        ws->itemEntry().cancelWaiting();
    giveCounterBack();
}

void frmItemPrice::closeEvent(QCloseEvent *event)
{
    // The close box is Cancel: the counter is given back, nothing is rung.
    if (!done_)
        Cancel();
    event->accept();
}

} // namespace pos
