/*
 * Takes a sale from its covering tender to paper in three steps. prepareFinish only calculates, so
 * its result can be shown before anything is stored; storeFinishedSale writes that result in one
 * transaction, and a failure there throws. printSaleDocuments needs only the invoice number and
 * reports failures as texts, since the sale is already committed by then.
 */
#include "finishsale.h"

#include "invoicedocs.h"
#include "printing.h"
#include "salerecords.h"
#include "settings.h"
#include "stationsettings.h"

namespace pos {

FinishedSale prepareFinish(const Sale &sale, const TenderCase &c, const std::vector<SaleLine> &added,
                           const TenderCustomer &customer)
{
    FinishedSale f;
    f.invoiceId = sale.invoiceNumber.trimmed().toLongLong();
    f.sums = c.facts.sums;
    // The sums start with the sale's earlier tenders, and this one is added to its own kind. A
    // type without a sum leaves them unchanged.
    if (Money *sum = f.sums.of(c.tenderType))
        *sum += c.amount;
    const bool foodStamp = c.tenderType == "Food Stamp";
    const bool givesChange = !foodStamp && c.tenderType != "House Account";
    // For example, 20.00 tendered on 13.50 due leaves 6.50 above; an amount at or below the due
    // leaves zero. A house-account tender never turns the excess into change.
    const Money above = c.amount > c.due ? c.amount - c.due : Money();
    if (givesChange)
        f.change = above;
    // Food stamps above the eligible goods come back as food-stamp change:
    // from this tender, or from the food-stamp line of an earlier one.
    if (foodStamp)
        f.foodStampChange = above;
    else if (c.facts.foodStampTendered > c.facts.foodStampTotal)
        f.foodStampChange = c.facts.foodStampTendered - c.facts.foodStampTotal;
    f.tendered = c.amount;

    // The totals and the tax-exempt test must see the lines this tender adds, so they run on a
    // copy that holds both; the caller's sale stays as it was.
    Sale finished = sale;
    finished.lines.insert(finished.lines.end(), added.begin(), added.end());
    const SaleTotals totals = computeTotals(finished);
    f.subTotal = totals.subTotal;
    f.tax = totals.itemTax;
    f.total = totals.itemTotal;
    if (finished.hasLine(Markers::kTaxExempt))
        f.taxExempt = -totals.taxExempted;
    // With an item total of 10.80 and 0.80 exempted, taxExempt is -0.80 and the tenders settled
    // 10.00.
    f.tenderAmount = f.total + f.taxExempt.value_or(Money());
    f.itemQty = wholeItemCount(totals.itemCount);
    f.returnQty = wholeItemCount(totals.linkedCount);
    f.customerId = customer.attached ? customer.customerId : QStringLiteral("0");
    f.customerOnFile = customer.onFile;
    const TenderSums &s = f.sums;
    f.methodPayment =
        InvoiceDocs::methodPayment(s.cash, s.houseAccount, s.creditCard, s.debitCard, s.foodStamp, s.check);
    return f;
}

void storeFinishedSale(const FinishedSale &f, const QString &cashierId)
{
    // Invoice text that is not a number was turned into 0 by prepareFinish, and is stopped here
    // before a transaction opens.
    if (f.invoiceId <= 0)
        throw DbError(QStringLiteral("The sale has no invoice number."));
    const TenderSums &s = f.sums;
    Row columns = {{"TenderC", f.tendered.toDb()},
                   {"Change", f.change.toDb()},
                   {"OrderTotal", f.total.toDb()},
                   {"OrderSubTotal", f.subTotal.toDb()},
                   {"OrderTax", f.tax.toDb()},
                   {"Cash", s.cash.toDb()},
                   {"FoodStamp", s.foodStamp.toDb()},
                   {"Check", s.check.toDb()},
                   {"CreditCard", s.creditCard.toDb()},
                   {"DebitCard", s.debitCard.toDb()},
                   {"HouseAccount", s.houseAccount.toDb()},
                   {"ItemQty", f.itemQty},
                   {"ReturnQty", f.returnQty},
                   {"MethodPayment", f.methodPayment},
                   {"FSChange", f.foodStampChange.toDb()},
                   {"TenderAmount", f.tenderAmount.toDb()}};
    if (f.taxExempt)
        columns.push_back({"TaxExempt", f.taxExempt->toDb()});
    const bool walkIn = f.customerId == "0";
    // An attached customer who is not on file leaves the invoice's CustomerID untouched, while a
    // walk-in sale sets it to 0.
    if (walkIn || f.customerOnFile)
        columns.push_back({"CustomerID", walkIn ? 0 : f.customerId.toLongLong()});

    // Each throw from here on leaves before the commit, so the invoice, log, balance and shift
    // copy stand or fall together.
    Transaction tx;
    if (!InvoiceDocs::update(f.invoiceId, columns))
        throw DbError(QStringLiteral("Invoice %1 is not in the database.").arg(f.invoiceId));
    LiveLog::tender(cashierId, f.customerId, s);
    // The sum holds the house-account part of earlier tenders too, so the whole charge reaches the
    // balance here, once. Adding inside the UPDATE keeps a charge made meanwhile by another
    // station, and a row count other than 1 means the customer was not found.
    if (!s.houseAccount.isZero() &&
        gConn().execCount(R"(UPDATE "Customers" SET "Balance" = COALESCE("Balance", 0) + ? WHERE "CustomerID" = ?)",
                          {s.houseAccount.toDb(), f.customerId.toLongLong()}) != 1)
        throw DbError(QStringLiteral("Customer %1 is not in the database: the house account cannot be charged.")
                          .arg(f.customerId));
    InvoiceDocs::setLastInvoice(f.invoiceId, QStringLiteral("Cash"));
    // The copy follows the update so that it carries the finished amounts.
    InvoiceDocs::copyToOpenShift(f.invoiceId);
    tx.commit();
}

int copiesToPrint(const QString &setting)
{
    const QString t = setting.trimmed();
    const int n = CopiesFromSetting(t);
    if (n > 0)
        return n;
    // "0" (or "0.0") asks for none; a missing or unreadable value for one.
    return !t.isEmpty() && t.front().isDigit() ? 0 : 1;
}


// A failed receipt does not stop the kitchen ticket; both failures can come back in the list.
QStringList printSaleDocuments(cSetDfltPrinter &printerSwitch, qint64 invoiceId)
{
    QStringList problems;
    const StationPrinter receipt = StationPrinter::cash();
    const int receipts = copiesToPrint(receipt.copiesText());
    if (receipts == 0)
        return problems; // "0": no receipt and no kitchen ticket
    const QVariantMap selection = {{"InvoiceID", invoiceId}};
    // An empty printer name skips the job without adding a problem.
    if (const QString printer = printerOrDefault(receipt); !printer.isEmpty()) {
        const PrintOutcome p = PrintReportFile(printerSwitch, "CashReceipt.rpt", selection, printer, receipts);
        if (!p.ok)
            problems << QStringLiteral("The receipt was not printed: %1").arg(p.error);
    }
    // The kitchen ticket does not depend on the receipt's printer.
    if (!StationSettings::isOn(StationSettings::kKitchenPrinting))
        return problems;
    const StationPrinter kitchen = StationPrinter::kitchen();
    const int tickets = copiesToPrint(kitchen.copiesText());
    if (tickets == 0)
        return problems;
    if (const QString printer = printerOrDefault(kitchen); !printer.isEmpty()) {
        const PrintOutcome p = PrintReportFile(printerSwitch, "Kitchen.rpt", selection, printer, tickets);
        if (!p.ok)
            problems << QStringLiteral("The kitchen ticket was not printed: %1").arg(p.error);
    }
    return problems;
}

} // namespace pos
