/*
 * Looks up customers and moves them between Customers and DeletedCustomers. Both moves build their
 * column list from customerCopyColumns and copy the row before deleting it inside one transaction,
 * so leaving early without a commit undoes the copy. The two tables have separate keys:
 * DeletedCustomers has its own CustomerID, and PastID carries the one the customer had.
 */
#include "customerrecords.h"

#include "schema.h"

namespace pos {

QSqlRecord customerById(qint64 customerId)
{
    return gConn().firstRow(R"(SELECT * FROM "Customers" WHERE "CustomerID" = ?)", {customerId});
}

QSqlRecord walkInCustomer()
{
    return gConn().firstRow(R"(SELECT * FROM "Customers" WHERE "CID" = '1' ORDER BY "CustomerID")");
}

QSqlRecord firstCustomer()
{
    return gConn().firstRow(R"(SELECT * FROM "Customers" ORDER BY "CustomerID")");
}

const QStringList &customerCopyColumns()
{
    // Built on the first call and kept for the life of the program. The names come from the schema
    // definition, so a column added there to Customers must exist in DeletedCustomers too, or both
    // moves fail.
    static const QStringList columns = [] {
        QStringList c;
        for (const ColumnDef &col : Schema::table("Customers")->columns)
            if (col.name != QLatin1String("CustomerID"))
                c << col.name;
        return c;
    }();
    return columns;
}

namespace {
QString quotedList(const QStringList &columns)
{
    QStringList q;
    for (const QString &c : columns)
        q << Database::quote(c);
    return q.join(", ");
}
} // namespace

bool deleteCustomer(qint64 customerId)
{
    const QString columns = quotedList(customerCopyColumns());
    Transaction tx;
    // No such customer gives 0 copied rows, and the return then leaves before anything is deleted.
    const int copied = gConn().execCount(
        QStringLiteral(R"(INSERT INTO "DeletedCustomers" ("PastID", %1) SELECT "CustomerID", %1 FROM "Customers"
                          WHERE "CustomerID" = ?)")
            .arg(columns),
        {customerId});
    if (copied != 1)
        return false;
    if (gConn().execCount(R"(DELETE FROM "Customers" WHERE "CustomerID" = ?)", {customerId}) != 1)
        return false; // rolled back with the copy
    tx.commit();
    return true;
}

bool customerNumberInUse(const QString &number)
{
    return gConn().scalar(R"(SELECT COUNT(*) FROM "Customers" WHERE "CustomerNumber" = ?)", {number}).toInt() > 0;
}

qint64 restoreCustomer(qint64 deletedId)
{
    const QString columns = quotedList(customerCopyColumns());
    Transaction tx;
    const QVariant past = gConn().scalar(R"(SELECT "PastID" FROM "DeletedCustomers" WHERE "CustomerID" = ?)", {deletedId});
    if (!past.isValid())
        return 0;
    const qint64 pastId = past.toLongLong();
    // A PastID of 0 or below names no customer, so it takes the same path as an occupied one: a
    // new key.
    const bool taken = pastId <= 0 || gConn().scalar(R"(SELECT COUNT(*) FROM "Customers" WHERE "CustomerID" = ?)",
                                                     {pastId}).toInt() > 0;
    qint64 id = pastId;
    if (!taken) {
        gConn().exec(QStringLiteral(R"(INSERT INTO "Customers" ("CustomerID", %1) SELECT "PastID", %1
                                       FROM "DeletedCustomers" WHERE "CustomerID" = ?)")
                         .arg(columns),
                     {deletedId});
    } else {
        // Its identifier went to another customer: a new one, and every
        // record of this customer follows it.
        const QSqlRecord gone = gConn().firstRow(R"(SELECT * FROM "DeletedCustomers" WHERE "CustomerID" = ?)",
                                                 {deletedId});
        // CustomerID is not among the copied columns, so the insert lets the database assign it
        // and returns the new value.
        Row row;
        for (const QString &c : customerCopyColumns())
            row.emplace_back(c, gone.value(c));
        id = gConn().insert("Customers", row, "CustomerID");
        // Without a real old identifier there is nothing to repoint, and matching on 0 could catch
        // unrelated rows.
        if (pastId > 0) {
            for (const char *table : {"Invoices", "Open_Shift", "Closed_shift", "CanceledInvoices"})
                gConn().exec(QStringLiteral(R"(UPDATE %1 SET "CustomerID" = ? WHERE "CustomerID" = ?)")
                                 .arg(Database::quote(table)),
                             {id, pastId});
            // These tables are matched on the identifier as text, so both values are bound as
            // strings.
            const QString oldText = QString::number(pastId), newText = QString::number(id);
            gConn().exec(R"(UPDATE "LiveCashierData" SET "CustomerID" = ? WHERE "CustomerID" = ?)", {newText, oldText});
            for (const char *table : {"RunCustomers", "RunCustInvoices"})
                gConn().exec(QStringLiteral(R"(UPDATE %1 SET "IDCustomer" = ? WHERE "IDCustomer" = ?)")
                                 .arg(Database::quote(table)),
                             {newText, oldText});
        }
    }
    // Last, because both branches above read the customer from this row.
    gConn().exec(R"(DELETE FROM "DeletedCustomers" WHERE "CustomerID" = ?)", {deletedId});
    tx.commit();
    return id;
}

} // namespace pos
