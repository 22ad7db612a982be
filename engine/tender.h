#pragma once
// Taking a payment for the sale on a counter, without widgets.
//
// A tender is one payment of one kind (cash, check, credit card, debit
// card, house account, food stamp). It is either partial, and then adds its
// lines to the sale (a tender line; a food-stamp tender also the tax
// exemption), or it covers what is still due and finishes the sale
// (finishsale.h). A sale carries at most three tender lines.
//
// Each kind is one small class (TenderKind) with its own refusals and its
// effect on the sale; decideTender() runs the rules common to all kinds in
// their order and asks the kind for the rest. The tender screen only shows
// the outcome.
#include "money.h"
#include "sale.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace pos {

// What the sale's lines say for a tender.
struct SaleFacts {
    int tenderLines = 0;            // lines of any of the six tender markers
    TenderSums sums;                // the tender lines' amounts by kind
    Money foodStampTotal;           // extensions of the food-stamp eligible lines
    Money foodStampTax;             // tax of those lines
    bool hasEligibleItem = false;   // a food-stamp eligible item line
    bool hasNonEligibleItem = false;// an item line that is not eligible
    Money foodStampTendered;        // the amount of the "TENDER FOOD STAMP" line, 0 when none
    Money itemTotal;                // extensions and tax of the item lines
    static SaleFacts of(const Sale &sale);
};

// A refusal: its message and title, as the cashier sees them.
struct Refusal {
    QString text;
    QString title;
    // The walk-in house-account refusal gives hold, cancel and remove back.
    bool enablesActions = false;
};

// The sale's customer as the house account needs it. A customer that is
// attached but not on file has no creditLimit.
struct TenderCustomer {
    bool attached = false;          // not the walk-in customer
    QString customerId;             // Customers.CustomerID, "0" for walk-in
    bool onFile = false;
    Money creditLimit;
};
// Reads the customer (by CustomerID, passed as a value).
TenderCustomer lookUpCustomer(const QString &customerId);
// The same, read at the first call and remembered (TenderCase::customer).
std::function<TenderCustomer()> customerReadOnce(const QString &customerId);

// One tender as the cashier gave it.
struct TenderCase {
    QString tenderType;             // "Cash", "Check", "Credit Card", "Debit Card", "House Account", "Food Stamp"
    Money amount;                   // the amount box
    Money due;                      // the screen's due amount (the eligible total for food stamps)
    Money counterTotal;             // the counter's total
    SaleFacts facts;
    // Read once, when a rule needs it.
    std::function<TenderCustomer()> customer;
};

class TenderKind {
public:
    virtual ~TenderKind() = default;
    // The kind of a tender type; nullptr for another text.
    static const TenderKind *forType(const QString &tenderType);

    virtual QString type() const = 0;
    QString marker() const { return Markers::forTenderType(type()); }
    // A refusal before anything is decided (the food-stamp tender must be
    // the first and needs eligible goods; a house account cannot be
    // over-tendered).
    virtual std::optional<Refusal> refuseAtOnce(const TenderCase &) const { return std::nullopt; }
    // Whether the payment covers what is still due.
    virtual bool covers(const TenderCase &c) const { return c.counterTotal <= c.amount; }
    // A refusal of the kind when its line is to be added.
    virtual std::optional<Refusal> refuseLine(const TenderCase &) const { return std::nullopt; }
    // The lines this tender adds to the sale, in order.
    virtual std::vector<SaleLine> lines(const TenderCase &c) const { return {SaleLine::tender(marker(), c.amount)}; }
};

// The refusals every tender shares.
namespace TenderRefusals {
Refusal noBalance();
Refusal tooManyTenders();
Refusal mustFinalize();
Refusal creditLimit(Money limit);
}

// The house account is charged for goods only: the sum of its tender
// lines never exceeds the item lines' total (nor, on a return, credits
// more than it). Checked when items change while tender lines stand, and
// when a tender is taken: "You cannot over-tender in house account.".
std::optional<Refusal> refuseHouseAccountAboveItems(Money houseAccount, Money itemTotal);
std::optional<Refusal> refuseHouseAccountAboveItems(const Sale &sale);

struct TenderDecision {
    enum class Outcome { Refused, Partial, Finishes };
    Outcome outcome = Outcome::Refused;
    Refusal refusal;                // Refused
    std::vector<SaleLine> lines;    // the lines the tender adds (Partial and Finishes)
};

// The rules of one tender, in their order: the kind's first refusals, a
// due amount of 0, whether it covers the sale, the three-tender limit (a
// third tender must finish the sale), the kind's line refusals and, when
// it finishes, the credit limit of the sale's customer.
TenderDecision decideTender(const TenderCase &c);

} // namespace pos
