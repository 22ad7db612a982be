#include "storedsaleview.h"

#include "counterworkspace.h"
#include "customerpanel.h"
#include "salemodel.h"

namespace pos {

void showStoredSale(CounterWorkspace &ws, const StoredSale &s)
{
    ws.CleanGrid();
    ws.setInvoiceNumber(QString::number(s.invoiceId));
    // WIC mode follows the invoice, without the date prompt.
    const bool wic = s.invoice.value("WIC").toBool();
    ws.setWicMode(wic);
    ws.setWicModeEnabled(wic);
    for (const SaleLine &l : s.lines)
        ws.saleModel().appendLine(l);
    ws.setRecalled(true);
    using A = CounterWorkspace::Action;
    for (A a : {A::Cancel, A::OnHold, A::Remove})
        ws.setActionEnabled(a, true);
    // The sale's customer (read with the sale), or the walk-in customer
    // when that row is gone.
    if (!ShowCustomerOnPanel(ws, s.customer))
        ws.resetToWalkIn();

    // The earlier payments, their quick tenders off and the others on.
    TenderSums t = s.tenders;
    for (const char *type : storedMoneyKinds())
        ws.setQuickTenderEnabled(type, t.of(type)->isZero());
    ws.setQuickTenderEnabled("Food Stamp", t.foodStamp.isZero());
    for (const SaleLine &l : tenderLinesOf(t))
        ws.saleModel().appendLine(l);
}

} // namespace pos
