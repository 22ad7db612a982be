/*
 * Keeps the stored side of a sale in step as its lines are rung, changed, removed or cancelled.
 * InvoiceDetails holds the lines, Inventory.OnHand falls and rises with their quantities, and
 * LiveCashierData carries a running log per cashier. writeSaleLine comes first: later calls find
 * their rows by the invoice and detail ids it returns. Work that spans several tables runs in one
 * Transaction, so that the tables change together.
 */
#include "salerecords.h"

#include "db.h"
#include "storetax.h"
#include "timefmt.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace pos {

using namespace Qt::StringLiterals;

// The returned p.code is the stored spelling, not the text passed in. That matters later, since
// the sale's stock updates compare "UPCCode" = ? directly.
std::optional<Product> findProduct(const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    static const QString sql =
        R"(SELECT "UPCCode", "ItemDescription", "DeparmentID", "ReturnCode", "MessageID", "Price", "PriceTwo",
                  "PriceThree", "PriceFour", "PriceFive", "PriceSix", "PriceSeven", "PriceEight", "PriceNine",
                  "PriceTen", "OnHand", "Taxed", "FoodStamp", "PmtByWIC", "ManualPrice", "PriceEmbedded", "Scale"
           FROM "Inventory" WHERE )" + Database::ciEquals(R"("UPCCode")") + " LIMIT 1";
    const QVariantList q = gConn().firstValues(sql, {code});
    if (q.isEmpty())
        return std::nullopt;
    // Fields are read by position, so the column list and these indexes must change together: 5 to
    // 14 are the ten prices, "Price" to "PriceTen", and "OnHand" follows at 15.
    Product p;
    p.code = q[0].toString();
    p.description = q[1].toString();
    p.dept = q[2].toString();
    p.returnCode = q[3].toString().trimmed();
    p.messageId = q[4].toString().trimmed();
    for (int i = 0; i < 10; ++i)
        p.prices[size_t(i)] = Money::fromDb(q[5 + i]);
    p.onHand = Quantity::fromDb(q[15]);
    p.taxed = q[16].toBool();
    p.foodStamp = q[17].toBool();
    p.wic = q[18].toBool();
    p.manualPrice = q[19].toBool();
    p.priceEmbedded = q[20].toBool();
    p.scale = q[21].toBool();
    return p;
}

