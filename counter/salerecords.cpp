/*
 * Reads products and writes sale lines in the store's database, keeping the invoice tables, the
 * stock and the cashier's live log in step. A line is written inside one transaction, with the
 * invoice first because its key goes into the rows that follow. The live log holds rows per
 * cashier: starting a sale or calling restart empties that cashier's rows, and later items,
 * removals and tenders are added behind the start row.
 */
#include "salerecords.h"

#include "db.h"
#include "frmTax.h"
#include "timefmt.h"

#include <QSqlQuery>

namespace pos {

// An empty code is answered without a query. When stored codes differ only in case, LIMIT 1 takes
// a single row and the query sets no preference among them.
std::optional<Product> findProduct(const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    QSqlQuery q = gConn().exec(
        R"(SELECT "UPCCode", "ItemDescription", "DeparmentID", "ReturnCode", "MessageID", "Price", "PriceTwo",
                  "PriceThree", "PriceFour", "PriceFive", "PriceSix", "PriceSeven", "PriceEight", "PriceNine",
                  "PriceTen", "OnHand", "Taxed", "FoodStamp", "PmtByWIC", "ManualPrice", "PriceEmbedded", "Scale"
           FROM "Inventory" WHERE )" + Database::ciEquals(R"("UPCCode")") + " LIMIT 1",
        {code});
    if (!q.next())
        return std::nullopt;
    // Values are read by position, so the SELECT list and these indexes must change together. The
    // ten prices fill positions 5 to 14, which puts OnHand at 15.
    Product p;
    p.code = q.value(0).toString();
    p.description = q.value(1).toString();
    p.dept = q.value(2).toString();
    p.returnCode = q.value(3).toString().trimmed();
    p.messageId = q.value(4).toString().trimmed();
    for (int i = 0; i < 10; ++i)
        p.prices[size_t(i)] = Money::fromDb(q.value(5 + i));
    p.onHand = Quantity::fromDb(q.value(15));
    p.taxed = q.value(16).toBool();
    p.foodStamp = q.value(17).toBool();
    p.wic = q.value(18).toBool();
    p.manualPrice = q.value(19).toBool();
    p.priceEmbedded = q.value(20).toBool();
    p.scale = q.value(21).toBool();
    return p;
}

LineWritten writeSaleLine(const LineToWrite &l)
{
    Database &db = gConn();
    Transaction tx(db);
    LineWritten out;
    // Date and time are converted once, so the header, the start row and the item row carry
    // identical values.
    const QVariant date = dateToDb(l.date);
    const QString time = mediumTime(l.time);
    out.invoiceId = l.invoiceId;
    // Three cases: id 0 inserts a header and takes its new key; a known id with writeHeader
    // restamps cashier, date and time but leaves the customer alone; a known id without
    // writeHeader leaves the header as it is. A customer id that is not a number is stored as 0.
    if (out.invoiceId == 0)
        out.invoiceId = db.insert("Invoices",
                                  {{"Type", "Sales"}, {"CashierID", l.cashierId}, {"OrderDate", date},
                                   {"OrderTime", time}, {"CustomerID", l.customerId.toLongLong()}},
                                  "InvoiceID");
    else if (l.writeHeader)
        db.exec(R"(UPDATE "Invoices" SET "CashierID" = ?, "OrderDate" = ?, "OrderTime" = ?, "Type" = ?
                   WHERE "InvoiceID" = ?)",
                {l.cashierId, date, time, QStringLiteral("Sales"), out.invoiceId});
    // The delete has to come before the item row is added below, or it would take that row too.
    // The start row holds the invoice number as text in OtherDescription, where item rows hold
    // "Item".
    if (l.startsSale) {
        db.exec(R"(DELETE FROM "LiveCashierData" WHERE "CashierID" = ?)", {l.cashierId});
        db.insert("LiveCashierData", {{"OtherDescription", QString::number(out.invoiceId)},
                                      {"OrderTime", time}, {"OrderDate", date}, {"CashierID", l.cashierId}});
    }
    // Inserted before the live-log item row, which needs this detail key to point back to the
    // line.
    out.detailId = db.insert("InvoiceDetails",
                             {{"OrderID", out.invoiceId}, {"ProductID", l.productCode}, {"Qty", l.qty.toDb()},
                              {"UnitPrice", l.unitPrice.toDb()}, {"DeptID", l.dept}, {"tax", l.taxRate.toDb()},
                              {"ReturnItem", l.linked}},
                             "InvoiceDetailID");
    // The subtraction happens in the database, so no stock figure read earlier can overwrite
    // another counter's sale. A null stock counts as 0: selling 2 leaves -2, and a negative
    // quantity raises the stock.
    db.exec(R"(UPDATE "Inventory" SET "OnHand" = COALESCE("OnHand", 0) - ? WHERE "UPCCode" = ?)",
            {l.qty.toDb(), l.productCode});
    db.insert("LiveCashierData",
              {{"CashierID", l.cashierId}, {"POSNumber", l.registerNumber}, {"OrderID", out.invoiceId},
               {"DetailID", out.detailId}, {"ProductID", l.productCode}, {"Qty", l.qty.toDb()},
               {"UnitPrice", l.unitPrice.toDb()}, {"tax", l.taxRate.toDb()}, {"DeptID", l.dept},
               {"CustomerID", l.customerId}, {"OrderDate", date}, {"OrderTime", time}, {"Item", true},
               {"ReturnItem", l.linked}, {"OtherDescription", QStringLiteral("Item")}});
    tx.commit();
    return out;
}

