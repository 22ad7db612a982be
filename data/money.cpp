/*
 * Works out, reads and writes amounts as whole ten-thousandths, so no step passes through floating
 * point. Products and quotients end in one rounding helper that works on 128-bit values and throws
 * when the result does not fit 64 bits. The text reader strips signs, currency mark and commas
 * before it builds the number from digits, and the writer rounds first and then splits the digits.
 * The Money and Quantity members below are thin layers that choose the divisor or the text form.
 */
#include "money.h"

#include <stdexcept>

namespace pos::fixed {

int64_t add(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw std::overflow_error("amount out of range");
    return r;
}

// Negation comes through here as 0 - v, so negating the lowest 64-bit value throws instead of
// overflowing.
int64_t sub(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r))
        throw std::overflow_error("amount out of range");
    return r;
}

namespace {
// p / den rounded half away from zero, as a 64-bit value.
int64_t roundedQuotient(__int128 p, int64_t den)
{
    if (den == 0)
        throw std::domain_error("division by zero");
    const bool neg = (p < 0) != (den < 0);
    const __int128 ap = p < 0 ? -p : p;
    // Widened before the minus, since the lowest 64-bit value has no positive counterpart in 64
    // bits.
    const __int128 ad = den < 0 ? -static_cast<__int128>(den) : den;
    __int128 q = ap / ad;
    // Works on magnitudes, so a half moves away from zero on both sides: -25 / 10 gives 2
    // remainder 5, 5 x 2 reaches 10, and the result is -3.
    if ((ap % ad) * 2 >= ad)
        ++q;
    if (neg)
        q = -q;
    if (q > INT64_MAX || q < INT64_MIN)
        throw std::overflow_error("amount out of range");
    return static_cast<int64_t>(q);
}
} // namespace

// The cast must come before the multiplication, or the product would overflow in 64 bits. A
// divisor of 1 makes this a range-checked multiplication, as Money::dollars uses it.
int64_t mulDiv(int64_t a, int64_t num, int64_t den) { return roundedQuotient(static_cast<__int128>(a) * num, den); }

int64_t mulScaled(int64_t a, int64_t b) { return mulDiv(a, b, kScale); }

int64_t mulMulDiv(int64_t a, int64_t b, int64_t c, int64_t den)
{
    __int128 p = 0;
    // Two 64-bit factors always fit in 128 bits; only the third can overflow, so only that step is
    // checked.
    if (__builtin_mul_overflow(static_cast<__int128>(a) * b, static_cast<__int128>(c), &p))
        throw std::overflow_error("amount out of range");
    return roundedQuotient(p, den);
}

int64_t roundTo(int64_t units, int decimals)
{
    // The step is the size of the last kept decimal in units. For 2 decimals it is 100: 23450
    // (2.345) becomes 234.5 steps, rounds to 235 and returns as 23500.
    int64_t step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    return mulDiv(units, 1, step) * step;
}

std::optional<int64_t> parse(QString t)
{
    // One sign at most: "-", "+", a trailing "-" or parentheses.
    t = t.trimmed();
    // Counts signs from every position, so that "(-5)" or "-5-" is refused rather than read as one
    // negative.
    int signs = 0;
    bool neg = false;
    if (t.startsWith('(') && t.endsWith(')')) {
        neg = true;
        ++signs;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.endsWith('-')) {
        neg = true;
        ++signs;
        t.chop(1);
        t = t.trimmed();
    }
    if (t.startsWith('-') || t.startsWith('+')) {
        neg = neg || t.startsWith('-');
        ++signs;
        t = t.mid(1).trimmed();
    }
    if (t.startsWith('$'))
        t = t.mid(1).trimmed();
    if (t.startsWith('-')) { // "$-1.00"
        neg = true;
        ++signs;
        t = t.mid(1);
    }
    if (signs > 1)
        return std::nullopt;
    t.remove(',');
    // A point needs a digit on at least one side: "5." and ".5" are read, "." is not.
    if (t.isEmpty() || t == ".")
        return std::nullopt;
    int dot = t.indexOf('.');
    QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    // isDigit also accepts digits of other scripts, hence the ASCII limit. A second point lands in
    // the fraction and is refused there.
    for (QChar c : whole)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    for (QChar c : frac)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    // Leading zeros count too. The limit keeps whole x kScale below 10^18, inside 64 bits.
    if (whole.size() > 14)
        return std::nullopt;
    constexpr int64_t kMaxWhole = 100000000000000; // 10^14
    int64_t w = whole.isEmpty() ? 0 : whole.toLongLong();
    // Up to four decimals exactly; a fifth digit rounds half away from zero.
    int64_t f = 0;
    for (int i = 0; i < 4; ++i)
        f = f * 10 + (i < frac.size() ? frac[i].digitValue() : 0);
    int64_t v = w * kScale + f;
    // Looking at the fifth digit alone settles the rounding: 1.00005 becomes 10001 units. The sign
    // is applied afterwards, so negatives also round away from zero.
    if (frac.size() > 4 && frac[4].digitValue() >= 5)
        ++v;
    // Fourteen whole digits at most once rounded as an amount is shown (to
    // cents), so that every amount read gives a text that reads back:
    // "99999999999999.995" would show as 100000000000000.00.
    if (roundTo(v, 2) >= kMaxWhole * kScale)
        return std::nullopt;
    return neg ? -v : v;
}

