#pragma once
// The open sale of a counter, as plain data, and its totals.
//
// A sale is a list of lines in the order they were added: item lines (a
// product rung, with the InvoiceDetails row that stores it), tender lines
// (a partial payment, added by checkout) and the food-stamp tax-exempt line.
// The totals are a pure function of the lines: nothing is kept that could
// disagree with them.
#include "money.h"

#include <QString>
#include <vector>

namespace pos {

enum class LineKind { Item, Tender, TaxExempt };

// The marker texts of tender lines and of the tax-exempt line, as the grid
// shows them in its code and description columns.
namespace Markers {
inline const QString kCash = QStringLiteral("TENDER CASH");
inline const QString kCheck = QStringLiteral("TENDER CHECK");
inline const QString kCreditCard = QStringLiteral("TENDER CREDIT CARD");
inline const QString kDebitCard = QStringLiteral("TENDER DEBIT CARD");
inline const QString kHouseAccount = QStringLiteral("TENDER HOUSE ACCOUNT");
inline const QString kFoodStamp = QStringLiteral("TENDER FOOD STAMP");
inline const QString kTaxExempt = QStringLiteral("TAX EXEMPT FOOD STAMP");
// The marker of a tender type ("Cash", "Check", "Credit Card", "Debit Card",
// "House Account", "Food Stamp"); empty for any other text.
QString forTenderType(const QString &tenderType);
}

// The cent amounts of one item line. The extension and the tax are each
// rounded once to cents (half away from zero) from the exact unit price x
// quantity (x rate), so the stored row (price, quantity, rate), the grid
// and the totals always give the same figures.
struct LineAmounts {
    Money extension;
    Money tax;
    Money total() const { return extension + tax; }
};
LineAmounts lineAmounts(Money unitPrice, Quantity qty, Quantity ratePercent);

struct SaleLine {
    LineKind kind = LineKind::Item;
    qint64 detailId = 0;      // InvoiceDetails.InvoiceDetailID (item lines)
    QString code;             // product code, or the marker text
    QString qtyText;          // the quantity as entered ("3", "-1", "1.25")
    Quantity qty;
    QString description;      // ItemDescription, or the marker text
    Money unitPrice;
    Quantity taxRate;         // percent, 0 for an untaxed product
    Money extension;
    Money tax;                // item lines: the line tax
    Money lineTotal;          // item: extension + tax; tender: minus the amount
    QString dept;             // Inventory.DeparmentID
    bool foodStamp = false;   // the product is food-stamp eligible
    bool linked = false;      // rung automatically after the line before it (ReturnItem)

    static SaleLine item(qint64 detailId, const QString &code, const QString &qtyText, const QString &description,
                         Money unitPrice, Quantity taxRate, const QString &dept, bool foodStamp, bool linked);
    // A partial payment: the amount is positive; the line holds its negative.
    static SaleLine tender(const QString &marker, Money amount);
    // The food-stamp tax exemption: its amount is not kept on the line but
    // always follows the food stamps tendered (SaleTotals::taxExempted).
    static SaleLine taxExempt();
};

struct SaleTotals {
    Money subTotal;       // extensions of the item lines
    Money tax;            // item tax, lowered by the tax-exempt line
    Money total;          // amount still due
    Money itemTax;        // tax of the item lines (the invoice's OrderTax)
    Money itemTotal;      // extensions and tax of the item lines (OrderTotal)
    Money foodStampTotal; // extensions of the food-stamp eligible lines
    Money foodStampTax;   // tax of the food-stamp eligible lines
    Money foodStampPaid;  // what the food-stamp tender pays: its amount, at most the eligible total
    Money taxExempted;    // the eligible tax forgiven (the tax-exempt line's amount)
    Quantity itemCount;   // quantities of the item lines that are not linked
    Quantity linkedCount; // quantities of the linked lines
};

// The sale on a counter. The counter's widgets show these values; the
// counter workspace's setters are the one way to change them.
struct Sale {
    std::vector<SaleLine> lines;
    QString invoiceNumber;      // InvoiceID of the open sale, empty when none
    QString customerId = "0";   // Customers.CustomerID, "0" for the walk-in customer
    bool recalled = false;      // the sale on screen was recalled or reloaded
    bool wic = false;           // WIC mode
    bool hasItems() const;      // at least one item line: a sale is open
    bool hasLine(const QString &code) const;
    bool walkIn() const { return customerId.trimmed().isEmpty() || customerId.trimmed() == "0"; }
    void clear();               // lines only: the counter's CleanGrid
};

// A count of items as the invoice stores it (ItemQty, ReturnQty): the
// quantities' sum rounded half away from zero to a whole number, for a
// finished sale and a cancelled one alike.
int wholeItemCount(Quantity quantities);

// The six amounts of a sale by tender kind, as the invoice's tender
// columns hold them.
struct TenderSums {
    Money cash, check, creditCard, debitCard, houseAccount, foodStamp;
    // The sum of a tender type ("Cash" ...); nullptr for another text.
    Money *of(const QString &tenderType);
    bool isZero() const;
};
// The amounts of the sale's tender lines by kind.
TenderSums tenderSums(const Sale &sale);
// The tender type of a marker ("TENDER CASH" -> "Cash"), "" for none.
QString tenderTypeOf(const QString &marker);

// The totals of a sale:
// - sub-total: the sum of the item lines' extensions;
// - food stamps pay eligible goods only: the "TENDER FOOD STAMP" line pays
//   its amount, at most the eligible total (an amount above it is
//   food-stamp change when the sale is finished);
// - the tax forgiven with the tax-exempt line is the eligible lines' tax in
//   the share of the eligible total that food stamps paid (all of it when
//   they cover it), rounded to cents;
// - tax: the sum of the item lines' tax, less the tax forgiven;
// - total (still due): the item lines' totals, less each other tender
//   line's amount, less what food stamps paid, less the tax forgiven.
SaleTotals computeTotals(const Sale &sale);
// The eligible tax forgiven when food stamps pay `paid` of the eligible
// total: eligibleTax x paid / eligibleTotal rounded to cents, all of it
// when paid covers the total, nothing when nothing is paid.
Money exemptedTax(Money eligibleTax, Money paid, Money eligibleTotal);

} // namespace pos