LineWritten writeSaleLine(const LineToWrite &l)
{
    // What needs no answer goes to a server with the next statement that
    // does (the new keys) or with the commit: a line is two round trips.
    Database &db = gConn();
    Transaction tx(db);
    LineWritten out;
    const QVariant date = dateToDb(l.date);
    const QString time = mediumTime(l.time);
    out.invoiceId = l.invoiceId;
    // Id 0 means there is no invoice yet: the header is created with this line, and the statements
    // below use its new key. An existing header is rewritten only when writeHeader is set.
    if (out.invoiceId == 0)
        out.invoiceId = db.insert("Invoices",
                                  {{"Type", "Sales"}, {"CashierID", l.cashierId}, {"OrderDate", date},
                                   {"OrderTime", time}, {"CustomerID", l.customerId.toLongLong()}},
                                  "InvoiceID");
    else if (l.writeHeader)
        db.execLater(R"(UPDATE "Invoices" SET "CashierID" = ?, "OrderDate" = ?, "OrderTime" = ?, "Type" = ?
                        WHERE "InvoiceID" = ?)",
                     {l.cashierId, date, time, QStringLiteral("Sales"), out.invoiceId});
    // Must run before this line's own live row is inserted, since the delete takes every row of
    // the cashier. It leaves one row that names the invoice in OtherDescription.
    if (l.startsSale) {
        db.execLater(R"(DELETE FROM "LiveCashierData" WHERE "CashierID" = ?)", {l.cashierId});
        db.insertLater("LiveCashierData", {{"OtherDescription", QString::number(out.invoiceId)},
                                           {"OrderTime", time}, {"OrderDate", date}, {"CashierID", l.cashierId}});
    }
    // Every line's statements: their texts and names are literals, made
    // at no cost.
    db.execLater(uR"(UPDATE "Inventory" SET "OnHand" = COALESCE("OnHand", 0) - ? WHERE "UPCCode" = ?)"_s,
                 {l.qty.toDb(), l.productCode});
    // Not deferred, because the live row below needs the new key as its DetailID.
    out.detailId = db.insert(u"InvoiceDetails"_s,
                             {{u"OrderID"_s, out.invoiceId}, {u"ProductID"_s, l.productCode},
                              {u"Qty"_s, l.qty.toDb()}, {u"UnitPrice"_s, l.unitPrice.toDb()}, {u"DeptID"_s, l.dept},
                              {u"tax"_s, l.taxRate.toDb()}, {u"ReturnItem"_s, l.linked}},
                             u"InvoiceDetailID"_s);
    db.insertLater(u"LiveCashierData"_s,
                   {{u"CashierID"_s, l.cashierId}, {u"POSNumber"_s, l.registerNumber}, {u"OrderID"_s, out.invoiceId},
                    {u"DetailID"_s, out.detailId}, {u"ProductID"_s, l.productCode}, {u"Qty"_s, l.qty.toDb()},
                    {u"UnitPrice"_s, l.unitPrice.toDb()}, {u"tax"_s, l.taxRate.toDb()}, {u"DeptID"_s, l.dept},
                    {u"CustomerID"_s, l.customerId}, {u"OrderDate"_s, date}, {u"OrderTime"_s, time},
                    {u"Item"_s, true}, {u"ReturnItem"_s, l.linked}, {u"OtherDescription"_s, u"Item"_s}});
    // The mark commits together with the line, so it cannot point to an invoice that was rolled
    // back.
    if (!l.openOn.isEmpty())
        markOpenSale(l.registerNumber, l.openOn, out.invoiceId);
    tx.commit();
    return out;
}

// Holds at most one open invoice per register and counter: a new id replaces the old one, and an
// id of 0 or less removes the row. ON CONFLICT relies on a unique key over POSNumber and Counter.
// Both statements are deferred, so inside writeSaleLine they go out by its commit.
void markOpenSale(const QString &registerNumber, const QString &counter, qint64 invoiceId)
{
    if (invoiceId <= 0)
        gConn().execLater(R"(DELETE FROM "OpenSales" WHERE "POSNumber" = ? AND "Counter" = ?)", {registerNumber, counter});
    else
        gConn().execLater(R"(INSERT INTO "OpenSales" ("POSNumber", "Counter", "InvoiceID") VALUES (?, ?, ?)
                        ON CONFLICT ("POSNumber", "Counter") DO UPDATE SET "InvoiceID" = excluded."InvoiceID")",
                          {registerNumber, counter, invoiceId});
}

// Writes quantity and price to the line and its live copy but leaves the stock alone;
// changeSaleLine also moves OnHand. A missing live row is no error: that update just matches
// nothing.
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

// Replaces everything logged for the cashier with a single row. The extra columns are appended,
// not merged, so they must not name OtherDescription, CashierID or OrderID again.
void restart(const QString &cashierId, const QString &kind, qint64 invoiceId, const Row &extra)
{
    Database &db = gConn();
    Transaction tx(db);
    db.exec(R"(DELETE FROM "LiveCashierData" WHERE "CashierID" = ?)", {cashierId});
    Row row = {{"OtherDescription", kind}, {"CashierID", cashierId}, {"OrderID", invoiceId}};
    row.insert(row.end(), extra.begin(), extra.end());
    db.insert("LiveCashierData", row);
    tx.commit();
}

