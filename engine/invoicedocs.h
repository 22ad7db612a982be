#pragma once
// The store's money documents (Invoices), the day's shift copy of the
// finished ones (Open_Shift) and the last-invoice pointer (LastInv).
//
// Every writer finds a document by its key (InvoiceID, passed as a value)
// or adds one, and changes only that row. The sale's own row is started by
// the counters' item entry (salerecords.h); the other writers use these.
#include "db.h"
#include "money.h"
#include "sale.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace pos::InvoiceDocs {

// Invoices.Type of each kind of document.
inline const QString kSales = QStringLiteral("Sales");
inline const QString kPaymentOnAccount = QStringLiteral("Roa");
inline const QString kAdjustment = QStringLiteral("ADJ");
inline const QString kPaidOut = QStringLiteral("Paid Out");
inline const QString kDrop = QStringLiteral("Drop");

// Adds a document of the kind with its cashier, date and time (the
// time as the "02:35 PM" text) and the given columns; returns its InvoiceID.
qint64 add(const QString &type, const QString &cashierId, const QDateTime &when, const Row &columns = {});
// Sets the columns of one document; false when no document has the number.
bool update(qint64 invoiceId, const Row &columns);
// A held sale (true) or a recalled one (false).
bool setOnHold(qint64 invoiceId, bool held);
// The six tender columns of a sale in progress: what its tender lines hold,
// so that partial payments outlast a hold, a recall and a crash.
bool storeTenders(qint64 invoiceId, const TenderSums &tenders);
// Takes a held sale off hold, for one station only: one conditional
// statement that changes the row only while it is still on hold. False
// when it is not on hold (any more): another station has taken it.
bool takeOffHold(qint64 invoiceId);

// Copies a finished document into Open_Shift with its own InvoiceID. A
// document is in the shift once: a copy made earlier is replaced.
void copyToOpenShift(qint64 invoiceId);

// LastInv: the last finished sale ("Cash" for a tendered sale, "Wic" for a
// WIC sale). The table holds one row for the whole store.
void setLastInvoice(qint64 invoiceId, const QString &wicOrCash);
struct LastInvoice {
    QString number;
    QString wicOrCash;
};
std::optional<LastInvoice> lastInvoice();

// MethodPayment: each tender kind paid (above 0), followed by "***", in the order
// cash, house account, credit card, debit card, food stamp, check.
QString methodPayment(Money cash, Money houseAccount, Money creditCard, Money debitCard, Money foodStamp, Money check);

} // namespace pos::InvoiceDocs
