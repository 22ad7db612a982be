// First forms of the device layer, until the station devices are built.
#include "devicehost.h"
#include "poledisplay.h"
#include "serialport.h"

namespace pos {
// Fails for every port without a message, whatever quiet says.
bool OpenCommPort(const QString &, const QString &, bool) { return false; }
int WritePortString(const QString &) { return 0; }
QString ReadPortString() { return {}; }
void FlushPort() {}
// True because no port is ever open here.
bool ClosePort() { return true; }
// The name comes back unmapped, colon included.
QString DevicePathForPort(const QString &portName) { return portName; }
void SendToPoleDisplay(const QString &) {}
}

namespace pos::DeviceHost {
namespace {
ScanTarget *gTarget = nullptr;
// startScanner and setScannerPoll just move this flag; nothing is read from a scanner.
bool gPoll = false;
}
void setScanTarget(ScanTarget *t) { gTarget = t; }
ScanTarget *scanTarget() { return gTarget; }
void startScanner() { gPoll = true; }
void setScannerPoll(bool on) { gPoll = on; }
bool scannerPollActive() { return gPoll; }
}
