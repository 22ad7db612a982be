#pragma once
// The country list that the vendors' and the customers' mode screens offer.
#include <QString>
#include <QStringList>

namespace pos {

// The country list file: one country a line, in the order shown. Blank
// lines (and lines of blanks only) are skipped; the others are kept as
// read, leading and trailing blanks included. A missing or unreadable file
// gives an empty list.
QStringList ReadCountries(const QString &path);
// The store's list: "resources/countries.txt" of the program's data.
QString countriesPath();

} // namespace pos