QString format(int64_t units, int decimals, bool thousands)
{
    int64_t r = roundTo(units, decimals);
    // Taken after rounding, so -0.004 at two decimals gives "0.00" without a minus.
    bool neg = r < 0;
    // Adding 1 before negating and again after it gives the magnitude of the lowest 64-bit value
    // without overflow.
    uint64_t a = neg ? static_cast<uint64_t>(-(r + 1)) + 1 : static_cast<uint64_t>(r);
    uint64_t whole = a / kScale;
    uint64_t frac = a % kScale;
    QString w = QString::number(whole);
    if (thousands)
        for (int i = w.size() - 3; i > 0; i -= 3)
            w.insert(i, ',');
    QString s = w;
    if (decimals > 0) {
        // Padding restores leading zeros: 500 units of fraction is "0500", or "05" at two
        // decimals. Rounding has already cleared the digits cut off.
        QString f = QString::number(frac).rightJustified(4, '0').left(decimals);
        s += '.' + f;
    }
    return neg ? '-' + s : s;
}

QString shortest(int64_t units, int decimals)
{
    QString s = format(units, decimals, false);
    // Without a point the zeros belong to the whole part, and "10" must not become "1".
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s == "-0" ? QStringLiteral("0") : s;
}

} // namespace pos::fixed

namespace pos {

std::optional<Money> Money::fromText(const QString &text)
{
    auto v = fixed::parse(text);
    if (!v)
        return std::nullopt;
    return fromUnits(*v);
}

Money Money::operator*(const Quantity &q) const { return fromUnits(fixed::mulScaled(v_, q.units())); }

Money Money::lineExtension(Money unitPrice, const Quantity &qty)
{
    // units (1e-4) x units (1e-4) = 1e-8 dollars; a cent is 1e6 of those.
    return fromCents(fixed::mulMulDiv(unitPrice.v_, qty.units(), 1, fixed::kScale * 100));
}

Money Money::lineTax(Money unitPrice, const Quantity &qty, const Quantity &ratePercent)
{
    // 1e-8 dollars x a percent in units (1e-4) / 100 = 1e-14 dollars; a cent is 1e12 of those.
    return fromCents(fixed::mulMulDiv(unitPrice.v_, qty.units(), ratePercent.units(),
                                      fixed::kScale * fixed::kScale * fixed::kScale));
}

Money Money::percentOf(const Quantity &ratePercent) const
{
    // A rate of 8.25 is 82500 units, so $10.00 gives 100000 x 82500 / 1000000 = 8250 units, or
    // $0.825.
    return fromUnits(fixed::mulDiv(v_, ratePercent.units(), 100 * fixed::kScale));
}

QString Money::toDollars() const
{
    QString s = fixed::format(v_, 2, false);
    return s.startsWith('-') ? "-$" + s.mid(1) : '$' + s;
}

QString Money::toCurrency() const
{
    QString s = fixed::format(v_, 2, true);
    return s.startsWith('-') ? "-$" + s.mid(1) : '$' + s;
}

std::optional<Quantity> Quantity::fromText(const QString &text)
{
    QString t = text.trimmed();
    // The shared reader would accept these money forms; a quantity still may have commas and a
    // leading or trailing minus.
    if (t.contains('$') || t.contains('('))
        return std::nullopt;
    auto v = fixed::parse(t);
    if (!v)
        return std::nullopt;
    return fromUnits(*v);
}

QString Quantity::toString() const { return fixed::shortest(v_, 4); }

} // namespace pos