// Adds a separate row marked Deleted and does not touch the live row written when the item was
// rung, so the log can show both events.
void lineRemoved(const RemovedLine &l, const QDateTime &when)
{
    // UnitPrice is the unit price, as on the item's own row.
    gConn().insert("LiveCashierData",
                   {{"CashierID", l.cashierId}, {"POSNumber", l.registerNumber}, {"OrderID", l.invoiceId},
                    {"DetailID", l.detailId}, {"ProductID", l.productCode}, {"Qty", l.qty.toDb()},
                    {"UnitPrice", l.unitPrice.toDb()}, {"tax", storeTaxRate().toDb()}, {"DeptID", l.dept},
                    {"CustomerID", l.customerId}, {"OrderDate", dateToDb(when.date())},
                    {"OrderTime", mediumTime(when.time())}, {"Item", true}, {"Deleted", true},
                    {"ReturnItem", l.linked}, {"OtherDescription", QStringLiteral("Item")}});
}

// Puts all six amounts in one row, zeros included, stamped with the time of the call; no OrderID
// is set.
void tender(const QString &cashierId, const QString &customerId, const TenderSums &a)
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

namespace pos {

LineChangeResult changeSaleLine(const LineChange &c)
{
    Database &db = gConn();
    Transaction tx(db);
    // The stock already gave up oldQty, so only the difference counts: 2 to 5 takes 3 more, while
    // 5 to 2 gives -3, which the stock update turns into 3 put back.
    const Quantity more = c.newQty - c.oldQty;
    if (more > Quantity() && !c.sellBelowZero) {
        const Quantity onHand = Quantity::fromDb(
            db.scalar(R"(SELECT "OnHand" FROM "Inventory" WHERE "UPCCode" = ?)", {c.productCode}));
        // Nothing has been written yet, so leaving without a commit loses nothing. With 2 on hand,
        // going from 2 to 5 needs 3 and is refused.
        if (onHand < more)
            return LineChangeResult::NotEnoughStock;
    }
    db.exec(R"(UPDATE "InvoiceDetails" SET "Qty" = ?, "UnitPrice" = ? WHERE "InvoiceDetailID" = ?)",
            {c.newQty.toDb(), c.unitPrice.toDb(), c.detailId});
    db.exec(R"(UPDATE "LiveCashierData" SET "Qty" = ?, "UnitPrice" = ?
               WHERE "CashierID" = ? AND "OrderID" = ? AND "DetailID" = ?)",
            {c.newQty.toDb(), c.unitPrice.toDb(), c.cashierId, c.invoiceId, c.detailId});
    if (!more.isZero())
        db.exec(R"(UPDATE "Inventory" SET "OnHand" = COALESCE("OnHand", 0) - ? WHERE "UPCCode" = ?)",
                {more.toDb(), c.productCode});
    tx.commit();
    return LineChangeResult::Changed;
}

// Quantity, link flag and the product to restock are read from the stored line before it is
// deleted, not taken from the caller. When the line is gone nothing is written, so a repeated
// removal does not put the stock back twice.
LineRemovalResult removeSaleLine(const LiveLog::RemovedLine &l, const QDateTime &when)
{
    Database &db = gConn();
    Transaction tx(db);
    LineRemovalResult out;
    QSqlQuery d = db.exec(R"(SELECT "Qty", "ReturnItem", "ProductID" FROM "InvoiceDetails" WHERE "InvoiceDetailID" = ?)",
                          {l.detailId});
    if (!d.next())
        return out;
    out.found = true;
    out.linked = d.value(1).toBool();
    const Quantity qty = Quantity::fromDb(d.value(0));
    const QString product = d.value(2).toString();
    // The removal is logged only when the cashier already has live rows. The copy lets the stored
    // ReturnItem flag replace the caller's.
    if (db.scalar(R"(SELECT 1 FROM "LiveCashierData" WHERE "CashierID" = ? LIMIT 1)", {l.cashierId}).isValid()) {
        LiveLog::RemovedLine logged = l;
        logged.linked = out.linked;
        LiveLog::lineRemoved(logged, when);
    }
    db.exec(R"(DELETE FROM "InvoiceDetails" WHERE "InvoiceDetailID" = ?)", {l.detailId});
    db.insert("DeletedItems", {{"InvoiceID", l.invoiceId}, {"UPCCode", l.productCode},
                               {"Date", dateToDb(when.date())}, {"time", mediumTime(when.time())},
                               {"Qty", qty.toDb()}, {"Price", l.unitPrice.toDb()}, {"IDCashier", l.cashierId}});
    // Adding the stored quantity undoes the line in either direction: 3 sold puts 3 back, and a
    // quantity of -1 takes 1 off again.
    db.exec(R"(UPDATE "Inventory" SET "OnHand" = COALESCE("OnHand", 0) + ? WHERE "UPCCode" = ?)",
            {qty.toDb(), product});
    tx.commit();
    return out;
}

