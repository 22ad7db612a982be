#pragma once
// The house account's documents, without a window: payments on account
// and balance adjustments, each stored in one transaction, and the
// customer's open house-account invoices.
//
// A payment pays the house-account amount of one earlier sale. The sale is
// marked paid by one conditional statement (unpaid to paid, exactly one
// row), so that two stations cannot pay it twice; the balance changes by
// one atomic statement and the previous balance is read in the same
// transaction. The "Roa" document and its day copy name the four tenders,
// the amount tendered (OrderTotal) and the change.
//
// An adjustment lowers the balance by its amount (a negative amount raises
// it); its "ADJ" document and day copy keep the amount, the note and the
// previous balance.
#include "money.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace pos {

// Program-wide values of the house-account screens.
struct HouseAccountContext {
    // Set when an invoice is chosen for a payment; the next adjustment
    // dialog is captioned "ROA" once and clears it.
    bool gPaymentForRoa = false;
};
HouseAccountContext &houseAccount();

struct OpenInvoice {
    qint64 invoiceId = 0;
    QString dateTime; // OrderDate, a space, OrderTime
    Money houseAccount;
};
// The customer's sales charged to the house account and not yet paid, by number.
QList<OpenInvoice> openHouseInvoices(qint64 customerId);

struct RoaTenders {
    Money cash, check, debitCard, creditCard;
    Money total() const { return cash + check + debitCard + creditCard; }
};

struct PaymentResult {
    // NotCharged: the invoice is no finished sale of the customer charged
    // to the account (held or still being rung), or its amount is not the
    // one shown or tendered.
    enum Outcome { Stored, NoCustomer, AlreadyPaid, NotCharged } outcome = Stored;
    qint64 paymentId = 0;
    Money previousBalance, newBalance, change;
};
// Pays the sale's amount due with the tenders (their total at least the
// amount due). The amount due is read in the payment's transaction, from
// the finished sale; `shown` is the amount the cashier was shown, and must
// be it. Nothing is stored unless Stored; throws DbError when the database
// refuses (nothing stored then either).
PaymentResult recordPayment(qint64 customerId, qint64 paidInvoiceId, Money shown, const RoaTenders &tenders,
                            const QString &cashierId, const QDateTime &now = QDateTime::currentDateTime());

struct AdjustmentResult {
    bool stored = false; // false: no such customer, nothing stored
    qint64 adjustmentId = 0;
    Money previousBalance, newBalance;
};
AdjustmentResult recordAdjustment(qint64 customerId, Money amount, const QString &paymentFor, const QString &cashierId,
                                  const QDateTime &now = QDateTime::currentDateTime());

} // namespace pos
