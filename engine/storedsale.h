#pragma once
// A stored sale as it is read back to be put on a counter as the open
// sale: the reload by invoice number and the recall of a held sale both
// read it here (and show it the same way, storedsaleview.h).
#include "money.h"
#include "sale.h"

#include <QSqlRecord>
#include <array>
#include <optional>
#include <vector>

namespace pos {

struct StoredSale {
    qint64 invoiceId = 0;
    QSqlRecord invoice;                // its Invoices row
    QSqlRecord customer;               // its customer's Customers row (empty: walk-in, or gone)
    std::vector<SaleLine> lines;       // its lines in key order, taxed at today's rate
    std::vector<QString> productsGone; // codes of lines whose product is no longer in Inventory
    Quantity rate;                     // the store's tax rate they were taxed at
    TenderSums tenders;                // the invoice's tender columns
    bool held() const;
};

// Reads a sale (Type "Sales") with its lines; nullopt when there is none.
// A line whose product is gone shows without description and department,
// untaxed. Throws DbError when anything cannot be read.
std::optional<StoredSale> readStoredSale(qint64 invoiceId);

// The tender lines of stored payments, in the order cash, house account,
// check, credit card, debit card, then the food-stamp tender after its
// tax-exempt line.
std::vector<SaleLine> tenderLinesOf(const TenderSums &tenders);
// The tender kinds of tender lines other than food stamps, in that order.
const std::array<const char *, 5> &storedMoneyKinds();

} // namespace pos
