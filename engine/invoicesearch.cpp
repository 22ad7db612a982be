#include "invoicesearch.h"

#include "invoicedocs.h"
#include "productsearch.h"
#include "timefmt.h"
#include "wicsale.h"

#include <QSqlQuery>

namespace pos {

std::optional<WicInvoice> findWicInvoice(const QString &text, WicSearchBy by)
{
    const QString column = by == WicSearchBy::Serial ? QStringLiteral(R"(i."WicSerial")")
                                                     : QStringLiteral(R"(CAST(i."InvoiceID" AS TEXT))");
    QSqlRecord r = gConn().firstRow(
        QStringLiteral(R"(SELECT i."InvoiceID", i."OrderDate", i."WicSerial",
                                 (SELECT MIN(c."Name") FROM "Checkers" c WHERE c."IDNumber" = i."CashierID")
                          FROM "Invoices" i WHERE %1 LIKE ? ESCAPE '\' ORDER BY i."InvoiceID" LIMIT 1)")
            .arg(column),
        {ContainsPattern(text)});
    if (r.isEmpty())
        return std::nullopt;
    WicInvoice found;
    found.invoiceId = r.value(0).toLongLong();
    found.orderDate = dateFromDb(r.value(1));
    if (!r.value(2).isNull())
        found.serial = r.value(2).toString();
    found.cashierName = r.value(3).toString();
    QSqlQuery q = gConn().exec(
        R"(SELECT p."ItemDescription", d."Qty", d."UnitPrice"
           FROM "InvoiceDetails" d JOIN "Inventory" p ON LOWER(p."UPCCode") = LOWER(d."ProductID")
           WHERE d."OrderID" = ? ORDER BY d."InvoiceDetailID")",
        {found.invoiceId});
    while (q.next())
        found.lines.push_back({q.value(0).toString(), Quantity::fromDb(q.value(1)), Money::fromDb(q.value(2))});
    return found;
}

bool isWicSerial(const QString &serial)
{
    if (serial.size() < kWicSerialDigits)
        return false;
    for (const QChar c : serial)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

SerialCorrection correctWicSerial(qint64 invoiceId, const QString &serial)
{
    if (!isWicSerial(serial))
        return SerialCorrection::NotWicSerial;
    Transaction tx;
    if (gConn().execCount(R"(UPDATE "Invoices" SET "WicSerial" = ? WHERE "InvoiceID" = ?)", {serial, invoiceId}) != 1)
        return SerialCorrection::NoInvoice;
    gConn().execCount(R"(UPDATE "Open_Shift" SET "WicSerial" = ? WHERE "InvoiceID" = ?)", {serial, invoiceId});
    tx.commit();
    return SerialCorrection::Corrected;
}

QList<qint64> invoicesContaining(const QString &text, int offset, int limit)
{
    // The order date index walks the invoices in this order, so a page is
    // found without sorting every match.
    QSqlQuery q = gConn().exec(R"(SELECT "InvoiceID" FROM "Invoices"
                                  WHERE CAST("InvoiceID" AS TEXT) LIKE ? ESCAPE '\'
                                  ORDER BY "OrderDate", "InvoiceID" LIMIT ? OFFSET ?)",
                               {ContainsPattern(text), limit, offset});
    QList<qint64> out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

QString receiptKindOf(qint64 invoiceId)
{
    QSqlRecord r = gConn().firstRow(R"(SELECT "Type", "WicSerial" FROM "Invoices" WHERE "InvoiceID" = ?)",
                                    {invoiceId});
    if (r.isEmpty())
        return {};
    if (!r.value(1).toString().isEmpty())
        return QStringLiteral("Wic");
    const QString type = r.value(0).toString().trimmed();
    if (type == InvoiceDocs::kSales)
        return QStringLiteral("Sales");
    if (type.compare(QLatin1String("ROA"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ROA");
    if (type == InvoiceDocs::kAdjustment)
        return QStringLiteral("ADJ");
    if (type == InvoiceDocs::kPaidOut || type == InvoiceDocs::kDrop)
        return QStringLiteral("PaidIn");
    return {};
}

} // namespace pos
