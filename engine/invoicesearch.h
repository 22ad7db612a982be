#pragma once
// Finding stored invoices by part of their number or of their WIC check's
// serial, correcting a recorded serial, and the receipt kind an invoice is
// previewed with. No widgets here.
//
// A typed text is always a bound value: "%" and "_" in it are taken
// literally, and an empty text matches every invoice that has a value in
// the searched column.
#include "db.h"
#include "money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace pos {


enum class WicSearchBy { Serial, InvoiceNumber };

struct WicInvoice {
    qint64 invoiceId = 0;
    QDate orderDate;
    QString cashierName;           // "" when the cashier's row is gone
    std::optional<QString> serial; // nullopt when the invoice has none (Null)
    struct Line {
        QString description;
        Quantity qty;
        Money unitPrice;
    };
    std::vector<Line> lines; // in line order; lines of products gone from Inventory left out
};

// The first invoice in invoice-number order whose serial (or number, as
// text) contains the text; nullopt when none does. Throws DbError.
std::optional<WicInvoice> findWicInvoice(const QString &text, WicSearchBy by);

// A WIC check's serial is digits only, at least kWicSerialDigits of them.
bool isWicSerial(const QString &serial);

enum class SerialCorrection { Corrected, NotWicSerial, NoInvoice };
// Replaces the serial of the invoice and of its day copy in Open_Shift
// (when the day still holds it) in one transaction. Throws DbError with
// nothing changed.
SerialCorrection correctWicSerial(qint64 invoiceId, const QString &serial);

// One page of the invoices whose number, as text, contains the text, in
// order date order (then number): `limit` numbers from `offset`. Throws
// DbError.
QList<qint64> invoicesContaining(const QString &text, int offset, int limit);

// The receipt kind of the viewer (the kind of a PreviewRequest)
// an invoice is previewed with: "Wic" for a sale with a serial, else by
// its Type: "Sales", "ROA" (also "Roa"), "ADJ", "PaidIn" (paid-outs and
// drops); "" for another type or a missing invoice. Throws DbError.
QString receiptKindOf(qint64 invoiceId);

} // namespace pos
