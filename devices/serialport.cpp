/*
 * Turns port names and line-settings texts into an open QSerialPort and moves bytes through it.
 * OpenCommPort installs a port in one shared holder once it is opened and configured, and the
 * read, write, flush and close functions work on that holder, each coping with it being empty.
 * openPortWith runs the same steps on a port the caller owns and leaves the shared one alone. Text
 * crosses the line as Latin-1, one byte per character, and waits are bounded by an elapsed clock.
 */
#include "serialport.h"

#include "dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtDebug>
#include <cerrno>
#include <memory>

namespace pos {

namespace {

constexpr int kMaxRead = 255;
constexpr int kReadGapMs = 20;      // longest gap between two bytes of one read
constexpr int kReadTotalMs = 256;   // 255 x 1 ms + 1 ms
constexpr int kWriteConstMs = 10;   // plus 1 ms per byte

std::unique_ptr<QSerialPort> &port()
{
    static std::unique_ptr<QSerialPort> p;
    return p;
}

void letEventsRun() { QCoreApplication::processEvents(); }

// Characters go out as one byte each (Latin-1, what the devices' code page
// holds for the characters the system sends).
QByteArray toBytes(const QString &text) { return text.toLatin1(); }

int writeChunk(QSerialPort &p, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return 0;
    const qint64 queued = p.write(bytes);
    if (queued <= 0)
        return 0;
    QElapsedTimer clock;
    clock.start();
    // The limit covers the whole chunk, so each further wait gets just what is left of it: 5 bytes
    // have 15 ms, a full chunk of 255 has 265 ms.
    const int limit = kWriteConstMs + int(bytes.size());
    while (p.bytesToWrite() > 0 && clock.elapsed() < limit)
        p.waitForBytesWritten(int(limit - clock.elapsed()));
    // Bytes still in the buffer when time ran out are not counted, though they stay queued in the
    // port.
    return int(queued - p.bytesToWrite());
}

} // namespace

std::optional<LineSettings> LineSettings::parse(const QString &text)
{
    const QStringList parts = text.split(',');
    if (parts.size() != 4)
        return std::nullopt;
    LineSettings s;
    bool ok = false;
    const int baud = parts[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        return std::nullopt;
    s.baud = baud;
    const QString parity = parts[1].trimmed().toLower();
    if (parity == "n") s.parity = QSerialPort::NoParity;
    else if (parity == "e") s.parity = QSerialPort::EvenParity;
    else if (parity == "o") s.parity = QSerialPort::OddParity;
    else if (parity == "m") s.parity = QSerialPort::MarkParity;
    else if (parity == "s") s.parity = QSerialPort::SpaceParity;
    else return std::nullopt;
    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return std::nullopt;
    // The enum's values are the bit counts themselves, so a number checked to be 5 to 8 can be
    // cast.
    s.dataBits = QSerialPort::DataBits(bits);
    const QString stop = parts[3].trimmed();
    if (stop == "1") s.stopBits = QSerialPort::OneStop;
    else if (stop == "1.5") s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == "2") s.stopBits = QSerialPort::TwoStop;
    else return std::nullopt;
    return s;
}

bool LineSettings::applyTo(QSerialPort &p) const
{
    return p.setBaudRate(baud) && p.setParity(parity) && p.setDataBits(dataBits) && p.setStopBits(stopBits) &&
           p.setFlowControl(QSerialPort::NoFlowControl);
}

QString DevicePathForPort(const QString &portName)
{
    QString n = portName.trimmed();
    while (n.endsWith(':'))
        n.chop(1);
    if (n.isEmpty())
        return {};
    if (n.startsWith('/'))
        return n;
    static const QRegularExpression numbered("^(COM|LPT)(\\d+)$", QRegularExpression::CaseInsensitiveOption);
    if (auto m = numbered.match(n); m.hasMatch()) {
        // Numbers count from 1 in the name and from 0 on the device, so COM3 becomes /dev/ttyS2.
        // COM0 is refused, and so is a number too large for an int, since toInt then gives 0.
        const int k = m.captured(2).toInt();
        if (k < 1)
            return {};
        return (m.captured(1).toUpper() == "COM" ? QStringLiteral("/dev/ttyS%1") : QStringLiteral("/dev/lp%1")).arg(k - 1);
    }
    return "/dev/" + n;
}

bool openPortWith(QSerialPort &p, const QString &portName, const QString &lineSettings)
{
    const QString path = DevicePathForPort(portName);
    const auto settings = LineSettings::parse(lineSettings);
    if (path.isEmpty() || !settings)
        return false;
    p.setPortName(path);
    if (!p.open(QIODevice::ReadWrite))
        return false;
    // A port that refuses a setting is closed again, so the caller gets it back closed on false.
    if (!settings->applyTo(p)) {
        p.close();
        return false;
    }
    return true;
}

bool OpenCommPort(const QString &portName, const QString &lineSettings, bool quiet)
{
    ClosePort(); // one connection at a time: the previous one is closed, never leaked
    const QString path = DevicePathForPort(portName);
    // Held locally until the settings have been applied, so a failure on the way leaves no shared
    // port open; the previous one is closed by then in either case.
    auto p = std::make_unique<QSerialPort>();
    p->setPortName(path);
    if (path.isEmpty() || !p->open(QIODevice::ReadWrite)) {
        qWarning("serial port %s not opened: %s", qPrintable(path), qPrintable(p->errorString()));
        if (!quiet)
            Ui::msgBox("Com Port " + portName + " not available. Use Serial settings (on the main menu) to setup your ports.",
                       Ui::Buttons::Ok, Ui::Icon::Warning, Ui::kProgramTitle);
        return false;
    }
    const auto settings = LineSettings::parse(lineSettings);
    if (!settings) {
        if (!quiet)
            Ui::msgBox("Unable to build Comm DCB " + lineSettings + " Error: " + QString::number(EINVAL),
                       Ui::Buttons::Ok, Ui::Icon::None, Ui::kProgramTitle);
        p->close();
        return false;
    }
    if (!settings->applyTo(*p)) {
        if (!quiet)
            Ui::msgBox("Unable to set Comm DCB " + lineSettings + " Error: " + QString::number(int(p->error())),
                       Ui::Buttons::Ok, Ui::Icon::None, Ui::kProgramTitle);
        p->close();
        return false;
    }
    port() = std::move(p);
    return true;
}

bool CommPortIsOpen() { return port() && port()->isOpen(); }

int WritePortString(const QString &text)
{
    if (!CommPortIsOpen())
        return 0;
    const QByteArray bytes = toBytes(text);
    if (bytes.size() <= kMaxRead)
        return writeChunk(*port(), bytes);
    // 600 bytes go out as 255, 255 and 90. The counts of the pieces are dropped.
    for (qsizetype at = 0; at < bytes.size(); at += kMaxRead)
        writeChunk(*port(), bytes.mid(at, kMaxRead));
    return 0;
}

QString ReadPortString()
{
    letEventsRun();
    letEventsRun();
    // Asked after the events have run, because a handler among them may have closed or replaced
    // the port.
    if (!CommPortIsOpen())
        return {};
    QSerialPort &p = *port();
    QByteArray got = p.read(kMaxRead);
    QElapsedTimer clock;
    clock.start();
    // Go on while bytes keep coming no more than the gap apart.
    while (got.size() < kMaxRead && clock.elapsed() < kReadTotalMs) {
        // The wait is cut to what remains of the total: at 250 ms it is 6 ms instead of 20.
        const int wait = int(std::min<qint64>(kReadGapMs, kReadTotalMs - clock.elapsed()));
        if (p.bytesAvailable() == 0 && !p.waitForReadyRead(wait))
            break;
        got += p.read(kMaxRead - got.size());
    }
    // The bytes are already in got, so a handler that closes the port here costs nothing of the
    // result; p is not used after this point.
    letEventsRun();
    if (got.isEmpty()) {
        FlushPort();
        return {};
    }
    return QString::fromLatin1(got);
}

QByteArray ReadPortWaiting()
{
    if (!CommPortIsOpen())
        return {};
    QSerialPort &p = *port();
    if (p.bytesAvailable() == 0)
        p.waitForReadyRead(0); // what the system holds for the port, not yet taken in
    return p.readAll();
}

QSerialPort *CommPort() { return CommPortIsOpen() ? port().get() : nullptr; }

void FlushPort()
{
    if (CommPortIsOpen())
        port()->flush();
}

void DiscardPortInput()
{
    if (CommPortIsOpen())
        port()->clear(QSerialPort::Input);
}

bool ClosePort()
{
    if (!port())
        return true;
    if (port()->isOpen())
        port()->close();
    // Destroys the object as well, so a pointer obtained from CommPort is dangling from here on.
    port().reset();
    return true;
}

} // namespace pos
