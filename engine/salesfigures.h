#pragma once
// A product's sales figures: how much of it sold, and for how much, in
// seven periods up to today, with its mark-up and margin. Computed from the
// invoice lines when asked for; nothing is stored.
#include "money.h"

#include <QDate>
#include <QString>
#include <array>

namespace pos {

enum SalesPeriod { kDaily, kPrevDay, kWeekly, kPrevWeek, kMonthly, kPrevMonth, kYearly, kPeriods };

struct PeriodRange {
    QDate from, to; // both included
};
// The periods of a day: the day, the calendar day before, the week Sunday
// to Saturday and the one before, the calendar month and the one before,
// the year.
std::array<PeriodRange, kPeriods> salesPeriods(const QDate &today);

struct SalesFigures {
    std::array<Quantity, kPeriods> sold{};
    std::array<Money, kPeriods> revenue{};
    bool anyLines = false;
    QString markup; // "46.76%"; "0.00%" when the cost is zero
    QString margin; // "#,##0.00"; "0.00" when it cannot be computed
};

// The figures of the product with that code (matched without regard to
// case) at that price and cost. Lines of a quantity of zero or less count
// in no period. The margin is (average price - cost) / average price x 100,
// the average price being the lines' sum of Qty x UnitPrice over their sum
// of Qty. Throws DbError.
SalesFigures computeSalesFigures(const QString &code, Money price, Money cost, const QDate &today);

// "2" for a whole quantity, "1.5" otherwise.
QString soldText(const Quantity &q);
// "#,##0.00".
QString amountText(const Money &m);

// The station's date for the back office; tests fix it.
QDate backofficeToday();
void setBackofficeToday(const QDate &day); // invalid: the clock again

} // namespace pos
