/*
 * Turns the text of a counter's code box into a saved sale line, or into the quantity of the next
 * one. enter() runs runEntry(), which parses the text and looks it up; ringLine() puts the product
 * through the checks, and writeLine() saves it before the grid, the pole display and the buttons
 * change. A line whose check must wait is parked in pending_, and resume() takes it through
 * ringLine() again with the new answer. busy_ and pending_ together keep entries from overlapping:
 * scans that arrive meanwhile collect in scanned_ and are rung once both are clear.
 */
#include "itementry.h"



#include "counterworkspace.h"
#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "poledisplay.h"
#include "programstate.h"
#include "salemodel.h"
#include "screens.h"
#include "session.h"
#include "stationsettings.h"
#include "tender.h"
#include "timefmt.h"
#include "sound.h"

#include <QDateTime>
#include <algorithm>
#include <QScopeGuard>

namespace pos {

namespace {
// The function-local static is built on first use, so it does not depend on the initialization
// order of other static objects.
std::function<void(const QString &)> &poleSender()
{
    static std::function<void(const QString &)> s;
    return s;
}
const ResetStep kResetPole("pole display sender", [] { poleSender() = {}; });

const QString kQtyMessage = QStringLiteral("Please enter a numeric value for Quantity.");

void info(CounterWorkspace &ws, const QString &text, const QString &title)
{
    Ui::msgBox(text, Ui::Buttons::Ok, Ui::Icon::Information, title, ws.counterWindow());
}
} // namespace

ParsedCode parseItemCode(const QString &text, int n)
{
    ParsedCode p;
    const int at = text.indexOf('@');
    // The first "@" splits the text: "2.50@4011" gives the amount 2.50 and the code "4011". This
    // branch returns early, so a code behind "@" is not tried as a price-embedded one.
    if (at >= 0) {
        p.hasAt = true;
        p.atAmount = Money::parse(text.left(at));
        p.lookupCode = text.mid(at + 1);
        p.product = findProduct(p.lookupCode);
        return p;
    }
    p.lookupCode = text;
    p.product = findProduct(text);
    // The whole text was looked up first, so a long code that is a plain product of its own keeps
    // that product and is not cut to 6 characters.
    if (text.length() > n && text.length() >= 9 && !(p.product && !p.product->priceEmbedded)) {
        if (auto prefix = findProduct(text.left(6)); prefix && prefix->priceEmbedded) {
            // Index 6 is skipped. "212345005993" has the prefix "212345", then "0", then the
            // digits "0599", which make 5.99. A text of 9 or 10 characters leaves only 2 or 3
            // digits here, so it stays embedded but gets a zero price.
            const QString digits = text.mid(7, 4);
            p.embedded = true;
            // Four digits or no price at all (the pricing refuses a zero price).
            const bool allDigits = digits.size() == 4 && std::all_of(digits.begin(), digits.end(), [](QChar c) {
                                       // Compares with the ASCII digits because QChar::isDigit
                                       // would also accept digits of other scripts.
                                       return c >= '0' && c <= '9';
                                   });
            p.embeddedPrice = allDigits ? Money::parse(digits.left(2) + '.' + digits.right(2)) : Money();
            p.lookupCode = text.left(6);
            p.product = prefix;
        }
    }
    return p;
}

// Works on the text, not the value: "-12.50" loses its sign, splits into "12" and "50", drops the
// trailing zero and comes back as "-12.5". A zero amount ends up as a lone ".".
QString poleNumber(Money amount)
{
    QString s = amount.roundToCents().toPlain(); // "-12.50"
    const bool negative = s.startsWith('-');
    if (negative)
        s = s.mid(1);
    QString whole = s.section('.', 0, 0), cents = s.section('.', 1, 1);
    if (whole == "0")
        whole.clear();
    while (cents.endsWith('0'))
        cents.chop(1);
    return (negative ? "-" : "") + whole + '.' + cents;
}

QString poleLineText(const QString &description, Money lineTotal, const QString &label, const QString &totalText)
{
    // The total is only padded here and cut in the return below, so "12.50" goes out with two
    // blanks behind it. The description is cut but not padded, so a short one moves the rest of
    // the text to the left.
    QString total = totalText;
    if (total.length() < 7)
        total = total.leftJustified(7, ' ');
    return QChar(31) + description.left(10) + " $" + poleNumber(lineTotal) + "  " + label + total.left(8);
}

void refuseChangeAfterFoodStamps(CounterWorkspace &ws)
{
    info(ws,
         "Since there is food stamp tender on the invoice, please remove all tenders(including food stamp) if "
         "you want to add more items to the invoice and use food stamp tender again.\r\n\r\nIf you don't plan "
         "to use food stamp again, then just remove food stamp tender and ring your items.",
         "Add items...");
    ws.focusCode();
}

// An empty function brings back SendToPoleDisplay, as the registered reset step does.
void ItemEntryEngine::setPoleSender(std::function<void(const QString &)> sender) { poleSender() = std::move(sender); }

void ItemEntryEngine::sendPole(const QString &text)
{
    if (poleSender())
        poleSender()(text);
    else
        SendToPoleDisplay(text);
}

ItemEntryEngine::ItemEntryEngine(CounterWorkspace &counter, Host host, QString ownLineLabel)
    : ws_(counter), host_(std::move(host)), ownLabel_(std::move(ownLineLabel))
{
}

bool ItemEntryEngine::keyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_F7)
        return false;
    // Focus moves to the list, but the key is reported as not used up. Leaving here also skips
    // closingSteps(), which would pull the focus back to the code box.
    if (key == Qt::Key_Down && host_.dropdownVisible && host_.dropdownVisible()) {
        if (host_.focusDropdown)
            host_.focusDropdown();
        return false;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        enter();
        return true;
    }
    // Any other key brings the last sale line into view and keeps the focus in the code box.
    closingSteps(false);
    return false;
}

