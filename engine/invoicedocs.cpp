/*
 * Adds and changes rows of Invoices by their number, keeps the shift copy in Open_Shift and the
 * single LastInv row, and builds the payment-kind text. update is the common path for changing a
 * document: setOnHold and storeTenders go through it, while takeOffHold has its own statement
 * because it must also test the old value.
 */
#include "invoicedocs.h"

#include "schema.h"
#include "timefmt.h"

#include <QSqlQuery>

namespace pos::InvoiceDocs {

qint64 add(const QString &type, const QString &cashierId, const QDateTime &when, const Row &columns)
{
    // The caller's columns are appended, not merged: one that repeats a name from these four would
    // stand in the row twice.
    Row row = {{"Type", type}, {"CashierID", cashierId}, {"OrderDate", dateToDb(when.date())},
               {"OrderTime", mediumTime(when.time())}};
    row.insert(row.end(), columns.begin(), columns.end());
    return gConn().insert("Invoices", row, "InvoiceID");
}

bool update(qint64 invoiceId, const Row &columns)
{
    // Without columns the SET list would be empty and the statement invalid, so only the existence
    // of the document is checked.
    if (columns.empty())
        return gConn().scalar(R"(SELECT 1 FROM "Invoices" WHERE "InvoiceID" = ?)", {invoiceId}).isValid();
    QStringList sets;
    QVariantList values;
    for (const auto &[column, value] : columns) {
        // A column name cannot be bound as a value, so it is quoted into the text. Values are
        // bound by position, with the invoice number last for the WHERE.
        sets << Database::quote(column) + " = ?";
        values << value;
    }
    values << invoiceId;
    return gConn().execCount(R"(UPDATE "Invoices" SET )" + sets.join(", ") + R"( WHERE "InvoiceID" = ?)", values) == 1;
}

bool setOnHold(qint64 invoiceId, bool held) { return update(invoiceId, {{"OnHold", held}}); }

bool storeTenders(qint64 invoiceId, const TenderSums &t)
{
    return update(invoiceId, {{"Cash", t.cash.toDb()},
                              {"Check", t.check.toDb()},
                              {"CreditCard", t.creditCard.toDb()},
                              {"DebitCard", t.debitCard.toDb()},
                              {"HouseAccount", t.houseAccount.toDb()},
                              {"FoodStamp", t.foodStamp.toDb()}});
}

bool takeOffHold(qint64 invoiceId)
{
    return gConn().execCount(R"(UPDATE "Invoices" SET "OnHold" = FALSE WHERE "InvoiceID" = ? AND "OnHold" = TRUE)",
                             {invoiceId}) == 1;
}

void copyToOpenShift(qint64 invoiceId)
{
    // One list from the schema serves both sides of the copy, so columns cannot get out of step
    // and a new one is carried along.
    QStringList columns;
    for (const ColumnDef &c : Schema::table("Invoices")->columns)
        columns << Database::quote(c.name);
    const QString list = columns.join(", ");
    Transaction tx;
    gConn().exec(R"(DELETE FROM "Open_Shift" WHERE "InvoiceID" = ?)", {invoiceId});
    gConn().exec(QStringLiteral(R"(INSERT INTO "Open_Shift" (%1) SELECT %1 FROM "Invoices" WHERE "InvoiceID" = ?)")
                     .arg(list),
                 {invoiceId});
    tx.commit();
}

void setLastInvoice(qint64 invoiceId, const QString &wicOrCash)
{
    Transaction tx;
    // No WHERE is needed for a one-row table; the insert runs only while it is empty.
    if (gConn().execCount(R"(UPDATE "LastInv" SET "LastInvoice" = ?, "WicOrCash" = ?)",
                          {QString::number(invoiceId), wicOrCash}) == 0)
        gConn().insert("LastInv", {{"LastInvoice", QString::number(invoiceId)}, {"WicOrCash", wicOrCash}});
    tx.commit();
}

std::optional<LastInvoice> lastInvoice()
{
    QSqlQuery q = gConn().exec(R"(SELECT "LastInvoice", "WicOrCash" FROM "LastInv" ORDER BY "OneRow" LIMIT 1)");
    if (!q.next() || q.value(0).toString().isEmpty())
        return std::nullopt;
    return LastInvoice{q.value(0).toString(), q.value(1).toString()};
}

QString methodPayment(Money cash, Money houseAccount, Money creditCard, Money debitCard, Money foodStamp, Money check)
{
    QString s;
    const std::pair<Money, const char *> kinds[] = {{cash, "Cash"},          {houseAccount, "House Account"},
                                                    {creditCard, "Credit Card"}, {debitCard, "Debit Card"},
                                                    {foodStamp, "Food Stamp"}, {check, "Check"}};
    // Zero and negative amounts are left out: cash 5.00 and check 10.00 give "Cash***Check***".
    for (const auto &[amount, name] : kinds)
        if (amount > Money())
            s += QString::fromLatin1(name) + "***";
    return s;
}

} // namespace pos::InvoiceDocs
