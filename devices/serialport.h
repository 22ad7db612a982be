#pragma once
// The station's one raw serial connection, shared by the scanner poll and
// the scale: one port open at a time. Port names are the setup's "COM1:"
// ... (COMn maps to /dev/ttyS(n-1)) or a full device path.
#include <QString>

namespace pos {
// Opens the port with line settings such as "9600,n,8,1"; shows the
// layer's warning and returns false when it cannot.
bool OpenCommPort(const QString &portName, const QString &lineSettings, bool quiet = false);
// Bytes written (see the layer's rules for texts of 256 characters or more).
int WritePortString(const QString &text);
// What was waiting on the port, at most 255 characters; "" when nothing came.
QString ReadPortString();
void FlushPort();
bool ClosePort();
// The device path a port name stands for.
QString DevicePathForPort(const QString &portName);
}
