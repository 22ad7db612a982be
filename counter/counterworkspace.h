#pragma once
// The counter workspace: what the checkout, customer, hold and recall
// screens may read and change of the sale on a counter. Both counters
// (frmInvoiceEntry, the keyboard counter, and frmTouchInvoiceEntry, the
// touch counter) implement it; screens never reach into a counter's widgets.
//
// Which counter a screen works on: activeCounter(), the one named by
// counterContext().gCounterMode ("Normal" or "Touch"), which every counter
// action sets before it opens another screen. A screen opened through
// Screens::open(name, caller) also gets the counter as its caller widget:
// asWorkspace(caller) turns it back into the workspace.
#include "sale.h"

#include <QString>

class QWidget;

namespace pos {

class SaleTableModel;

class CounterWorkspace {
public:
    virtual ~CounterWorkspace() = default;

    // "Normal" for the keyboard counter, "Touch" for the touch counter.
    virtual QString counterMode() const = 0;
    // The counter's window (to disable while a dialog is open, to parent it).
    virtual QWidget *counterWindow() = 0;

    // --- The sale on screen ---------------------------------------------
    // The lines (read them here; change them through saleModel() so the
    // grid follows). An item line carries its InvoiceDetails key.
    virtual const Sale &sale() const = 0;
    // The grid's model: appendLine (a tender line, the tax-exempt line),
    // removeLine, clearLines. Call CalculateInvoiceTotals() after a change.
    virtual SaleTableModel &saleModel() = 0;
    // The totals as the totals boxes show them after CalculateInvoiceTotals.
    virtual SaleTotals totals() const = 0;
    // A sale is open: the grid holds at least one item line.
    virtual bool saleOpen() const = 0;
    // The grid's current row (0 is the sale's first line), -1 when none.
    virtual int currentRow() const = 0;

    // txtInvoiceNumber: the InvoiceID of the open sale, "" when none.
    virtual QString invoiceNumber() const = 0;
    virtual void setInvoiceNumber(const QString &number) = 0;
    // lblRecalled: the sale on screen was recalled or reloaded (its lines
    // go to that invoice; its header is not rewritten by new items).
    virtual bool recalled() const = 0;
    virtual void setRecalled(bool recalled) = 0;
    // chkWicMode: the sale is rung in WIC mode.
    virtual bool wicMode() const = 0;
    virtual void setWicMode(bool on) = 0;
    // Whether the cashier may change chkWicMode (the change screen enables
    // it again after a sale).
    virtual void setWicModeEnabled(bool on) = 0;

    // --- Customer panel ---------------------------------------------------
    // lblLabels(0..25); label 23 holds the CustomerID ("0": walk-in).
    virtual QString customerLabel(int index) const = 0;
    virtual void setCustomerLabel(int index, const QString &text) = 0;
    // The sale's customer (label 23).
    virtual QString customerId() const = 0;
    // Shows the customer labels (attached customer) or lblWalkIn (walk-in).
    virtual void showCustomerPanel(bool attached) = 0;
    // lblWalkIn is shown: the sale belongs to the walk-in customer.
    virtual bool walkIn() const { return customerId().trimmed().isEmpty() || customerId().trimmed() == "0"; }
    // Back to the walk-in customer: labels hidden, lblWalkIn shown, label 23
    // "0" (the touch counter's lblCompanyName "WALK-IN").
    virtual void resetToWalkIn() = 0;

    // --- Entry boxes --------------------------------------------------------
    // txtPLU, the code box.
    virtual QString codeText() const = 0;
    virtual void setCodeText(const QString &text) = 0;
    // txtQty, the quantity of the next line ("1" at rest).
    virtual QString qtyText() const = 0;
    virtual void setQtyText(const QString &text) = 0;
    // chkReturn: the next line is a return.
    virtual bool returnsChecked() const = 0;
    virtual void setReturnsChecked(bool on) = 0;
    // Rings what stands in the code box, as Enter in it does (the scanner,
    // a picked item, a dialog that completes an entry call this).
    virtual void EnterCode() = 0;
    // Rings again the entry that an item check left waiting for a dialog or
    // a device (the typed price is in gUnitPrice, the weight in the
    // quantity box by then). Nothing when no entry waits.
    virtual void ResumeEntry() = 0;
    // Puts the focus in the code box.
    virtual void focusCode() = 0;

