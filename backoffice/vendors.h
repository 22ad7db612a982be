#pragma once
// Vendors: what the browse screen's "&Received" hands to the vendor's
// receiving history (their country list is in countries.h).
#include <QString>

namespace pos {

// The argument of "frmHistoryVendor": the vendor whose receivings it lists.
struct VendorHistoryRequest {
    QString vendorId;
};

} // namespace pos
