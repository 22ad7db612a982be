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
// Opens every drawer the station has set up (checkout after a sale and for
// a no-sale). True when at least one drawer got its command.
bool OpenCashDrawers();
bool OpenUsbDrawer(const QString &device, const QByteArray &command);
bool OpenSerialDrawer(const QString &portName);
}
