/*
 * Lists what a customer still owes on house-account sales and stores payments and adjustments
 * against the balance. Both writers take the same path in one transaction: lower the balance, read
 * it back, work out the previous balance, add a document to Invoices and copy it to Open_Shift.
 * The balance is changed relative to its stored value, so no balance read earlier is written back.
 * Returning before tx.commit() stores nothing, which is how the refusals undo steps already taken.
 */
#include "houseaccount.h"

#include "db.h"
#include "finishedsale.h"
#include "invoicedocs.h"
#include "programstate.h"
#include "timefmt.h"

namespace pos {

namespace {
// The whole context is replaced by a default one, so a field added to HouseAccountContext is reset
// too.
const ResetStep kResetHouseAccount("house account context", [] { houseAccount() = HouseAccountContext(); });

// The customer's balance (an empty one counts as 0), read in the caller's transaction.
Money balanceOf(qint64 customerId)
{
    return Money::fromDb(gConn().scalar(R"(SELECT "Balance" FROM "Customers" WHERE "CustomerID" = ?)", {customerId}));
}
} // namespace

HouseAccountContext &houseAccount()
{
    // Built on the first call and shared from then on; callers get a reference and change the one
    // object.
    static HouseAccountContext c;
    return c;
}

QList<OpenInvoice> openHouseInvoices(qint64 customerId)
{
    QList<OpenInvoice> out;
    // The test is "not 0", so negative charges are listed as well. The finished-sale condition is
    // the one recordPayment uses, which keeps held sales and those still being rung out of the
    // list.
    QSqlQuery q = gConn().exec(QStringLiteral(R"(SELECT "InvoiceID", "OrderDate", "OrderTime", "HouseAccount"
                                  FROM "Invoices" WHERE "CustomerID" = ? AND "HouseAccount" <> 0
                                  AND "RoaTendered" = FALSE AND %1 ORDER BY "InvoiceID")")
                                   .arg(finishedSaleSql()),
                               {customerId});
    while (q.next()) {
        const QDate d = dateFromDb(q.value(1));
        out.push_back({q.value(0).toLongLong(), shortDate(d) + ' ' + q.value(2).toString(), Money::fromDb(q.value(3))});
    }
    return out;
}

PaymentResult recordPayment(qint64 customerId, qint64 paidInvoiceId, Money shown, const RoaTenders &t,
                            const QString &cashierId, const QDateTime &now)
{
    PaymentResult r;
    Transaction tx;
    // The amount due as the sale stands now: only a finished sale of the
    // customer has charged its house account.
    const QVariant charged = gConn().scalar(QStringLiteral(R"(SELECT "HouseAccount" FROM "Invoices"
                                                              WHERE "InvoiceID" = ? AND "CustomerID" = ?
                                                              AND "HouseAccount" <> 0 AND %1)")
                                                .arg(finishedSaleSql()),
                                            {paidInvoiceId, customerId});
    const Money due = Money::fromDb(charged);
    // Refused when no such charged sale was found, when the amount is no longer the one shown
    // (45.00 due, 40.00 shown), or when the tenders fall short. Tendering more is allowed and
    // becomes change. Nothing has been written yet.
    if (!charged.isValid() || due != shown || t.total() < due) {
        r.outcome = PaymentResult::NotCharged;
        return r;
    }
    // The customer first: a payment of a customer that is gone stores nothing.
    if (gConn().execCount(R"(UPDATE "Customers" SET "Balance" = COALESCE("Balance", 0) - ?, "LastPaymentDate" = ?,
                             "LastPaymentAmount" = ? WHERE "CustomerID" = ?)",
                          {due.toDb(), dateToDb(now.date()), due.toDb(), customerId}) != 1) {
        r.outcome = PaymentResult::NoCustomer;
        return r;
    }
    // Unpaid to paid, once: a second station paying the same sale finds it paid.
    if (gConn().execCount(R"(UPDATE "Invoices" SET "RoaTendered" = TRUE WHERE "InvoiceID" = ? AND "CustomerID" = ?
                             AND "RoaTendered" = FALSE)",
                          {paidInvoiceId, customerId}) != 1) {
        r.outcome = PaymentResult::AlreadyPaid;
        return r;
    }
    // Read after the update, so the previous balance is found by adding the amount back. With
    // 100.00 owed, 40.00 due and 50.00 tendered: new balance 60.00, previous 100.00, change 10.00.
    r.newBalance = balanceOf(customerId);
    r.previousBalance = r.newBalance + due;
    r.change = t.total() - due;
    r.paymentId = gConn().insert("Invoices",
                                 {{"Type", "Roa"},
                                  {"OrderDate", dateToDb(now.date())},
                                  {"OrderTime", mediumTime(now.time())},
                                  {"CashierID", cashierId},
                                  {"CustomerID", customerId},
                                  {"Cash", t.cash.toDb()},
                                  {"Check", t.check.toDb()},
                                  {"DebitCard", t.debitCard.toDb()},
                                  {"CreditCard", t.creditCard.toDb()},
                                  {"OrderTotal", t.total().toDb()},
                                  {"Change", r.change.toDb()},
                                  {"PreviousBalance", r.previousBalance.toDb()}},
                                 "InvoiceID");
    // The copy is selected from Invoices, so it must follow the insert.
    InvoiceDocs::copyToOpenShift(r.paymentId);
    // The paid sale need not have a copy in Open_Shift; the row count is not checked, and the
    // payment stands either way.
    gConn().exec(R"(UPDATE "Open_Shift" SET "RoaTendered" = TRUE WHERE "InvoiceID" = ?)", {paidInvoiceId});
    tx.commit();
    return r;
}

AdjustmentResult recordAdjustment(qint64 customerId, Money amount, const QString &paymentFor, const QString &cashierId,
                                  const QDateTime &now)
{
    AdjustmentResult r;
    Transaction tx;
    // The sign carries the direction: on a balance of 100.00, an amount of 15.00 leaves 85.00 and
    // -15.00 leaves 115.00. An unknown customer matches no row, and the result goes back with
    // stored still false.
    if (gConn().execCount(R"(UPDATE "Customers" SET "Balance" = COALESCE("Balance", 0) - ? WHERE "CustomerID" = ?)",
                          {amount.toDb(), customerId}) != 1)
        return r;
    r.newBalance = balanceOf(customerId);
    r.previousBalance = r.newBalance + amount;
    r.adjustmentId = gConn().insert("Invoices",
                                    {{"Type", "ADJ"},
                                     {"OrderDate", dateToDb(now.date())},
                                     {"OrderTime", mediumTime(now.time())},
                                     {"CashierID", cashierId},
                                     {"CustomerID", customerId},
                                     {"OrderTotal", amount.toDb()},
                                     {"ADJAmount", amount.toDb()},
                                     {"ADJPaymentFor", paymentFor},
                                     {"PreviousBalance", r.previousBalance.toDb()}},
                                    "InvoiceID");
    InvoiceDocs::copyToOpenShift(r.adjustmentId);
    tx.commit();
    // Set only once the commit has gone through, so a true value means the document and the new
    // balance are both in the database.
    r.stored = true;
    return r;
}

} // namespace pos
