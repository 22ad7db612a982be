#include "cashdrawer.h"

#include "deviceformats.h"
#include "serialport.h"
#include "stationsettings.h"

#include <QSerialPort>
#include <QThread>
#include <QtDebug>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace pos {

namespace {
constexpr int kDrawerPauseMs = 50;
}

bool OpenUsbDrawer(const QString &device, const QByteArray &command)
{
    const QString path = DevicePathForPort(device);
    if (path.isEmpty())
        return false;
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        qWarning("devices: USB drawer %s cannot be opened", qPrintable(path));
        return false;
    }
    termios t{};
    if (::isatty(fd) && ::tcgetattr(fd, &t) == 0) { // bytes go out unchanged
        cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    QThread::msleep(kDrawerPauseMs);
    bool ok = true;
    for (char b : command) // one write per byte, as the drawer expects
        ok = ::write(fd, &b, 1) == 1 && ok;
    QThread::msleep(kDrawerPauseMs);
    ::close(fd);
    if (!ok)
        qWarning("devices: USB drawer %s did not take its command", qPrintable(path));
    return ok;
}

bool OpenSerialDrawer(const QString &portName)
{
    QSerialPort port;
    if (!openPortWith(port, portName, DeviceFormats::kSerialDrawerSettings)) {
        qWarning("devices: serial drawer %s cannot be opened", qPrintable(portName));
        return false;
    }
    const auto &line = DeviceFormats::kSerialDrawerLine;
    bool ok = port.write(line) == line.size();
    while (ok && port.bytesToWrite() > 0)
        ok = port.waitForBytesWritten(1000);
    port.close();
    if (!ok)
        qWarning("devices: serial drawer %s did not take its command", qPrintable(portName));
    return ok;
}

bool OpenCashDrawers()
{
    bool any = false;
    const QString usb = StationSettings::value(StationSettings::kUsbDrawerPort).trimmed();
    if (!usb.isEmpty()) {
        const auto cmd = DeviceFormats::drawerCommand(DeviceFormats::kDrawerDesignBytes, DeviceFormats::kDrawerDesignCount);
        any = OpenUsbDrawer(usb, *cmd) || any;
    }
    const QString serial = StationSettings::value(StationSettings::kSerialDrawerPort).trimmed();
    if (!serial.isEmpty())
        any = OpenSerialDrawer(serial) || any;
    return any;
}

} // namespace pos
