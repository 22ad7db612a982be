/*
 * Builds the lines of an open sale and derives its amounts from them. The SaleLine makers fix each
 * line's kind, code and the sign of its lineTotal; computeTotals and tenderSums then read only the
 * lines, so after a change they are simply called again. Tender lines are told apart by their
 * marker text, which forTenderType and tenderTypeOf translate in both directions.
 */
#include "sale.h"

#include <algorithm>

namespace pos {

QString Markers::forTenderType(const QString &t)
{
    if (t == "Cash") return kCash;
    if (t == "Check") return kCheck;
    if (t == "Credit Card") return kCreditCard;
    if (t == "Debit Card") return kDebitCard;
    if (t == "House Account") return kHouseAccount;
    if (t == "Food Stamp") return kFoodStamp;
    return {};
}

LineAmounts lineAmounts(Money unitPrice, Quantity qty, Quantity ratePercent)
{
    LineAmounts a;
    a.extension = Money::lineExtension(unitPrice, qty);
    a.tax = Money::lineTax(unitPrice, qty, ratePercent);
    return a;
}

SaleLine SaleLine::item(qint64 detailId, const QString &code, const QString &qtyText, const QString &description,
                        Money unitPrice, Quantity taxRate, const QString &dept, bool foodStamp, bool linked)
{
    SaleLine l;
    l.kind = LineKind::Item;
    l.detailId = detailId;
    l.code = code;
    l.qtyText = qtyText;
    l.qty = Quantity::parse(qtyText);
    l.description = description;
    l.unitPrice = unitPrice;
    l.taxRate = taxRate;
    // The amounts are worked out once and stored. A later change to qty or unitPrice needs
    // extension, tax and lineTotal set again, since computeTotals adds the stored ones.
    const LineAmounts a = lineAmounts(unitPrice, l.qty, taxRate);
    l.extension = a.extension;
    l.tax = a.tax;
    l.lineTotal = a.total();
    l.dept = dept;
    l.foodStamp = foodStamp;
    l.linked = linked;
    return l;
}

SaleLine SaleLine::tender(const QString &marker, Money amount)
{
    SaleLine l;
    l.kind = LineKind::Tender;
    l.code = l.description = marker;
    l.lineTotal = -amount;
    return l;
}

SaleLine SaleLine::taxExempt()
{
    SaleLine l;
    l.kind = LineKind::TaxExempt;
    l.code = l.description = Markers::kTaxExempt;
    return l;
}

Money *TenderSums::of(const QString &t)
{
    if (t == "Cash") return &cash;
    if (t == "Check") return &check;
    if (t == "Credit Card") return &creditCard;
    if (t == "Debit Card") return &debitCard;
    if (t == "House Account") return &houseAccount;
    if (t == "Food Stamp") return &foodStamp;
    return nullptr;
}

bool TenderSums::isZero() const
{
    // Each kind is tested by itself: 5.00 cash and -5.00 check would sum to zero, yet the sums are
    // not zero.
    for (Money m : {cash, check, creditCard, debitCard, houseAccount, foodStamp})
        if (!m.isZero())
            return false;
    return true;
}

QString tenderTypeOf(const QString &marker)
{
    for (const char *t : {"Cash", "Check", "Credit Card", "Debit Card", "House Account", "Food Stamp"})
        if (Markers::forTenderType(t) == marker)
            return QString::fromLatin1(t);
    return {};
}

TenderSums tenderSums(const Sale &sale)
{
    // The food-stamp sum is the full amount tendered, unlike foodStampPaid, which stops at the
    // eligible total. A marker of no known type gets nullptr from of() and is left out.
    TenderSums s;
    for (const SaleLine &l : sale.lines)
        if (l.kind == LineKind::Tender)
            if (Money *sum = s.of(tenderTypeOf(l.code)))
                *sum += -l.lineTotal;
    return s;
}

bool Sale::hasItems() const
{
    for (const auto &l : lines)
        if (l.kind == LineKind::Item)
            return true;
    return false;
}

bool Sale::hasLine(const QString &code) const
{
    for (const auto &l : lines)
        if (l.code == code)
            return true;
    return false;
}

void Sale::clear() { lines.clear(); }

int wholeItemCount(Quantity q)
{
    // Integer division drops the fraction toward zero, so the half carries the quantity's sign:
    // 2.5 is 25000 units, plus 5000 gives 3, and -2.5 gives -3.
    const int64_t half = q.isNegative() ? -5000 : 5000;
    return int((q.units() + half) / 10000);
}

SaleTotals computeTotals(const Sale &sale)
{
    SaleTotals t;
    // Items are summed in a pass of their own because the food-stamp limit and the forgiven tax
    // need the complete eligible totals, wherever the tender lines stand.
    for (const auto &l : sale.lines) {
        if (l.kind != LineKind::Item)
            continue;
        t.subTotal += l.extension;
        t.tax += l.tax;
        t.total += l.lineTotal;
        t.itemTax += l.tax;
        t.itemTotal += l.lineTotal;
        if (l.foodStamp) {
            t.foodStampTotal += l.extension;
            t.foodStampTax += l.tax;
        }
        if (l.linked)
            t.linkedCount += l.qty;
        else
            t.itemCount += l.qty;
    }
    Money foodStamps;
    bool exempt = false;
    for (const auto &l : sale.lines) {
        if (l.kind == LineKind::Tender && l.code == Markers::kFoodStamp)
            foodStamps += -l.lineTotal;
        else if (l.kind == LineKind::Tender)
            t.total += l.lineTotal; // the line holds minus the amount
        else if (l.kind == LineKind::TaxExempt)
            exempt = true;
    }
    // Food stamps pay the eligible goods up to their total.
    const Money eligible = t.foodStampTotal.isNegative() ? Money() : t.foodStampTotal;
    // With eligible goods of 10.00, tax of 0.80 and 4.00 in food stamps, 4.00 is paid; a
    // tax-exempt line then forgives 0.80 x 4 / 10 = 0.32, which leaves 6.48 due.
    t.foodStampPaid = foodStamps.isNegative() ? Money() : std::min(foodStamps, eligible);
    t.total -= t.foodStampPaid;
    if (exempt) {
        t.taxExempted = exemptedTax(t.foodStampTax, t.foodStampPaid, eligible);
        t.tax -= t.taxExempted;
        t.total -= t.taxExempted;
    }
    return t;
}

Money exemptedTax(Money eligibleTax, Money paid, Money eligibleTotal)
{
    // This also keeps a zero eligible total from becoming the divisor below.
    if (paid.isZero() || paid.isNegative() || !(eligibleTotal > Money()))
        return Money();
    if (paid >= eligibleTotal)
        return eligibleTax;
    // units x units / (units x 100): cents, rounded once.
    return Money::fromCents(fixed::mulDiv(eligibleTax.units(), paid.units(), eligibleTotal.units() * 100));
}

} // namespace pos
