#pragma once
// The station's one raw serial connection, shared by the scanner poll and
// the scale: one port open at a time. Port names are the setup's "COM1:"
// ... (COMn maps to /dev/ttyS(n-1)) or a full device path.
//
// Opening a port closes the one open before, so no handle is ever leaked.
// Reads never block longer than 256 ms; a write of n bytes never longer
// than 10 + n ms. Reads and writes report nothing: a failed read gives "",
// a failed write a count below the text's length.
#include <QSerialPort>
#include <QString>
#include <optional>

namespace pos {
// Opens the port with line settings such as "9600,n,8,1"; shows the
// layer's warning and returns false when it cannot. With quiet, no message
// is shown.
bool OpenCommPort(const QString &portName, const QString &lineSettings, bool quiet = false);
// Bytes written. A text of 256 characters or more goes out 255 bytes at a
// time and gives 0.
int WritePortString(const QString &text);
// What was waiting on the port, at most 255 characters; "" when nothing came.
QString ReadPortString();
// What has arrived on the port so far, without waiting and without
// letting events run; "" when nothing has.
QByteArray ReadPortWaiting();
// The layer's port while it is open (to be told when bytes arrive), else
// nullptr. It goes away when the port is closed.
QSerialPort *CommPort();
// Sends what is still buffered for output; received bytes are kept.
void FlushPort();
// Drops what has arrived on the port and not been read, what the system
// holds for it included: an answer to an earlier request that came late.
void DiscardPortInput();
// True when a port was open and is closed now, or none was open.
bool ClosePort();
// The device path a port name stands for: "COM3:"/"com3" -> /dev/ttyS2,
// "LPT1" -> /dev/lp0, a path starting with "/" as it is, any other name
// under /dev ("ttyUSB0" -> /dev/ttyUSB0). Empty for an empty name.
QString DevicePathForPort(const QString &portName);
// Whether the layer's port is open now.
bool CommPortIsOpen();

// A line-settings text "speed,parity,data bits,stop bits" ("9600,n,8,1",
// "300,N,8,1", "4800,e,7,2"). Parity is n, e, o, m or s (any case); data
// bits 5 to 8; stop bits 1, 1.5 or 2.
struct LineSettings {
    qint32 baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    static std::optional<LineSettings> parse(const QString &text);
    // Applies them to an open port; false when the port refuses one.
    bool applyTo(QSerialPort &port) const;
};

// Opens a QSerialPort on a port name with line settings, outside the
// layer's one connection (the pole display, the serial drawer).
bool openPortWith(QSerialPort &port, const QString &portName, const QString &lineSettings);
}
