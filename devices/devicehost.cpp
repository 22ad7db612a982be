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
constexpr int kMaxReadsPerTick = 8;

struct Host {
    ScanTarget *target = nullptr;
    QTimer *poll = nullptr;
    QTimer *scaleReply = nullptr;
    bool polling = false; // guards the tick against re-entry while events run
    QString lastCode;
    QString scannerPort, scannerSettings; // the port the poll was last started on
    QString scaleRequest;
};

void onScaleReply();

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
        OpenCommPort(port, settings, true);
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
    QCoreApplication::processEvents();
    setScannerPoll(false);
    ClosePort();
    h.scannerPort = portName;
    h.scannerSettings = lineSettings;
    if (!OpenCommPort(portName, lineSettings, quiet)) {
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
    if (on)
        h.poll->start();
    else
        h.poll->stop();
}

bool scannerPollActive() { return host().poll && host().poll->isActive(); }

QString lastScannedCode() { return host().lastCode; }

void pollScannerOnce()
{
    Host &h = host();
    if (h.polling)
        return;
    h.polling = true;
    QByteArray reading;
    for (int i = 0; i < kMaxReadsPerTick; ++i) {
        const QString part = ReadPortString();
        if (part.isEmpty())
            break;
        reading += part.toLatin1();
        // A reading that ends in its closing byte is complete; otherwise the
        // rest of a frame may still be on its way.
        if (part.size() < 255 && DeviceFormats::isScanTerminator(reading.back()))
            break;
    }
    emit Events::instance().scannerTick();
    if (!reading.isEmpty() && reading.size() >= DeviceFormats::kScanPrefixLength) {
        const auto cut = DeviceFormats::cutScannerReading(reading);
        for (const QString &code : cut.codes)
            deliver(code);
        if (cut.brokenReadings > 0) {
            Sound::play("badscan.wav");
            statusNotice("The scanner sent an incomplete reading; please scan the item again.");
        }
        FlushPort();
    }
    h.polling = false;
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
    // The next start names its port again (or the station's setting does).
    h.scannerPort.clear();
    h.scannerSettings.clear();
}

} // namespace pos::DeviceHost