// Order matters: the invoice's date and time are copied to CanceledInvoices, and the lines'
// quantities read, before those rows are deleted. The totals and item count come from the caller.
// Without an invoice header no CanceledInvoices row is written, but the rest still runs.
void cancelSaleRecords(const SaleCancel &c)
{
    Database &db = gConn();
    Transaction tx(db);
    db.exec(R"(DELETE FROM "LiveCashierData" WHERE "CashierID" = ?)", {c.cashierId});
    db.insert("LiveCashierData",
              {{"OtherDescription", LiveLog::kCancelled}, {"CashierID", c.cashierId}, {"OrderID", c.invoiceId}});
    QSqlQuery inv = db.exec(R"(SELECT "OrderDate", "OrderTime" FROM "Invoices" WHERE "InvoiceID" = ?)", {c.invoiceId});
    if (inv.next())
        db.insert("CanceledInvoices",
                  {{"InvoiceID", c.invoiceId}, {"CashierID", c.cashierId}, {"OrderDate", inv.value(0)},
                   {"OrderTime", inv.value(1)}, {"OrderSubTotal", c.subTotal.toDb()}, {"OrderTax", c.tax.toDb()},
                   {"OrderTotal", c.total.toDb()}, {"CustomerID", c.customerId.trimmed().toLongLong()},
                   {"ItemQty", c.itemQty}});
    // The stock that the stored lines took goes back.
    QSqlQuery lines = db.exec(R"(SELECT "ProductID", "Qty" FROM "InvoiceDetails" WHERE "OrderID" = ?)", {c.invoiceId});
    // The rows are collected first so that the updates do not run while the select is still being
    // read. A product on two lines gets two additions.
    std::vector<std::pair<QString, QVariant>> back;
    while (lines.next())
        back.emplace_back(lines.value(0).toString(), lines.value(1));
    for (const auto &[product, qty] : back)
        db.exec(R"(UPDATE "Inventory" SET "OnHand" = COALESCE("OnHand", 0) + ? WHERE "UPCCode" = ?)",
                {Quantity::fromDb(qty).toDb(), product});
    db.exec(R"(DELETE FROM "InvoiceDetails" WHERE "OrderID" = ?)", {c.invoiceId});
    db.exec(R"(DELETE FROM "Invoices" WHERE "InvoiceID" = ?)", {c.invoiceId});
    raiseOperations(c.cashierId, {0, 1, c.total}, c.date);
    tx.commit();
}

void raiseOperations(const QString &cashierId, const OperationsRaise &by, const QDate &date)
{
    Database &db = gConn();
    Transaction tx(db);
    const QVariant day = dateToDb(date);
    const int changed = db.execCount(R"(UPDATE "POS_OPERATIONS" SET "NoSale" = COALESCE("NoSale", 0) + ?,
                                            "TranQty" = COALESCE("TranQty", 0) + ?,
                                            "TranAmount" = COALESCE("TranAmount", 0) + ?, "DateO" = ?
                                        WHERE "CashierID" = ?)",
                                     {by.noSale, by.cancelled, by.cancelledTotal.toDb(), day, cashierId});
    // No row changed means the cashier has none yet, so the first one starts with the raise
    // itself. Otherwise the counters keep adding up while DateO holds only the date of the latest
    // raise.
    if (changed == 0)
        db.insert("POS_OPERATIONS", {{"CashierID", cashierId}, {"NoSale", by.noSale}, {"TranQty", by.cancelled},
                                     {"TranAmount", by.cancelledTotal.toDb()}, {"DateO", day}});
    tx.commit();
}

} // namespace pos
