/*
 * Records a sale paid by a WIC check in the database and prints its papers. storeWicSerial comes
 * first: it writes the serial and the totals in one transaction, then raises the shift counters in
 * memory. closeWicSaleRecords later sets the WIC mark and refreshes the day copy. The two print
 * functions change no records and hand back an error text instead of throwing, so a printer
 * failure cannot undo a stored sale.
 */
#include "wicsale.h"

#include "db.h"
#include "finishsale.h"
#include "invoicedocs.h"
#include "printing.h"
#include "session.h"

namespace pos {

std::optional<Refusal> refuseWicSerial(const Sale &sale)
{
    // A sale without lines passes, because only a line of another kind than Item is refused.
    for (const SaleLine &l : sale.lines)
        if (l.kind != LineKind::Item)
            return Refusal{"A WIC check pays the whole sale: it cannot be taken while tenders stand on the sale. "
                           "Please remove the tenders first.",
                           "Serial..."};
    return std::nullopt;
}

WicSerialStored storeWicSerial(const Sale &sale, const QString &serial)
{
    WicSerialStored out;
    out.invoiceId = sale.invoiceNumber.trimmed().toLongLong();
    // Text that is not a number converts to 0 and is turned away here too.
    if (out.invoiceId <= 0)
        throw DbError(QStringLiteral("The sale has no invoice number."));
    if (const std::optional<Refusal> r = refuseWicSerial(sale))
        throw DbError(r->text);
    const SaleTotals t = computeTotals(sale);
    Transaction tx;
    const QVariant before =
        gConn().scalar(R"(SELECT "WicSerial" FROM "Invoices" WHERE "InvoiceID" = ?)", {out.invoiceId});
    // This must be read before the update overwrites the serial. NULL and blanks both count as no
    // serial yet.
    out.first = before.toString().trimmed().isEmpty();
    if (!InvoiceDocs::update(out.invoiceId, {{"WicSerial", serial},
                                             {"TenderAmount", t.subTotal.toDb()},
                                             {"OrderSubTotal", t.subTotal.toDb()},
                                             {"OrderTax", t.itemTax.toDb()},
                                             {"OrderTotal", t.itemTotal.toDb()},
                                             {"CustomerID", sale.walkIn() ? 0 : sale.customerId.trimmed().toLongLong()},
                                             {"ItemQty", wholeItemCount(t.itemCount)}}))
        throw DbError(QStringLiteral("Invoice %1 is not in the database.").arg(out.invoiceId));
    // The check amount for the slip: the table's one row.
    if (gConn().execCount(R"(UPDATE "Total" SET "TotalAmountWic" = ?)", {t.subTotal.toDb()}) == 0)
        gConn().insert("Total", {{"TotalAmountWic", t.subTotal.toDb()}});
    InvoiceDocs::setLastInvoice(out.invoiceId, QStringLiteral("Wic"));
    InvoiceDocs::copyToOpenShift(out.invoiceId);
    tx.commit();
    // The counters are not part of the transaction, so they move only after the commit. With a
    // shift total of 100.00 and a sub-total of 25.00 the first serial gives 125.00, and a
    // corrected serial leaves it there.
    if (out.first) {
        ShiftCounters &s = shift();
        s.gShiftTotalNumSales = s.gShiftTotalNumSales + t.subTotal;
        ++s.gShiftQtyNumSales;
    }
    return out;
}

void closeWicSaleRecords(const Sale &sale)
{
    const qint64 invoiceId = sale.invoiceNumber.trimmed().toLongLong();
    if (invoiceId <= 0)
        return;
    Transaction tx;
    // The day copy made with the serial is refreshed; when a close day has
    // moved it into history meanwhile, it is not brought back.
    if (InvoiceDocs::update(invoiceId, {{"WIC", sale.wic}}) &&
        gConn().scalar(R"(SELECT 1 FROM "Open_Shift" WHERE "InvoiceID" = ?)", {invoiceId}).isValid())
        InvoiceDocs::copyToOpenShift(invoiceId);
    tx.commit();
}

QString printWicReceipt(cSetDfltPrinter &printerSwitch, qint64 invoiceId)
{
    const StationPrinter wic = StationPrinter::wic();
    const int copies = copiesToPrint(wic.copiesText());
    // Zero copies leave the printer name empty, just as a missing printer does, and both end
    // quietly as nothing to print.
    const QString printer = copies > 0 ? printerOrDefault(wic) : QString();
    if (printer.isEmpty())
        return {};
    const PrintOutcome p = PrintReportFile(printerSwitch, "WicReceipt.rpt", {{"InvoiceID", invoiceId}}, printer, copies);
    return p.ok ? QString() : QStringLiteral("The WIC receipt was not printed: %1").arg(p.error);
}

QString printCheckSlip(cSetDfltPrinter &printerSwitch)
{
    // Unlike the receipt, a slip without a printer is reported.
    const QString printer = printerOrDefault(StationPrinter::slip());
    if (printer.isEmpty())
        return QStringLiteral("The check slip was not printed: no slip printer is set up.");
    const PrintOutcome p = PrintReportFile(printerSwitch, "TotalAmount.rpt", {}, printer, 1);
    return p.ok ? QString() : QStringLiteral("The check slip was not printed: %1").arg(p.error);
}

} // namespace pos
