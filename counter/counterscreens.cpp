#include "counterscreens.h"

#include "frmInvoiceEntry.h"
#include "frmTouchInvoiceEntry.h"
#include "screens.h"


namespace pos {


void registerCounterScreens()
{
    Screens::provide("frmInvoiceEntry", [](QWidget *) { frmInvoiceEntry::open(); });
    Screens::provide("frmTouchInvoiceEntry", [](QWidget *) { frmTouchInvoiceEntry::open(); });
}

} // namespace pos