void ItemEntryEngine::enter()
{
    // A second Enter, for instance one that comes in while a message box of the running entry is
    // open, is dropped and not queued.
    if (busy_ || waiting())
        return;
    {
        busy_ = true;
        // The guard clears busy_ on every way out, exceptions included. The inner block must end
        // before ringQueuedScans(), which does nothing while busy_ is set.
        auto done = qScopeGuard([this] { busy_ = false; });
        runEntry();
    }
    ringQueuedScans();
}

void ItemEntryEngine::ringQueuedScans()
{
    // enter() calls this method again, so the queue is drained by nested calls; taking the code
    // out first keeps it from being rung twice. An entry that starts to wait stops the loop, and
    // resume() or cancelWaiting() later picks up the rest.
    while (!scanned_.isEmpty() && !busy_ && !waiting()) {
        ws_.setCodeText(scanned_.takeFirst());
        enter();
    }
    ended();
}

// The nested calls of ringQueuedScans() can each get here, so entryEnded may be called more than
// once for one queue and must tolerate that.
void ItemEntryEngine::ended()
{
    if (!busy_ && !waiting() && host_.entryEnded)
        host_.entryEnded();
}

void ItemEntryEngine::resume(const std::function<void(EntryAnswers &)> &answer)
{
    if (!pending_ || busy_)
        return;
    PendingLine line = std::move(*pending_);
    // Moving the line out leaves the optional engaged. Without the reset, waiting() would stay
    // true, even after the line was rung.
    pending_.reset();
    answer(line.answers);
    {
        busy_ = true;
        auto done = qScopeGuard([this] { busy_ = false; });
        // The checks start again from the first one, and the earlier answers travel with the line.
        // A weighed item that then needs an age approval still has its weight when the approval
        // comes in, so it is not weighed twice.
        ringLine(std::move(line));
    }
    ringQueuedScans();
}

void ItemEntryEngine::resumeWithPrice(Money price)
{
    resume([price](EntryAnswers &a) { a.price = price; });
}

