/*
 * Takes in goods that a vendor delivers without a purchase order and reads them back. The entered
 * lines go either to a preview report filled from memory or to SaveReceiving, which writes one
 * ReceivedNoPo row per line and moves the stock and prices in Inventory. The history works from
 * those rows: VendorReceivings folds them into one summary per ReceivedID, and ReceivingLines
 * lists the rows behind one.
 */
#include "receiving.h"

#include "db.h"
#include "dbfailure.h"
#include "report.h"
#include "salesfigures.h"
#include "timefmt.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace pos {

std::optional<Quantity> ReceivedQuantity(const QString &text)
{
    const std::optional<Quantity> q = Quantity::fromText(text);
    // Zero is refused like text that is no number; the sign is not tested here.
    if (!q || q->isZero())
        return std::nullopt;
    return q;
}


QString MarginText(Money price, Money cost)
{
    // A zero price would be the divisor below. Otherwise price 4.00 and cost 3.00 give 1.00 /
    // 4.00, so 25; a cost above the price gives a negative figure.
    if (price.isZero())
        return {};
    // Percent, exact to four decimals.
    return fixed::shortest(fixed::mulDiv((price - cost).units(), 100 * fixed::kScale, price.units()), 4);
}

bool VendorExists(const QString &vendorId)
{
    return !vendorId.isEmpty() &&
           gConn().scalar(R"(SELECT 1 FROM "Vendors" WHERE "VendorID" = ?)", {vendorId}).isValid();
}

// The shared key is the first row's own IDReceived, known only once that row is stored. So the
// first row goes in with an empty ReceivedID and is then updated, while later rows carry the key
// from the start: rows 41, 42 and 43 all hold "41". With no lines nothing is written and "" comes
// back.
QString SaveReceiving(const QString &vendorId, const std::vector<ReceivingLine> &lines, const QDateTime &at)
{
    const QVariant date = dateToDb(at.date());
    const QString time = longTime(at.time());
    Transaction tx;
    QString receivedId;
    for (const ReceivingLine &l : lines) {
        const Row row{{"ReceivedID", receivedId},  {"VendorID", vendorId},    {"PLU", l.plu},
                                {"Received", l.received.toDb()}, {"Cost", l.cost.toDb()}, {"Cost2", l.cost2.toDb()},
                                {"Price", l.price.toDb()},   {"Date", date},            {"time", time}};
        const qint64 id = gConn().insert("ReceivedNoPo", row, "IDReceived");
        if (receivedId.isEmpty()) {
            receivedId = QString::number(id);
            gConn().execCount(R"(UPDATE "ReceivedNoPo" SET "ReceivedID" = ? WHERE "IDReceived" = ?)", {receivedId, id});
        }
        // One statement: a sale on another station between the dialog and
        // this save is not lost.
        gConn().execCount(QStringLiteral(R"(UPDATE "Inventory" SET "OnHand" = COALESCE("OnHand", 0) + ?, "Price" = ?,
                                       "Cost" = ?, "Cost2" = ? WHERE %1)")
                         .arg(Database::ciEquals(R"("UPCCode")")),
                     {l.received.toDb(), l.price.toDb(), l.cost.toDb(), l.cost2.toDb(), l.plu});
    }
    tx.commit();
    return receivedId;
}

bool FillReceivingPreview(Report &report, const QString &vendorId, const std::vector<ReceivingLine> &lines,
                          const QDateTime &at)
{
    QString vendorName;
    if (!vendorId.isEmpty()) {
        try {
            vendorName = gConn().scalar(R"(SELECT "Name" FROM "Vendors" WHERE "VendorID" = ?)", {vendorId}).toString();
        } catch (const DbError &e) {
            // The name is only shown: the preview goes on without it.
            LogDbFailure("the vendor's name of the receiving preview was not read", e);
        }
    }
    std::vector<QVariantList> items;
    items.reserve(lines.size());
    for (const ReceivingLine &l : lines)
        items.push_back({l.plu, l.description, l.received.toDb(), l.cost.toDb(), l.price.toDb()});
    // ReceivedID stays empty because nothing is saved. Values must follow the order of the column
    // names; the items are not set when the header row fails.
    return report.setRows("receiving", {"ReceivedID", "VendorID", "Date", "time", "VendorName"},
                          {{QString(), vendorId, dateToDb(at.date()), longTime(at.time()), vendorName}}) &&
           report.setRows("items", {"PLU", "Description", "Received", "Cost", "Price"}, std::move(items));
}

