#pragma once
// Finishing a sale: the tender that covers it completes the invoice.
//
//     FinishedSale f = prepareFinish(sale, tender, decision.lines, customer);
//     storeFinishedSale(f, cashierId);   // one transaction; throws DbError
//     QStringList problems = printSaleDocuments(printerSwitch, f.invoiceId);
//     OpenCashDrawers();
//
// storeFinishedSale writes everything of the sale in one transaction: the
// invoice's amounts, the live-log "Tender" row, the customer's
// house-account balance (one atomic statement), LastInv and the day's copy
// in Open_Shift. When any of it fails nothing is kept. Printing and the
// drawers come after the commit and never undo the sale.
#include "cSetDfltPrinter.h"
#include "tender.h"

#include <QStringList>
#include <optional>

namespace pos {

struct FinishedSale {
    qint64 invoiceId = 0;
    TenderSums sums;            // every tender of the sale, this one included
    // What the change screen shows and the invoice keeps: Change, the
    // change given of a cash, check or card tender (a refund given short
    // too), and FSChange, the food-stamp change; both are handed back in
    // cash (README, "The drawer's figures").
    Money change;
    Money foodStampChange;      // an earlier food-stamp line's and this tender's
    Money tendered;             // TenderC: the amount of this tender
    Money subTotal, tax, total; // of the item lines
    std::optional<Money> taxExempt; // the food-stamp exemption (negative), when the sale has one
    Money tenderAmount;         // what the tenders settled: the total less the exempted tax
    QString customerId;         // the sale's customer ("0": walk-in)
    bool customerOnFile = false;// CustomerID is written only for a walk-in sale or a customer on file
    int itemQty = 0, returnQty = 0;
    QString methodPayment;
};

// Works out the finished sale from the lines on the counter, the tender
// that covers it and the lines that tender adds.
FinishedSale prepareFinish(const Sale &sale, const TenderCase &tender, const std::vector<SaleLine> &added,
                           const TenderCustomer &customer);

// Stores the finished sale in one transaction; throws DbError (nothing
// written) when a step fails or the invoice or the charged customer is
// not in the database.
void storeFinishedSale(const FinishedSale &sale, const QString &cashierId);

// The copies a copies setting asks for: a value that reads as 0 asks for
// none; a missing or unreadable value for one.
int copiesToPrint(const QString &setting);

// Prints the receipt ("CashReceipt.rpt" on the cash receipt printer) and,
// when the station prints kitchen tickets, the ticket ("Kitchen.rpt" on
// the kitchen printer); a receipt copies setting of "0" prints neither.
// A document kind whose printer is not set up goes to the system's default
// printer (never changed); with no default either, it is not printed and
// the status line says so once. Returns what went wrong, one text per
// failed job.
QStringList printSaleDocuments(cSetDfltPrinter &printerSwitch, qint64 invoiceId);

} // namespace pos
