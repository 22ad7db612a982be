#pragma once
// The station's device host: the scanner poll and where it hands the codes
// it reads.
#include <QString>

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
// and starts the 500 ms poll.
void startScanner();
// The poll timer on or off (the counters switch it off while weighing).
void setScannerPoll(bool on);
bool scannerPollActive();

} // namespace pos::DeviceHost
