// Invoice reload by number: a stored sale back onto an idle counter.
#include "countershell.h"

#include "dbfailure.h"
#include "dialogs.h"
#include "finishedsale.h"
#include "invoicedocs.h"
#include "security.h"
#include "storedsaleview.h"

#include <QLineEdit>
#include <QPushButton>

namespace pos {

void CounterBase::ReloadInvoice()
{
    if (!sale_.lines.empty())
        return; // only an idle counter takes a stored sale
    if (!AccessAllowed("Invoice Lookup"))
        return;
    const QString typed = Text1->text().trimmed();
    bool isNumber = false;
    const qint64 id = typed.toLongLong(&isNumber);
    // Everything is read before the counter changes: a failed read shows
    // nothing rather than a sale with lines or tax missing.
    std::optional<StoredSale> stored;
    try {
        if (isNumber)
            stored = readStoredSale(id);
    } catch (const DbError &e) {
        ShowDbFailure("Invoice # " + typed + " could not be read.", e, this);
        return;
    }
    if (!stored) {
        Ui::msgBox("Invoice # " + Text1->text() + " doesn't exist.", Ui::Buttons::Ok, Ui::Icon::Information,
                   "Exist...", this);
        return;
    }
    // A held sale comes off hold here, as a recall takes it: it is never
    // finished while it is still held.
    const bool held = stored->held();
    if (held) {
        bool taken = false;
        try {
            taken = InvoiceDocs::takeOffHold(id);
        } catch (const DbError &e) {
            ShowDbFailure("Invoice # " + typed + " could not be taken off hold.", e, this);
            return;
        }
        if (!taken) {
            Ui::msgBox("Invoice # " + typed + " is no longer on hold: another station has recalled it.",
                       Ui::Buttons::Ok, Ui::Icon::Information, "Exist...", this);
            return;
        }
    }
    showStoredSale(*this, *stored);
    if (flavour_.tracksItemsRung)
        mItemRung = false;
    cmdTenderIt->setEnabled(true);
    if (!stored->lines.empty())
        counterContext().gInvoiceReloaded = true;
    focusCode();

    // The total shows what is still due with the change given in money
    // added back (a food-stamp tender pays no more than the eligible goods).
    TenderSums money = stored->tenders;
    money.foodStamp = Money();
    if (!money.isZero())
        changeShown_ = Money::fromDb(stored->invoice.value("Change"));
    showTotals();

    // A sale that was finished (its tender stored, or a WIC sale with its
    // serial), or that its tenders pay in full, every tender and its change
    // counted, is shown but never cancelled, changed or tendered again.
    const TenderSums &t = stored->tenders;
    const Money tendered = t.cash + t.check + t.creditCard + t.debitCard + t.houseAccount + t.foodStamp;
    const Money due = totals_.itemTotal - totals_.taxExempted;
    const bool finished = !held && (isFinishedSale(stored->invoice) || (!tendered.isZero() && tendered >= due));
    readOnly_ = finished;
    if (finished) {
        DisableQuickTenders();
        cmdCancel->setEnabled(false);
        cmdOnHold->setEnabled(false);
        cmdRemove->setEnabled(false);
    }
}

} // namespace pos
