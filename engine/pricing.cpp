/*
 * Works out a sale line's unit price and tax rate in a single pass. Each refusal returns at once,
 * so the order of the tests decides which reason the caller gets.
 */
#include "pricing.h"

namespace pos {

PricingResult priceLine(const PricingInput &in)
{
    const Product &p = in.product;
    PricingResult r;
    // Stock.
    if (in.product.onHand < in.qty && !in.sellBelowZero) {
        r.outcome = PricingResult::Outcome::NotEnoughStock;
        return r;
    }
    // WIC.
    if (!in.linked && in.wicMode && !p.wic) {
        r.outcome = PricingResult::Outcome::NotWic;
        return r;
    }
    // Price.
    if (in.embedded) {
        r.unitPrice = in.embeddedPrice;
        if (!(r.unitPrice > Money())) {
            r.outcome = PricingResult::Outcome::NoPrice;
            return r;
        }
    } else {
        // Level 3 reads prices[2]; levels 0 and 11 both read prices[0].
        const int level = in.priceLevel >= 1 && in.priceLevel <= 10 ? in.priceLevel : 1;
        r.unitPrice = p.prices[size_t(level - 1)];
        if (r.unitPrice.isZero()) {
            if (!p.manualPrice) {
                r.outcome = PricingResult::Outcome::NoPrice;
                return r;
            }
            // A missing, zero or negative typed price asks again. A typed price is looked at only
            // when the level's price is zero, so it does not override a stored one.
            if (!in.typedPrice || !(*in.typedPrice > Money())) {
                r.outcome = PricingResult::Outcome::AskPrice;
                return r;
            }
            r.unitPrice = *in.typedPrice;
            r.manualPrice = true;
        }
    }
    // Tax.
    if (p.taxed)
        r.taxRate = in.storeTaxRate;
    return r;
}

} // namespace pos
