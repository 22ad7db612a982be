#include "frmInvoiceEntry.h"

namespace pos {

namespace {
QPointer<frmInvoiceEntry> gKeyboard;
}

frmInvoiceEntry::frmInvoiceEntry()
    : CounterBase(CounterFlavour::keyboardCounter())
{
}

frmInvoiceEntry *frmInvoiceEntry::instance() { return gKeyboard; }
frmInvoiceEntry *frmInvoiceEntry::open() { return showCounter(gKeyboard); }

} // namespace pos
