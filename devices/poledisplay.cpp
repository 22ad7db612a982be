/*
 * Sends text to a customer pole display over a serial port, one line at a time. Text is split at
 * CR LF, coded text is also decoded item by item, and each line then goes to the port named in the
 * station settings. With no usable port set, nothing is sent.
 */
#include "poledisplay.h"

#include "programstate.h"
#include "serialport.h"
#include "stationsettings.h"

#include <QRegularExpression>
#include <QSerialPort>
#include <cmath>

namespace pos {

namespace {
const QString kPoleSettings = QStringLiteral("9600,N,8,1");

// A function-local static exists from its first use, whatever order the static objects are built
// in.
std::function<void()> &lineSent()
{
    static std::function<void()> f;
    return f;
}
const ResetStep kResetLineSent("pole line watch", [] { lineSent() = {}; });
} // namespace

void setPoleLineSent(std::function<void()> sent) { lineSent() = std::move(sent); }

// The added break closes the last line, so "A\r\nB" gives "A" and "B", and empty text gives one
// empty line.
QStringList SplitLines(const QString &text)
{
    const QString t = text + "\r\n";
    QStringList lines;
    qsizetype pos = 0;
    while (pos <= t.size() - 2) {
        const qsizetype end = t.indexOf("\r\n", pos);
        lines << t.mid(pos, end - pos);
        pos = end + 2;
    }
    return lines;
}

// Turns comma-separated items into characters: 65,"BC" becomes ABC. Numbers are rounded and used
// as a character code from 0 to 255; 300 stays as the text 300. Other items lose what lies outside
// their outer quotes, or stay whole without a pair.
QString ParseDisplayCodes(const QString &line)
{
    static const QRegularExpression number(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)");
    QString out;
    const QString t = line + ',';
    qsizetype pos = 0;
    while (pos < t.size() - 1) {
        const qsizetype end = t.indexOf(',', pos);
        const QString item = t.mid(pos, end - pos);
        pos = end + 1;
        if (number.match(item).hasMatch()) {
            const double v = std::round(item.trimmed().toDouble());
            if (v >= 0 && v <= 255)
                out += QChar(char16_t(v));
            else
                out += item;
        } else {
            const qsizetype first = item.indexOf('"'), last = item.lastIndexOf('"');
            if (first >= 0 && last > first)
                out += item.mid(first + 1, last - first - 1);
            else
                out += item;
        }
    }
    return out;
}

// A setting starting with a slash is taken as a device path, and 2 becomes COM2. Zero, negative or
// non-numeric settings give an empty name, which SendToPoleDisplayOn ignores.
QString poleDisplayPort()
{
    const QString v = StationSettings::value(StationSettings::kPoleDisplayPort).trimmed();
    if (v.startsWith('/'))
        return v;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n >= 1 ? QStringLiteral("COM%1").arg(n) : QString();
}

void SendToPoleDisplayOn(const QString &characters, const QString &portName)
{
    if (portName.isEmpty())
        return;
    QSerialPort port;
    if (!openPortWith(port, portName, kPoleSettings))
        return;
    // The line is written out before the port closes; no window event runs
    // meanwhile (a key pressed now waits for the action that shows this).
    port.write(characters.toLatin1());
    port.waitForBytesWritten(200);
    // The callback runs while the port is still open, even if the 200 ms wait ran out.
    if (lineSent())
        lineSent()();
    port.close();
}

void SendToPoleDisplay(const QString &characters, int port)
{
    if (port >= 1)
        SendToPoleDisplayOn(characters, QStringLiteral("COM%1").arg(port));
}

namespace {
// Each line on its own opening; the port setting is read again for every line.
void sendLines(const QStringList &lines)
{
    for (const QString &chars : lines)
        SendToPoleDisplayOn(chars, poleDisplayPort());
}
}

void SendToPoleDisplay(const QString &text) { sendLines(SplitLines(text)); }

// Splitting comes before decoding, so codes 13 and 10 given as numbers stay inside their line.
void SendDisplayCodesToPoleDisplay(const QString &codedText)
{
    QStringList parsed;
    for (const QString &line : SplitLines(codedText))
        parsed << ParseDisplayCodes(line);
    sendLines(parsed);
}

} // namespace pos
