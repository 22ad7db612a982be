/*
 * Records money taken from the drawer as a paid-out or a drop, then prints its slip. Keys typed in
 * the two money boxes go through eventFilter() into amount_ and check_, which hold the real
 * values; the boxes only display them. OK() checks the entries, stores the document and prints
 * from the stored number, in that order. showModal() reuses one loaded dialog, so the entries are
 * emptied on every way out.
 */
#include "frmPaidOut.h"

#include "cashierday.h"
#include "counterwindows.h"
#include "counterworkspace.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "mainwindow.h"
#include "session.h"
#include "singlewindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pos {

namespace {
SingleWindow<frmPaidOut> loaded("paid-out screen", OnReset::Delete);
// A leading zero and at most six digits.
MoneyEntry paidOutEntry() { return MoneyEntry(7, 7, QStringLiteral("0")); }

// An empty box gives no amount at all, which OK() tells apart from an amount that was typed.
std::optional<Money> typed(const QLineEdit *box, const MoneyEntry &entry)
{
    if (box->text().isEmpty())
        return std::nullopt;
    return entry.amount();
}
} // namespace

frmPaidOut::frmPaidOut(QWidget *parent) : QDialog(parent), amount_(paidOutEntry()), check_(paidOutEntry())
{
    setObjectName("frmPaidOut");
    setWindowTitle("Paid Out");
    FitTitle(this);
    auto *root = new QGridLayout(this);

    auto *frame = new QGroupBox;
    auto *options = new QVBoxLayout(frame);
    cbPaidOut = new QRadioButton("Paid Out");
    cbPaidOut->setObjectName("cbPaidOut");
    cbDrop = new QRadioButton("Drop");
    cbDrop->setObjectName("cbDrop");
    options->addWidget(cbPaidOut);
    options->addWidget(cbDrop);
    root->addWidget(frame, 0, 0, 2, 2);

    btnOK = new QPushButton("OK");
    btnOK->setObjectName("btnOK");
    btnCancel = new QPushButton("Cancel");
    btnCancel->setObjectName("btnCancel");
    for (QPushButton *b : {btnOK, btnCancel})
        b->setAutoDefault(false);
    root->addWidget(btnOK, 0, 2);
    root->addWidget(btnCancel, 1, 2);

    // Builds one labelled row. The label comes back through the pointer argument because the
    // return value is already used for the edit box.
    auto box = [this, root](const char *name, const char *labelName, const QString &caption, int row,
                            QLabel **label) {
        *label = new QLabel(caption);
        (*label)->setObjectName(labelName);
        auto *b = new QLineEdit;
        b->setObjectName(name);
        root->addWidget(*label, row, 0);
        root->addWidget(b, row, 1, 1, 2);
        return b;
    };
    txtAmount = box("txtAmount", "lblAmount", "Amount", 2, &lblAmount);
    txtCheck = box("txtCheck", "lblCheck", "Check", 3, &lblCheck);
    txtComments = box("txtComments", "lblComments", "Comments", 4, &lblComments);
    txtComments->setMinimumWidth(260);
    // Only the money boxes are filtered; the comments take ordinary typing.
    for (QLineEdit *b : {txtAmount, txtCheck})
        b->installEventFilter(this);
    // Set by hand because the buttons were created before the boxes, and creation order would put
    // them first.
    setTabOrder(cbPaidOut, cbDrop);
    setTabOrder(cbDrop, txtAmount);
    setTabOrder(txtAmount, txtCheck);
    setTabOrder(txtCheck, txtComments);
    setTabOrder(txtComments, btnOK);
    setTabOrder(btnOK, btnCancel);

    // Changing the choice toggles both radio buttons. Acting only on the one switched on makes
    // choose() run once per change.
    connect(cbPaidOut, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            choose(false);
    });
    connect(cbDrop, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            choose(true);
    });
    connect(btnOK, &QPushButton::clicked, this, &frmPaidOut::OK);
    connect(txtComments, &QLineEdit::returnPressed, btnOK, &QPushButton::click);
    connect(btnCancel, &QPushButton::clicked, this, &frmPaidOut::Cancel);
    // Must follow the connections above: this first toggle is what runs choose(false) and hides
    // the check row.
    cbPaidOut->setChecked(true);
}

frmPaidOut *frmPaidOut::instance() { return loaded.get(); }

