#pragma once
// Exact decimal amounts of the store: money and quantities.
//
// Both types hold a signed 64-bit count of ten-thousandths (four decimals),
// the precision of the currency columns the store's data has always had.
// They are stored in the database as that count (BIGINT), never as a float.
//
// Contract
// - Addition, subtraction and negation are exact. A result outside the
//   64-bit range throws std::overflow_error (about 922 trillion: no real
//   sale gets near it, so overflow means corrupted input, never a figure).
// - Multiplication (Money x Quantity, Money x rate) is computed with a
//   128-bit intermediate and rounded half away from zero to four decimals.
// - Nothing rounds to cents implicitly. roundToCents() rounds half away from
//   zero (2.345 -> 2.35, -2.345 -> -2.35); callers do it where the store
//   rounds (a line's tax, a line's extension).
// - Division only appears as a percentage: percentOf(rate) is
//   amount x rate / 100, rounded half away from zero to four decimals.
// - A sale line's figures are rounded once: lineExtension (price x
//   quantity) and lineTax (price x quantity x rate / 100) go from the exact
//   product straight to cents, half away from zero ($1.99 x 0.505 =
//   1.00495 is $1.00; rounding to four decimals first would give $1.01).
// - Reading text (fromText) accepts what a cashier or a stored text holds:
//   optional blanks, "$", thousands commas, a leading "-" or "+", a
//   trailing "-", or parentheses for a negative; up to four decimals (more
//   are rounded half away from zero) and fourteen whole digits once
//   rounded to cents (so that its shown text reads back). Anything else
//   is not a number:
//   fromText returns std::nullopt, and parse() (the lenient reading of the
//   counters' totals) gives 0.
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace pos {

namespace fixed {
constexpr int64_t kScale = 10000;
int64_t add(int64_t a, int64_t b);
int64_t sub(int64_t a, int64_t b);
int64_t mulScaled(int64_t a, int64_t b);           // a*b/kScale, rounded half away from zero
int64_t mulDiv(int64_t a, int64_t num, int64_t den); // a*num/den, rounded half away from zero
int64_t roundTo(int64_t units, int decimals);        // to 0..4 decimals, half away from zero
// a*b*c/den with a 128-bit intermediate, rounded half away from zero
int64_t mulMulDiv(int64_t a, int64_t b, int64_t c, int64_t den);
std::optional<int64_t> parse(QString text);
QString format(int64_t units, int decimals, bool thousands);
// The amount at 0..4 decimals (rounded as format does) without trailing
// zeros or a trailing point: "12.5", "10", "0.495"; never "-0".
QString shortest(int64_t units, int decimals);
}

class Quantity;

class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromUnits(int64_t tenThousandths) { Money m; m.v_ = tenThousandths; return m; }
    static constexpr Money fromCents(int64_t cents) { return fromUnits(cents * 100); }
    static Money dollars(int64_t whole) { return fromUnits(fixed::mulDiv(whole, fixed::kScale, 1)); }
    static std::optional<Money> fromText(const QString &text);
    static Money parse(const QString &text) { return fromText(text).value_or(Money()); }
    // A value read from a BIGINT money column (null reads as zero).
    static Money fromDb(const QVariant &v) { return fromUnits(v.isNull() ? 0 : v.toLongLong()); }

    constexpr int64_t units() const { return v_; }
    QVariant toDb() const { return QVariant::fromValue<qlonglong>(v_); }
    constexpr bool isZero() const { return v_ == 0; }
    constexpr bool isNegative() const { return v_ < 0; }

    Money roundToCents() const { return fromUnits(fixed::roundTo(v_, 2)); }
    Money abs() const { return v_ < 0 ? -*this : *this; }
    // amount x rate / 100 (rate in percent, as a Quantity-like decimal).
    Money percentOf(const Quantity &ratePercent) const;

    Money operator-() const { return fromUnits(fixed::sub(0, v_)); }
    Money operator+(Money o) const { return fromUnits(fixed::add(v_, o.v_)); }
    Money operator-(Money o) const { return fromUnits(fixed::sub(v_, o.v_)); }
    Money &operator+=(Money o) { v_ = fixed::add(v_, o.v_); return *this; }
    Money &operator-=(Money o) { v_ = fixed::sub(v_, o.v_); return *this; }
    Money operator*(const Quantity &q) const;
    constexpr auto operator<=>(const Money &) const = default;

    // A sale line's extension and tax, each rounded once to cents.
    static Money lineExtension(Money unitPrice, const Quantity &qty);
    static Money lineTax(Money unitPrice, const Quantity &qty, const Quantity &ratePercent);

    // "1234.56" (two decimals, rounded), as the "0.00" format does.
    QString toPlain() const { return fixed::format(v_, 2, false); }
    // The shortest text of the amount: no currency sign, grouping or
    // trailing zeros ("14.676", "12.5", "10", "-3.25", "0"), at four
    // decimals, or rounded to fewer (toShortest(2): the amount in cents).
    QString toShortest(int decimals = 4) const { return fixed::shortest(v_, decimals); }
    // "$1234.56" / "-$1234.56": the counters' totals boxes ("$##0.00").
    QString toDollars() const;
    // "$1,234.56" / "-$1,234.56": the currency format of grid cells and reports.
    QString toCurrency() const;

private:
    int64_t v_ = 0;
};

class Quantity {
public:
    constexpr Quantity() = default;
    static constexpr Quantity fromUnits(int64_t tenThousandths) { Quantity q; q.v_ = tenThousandths; return q; }
    static Quantity whole(int64_t n) { return fromUnits(fixed::mulDiv(n, fixed::kScale, 1)); }
    static std::optional<Quantity> fromText(const QString &text);
    static Quantity parse(const QString &text) { return fromText(text).value_or(Quantity()); }
    static Quantity fromDb(const QVariant &v) { return fromUnits(v.isNull() ? 0 : v.toLongLong()); }

    constexpr int64_t units() const { return v_; }
    QVariant toDb() const { return QVariant::fromValue<qlonglong>(v_); }
    constexpr bool isZero() const { return v_ == 0; }
    constexpr bool isNegative() const { return v_ < 0; }
    bool isWhole() const { return v_ % fixed::kScale == 0; }

    Quantity operator-() const { return fromUnits(fixed::sub(0, v_)); }
    Quantity operator+(Quantity o) const { return fromUnits(fixed::add(v_, o.v_)); }
    Quantity operator-(Quantity o) const { return fromUnits(fixed::sub(v_, o.v_)); }
    Quantity &operator+=(Quantity o) { v_ = fixed::add(v_, o.v_); return *this; }
    Quantity &operator-=(Quantity o) { v_ = fixed::sub(v_, o.v_); return *this; }
    Quantity abs() const { return v_ < 0 ? -*this : *this; }
    constexpr auto operator<=>(const Quantity &) const = default;

    // Shortest text: "2", "1.25", "-0.5".
    QString toString() const;

private:
    int64_t v_ = 0;
};

inline Money operator*(const Quantity &q, const Money &m) { return m * q; }

} // namespace pos

Q_DECLARE_METATYPE(pos::Money)
Q_DECLARE_METATYPE(pos::Quantity)
