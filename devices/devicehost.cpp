#include "devicehost.h"

#include "programstate.h"

#include "deviceformats.h"
#include "dialogs.h"
#include "serialport.h"
#include "sound.h"
#include "stationsettings.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtDebug>

namespace pos::DeviceHost {

namespace {

constexpr int kPollMs = 500;
constexpr int kScaleReplyMs = 1000;
// A reading whose closing byte has not come this long after its last byte
// is broken (a scanner sends a reading's bytes back to back).
constexpr int kReadingGapMs = 100;

struct Host {
    ScanTarget *target = nullptr;
    // The poll's switch: while it runs the scanner's bytes are read as they
    // arrive; each tick is the indicator's heartbeat.
    QTimer *poll = nullptr;
    QTimer *scaleReply = nullptr;
    QTimer *readingGap = nullptr;
    QByteArray unclosed;        // a reading whose closing byte has not come yet
    QStringList toDeliver;      // codes read, not yet handed to the target
    bool reading = false;       // guards the read against re-entry
    bool delivering = false;
    QString lastCode;
    QString scannerPort, scannerSettings; // the port the poll was last started on
    QString scaleRequest;
};

void onScaleReply();
void readScanner();
void brokenReading();

Host &host()
{
    static Host h;
    if (!h.poll && QCoreApplication::instance()) {
        h.poll = new QTimer(QCoreApplication::instance());
        h.poll->setInterval(kPollMs);
        QObject::connect(h.poll, &QTimer::timeout, [] { pollScannerOnce(); });
        h.scaleReply = new QTimer(QCoreApplication::instance());
        h.scaleReply->setSingleShot(true);
        h.scaleReply->setInterval(kScaleReplyMs);
        QObject::connect(h.scaleReply, &QTimer::timeout, [] { onScaleReply(); });
        h.readingGap = new QTimer(QCoreApplication::instance());
        h.readingGap->setSingleShot(true);
        h.readingGap->setInterval(kReadingGapMs);
        QObject::connect(h.readingGap, &QTimer::timeout, [] { brokenReading(); });
    }
    return h;
}

void deliver(const QString &code)
{
    Host &h = host();
    h.lastCode = code;
    emit Events::instance().scannerRead(code);
    if (h.target && h.target->takeScannedCode(code))
        return;
    Sound::play("badscan.wav");
    statusNotice(h.target ? "Scanned code " + code + " was not rung: the counter cannot take it now."
                          : "Scanned code " + code + " was not rung: no sales counter is open.");
}

// Hands the codes read to the target, in order, once the port's own
// handler has returned (an entry may close the port, to weigh).
void deliverRead()
{
    Host &h = host();
    if (h.delivering)
        return;
    h.delivering = true;
    while (!h.toDeliver.isEmpty())
        deliver(h.toDeliver.takeFirst());
    h.delivering = false;
}

// The scanner's bytes as they arrive: every closed reading is cut into its
// code; an unclosed rest waits for the bytes that close it.
void readScanner()
{
    Host &h = host();
    if (h.reading)
        return;
    h.reading = true;
    const QByteArray got = ReadPortWaiting();
    h.reading = false;
    if (got.isEmpty())
        return;
    h.unclosed += got;
    qsizetype end = h.unclosed.size();
    while (end > 0 && !DeviceFormats::isScanTerminator(h.unclosed[end - 1]))
        --end;
    const QByteArray closed = h.unclosed.left(end);
    h.unclosed.remove(0, end);
    if (h.unclosed.isEmpty())
        h.readingGap->stop();
    else
        h.readingGap->start();
    if (closed.isEmpty())
        return;
    const auto cut = DeviceFormats::cutScannerReading(closed);
    h.toDeliver += cut.codes;
    if (!cut.codes.isEmpty())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &deliverRead, Qt::QueuedConnection);
}

void brokenReading()
{
    Host &h = host();
    const auto cut = DeviceFormats::cutScannerReading(h.unclosed);
    h.unclosed.clear();
    if (cut.brokenReadings > 0) {
        Sound::play("badscan.wav");
        statusNotice("The scanner sent an incomplete reading; please scan the item again.");
    }
}

// Opens the layer's port for the scanner and reads it as its bytes arrive
// (while the poll's switch is on).
bool openScannerPort(const QString &portName, const QString &lineSettings, bool quiet)
{
    Host &h = host();
    h.unclosed.clear();
    h.readingGap->stop();
    if (!OpenCommPort(portName, lineSettings, quiet))
        return false;
    QObject::connect(CommPort(), &QIODevice::readyRead, CommPort(), [] {
        if (scannerPollActive())
            readScanner();
    });
    return true;
}

// Back to the scanner after the scale test, on the scanner's port.
void resumeScanner()
{
    Host &h = host();
    QString port = h.scannerPort, settings = h.scannerSettings;
    if (port.isEmpty()) {
        port = StationSettings::value(StationSettings::kScannerPort);
        settings = StationSettings::value(StationSettings::kScannerSettings);
    }
    ClosePort();
    if (!port.trimmed().isEmpty())
        openScannerPort(port, settings, true);
    setScannerPoll(true);
}

void onScaleReply()
{
    Host &h = host();
    h.scaleReply->stop();
    const QString reply = ReadPortString();
    emit Events::instance().scaleTick();
    if (!reply.isEmpty()) {
        const auto weight = DeviceFormats::parseScaleReply(reply.toLatin1(), h.scaleRequest);
        emit Events::instance().scaleReplied(weight.has_value(), weight ? DeviceFormats::weightText(*weight) : QString());
        FlushPort();
    }
    resumeScanner();
}

} // namespace

