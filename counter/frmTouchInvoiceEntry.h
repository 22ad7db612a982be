#pragma once
// The touch-screen counter: the keyboard counter's twin, showing only the
// quantity, description, price and total of each line, with its product
// and page buttons beside the sale (touchpanel.h).
#include "countershell.h"

namespace pos {

class TouchButtonPanel;

class frmTouchInvoiceEntry : public CounterBase {
    Q_OBJECT
public:
    frmTouchInvoiceEntry();
    static frmTouchInvoiceEntry *instance();
    static frmTouchInvoiceEntry *open();
    // The touch counter's name of the totals routine.
    void CalculateInvoiceTotalsTouch() { CalculateInvoiceTotals(); }
    void UpdateGridTouch(const QString &qtyText, Money unitPrice) { UpdateGrid(qtyText, unitPrice); }
    // The buttons laid out again from the settings, on page 0.
    void Form_Resize();
    TouchButtonPanel &buttons() { return *buttons_; }

private:
    TouchButtonPanel *buttons_;
};

} // namespace pos
