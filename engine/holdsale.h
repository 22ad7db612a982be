#pragma once
// Parking a sale and bringing it back: the records, without windows.
//
//     holdSaleRecords(sale, note, cashierId);     // one transaction; throws DbError
//     std::optional<StoredSale> s = recallSaleRecords(invoiceId, cashierId, registerNumber);
//
// A held sale is its Invoices row with OnHold true, the totals, customer
// and WIC mode of the sale, and the amounts of its partial payments in
// the six tender columns; its lines stay in InvoiceDetails (sold: the
// stock is not given back) and its note in SpecialNotes (one row per
// invoice, an empty note included). The recall clears the mark with one
// conditional statement, so that of two stations recalling one sale only
// one gets it. Putting the sale on a counter and taking it off is the
// counter's part (checkout's heldsales.h).
#include "sale.h"
#include "storedsale.h"

#include <QList>
#include <QString>
#include <optional>
#include <set>

namespace pos {

// Stores the sale as held: the invoice (its WIC flag, the three totals,
// OnHold, CustomerID and the tender columns), the cashier's live log
// ("OnHold") and the note, in one transaction. Throws DbError (nothing
// stored) when any of it fails, when the sale has no invoice number or
// when the invoice is not in the database.
void holdSaleRecords(const Sale &sale, const QString &note, const QString &cashierId);

// The note stored for a held invoice ("" when none). Throws DbError.
QString heldSaleNote(qint64 invoiceId);

// Takes a held sale off hold for the cashier at the register: the mark
// cleared, the cashier's live log started afresh ("Recalled", then one
// "Item" row a line) and the lines' stored tax rate brought to today's,
// in one transaction. Returns the sale as it is to be shown; nullopt when
// it is no longer held (another station recalled it), nothing changed
// then. Throws DbError.
std::optional<StoredSale> recallSaleRecords(qint64 invoiceId, const QString &cashierId, const QString &registerNumber);

// The sales that a crash left open on this register (the open-sale marks
// of its counters, markOpenSale in salerecords.h, and those an older
// version kept in the station's settings, StationSettings::kOpenSaleKeyboard):
// each still open and not among the invoices on a counter now is held with
// its stored lines and payments, and its mark goes. Returns their numbers.
QList<qint64> holdSalesLeftOpen(const std::set<qint64> &onCounters);

} // namespace pos
