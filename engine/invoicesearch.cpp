#include "invoicesearch.h"

#include "invoicedocs.h"
#include "productsearch.h"
#include "timefmt.h"
#include "wicsale.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <utility>

namespace pos {

namespace {

using KeyRange = std::pair<qint64, qint64>; // first and last number

// The numbers from 1 to `newest` whose digits hold those of `number` (a
// whole number): `number` itself, then `number` with each count k of
// digits after it and each number p before it, the numbers
// p * 10^(length + k) + number * 10^k + [0, 10^k). nullopt when they are
// more than `most` ranges.
std::optional<std::vector<KeyRange>> rangesHolding(qint64 number, int length, qint64 newest, size_t most)
{
    const auto times10 = [](qint64 v) {
        return v > std::numeric_limits<qint64>::max() / 10 ? std::numeric_limits<qint64>::max() : v * 10;
    };
    qint64 step = 1;
    for (int i = 0; i < length; ++i)
        step = times10(step);
    std::vector<KeyRange> out;
    // below = 10^k, step = 10^(length + k)
    for (qint64 below = 1; number <= newest / below; below = times10(below), step = times10(step)) {
        const qint64 start = number * below;
        for (qint64 p = 0; p <= newest / step; ++p) {
            const qint64 first = p * step + start;
            if (first > newest)
                break;
            out.push_back({first, std::min(first + (below - 1), newest)});
            if (out.size() > most)
                return std::nullopt;
        }
    }
    return out;
}

// One page of the invoices whose number holds a whole number, found by
// the key: the few ranges of numbers that can hold it, in one statement,
// then put in the order of the walk below. nullopt when the text is no
// whole number or the ranges are many (a short number in a large store,
// whose matches are so many that the walk soon fills a page).
std::optional<QList<qint64>> pageByKey(const QString &text, int offset, int limit)
{
    static const QRegularExpression whole(QStringLiteral("^[1-9][0-9]{0,17}$"));
    constexpr size_t kMostRanges = 128;
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    // Each from the key's ends (one aggregate apiece, as SQLite finds them).
    const QSqlRecord span = gConn().firstRow(
        R"(SELECT (SELECT MIN("InvoiceID") FROM "Invoices"), (SELECT MAX("InvoiceID") FROM "Invoices"))");
    if (span.isEmpty() || span.value(1).isNull())
        return QList<qint64>();
    if (span.value(0).toLongLong() < 1) // a number with a sign is no key range
        return std::nullopt;
    const auto ranges = rangesHolding(text.toLongLong(), int(text.size()), span.value(1).toLongLong(), kMostRanges);
    if (!ranges)
        return std::nullopt;
    if (ranges->empty())
        return QList<qint64>();
    // A power of two of ranges, the spare ones empty: few statement texts.
    size_t count = 1;
    while (count < ranges->size())
        count *= 2;
    QStringList selects;
    QVariantList values;
    for (size_t i = 0; i < count; ++i) {
        selects << QStringLiteral(R"(SELECT "InvoiceID", "OrderDate" FROM "Invoices" WHERE "InvoiceID" BETWEEN ? AND ?)");
        const KeyRange r = i < ranges->size() ? (*ranges)[i] : KeyRange{1, 0};
        values << r.first << r.second;
    }
    struct Found {
        qint64 id;
        bool dated;
        QString date; // ISO, as it sorts
    };
    std::vector<Found> found;
    QSqlQuery q = gConn().exec(selects.join(QStringLiteral(" UNION ALL ")), values);
    while (q.next()) {
        const QVariant d = q.value(1);
        found.push_back({q.value(0).toLongLong(), !d.isNull(),
                         d.typeId() == QMetaType::QDate ? d.toDate().toString(Qt::ISODate) : d.toString()});
    }
    // By order date, then number; an invoice without a date comes first on
    // SQLite and last on a server, as each engine sorts a NULL.
    const bool undatedFirst = gConn().dialect() == Dialect::SQLite;
    std::sort(found.begin(), found.end(), [undatedFirst](const Found &a, const Found &b) {
        if (a.dated != b.dated)
            return a.dated != undatedFirst;
        if (a.date != b.date)
            return a.date < b.date;
        return a.id < b.id;
    });
    // Ranges overlap where the number is there twice (11 in 111).
    found.erase(std::unique(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.id == b.id; }),
                found.end());
    QList<qint64> page;
    for (size_t i = size_t(std::max(0, offset)); i < found.size() && page.size() < limit; ++i)
        page << found[i].id;
    return page;
}

} // namespace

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
    if (std::optional<QList<qint64>> byKey = pageByKey(text, offset, limit))
        return *byKey;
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
