#pragma once
// The counter workspace: what the checkout, customer, hold and recall
// screens may read and change of the sale on a counter. Both counters
// (the keyboard counter and the touch counter) implement it; screens never
// reach into a counter's widgets.
//
// Which counter a screen works on: the one that opened it. A counter opens
// every screen with Screens::open(name, itself, ...), and the screen turns
// its caller back into the workspace with asWorkspace(caller). No global
// value names "the counter in use".
//
// The sale's state (its lines, invoice number, customer, recalled and WIC
// flags) is held by the Sale; the counter's widgets show it. The setters
// below are the one way to change it, and the totals follow every change
// of the lines by themselves.
#include "sale.h"

#include <QList>
#include <QString>

class QWidget;

namespace pos {

class ItemEntryEngine;
class SaleTableModel;

enum class CounterKind { Keyboard, Touch };

// A quick-tender key as the counter hands it to the tender screen: the
// tender type of the key ("Cash", "Credit Card", "Check", "Debit Card",
// "House Account", "Food Stamp") and the digits the cashier typed into the
// code box before it (empty when none), which the tender screen types into
// its amount entry and confirms.
struct QuickTender {
    QString tenderType;
    QString typedAmount;
};

// Tender It on a sale of which nothing is due: the tender screen finishes
// it as it stands, without a tender.
struct FinishAsPaid {};

class CounterWorkspace {
public:
    virtual ~CounterWorkspace() = default;

    virtual CounterKind kind() const = 0;
    // The counter's window (to disable while a dialog is open, to parent it).
    virtual QWidget *counterWindow() = 0;

    // --- The sale on screen ---------------------------------------------
    // The sale: its lines (change them through saleModel() so the grid and
    // the totals follow), invoice number, customer, recalled and WIC flags.
    // An item line carries its InvoiceDetails key.
    virtual const Sale &sale() const = 0;
    // The grid's model: appendLine (a tender line, the tax-exempt line),
    // removeLine, replaceLine, clearLines. The totals are recomputed after
    // each change.
    virtual SaleTableModel &saleModel() = 0;
    // The totals as the totals boxes show them.
    virtual SaleTotals totals() const = 0;
    // A sale is open: the grid holds at least one item line.
    bool saleOpen() const { return sale().hasItems(); }
    // The grid's current row (0 is the sale's first line): the line the
    // cashier picked, else the last line once one was rung; -1 when none.
    virtual int currentRow() const = 0;

    // The InvoiceID of the open sale, "" when none (txtInvoiceNumber).
    QString invoiceNumber() const { return sale().invoiceNumber; }
    virtual void setInvoiceNumber(const QString &number) = 0;
    // The sale on screen was recalled or reloaded (its lines go to that
    // invoice; its header is not rewritten by new items). lblRecalled.
    bool recalled() const { return sale().recalled; }
    virtual void setRecalled(bool recalled) = 0;
    // The sale is rung in WIC mode (chkWicMode). setWicMode is a change
    // made by the program (a hold, a recall, a reload): it asks nothing.
    // The cashier's own click on the box runs its prompts.
    bool wicMode() const { return sale().wic; }
    virtual void setWicMode(bool on) = 0;
    // Whether the cashier may change chkWicMode (the change screen enables
    // it again after a sale).
    virtual void setWicModeEnabled(bool on) = 0;

    // --- Customer panel ---------------------------------------------------
    // The sale's customer: Customers.CustomerID, "0" for the walk-in
    // customer. The panel's label 23 shows it.
    QString customerId() const { return sale().customerId; }
    virtual void setCustomerId(const QString &customerId) = 0;
    // lblLabels(0..25) of the customer panel; label 23 is the customer
    // identifier (setting it sets the sale's customer).
    virtual QString customerLabel(int index) const = 0;
    virtual void setCustomerLabel(int index, const QString &text) = 0;
    // Shows the customer labels (attached customer) or lblWalkIn (walk-in).
    virtual void showCustomerPanel(bool attached) = 0;
    // The sale belongs to the walk-in customer.
    bool walkIn() const { return sale().walkIn(); }
    // Back to the walk-in customer: labels hidden, lblWalkIn shown, the
    // customer "0" (the touch counter's lblCompanyName "WALK-IN").
    virtual void resetToWalkIn() = 0;

