/*
 * Adds up the money and quantities of the documents in Open_Shift, either one cashier's or those
 * listed in Closeday, and passes the result on. Both selections go through totalsOf, which reads
 * the documents' own columns first and their lines second, with the same condition. The resulting
 * ShiftTotals, together with the DayOperations kept per cashier in POS_OPERATIONS, can be stored
 * as a table row, set into the shift counters or turned into report fields. Paid-outs and drops
 * are stored here too and copied to Open_Shift, from which the totals pick them up.
 */
#include "cashierday.h"

#include "db.h"
#include "invoicedocs.h"
#include "printing.h"
#include "programstate.h"
#include "sale.h"
#include "salerecords.h"
#include "session.h"
#include "timefmt.h"

#include <QSqlQuery>

namespace pos {

namespace {
// gCloseDayRunning gives out a reference to this mark, so callers can set it through the call as
// well as read it.
bool closeDayRunning = false;
const ResetStep resetCloseDayMark("close-day mark", [] { closeDayRunning = false; });

Money moneyAt(const QSqlQuery &q, int i) { return Money::fromDb(q.value(i)); }

// Adds the day's documents chosen by the condition (on Open_Shift as o)
// and their lines into the totals.
ShiftTotals totalsOf(const QString &where, const QVariantList &values)
{
    Database &db = gConn();
    ShiftTotals t;
    // The documents' own columns, summed by the database (whole
    // ten-thousandths, so the sums are exact). Type is compared without
    // regard to case: payments on account are stored "Roa" and "ROA".
    const QString roa = QStringLiteral(R"(UPPER(TRIM(COALESCE(o."Type", ''))) = 'ROA')");
    const QString adj = QStringLiteral(R"(UPPER(TRIM(COALESCE(o."Type", ''))) = 'ADJ')");
    auto ofRoa = [&roa](const char *column) {
        return QStringLiteral(R"(SUM(CASE WHEN %1 THEN o."%2" END))").arg(roa, column);
    };
    // The moneyAt indexes below follow this column order: 0 the count, 1 to 5 the plain sums, 6 to
    // 9 the payments on account, 10 to 17 the rest. A column put in the middle shifts each index
    // after it.
    QSqlQuery h = db.exec(QStringLiteral(R"(
        SELECT COUNT(*), SUM(o."Cash"), SUM(o."Change"), SUM(o."Check"), SUM(o."DebitCard"), SUM(o."CreditCard"),
               %2, %3, %4, %5, SUM(CASE WHEN NOT (%6) AND NOT (%7) THEN o."HouseAccount" END),
               SUM(o."FoodStamp"), SUM(o."FSChange"), SUM(o."TaxExempt"), SUM(o."PaidOut"), SUM(o."DropCash"),
               SUM(o."DropCheck"), SUM(o."ADJAmount")
        FROM "Open_Shift" o WHERE %1)")
                              .arg(where, ofRoa("Cash"), ofRoa("Check"), ofRoa("DebitCard"), ofRoa("CreditCard"),
                                   roa, adj),
                          values);
    // With 50.00 cash taken, 12.50 change and 0.40 food-stamp change, the cash total is 37.10.
    if (h.next()) {
        t.documents = h.value(0).toInt();
        // What stays in the drawer: the cash taken less every change handed
        // back in cash, the food-stamp change included.
        t.cash = moneyAt(h, 1) - moneyAt(h, 2) - moneyAt(h, 12);
        // The column sums hold the payments on account already; they are
        // shown apart in TotalRoa.
        t.check = moneyAt(h, 3);
        t.debit = moneyAt(h, 4);
        t.credit = moneyAt(h, 5);
        t.roaCash = moneyAt(h, 6);
        t.roaCheck = moneyAt(h, 7);
        t.roaDebit = moneyAt(h, 8);
        t.roaCredit = moneyAt(h, 9);
        t.totalRoa = t.roaCash + t.roaCheck + t.roaDebit + t.roaCredit;
        // Payments on account and adjustments are left out of this sum by the query, so it holds
        // the house-account amounts of the other documents alone.
        t.houseAccount = moneyAt(h, 10);
        // Every food stamp taken stays: their change was given in cash.
        t.foodStamp = moneyAt(h, 11);
        t.taxExempt = moneyAt(h, 13);
        t.paidOut = moneyAt(h, 14);
        t.dropCash = moneyAt(h, 15);
        t.dropCheck = moneyAt(h, 16);
        t.dropTotal = t.dropCash + t.dropCheck;
        t.totalAdjustment = moneyAt(h, 17);
    }

    // The lines, each priced as the counters price it (amount and tax
    // rounded to cents), so the taxes add up to the invoices' own.
    QSqlQuery l = db.exec(QStringLiteral(R"(
        SELECT d."Qty", d."UnitPrice", d."tax",
               CASE WHEN o."WicSerial" IS NOT NULL AND o."WicSerial" <> '' THEN 1 ELSE 0 END
        FROM "Open_Shift" o JOIN "InvoiceDetails" d ON d."OrderID" = o."InvoiceID"
        WHERE %1)")
                              .arg(where),
                          values);
    while (l.next()) {
        const Quantity qty = Quantity::fromDb(l.value(0));
        const Quantity rate = Quantity::fromDb(l.value(2));
        const Money unitPrice = Money::fromDb(l.value(1));
        const bool wic = l.value(3).toInt() == 1;
        const LineAmounts a = lineAmounts(unitPrice, qty, rate);
        // WIC is a property of the document, so each of its lines counts, tax included. The same
        // lines also enter the sales sums below.
        if (wic)
            t.wic += a.total();
        // An untaxed line of a WIC document counts in nonTaxableSales but not in untaxedSales, so
        // the two differ by those amounts.
        if (rate.isZero()) {
            t.nonTaxableSales += a.extension;
            if (!wic)
                t.untaxedSales += a.extension;
        } else {
            t.taxableSales += a.extension;
            t.taxesCollected += a.tax;
        }
        // Returns are recorded in addition to the sales sums, which have already taken the line in
        // above. A line of quantity -2 at 3.00 without tax adds 2 to returnedQty and 6.00 to
        // returnsCash; tax goes to taxCredit apart, so returnsCash is without it.
        if (a.total().isNegative()) {
            const Quantity back = qty.abs();
            t.returnedQty += back;
            t.returnsCash += Money::lineExtension(unitPrice, back);
            if (rate > Quantity()) {
                t.taxCredit += a.tax.abs();
                t.taxedReturnedQty += back;
            }
        }
    }
    return t;
}

QString quantityText(Quantity q) { return q.toString(); }

PrintOutcome notPrinted(const QString &why)
{
    PrintOutcome p;
    p.error = why;
    return p;
}
} // namespace

bool &gCloseDayRunning() { return closeDayRunning; }

void recordNoSale(const QString &cashierId) { raiseOperations(cashierId, {1, 0, Money()}, QDate::currentDate()); }

bool cashierHasHeldSales(const QString &cashierId)
{
    // The query stops at the first match; the value is valid when a row was found and invalid when
    // there was none.
    return gConn()
        .scalar(R"(SELECT 1 FROM "Invoices" WHERE "OnHold" = TRUE AND "CashierID" = ? LIMIT 1)", {cashierId})
        .isValid();
}

bool anySaleHeld() { return gConn().scalar(R"(SELECT 1 FROM "Invoices" WHERE "OnHold" = TRUE LIMIT 1)").isValid(); }

qint64 storePaidOut(const PaidOutDoc &doc, const QString &cashierId, const QDateTime &when)
{
    Row columns = {{"Comments", doc.comments}};
    // An amount that was not given adds no column, which keeps it apart from an amount of zero,
    // which does.
    auto money = [&columns](const char *column, const std::optional<Money> &m) {
        if (m)
            columns.emplace_back(column, m->toDb());
    };
    // A drop may carry cash and checks; a paid-out stores amount alone, and doc.check is not
    // looked at.
    if (doc.drop) {
        money("DropCash", doc.amount);
        money("DropCheck", doc.check);
    } else {
        money("PaidOut", doc.amount);
    }
    // One transaction for both steps, because totalsOf reads Open_Shift: a document stored without
    // its copy would be missing from the shift and day totals.
    Transaction tx;
    const qint64 id =
        InvoiceDocs::add(doc.drop ? InvoiceDocs::kDrop : InvoiceDocs::kPaidOut, cashierId, when, columns);
    InvoiceDocs::copyToOpenShift(id);
    tx.commit();
    return id;
}

PrintOutcome printPaidOutSlip(cSetDfltPrinter &printerSwitch, qint64 invoiceId)
{
    const QString printer = printerOrDefault(StationPrinter::slip());
    if (printer.isEmpty())
        return notPrinted(QStringLiteral("No slip printer is set up."));
    return PrintReportFile(printerSwitch, "PaidIn.rpt", {{"InvoiceID", invoiceId}}, printer, 1);
}

DayOperations operationsOf(const QString &cashierId)
{
    DayOperations ops;
    // A cashier has one row; should two stations have added one each at
    // the same moment, both count.
    QSqlQuery q = gConn().exec(R"(SELECT SUM("NoSale"), SUM("TranQty"), SUM("TranAmount") FROM "POS_OPERATIONS"
                                  WHERE "CashierID" = ?)",
                               {cashierId});
    // Sums over no rows still give one row, of nulls, which toInt reads as 0, so a cashier without
    // a row gets zero counts.
    if (q.next()) {
        ops.noSale = q.value(0).toInt();
        ops.tranQty = q.value(1).toInt();
        ops.tranAmount = Money::fromDb(q.value(2));
    }
    return ops;
}

