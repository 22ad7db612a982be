/*
 * Keeps the keyboard counter in one shared holder, which instance() only reads and open() passes
 * on to be shown.
 */
#include "frmInvoiceEntry.h"

namespace pos {

namespace {
SingleWindow<frmInvoiceEntry> gKeyboard("keyboard counter", OnReset::Delete);
}

frmInvoiceEntry::frmInvoiceEntry()
    : CounterBase(CounterFlavour::keyboardCounter())
{
}

frmInvoiceEntry *frmInvoiceEntry::instance() { return gKeyboard.get(); }
frmInvoiceEntry *frmInvoiceEntry::open() { return showCounter(gKeyboard); }

} // namespace pos