void ItemEntryEngine::resumeWithWeight(Quantity weight)
{
    resume([weight](EntryAnswers &a) { a.weight = weight; });
}

// A caller that passes false leaves the code in the box, so the cashier can press Enter again,
// unless a queued scan replaces it.
void ItemEntryEngine::cancelWaiting(bool clearCode)
{
    if (!pending_)
        return;
    // Must come before ringQueuedScans(), which rings nothing while an entry waits.
    pending_.reset();
    if (clearCode)
        ws_.setCodeText({});
    ws_.focusCode();
    ringQueuedScans();
}

void ItemEntryEngine::ringScanned(const QString &code)
{
    if (busy_ || waiting()) {
        scanned_ << code;
        return;
    }
    ws_.setCodeText(code);
    enter();
}

void ItemEntryEngine::runEntry()
{
    const Sale &sale = ws_.sale();
    if (host_.readOnly && host_.readOnly()) {
        info(ws_, "This invoice is finished: it cannot be changed. Press Tender It to clear the counter.", "Ring...");
        ws_.setCodeText({});
        return;
    }
    // Food stamps have paid for the goods on the sale: nothing is added
    // while their tender stands.
    if (sale.hasLine(Markers::kFoodStamp)) {
        refuseChangeAfterFoodStamps(ws_);
        return;
    }
    const QString text = ws_.codeText().trimmed();
    if (text.isEmpty()) {
        info(ws_, "Please ring up an item!", "Ring...");
        ws_.focusCode();
        return;
    }
    const int n = StationSettings::quantityLength();
    // With a quantity length of 3, "12" is a quantity and "4011" is a code.
    if (text.length() <= n) {
        auto q = Quantity::fromText(text);
        if (!q) {
            info(ws_, kQtyMessage, "Quantity...");
            ws_.focusCode();
            return;
        }
        // With the returns box checked, "2" is stored as -2, so the next line is rung as a return.
        ws_.setQtyText(ws_.returnsChecked() ? (-*q).toString() : text);
        ws_.setCodeText({});
        closingSteps(true);
        return;
    }
    // ringLine() parses this text without testing it, so a bad quantity has to be stopped here,
    // before the lookup.
    if (!Quantity::fromText(ws_.qtyText())) {
        info(ws_, kQtyMessage, "Quantity...");
        if (host_.focusQty)
            host_.focusQty();
        return;
    }
    PendingLine line;
    try {
        line.parsed = parseItemCode(text, n);
        // The linked product is read before anything is rung, so a failed
        // read refuses the entry instead of dropping the linked line.
        if (line.parsed.product && !line.parsed.product->returnCode.isEmpty())
            line.linkedAfter = findProduct(line.parsed.product->returnCode);
    } catch (const DbError &e) {
        ShowDbFailure("The product could not be looked up, so nothing was rung.", e, ws_.counterWindow());
        ws_.focusCode();
        return;
    }
    if (!line.parsed.product) {
        Sound::play("badscan.wav");
        // The message box is used only when the not-found screen does not open.
        if (!Screens::tryOpen(Screens::kNotFound, ws_.counterWindow()))
            info(ws_, "This PLU/UPC doesn't exist.", "Item Not Found...");
        ws_.setCodeText({});
        ws_.focusCode();
        if (host_.hideDropdown)
            host_.hideDropdown();
        return;
    }
    line.product = *line.parsed.product;
    // The quantity is copied now, so a change to the box while the entry waits does not alter this
    // line.
    line.qtyText = ws_.qtyText().trimmed();
    ringLine(std::move(line));
}

