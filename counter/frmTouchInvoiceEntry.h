#pragma once
// The touch-screen counter: the keyboard counter's twin, showing only the
// quantity, description, price and total of each line.
#include "countershell.h"

namespace pos {

class frmTouchInvoiceEntry : public CounterBase {
    Q_OBJECT
public:
    frmTouchInvoiceEntry();
    static frmTouchInvoiceEntry *instance();
    static frmTouchInvoiceEntry *open();
    // The touch counter's name of the totals routine.
    void CalculateInvoiceTotalsTouch() { CalculateInvoiceTotals(); }
    void UpdateGridTouch(const QString &qtyText, Money unitPrice) { UpdateGrid(qtyText, unitPrice); }
};

} // namespace pos
