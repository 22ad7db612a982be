#pragma once
#include "db.h"

namespace pos {
// The rows every new database needs: the walk-in customer "0", the one row
// of each single-row table, the access levels of every form name and the
// empty touch layout (30 pages of 100 buttons).
void seedNewDatabase(Database &db);
// A small believable store to try the program on: its products, cashiers,
// customers and vendors (the engine's loadDemoStore adds a month of
// business to them).
void loadDemoData(Database &db);
// A valid 12-digit UPC-A: the 11 digits given and their check digit.
QString upcA(const QString &eleven);
// Is this form name allowed to the cashier levels (3 and 4) in a new database?
bool cashierAllowedByDefault(const QString &formName);
} // namespace pos
