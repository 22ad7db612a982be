#pragma once
// What the counters read and write in the store's database for a sale
// line: the product, the invoice header, the invoice line, the cashier's
// live log and the stock. No widgets here.
#include "db.h"
#include "money.h"
#include "sale.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <optional>

namespace pos {

struct Product {
    QString code;          // UPCCode as stored
    QString description;   // ItemDescription
    QString dept;          // DeparmentID (the department's name)
    QString returnCode;    // ReturnCode: the linked product rung after this one
    QString messageId;     // MessageID
    std::array<Money, 10> prices; // Price, PriceTwo .. PriceTen (levels 1..10)
    Quantity onHand;
    bool taxed = false, foodStamp = false, wic = false, manualPrice = false, priceEmbedded = false, scale = false;
};

// The product whose UPCCode equals the code (without regard to case).
std::optional<Product> findProduct(const QString &code);

// One sale line to be written. The invoice is started by the sale's first
// item (invoiceId 0): the Invoices row is added, the cashier's live log is
// emptied and its start row written.
struct LineToWrite {
    qint64 invoiceId = 0;     // 0: start a new invoice with this line
    bool startsSale = false;  // the sale's first item: reset the live log
    bool writeHeader = true;  // false for a recalled sale and a linked line
    QString cashierId;
    QString registerNumber;   // Current/CHecked
    QString customerId = "0"; // the counter's customer label 23
    QString productCode;      // Inventory.UPCCode
    QString qtyText;
    Quantity qty;
    Money unitPrice;
    Quantity taxRate;         // percent
    QString dept;
    bool linked = false;      // ReturnItem
    QDate date;
    QTime time;
    // The counter of the register the sale is open on ("Keyboard", "Touch"):
    // the line marks its invoice as open there (see markOpenSale). Empty:
    // the mark names this invoice already.
    QString openOn;
};

struct LineWritten {
    qint64 invoiceId = 0;
    qint64 detailId = 0;
};

// Writes the line in one transaction: the invoice (started, or its header
// rewritten with the cashier, date, time and Type "Sales"), the
// InvoiceDetails row, the live-log rows and the stock, lowered by the
// quantity in one statement. Throws DbError and leaves nothing when any
// step fails.
LineWritten writeSaleLine(const LineToWrite &line);

// The open-sale mark (OpenSales): the invoice open on one counter of a
// register, 0 for none. A sale still marked when its register signs on
// again was left by a crash (holdSalesLeftOpen, holdsale.h). A sale's first
// line writes the mark in its own transaction (LineToWrite::openOn); the
// counter changes it when it shows another invoice or none. Runs in the
// caller's transaction when there is one (and fails it when it fails);
// throws DbError.
void markOpenSale(const QString &registerNumber, const QString &counter, qint64 invoiceId);

// A confirmed quantity or price change of a line: Qty and UnitPrice of its
// InvoiceDetails row and of the live-log item row with the same cashier,
// invoice and DetailID (no other row), in one transaction.
void rewriteSaleLine(qint64 detailId, qint64 invoiceId, const QString &cashierId, Quantity qty, Money unitPrice);

// The live log of a cashier's sale (LiveCashierData). Every row carries
// the cashier; the events that start afresh first delete that cashier's
// rows (and no other cashier's).
namespace LiveLog {
inline const QString kCancelled = QStringLiteral("Cancelled");
inline const QString kOnHold = QStringLiteral("OnHold");
inline const QString kRecalled = QStringLiteral("Recalled");

// Deletes the cashier's rows and adds the row of a cancel, hold or recall
// (OtherDescription = kind, CashierID, OrderID, and the extra columns: a
// recall adds OrderDate, OrderTime, POSNumber, CustomerID).
void restart(const QString &cashierId, const QString &kind, qint64 invoiceId, const Row &extra = {});

struct RemovedLine {
    QString cashierId, registerNumber, customerId;
    qint64 invoiceId = 0;
    qint64 detailId = 0;
    QString productCode;
    Quantity qty;
    Money unitPrice;   // grid column 5
    QString dept;      // grid column 9
    bool linked = false;
};
// The row of a removed line: an item row with Deleted true and the store's
// current tax rate.
void lineRemoved(const RemovedLine &line, const QDateTime &when);

// The row of a finishing tender ("Tender"), with the sale's customer.
void tender(const QString &cashierId, const QString &customerId, const TenderSums &amounts);
} // namespace LiveLog

} // namespace pos

namespace pos {

// A confirmed change of a line in the quantity dialog: its InvoiceDetails
// row, its live-log row and the product's stock (by the difference of the
// quantities) change together, or nothing does.
struct LineChange {
    qint64 detailId = 0;
    qint64 invoiceId = 0;
    QString cashierId;
    QString productCode;
    Quantity oldQty, newQty;
    Money unitPrice;
    bool sellBelowZero = true; // Registers/Sales
};
enum class LineChangeResult { Changed, NotEnoughStock };
LineChangeResult changeSaleLine(const LineChange &change);

// A removed item line, in one transaction: the live-log row (when the
// cashier's sale has a live log), the InvoiceDetails row deleted, the
// DeletedItems row, and the stock given back. False, with nothing
// written, when the line's InvoiceDetails row is not found.
struct LineRemovalResult {
    bool found = false;
    bool linked = false; // the row was a linked product's line
};
LineRemovalResult removeSaleLine(const LiveLog::RemovedLine &line, const QDateTime &when);

// A cancelled sale, in one transaction: the cashier's live log restarted
// with its "Cancelled" row, the CanceledInvoices copy (when the invoice
// row exists), the stock of its stored lines given back, the lines and the
// invoice deleted, and the cashier's POS_OPERATIONS cancel counters raised.
struct SaleCancel {
    qint64 invoiceId = 0;
    QString cashierId;
    QString customerId;
    Money subTotal, tax, total;
    int itemQty = 0; // wholeItemCount of the items
    QDate date;
};
void cancelSaleRecords(const SaleCancel &cancel);

// The cashier's counters of the day in POS_OPERATIONS, raised by a drawer
// opened without a sale and by a cancelled sale: the cashier's row (added
// when there is none; an empty counter counts as 0) gains the figures and
// DateO becomes the date. One transaction (or the caller's); throws DbError.
struct OperationsRaise {
    int noSale = 0;
    int cancelled = 0;
    Money cancelledTotal;
};
void raiseOperations(const QString &cashierId, const OperationsRaise &by, const QDate &date);

} // namespace pos
