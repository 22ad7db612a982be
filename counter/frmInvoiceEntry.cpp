#include "frmInvoiceEntry.h"

namespace pos {

namespace {
QPointer<frmInvoiceEntry> gKeyboard;
}

frmInvoiceEntry::frmInvoiceEntry()
    : CounterBase({"Normal", "Close", "Paused", "PelmoraButton1", "   TOTAL:   ", true, "InvoiceEntry"})
{
}

frmInvoiceEntry *frmInvoiceEntry::instance() { return gKeyboard; }
frmInvoiceEntry *frmInvoiceEntry::open() { return showCounter(gKeyboard); }

} // namespace pos
