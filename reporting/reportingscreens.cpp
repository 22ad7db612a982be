#include "reportingscreens.h"

#include "catalogue.h"
#include "frmElectronicJournal.h"
#include "frmSmokeless.h"
#include "frmStart.h"
#include "reportingcommon.h"
#include "screens.h"
#include "singlewindow.h"
#include "startup.h"

#include <QDebug>

namespace pos {

namespace {
// The journal opened from the main menu.
SingleWindow<frmElectronicJournal> theJournal("electronic journal", OnReset::Delete);
} // namespace

void registerReportingScreens()
{
    Startup::addAfterConnect([] {
        const QString fault = EnsureReportCatalogue();
        if (!fault.isEmpty())
            qWarning().noquote() << fault;
    });
    Screens::provide(Screens::kStart, [](QWidget *caller) {
        frmStart menu(caller);
        ShowFormModal(&menu);
    });
    Screens::provide(Screens::kSmokeless, [](QWidget *caller) {
        frmSmokeless window(caller);
        window.exec();
    });
    // The journal: modeless from the main menu (one window, raised again when
    // it is up); modal from any other screen (the counters' special
    // operations), or when the caller passes true.
    Screens::provideWith(Screens::kElectronicJournal, [](QWidget *caller, const std::any &argument) {
        const bool *asked = std::any_cast<bool>(&argument);
        const bool fromMenu = !caller || caller->objectName() == QLatin1String("frmSelection");
        if ((asked && *asked) || !fromMenu) {
            frmElectronicJournal journal(caller);
            journal.exec();
            return;
        }
        frmElectronicJournal *open = theJournal.load([caller] {
            auto *journal = new frmElectronicJournal(caller);
            journal->setAttribute(Qt::WA_DeleteOnClose);
            return journal;
        });
        open->show();
        open->raise();
        open->activateWindow();
    });
}

} // namespace pos