// Takes the line by value because a waiting check moves it into pending_, where it outlives this
// call.
void ItemEntryEngine::ringLine(PendingLine line)
{
    const Quantity qty = Quantity::parse(line.qtyText);
    const CheckRequest req{line.product,        qty, line.linked, line.parsed.embedded, line.parsed.embeddedPrice,
                           line.parsed.atAmount, ws_, line.answers};
    const CheckResult verdict = itemChecks().check(req);
    if (verdict.outcome == CheckResult::Outcome::Waiting) {
        pending_ = std::move(line);
        return;
    }
    // A refused line does not reach endOfItem(), so the quantity and the returns box stay as they
    // were for another try.
    if (verdict.outcome != CheckResult::Outcome::Ring)
        return;

    // Zero for a parent line. writeLine() fills in the invoice it wrote to, and the linked line
    // below needs that id.
    qint64 invoiceId = line.invoiceId;
    QString rungQty;
    if (!writeLine(line, verdict, invoiceId, rungQty))
        return;
    // The linked line gets no linkedAfter of its own, so the chain ends after one step and two
    // products that name each other cannot loop.
    if (!line.linked && line.linkedAfter) {
        // The linked product follows with the parent's quantity.
        PendingLine next;
        next.parsed.lookupCode = line.linkedAfter->code;
        next.product = *line.linkedAfter;
        next.linked = true;
        next.invoiceId = invoiceId;
        // This is the quantity as rung: the weight text for a weighed parent, otherwise the text
        // from the quantity box.
        next.qtyText = rungQty;
        // The age dialog names the code shown in the box, so the box must hold the linked
        // product's code before its checks run.
        ws_.setCodeText(next.product.code);
        // The parent is already saved at this point. If the linked line is refused or has to wait,
        // the parent stays on the sale.
        ringLine(std::move(next));
        return;
    }
    endOfItem();
}

