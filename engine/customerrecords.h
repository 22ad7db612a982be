#pragma once
// The customer records as the account panel, the customer search and the
// restore screen use them, without a window.
//
// A customer is found by its CustomerID; the CustomerNumber is what people
// type and read, and two customers may share it. The walk-in customer is
// the row with CID "1" (CustomerID 1, number "0").
//
// Deleting moves a Customers row, every column of it, into
// DeletedCustomers (PastID the CustomerID it had); restoring moves it back
// under that same CustomerID, so that its invoices, the day's copies, its
// history and its statement runs still name it. Each is one transaction:
// a failure keeps the customer where it was and throws DbError.
#include "db.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>

namespace pos {

// The Customers row of that identifier; an empty record when there is none.
QSqlRecord customerById(qint64 customerId);
// The walk-in row (CID "1"); an empty record when the database has none.
QSqlRecord walkInCustomer();
// The first row of Customers by its key (the walk-in row in every store).
QSqlRecord firstCustomer();

// Every column of Customers that a deleted customer keeps (all but the key).
const QStringList &customerCopyColumns();

// Moves the customer into DeletedCustomers. False (and nothing changed)
// when there is no such customer.
bool deleteCustomer(qint64 customerId);

// Another Customers row holds this customer number.
bool customerNumberInUse(const QString &number);

// Brings the DeletedCustomers row of that key back into Customers, under
// its old CustomerID. Should that identifier be taken, the customer gets a
// new one and every table that names the old one is pointed at it. Returns
// the restored customer's CustomerID, 0 when there is no such row.
qint64 restoreCustomer(qint64 deletedId);

} // namespace pos
