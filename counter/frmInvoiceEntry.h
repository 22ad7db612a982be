#pragma once
// The keyboard-and-scanner counter.
#include "countershell.h"

namespace pos {

class frmInvoiceEntry : public CounterBase {
    Q_OBJECT
public:
    frmInvoiceEntry();
    // The loaded counter, nullptr when it is not loaded.
    static frmInvoiceEntry *instance();
    // Loads the counter when needed and shows it.
    static frmInvoiceEntry *open();
    bool itemRung() const { return mItemRung; }
    void setItemRung(bool on) { mItemRung = on; }
};

} // namespace pos