std::vector<ReceivingSummary> VendorReceivings(const QString &vendorId, const QDate &from, const QDate &to)
{
    // Both dates are needed: with one invalid, the whole date filter falls away.
    const bool range = from.isValid() && to.isValid();
    QString sql = R"(SELECT "ReceivedID", "Date", "time", "VendorID", "Received", "Cost" FROM "ReceivedNoPo"
                     WHERE "VendorID" = ?)";
    QVariantList values{vendorId};
    if (range) {
        sql += R"( AND "Date" >= ? AND "Date" <= ?)";
        values << dateToDb(from) << dateToDb(to);
    }
    sql += R"( ORDER BY "IDReceived")";
    QSqlQuery q = gConn().exec(sql, values);
    std::vector<ReceivingSummary> out;
    // Maps a ReceivedID to its index in out; a pointer would not survive push_back moving the
    // summaries.
    std::unordered_map<QString, size_t> at;
    while (q.next()) {
        const QString key = q.value(0).toString();
        auto [it, fresh] = at.try_emplace(key, out.size());
        // Rows come in IDReceived order, so a key's first row supplies the date, time and vendor.
        // Rows of 2 x 3.00 and 1 x 5.00 add up to 3 received and 11.00.
        if (fresh)
            out.push_back({key, dateFromDb(q.value(1)), q.value(2).toString(), q.value(3).toString(), {}, {}});
        ReceivingSummary &s = out[it->second];
        const Quantity received = Quantity::fromDb(q.value(4));
        s.received += received;
        s.total += Money::fromDb(q.value(5)) * received;
    }
    return out;
}

std::vector<ReceivedLine> ReceivingLines(const QString &receivedId)
{
    // MIN in a subquery gives one description even when several product codes differ only in
    // letter case; a join would repeat the received line.
    QSqlQuery q = gConn().exec(R"(SELECT r."Received", r."PLU",
                                         (SELECT MIN(p."ItemDescription") FROM "Inventory" p
                                          WHERE LOWER(p."UPCCode") = LOWER(r."PLU")),
                                         r."Cost"
                                  FROM "ReceivedNoPo" r WHERE r."ReceivedID" = ? ORDER BY r."IDReceived")",
                               {receivedId});
    std::vector<ReceivedLine> out;
    while (q.next())
        out.push_back({Quantity::fromDb(q.value(0)), q.value(1).toString(), q.value(2).toString(),
                       Money::fromDb(q.value(3))});
    return out;
}

QStringList HistoryPresets()
{
    return {"Working Date", "Yesterday", "This Week", "Last Week", "This Month", "Last Month", "This Year"};
}

// Names are compared exactly as HistoryPresets spells them, so a renamed preset must change in
// both. An unknown one gives invalid dates, which VendorReceivings takes as no date limit.
DateRange HistoryPresetRange(const QString &preset, const QDate &today)
{
    const auto p = salesPeriods(today);
    if (preset == QLatin1String("Working Date"))
        return {today, today};
    if (preset == QLatin1String("Yesterday"))
        return {p[kPrevDay].from, p[kPrevDay].to};
    if (preset == QLatin1String("This Week"))
        return {p[kWeekly].from, p[kWeekly].to};
    if (preset == QLatin1String("Last Week"))
        return {p[kPrevWeek].from, p[kPrevWeek].to};
    if (preset == QLatin1String("This Month"))
        return {p[kMonthly].from, today};
    if (preset == QLatin1String("Last Month"))
        return {p[kPrevMonth].from, p[kPrevMonth].to};
    if (preset == QLatin1String("This Year"))
        return {QDate(today.year(), 1, 1), today};
    return {};
}

} // namespace pos
