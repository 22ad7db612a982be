/*
 * Decides whether a payment is refused, taken in part or finishes the sale, and which lines it
 * adds. SaleFacts::of() sums up the sale's lines, and the caller puts the result in a TenderCase
 * with the amounts and a customer reader. decideTender() finds the TenderKind for the type and
 * runs the shared rules around the kind's own, stopping at the first refusal. The kinds hold no
 * state of the sale: what they judge comes in through the TenderCase, and the sale itself is not
 * changed here.
 */
#include "tender.h"

#include "db.h"

#include <memory>

namespace pos {

SaleFacts SaleFacts::of(const Sale &sale)
{
    SaleFacts f;
    const SaleTotals totals = computeTotals(sale);
    f.foodStampTotal = totals.foodStampTotal;
    f.foodStampTax = totals.foodStampTax;
    f.itemTotal = totals.itemTotal;
    f.sums = tenderSums(sale);
    f.foodStampTendered = f.sums.foodStamp;
    for (const SaleLine &l : sale.lines) {
        if (l.kind == LineKind::Item) {
            if (l.foodStamp)
                f.hasEligibleItem = true;
            else
                f.hasNonEligibleItem = true;
        } else if (l.kind == LineKind::Tender && !tenderTypeOf(l.code).isEmpty()) {
            // A tender line whose marker has no known type is not counted, so it does not use up
            // one of the three tenders.
            ++f.tenderLines;
        }
    }
    return f;
}

// An empty identifier is taken as "0", the walk-in customer, and returns without a query. Text
// that is not a number also skips the query but leaves the customer attached and not on file,
// which the house account refuses.
TenderCustomer lookUpCustomer(const QString &customerId)
{
    TenderCustomer c;
    c.customerId = customerId.trimmed().isEmpty() ? QStringLiteral("0") : customerId.trimmed();
    c.attached = c.customerId != "0";
    if (!c.attached)
        return c;
    bool number = false;
    const qlonglong id = c.customerId.toLongLong(&number);
    if (!number)
        return c;
    QSqlQuery q = gConn().exec(R"(SELECT "CreditLimit" FROM "Customers" WHERE "CustomerID" = ?)", {id});
    if (q.next()) {
        c.onFile = true;
        c.creditLimit = Money::fromDb(q.value(0));
    }
    return c;
}

std::function<TenderCustomer()> customerReadOnce(const QString &customerId)
{
    // Copies of the returned function share this one slot, so copying a TenderCase does not cause
    // a second read. When the read throws, the slot stays empty and the next call tries again.
    auto read = std::make_shared<std::optional<TenderCustomer>>();
    return [read, customerId] {
        if (!*read)
            *read = lookUpCustomer(customerId);
        return **read;
    };
}

namespace TenderRefusals {
Refusal noBalance() { return {"No balance left to tender.", "Balance..."}; }
Refusal tooManyTenders() { return {"You can't tender on more than 3 tender types.", "Tender Types..."}; }
Refusal mustFinalize()
{
    return {"Please enter an amount greater than or equal to total amount to tender (finalize) this invoice.",
            "Tender..."};
}
Refusal creditLimit(Money limit)
{
    return {QStringLiteral("House Account Credit Problem. \r\n"
                           "Customer Credit Limit is less than amount entered on House Account.\r\n"
                           "Customer Credit Limit is %1")
                .arg(limit.toCurrency()),
            "Credit Limit..."};
}
}

std::optional<Refusal> refuseHouseAccountAboveItems(Money houseAccount, Money itemTotal)
{
    // The limit follows the sign of the charge. With items of 30.00, a charge of 30.00 passes and
    // 30.01 is refused. With a return of -20.00, a credit of -20.00 passes and -25.00 is refused.
    // On a sale with a positive total any credit is refused, because the lower bound is then 0. A
    // charge of 0 is never refused.
    const bool above = houseAccount > Money() ? houseAccount > itemTotal
                                              : houseAccount.isNegative() && houseAccount < qMin(itemTotal, Money());
    if (above)
        return Refusal{"You cannot over-tender in house account.", "Over tender..."};
    return std::nullopt;
}

std::optional<Refusal> refuseHouseAccountAboveItems(const Sale &sale)
{
    return refuseHouseAccountAboveItems(tenderSums(sale).houseAccount, computeTotals(sale).itemTotal);
}

namespace {

// Cash, check, credit card and debit card: a tender line of their amount.
class PlainTender : public TenderKind {
public:
    explicit PlainTender(const char *type) : type_(QString::fromLatin1(type)) {}
    QString type() const override { return type_; }

private:
    QString type_;
};

// House account: charged to the sale's customer, never above the total,
// within the customer's credit limit.
class HouseAccountTender : public TenderKind {
public:
    QString type() const override { return QStringLiteral("House Account"); }
    std::optional<Refusal> refuseAtOnce(const TenderCase &c) const override
    {
        // This compares the new amount alone with the counter's total; the next check adds the
        // house-account lines already on the sale.
        if (c.amount > c.counterTotal)
            return Refusal{"You cannot over-tender in house account.", "Over tender..."};
        return refuseHouseAccountAboveItems(c.facts.sums.houseAccount + c.amount, c.facts.itemTotal);
    }
    std::optional<Refusal> refuseLine(const TenderCase &c) const override
    {
        // Earlier house-account lines count towards the limit: 30.00 already charged plus 25.00
        // now is 55.00, refused at a limit of 50.00. A charge equal to the limit passes.
        const Money charged = c.facts.sums.houseAccount + c.amount;
        const TenderCustomer customer = c.customer();
        if (!customer.attached) {
            // A walk-in sale is refused only when the charges add up to something other than 0.
            if (!charged.isZero())
                return Refusal{"You must chose a Customer to tender as House Account.", "BrisquelPos", true};
            return std::nullopt;
        }
        // An attached customer who is not on file has no account to charge.
        if (!customer.onFile)
            return Refusal{"The sale's customer is not on file: no house account to charge.", "Credit Limit..."};
        if (customer.creditLimit < charged)
            return TenderRefusals::creditLimit(customer.creditLimit);
        return std::nullopt;
    }
};

// Food stamps: the first tender of a sale; they pay the eligible goods
// (whose tax is exempted) and nothing else, so a sale that also holds other
// goods is left with those to pay.
class FoodStampTender : public TenderKind {
public:
    QString type() const override { return QStringLiteral("Food Stamp"); }
    std::optional<Refusal> refuseAtOnce(const TenderCase &c) const override
    {
        if (c.facts.tenderLines > 0)
            return Refusal{"You can't tender food stamp. Food stamp tender is the first tender that must be used. "
                           "Please delete all existing tenders first to tender in food stamp.",
                           "Food stamp..."};
        // Asked here so that missing eligible goods are reported before decideTender() looks at
        // the due amount; its later call of refuseLine() repeats the same test.
        return refuseLine(c);
    }
    bool covers(const TenderCase &c) const override
    {
        // The tender lifts the tax on eligible goods, so that tax need not be paid. Goods of 10.00
        // with 0.80 tax make a total of 10.80, and 10.00 in food stamps covers it. One item that
        // is not eligible keeps the tender partial, whatever the amount.
        return !c.facts.hasNonEligibleItem && c.counterTotal <= c.amount + c.facts.foodStampTax;
    }
    std::optional<Refusal> refuseLine(const TenderCase &c) const override
    {
        if (!c.facts.hasEligibleItem)
            return Refusal{"You can't tender food stamp because there aren't any food stamp allowed items on the "
                           "invoice.",
                           "Not allowed..."};
        return std::nullopt;
    }
    std::vector<SaleLine> lines(const TenderCase &c) const override
    {
        // The exemption goes before the tender line, the same order tenderLinesOf() uses for a
        // stored sale.
        return {SaleLine::taxExempt(), SaleLine::tender(marker(), c.amount)};
    }
};

} // namespace

const TenderKind *TenderKind::forType(const QString &t)
{
    // The kinds are built once and live until the program ends, so callers may keep the pointer
    // and must not delete it. The type text has to match exactly, including case.
    static const PlainTender cash("Cash"), check("Check"), credit("Credit Card"), debit("Debit Card");
    static const HouseAccountTender house;
    static const FoodStampTender foodStamp;
    for (const TenderKind *k : std::initializer_list<const TenderKind *>{&cash, &check, &credit, &debit, &house,
                                                                         &foodStamp})
        if (k->type() == t)
            return k;
    return nullptr;
}

TenderDecision decideTender(const TenderCase &c)
{
    TenderDecision d;
    // Lines are filled in only at the very end, so a refused decision carries none.
    auto refuse = [&d](Refusal r) {
        d.outcome = TenderDecision::Outcome::Refused;
        d.refusal = std::move(r);
        return d;
    };
    const TenderKind *kind = TenderKind::forType(c.tenderType);
    if (!kind)
        return refuse({QStringLiteral("\"%1\" is no tender type.").arg(c.tenderType), "Tender..."});
    // The kind's own first refusals come before the due amount: a sale
    // without eligible goods owes no food stamps, but it is not paid.
    if (auto r = kind->refuseAtOnce(c))
        return refuse(*r);
    if (c.due.isZero())
        return refuse(TenderRefusals::noBalance());
    const bool finishes = kind->covers(c);
    if (c.facts.tenderLines >= 3)
        return refuse(TenderRefusals::tooManyTenders());
    // With two tenders on the sale the third has to pay the rest: 10.00 against 12.00 due is
    // refused, while 12.00 goes on.
    if (c.facts.tenderLines == 2 && c.due > c.amount)
        return refuse(TenderRefusals::mustFinalize());
    if (auto r = kind->refuseLine(c))
        return refuse(*r);
    if (finishes) {
        // The customer's credit is checked again for the whole sale: an
        // earlier house-account line counts as well; and no more than the
        // goods are charged.
        const Money charged = c.facts.sums.houseAccount + (c.tenderType == "House Account" ? c.amount : Money());
        if (auto r = refuseHouseAccountAboveItems(charged, c.facts.itemTotal))
            return refuse(*r);
        if (!charged.isZero()) {
            const TenderCustomer customer = c.customer();
            if (customer.onFile && customer.creditLimit < charged)
                return refuse(TenderRefusals::creditLimit(customer.creditLimit));
        }
    }
    d.outcome = finishes ? TenderDecision::Outcome::Finishes : TenderDecision::Outcome::Partial;
    d.lines = kind->lines(c);
    return d;
}

} // namespace pos
