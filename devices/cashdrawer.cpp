/*
 * Opens the station's cash drawers by sending each its fixed command. OpenCashDrawers reads the
 * two port settings and skips a blank one; the USB drawer then goes through a raw file descriptor,
 * the serial one through a QSerialPort local to the call. Each port is closed again before its
 * function returns, so no handle is kept between calls. The calls block their thread while they
 * pause and write.
 */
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

bool UsbDrawerHandle::open(const QString &device)
{
    close();
    const QString path = DevicePathForPort(device);
    if (path.isEmpty())
        return false;
    // O_NOCTTY keeps a terminal device from becoming the program's controlling terminal; O_CLOEXEC
    // keeps child programs from inheriting the handle.
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        qWarning("devices: USB drawer %s cannot be opened", qPrintable(path));
        return false;
    }
    termios t{};
    if (::isatty(fd_) && ::tcgetattr(fd_, &t) == 0) { // bytes go out unchanged
        cfmakeraw(&t);
        ::tcsetattr(fd_, TCSANOW, &t);
    }
    return true;
}

bool UsbDrawerHandle::write(const QByteArray &command)
{
    if (fd_ < 0)
        return false;
    bool ok = true;
    // The write stands before "&& ok", so the remaining bytes are still sent after one has failed.
    for (char b : command) // one write per byte, as the drawer expects
        ok = ::write(fd_, &b, 1) == 1 && ok;
    if (!ok)
        qWarning("devices: the USB drawer did not take its command");
    return ok;
}

void UsbDrawerHandle::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool OpenUsbDrawer(const QString &device, const QByteArray &command)
{
    UsbDrawerHandle drawer;
    const bool opened = drawer.open(device);
    QThread::msleep(kDrawerPauseMs);
    const bool ok = opened && drawer.write(command);
    QThread::msleep(kDrawerPauseMs);
    drawer.close();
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
    // One wait may cover only part of the line, so it repeats until nothing is queued; a wait that
    // fails or exceeds 1000 ms ends it.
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
        // The call stands left of "|| any" so that it always runs. The design constants (count 2,
        // bytes 7 and 8) pass drawerCommand's checks, so cmd holds a value.
        any = OpenUsbDrawer(usb, *cmd) || any;
    }
    const QString serial = StationSettings::value(StationSettings::kSerialDrawerPort).trimmed();
    if (!serial.isEmpty())
        any = OpenSerialDrawer(serial) || any;
    return any;
}

} // namespace pos
