/*
 * Edits the quantity and unit price of a counter's current item line in one shared window. open()
 * notes the counter and row, fills the boxes and disables the counters; the event filter then
 * routes the keys of both boxes. OK() tries the change on a copy of the sale, stores it through
 * changeSaleLine() and only then updates the grid. A successful OK() and Cancel() both end in
 * finish(), which enables the counters again.
 */
#include "frmQty.h"

#include "general.h"

#include "countershell.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "itementry.h"
#include "salerecords.h"
#include "screens.h"
#include "session.h"
#include "singlewindow.h"
#include "stationsettings.h"
#include "tender.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pos {

namespace {
SingleWindow<frmQty> gQty("quantity dialog", OnReset::Delete);
}

frmQty::frmQty(CounterBase *counter) : QWidget(nullptr), counter_(counter)
{
    setObjectName("frmQty");
    setWindowTitle("Enter Quantity");
    FitTitle(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint); // no close box
    auto *g = new QGridLayout(this);
    auto *scan = new QLabel("Scan");
    scan->setObjectName("lblScan");
    g->addWidget(scan, 0, 0, 1, 2);
    auto *q = new QLabel("Qty:");
    q->setObjectName("lblLabel_0");
    auto *p = new QLabel("Price:");
    p->setObjectName("lblLabel_1");
    txtQty = new QLineEdit("1");
    txtQty->setObjectName("txtQty");
    txtPrice = new QLineEdit("$0.00");
    txtPrice->setObjectName("txtPrice");
    txtPrice->setAlignment(Qt::AlignRight);
    g->addWidget(q, 1, 0);
    g->addWidget(txtQty, 1, 1);
    g->addWidget(p, 2, 0);
    g->addWidget(txtPrice, 2, 1);
    Label1 = new QLabel("Label1");
    Label1->setObjectName("Label1");
    Label1->hide();
    g->addWidget(Label1, 3, 0);
    auto *h = new QHBoxLayout;
    cmdOK = new QPushButton("&OK");
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton("&Cancel");
    cmdCancel->setObjectName("cmdCancel");
    h->addWidget(cmdOK);
    h->addWidget(cmdCancel);
    g->addLayout(h, 4, 0, 1, 2);
    connect(cmdOK, &QPushButton::clicked, this, &frmQty::OK);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQty::Cancel);
    // Both boxes are watched so that Enter and Escape act as OK and Cancel from either, and so
    // that Label1 can follow the focus.
    txtQty->installEventFilter(this);
    txtPrice->installEventFilter(this);
}

frmQty *frmQty::open(QWidget *caller)
{
    // The cast gives null for a caller that is null or no counter, and nothing opens.
    auto *counter = qobject_cast<CounterBase *>(caller);
    if (!counter)
        return nullptr;
    const int row = counter->currentRow();
    // The sign is tested before the cast: a row of -1 would become a huge size_t. Lines of another
    // kind than Item have no quantity to edit here.
    if (row < 0 || size_t(row) >= counter->sale().lines.size() ||
        counter->sale().lines[size_t(row)].kind != LineKind::Item)
        return nullptr;
    if (counter->sale().hasLine(Markers::kFoodStamp)) {
        refuseChangeAfterFoodStamps(*counter);
        return nullptr;
    }
    frmQty *d = gQty.load([counter] { return new frmQty(counter); });
    // Set after load(), whichever window it hands back, because the counter, the row and the typed
    // price digits belong to this opening alone.
    d->counter_ = counter;
    d->row_ = row;
    d->entry_.clear();
    const SaleLine &l = counter->sale().lines[size_t(row)];
    d->txtQty->setText(l.qtyText);
    d->txtPrice->setText(l.unitPrice.toDollars());
    d->show();
    d->activateWindow();
    d->txtQty->setFocus();
    d->txtQty->selectAll();
    // The keypad finds its box by Label1, "Qty" or "Price".
    Screens::tryOpen(Screens::kSmallKeyBoard, d, KeyboardFor{KeyboardTarget::ItemQty});
    DisableCounters();
    return d;
}

frmQty *frmQty::instance() { return gQty.get(); }

