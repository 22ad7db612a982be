/*
 * Sets up the touch counter as a CounterBase of the touch flavour with a button panel beside the
 * sale, and keeps its one window in gTouchCounter.
 */
#include "frmTouchInvoiceEntry.h"

#include "touchpanel.h"

namespace pos {

namespace {
SingleWindow<frmTouchInvoiceEntry> gTouchCounter("touch counter", OnReset::Delete);
// The buttons' part of the width, beside the sale's (10250 twips to 5900).
constexpr int kButtonsStretch = 102;
}

frmTouchInvoiceEntry::frmTouchInvoiceEntry()
    : CounterBase(CounterFlavour::touchCounter())
{
    // The panel must exist before Form_Resize(), which goes straight through buttons_.
    buttons_ = new TouchButtonPanel(*this);
    addBesideSale(buttons_, kButtonsStretch);
    previewKeysOf(buttons_);
    Form_Resize();
}

void frmTouchInvoiceEntry::Form_Resize() { buttons_->Form_Resize(); }

frmTouchInvoiceEntry *frmTouchInvoiceEntry::instance() { return gTouchCounter.get(); }
frmTouchInvoiceEntry *frmTouchInvoiceEntry::open() { return showCounter(gTouchCounter); }

} // namespace pos
