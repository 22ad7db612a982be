#pragma once
// The customer panel of a counter as the sale's customer record: the label
// of each Customers column, and the two ways of filling it.
#include "money.h"

#include <QSqlRecord>
#include <QString>
#include <array>

namespace pos {

class CounterWorkspace;

// lblLabels(i) and the Customers column it shows ("" for a fixed caption).
const std::array<const char *, 26> &customerPanelColumns();

// Shows the customer whose CustomerID is given (customer state: the
// column labels hold the plain values, label 23 the identifier, WALK-IN
// hidden; the touch counter's lblCompanyName the company). The walk-in
// customer (identifier 0, or customer number "0") returns the panel to the
// walk-in state with label 23 "0". False when no such customer exists (the
// labels keep what they held, shown). Throws DbError when the customer
// cannot be read; the panel is then as it was.
bool ShowCustomerOnPanel(CounterWorkspace &counter, qint64 customerId);
// The same from the customer's Customers row read beforehand (an empty
// record: no such customer).
bool ShowCustomerOnPanel(CounterWorkspace &counter, const QSqlRecord &customer);

} // namespace pos