// Returns false, with the sale on screen unchanged, when the house account rule or the database
// stops the line. invoiceId goes in as the parent's invoice or 0 and comes out as the invoice
// written to.
bool ItemEntryEngine::writeLine(const PendingLine &entry, const CheckResult &verdict, qint64 &invoiceId,
                                QString &rungQty)
{
    const Product &p = entry.product;
    const bool linked = entry.linked;
    // A quantity from the verdict, which is the weight of a weighed item, takes precedence over
    // the typed one.
    rungQty = verdict.qty ? verdict.qtyText : entry.qtyText;
    const Quantity qty = verdict.qty ? *verdict.qty : Quantity::parse(entry.qtyText);

    const Sale &sale = ws_.sale();
    LineToWrite line;
    line.startsSale = !linked && !sale.hasItems();
    // A linked line goes to its parent's invoice; any other line goes to the number shown on the
    // counter, if there is one.
    if (invoiceId)
        line.invoiceId = invoiceId;
    else if (!ws_.invoiceNumber().trimmed().isEmpty())
        line.invoiceId = ws_.invoiceNumber().trimmed().toLongLong();
    line.cashierId = session().gCashierID;
    line.registerNumber = registerNumber();
    line.customerId = ws_.customerId().isEmpty() ? QStringLiteral("0") : ws_.customerId();
    line.productCode = p.code;
    line.qtyText = rungQty;
    line.qty = qty;
    line.unitPrice = verdict.unitPrice;
    line.taxRate = verdict.taxRate;
    line.dept = p.dept;
    line.linked = linked;
    const QDateTime now = QDateTime::currentDateTime();
    line.date = now.date();
    line.time = now.time();
    // Goods rung back while the house account stands never leave it charged
    // for more than the sale holds.
    Sale after = sale;
    // The line is tried on a copy, so a refusal leaves the real sale alone. Its id is 0 because no
    // row exists yet.
    after.lines.push_back(SaleLine::item(0, p.code, rungQty, p.description, verdict.unitPrice, verdict.taxRate, p.dept,
                                         p.foodStamp, linked));
    if (const std::optional<Refusal> r = refuseHouseAccountAboveItems(after)) {
        info(ws_, r->text, r->title);
        ws_.setCodeText({});
        ws_.focusCode();
        return false;
    }
    const Header header{line.invoiceId, line.cashierId, mediumTime(line.time), line.date};
    // header_ holds the id of the last invoice written here, so a line for a different invoice
    // writes its header even within the same minute. Linked lines and recalled invoices leave the
    // header as it is.
    line.writeHeader = !linked && !ws_.recalled() && !(header == header_);
    if (host_.openSaleMark)
        line.openOn = host_.openSaleMark(line.invoiceId);
    LineWritten written;
    // Shift counters, header_, grid and buttons change only after this succeeds. On failure the
    // code stays in the box, ready for another Enter.
    try {
        written = writeSaleLine(line);
    } catch (const DbError &e) {
        ShowDbFailure("The item could not be saved, so it was not rung.", e, ws_.counterWindow());
        ws_.focusCode();
        return false;
    }
    invoiceId = written.invoiceId;
    // Confirmed only after the write, so a failed line does not count as having marked the sale.
    if (!line.openOn.isEmpty() && host_.openSaleMarked)
        host_.openSaleMarked(written.invoiceId);
    if (!linked && !ws_.recalled())
        header_ = {written.invoiceId, line.cashierId, mediumTime(line.time), line.date};
    // Built again with the row id the database gave, which the trial line above did not have.
    const SaleLine shown = SaleLine::item(written.detailId, p.code, rungQty, p.description, verdict.unitPrice,
                                          verdict.taxRate, p.dept, p.foodStamp, linked);
    if (!linked) {
        // The shift's tax credit (the line's tax) and returns counters.
        ShiftCounters &sh = shift();
        if (!verdict.taxRate.isZero()) {
            sh.gShiftTaxCredit = sh.gShiftTaxCredit + shown.tax;
            sh.gShiftQtyTaxCredit += 1;
        }
        if (ws_.returnsChecked())
            sh.gShiftTotalReturns += 1;
    }
    counterContext().gInvoiceReloaded = false;
    if (!ws_.recalled())
        ws_.setInvoiceNumber(QString::number(written.invoiceId));
    counterContext().gFoodStampExemptLine = sale.hasLine(Markers::kTaxExempt);
    if (!linked) {
        if (host_.lineRung)
            host_.lineRung();
        ws_.setActionEnabled(CounterWorkspace::Action::TenderIt, false);
        if (host_.setWicBoxEnabled)
            host_.setWicBoxEnabled(ws_.wicMode() && p.wic);
    }
    ws_.saleModel().appendLine(shown);
    // Comes after appendLine() so that the total is read with the new line on the sale.
    sendPole(poleLineText(p.description, shown.lineTotal, linked ? QStringLiteral("   TOTAL:   ") : ownLabel_,
                          ws_.totals().total.toDollars()));
    if (!linked) {
        ws_.setActionEnabled(CounterWorkspace::Action::OnHold, true);
        ws_.setActionEnabled(CounterWorkspace::Action::Remove, true);
        ws_.setActionEnabled(CounterWorkspace::Action::Cancel, true);
    }
    return true;
}

// The returns box and the quantity apply to one item, together with its linked line, so both are
// reset only after the last of them is saved.
void ItemEntryEngine::endOfItem()
{
    ws_.setCodeText({});
    ws_.setReturnsChecked(false);
    ws_.setQtyText("1");
    closingSteps(true);
}

// With enter false, only the view and the focus are restored. With true, the list is also closed
// and the tender buttons are set to suit the sale.
void ItemEntryEngine::closingSteps(bool enter)
{
    if (enter && host_.dropdownVisible && host_.dropdownVisible() && host_.hideDropdown)
        host_.hideDropdown();
    if (host_.showLastLine)
        host_.showLastLine();
    ws_.focusCode();
    if (!enter)
        return;
    // An empty sale, as after typing a quantity before the first item, leaves the quick tender
    // buttons as they are.
    if (!ws_.sale().lines.empty()) {
        if (ws_.wicMode())
            ws_.DisableQuickTenders();
        else
            ws_.EnableQuickTenders();
    }
    // writeLine() turned this button off. It comes back on here when the total is zero, for
    // example after an item at 3.99 and its return at -3.99.
    if (ws_.totals().total.isZero())
        ws_.setActionEnabled(CounterWorkspace::Action::TenderIt, true);
}

} // namespace pos
