#pragma once
// The two kinds of cash drawer.
// - The USB drawer (Logic Controls CR-3003), named by CR/Port: its device
//   is opened on its own (not the serial layer's port) and sent the
//   command bytes one at a time, 50 ms after opening; closed 50 ms later.
// - The serial drawer (MMF), named by CashDrawer/COMPORT: the line "Z" CR
//   LF at 300,N,8,1.
// Failures are not shown to the cashier (the sale goes on); they return
// false and are logged.
#include <QByteArray>
#include <QString>

namespace pos {
// The USB drawer's own handle, apart from the serial layer's port.
class UsbDrawerHandle {
public:
    ~UsbDrawerHandle() { close(); }
    bool open(const QString &device); // false when the device cannot be opened
    bool isOpen() const { return fd_ >= 0; }
    // Sends the bytes one write each; false when one did not go out.
    bool write(const QByteArray &command);
    void close();

private:
    int fd_ = -1;
};

// Opens every drawer the station has set up (checkout after a sale and for
// a no-sale). True when at least one drawer got its command.
bool OpenCashDrawers();
bool OpenUsbDrawer(const QString &device, const QByteArray &command);
bool OpenSerialDrawer(const QString &portName);
}
