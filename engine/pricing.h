#pragma once
// The price and tax of a product on its way to a sale line, as a plain
// rule: priceLine() takes what the counter and the database say (the
// quantity, the customer's price level, the store's tax rate, the
// station's stock switch, WIC mode, a typed price) and returns the unit
// price and tax rate, the need for a typed price, or the reason of a
// refusal. No window and no database is involved.
#include "money.h"
#include "salerecords.h"

#include <optional>

namespace pos {

struct PricingInput {
    const Product &product;
    Quantity qty;                    // the line's quantity (a weight for a weighed product)
    bool linked = false;
    bool embedded = false;           // the code carried the price
    Money embeddedPrice;
    int priceLevel = 1;              // the customer's level, 1 to 10
    std::optional<Money> typedPrice; // a manual price: the dialog's amount, or the amount before "@"
    bool wicMode = false;
    bool sellBelowZero = true;       // Registers/Sales
    Quantity storeTaxRate;           // TaxInfo's rate (used on taxed products)
};

struct PricingResult {
    enum class Outcome { Priced, AskPrice, NotEnoughStock, NotWic, NoPrice };
    Outcome outcome = Outcome::Priced;
    Money unitPrice;
    Quantity taxRate;
    bool manualPrice = false; // the unit price is the typed one
};

// In this order: the stock test (a quantity above the stock on hand when
// the station does not sell below zero), the WIC rule (in WIC mode only
// WIC-approved products; a linked line is not tested), the unit price
// (the embedded price, else the customer's level 1 to 10, any other level
// pricing at 1; a zero price asks for a typed one on a manual-price
// product and is refused on any other), then the store's rate on a taxed
// product.
PricingResult priceLine(const PricingInput &input);

} // namespace pos
