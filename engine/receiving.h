#pragma once
// Goods received from a vendor without a purchase order: the lines of one
// receiving, their save and the rows of its report, and the vendor's
// receiving history. No window here.
#include "money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pos {

class Report;

// One product line, as the quantity dialog takes it.
struct ReceivingLine {
    QString plu;          // the code as it stood in the item box
    QString description;  // the product's ItemDescription
    Quantity received;    // a number other than 0
    QString receivedText; // as typed
    Money price, cost, cost2;

    // Quantity x price, exact: the line's "Total".
    Money total() const { return price * received; }
};

// The quantity typed in the dialog: a number other than 0 ("2 boxes" and
// "" are none).
std::optional<Quantity> ReceivedQuantity(const QString &text);
// (price - cost) / price x 100 as a plain number; "" when the price is 0.
QString MarginText(Money price, Money cost);

// Saves one receiving in one transaction: a ReceivedNoPo row per line, all
// carrying the first row's IDReceived as ReceivedID, and for each line one
// statement that adds the quantity to the product's OnHand (an empty stock
// counts as 0) and overwrites Price, Cost and Cost2. A code no product has
// changes no product. Returns the ReceivedID; throws DbError after rolling
// everything back.
QString SaveReceiving(const QString &vendorId, const std::vector<ReceivingLine> &lines, const QDateTime &at);

// Whether a vendor with exactly that VendorID exists. Throws DbError.
bool VendorExists(const QString &vendorId);

// The report "RecWO_PO.rpt" of lines not saved: from memory, nothing read
// from ReceivedNoPo or written. False with report.error().
bool FillReceivingPreview(Report &report, const QString &vendorId, const std::vector<ReceivingLine> &lines,
                          const QDateTime &at);

// ---------------------------------------------------------------- history

// One receiving of a vendor: its first row's key, date, time and vendor;
// the sum of Received and of Received x Cost over its rows.
struct ReceivingSummary {
    QString receivedId;
    QDate date;
    QString time;
    QString vendorId;
    Quantity received;
    Money total;
};
// The vendor's receivings in the order they were saved; only those dated
// from..to (both included) when both are valid. Throws DbError.
std::vector<ReceivingSummary> VendorReceivings(const QString &vendorId, const QDate &from = {}, const QDate &to = {});

struct ReceivedLine {
    Quantity received;
    QString plu, description;
    Money cost;
};
// The lines of one receiving in the order they were saved. Throws DbError.
std::vector<ReceivedLine> ReceivingLines(const QString &receivedId);

// The date presets of the history: "Working Date", "Yesterday", "This
// Week" and "Last Week" (calendar weeks Sunday to Saturday), "This Month"
// (to today), "Last Month" (the previous calendar month), "This Year" (to
// today). An unknown preset gives an invalid range.
struct DateRange {
    QDate from, to;
};
QStringList HistoryPresets();
DateRange HistoryPresetRange(const QString &preset, const QDate &today);

} // namespace pos
