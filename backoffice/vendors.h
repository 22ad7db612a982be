#pragma once
// Vendors: the country list of their screens, and what the browse
// screen's "&Received" hands to the vendor's receiving history.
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

// The argument of "frmHistoryVendor": the vendor whose receivings it lists.
struct VendorHistoryRequest {
    QString vendorId;
};

} // namespace pos