ShiftTotals shiftTotals(const QString &cashierId)
{
    return totalsOf(R"(o."CashierID" = ?)", {cashierId});
}

ShiftTotals closeDayTotals()
{
    // Documents of every cashier count, and the list must stand in Closeday beforehand; with an
    // empty list the totals have no documents.
    return totalsOf(R"(o."InvoiceID" IN (SELECT "InvoiceID" FROM "Closeday"))", {});
}

qint64 storeTotalsRow(const QString &table, const ShiftTotals &t, const DayOperations &ops, const QString &cashierId,
                      const QDate &day)
{
    // The returned quantities, the tax credit and tranQty with its amount are not stored here, so
    // they cannot be read back from this row; setShiftCounters and totalsReportFields pass them
    // on.
    const Row row = {{"Cash", t.cash.toDb()},
                     {"WIC", t.wic.toDb()},
                     {"HouseAccount", t.houseAccount.toDb()},
                     {"TotalRoa", t.totalRoa.toDb()},
                     {"Debit", t.debit.toDb()},
                     {"Credit", t.credit.toDb()},
                     {"Check", t.check.toDb()},
                     {"TotalAdjustment", t.totalAdjustment.toDb()},
                     {"ReturnsCash", t.returnsCash.toDb()},
                     {"FoodStamp", t.foodStamp.toDb()},
                     {"UntaxedSales", t.untaxedSales.toDb()},
                     {"TaxableSales", t.taxableSales.toDb()},
                     {"NonTaxableSales", t.nonTaxableSales.toDb()},
                     {"TaxesCollected", t.taxesCollected.toDb()},
                     {"TaxExempt", t.taxExempt.toDb()},
                     {"PaidOut", t.paidOut.toDb()},
                     {"DropTotal", t.dropTotal.toDb()},
                     {"DropCash", t.dropCash.toDb()},
                     {"DropCheck", t.dropCheck.toDb()},
                     {"NoSale", ops.noSale},
                     {"CashierNumber", cashierId},
                     {"Date", dateToDb(day)}};
    return gConn().insert(table, row, "AutoId");
}

