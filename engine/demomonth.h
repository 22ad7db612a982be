#pragma once
// A month of the store's business for the demo, the report tests and the
// benchmarks: sales (cash with change, check, card, house account, food
// stamps on taxed and untaxed goods, in part or above the goods, WIC with
// serials), returns, removed lines, cancelled sales, held sales recalled
// and finished later in the day, payments on account tendered with
// change, adjustments either way, paid-outs and drops, receivings, and the
// shift reports and close day of every day but the last, which is still
// going on (its documents are the day's shift, a held sale or two among
// them).
//
// Every row is written by the routines the counters, checkout and the
// house-account screens write with (salerecords.h, tender.h and
// finishsale.h, holdsale.h, wicsale.h, houseaccount.h, cashierday.h,
// closeday.h, receiving.h), so the month's rows are the counters' rows: a
// sale stores the cash tendered and the change given, a cancelled sale
// leaves its copy in CanceledInvoices and no invoice, a food-stamp sale
// its exempted tax. The figures follow from a seed, so two runs with the
// same options write the same rows.
//
// The month adds what it needs to the store it is given: tobacco ("MSA")
// and smokeless ("MSA2") products, customers flagged for the tobacco files,
// cashiers, a vendor; the rest of the store's products are sold as well.
#include <QDate>

namespace pos {

struct DemoMonthOptions {
    QDate first = QDate::currentDate().addDays(-29);
    int days = 30;
    int salesPerDay = 40;   // sales rung a day (the other documents come on top)
    quint32 seed = 20070601;
};

struct DemoMonthCounts {
    int invoices = 0;       // the Invoices rows the month leaves
    int sales = 0;          // finished sales among them
    int lines = 0;          // their InvoiceDetails rows
};

// Writes the month into the store's database (gConn), in one transaction.
// Throws DbError (nothing kept).
DemoMonthCounts GenerateDemoMonth(const DemoMonthOptions &options = {});

// The demo store: the store of loadDemoData (seed.h) and the month before
// today, in one transaction. Throws DbError.
void loadDemoStore();

} // namespace pos
