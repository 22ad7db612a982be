#include "counterscreens.h"

#include "frmInvoiceEntry.h"
#include "frmTouchInvoiceEntry.h"
#include "screens.h"
#include "counterdialogs.h"


namespace pos {


void registerCounterScreens()
{
    Screens::provide("frmInvoiceEntry", [](QWidget *) { frmInvoiceEntry::open(); });
    Screens::provide("frmTouchInvoiceEntry", [](QWidget *) { frmTouchInvoiceEntry::open(); });
    registerCounterDialogs();
}

} // namespace pos
