#pragma once
// A small store and one finished sale to print: two items (one taxed, one
// weighed), paid by cash and check, with change.
#include "db.h"
#include "money.h"
#include "timefmt.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace pos::test {

struct SaleFixture {
    qint64 invoiceId = 0;

    SaleFixture()
    {
        Database &db = gConn();
        db.exec(R"(UPDATE "LocationInfo" SET "LocationName" = ?, "AddressOne" = ?, "City" = ?, "State" = ?,
                   "ZipCode" = ?, "Phone" = ?)",
                {"Joe's Bread & Milk", "12 Main Street", "Springfield", "IL", "62701", "555-0100"});
        db.insert("Checkers", {{"IDNumber", "7"}, {"Name", "Ann Smith"}, {"Level", "3"}});
        db.insert("Inventory", {{"UPCCode", "041196010107"}, {"ItemDescription", "Whole Milk 1 Gal"}});
        db.insert("Inventory", {{"UPCCode", "200001"}, {"ItemDescription", "Bananas"}});
        invoiceId = db.insert("Invoices",
                              {{"Type", "Sales"}, {"CashierID", "7"}, {"OrderDate", dateToDb(QDate(2026, 3, 7))},
                               {"OrderTime", "10:15 AM"}, {"CustomerID", 0},
                               {"OrderSubTotal", Money::fromCents(1071).toDb()},
                               {"OrderTax", Money::fromCents(29).toDb()},
                               {"OrderTotal", Money::fromCents(1100).toDb()},
                               {"Cash", Money::fromCents(1000).toDb()}, {"Check", Money::fromCents(500).toDb()},
                               {"Change", Money::fromCents(400).toDb()}, {"ItemQty", 3}},
                              "InvoiceID");
        // 2 x $3.99 taxed at 3.6%, then 2.35 lb of bananas at $1.29 (3.0315 -> $3.03).
        line("041196010107", Quantity::whole(2), Money::fromCents(399), *Quantity::fromText("3.6"));
        line("200001", *Quantity::fromText("2.35"), Money::fromCents(129), Quantity());
    }
    void line(const QString &code, Quantity qty, Money price, Quantity taxRate)
    {
        gConn().insert("InvoiceDetails", {{"OrderID", invoiceId}, {"ProductID", code}, {"Qty", qty.toDb()},
                                          {"UnitPrice", price.toDb()}, {"DeptID", "Grocery"},
                                          {"tax", taxRate.toDb()}});
    }
};

// Writes a report file into the folder and returns its path.
inline QString writeReportFile(const QString &dir, const QString &name, const QString &text)
{
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    return path;
}

// A listing of :Rows numbered rows, $1 for row 1, $2 for row 2 ..., in
// groups of 50 with their sums and the sum of all, on Letter pages that say
// "Page n of m".
inline QString numberedListing(const QString &dir)
{
    return writeReportFile(dir, "numbered.rpt", R"([report]
title: Numbered rows
paper: Letter
margins: 15mm
font: DejaVu Sans 9pt
page numbers: yes
[parameters]
Rows: integer
[query lines]
N: integer
Amount: money
group: G
sum: Amount
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :Rows)
SELECT i AS "N", 'Row ' || i AS "Name", i * 10000 AS "Amount", (i - 1) / 50 + 1 AS "G" FROM n ORDER BY i
[layout]
<h2>Numbered rows</h2>
<table width="100%" cellspacing="0" cellpadding="1">
<thead><tr><th align="left">No.</th><th align="left">Name</th><th align="right">Amount</th></tr></thead>
{{#lines_groups}}<tr><td colspan="3"><b>Group {{key}}</b></td></tr>
{{#rows}}<tr><td>{{N}}</td><td>{{Name}}</td><td align="right">{{Amount}}</td></tr>{{/rows}}
<tr><td></td><td><b>Total of group {{key}}</b></td><td align="right"><b>{{#sum}}{{Amount}}{{/sum}}</b></td></tr>
{{/lines_groups}}
</table>
<p>{{lines_count}} rows: {{#lines_sum}}{{Amount}}{{/lines_sum}}</p>
)");
}

} // namespace pos::test
