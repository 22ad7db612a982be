#pragma once
// The store's sales tax rate (the TaxInfo row's Percentage), as every
// sale line, recall and report reads it, and the rule of a typed rate.
#include "money.h"

#include <QString>
#include <optional>

namespace pos {

// The rate a person typed, when it is a number from 0 to 100.
std::optional<Quantity> parseTaxRate(const QString &text);
// The store's tax rate in percent (0 when none is set). Throws DbError
// when TaxInfo cannot be read.
Quantity storeTaxRate();

} // namespace pos
