#pragma once
// The store's checks and pricing of a product on its way to a sale line,
// on both counters (the checks the counters use; itemchecks.h has the seam).
//
// The rules themselves are plain: priceLine() (pricing.h) takes what the
// counter and the database say and returns the unit price and tax rate, the
// need for a typed price, or the reason of a refusal.
//
// StoreItemChecks runs them with the steps that need a person or a device,
// in this order:
// 1. the scale: a product weighed on this station (Scale/UseScale) asks the
//    scale for its weight and waits; the reply resumes the entry with the
//    weight as the line's quantity; a silent scale or one that answers no
//    weight rings nothing ("Scale not responding."); a reply is read only
//    at the end of its own wait: one that comes later is dropped before the
//    next request, never taken as the next weighing's weight;
// 2. the stock test (Registers/Sales);
// 3. the WIC rule: in WIC mode only WIC-approved products (frmNotWic);
// 4. the unit price: the embedded price (a code whose price digits are no
//    price, or 0000, is refused like a zero price), else the price of the
//    customer's level (1 to 10; any other level and a customer that cannot
//    be found price at level 1); a price of 0 on a manual-price product
//    takes the amount typed before "@" ("5@code" is $5.00), or asks the
//    manual price dialog (frmItemPrice); on any other product it is refused
//    with a message;
// 5. the age check of the product's department (frmAgeVerify);
// 6. the item message, after its sound (frmItemMessageShow);
// 7. the tax rate of TaxInfo on a taxed product.
// The linked product that follows a line is neither weighed nor WIC-tested.
// A read of the database that fails (the price level, the tax rate, the
// age limit, the item message) refuses the line with a message: nothing is
// rung unchecked or at a wrong price.
#include "itemchecks.h"
#include "pricing.h"

#include <optional>

namespace pos {

class StoreItemChecks : public ItemChecks {
public:
    CheckResult check(const CheckRequest &request) override;
};

// The price level of the counter's customer: the walk-in row (customer
// number "0") for a walk-in sale, else the row of the sale's CustomerID;
// 1 when the row is missing or its level is not 1 to 10. Throws DbError
// when Customers cannot be read.
int customerPriceLevel(const CounterWorkspace &counter);

// The scale's reply timer on each counter (TMRComm, 500 ms).
inline constexpr int kScaleReplyMs = 500;
// A weighing asked for by the counter and not answered yet.
bool weighing(CounterWorkspace &counter);

} // namespace pos
