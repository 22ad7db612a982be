#pragma once
// Finishing a WIC voucher sale, without windows.
//
// A WIC sale is paid by a WIC check: its serial is stored on the invoice
// with the check amount (the sale's sub-total), the sale counts in the
// cashier's shift, the check amount goes to the one-row table Total (the
// check slip prints it) and the sale becomes the last invoice; then the
// check slip is printed as often as asked, and closing it marks the
// invoice as a WIC sale and clears the counter.
#include "sale.h"
#include "tender.h"

#include <QString>
#include <optional>

namespace pos {

class cSetDfltPrinter;

// At least this many digits make a WIC check's serial.
inline constexpr int kWicSerialDigits = 10;

struct WicSerialStored {
    qint64 invoiceId = 0;
    bool first = false; // the serial was stored for the first time (the sale counted, the receipt due)
};
// A WIC check pays the whole sale: its serial is refused while a tender
// line (or the food-stamp exemption) stands on the sale.
std::optional<Refusal> refuseWicSerial(const Sale &sale);

// Stores the serial of the sale in one transaction: the serial,
// TenderAmount, the invoice's totals (OrderTotal the items' total),
// CustomerID, ItemQty, the Total row, LastInv ("Wic") and the day copy in
// Open_Shift. A second serial for the
// same invoice replaces the first and counts nothing again. Throws
// DbError (nothing stored) when any of it fails, the invoice is missing or
// the serial is refused.
WicSerialStored storeWicSerial(const Sale &sale, const QString &serial);

// Closes a WIC sale's records: Invoices.WIC as the sale's WIC mode says,
// the day copy refreshed (never made again once a close day moved it), in
// one transaction (nothing for a sale without
// an invoice number). Throws DbError.
void closeWicSaleRecords(const Sale &sale);

// The WIC receipt ("WicReceipt.rpt" on Print/WIC, its copies as the cash
// receipt's rule reads them) and one check slip ("TotalAmount.rpt" on
// PrintS/WIC). "" when printed (or nothing was to print), else why not.
QString printWicReceipt(cSetDfltPrinter &printerSwitch, qint64 invoiceId);
QString printCheckSlip(cSetDfltPrinter &printerSwitch);

} // namespace pos
