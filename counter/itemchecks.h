#pragma once
// The checks and the price of a product on its way to a sale line: the one
// seam between the item entry and the rules of pricing (stock, WIC, price
// level, manual price, scale, age, item message, tax rate).
//
// The item entry asks check() once the product is found and before
// anything is written. The answer either lets the line be written (with its
// unit price and tax rate), refuses it (nothing is written; the checks have
// already told the cashier), or waits: a dialog or a device was started and
// will ring the entry again with ItemEntryEngine::resume() once it has its
// answer (the typed price in gUnitPrice, the weight in the quantity box).
#include "money.h"
#include "salerecords.h"

#include <QString>
#include <memory>

namespace pos {

class CounterWorkspace;

struct CheckRequest {
    const Product &product;
    Quantity qty;              // the quantity box, negative for a return
    bool linked = false;       // the linked product rung after its parent
    bool embedded = false;     // the code carried the price
    Money embeddedPrice;
    Money atAmount;            // the amount typed before "@" (0 when none)
    CounterWorkspace &counter;
};

struct CheckResult {
    enum class Outcome { Ring, Refused, Waiting };
    Outcome outcome = Outcome::Refused;
    Money unitPrice;
    Quantity taxRate;
    static CheckResult ring(Money price, Quantity rate) { return {Outcome::Ring, price, rate}; }
    static CheckResult refused() { return {Outcome::Refused, {}, {}}; }
    static CheckResult waiting() { return {Outcome::Waiting, {}, {}}; }
};

class ItemChecks {
public:
    virtual ~ItemChecks() = default;
    virtual CheckResult check(const CheckRequest &request) = 0;
};

// The checks the counters use (StoreItemChecks, itempricing.h);
// setItemChecks replaces them (nullptr: the store's checks again).
ItemChecks &itemChecks();
void setItemChecks(std::unique_ptr<ItemChecks> checks);

// The stock test: false (after its message, with the stock on hand in the
// code box) when the quantity exceeds the stock and the station does not
// sell below zero (Registers/Sales, "True" when missing).
bool stockAllows(const CheckRequest &request);

} // namespace pos