    // --- Entry boxes --------------------------------------------------------
    // txtPLU, the code box. selectCode: focused with all its text selected,
    // so that the next key replaces it.
    virtual QString codeText() const = 0;
    virtual void setCodeText(const QString &text) = 0;
    virtual void selectCode() = 0;
    // txtQty, the quantity of the next line ("1" at rest).
    virtual QString qtyText() const = 0;
    virtual void setQtyText(const QString &text) = 0;
    // Text1, the invoice search box "Search for Invoice:".
    virtual void setSearchText(const QString &text) = 0;
    // chkReturn: the next line is a return.
    virtual bool returnsChecked() const = 0;
    virtual void setReturnsChecked(bool on) = 0;
    // The one road from a code to a sale line (itementry.h): a screen that
    // completes an entry (a picked item, a typed price, a weight, an
    // approval) resumes the waiting entry through it with its answer.
    virtual ItemEntryEngine &itemEntry() = 0;
    // Rings what stands in the code box, as Enter in it does.
    virtual void EnterCode() = 0;
    // Puts the focus in the code box.
    virtual void focusCode() = 0;

    // --- Routines -----------------------------------------------------------
    // Empties the grid, sets the totals boxes to "$0.00", the item count to
    // "0" and the quantity to "1". The invoice number, lblRecalled, the
    // customer panel, WIC mode and the buttons are left to the caller.
    virtual void CleanGrid() = 0;
    // Shows the totals of the lines in txtSubTotal, txtTax, txtTotal
    // ("$##0.00"), txtTotalFS, the item count and lblTotalReturnItems. The
    // counter runs it after every change of the lines.
    virtual void CalculateInvoiceTotals() = 0;
    // Rewrites the current grid line after a confirmed quantity or price
    // change (the quantity dialog has stored it with rewriteSaleLine): its
    // quantity, price, extension, tax (at the line's own rate) and total.
    // Nothing when the current row is no item line.
    virtual void UpdateGrid(const QString &qtyText, Money unitPrice) = 0;
    // The six quick-tender buttons on or off as a group.
    virtual void EnableQuickTenders() = 0;
    virtual void DisableQuickTenders() = 0;
    // One quick-tender button by its tender type.
    virtual void setQuickTenderEnabled(const QString &tenderType, bool on) = 0;
    virtual bool quickTenderEnabled(const QString &tenderType) const = 0;

    // cmdTenderIt, cmdOnHold, cmdRemove, cmdCancel: enabled while they may act.
    enum class Action { TenderIt, OnHold, Remove, Cancel };
    virtual void setActionEnabled(Action action, bool on) = 0;
    virtual bool actionEnabled(Action action) const = 0;

    // Tender It: clears the counter for the next sale (when it may act).
    virtual void TenderIt() = 0;
};

// The counter behind a caller widget (nullptr when it is none).
CounterWorkspace *asWorkspace(QWidget *caller);
// The counters that are loaded (the program's one list of them,
// CounterWindows() in counterwindows.h), and those of them that are shown.
QList<CounterWorkspace *> loadedCounters();
QList<CounterWorkspace *> visibleCounters();
// Every shown counter enabled again, brought to the front, its code box
// focused; every loaded counter disabled (while a dialog of theirs is open).
void EnableVisibleCounters();
void DisableCounters();

// How a counter opened the customer account panel: its Customers button
// (the panel is modeless, the counter disabled until it closes, the
// licences not shown) or a double-click on its customer area (modal, every
// box filled).
enum class CustomerPanelRoute { CustomersButton, DoubleClick };

// Program-wide values of the counters, set and read as their names say.
struct CounterContext {
    // Set by the counter just before it opens frmCustomersInvoice.
    CustomerPanelRoute gCustomerPanelRoute = CustomerPanelRoute::CustomersButton;
    bool gInvoiceReloaded = false;
    bool gFoodStampExemptLine = false;
    bool gCancelFromClose = false;
    // The station's WIC switch as last read (WICEnable/UseWic).
    bool gUseWic = false;
};
CounterContext &counterContext();

} // namespace pos
