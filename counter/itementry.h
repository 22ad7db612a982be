#pragma once
// The item entry: the one road from a code in a counter's code box to a
// committed sale line, for both counters.
//
// Enter in the code box (typed, scanned, a touch button, a picked item)
// calls enter(). The entry reads the code box: a short number is the
// quantity of the next line; "N@code" rings code (N is an amount for a
// manual price); a price-embedded code rings its product at the price it
// carries; any other text is a product code. A found product passes the
// checks (itemchecks.h), is written in one transaction (salerecords.h),
// then shown: grid line, totals, pole display, buttons. A linked product
// (ReturnCode) follows as a line of its own.
//
// Where a check needs a person or a device (the manual price, a weight,
// the age dialog, the item message, a supervisor's override) the entry
// waits: it keeps its parsed code and product and goes on when the dialog
// or device resumes it with the answer (resume...), or ends without a line
// when it cancels the wait. One entry runs at a time: scanned codes that
// arrive while an entry runs or waits are queued and rung after it, in
// order (the counter keeps the keys typed meanwhile the same way).
#include "itemchecks.h"
#include "money.h"
#include "salerecords.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qnamespace.h>

namespace pos {

class CounterWorkspace;

// How the code box text is read for an item entry.
struct ParsedCode {
    QString lookupCode;    // the code looked up
    bool hasAt = false;    // "N@code"
    Money atAmount;        // N, 0 when it is not a number
    bool embedded = false; // the price was in the code
    Money embeddedPrice;
    std::optional<Product> product;
};
// Reads an item entry and finds its product. A text without "@" of 9 or
// more characters carries a price when the product under its first 6
// characters is flagged PriceEmbedded and the whole text is not a product
// of its own without that flag; the price is characters 8 to 11, read as
// two digits, a point and two digits (0599 is 5.99). Any other unknown code
// is not found. Throws DbError when the products cannot be read.
ParsedCode parseItemCode(const QString &text, int quantityLength);

// The pole display's number form "#######.##": no leading zero, always a
// point, at most two decimals without trailing zeros (3.99 -> "3.99",
// 5 -> "5.", 0.5 -> ".5", -1.25 -> "-1.25").
QString poleNumber(Money amount);
// The pole text of a rung line: byte 31, the description's first 10
// characters, " $", the line total, two blanks, the label, the sale
// total text padded to 7 characters and cut to 8.
QString poleLineText(const QString &description, Money lineTotal, const QString &label, const QString &totalText);

// While a food-stamp tender is on the sale, no item is added and no
// quantity changed: says so to the cashier.
void refuseChangeAfterFoodStamps(CounterWorkspace &counter);

class ItemEntryEngine {
public:
    // What the engine needs of its counter beyond the workspace.
    struct Host {
        std::function<void()> showLastLine;          // current row = last row, keep the last lines in view
        std::function<void()> lineRung;              // a line was rung (the keyboard counter's mItemRung)
        std::function<bool()> dropdownVisible;       // the type-ahead list
        std::function<void()> hideDropdown;
        std::function<void()> focusDropdown;
        std::function<void()> focusQty;
        std::function<void(bool)> setWicBoxEnabled;
        std::function<bool()> readOnly;              // a finished sale on screen: nothing rings
        std::function<void()> entryEnded;            // no entry runs or waits any more
        // The counter's open-sale mark (markOpenSale): the counter's name
        // when a line of the invoice (0: a new one) is to mark it, else
        // empty; then the invoice that a line has marked.
        std::function<QString(qint64)> openSaleMark;
        std::function<void(qint64)> openSaleMarked;
    };
    ItemEntryEngine(CounterWorkspace &counter, Host host, QString ownLineLabel);

    // A key in the code box (every key runs through here). Returns true when
    // the key is used up (Enter).
    bool keyDown(int key, Qt::KeyboardModifiers modifiers);
    // Enter in the code box.
    void enter();
    // The waiting entry goes on with an answer (nothing when none waits).
    void resume(const std::function<void(EntryAnswers &)> &answer);
    void resumeWithPrice(Money price);
    void resumeWithWeight(Quantity weight);
    // The waiting entry ends without a line: its dialog was cancelled or
    // refused, its device failed. With clearCode the code box is emptied.
    void cancelWaiting(bool clearCode = true);
    bool waiting() const { return pending_.has_value(); }
    // A code from the scanner: rung now, or after the entry in progress.
    void ringScanned(const QString &code);
    bool busy() const { return busy_; }

    // Where pole texts go (SendToPoleDisplay unless a test listens).
    static void setPoleSender(std::function<void(const QString &)> sender);
    static void sendPole(const QString &text);

private:
    // A line on its way: what was read and found, and the answers so far.
    struct PendingLine {
        ParsedCode parsed;
        Product product;
        bool linked = false;
        qint64 invoiceId = 0;            // the parent's invoice, for a linked line
        QString qtyText;                 // the quantity box when the entry began
        std::optional<Product> linkedAfter; // the linked product rung after this line
        EntryAnswers answers;
    };
    void runEntry();
    void ringLine(PendingLine line);
    bool writeLine(const PendingLine &line, const CheckResult &verdict, qint64 &invoiceId, QString &rungQty);
    void closingSteps(bool enter);
    void endOfItem();
    void ringQueuedScans();
    void ended();

    CounterWorkspace &ws_;
    Host host_;
    QString ownLabel_;
    bool busy_ = false;
    std::optional<PendingLine> pending_;
    QStringList scanned_;
    // The invoice header as the last line wrote it: a line rewrites it only
    // when the cashier, the date or the minute has changed.
    struct Header {
        qint64 invoiceId = 0;
        QString cashierId, time;
        QDate date;
        bool operator==(const Header &) const = default;
    } header_;
};

} // namespace pos
