#pragma once
// A real pseudo-terminal pair that stands in for a serial device in tests:
// the program opens the slave's path as its port; the test plays the device
// on the master side (writes what the device sends, reads what it got).
//
// Close the program's side (ClosePort, DeviceHost::stopDevices) before a
// Pty goes away: a pair whose last user closes it is handed to the next
// program at once, and the port's lock file would still name this one.
#include "devicehost.h"
#include "serialport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pos::test {

class Pty {
public:
    Pty();  // raw mode, no echo; throws std::runtime_error when no pair is available
    ~Pty();
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    QString path() const { return path_; } // the slave's device path, the program's port name
    // Sends bytes as the device (to the program).
    void send(const QByteArray &bytes);
    // What the program has sent to the device so far: waits up to waitMs
    // for the first byte, then until the line has been quiet for quietMs.
    QByteArray received(int waitMs = 300, int quietMs = 60);
    // Discards what the program sent so far.
    void drain() { received(0, 20); }
    // The line speed set on the device side (the program sets it on every
    // open); 0 for a speed other than 300, 1200, 4800, 9600 or 19200.
    int baudRate() const;
    void setBaudRate(int baud);

private:
    int master_ = -1;
    int slave_ = -1; // kept open so the pair survives the program's closes
    QString path_;
};

// A pole display that takes its time, on a Pty. pressDuringNextWrite arms
// it: the program's next line has to wait until the display reads it,
// holdMs after the program has opened the port for it, and meanwhile the
// keys are posted to their receiver (presses and releases, as a cashier's
// quick fingers make them): in the middle of whatever the program was
// doing. Other lines go through at once.
class SlowDisplay {
public:
    explicit SlowDisplay(Pty &device, int holdMs = 20);
    ~SlowDisplay();
    SlowDisplay(const SlowDisplay &) = delete;
    SlowDisplay &operator=(const SlowDisplay &) = delete;

    // Keys by their key code; the text of a digit or letter key is its character.
    void pressDuringNextWrite(QObject *receiver, const QList<int> &keys);
    bool keysPending() const; // armed, and the write has not come yet
    // What the display has read so far.
    QByteArray received() const;

private:
    struct State;
    State *d_;
};

// Declare it after a test's Pty objects: it closes the program's side of
// the devices first when the test ends.
struct PortsClosedFirst {
    ~PortsClosedFirst()
    {
        DeviceHost::stopDevices();
        ClosePort();
    }
};

// The active counter's code box, as the scanner sees it: what it was
// given (each code rung with Enter), or refused while not ready.
struct CodeBoxStub : DeviceHost::ScanTarget {
    QStringList rung;
    bool ready = true;
    bool takeScannedCode(const QString &code) override
    {
        if (!ready)
            return false;
        rung << code;
        return true;
    }
};

} // namespace pos::test
