#include "reportingscreens.h"

#include "catalogue.h"
#include "frmStart.h"
#include "reportingcommon.h"
#include "screens.h"
#include "startup.h"

#include <QDebug>

namespace pos {

void registerReportingScreens()
{
    Startup::addAfterConnect([] {
        const QString fault = EnsureReportCatalogue();
        if (!fault.isEmpty())
            qWarning().noquote() << fault;
    });
    Screens::provide("frmStart", [](QWidget *caller) {
        frmStart menu(caller);
        ShowFormModal(&menu);
    });
}

} // namespace pos
