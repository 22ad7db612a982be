#pragma once
// A stored sale (storedsale.h) shown on a counter as its open sale.
#include "storedsale.h"

namespace pos {

class CounterWorkspace;

// Shows the sale on an empty counter: invoice number, WIC mode (asking
// nothing), lines, the customer (the walk-in customer when the stored one
// is gone), the earlier tenders as tender lines with their quick tenders
// off and the others on, the food-stamp tender with its tax-exempt line,
// and marks it recalled.
void showStoredSale(CounterWorkspace &counter, const StoredSale &sale);

} // namespace pos
