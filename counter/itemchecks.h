#pragma once
// The checks and the price of a product on its way to a sale line: the one
// seam between the item entry and the rules of pricing (stock, WIC, price
// level, manual price, scale, age, item message, tax rate).
//
// The item entry asks check() once the product is found and before
// anything is written. The answer either lets the line be written (with its
// unit price, tax rate and, for a weighed product, its quantity), refuses
// it (nothing is written; the checks have already told the cashier), or
// waits: a dialog or a device was started and will resume the entry with
// its answer (ItemEntryEngine::resume). The entry then asks check() again
// with every answer it has got so far, so a step that has its answer goes
// on without asking twice.
#include "money.h"
#include "salerecords.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace pos {

class CounterWorkspace;

// What the people and devices a waiting entry asked have answered.
struct EntryAnswers {
    std::optional<Quantity> weight; // the scale's weight
    std::optional<Money> price;     // the amount typed in the manual price dialog
    bool ageApproved = false;       // the age dialog let the customer buy
    bool messageSeen = false;       // the item message was shown and closed
    QStringList accessGranted;      // form names a supervisor's override granted for this line
};

struct CheckRequest {
    const Product &product;
    Quantity qty;              // the quantity box, negative for a return
    bool linked = false;       // the linked product rung after its parent
    bool embedded = false;     // the code carried the price
    Money embeddedPrice;
    Money atAmount;            // the amount typed before "@" (0 when none)
    CounterWorkspace &counter;
    const EntryAnswers &answers;
};

struct CheckResult {
    enum class Outcome { Ring, Refused, Waiting };
    Outcome outcome = Outcome::Refused;
    Money unitPrice;
    Quantity taxRate;
    // The line's quantity when the checks set it (a weight), with its text.
    std::optional<Quantity> qty;
    QString qtyText;
    static CheckResult ring(Money price, Quantity rate) { return {Outcome::Ring, price, rate, {}, {}}; }
    static CheckResult refused() { return {Outcome::Refused, {}, {}, {}, {}}; }
    static CheckResult waiting() { return {Outcome::Waiting, {}, {}, {}, {}}; }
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

} // namespace pos
