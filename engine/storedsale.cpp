/*
 * Rebuilds a saved sale from the database so it can stand on a counter again. readStoredSale()
 * takes the invoice row first, then its customer, the tax rate and the detail lines, and collects
 * them with the tender columns in one StoredSale. tenderLinesOf() later turns those tender sums
 * into sale lines, walking the kinds of storedMoneyKinds() in their fixed order.
 */
#include "storedsale.h"

#include "db.h"
#include "storetax.h"
#include "salerecords.h"

#include <QSqlQuery>

namespace pos {

bool StoredSale::held() const { return invoice.value("OnHold").toBool(); }

std::optional<StoredSale> readStoredSale(qint64 invoiceId)
{
    StoredSale s;
    s.invoiceId = invoiceId;
    s.invoice = gConn().firstRow(R"(SELECT * FROM "Invoices" WHERE "InvoiceID" = ? AND "Type" = ?)",
                                 {invoiceId, QStringLiteral("Sales")});
    // An invoice of another Type gives an empty row as well, so it counts as no sale.
    if (s.invoice.isEmpty())
        return std::nullopt;
    if (const qint64 customer = s.invoice.value("CustomerID").toLongLong(); customer != 0)
        s.customer = gConn().firstRow(R"(SELECT * FROM "Customers" WHERE "CustomerID" = ?)", {customer});
    s.rate = storeTaxRate();
    QSqlQuery d = gConn().exec(R"(SELECT "InvoiceDetailID", "ProductID", "Qty", "UnitPrice", "ReturnItem"
                                  FROM "InvoiceDetails" WHERE "OrderID" = ? ORDER BY "InvoiceDetailID")",
                               {invoiceId});
    while (d.next()) {
        const QString code = d.value(1).toString();
        const Quantity qty = Quantity::fromDb(d.value(2));
        // Quantity, price and return flag come from the stored line; description, department, tax
        // and food-stamp flags come from the product as it is now.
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

const std::array<const char *, 5> &storedMoneyKinds()
{
    // tenderLinesOf() dereferences what of() returns for each name without a check, so a name
    // added here must be one TenderSums knows.
    static const std::array<const char *, 5> kinds = {"Cash", "House Account", "Check", "Credit Card", "Debit Card"};
    return kinds;
}

std::vector<SaleLine> tenderLinesOf(const TenderSums &tenders)
{
    TenderSums t = tenders;
    std::vector<SaleLine> lines;
    // Only zero is skipped, so a negative sum gets its line too. Cash 5.00 and food stamps 12.00
    // give three lines: cash, tax exemption, food stamps.
    for (const char *type : storedMoneyKinds())
        if (const Money amount = *t.of(type); !amount.isZero())
            lines.push_back(SaleLine::tender(Markers::forTenderType(type), amount));
    if (!t.foodStamp.isZero()) {
        lines.push_back(SaleLine::taxExempt());
        lines.push_back(SaleLine::tender(Markers::kFoodStamp, t.foodStamp));
    }
    return lines;
}

} // namespace pos
