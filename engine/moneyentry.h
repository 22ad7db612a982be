#pragma once
// Small rules of the counter and checkout dialogs that need no window: the
// money entry of the amount boxes, the age from a date of birth and the
// test of a WIC check's dates.
#include "money.h"

#include <QDate>
#include <QString>

namespace pos {

// Money typed the way a cash register takes it, for every amount box of
// the counters, the checkout and the house account: digits shift in from
// the right behind two implied decimals, Backspace drops the last digit,
// every other key changes nothing. Each box has a fixed number of digits.
//
// Two forms of the text:
// - Register: "$####0.00" ("$0.05", "$1234.56"), in parentheses while the
//   entry is negative (the amount due of a return);
// - Signed (the adjustment amount): "####0.00" or "-####0.00", and "-"
//   turns the sign: on a negative text the text becomes the plain positive
//   number ("-12.50" gives "12.5") and the entry positive, otherwise "-"
//   goes in front and the entry is negative. The next digit rebuilds the
//   text from the digits in the entry's sign.
class MoneyEntry {
public:
    enum class Form { Register, Signed };
    // The price boxes of the counter dialogs: at most six digits, starting
    // empty ($0.00 to $9999.99).
    MoneyEntry() : MoneyEntry(6, 6, QString()) {}
    // A digit is taken while the entry holds fewer than maxDigits
    // (maxDigitsNegative in negative mode), its start digits included.
    MoneyEntry(int maxDigits, int maxDigitsNegative, QString startDigits, Form form = Form::Register);
    // The tender screen's amount box: it starts as "0" and takes a digit
    // while it holds at most 6 (7 when negative), so six digits ($9999.99)
    // can be typed before the first Backspace.
    static MoneyEntry tenderAmount() { return MoneyEntry(7, 8, QStringLiteral("0")); }
    // The adjustment amount: at most seven digits (99999.99), signed form,
    // starting at "0.00".
    static MoneyEntry adjustment() { return MoneyEntry(7, 7, QString(), Form::Signed); }

    // Starts again from the start digits. The box shows `shown` until the
    // first key ("$0.00", or "0.00" in the signed form, when none is
    // given); an amount below 0 puts the entry in negative mode.
    void reset();
    void reset(const QString &shown);
    void clear() { reset(); }
    // The text only, as the on-screen keypad's sign keys change it; the
    // digits and the sign stay as they were.
    void setText(const QString &text) { text_ = text; }
    // One key; true when the text changed (then show text()).
    bool key(QChar c, bool backspace = false) { return backspace ? this->backspace() : digit(c); }
    bool digit(QChar c);
    bool backspace();
    // The quick-cash buttons: the amount becomes exactly this.
    void set(Money amount);
    bool empty() const { return digits_.isEmpty(); }
    QString digits() const { return digits_; }
    // The amount the box shows.
    Money amount() const { return Money::parse(text_); }
    QString text() const { return text_; }

private:
    void rebuild();
    bool turnSign();
    int maxDigits_, maxDigitsNegative_;
    Form form_;
    QString start_, digits_, text_;
    bool negative_ = false;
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
