/*
 * Joins the stored records of held sales to what the counter shows. Holding and recalling both
 * change the records first and the screen afterwards, so a DbError from the records leaves the
 * counter as it was.
 */
#include "heldsales.h"

#include "counterworkspace.h"
#include "session.h"
#include "storedsaleview.h"

namespace pos {

namespace {

// The counter after a hold: an empty walk-in sale, WIC mode off and free.
void clearCounter(CounterWorkspace &ws)
{
    ws.setWicModeEnabled(true);
    ws.setWicMode(false);
    ws.resetToWalkIn();
    ws.CleanGrid();
    ws.setInvoiceNumber(QString());
    ws.setSearchText(QString());
    ws.setRecalled(false);
    ws.DisableQuickTenders();
    using A = CounterWorkspace::Action;
    for (A a : {A::OnHold, A::Remove})
        ws.setActionEnabled(a, false);
    ws.focusCode();
}

} // namespace

void holdSale(CounterWorkspace &ws, const QString &note)
{
    holdSaleRecords(ws.sale(), note, session().gCashierID);
    clearCounter(ws);
}

RecallOutcome recallSale(CounterWorkspace &ws, qint64 invoiceId)
{
    const std::optional<StoredSale> s = recallSaleRecords(invoiceId, session().gCashierID, registerNumber());
    if (!s)
        return RecallOutcome::Gone;
    showStoredSale(ws, *s);
    ws.focusCode();
    return RecallOutcome::Recalled;
}

QList<qint64> holdSalesLeftOpen()
{
    std::set<qint64> onCounters;
    // An empty or non-numeric invoice number converts to 0 and is skipped; the numbers collected
    // here are handed on as the sales now on a counter.
    for (CounterWorkspace *c : loadedCounters())
        if (const qint64 id = c->invoiceNumber().trimmed().toLongLong(); id > 0)
            onCounters.insert(id);
    return holdSalesLeftOpen(onCounters);
}

} // namespace pos
