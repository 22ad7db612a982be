// The screens of the station setup, opened by name (after the caller's
// access check), each shown modally and unloaded when it closes.
#include "frmDBBackup.h"
#include "frmLocationInfo.h"
#include "frmRegisters.h"
#include "frmTax.h"
#include "frmcashiercombo.h"
#include "screens.h"

namespace pos {

namespace {
template <class Screen> void provideModal(const QString &name)
{
    Screens::provide(name, [](QWidget *caller) {
        Screen s(caller);
        s.exec();
    });
}
}

void registerDevicesScreens()
{
    provideModal<frmRegisters>("frmRegisters");
    provideModal<frmLocationInfo>("frmLocationInfo");
    provideModal<frmTax>("frmTax");
    provideModal<frmDBBackup>("frmDBBackup");
    provideModal<frmcashiercombo>("frmcashiercombo");
}

} // namespace pos
