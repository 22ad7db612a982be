#include "frmTouchInvoiceEntry.h"

namespace pos {

namespace {
QPointer<frmTouchInvoiceEntry> gTouchCounter;
}

frmTouchInvoiceEntry::frmTouchInvoiceEntry()
    : CounterBase({"Touch", "CloseT", "PausedT", "cmdPaused", "     TOTAL:   ", false, "TouchInvoiceEntry"})
{
}

frmTouchInvoiceEntry *frmTouchInvoiceEntry::instance() { return gTouchCounter; }
frmTouchInvoiceEntry *frmTouchInvoiceEntry::open() { return showCounter(gTouchCounter); }

} // namespace pos
