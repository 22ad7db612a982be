#pragma once
// Printing a report file on a station printer: receipts, kitchen tickets,
// slips, the shift and close-day reports.
//
//     cSetDfltPrinter &sw = ...;             // the printing screen's own switch
//     PrintOutcome p = PrintReportFile(sw, "CashReceipt.rpt", {{"InvoiceID", id}},
//                                      StationPrinter::cash().printer(), StationPrinter::cash().copies());
//     if (!p.ok) Ui::msgBox(p.error, ...);
//
// The job goes to the named printer (never to another one), without a
// dialog. The print target (the program's, see printers.h) is switched to
// that printer for the job; it is put back afterwards when the printing
// system accepted the job (RestoreTarget::WhenPrinted: receipts, tickets,
// slips), or in any case (RestoreTarget::Always: shift and close-day
// reports). PrintReportFile shows no message: the caller reports p.error.
#include "cSetDfltPrinter.h"
#include "report.h"
#include "stationsettings.h"

#include <QString>
#include <QVariantMap>

namespace pos {

// The n-th field (from 1) of a text split at the delimiter; the last field
// runs to the end; a field beyond the last gives "".
QString GetField(const QString &text, const QString &delimiter, int n);

// The name of the print target now (the program's target, or the system's
// default printer while none was set); "" when there is none.
QString GetDefaultPrinterName();

// A copies setting read as a number: the whole number it starts with,
// rounded ("2" -> 2, "1.6" -> 2); empty or not a number gives 0.
int CopiesFromSetting(const QString &text);

// The station's printer settings of one document kind (stationsettings.h).
struct StationPrinter {
    StationSettings::Key printerKey, copiesKey;
    QString printer() const { return StationSettings::value(printerKey); } // "" when not set up
    QString copiesText() const { return StationSettings::value(copiesKey); }
    int copies() const { return CopiesFromSetting(copiesText()); }

    // Cash receipts, shift and close-day reports.
    static StationPrinter cash() { return {StationSettings::kCashPrinter, StationSettings::kCashCopies}; }
    static StationPrinter wic() { return {StationSettings::kWicPrinter, StationSettings::kWicCopies}; }
    // Check and paid-in slips.
    static StationPrinter slip() { return {StationSettings::kSlipPrinter, StationSettings::kSlipCopies}; }
    static StationPrinter kitchen() { return {StationSettings::kKitchenPrinter, StationSettings::kKitchenCopies}; }
};

// The printer of a document kind: the station's, else the system's default
// printer (only read, never changed). "" when there is neither; the status
// line then says so, once a run.
QString printerOrDefault(const StationPrinter &kind);

enum class RestoreTarget { WhenPrinted, Always };

// Prints the report file (found as Report::open finds it) with its typed
// parameters (e.g. {"InvoiceID", 1234}) and fields on the printer, with the
// copies (below 1: one copy). Nothing is printed when the printer is not
// installed, the file is missing or its selection fails; p.error says why.
PrintOutcome PrintReportFile(cSetDfltPrinter &printerSwitch, const QString &file, const QVariantMap &parameters,
                             const QString &printerName, int copies,
                             RestoreTarget restore = RestoreTarget::WhenPrinted, const QVariantMap &fields = {});

} // namespace pos
