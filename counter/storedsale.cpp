/*
 * Rebuilds a stored sale from its invoice and puts it on a counter as the open sale. Reading and
 * showing are separate steps: readStoredSale gathers everything into a StoredSale first, so a
 * failed read leaves the counter untouched, and showStoredSale then clears the counter and fills
 * it from that value. Item lines go in before the tender lines derived from the invoice's payment
 * columns.
 */
#include "storedsale.h"

#include "counterworkspace.h"
#include "customerpanel.h"
#include "db.h"
#include "frmTax.h"
#include "salemodel.h"
#include "salerecords.h"

#include <QSqlQuery>

namespace pos {

// A null OnHold, or a record without that column, counts as not held.
bool StoredSale::held() const { return invoice.value("OnHold").toBool(); }

std::optional<StoredSale> readStoredSale(qint64 invoiceId)
{
    StoredSale s;
    s.invoiceId = invoiceId;
    s.invoice = gConn().firstRow(R"(SELECT * FROM "Invoices" WHERE "InvoiceID" = ? AND "Type" = ?)",
                                 {invoiceId, QStringLiteral("Sales")});
    if (s.invoice.isEmpty())
        return std::nullopt;
    s.rate = storeTaxRate();
    QSqlQuery d = gConn().exec(R"(SELECT "InvoiceDetailID", "ProductID", "Qty", "UnitPrice", "ReturnItem"
                                  FROM "InvoiceDetails" WHERE "OrderID" = ? ORDER BY "InvoiceDetailID")",
                               {invoiceId});
    while (d.next()) {
        const QString code = d.value(1).toString();
        const Quantity qty = Quantity::fromDb(d.value(2));
        // One product lookup per line. Quantity and unit price come from the invoice line, so the
        // sale keeps its prices, while description, department and flags are the product's present
        // ones. A missing code is noted once per line, so it can appear twice.
        const std::optional<Product> p = findProduct(code);
        if (!p)
            s.productsGone.push_back(code);
        // Tax at the product's current flag and the store's current rate.
        const Quantity rate = p && p->taxed ? s.rate : Quantity();
        s.lines.push_back(SaleLine::item(d.value(0).toLongLong(), code, qty.toString(), p ? p->description : QString(),
                                         Money::fromDb(d.value(3)), rate, p ? p->dept : QString(),
                                         p && p->foodStamp, d.value(4).toBool()));
    }
    TenderSums &t = s.tenders;
    t.cash = Money::fromDb(s.invoice.value("Cash"));
    t.check = Money::fromDb(s.invoice.value("Check"));
    t.creditCard = Money::fromDb(s.invoice.value("CreditCard"));
    t.debitCard = Money::fromDb(s.invoice.value("DebitCard"));
    t.houseAccount = Money::fromDb(s.invoice.value("HouseAccount"));
    t.foodStamp = Money::fromDb(s.invoice.value("FoodStamp"));
    return s;
}

namespace {
// The order here is the order of the tender lines. Each name must be one that TenderSums::of
// knows, since its result is dereferenced unchecked. Food stamps are handled apart because they
// need the tax-exempt line.
const char *const kMoneyKinds[] = {"Cash", "House Account", "Check", "Credit Card", "Debit Card"};
}

// Zero amounts give no line: $5.00 cash and $3.00 food stamps yield cash, tax-exempt and
// food-stamp lines, in that order.
std::vector<SaleLine> tenderLinesOf(const TenderSums &tenders)
{
    TenderSums t = tenders;
    std::vector<SaleLine> lines;
    for (const char *type : kMoneyKinds)
        if (const Money amount = *t.of(type); !amount.isZero())
            lines.push_back(SaleLine::tender(Markers::forTenderType(type), amount));
    if (!t.foodStamp.isZero()) {
        lines.push_back(SaleLine::taxExempt());
        lines.push_back(SaleLine::tender(Markers::kFoodStamp, t.foodStamp));
    }
    return lines;
}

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
    // The sale's customer, or the walk-in customer when that row is gone.
    if (!ShowCustomerOnPanel(ws, s.invoice.value("CustomerID").toLongLong()))
        ws.resetToWalkIn();

    // The earlier payments, their quick tenders off and the others on.
    TenderSums t = s.tenders;
    // Set both ways, so a button left off by an earlier sale comes back on. With only cash paid,
    // Cash goes off and Check stays on.
    for (const char *type : kMoneyKinds)
        ws.setQuickTenderEnabled(type, t.of(type)->isZero());
    ws.setQuickTenderEnabled("Food Stamp", t.foodStamp.isZero());
    for (const SaleLine &l : tenderLinesOf(t))
        ws.saleModel().appendLine(l);
}

} // namespace pos