void setShiftCounters(const ShiftTotals &t, const DayOperations &ops)
{
    ShiftCounters &s = shift();
    s.startSalesCounts();
    // Counters are whole numbers, so a fraction is cut off: 2.5 units returned count as 2 and 0.75
    // as 0. The report's TotalReturns is made from the quantity itself.
    s.gShiftTotalReturns = int(t.returnedQty.units() / fixed::kScale);
    s.gShiftTaxCredit = t.taxCredit;
    s.gShiftQtyTaxCredit = int(t.taxedReturnedQty.units() / fixed::kScale);
    s.gShiftTranCancelQty = ops.tranQty;
    s.gShiftTranCancelTotal = ops.tranAmount;
    s.gShiftNoSale = ops.noSale;
}

QVariantMap totalsReportFields(TotalsReport kind, const ShiftTotals &t, const DayOperations &ops,
                               const QString &cashierId)
{
    const bool shiftReport = kind == TotalsReport::Shift;
    // Some figures appear under two names: ReturnsCash and ReturnCash, QtyTranCan and AvgQty,
    // AmountQtyTranCan and SumAvgSales. A change to one of a pair must be made to the other to
    // keep them equal.
    QVariantMap f = {
        {"Cash", t.cash.toCurrency()},
        {"Wic", t.wic.toCurrency()},
        {"HouseAccount", t.houseAccount.toCurrency()},
        {"DebitCard", t.debit.toCurrency()},
        {"CreditCard", t.credit.toCurrency()},
        {"Check", t.check.toCurrency()},
        {"ReturnsCash", t.returnsCash.toCurrency()},
        {"ReturnCash", t.returnsCash.toCurrency()},
        {"TaxableSales", t.taxableSales.toCurrency()},
        {"NonTaxableSales", t.nonTaxableSales.toCurrency()},
        {"TaxesCollected", t.taxesCollected.toCurrency()},
        {"TotalReturns", quantityText(t.returnedQty)},
        {"TotalTaxReturns", quantityText(t.taxedReturnedQty)},
        {"TotalTaxCredit", t.taxCredit.toCurrency()},
        {"QtyTranCan", QString::number(ops.tranQty)},
        {"AmountQtyTranCan", ops.tranAmount.toCurrency()},
        {"QtyNosale", QString::number(ops.noSale)},
        {"AvgQty", QString::number(ops.tranQty)},
        {"SumAvgSales", ops.tranAmount.toCurrency()},
        {"AdjAmount", t.totalAdjustment.toCurrency()},
        {"GrandTotalRoa", t.totalRoa.toCurrency()},
        {"FoodStamp", t.foodStamp.toCurrency()},
        {"UntaxedSales", t.untaxedSales.toCurrency()},
        {"TaxExempt", t.taxExempt.toCurrency()},
        {"PaidOut", t.paidOut.toCurrency()},
        {"Drop", t.dropTotal.toCurrency()},
        {"DropCash", t.dropCash.toCurrency()},
        {"DropCheck", t.dropCheck.toCurrency()},
        {"Documents", QString::number(t.documents)},
        {"TITLE", shiftReport ? QStringLiteral("SHIFT REPORT") : QStringLiteral("CLOSE DAY REPORT")},
        {"CASHIER", QString()},
    };
    // CASHIER is present but empty on the day report, while CashierID exists in the map for a
    // shift alone.
    if (shiftReport) {
        f["CASHIER"] = gConn().scalar(R"(SELECT "Name" FROM "Checkers" WHERE "IDNumber" = ?)", {cashierId}).toString();
        f["CashierID"] = cashierId;
    }
    return f;
}

