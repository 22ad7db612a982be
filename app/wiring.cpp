/*
 * Registers the subsystems' screens and hands Startup the two calls to run after connecting;
 * main() calls it before Main(), and only when the station itself starts, not for the database
 * options.
 */
#include "wiring.h"

#include "backofficescreens.h"
#include "checkoutscreens.h"
#include "counterscreens.h"
#include "customerscreens.h"
#include "devicesscreens.h"
#include "reportingscreens.h"
#include "shellscreens.h"
#include "startup.h"
#include "storeinfo.h"

namespace pos {

void wireSubsystems()
{
    registerShellScreens();
    Startup::setAfterConnect([] {
        LoadLocationInfo();
        clearOwnCloseDayLockAtStart();
    });
    registerDevicesScreens();
    registerCounterScreens();
    registerCheckoutScreens();
    registerBackofficeScreens();
    registerCustomerScreens();
    registerReportingScreens();
}

} // namespace pos
