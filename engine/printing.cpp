/*
 * Chooses the receipt printer, reads fields and copy counts from setting texts, and prints report
 * files. PrintReportFile() makes the wanted printer the default for the length of the print and
 * then, depending on the outcome and on RestoreTarget, switches back. The no-printer flag is the
 * one piece of state kept between calls.
 */
#include "printing.h"

#include "statusnotice.h"
#include "printers.h"
#include "programstate.h"
#include "settings.h"

#include <QRegularExpression>
#include <cmath>

namespace pos {

namespace {
bool &noPrinterTold()
{
    static bool told = false;
    return told;
}
// Clears the flag when the step runs, after which the notice can appear once more.
const ResetStep kResetNoPrinter("no-printer notice", [] { noPrinterTold() = false; });
} // namespace

QString printerOrDefault(const StationPrinter &kind)
{
    const QString named = kind.printer().trimmed();
    if (!named.isEmpty())
        return named;
    const QString fallback = Printers::systemDefault();
    // The notice is given once, but each call still returns the empty name.
    if (fallback.isEmpty() && !noPrinterTold()) {
        noPrinterTold() = true;
        statusNotice(QStringLiteral("No receipt printer is set up and the system has no default printer: "
                                                "receipts are not printed."));
    }
    return fallback;
}

// Fields count from 1: field 2 of "a;b;c" split at ";" is "b". A number below 1 or past the last
// field gives "".
QString GetField(const QString &text, const QString &delimiter, int n)
{
    if (n < 1)
        return {};
    const QStringList parts = text.split(delimiter);
    return n <= parts.size() ? parts[n - 1] : QString();
}

QString GetDefaultPrinterName() { return Printers::target(); }

// Reads the number at the start of the text and rounds it: "2 copies" gives 2, "2.5" gives 3. A
// text that starts otherwise, "-1" included, gives 0.
int CopiesFromSetting(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]*)?)"));
    const auto m = number.match(text);
    if (!m.hasMatch())
        return 0;
    return int(std::lround(m.captured(1).toDouble()));
}

PrintOutcome PrintReportFile(cSetDfltPrinter &printerSwitch, const QString &file, const QVariantMap &parameters,
                             const QString &printerName, int copies, RestoreTarget restore, const QVariantMap &fields)
{
    PrintOutcome out;
    // Must be read before the switch below, which changes what it would return.
    const QString previous = GetDefaultPrinterName();
    if (!printerSwitch.SetPrinterAsDefault(printerName)) {
        out.error = printerName.trimmed().isEmpty()
            ? QStringLiteral("No printer is set up for %1.").arg(file)
            : QStringLiteral("The printer \"%1\" is not installed on this station.").arg(printerName);
        return out;
    }
    Report report;
    bool ready = report.open(file);
    // Stops at the first parameter the report refuses, so that report.error() below tells why.
    for (auto it = parameters.cbegin(); ready && it != parameters.cend(); ++it)
        ready = report.setParameter(it.key(), it.value());
    if (ready) {
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            report.setField(it.key(), it.value().toString());
        out = report.print(printerName, copies);
    } else {
        out.error = report.error();
    }
    // After a failed report, printerName stays the default unless the caller asked for Always.
    if (out.ok || restore == RestoreTarget::Always)
        printerSwitch.SetPrinterAsDefault(previous);
    return out;
}

} // namespace pos