void frmPaidOut::showModal(QWidget *caller)
{
    CounterWorkspace *ws = asWorkspace(caller);
    // A QPointer, since the counter could be destroyed while exec() runs its own event loop.
    QPointer<QWidget> counter = ws ? ws->counterWindow() : CounterInUse();
    QWidget *owner = counter ? counter.data() : MainWindow();
    frmPaidOut *d = loaded.load([owner] { return new frmPaidOut(owner); });
    if (d->parentWidget() != owner)
        d->setParent(owner, d->windowFlags());
    d->exec();
    // The dialog pointer is not used after exec(), because the close box may already have
    // scheduled its deletion.
    ReturnToCounter(counter.data());
}

void frmPaidOut::showEvent(QShowEvent *event)
{
    // The cashier types the amount at once, each time it is shown.
    txtAmount->setFocus();
    QDialog::showEvent(event);
}

void frmPaidOut::clearEntries()
{
    for (QLineEdit *b : {txtAmount, txtCheck, txtComments})
        b->clear();
    // The entries must be reset along with the boxes, or the next digit would be added to the old
    // amount.
    amount_.reset(QString());
    check_.reset(QString());
}

// Switching between the two kinds discards what was typed, so no check amount stays behind in a
// hidden box.
void frmPaidOut::choose(bool drop)
{
    clearEntries();
    // A paid-out has no check: the comments move up into its place.
    lblCheck->setVisible(drop);
    txtCheck->setVisible(drop);
}

bool frmPaidOut::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (event->type() != QEvent::KeyPress || !box)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Tab and Backtab pass through so that the focus can still leave the box.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    MoneyEntry &entry = box == txtAmount ? amount_ : check_;
    const bool backspace = key->key() == Qt::Key_Backspace;
    const QString text = key->text();
    // The box is rewritten only when the entry accepts the key; a refused digit, such as one past
    // the limit, changes nothing on screen.
    if ((backspace || (text.size() == 1 && text.front().isDigit())) &&
        entry.key(backspace ? QChar() : text.front(), backspace)) {
        box->setText(entry.text());
        box->setCursorPosition(box->text().size());
    }
    // Every other key is swallowed.
    return true;
}

void frmPaidOut::OK()
{
    const bool drop = cbDrop->isChecked();
    PaidOutDoc doc;
    doc.drop = drop;
    doc.amount = typed(txtAmount, amount_);
    if (drop)
        doc.check = typed(txtCheck, check_);
    doc.comments = txtComments->text();
    // A paid-out needs an amount, while a drop needs an amount or a check: a drop with 200.00 in
    // checks and an empty amount box passes.
    if (!drop && !doc.amount) {
        Ui::msgBox("Please define an amount...", Ui::Buttons::Ok, Ui::Icon::Information, "Amount...", this);
        txtAmount->setFocus();
        return;
    }
    if (drop && !doc.amount && !doc.check) {
        Ui::msgBox("Please define a drop amount...", Ui::Buttons::Ok, Ui::Icon::Information, "Drop amount...",
                   this);
        txtAmount->setFocus();
        return;
    }
    qint64 id = 0;
    try {
        id = storePaidOut(doc, session().gCashierID, QDateTime::currentDateTime());
    } catch (const DbError &e) {
        ShowDbFailure(drop ? "The drop was not recorded; nothing was saved." : "The paid-out was not recorded; nothing was saved.",
                      e, this, "POS", Ui::Icon::Critical);
        // The entries are still in place, so the cashier can press OK again without retyping them.
        return;
    }
    // Emptied once the document is stored, because the same dialog is shown again next time and
    // would still hold these amounts.
    clearEntries();
    const PrintOutcome p = printPaidOutSlip(printerSwitch_, id);
    // The document is already stored, so a slip that fails to print is reported and the dialog
    // still closes as accepted.
    if (!p.ok)
        Ui::msgBox(QStringLiteral("Document # %1 is recorded, but its slip was not printed: %2").arg(id).arg(p.error),
                   Ui::Buttons::Ok, Ui::Icon::Information, "Paid Out", this);
    accept();
}

void frmPaidOut::Cancel() { reject(); }

void frmPaidOut::reject()
{
    // Cancel, Escape and the close box all pass through here, so none of them leaves entries for
    // the next use.
    clearEntries();
    QDialog::reject();
}

void frmPaidOut::closeEvent(QCloseEvent *event)
{
    // The close box unloads the dialog; the next use loads it afresh.
    QDialog::closeEvent(event);
    // Deferred because exec() may still be running on this object; deleting it at once would pull
    // it from under that call.
    deleteLater();
}

} // namespace pos
