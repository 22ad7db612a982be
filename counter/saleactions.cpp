// The counter's corrections of the open sale (Remove and Cancel) and its
// WIC Mode box.
#include "countershell.h"

#include "counterdialogs.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "invoicedocs.h"
#include "salerecords.h"
#include "security.h"
#include "session.h"
#include "supervisor.h"
#include "tender.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace pos {


// True means the change was refused and the caller must stop at once; false lets it go on.
// RemoveLine() and CancelSale() both ask this after the access check and before they touch the
// sale.
bool CounterBase::refuseReadOnly()
{
    if (!readOnly_)
        return false;
    Ui::msgBox("This invoice is finished: it cannot be changed. Press Tender It to clear the counter.",
               Ui::Buttons::Ok, Ui::Icon::Information, "Finished...", this);
    focusCode();
    return true;
}

// Takes the current line off the sale, in the database first and in the grid only once that has
// succeeded. A failed or refused removal returns early, with the line still shown and the buttons
// as they were.
void CounterBase::RemoveLine()
{
    if (!AccessAllowed(flavour_.removeName))
        return;
    if (refuseReadOnly())
        return;
    int row = currentRow();
    // With no usable current row, such as -1, nothing is removed, but the finishing steps at the
    // end still run.
    if (row >= 0 && size_t(row) < sale_.lines.size()) {
        // A copy, not a reference: the code, description and amount are still needed after the
        // line has left the model.
        const SaleLine line = sale_.lines[size_t(row)];
        if (line.kind == LineKind::Tender || line.kind == LineKind::TaxExempt) {
            // A tender line leaves alone; the food-stamp tender and its
            // tax-exempt line always leave together.
            const bool foodStamp = line.kind == LineKind::TaxExempt || line.code == Markers::kFoodStamp;
            // The money goes back: the invoice's tender columns first.
            TenderSums left = tenderSums(sale_);
            // A tender line holds its amount as a negative total, so the sign is turned before
            // subtracting: a column of 50.00 and a line of -20.00 leave 30.00. Food stamps go to
            // zero at once because all their lines leave together. A type without a column leaves
            // the sums as they are.
            if (Money *sum = left.of(foodStamp ? QStringLiteral("Food Stamp") : tenderTypeOf(line.code)))
                *sum = foodStamp ? Money() : *sum - (-line.lineTotal);
            try {
                InvoiceDocs::storeTenders(invoiceNumber().trimmed().toLongLong(), left);
            } catch (const DbError &e) {
                ShowDbFailure("The tender could not be removed.", e, this);
                focusCode();
                return;
            }
            if (foodStamp) {
                // Runs from the end because a removal shifts only the rows after it, and those
                // have been looked at already.
                for (int i = int(sale_.lines.size()) - 1; i >= 0; --i) {
                    const SaleLine &l = sale_.lines[size_t(i)];
                    if (l.kind == LineKind::TaxExempt || l.code == Markers::kFoodStamp)
                        model_->removeLine(i);
                }
                setQuickTenderEnabled("Food Stamp", true);
            } else {
                setQuickTenderEnabled(tenderTypeOf(line.code), true);
                model_->removeLine(row);
            }
        } else {
            // The house account rule is tried on a copy without the line, so a refusal leaves the
            // real sale untouched.
            Sale after = sale_;
            after.lines.erase(after.lines.begin() + row);
            if (const std::optional<Refusal> r = refuseHouseAccountAboveItems(after)) {
                Ui::msgBox(r->text, Ui::Buttons::Ok, Ui::Icon::Information, r->title, this);
                focusCode();
                return;
            }
            LiveLog::RemovedLine removed{session().gCashierID, registerNumber(), customerId(),
                                         invoiceNumber().trimmed().toLongLong(), line.detailId, line.code, line.qty,
                                         line.unitPrice, line.dept, line.linked};
            LineRemovalResult r;
            try {
                r = removeSaleLine(removed, QDateTime::currentDateTime());
            } catch (const DbError &e) {
                ShowDbFailure("The line could not be removed.", e, this);
                focusCode();
                return;
            }
            // No stored line matched, so the grid keeps its line too.
            if (!r.found) {
                Ui::msgBox("This line is not on the stored invoice, so nothing was removed.", Ui::Buttons::Ok,
                           Ui::Icon::Information, "Remove...", this);
                focusCode();
                return;
            }
            model_->removeLine(row);
            // The pole shows the removed line and the sale's total after it.
            ItemEntryEngine::sendPole(QChar(31) + QStringLiteral("-") +
                                      poleLineText(line.description, line.lineTotal, "   TOTAL:   ",
                                                   totals_.total.toDollars())
                                          .mid(1));
        }
    }
    // Finishing, whatever the line was.
    if (flavour_.tracksItemsRung)
        mItemRung = true;
    // Tender It goes off after a removal and comes back below only when the total is zero; any
    // other total leaves it off here.
    cmdTenderIt->setEnabled(false);
    if (!sale_.hasItems()) {
        cmdRemove->setEnabled(false);
        cmdOnHold->setEnabled(false);
        txtPLU->setEnabled(true);
        focusCode();
    }
    if (totals_.total.isZero())
        cmdTenderIt->setEnabled(true);
}

