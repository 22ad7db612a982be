#pragma once
// What the counters read and write in the store's database for a sale
// line: the product, the invoice header, the invoice line, the cashier's
// live log and the stock. No widgets here.
#include "money.h"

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
// The store's tax rate in percent (TaxInfo.Percentage), 0 when none.
Quantity storeTaxRate();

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

} // namespace pos