// Changes quantity and price in the invoice line and its live-log row together. Stock is not
// adjusted here. If the log no longer holds the row, the second update matches nothing and the
// invoice line still changes.
void rewriteSaleLine(qint64 detailId, qint64 invoiceId, const QString &cashierId, Quantity qty, Money unitPrice)
{
    Database &db = gConn();
    Transaction tx(db);
    db.exec(R"(UPDATE "InvoiceDetails" SET "Qty" = ?, "UnitPrice" = ? WHERE "InvoiceDetailID" = ?)",
            {qty.toDb(), unitPrice.toDb(), detailId});
    db.exec(R"(UPDATE "LiveCashierData" SET "Qty" = ?, "UnitPrice" = ?
               WHERE "CashierID" = ? AND "OrderID" = ? AND "DetailID" = ?)",
            {qty.toDb(), unitPrice.toDb(), cashierId, invoiceId, detailId});
    tx.commit();
}

namespace LiveLog {

namespace {
QVariant today() { return dateToDb(QDate::currentDate()); }
QString now() { return mediumTime(QTime::currentTime()); }
}

void restart(const QString &cashierId, const QString &kind, qint64 invoiceId, const Row &extra)
{
    Database &db = gConn();
    Transaction tx(db);
    db.exec(R"(DELETE FROM "LiveCashierData" WHERE "CashierID" = ?)", {cashierId});
    // These three columns come first and the caller's extra ones are appended, all going into a
    // single start row.
    Row row = {{"OtherDescription", kind}, {"CashierID", cashierId}, {"OrderID", invoiceId}};
    row.insert(row.end(), extra.begin(), extra.end());
    db.insert("LiveCashierData", row);
    tx.commit();
}

// Logs a removal as a further row marked Deleted, leaving the item's earlier log row in place. The
// invoice line and the stock are not touched here.
void lineRemoved(const RemovedLine &l)
{
    gConn().insert("LiveCashierData",
                   {{"CashierID", l.cashierId}, {"POSNumber", l.registerNumber}, {"OrderID", l.invoiceId},
                    {"DetailID", l.detailId}, {"ProductID", l.productCode}, {"Qty", l.qty.toDb()},
                    {"UnitPrice", l.unitPrice.toDb()}, {"tax", storeTaxRate().toDb()}, {"DeptID", l.dept},
                    {"CustomerID", l.customerId}, {"OrderDate", today()}, {"OrderTime", now()}, {"Item", true},
                    {"Deleted", true}, {"ReturnItem", l.linked}, {"OtherDescription", QStringLiteral("Item")}});
}

// The row has no OrderID: only the cashier and customer tie it to the sale being logged.
void tender(const QString &cashierId, const QString &customerId, const TenderAmounts &a)
{
    gConn().insert("LiveCashierData",
                   {{"OtherDescription", QStringLiteral("Tender")}, {"CashierID", cashierId},
                    {"CustomerID", customerId}, {"Cash", a.cash.toDb()}, {"FoodStamp", a.foodStamp.toDb()},
                    {"Check", a.check.toDb()}, {"CreditCard", a.creditCard.toDb()},
                    {"DebitCard", a.debitCard.toDb()}, {"HouseAccount", a.houseAccount.toDb()},
                    {"OrderDate", today()}, {"OrderTime", now()}});
}

} // namespace LiveLog

} // namespace pos
