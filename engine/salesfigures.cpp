/*
 * Reads a product's invoice lines once and adds them up into overlapping date periods, with the
 * mark-up and margin worked out alongside. One query covers the span of all the periods up to
 * today, and each row it returns is then tested against each period. The back-office date is state
 * kept apart from this: computeSalesFigures takes its day as a parameter and does not look at it.
 */
#include "salesfigures.h"

#include "db.h"
#include "programstate.h"
#include "timefmt.h"

#include <algorithm>

namespace pos {

namespace {
// Invalid means not set, and backofficeToday() then follows the clock.
QDate gToday;
const ResetStep kResetToday("back-office date", [] { gToday = QDate(); });
} // namespace

QDate backofficeToday() { return gToday.isValid() ? gToday : QDate::currentDate(); }
void setBackofficeToday(const QDate &day) { gToday = day; }

std::array<PeriodRange, kPeriods> salesPeriods(const QDate &today)
{
    std::array<PeriodRange, kPeriods> p;
    // Qt numbers Monday 1 to Sunday 7, so the remainder makes Sunday 0: a Wednesday goes back 3
    // days, a Sunday stays.
    const QDate sunday = today.addDays(-(today.dayOfWeek() % 7));
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate prevMonthStart = monthStart.addMonths(-1);
    p[kDaily] = {today, today};
    p[kPrevDay] = {today.addDays(-1), today.addDays(-1)};
    p[kWeekly] = {sunday, sunday.addDays(6)};
    p[kPrevWeek] = {sunday.addDays(-7), sunday.addDays(-1)};
    p[kMonthly] = {monthStart, monthStart.addMonths(1).addDays(-1)};
    p[kPrevMonth] = {prevMonthStart, monthStart.addDays(-1)};
    p[kYearly] = {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    return p;
}

QString soldText(const Quantity &q) { return q.toString(); }
QString amountText(const Money &m) { return fixed::format(m.units(), 2, true); }

SalesFigures computeSalesFigures(const QString &code, Money price, Money cost, const QDate &today)
{
    SalesFigures f;
    // (price - cost) / cost in percent, to four decimals, shown with two.
    f.markup = cost.isZero() ? QStringLiteral("0.00%")
                             : fixed::format(fixed::mulDiv((price - cost).units(), 100 * fixed::kScale, cost.units()), 2,
                                             true) + '%';
    f.margin = QStringLiteral("0.00");
    const auto periods = salesPeriods(today);
    QDate from = today, to = today;
    // The year alone is not wide enough: on 5 January the previous month starts on 1 December.
    for (const PeriodRange &r : periods) {
        from = std::min(from, r.from);
        to = std::max(to, r.to);
    }
    to = today; // nothing is sold after today
    QSqlQuery q = gConn().exec(
        QStringLiteral(R"(SELECT i."OrderDate", d."Qty", d."UnitPrice" FROM "InvoiceDetails" d
                          JOIN "Invoices" i ON i."InvoiceID" = d."OrderID"
                          WHERE %1 AND d."Qty" > 0 AND i."OrderDate" >= ? AND i."OrderDate" <= ?)")
            .arg(Database::ciEquals(R"(d."ProductID")")),
        {code.trimmed(), dateToDb(from), dateToDb(to)});
    // Summed over the whole span, each line once; adding up the periods would count a line several
    // times.
    Quantity allQty;
    Money allRevenue;
    while (q.next()) {
        const QDate day = dateFromDb(q.value(0));
        const Quantity qty = Quantity::fromDb(q.value(1));
        const Money line = Money::fromDb(q.value(2)) * qty;
        f.anyLines = true;
        allQty += qty;
        allRevenue += line;
        // No early exit, as a sale of today belongs to the day, week, month and year.
        for (int p = 0; p < kPeriods; ++p)
            if (day >= periods[size_t(p)].from && day <= periods[size_t(p)].to) {
                f.sold[size_t(p)] += qty;
                f.revenue[size_t(p)] += line;
            }
    }
    // (average price - cost) / average price = (revenue - cost x qty) / revenue.
    if (!allQty.isZero() && !allRevenue.isZero()) {
        // 4 sold for 10.00 in all at cost 2.00 leave 2.00, a margin of 20.00.
        const Money above = allRevenue - cost * allQty;
        f.margin = amountText(Money::fromUnits(fixed::mulDiv(above.units(), 100 * fixed::kScale, allRevenue.units())));
    }
    return f;
}

} // namespace pos
