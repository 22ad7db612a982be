#include "reportingscreens.h"

#include "catalogue.h"
#include "frmElectronicJournal.h"
#include "frmSmokeless.h"
#include "frmStart.h"
#include "reportingcommon.h"
#include "screens.h"
#include "startup.h"

#include <QDebug>
#include <QPointer>

namespace pos {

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
        static QPointer<frmElectronicJournal> open;
        if (!open) {
            open = new frmElectronicJournal(caller);
            open->setAttribute(Qt::WA_DeleteOnClose);
        }
        open->show();
        open->raise();
        open->activateWindow();
    });
}

} // namespace pos
