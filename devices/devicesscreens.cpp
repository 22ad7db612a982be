// The screens of the station setup, opened by name (after the caller's
// access check), each shown modally and unloaded when it closes.
#include "devicesscreens.h"

#include "frmDBBackup.h"
#include "frmLocationInfo.h"
#include "frmRegisters.h"
#include "frmTax.h"
#include "frmcashiercombo.h"
#include "screens.h"

namespace pos {

namespace {
template <class Screen> void provideModal(const char *name)
{
    Screens::provide(name, [](QWidget *caller) {
        Screen s(caller);
        s.exec();
    });
}
}

void registerDevicesScreens()
{
    provideModal<frmRegisters>(Screens::kRegisters);
    provideModal<frmLocationInfo>(Screens::kLocationInfo);
    provideModal<frmTax>(Screens::kTax);
    provideModal<frmDBBackup>(Screens::kDBBackup);
    provideModal<frmcashiercombo>(Screens::kCashierCombo);
}

} // namespace pos
