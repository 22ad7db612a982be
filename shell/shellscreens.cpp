#include "shellscreens.h"

#include "frmAbout.h"
#include "frmAccessToForms.h"
#include "frmBrisquelTutorial.h"
#include "frmPassLogin.h"
#include "frmRestricted.h"
#include "mdiPrincipal.h"
#include "screens.h"
#include "startup.h"

namespace pos {

void registerShellScreens()
{
    installAccessOverride();
    Startup::setLoginOpener([] { ShowLogin(); });
    Startup::setLogOffForRestart([] {
        if (mdiPrincipal *w = mdiPrincipal::instance()) {
            w->mobjTmr->stop();
            w->mobjTmrTwoMdi->stop();
        }
        // The station leaves this database whatever happens: a sign-off
        // that cannot be saved is told, and the restart goes on.
        SignOffCashier();
    });
    Screens::provide("frmPassLogin", [](QWidget *) { ShowLogin(); });
    Screens::provide("frmAccessToForms", [](QWidget *caller) {
        frmAccessToForms dlg(caller);
        dlg.exec();
    });
    Screens::provide("frmAbout", [](QWidget *caller) {
        frmAbout dlg(caller);
        dlg.exec();
    });
    Screens::provide("frmBrisquelTutorial", [](QWidget *caller) { frmBrisquelTutorial::open(caller); });
}

} // namespace pos
