#pragma once
// Holding the sale on a counter and recalling a held sale onto one: the
// records (holdsale.h) and what the counter shows after them.
//
//     holdSale(counter, note);            // one transaction; throws DbError
//     RecallOutcome r = recallSale(counter, invoiceId);
#include "holdsale.h"

#include <QList>
#include <QString>

namespace pos {

class CounterWorkspace;

// Holds the sale on the counter (holdSaleRecords), then the counter back
// to an empty walk-in sale with WIC mode off and enabled. Throws DbError
// (the counter keeps its sale) when any of it cannot be stored, or when
// the invoice is not in the database.
void holdSale(CounterWorkspace &counter, const QString &note);

enum class RecallOutcome { Recalled, Gone };
// Recalls a held sale onto an empty counter (recallSaleRecords), then the
// sale shown. Gone: it is no longer held (another station recalled it),
// nothing changed. Throws DbError.
RecallOutcome recallSale(CounterWorkspace &counter, qint64 invoiceId);

// The sales of this station that a crash left open, held (holdsale.h);
// the sales on this station's counters now are left alone.
QList<qint64> holdSalesLeftOpen();

} // namespace pos
