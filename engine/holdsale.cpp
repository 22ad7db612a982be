/*
 * Writes and reads the stored side of parking a sale: putting it on hold, bringing it back, and
 * holding what a stopped register left open. holdSaleRecords and holdSalesLeftOpen both end in
 * markHeld, which opens no transaction of its own and relies on its caller to commit. Recall goes
 * the other way: it reads the sale, claims it with InvoiceDocs::takeOffHold, then rebuilds the
 * cashier's live log from what it read. Leaving before tx.commit() leaves the records as they
 * were.
 */
#include "holdsale.h"

#include "db.h"
#include "finishedsale.h"
#include "invoicedocs.h"
#include "salerecords.h"
#include "session.h"
#include "stationsettings.h"

#include <QSqlQuery>
#include <vector>

namespace pos {

namespace {

// All six amounts are listed, zeros included, so storing them overwrites an amount kept from an
// earlier tender that the sale no longer has.
Row tenderColumns(const TenderSums &t)
{
    return {{"Cash", t.cash.toDb()},           {"Check", t.check.toDb()},
            {"CreditCard", t.creditCard.toDb()}, {"DebitCard", t.debitCard.toDb()},
            {"HouseAccount", t.houseAccount.toDb()}, {"FoodStamp", t.foodStamp.toDb()}};
}

// The held mark, the amounts and the note of one invoice (inside the
// caller's transaction).
void markHeld(qint64 invoiceId, bool wic, const SaleTotals &totals, qint64 customerId, const TenderSums &tenders,
              const QString &note)
{
    Row columns = {{"WIC", wic},
                   {"OrderSubTotal", totals.subTotal.toDb()},
                   {"OrderTax", totals.tax.toDb()},
                   {"OrderTotal", totals.total.toDb()},
                   {"OnHold", true},
                   {"CustomerID", customerId}};
    const Row paid = tenderColumns(tenders);
    columns.insert(columns.end(), paid.begin(), paid.end());
    // A false result means no invoice has this number. The throw keeps the caller from reaching
    // its commit.
    if (!InvoiceDocs::update(invoiceId, columns))
        throw DbError(QStringLiteral("Invoice %1 is not in the database.").arg(invoiceId));
    // Update first, insert only when no row was there: a sale held a second time replaces its note
    // instead of gaining another row.
    if (gConn().execCount(R"(UPDATE "SpecialNotes" SET "SpecialNote" = ? WHERE "InvoiceID" = ?)", {note, invoiceId}) ==
        0)
        gConn().insert("SpecialNotes", {{"InvoiceID", invoiceId}, {"SpecialNote", note}});
}

} // namespace

void holdSaleRecords(const Sale &sale, const QString &note, const QString &cashierId)
{
    // toLongLong gives 0 for text that is not a number, so " 1042 " becomes 1042, while an empty
    // text or "A12" becomes 0 and is refused below.
    const qint64 invoiceId = sale.invoiceNumber.trimmed().toLongLong();
    if (invoiceId <= 0)
        throw DbError(QStringLiteral("The sale has no invoice number."));
    Transaction tx;
    // A walk-in sale is stored with customer 0. Totals and tender amounts are worked out from the
    // sale's lines as they stand now.
    markHeld(invoiceId, sale.wic, computeTotals(sale), sale.walkIn() ? 0 : sale.customerId.trimmed().toLongLong(),
             tenderSums(sale), note);
    LiveLog::restart(cashierId, LiveLog::kOnHold, invoiceId);
    tx.commit();
}

QString heldSaleNote(qint64 invoiceId)
{
    // A missing row and an empty note both come back as an empty text; holdSalesLeftOpen treats
    // them alike.
    return gConn().scalar(R"(SELECT "SpecialNote" FROM "SpecialNotes" WHERE "InvoiceID" = ?)", {invoiceId}).toString();
}

std::optional<StoredSale> recallSaleRecords(qint64 invoiceId, const QString &cashier, const QString &reg)
{
    // This read happens before the transaction, so the held() test is only an early way out. Which
    // station gets the sale is settled by takeOffHold below.
    std::optional<StoredSale> s = readStoredSale(invoiceId);
    if (!s || !s->held())
        return std::nullopt;
    const QSqlRecord &inv = s->invoice;
    Transaction tx;
    // This must come before the log is touched: a station that lost the race would otherwise
    // restart its cashier's log for a sale it did not get.
    if (!InvoiceDocs::takeOffHold(invoiceId))
        return std::nullopt; // another station was first
    const QVariant customer = inv.value("CustomerID");
    // Date and time are those of the stored invoice, not of the recall; the register is the one
    // recalling.
    LiveLog::restart(cashier, LiveLog::kRecalled, invoiceId,
                     {{"OrderDate", inv.value("OrderDate")},
                      {"OrderTime", inv.value("OrderTime")},
                      {"POSNumber", reg},
                      {"CustomerID", customer}});
    // The tender amounts belong to the whole sale and are repeated on each row: a sale of three
    // lines with 10.00 in cash shows 10.00 three times, so they must not be summed over the rows.
    for (const SaleLine &l : s->lines) {
        gConn().insert("LiveCashierData",
                       {{"CashierID", cashier},
                        {"OtherDescription", QStringLiteral("Item")},
                        {"OrderID", invoiceId},
                        {"OrderDate", inv.value("OrderDate")},
                        {"OrderTime", inv.value("OrderTime")},
                        {"POSNumber", reg},
                        {"CustomerID", customer},
                        {"ProductID", l.code},
                        {"Qty", l.qty.toDb()},
                        {"UnitPrice", l.unitPrice.toDb()},
                        {"tax", l.taxRate.toDb()},
                        {"DeptID", l.dept},
                        {"ReturnItem", l.linked},
                        {"DetailID", l.detailId},
                        {"Recalled", true},
                        {"Item", true},
                        {"Cash", s->tenders.cash.toDb()},
                        {"HouseAccount", s->tenders.houseAccount.toDb()},
                        {"DebitCard", s->tenders.debitCard.toDb()},
                        {"CreditCard", s->tenders.creditCard.toDb()},
                        {"Check", s->tenders.check.toDb()}});
        // The line is shown at today's rate: it is stored at that rate
        // too, so the invoice, its receipt and the shift agree.
        gConn().execCount(R"(UPDATE "InvoiceDetails" SET "tax" = ? WHERE "InvoiceDetailID" = ?)",
                          {l.taxRate.toDb(), l.detailId});
    }
    tx.commit();
    return s;
}

QList<qint64> holdSalesLeftOpen(const std::set<qint64> &onCounters)
{
    // The marks of this register's counters; a station that ran an older
    // version kept them in its settings file instead.
    struct Mark {
        QString counter;
        qint64 invoiceId = 0;
        // Null for a mark from OpenSales, otherwise the settings key it came from. It decides how
        // the mark is cleared at the end.
        const StationSettings::Key *setting = nullptr;
    };
    const QString reg = registerNumber();
    std::vector<Mark> marks;
    QSqlQuery q = gConn().exec(R"(SELECT "Counter", "InvoiceID" FROM "OpenSales" WHERE "POSNumber" = ?)", {reg});
    while (q.next())
        marks.push_back({q.value(0).toString(), q.value(1).toLongLong(), nullptr});
    // Text that is no number becomes invoice 0. The mark is kept in the list all the same, so that
    // the loop below clears it without holding anything.
    for (const StationSettings::Key *key : {&StationSettings::kOpenSaleKeyboard, &StationSettings::kOpenSaleTouch})
        if (!StationSettings::value(*key).trimmed().isEmpty())
            marks.push_back({QString(), StationSettings::value(*key).trimmed().toLongLong(), key});
    QList<qint64> held;
    for (const Mark &m : marks) {
        // A sale on a counter now is in use: it is not held, and its mark stays for the next
        // crash.
        if (m.invoiceId > 0 && onCounters.count(m.invoiceId))
            continue;
        // The same invoice can be marked both in the table and in the settings. The second time it
        // is not read again, and only its mark goes.
        const std::optional<StoredSale> s = m.invoiceId > 0 && !held.contains(m.invoiceId)
                                                ? readStoredSale(m.invoiceId)
                                                : std::nullopt;
        // A mark whose sale is gone, already held, finished or without lines fails this test; it
        // is cleared below without a hold.
        const bool open = s && !s->held() && !isFinishedSale(s->invoice) && !s->lines.empty();
        Transaction tx;
        if (open) {
            // The sale as it was stored: its lines and its payments.
            Sale sale;
            sale.lines = s->lines;
            // Payments are stored as sums in the tender columns, so they are turned back into
            // tender lines before computeTotals sees the sale.
            for (const SaleLine &l : tenderLinesOf(s->tenders))
                sale.lines.push_back(l);
            // A note from an earlier hold is kept; the "Left open" text is used only when there is
            // none.
            markHeld(m.invoiceId, s->invoice.value("WIC").toBool(), computeTotals(sale),
                     s->invoice.value("CustomerID").toLongLong(), s->tenders,
                     heldSaleNote(m.invoiceId).isEmpty()
                         ? QStringLiteral("Left open when register %1 stopped.").arg(registerNumber())
                         : heldSaleNote(m.invoiceId));
            held << m.invoiceId;
        }
        // The invoice number is part of the condition, so a mark that the counter has since set
        // for another sale is not deleted.
        if (!m.setting)
            gConn().exec(R"(DELETE FROM "OpenSales" WHERE "POSNumber" = ? AND "Counter" = ? AND "InvoiceID" = ?)",
                         {reg, m.counter, m.invoiceId});
        tx.commit();
        // The setting is outside the transaction, so it is cleared only after the commit. If the
        // program stops in between, the next run finds the sale held and just clears the mark.
        if (m.setting)
            StationSettings::set(*m.setting, QString());
    }
    return held;
}

} // namespace pos
