#pragma once
// Parking a sale and bringing it back, without windows.
//
//     holdSale(counter, note);            // one transaction; throws DbError
//     RecallOutcome r = recallSale(counter, invoiceId);
//
// A held sale is its Invoices row with OnHold true, the totals, customer
// and WIC mode the counter showed, and the amounts of its partial payments
// in the six tender columns; its lines stay in InvoiceDetails (sold: the
// stock is not given back) and its note in SpecialNotes (one row per
// invoice, an empty note included). The recall clears the mark with one
// conditional statement, so that of two stations recalling one sale only
// one gets it.
#include "storedsale.h"

#include <QString>

namespace pos {

class CounterWorkspace;

// Holds the sale on the counter: the invoice, the cashier's live log
// ("OnHold") and the note in one transaction, then the counter back to an
// empty walk-in sale with WIC mode off and enabled. Throws DbError (the
// counter keeps its sale) when any of it cannot be stored, or when the
// invoice is not in the database.
void holdSale(CounterWorkspace &counter, const QString &note);

// The note stored for a held invoice ("" when none). Throws DbError.
QString heldSaleNote(qint64 invoiceId);

enum class RecallOutcome { Recalled, Gone };
// Recalls a held sale onto an empty counter: the mark cleared, the
// cashier's live log started afresh ("Recalled", then one "Item" row a
// line) and the lines' stored tax rate brought to today's, in one
// transaction; then the sale shown. Gone: it is no longer held (another
// station recalled it), nothing changed. Throws DbError.
RecallOutcome recallSale(CounterWorkspace &counter, qint64 invoiceId);

// The sales of this station that a crash left open (see
// StationSettings::kOpenSaleKeyboard): each still open and on no counter
// now is held with its stored lines and payments. Returns their numbers.
QList<qint64> holdSalesLeftOpen();

} // namespace pos
