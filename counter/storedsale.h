#pragma once
// A stored sale put back on a counter as the open sale: the reload by
// invoice number and the recall of a held sale both read it here and show
// it the same way.
#include "money.h"
#include "sale.h"

#include <QSqlRecord>
#include <optional>
#include <vector>

namespace pos {

class CounterWorkspace;

struct StoredSale {
    qint64 invoiceId = 0;
    QSqlRecord invoice;                // its Invoices row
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

// Shows the sale on an empty counter: invoice number, WIC mode (asking
// nothing), lines, the customer (the walk-in customer when the stored one
// is gone), the earlier tenders as tender lines with their quick tenders
// off and the others on, the food-stamp tender with its tax-exempt line,
// and marks it recalled.
void showStoredSale(CounterWorkspace &counter, const StoredSale &sale);

} // namespace pos
