/*
 * Builds the whole export in memory and only then touches the disk. WriteWicExport checks the
 * range, reads the vendor identifier, appends one line per serial while counting them, and closes
 * with that count. Each failure returns early with ok still false and a text in error; path is
 * filled before the first check, so it is known in those cases too.
 */
#include "wicexport.h"

#include "db.h"
#include "dbfailure.h"
#include "finishedsale.h"
#include "frmDtRang.h"
#include "reportingcommon.h"
#include "timefmt.h"

#include <QDir>
#include <QSaveFile>

namespace pos {

// 1 to 31 March 2024 gives "From 03012024 To 03312024.txt". The name depends on the range alone,
// so repeating an export replaces the earlier file.
QString WicFileName(const QDate &from, const QDate &to)
{
    return QStringLiteral("From %1 To %2.txt").arg(from.toString("MMddyyyy"), to.toString("MMddyyyy"));
}

ExportOutcome WriteWicExport(const QDate &from, const QDate &to)
{
    ExportOutcome out;
    const QString folder = ExportFolder(QStringLiteral("WicReports"));
    out.path = QDir(folder).filePath(WicFileName(from, to));
    if (to < from) {
        out.error = kSecondDateLower;
        return out;
    }
    QByteArray data;
    try {
        const QSqlRecord store = gConn().firstRow(R"(SELECT "VendorID" FROM "LocationInfo")");
        if (store.isEmpty()) {
            out.error = QStringLiteral("The store's location is not set up (Location Info): the WIC file needs its "
                                       "vendor identifier.");
            return out;
        }
        data = "MVWIX\r\nH" + store.value(0).toString().toLatin1() + "\r\n";
        QSqlQuery q = gConn().exec(QStringLiteral(R"(SELECT "WicSerial" FROM "Invoices"
                                                     WHERE "WicSerial" IS NOT NULL AND "WicSerial" <> ''
                                                     AND "OrderDate" BETWEEN ? AND ? AND %1 ORDER BY "InvoiceID")")
                                       .arg(finishedSaleSql()),
                                   {dateToDb(from), dateToDb(to)});
        while (q.next()) {
            data += 'D' + q.value(0).toString().toLatin1() + "\r\n";
            ++out.records;
        }
    } catch (const DbError &e) {
        out.error = QStringLiteral("The WIC sales could not be read; please try again.");
        LogDbFailure(out.error, e);
        return out;
    }
    // Twelve records give T0000012; a count of more than seven digits is kept whole, since
    // rightJustified does not cut by default.
    data += 'T' + QByteArray::number(out.records).rightJustified(7, '0') + "\r\n";

    if (!QDir().mkpath(folder)) {
        out.error = QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder));
        return out;
    }
    QSaveFile f(out.path);
    // The chain stops at the first step that fails, and a short write counts as a failure, so
    // commit is reached only with all the bytes written.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        out.error = QStringLiteral("The WIC file %1 cannot be written: %2")
                        .arg(QDir::toNativeSeparators(out.path), f.errorString());
        f.cancelWriting();
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace pos
