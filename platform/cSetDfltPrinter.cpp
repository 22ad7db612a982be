/*
 * Moves the program's print target to an installed printer and back, tracking it in current_.
 */
#include "cSetDfltPrinter.h"

#include "printers.h"

namespace pos {

// current_ is declared first, so it is set before remembered_ copies it.
cSetDfltPrinter::cSetDfltPrinter() : current_(Printers::target()), remembered_(current_) {}

cSetDfltPrinter::~cSetDfltPrinter() { SetPrinterAsDefault(remembered_); }

bool cSetDfltPrinter::SetPrinterAsDefault(const QString &DeviceName)
{
    if (DeviceName == current_)
        return true;
    if (DeviceName.isEmpty() || !Printers::isInstalled(DeviceName))
        return false;
    Printers::setTarget(DeviceName);
    current_ = DeviceName;
    return true;
}

} // namespace pos
