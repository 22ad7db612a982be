#pragma once
// Small rules of the counter dialogs that need no window: the money entry
// of the price boxes, the age from a date of birth and the test of a WIC
// check's dates.
#include "money.h"

#include <QDate>
#include <QString>

namespace pos {

// Money typed the way a cash register takes it: digits shift in from the
// right behind two implied decimals, Backspace drops the last digit, at most
// six digits. Every other key is ignored.
class MoneyEntry {
public:
    static constexpr int kMaxDigits = 6;
    // One key; true when the entered digits changed (then show text()).
    bool key(QChar c, bool backspace = false);
    bool empty() const { return digits_.isEmpty(); }
    QString digits() const { return digits_; }
    Money amount() const;
    // The amount as the box shows it: "$0.05", "$1234.56", "$0.00".
    QString text() const;
    void clear() { digits_.clear(); }

private:
    QString digits_;
};

// Whole years from the birth date to today; a birthday on 29 February
// falls on 1 March in other years. 0 for an invalid date.
int Age(const QDate &birth, const QDate &today);
// The date of a masked "mm/dd/yyyy" text (invalid when it is none).
QDate birthDateFromText(const QString &text);

// A WIC check's dates as typed (six digits MMDDYY each).
enum class CheckDatesVerdict { Accepted, MissingFrom, MissingTo, Expired, NotYetValid };
// The first day must be today or earlier and the last day today or later;
// a text that is not a date refuses the check.
CheckDatesVerdict checkDates(const QString &from, const QString &to, const QDate &today);
QDate dateFromMMDDYY(const QString &text);

} // namespace pos
