/*
 * Turns register-style key presses into an amount text, and works out ages and the validity of a
 * check's dates. In MoneyEntry the digits, the text and the sign are kept separately: digit(),
 * backspace() and set() change the digits and have rebuild() derive the text, while reset() and
 * turnSign() write the text directly. The text can therefore show an amount that the digits do not
 * hold until the next accepted key.
 */
#include "moneyentry.h"

namespace pos {

MoneyEntry::MoneyEntry(int maxDigits, int maxDigitsNegative, QString startDigits, Form form)
    : maxDigits_(maxDigits), maxDigitsNegative_(maxDigitsNegative), form_(form), start_(std::move(startDigits))
{
    reset();
}

void MoneyEntry::reset() { reset(form_ == Form::Signed ? QStringLiteral("0.00") : QStringLiteral("$0.00")); }

// The shown amount does not enter the digits: in a price box, reset("$12.50") followed by "3"
// gives "$0.03".
void MoneyEntry::reset(const QString &shown)
{
    digits_ = start_;
    text_ = shown;
    negative_ = Money::parse(shown).isNegative();
}

bool MoneyEntry::turnSign()
{
    if (text_.startsWith('-')) {
        text_ = (-Money::parse(text_)).toShortest(2);
        negative_ = false;
    } else {
        text_ = '-' + text_;
        negative_ = true;
    }
    return true;
}

bool MoneyEntry::digit(QChar c)
{
    if (c == '-' && form_ == Form::Signed)
        return turnSign();
    // In the Register form "-" also ends here and is refused.
    if (c < '0' || c > '9' || digits_.size() >= (negative_ ? maxDigitsNegative_ : maxDigits_))
        return false;
    digits_ += c;
    rebuild();
    return true;
}

bool MoneyEntry::backspace()
{
    // With no digits left the text stays, even when reset() put another amount there.
    if (digits_.isEmpty())
        return false;
    digits_.chop(1);
    rebuild();
    return true;
}

void MoneyEntry::set(Money amount)
{
    // The digits are whole cents without a sign, so 5.00 gives "500"; negative_ keeps its value.
    // The digit limit is not applied here, only to later keys.
    digits_ = QString::number(amount.abs().roundToCents().units() / 100);
    rebuild();
}

void MoneyEntry::rebuild()
{
    const Money value = Money::fromCents(digits_.isEmpty() ? 0 : digits_.toLongLong());
    if (form_ == Form::Signed) {
        text_ = negative_ ? '-' + value.toPlain() : value.toPlain();
        return;
    }
    text_ = QStringLiteral("$") + value.toPlain();
    if (negative_)
        text_ = QStringLiteral("(") + text_ + QStringLiteral(")");
}

int Age(const QDate &birth, const QDate &today)
{
    if (!birth.isValid() || !today.isValid())
        return 0;
    int years = today.year() - birth.year();
    // Counting days from the first of the month avoids an invalid date: for a birth on 29 February
    // 2004, the 2025 birthday is 1 February plus 28 days, 1 March.
    QDate birthday(today.year(), birth.month(), 1);
    birthday = birthday.addDays(birth.day() - 1); // 29 February rolls into March
    if (today < birthday)
        --years;
    return years;
}

QDate birthDateFromText(const QString &text)
{
    return QDate::fromString(text.trimmed(), "MM/dd/yyyy");
}

QDate dateFromMMDDYY(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() != 6)
        return {};
    for (QChar c : t)
        if (!c.isDigit())
            return {};
    // Two-digit years: 00..29 are this century, 30..99 the last one.
    const int yy = t.mid(4, 2).toInt();
    // QDate is invalid for an impossible day or month, such as "023025".
    return QDate(yy < 30 ? 2000 + yy : 1900 + yy, t.left(2).toInt(), t.mid(2, 2).toInt());
}

// The last day is tested before the first. An unreadable last day counts as Expired, an unreadable
// first day as NotYetValid.
CheckDatesVerdict checkDates(const QString &from, const QString &to, const QDate &today)
{
    if (from.trimmed().isEmpty())
        return CheckDatesVerdict::MissingFrom;
    if (to.trimmed().isEmpty())
        return CheckDatesVerdict::MissingTo;
    const QDate first = dateFromMMDDYY(from), last = dateFromMMDDYY(to);
    if (!last.isValid() || last < today)
        return CheckDatesVerdict::Expired;
    if (!first.isValid() || first > today)
        return CheckDatesVerdict::NotYetValid;
    return CheckDatesVerdict::Accepted;
}

} // namespace pos
