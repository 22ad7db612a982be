#include "wiring.h"

#include "frmRegisters.h"
#include "startup.h"
#include "storeinfo.h"

namespace pos {

void wireSubsystems()
{
    Startup::setAfterConnect(LoadLocationInfo);
    registerDevicesScreens();
}

} // namespace pos