QString totalsReportFile(TotalsReport kind)
{
    return kind == TotalsReport::Shift ? QStringLiteral("ShiftReport.rpt") : QStringLiteral("Closeday.rpt");
}

PrintOutcome printTotalsReport(cSetDfltPrinter &printerSwitch, TotalsReport kind, const ShiftTotals &t,
                               const DayOperations &ops, const QString &cashierId)
{
    const QVariantMap fields = totalsReportFields(kind, t, ops, cashierId);
    const QString printer = printerOrDefault(StationPrinter::cash());
    if (printer.isEmpty())
        return notPrinted(QStringLiteral("No receipt printer is set up."));
    // The figures go along as ready-made fields, with no InvoiceID as the receipts have, so the
    // totals are not computed again here.
    return PrintReportFile(printerSwitch, totalsReportFile(kind), {}, printer, 1, RestoreTarget::Always, fields);
}

QString reprintLastInvoice(cSetDfltPrinter &printerSwitch)
{
    const std::optional<InvoiceDocs::LastInvoice> last = InvoiceDocs::lastInvoice();
    if (!last || last->number.trimmed().isEmpty())
        return QStringLiteral("No invoice has been finished yet.");
    const qint64 id = last->number.trimmed().toLongLong();
    // An exact, case-sensitive match: any other text, an empty one included, picks the WIC printer
    // and report.
    const bool cash = last->wicOrCash == QLatin1String("Cash");
    const StationPrinter kind = cash ? StationPrinter::cash() : StationPrinter::wic();
    const QString printer = printerOrDefault(kind);
    if (printer.isEmpty())
        return QStringLiteral("No receipt printer is set up.");
    // A copies setting that is missing or "0" still reprints one copy.
    const PrintOutcome p = PrintReportFile(printerSwitch, cash ? "CashReceipt.rpt" : "WicReceipt.rpt",
                                           {{"InvoiceID", id}}, printer, kind.copies());
    return p.ok ? QString() : QStringLiteral("The receipt was not printed: %1").arg(p.error);
}

} // namespace pos
