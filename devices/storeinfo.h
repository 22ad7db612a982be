#pragma once
// The store's identity, copied from the first LocationInfo row at start-up
// and whenever the location screen closes. Receipts and reports print it.
#include <QString>

namespace pos {

struct StoreInfo {
    QString gLocationName, gAddressOne, gAddressTwo, gCity, gState, gZipCode, gCountry, gPhone, gFax;
};
// The values as last loaded (all empty before the first load).
const StoreInfo &storeInfo();

// Loads them. With no LocationInfo row the name is "Demo Location Name"
// and the rest empty; when the query fails the values stay as they were.
void LoadLocationInfo();

} // namespace pos
