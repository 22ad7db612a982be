#include "wiring.h"

#include "checkoutscreens.h"
#include "counterscreens.h"
#include "frmRegisters.h"
#include "reportingscreens.h"
#include "shellscreens.h"
#include "startup.h"
#include "storeinfo.h"

namespace pos {

void wireSubsystems()
{
    registerShellScreens();
    Startup::setAfterConnect(LoadLocationInfo);
    registerDevicesScreens();
    registerCounterScreens();
    registerCheckoutScreens();
    registerReportingScreens();
}

} // namespace pos
