/*
 * Translates between raw device bytes and the program's values, keeping no state between calls.
 * Scanner bytes are split at closing bytes into codes plus a tally of broken readings, and a scale
 * reply becomes a Quantity through whole-number arithmetic. Setup texts become a drawer command.
 * Malformed scale replies and drawer settings give nullopt, never a partial result.
 */
#include "deviceformats.h"

namespace pos::DeviceFormats {

namespace {
// Whether the code part of a reading (after the prefix) holds a byte no
// scanner sends.
bool garbledCode(QByteArrayView frame)
{
    if (frame.size() <= kScanPrefixLength)
        return false;
    for (char c : frame.sliced(kScanPrefixLength))
        if (!isScanCodeByte(c))
            return true;
    return false;
}
} // namespace

ScanCut cutScannerReading(const QByteArray &reading)
{
    ScanCut out;
    qsizetype at = 0;
    while (at < reading.size()) {
        qsizetype end = at;
        while (end < reading.size() && !isScanTerminator(reading[end]))
            ++end;
        const QByteArrayView frame = QByteArrayView(reading).sliced(at, end - at); // without the closing byte
        // Checked before the missing closing byte, so an unfinished reading already counts as
        // garbled and a caller need not wait for its end.
        if (garbledCode(frame)) {
            out.garbled = true;
            ++out.brokenReadings;
            break;
        }
        // "S11123" CR "S1145" gives the code "123" and one broken reading; a rest of "S1" would be
        // ignored.
        if (end == reading.size()) {
            if (frame.size() >= kScanPrefixLength)
                ++out.brokenReadings;
            break;
        }
        at = end + 1;
        if (reading[end] == '\r' && at < reading.size() && reading[at] == '\n')
            ++at; // CR LF: one end
        if (frame.size() <= kScanPrefixLength) // the prefix or less: no code
            continue;
        const QString code = QString::fromLatin1(frame.sliced(kScanPrefixLength)).trimmed();
        if (!code.isEmpty())
            out.codes << code;
    }
    return out;
}

QByteArray scaleRequest(const QString &requestText) { return requestText.toLatin1() + '\r'; }

std::optional<Quantity> parseScaleReply(const QByteArray &reply, const QString &requestText)
{
    const qsizetype lead = requestText.size();
    // For the request "Z" the reply must have 1 + 4 + 1 = 6 bytes, which also keeps the digit
    // slice below in range.
    if (reply.size() != lead + kScaleDigits + 1)
        return std::nullopt;
    int64_t hundredths = 0;
    for (char c : reply.mid(lead, kScaleDigits)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        hundredths = hundredths * 10 + (c - '0');
    }
    // "Z0125" CR gives 125 hundredths, scaled up to Quantity's units. The division comes first, so
    // this is exact only while kScale is a multiple of 100.
    return Quantity::fromUnits(hundredths * (fixed::kScale / 100));
}

QString weightText(const Quantity &weight) { return fixed::format(weight.units(), 2, false); }

std::optional<QByteArray> drawerCommand(const QStringList &byteBoxes, const QString &count)
{
    bool ok = false;
    const int n = count.trimmed().toInt(&ok);
    // The last test keeps byteBoxes[i] in range when fewer boxes than the count are passed.
    if (!ok || n < 1 || n > 5 || n > byteBoxes.size())
        return std::nullopt;
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        const int b = byteBoxes[i].trimmed().toInt(&ok);
        if (!ok || b < 0 || b > 255)
            return std::nullopt;
        out.append(char(b));
    }
    return out;
}

} // namespace pos::DeviceFormats
