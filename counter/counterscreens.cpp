/*
 * Puts the two counters and their dialogs into the screen registry, and opens or unloads a counter
 * by kind. The registry entries and OpenCounter reach the same open functions.
 */
#include "counterscreens.h"

#include "counterdialogs.h"
#include "frmItemSearch.h"
#include "frmLoadingButtonConfig.h"
#include "frmQuickService.h"
#include "frmInvoiceEntry.h"
#include "frmTouchInvoiceEntry.h"
#include "screens.h"

namespace pos {

void registerCounterScreens()
{
    Screens::provide(Screens::kInvoiceEntry, [](QWidget *) { frmInvoiceEntry::open(); });
    Screens::provide(Screens::kTouchInvoiceEntry, [](QWidget *) { frmTouchInvoiceEntry::open(); });
    registerCounterDialogs();
    registerItemSearch();
    registerLoadingNotice();
    registerTouchDesigner();
}

CounterBase *OpenCounter(CounterKind kind)
{
    if (kind == CounterKind::Touch)
        return frmTouchInvoiceEntry::open();
    return frmInvoiceEntry::open();
}

// Deleting a window sends it no close event, so CounterBase::closeEvent, which may cancel a sale,
// does not run here.
void UnloadCounters()
{
    delete frmInvoiceEntry::instance();
    delete frmTouchInvoiceEntry::instance();
}

} // namespace pos
