#pragma once
// The store's one-row tables (LocationInfo, TaxInfo): the row is made when
// the table has none, then its columns are written, in one transaction.
#include "db.h"

namespace pos {
// Throws DbError when the write fails (nothing is written then).
void writeOneRow(const QString &table, const Row &values);
}
