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
// is broken (a scanner sends a reading's bytes back to back); line noise
// lasts until the line has been quiet this long.
constexpr int kReadingGapMs = 100;

struct Host {
    ScanTarget *target = nullptr;
    // The poll's switch: while it runs the scanner's bytes are read as they
    // arrive; each tick is the indicator's heartbeat.
    QTimer *poll = nullptr;
    QTimer *scaleReply = nullptr;
    QTimer *readingGap = nullptr;
    QByteArray unclosed;        // a reading whose closing byte has not come yet
    bool noise = false;         // a garbled reading came: bytes are dropped until the line is quiet
    QStringList toDeliver;      // codes read, not yet handed to the target
    bool reading = false;       // guards the read against re-entry
    bool delivering = false;
    QString lastCode;
    QString scannerPort, scannerSettings; // the port the poll was last started on
    QString scaleRequest;
};

void onScaleReply();
void readScanner();
void lineQuiet();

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
        QObject::connect(h.readingGap, &QTimer::timeout, [] { lineQuiet(); });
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

void tellBrokenReading()
{
    Sound::play("badscan.wav");
    statusNotice("The scanner sent an incomplete reading; please scan the item again.");
}

// The scanner's bytes as they arrive: every closed reading is cut into its
// code; an unclosed rest waits for the bytes that close it. A garbled
// reading is line noise: it is told once, and the bytes that follow it are
// dropped until the line has been quiet for a while.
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
    if (h.noise) {
        h.readingGap->start();
        return;
    }
    h.unclosed += got;
    qsizetype end = h.unclosed.size();
    while (end > 0 && !DeviceFormats::isScanTerminator(h.unclosed[end - 1]))
        --end;
    const auto cut = DeviceFormats::cutScannerReading(h.unclosed.left(end));
    h.unclosed.remove(0, end);
    h.toDeliver += cut.codes;
    if (!cut.codes.isEmpty())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &deliverRead, Qt::QueuedConnection);
    if (cut.garbled || DeviceFormats::cutScannerReading(h.unclosed).garbled) {
        h.noise = true;
        h.unclosed.clear();
        tellBrokenReading();
    }
    if (h.unclosed.isEmpty() && !h.noise)
        h.readingGap->stop();
    else
        h.readingGap->start();
}

// The line has been quiet since its last byte: a reading still unclosed is
// broken, and line noise is over.
void lineQuiet()
{
    Host &h = host();
    const bool broken = !h.noise && DeviceFormats::cutScannerReading(h.unclosed).brokenReadings > 0;
    h.unclosed.clear();
    h.noise = false;
    if (broken)
        tellBrokenReading();
}

// Forgets a reading begun on the port that is being closed.
void forgetReading()
{
    Host &h = host();
    h.unclosed.clear();
    h.noise = false;
    if (h.readingGap)
        h.readingGap->stop();
}

// Opens the layer's port for the scanner and reads it as its bytes arrive
// (while the poll's switch is on).
bool openScannerPort(const QString &portName, const QString &lineSettings, bool quiet)
{
    forgetReading();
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

bool sendScaleRequest(const QString &requestText)
{
    DiscardPortInput();
    const QByteArray request = DeviceFormats::scaleRequest(requestText);
    return WritePortString(QString::fromLatin1(request)) == request.size();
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
    if (!sendScaleRequest(requestText)) {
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
    forgetReading();
    // The next start names its port again (or the station's setting does).
    h.scannerPort.clear();
    h.scannerSettings.clear();
}

} // namespace pos::DeviceHost
