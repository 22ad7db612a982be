/*
 * Holds the close-day lock in the single row of ClosingDay and moves a counted day into the
 * history tables. The lock calls compare LockTime with this machine's own clock, so the stations'
 * clocks need to agree to well within kStaleSeconds. countCloseDay writes the invoice numbers that
 * closeTheDay later reads back from Closeday, so the count has to come first: with Closeday empty,
 * closeTheDay would move no document, yet still archive the counters and free the lock.
 */
#include "closeday.h"

#include "db.h"
#include "dbfailure.h"
#include "programstate.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

namespace pos {

namespace {
CloseDayTimings timings;
const ResetStep resetTimings("close-day timings", [] { timings = CloseDayTimings(); });

qint64 now() { return QDateTime::currentSecsSinceEpoch(); }

QStringList columnsOf(const QString &table)
{
    // The condition matches no row, but the result still describes its columns, so the names come
    // from the database as it is and not from a list kept here.
    const QSqlRecord r = gConn().exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(Database::quote(table))).record();
    QStringList out;
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}
} // namespace

CloseDayTimings &closeDayTimings() { return timings; }

bool takeCloseDayLock(const QString &registerNumber, QString *holder)
{
    Database &db = gConn();
    Transaction tx(db);
    // The update below can only change a row that exists, so an empty table first gets a free one.
    if (!db.scalar(R"(SELECT 1 FROM "ClosingDay" LIMIT 1)").isValid())
        db.insert("ClosingDay", {{"CloseDay", false}});
    // Free, stale or ours: taken. Of two stations asking at once one
    // changes the row; the other then finds it held.
    const int taken = db.execCount(R"(UPDATE "ClosingDay" SET "CloseDay" = TRUE, "MachineKey" = ?, "LockTime" = ?
                                       WHERE "CloseDay" IS NOT TRUE OR "MachineKey" = ? OR "LockTime" IS NULL
                                          OR "LockTime" < ?)",
                                    {registerNumber, now(), registerNumber, now() - kStaleSeconds});
    if (taken == 0 && holder)
        *holder = db.scalar(R"(SELECT "MachineKey" FROM "ClosingDay" LIMIT 1)").toString();
    tx.commit();
    return taken > 0;
}

void refreshCloseDayLock(const QString &registerNumber)
{
    // Matches this register's own held lock and nothing else, so a station whose stale lock was
    // taken over cannot prolong the new holder's.
    gConn().exec(R"(UPDATE "ClosingDay" SET "LockTime" = ? WHERE "CloseDay" = TRUE AND "MachineKey" = ?)",
                 {now(), registerNumber});
}

std::optional<QString> closeDayHeldElsewhere(const QString &registerNumber)
{
    try {
        QSqlQuery q = gConn().exec(R"(SELECT "CloseDay", "MachineKey", "LockTime" FROM "ClosingDay" LIMIT 1)");
        if (!q.next() || !q.value(0).toBool())
            return std::nullopt;
        const QString holder = q.value(1).toString();
        // Same limit as in takeCloseDayLock: a LockTime of 1000 is live until 1120 and stale from
        // 1121, when another register's update matches it.
        const bool live = !q.value(2).isNull() && q.value(2).toLongLong() >= now() - kStaleSeconds;
        if (holder == registerNumber || !live)
            return std::nullopt;
        return holder;
    } catch (const DbError &e) {
        // A lock that cannot be read counts as none; the poll asks again.
        LogDbFailure("the close-day lock was not read", e);
        return std::nullopt;
    }
}

void clearOwnCloseDayLock(const QString &registerNumber)
{
    gConn().exec(R"(UPDATE "ClosingDay" SET "CloseDay" = FALSE WHERE "CloseDay" = TRUE AND "MachineKey" = ?)",
                 {registerNumber});
}

int countCloseDay()
{
    Database &db = gConn();
    Transaction tx(db);
    db.exec(R"(DELETE FROM "Closeday")");
    const int n = db.execCount(R"(INSERT INTO "Closeday" ("InvoiceID") SELECT "InvoiceID" FROM "Open_Shift")");
    tx.commit();
    return n;
}

void closeTheDay()
{
    Database &db = gConn();
    // Every column the history shares with the shift copy.
    const QStringList shiftColumns = columnsOf("Open_Shift");
    QStringList kept;
    // Shared columns alone are copied; naming one that just one of the tables has would make the
    // statement fail.
    for (const QString &c : columnsOf("Closed_shift"))
        if (shiftColumns.contains(c, Qt::CaseInsensitive))
            kept << Database::quote(c);
    const QString list = kept.join(", ");
    const QString counted = QStringLiteral(R"("InvoiceID" IN (SELECT "InvoiceID" FROM "Closeday"))");

    Transaction tx(db);
    // Copy before delete, and Closeday emptied after both, since each statement picks its rows
    // through it.
    db.exec(QStringLiteral(R"(INSERT INTO "Closed_shift" (%1) SELECT %1 FROM "Open_Shift" WHERE %2)").arg(list, counted));
    db.exec(QStringLiteral(R"(DELETE FROM "Open_Shift" WHERE %1)").arg(counted));
    db.exec(R"(INSERT INTO "POS_OPERATIONSHISTORY" ("CashierID", "NoSale", "TranQty", "TranAmount", "DateO")
               SELECT "CashierID", "NoSale", "TranQty", "TranAmount", "DateO" FROM "POS_OPERATIONS")");
    db.exec(R"(DELETE FROM "POS_OPERATIONS")");
    db.exec(R"(DELETE FROM "Closeday")");
    db.exec(R"(UPDATE "ClosingDay" SET "CloseDay" = FALSE)");
    tx.commit();
}

} // namespace pos
