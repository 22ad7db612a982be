#include "frmTouchInvoiceEntry.h"

namespace pos {

namespace {
QPointer<frmTouchInvoiceEntry> gTouchCounter;
}

frmTouchInvoiceEntry::frmTouchInvoiceEntry()
    : CounterBase(CounterFlavour::touchCounter())
{
}

frmTouchInvoiceEntry *frmTouchInvoiceEntry::instance() { return gTouchCounter; }
frmTouchInvoiceEntry *frmTouchInvoiceEntry::open() { return showCounter(gTouchCounter); }

} // namespace pos
