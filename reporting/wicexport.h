#pragma once
// The WIC export file: the serials of the WIC vouchers taken in a date
// range, for the store's WIC vendor identifier.
//
//   folder  WicReports in the export folder (made when missing)
//   name    "From MMDDYYYY To MMDDYYYY.txt"
//   lines   MVWIX / H<VendorID> / D<WicSerial> per voucher / T<count, 7 digits>
//           each ending in CR LF, one byte per character (Latin-1, "?" for
//           a character it lacks)
// The invoices are those whose OrderDate lies in the range (both ends
// included) with a serial that is not Null or empty, by invoice number.
// The file is written beside its final name and put in place only when
// complete: a failure leaves the earlier file as it was and no other. A
// range that ends before it starts writes nothing.
#include <QDate>
#include <QString>

namespace pos {

struct ExportOutcome {
    bool ok = false;
    QString path;    // the file written (or that would have been)
    QString error;   // what failed, for the person
    int records = 0; // detail records written
};

QString WicFileName(const QDate &from, const QDate &to);
ExportOutcome WriteWicExport(const QDate &from, const QDate &to);

} // namespace pos
