#pragma once
// The station's device host: the scanner poll and where it hands the codes
// it reads, and the scale test of the setup screen.
//
// While the poll is on, the scanner's bytes are read from the serial
// layer's port as they arrive; the codes are cut out of the readings
// (deviceformats.h) and handed, in order, to the scan target with a direct
// call once the port's own handler has returned. The poll's 500 ms timer is
// the switch (the counters turn it off while they weigh) and the
// indicator's heartbeat. A code that no target takes plays the failed-scan
// sound and is reported through the status notice; so does a reading whose
// closing byte does not come, and line noise (a reading holding bytes no
// scanner sends): that is told once for the whole burst, whose bytes are
// all dropped until the line has been quiet for a moment.
#include "statusnotice.h"

#include <QObject>
#include <QString>
#include <functional>

namespace pos::DeviceHost {

// Receives the scanner's codes: the active counter (a direct call).
class ScanTarget {
public:
    virtual ~ScanTarget() = default;
    // Rings the code; false when the counter cannot take a code now.
    virtual bool takeScannedCode(const QString &code) = 0;
};
void setScanTarget(ScanTarget *target); // nullptr: no counter is active
ScanTarget *scanTarget();

// Opens the scanner's port (ComPortScanner/Port, SettingsScanner/ComSettings)
// and starts the poll. A counter calls it once as it loads: a port
// that cannot be opened is reported then (see startScannerOn).
void startScanner();
// The same without a word when the port cannot be opened: a counter's
// showing and activation try again, after its load has told the cashier.
void startScannerQuietly();
// The same on a given port: closes the layer's port, opens this one, and
// starts the poll. On failure shows the settings text + " Not available!"
// (after the layer's own message) and leaves the poll off; with quiet,
// shows nothing.
bool startScannerOn(const QString &portName, const QString &lineSettings, bool quiet = false);
// The poll on or off (the counters switch it off while weighing); bytes
// that came while it was off are read when it is on again.
void setScannerPoll(bool on);
bool scannerPollActive();
// One tick of the poll, as the timer runs it: what waits on the port is
// read and its codes handed on.
void pollScannerOnce();
// The last code the poll cut out of a reading ("" before the first).
QString lastScannedCode();

// Where the host tells the cashier what went wrong (statusnotice.h).
using pos::setStatusNotice;
using pos::statusNotice;

// Asks the scale on the layer's open port for a weight. What waits on the
// port is dropped first: a reply that came after an earlier weighing gave
// up on it answers no request, and is never read as this one's. True when
// the whole request was written.
bool sendScaleRequest(const QString &requestText);

// The setup screen's scale test: closes the layer's port, opens the scale
// port, sends the request, and 1000 ms later reads the reply
// (Events::scaleReplied). When the test ends, however it ends, the scanner
// poll is switched on again on the scanner's port.
void testScale(const QString &portName, const QString &lineSettings, const QString &requestText);
bool scaleTestRunning();

// Stops the poll and the scale test, and closes the layer's port; the
// scanner's port is forgotten until the next start.
void stopDevices();

// What the setup screen shows of the devices.
class Events : public QObject {
    Q_OBJECT
public:
    static Events &instance();
signals:
    void scannerStarted();                  // indicator blue
    void scannerTick();                     // heartbeat toggle
    void scannerRead(const QString &code);  // indicator red, code shown
    void scaleStarted();                    // indicator blue
    void scaleTick();
    // The reply: the weight text ("2.30"), or empty with ok false when the
    // reply was not a weight; not emitted when the scale stayed silent.
    void scaleReplied(bool ok, const QString &weight);
};

} // namespace pos::DeviceHost
