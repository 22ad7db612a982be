#pragma once
// A month of the store's business for the demo, the report tests and the
// benchmarks: sales (cash, check, card, house account, food stamps, WIC
// with serials), returns, held sales, payments on account, adjustments,
// paid-outs and drops, voided invoices and deleted items, receivings, and
// the shift and close-day rows of every day.
//
// Every document is stored as the counters and checkout store it: a sale's
// lines hold the product code, quantity, unit price, department name and
// tax rate; its sub-total is the sum of Qty x UnitPrice rounded to cents
// per line, its tax the sum of each taxed line's tax rounded to cents, its
// total their sum; a house-account charge raises the customer's balance
// and a payment on account lowers it. The figures follow from a seed, so
// two runs with the same options write the same rows.
//
// The month adds what it needs to the store it is given: tobacco ("MSA")
// and smokeless ("MSA2") products, customers flagged for the tobacco files,
// cashiers, a vendor; the rest of the store's products are sold as well.
#include "db.h"

#include <QDate>

namespace pos {

struct DemoMonthOptions {
    QDate first = QDate::currentDate().addDays(-29);
    int days = 30;
    int salesPerDay = 40;   // sales documents a day (the other kinds come on top)
    quint32 seed = 20070601;
};

struct DemoMonthCounts {
    int invoices = 0;       // every Invoices row written
    int sales = 0;
    int lines = 0;
};

DemoMonthCounts GenerateDemoMonth(Database &db, const DemoMonthOptions &options = {});

} // namespace pos