Events &Events::instance()
{
    static Events e;
    return e;
}

namespace {
const ResetStep kResetTarget("scanner target", [] {
    host().target = nullptr;
    host().lastCode.clear();
});
}

void setScanTarget(ScanTarget *t) { host().target = t; }
ScanTarget *scanTarget() { return host().target; }


bool startScannerOn(const QString &portName, const QString &lineSettings, bool quiet)
{
    Host &h = host();
    setScannerPoll(false);
    ClosePort();
    h.scannerPort = portName;
    h.scannerSettings = lineSettings;
    if (!openScannerPort(portName, lineSettings, quiet)) {
        if (!quiet)
            Ui::msgBox(lineSettings + " Not available!", Ui::Buttons::Ok, Ui::Icon::None, Ui::kProgramTitle);
        return false;
    }
    setScannerPoll(true);
    h.lastCode.clear();
    emit Events::instance().scannerStarted();
    return true;
}

void startScanner()
{
    startScannerOn(StationSettings::value(StationSettings::kScannerPort),
                   StationSettings::value(StationSettings::kScannerSettings));
}

void startScannerQuietly()
{
    startScannerOn(StationSettings::value(StationSettings::kScannerPort),
                   StationSettings::value(StationSettings::kScannerSettings), true);
}

void setScannerPoll(bool on)
{
    Host &h = host();
    if (!h.poll)
        return;
    if (on) {
        h.poll->start();
        // What came while the switch was off is read now.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { if (scannerPollActive()) readScanner(); }, Qt::QueuedConnection);
    } else {
        h.poll->stop();
    }
}

bool scannerPollActive() { return host().poll && host().poll->isActive(); }

QString lastScannedCode() { return host().lastCode; }

void pollScannerOnce()
{
    emit Events::instance().scannerTick();
    readScanner();
    deliverRead();
}

void testScale(const QString &portName, const QString &lineSettings, const QString &requestText)
{
    Host &h = host();
    setScannerPoll(false);
    if (h.scaleReply)
        h.scaleReply->stop();
    ClosePort();
    if (!OpenCommPort(portName, lineSettings, false)) {
        Ui::msgBox(lineSettings + " Not available!", Ui::Buttons::Ok, Ui::Icon::None, Ui::kProgramTitle);
        resumeScanner();
        return;
    }
    h.scaleRequest = requestText;
    emit Events::instance().scaleStarted();
    const QByteArray request = DeviceFormats::scaleRequest(requestText);
    if (WritePortString(QString::fromLatin1(request)) != request.size()) {
        qWarning("devices: the scale request was not sent completely");
        resumeScanner();
        return;
    }
    h.scaleReply->start();
}

bool scaleTestRunning() { return host().scaleReply && host().scaleReply->isActive(); }

void stopDevices()
{
    Host &h = host();
    setScannerPoll(false);
    if (h.scaleReply)
        h.scaleReply->stop();
    ClosePort();
    if (h.readingGap)
        h.readingGap->stop();
    h.unclosed.clear();
    // The next start names its port again (or the station's setting does).
    h.scannerPort.clear();
    h.scannerSettings.clear();
}

} // namespace pos::DeviceHost