// Keys go to entry_, and the box is rewritten from it only when the key is taken. The cursor
// returns to the end even after a refused key.
void frmQty::txtPrice_KeyPress(QChar key, bool backspace)
{
    if (entry_.key(key, backspace))
        txtPrice->setText(entry_.text());
    txtPrice->end(false);
}

bool frmQty::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        Label1->setText(watched == txtPrice ? "Price" : "Qty");
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        OK();
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        Cancel();
        return true;
    }
    // Tab and Backtab pass through so that the focus can still move, and the quantity box edits
    // itself. Other keys in the price box are consumed below, so the line edit never changes its
    // own text.
    if (watched != txtPrice || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
        return false;
    // A key without text, such as an arrow, is passed on as a null QChar.
    txtPrice_KeyPress(k->text().isEmpty() ? QChar() : k->text().at(0), k->key() == Qt::Key_Backspace);
    return true;
}

void frmQty::OK()
{
    CounterBase *c = counter_;
    // counter_ is a QPointer and turns null if the counter is destroyed while the dialog is open.
    // The row is checked again too, since the sale may have become shorter since open().
    if (!c || row_ < 0 || size_t(row_) >= c->sale().lines.size()) {
        Cancel();
        return;
    }
    const SaleLine line = c->sale().lines[size_t(row_)];
    const auto qty = Quantity::fromText(txtQty->text().trimmed());
    // Unreadable text and zero are both refused here; a negative quantity passes this test.
    if (!qty || qty->isZero()) {
        Ui::msgBox("Please enter a numeric value for Quantity.", Ui::Buttons::Ok, Ui::Icon::Information,
                   "Quantity...", this);
        txtQty->setFocus();
        txtQty->selectAll();
        return;
    }
    const Money price = Money::parse(txtPrice->text());
    // An unchanged line skips the checks, the database and the grid, and the dialog simply closes.
    const bool changed = *qty != line.qty || price != line.unitPrice;
    if (changed) {
        // The house-account rule is tried on a copy, so a refusal leaves the counter's sale as it
        // was.
        Sale after = c->sale();
        after.lines[size_t(row_)] = SaleLine::item(line.detailId, line.code, qty->toString(), line.description, price,
                                                   line.taxRate, line.dept, line.foodStamp, line.linked);
        if (const std::optional<Refusal> r = refuseHouseAccountAboveItems(after)) {
            Ui::msgBox(r->text, Ui::Buttons::Ok, Ui::Icon::Information, r->title, this);
            txtQty->setFocus();
            txtQty->selectAll();
            return;
        }
        LineChange change;
        change.detailId = line.detailId;
        change.invoiceId = c->invoiceNumber().trimmed().toLongLong();
        change.cashierId = session().gCashierID;
        change.productCode = line.code;
        change.oldQty = line.qty;
        change.newQty = *qty;
        change.unitPrice = price;
        change.sellBelowZero = StationSettings::isOn(StationSettings::kSaleBelowZero);
        try {
            const LineChangeResult r = changeSaleLine(change);
            // With too little stock the dialog stays open with the quantity selected, ready for
            // another number.
            if (r == LineChangeResult::NotEnoughStock) {
                Ui::msgBox("Qty is greater than amount available!", Ui::Buttons::Ok, Ui::Icon::Information, "Qty...",
                           this);
                txtQty->setFocus();
                txtQty->selectAll();
                return;
            }
        } catch (const DbError &e) {
            ShowDbFailure("The change could not be saved.", e, this);
            // The grid has not been touched yet, so after a failed save it still shows the old
            // line and the cashier can try again or cancel.
            return;
        }
        if (c->flavour().tracksItemsRung)
            c->setActionEnabled(CounterWorkspace::Action::TenderIt, false);
        // When only the price changed, the line keeps its own quantity text; otherwise it takes
        // the text as typed, trimmed.
        c->UpdateGrid(qty->toString() == line.qty.toString() ? line.qtyText : txtQty->text().trimmed(), price);
    }
    finish();
}

void frmQty::Cancel() { finish(); }

void frmQty::finish()
{
    // Forgotten before close(), because WA_DeleteOnClose destroys this window afterwards.
    gQty.forget(this);
    close();
    EnableVisibleCounters();
}

} // namespace pos
