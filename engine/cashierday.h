#pragma once
// The cashier's day without windows: the drawer opened without a sale, the
// paid-outs and drops, the held-sale checks, the shift totals and the
// shift report with its record.
//
//     ShiftTotals t = shiftTotals(cashierId);         // the cashier's documents of the day
//     DayOperations ops = operationsOf(cashierId);    // no-sales and cancels
//     storeTotalsRow("ShiftReport_1", t, ops, cashierId);
//     PrintOutcome p = printTotalsReport(sw, TotalsReport::Shift, t, ops, cashierId);
//
// The totals read the day's shift copy (Open_Shift) and the lines of its
// documents (InvoiceDetails) as the writers store them: amounts in
// ten-thousandths, an empty value counting as 0.
#include "cSetDfltPrinter.h"
#include "money.h"
#include "report.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace pos {

// Set while this station closes the day: the shift report it prints first
// then does not sign the cashier off.
bool &gCloseDayRunning();

// A drawer opened without a sale: the cashier's NoSale raised by one and
// DateO set to today. Throws DbError.
void recordNoSale(const QString &cashierId);

// Sales on hold: of the cashier (when given), or of anybody.
bool cashierHasHeldSales(const QString &cashierId);
bool anySaleHeld();

// A paid-out (cash paid to someone) or a drop (cash and checks taken out of
// the drawer): the document and its copy in the day's shift, in one
// transaction. An amount not given stays empty. Returns the InvoiceID;
// throws DbError (nothing kept).
struct PaidOutDoc {
    bool drop = false;
    std::optional<Money> amount; // PaidOut, or DropCash of a drop
    std::optional<Money> check;  // DropCheck of a drop
    QString comments;
};
qint64 storePaidOut(const PaidOutDoc &doc, const QString &cashierId, const QDateTime &when);
// The paid-out slip ("PaidIn.rpt") of a document, one copy on the slip printer.
PrintOutcome printPaidOutSlip(cSetDfltPrinter &printerSwitch, qint64 invoiceId);

// The cashier's counters of the day (POS_OPERATIONS): 0 when there is no row.
struct DayOperations {
    int noSale = 0;
    int tranQty = 0;
    Money tranAmount;
};
DayOperations operationsOf(const QString &cashierId);

struct ShiftTotals {
    Money cash, wic, houseAccount, totalRoa, debit, credit, check, totalAdjustment, returnsCash, foodStamp,
        untaxedSales, taxableSales, nonTaxableSales, taxesCollected, taxExempt, paidOut, dropTotal, dropCash,
        dropCheck;
    // Payments on account by kind (in cash, check, debit and credit too).
    Money roaCash, roaCheck, roaDebit, roaCredit;
    // Return lines: the quantities returned (all, and those of taxed lines)
    // and the tax given back.
    Quantity returnedQty, taxedReturnedQty;
    Money taxCredit;
    int documents = 0;
};

// Both reports count alike, each figure what a person counts in the drawer
// (README, "The drawer's figures"): Cash is the cash taken less all change
// handed back (Change and FSChange, both given in cash); FoodStamp is the
// food stamps taken, which all stay.
// The cashier's documents of the day (Open_Shift rows of that CashierID).
ShiftTotals shiftTotals(const QString &cashierId);
// The documents a close day counted (those named in Closeday): every cashier's.
ShiftTotals closeDayTotals();

// A row of ShiftReport_1 or Closeday_report with the totals, the no-sale
// count, the cashier and the day (today unless given). Returns its AutoId;
// throws DbError.
qint64 storeTotalsRow(const QString &table, const ShiftTotals &totals, const DayOperations &ops,
                      const QString &cashierId, const QDate &day = QDate::currentDate());

// The shift counters of the session as a report leaves them.
void setShiftCounters(const ShiftTotals &totals, const DayOperations &ops);

enum class TotalsReport { Shift, CloseDay };
// Prints "ShiftReport.rpt" (the cashier's, with the cashier's name) or
// "Closeday.rpt" (the store's) on the receipt printer, putting the print
// target back whatever becomes of the job.
// The report's file and its fields, as the printing fills them.
QString totalsReportFile(TotalsReport kind);
QVariantMap totalsReportFields(TotalsReport kind, const ShiftTotals &totals, const DayOperations &ops,
                               const QString &cashierId);
PrintOutcome printTotalsReport(cSetDfltPrinter &printerSwitch, TotalsReport kind, const ShiftTotals &totals,
                               const DayOperations &ops, const QString &cashierId);

// The last finished sale's receipt again (the cash or the WIC receipt, by
// LastInv), one copy when its copies setting is missing or "0". Returns
// what went wrong; "" when printed.
QString reprintLastInvoice(cSetDfltPrinter &printerSwitch);

} // namespace pos
