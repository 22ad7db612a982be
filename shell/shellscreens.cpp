#include "shellscreens.h"

#include "frmAbout.h"
#include "frmAccessToForms.h"
#include "frmBigKeyBoard.h"
#include "frmBrisquelTutorial.h"
#include "frmPassLogin.h"
#include "frmPreviewReport.h"
#include "frmRestricted.h"
#include "frmSmallKeyBoard.h"
#include "mdiPrincipal.h"
#include "screens.h"
#include "signon.h"
#include "startup.h"

namespace pos {

void registerShellScreens()
{
    installAccessOverride();
    Startup::setLoginOpener([] { ShowLogin(); });
    Startup::setLogOffForRestart([] {
        if (mdiPrincipal *w = mdiPrincipal::instance())
            w->StopPollsForRestart();
        // The station leaves this database whatever happens: a sign-off
        // that cannot be saved is told, and the restart goes on.
        SignOffCashier();
    });
    // The login; after a sale, the login per sale for the counter that asks.
    Screens::provideWith(Screens::kPassLogin, [](QWidget *caller, const std::any &argument) {
        if (const auto *after = std::any_cast<LoginAfterSale>(&argument))
            ReloginAfterSale(caller, after->returnCounter);
        else
            ShowLogin();
    });
    Screens::provide(Screens::kAccessToForms, [](QWidget *caller) {
        frmAccessToForms dlg(caller);
        dlg.exec();
    });
    Screens::provide(Screens::kAbout, [](QWidget *caller) {
        frmAbout dlg(caller);
        dlg.exec();
    });
    Screens::provide(Screens::kBrisquelTutorial, [](QWidget *caller) { frmBrisquelTutorial::open(caller); });
    // The report viewer: a request of the program, modal; or a report the
    // caller prepared, beside it.
    Screens::provideWith(Screens::kPreviewReport, [](QWidget *caller, const std::any &argument) {
        if (const auto *request = std::any_cast<PreviewRequest>(&argument)) {
            frmPreviewReport::Preview(caller, *request);
        } else if (const auto *prepared = std::any_cast<ReportPreview>(&argument); prepared && prepared->report) {
            frmPreviewReport *viewer = frmPreviewReport::ShowReport(std::move(*prepared->report), prepared->title,
                                                                    caller);
            if (viewer && prepared->shown)
                prepared->shown(viewer);
        }
    });
    // The on-screen keyboards, for the dialog that opens them.
    Screens::provideWith(Screens::kBigKeyBoard, [](QWidget *caller, const std::any &argument) {
        if (const auto *k = std::any_cast<KeyboardFor>(&argument))
            frmBigKeyBoard::showFor(caller, k->target, k->box, k->topTwips);
    });
    Screens::provideWith(Screens::kSmallKeyBoard, [](QWidget *caller, const std::any &argument) {
        if (const auto *k = std::any_cast<KeyboardFor>(&argument))
            frmSmallKeyBoard::showFor(caller, k->target, k->box);
    });
}

} // namespace pos
