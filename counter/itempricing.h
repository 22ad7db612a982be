#pragma once
// The store's checks and pricing of a product on its way to a sale line,
// on both counters (the checks the counters use; itemchecks.h has the seam):
//
// 1. the scale: a product weighed on this station (Scale/UseScale) asks the
//    scale for its weight and waits; the reply puts the weight into the
//    quantity box and rings the entry again; a silent scale or one that
//    answers no weight rings nothing ("Scale not responding.");
// 2. the stock test (Registers/Sales);
// 3. the WIC rule: in WIC mode only WIC-approved products (frmNotWic);
// 4. the unit price: the embedded price, else the price of the customer's
//    level (1 to 10; any other level and a customer that cannot be found
//    price at level 1); a price of 0 takes the price typed in the manual
//    price dialog (frmItemPrice) on a manual-price product, and is refused
//    with a message on any other;
// 5. the age check of the product's department (frmAgeVerify);
// 6. the item message, after its sound (frmItemMessageShow);
// 7. the tax rate of TaxInfo on a taxed product.
// The linked product that follows a line is neither weighed nor WIC-tested.
#include "itemchecks.h"

namespace pos {

class StoreItemChecks : public ItemChecks {
public:
    CheckResult check(const CheckRequest &request) override;
};

// The price level of the counter's customer: the walk-in row (customer
// number "0") while the panel shows WALK-IN, else the row of the panel's
// CustomerID; 1 when the row is missing or its level is not 1 to 10.
int customerPriceLevel(const CounterWorkspace &counter);

// The scale's reply timer on each counter (TMRComm, 500 ms).
inline constexpr int kScaleReplyMs = 500;
// A weighing asked for by the counter and not answered yet.
bool weighing(CounterWorkspace &counter);

} // namespace pos