    // --- Routines -----------------------------------------------------------
    // Empties the grid, sets the totals boxes to "$0.00", the item count to
    // "0" and the quantity to "1". The invoice number, lblRecalled, the
    // customer panel, WIC mode and the buttons are left to the caller.
    virtual void CleanGrid() = 0;
    // Recomputes txtSubTotal, txtTax, txtTotal ("$##0.00"), txtTotalFS, the
    // item count and lblTotalReturnItems from the lines.
    virtual void CalculateInvoiceTotals() = 0;
    // Rewrites the current grid line after a confirmed quantity or price
    // change (the quantity dialog has stored it with rewriteSaleLine): its
    // quantity, price, extension, tax (at the line's own rate) and total,
    // then the totals. Nothing when the current row is no item line.
    virtual void UpdateGrid(const QString &qtyText, Money unitPrice) = 0;
    // The six quick-tender buttons on or off as a group.
    virtual void EnableQuickTenders() = 0;
    virtual void DisableQuickTenders() = 0;
    // One quick-tender button by its tender type ("Cash", "Credit Card",
    // "Check", "Debit Card", "House Account", "Food Stamp").
    virtual void setQuickTenderEnabled(const QString &tenderType, bool on) = 0;
    virtual bool quickTenderEnabled(const QString &tenderType) const = 0;

    // cmdTenderIt, cmdOnHold, cmdRemove, cmdCancel: enabled while they may act.
    enum class Action { TenderIt, OnHold, Remove, Cancel };
    virtual void setActionEnabled(Action action, bool on) = 0;
    virtual bool actionEnabled(Action action) const = 0;

    // Tender It: clears the counter for the next sale (when it may act).
    virtual void TenderIt() = 0;
};

// The counter named by gCounterMode, or nullptr when it is not loaded.
CounterWorkspace *activeCounter();
// The counter behind a caller widget (nullptr when it is none).
CounterWorkspace *asWorkspace(QWidget *caller);
// Counters announce themselves on load and leave on destruction.
void registerCounter(const QString &mode, CounterWorkspace *counter);
void unregisterCounter(CounterWorkspace *counter);

// Program-wide values of the counters, set and read as their names say.
struct CounterContext {
    QString gCounterMode;   // "Normal" or "Touch": the counter in use
    QString gTouch;         // "Touch" when the touch counter opened a customer, hold or recall screen
    QString gSearchCaller;  // who opened the item or customer search
    bool gSearchForProductInsert = false;
    Money gUnitPrice;       // a price typed in the manual price dialog for the entry in progress
    bool gInvoiceReloaded = false;
    bool gFoodStampExemptLine = false;
    bool gCancelFromClose = false;
    bool gUseWic = false;
    // Guards of program-made changes of the WIC Mode box: a hold or a
    // reload (gHoldWasWic) and a recall, a reload or the check-dates
    // cancel (gRecallWicMode) make the box's click skip its prompts.
    bool gHoldWasWic = false;
    bool gRecallWicMode = false;
    // "QTY" while the quantity dialog has the grid rewritten.
    QString gQtyOnly;
    // The quantity change: which counter opened the quantity dialog
    // ("InvoiceEntry" / "InvoiceEntryTouch") and the line's stored rate.
    QString gQtyCaller;
    Quantity gLineTax;
    // The quick tender's hand-over to the tender screen: the tender type of
    // the button and the amount the cashier typed into the code box first
    // (empty when none). The tender screen takes both when it opens.
    QString quickTenderType;
    QString quickTenderAmount;
};
CounterContext &counterContext();

} // namespace pos