// True when the sale was cancelled or had no invoice number; every refusal, a No and a database
// failure return false with the lines still in the grid.
bool CounterBase::CancelSale()
{
    if (!AccessAllowed(flavour_.cancelName))
        return false;
    if (refuseReadOnly())
        return false;
    // Money was taken: it goes back to the customer first, line by line
    // (Remove), so that the cancel never swallows a tender.
    for (const SaleLine &l : sale_.lines) {
        if (l.kind == LineKind::Tender) {
            Ui::msgBox("This invoice has tenders on it. Please give the money back and remove the tenders first, "
                       "then cancel the invoice.",
                       Ui::Buttons::Ok, Ui::Icon::Information, "Cancel...", this);
            focusCode();
            return false;
        }
    }
    // Only a supervisor cancels: the cashier's own flag, a supervisor's
    // override of the access check, or a supervisor's password now.
    const bool overridden = !LevelAllows(session().gCashierID, flavour_.cancelName);
    // AccessAllowed() has already passed, so a cashier whose own level does not allow the cancel
    // was overridden there, and no second approval is asked for.
    if (!overridden && !SupervisorApproves(this))
        return false;
    if (Ui::msgBox("Are you sure you wish to cancel current invoice?", Ui::Buttons::YesNo, Ui::Icon::Question,
                   "Cancel...", this) != Ui::Answer::Yes) {
        mCancelConfirmed = false;
        txtPLU->setEnabled(true);
        txtPLU->clear();
        focusCode();
        return false;
    }
    counterContext().gCancelFromClose = true;
    const QString invoice = invoiceNumber().trimmed();
    // Without a number there is no stored invoice to cancel: the records, the shift's counts and
    // the grid are left alone.
    if (invoice.isEmpty())
        return true;
    // The figures are gathered before CleanGrid() runs; the total is used again for the shift
    // below.
    SaleCancel c;
    c.invoiceId = invoice.toLongLong();
    c.cashierId = session().gCashierID;
    c.customerId = customerId();
    c.subTotal = totals_.subTotal;
    c.tax = totals_.tax;
    c.total = totals_.total;
    c.itemQty = wholeItemCount(totals_.itemCount);
    c.date = QDate::currentDate();
    try {
        cancelSaleRecords(c);
    } catch (const DbError &e) {
        ShowDbFailure("The invoice could not be cancelled.", e, this);
        return false;
    }
    // Counted only once the cancel is stored: with 2 cancels of 30.00 so far, one of 12.50 makes 3
    // and 42.50.
    shift().gShiftTranCancelQty += 1;
    shift().gShiftTranCancelTotal = shift().gShiftTranCancelTotal + c.total;
    cmdCancel->setEnabled(false);
    chkWicMode->setEnabled(true);
    txtPLU->setEnabled(true);
    txtPLU->clear();
    CleanGrid();
    // With the number gone, another CancelSale() ends at the empty-number test and cannot count
    // this invoice twice.
    setInvoiceNumber(QString());
    setRecalled(false);
    setWicMode(false);
    resetToWalkIn();
    cmdRemove->setEnabled(false);
    cmdOnHold->setEnabled(false);
    focusCode();
    ItemEntryEngine::sendPole(QChar(31) + QStringLiteral("     CANCELLED"));
    return true;
}

void CounterBase::wicModeClicked(bool checked)
{
    // The cashier's click: a sale with lines keeps its WIC mode.
    if (!sale_.lines.empty() && sale_.lines.front().detailId != 0) {
        // The box has already changed when this runs, so the opposite of its new state is what it
        // showed before the click. A code being typed is kept here, unlike at the end.
        setWicMode(!checked);
        txtPLU->setEnabled(true);
        focusCode();
        return;
    }
    if (checked) {
        // Starts as false so that a cashier without access to the date check ends up like one who
        // cancelled the dialog. Switching WIC mode off asks for nothing.
        bool accepted = false;
        if (AccessAllowed("Check Dates")) {
            frmCheckDates dlg(this);
            accepted = dlg.exec() == QDialog::Accepted;
        }
        if (!accepted) {
            // A cancelled or refused check: WIC mode off on every visible counter.
            for (CounterWorkspace *counter : visibleCounters()) {
                counter->setWicModeEnabled(true);
                counter->setWicMode(false);
            }
            chkWicMode->setEnabled(true);
            setWicMode(false);
        }
    }
    txtPLU->setEnabled(true);
    txtPLU->clear();
    focusCode();
}

} // namespace pos
