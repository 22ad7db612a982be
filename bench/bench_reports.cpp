// What a printout costs: a 50-line cash receipt to PDF (goal: under 20 ms),
// and a paged report of 1,000 to 100,000 rows to PDF (goals: the time
// growing in line with the rows: the "per_row" column stays flat from 1,000
// to 100,000; 10,000 rows, about 110 pages, in under 0.3 s and at most 1.3
// times the bare PDF floor of the same shape).
//
// The floor (BM_PagedReportVsFloor, "ratio" = the report's time over the
// floor's, both measured in each iteration): the same rows, read with the
// same statement, their amounts formatted, drawn as the same lines of text
// (each group's name, its rows, its total, the grand total) on the same
// number of pages with QPainter::drawText on a QPdfWriter, with a page number
// under each; nothing of the report engine. "writer_ratio" is the same over
// the floor's drawing alone, its lines made before the clock starts.
#include "db.h"
#include "money.h"
#include "pdffloor.h"
#include "report.h"
#include "settings.h"
#include "timefmt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace pos;

namespace {

// Made by setUp() and deleted at the end of main(). The database, the settings directory, the
// listing and the PDFs all live in it, so it has to outlast the connection and every benchmark.
QTemporaryDir *gDir = nullptr;
qint64 gReceipt = 0;  // a sale of 50 lines
qint64 gLarge = 0;    // an invoice of 100,000 lines
// Also the largest row argument of BM_PagedReportToPdf. An argument above it would find no more
// lines to print, while "per_row" would still divide by the larger number.
constexpr int kLargeRows = 100000;

// Stores one sale with the given number of detail lines in a single transaction and returns its
// InvoiceID. The header's amounts are fixed and are not the sum of the lines.
qint64 addInvoice(int lines)
{
    Database &db = gConn();
    Transaction tx;
    const qint64 id = db.insert("Invoices",
                                {{"Type", "Sales"}, {"CashierID", "1"}, {"OrderDate", dateToDb(QDate(2026, 3, 7))},
                                 {"OrderTime", "10:15 AM"}, {"OrderSubTotal", Money::dollars(100).toDb()},
                                 {"OrderTotal", Money::dollars(108).toDb()}, {"Cash", Money::dollars(110).toDb()},
                                 {"Change", Money::dollars(2).toDb()}, {"ItemQty", lines}},
                                "InvoiceID");
    for (int i = 0; i < lines; ++i)
        db.insert("InvoiceDetails", {{"OrderID", id}, {"ProductID", QString("P%1").arg(i % 500)},
                                     {"Qty", Quantity::whole(1 + i % 3).toDb()},
                                     {"UnitPrice", Money::fromCents(99 + i % 700).toDb()},
                                     {"DeptID", QString("Dept %1").arg(i / 1000)}, {"tax", Quantity().toDb()}});
    tx.commit();
    return id;
}

// Builds what the benchmarks share: the store, its 500 products, the two invoices and the
// listing's report file. Returns false when the database cannot be created.
bool setUp()
{
    gDir = new QTemporaryDir;
    // Set before Settings::reset() and the first use of the database, so that the run's
    // configuration directory is the one inside gDir.
    qputenv("BRISQUELPOS_CONFIG_DIR", QDir(gDir->path()).filePath("config").toUtf8());
    Settings::reset();
    QString why;
    if (!gConn().create(gDir->filePath("bench.db"), QString(), &why))
        return false;
    gConn().exec(R"(UPDATE "LocationInfo" SET "LocationName" = ?, "AddressOne" = ?, "City" = ?)",
                 {"Joe's Bread & Milk", "12 Main Street", "Springfield"});
    {
        // P0 to P499, the codes that addInvoice() reaches with i % 500.
        Transaction tx;
        for (int i = 0; i < 500; ++i)
            gConn().insert("Inventory", {{"UPCCode", QString("P%1").arg(i)}, {"ItemDescription", QString("Product number %1").arg(i)}});
        tx.commit();
    }
    // The invoices are written one after the other, so their detail ids do not interleave. The
    // listing's row limit counts on that.
    gReceipt = addInvoice(50);
    gLarge = addInvoice(kLargeRows);
    QFile f(gDir->filePath("listing.rpt"));
    f.open(QIODevice::WriteOnly);
    // :Rows cuts the large invoice by id: from its lowest InvoiceDetailID, the next Rows ids. If
    // that id is 51, Rows = 1000 takes 51 to 1050. The query, groups, columns, margins and font
    // are repeated by hand in floorLines() and drawFloor(); change them together or the ratio
    // compares different work.
    f.write(R"([report]
title: Invoice lines
paper: Letter
margins: 15mm
font: DejaVu Sans 6.5pt
page numbers: yes
[parameters]
InvoiceID: integer
Rows: integer
[query lines]
Qty: quantity
UnitPrice: money
Extension: money = Qty * UnitPrice
group: DeptID
sum: Qty Extension
SELECT "DeptID", "ProductID", "Qty", "UnitPrice" FROM "InvoiceDetails"
WHERE "OrderID" = :InvoiceID AND "InvoiceDetailID" <= (SELECT MIN("InvoiceDetailID") FROM "InvoiceDetails" WHERE "OrderID" = :InvoiceID) + :Rows - 1
ORDER BY "InvoiceDetailID"
[layout]
<h2>Invoice lines</h2>
{{#lines_groups}}
<p><b>{{key}}</b></p>
<table width="100%" cellspacing="0" cellpadding="0">
{{#rows}}<tr><td>{{ProductID}}</td><td align="right">{{Qty}}</td><td align="right">{{UnitPrice}}</td><td align="right">{{Extension}}</td></tr>
{{/rows}}
<tr><td><b>{{key}}</b></td><td align="right">{{#sum}}{{Qty}}</td><td></td><td align="right">{{Extension}}{{/sum}}</td></tr>
</table>
{{/lines_groups}}
<p>Total: {{#lines_sum}}{{Extension}}{{/lines_sum}}</p>
)");
    return true;
}

void BM_Receipt50LinesToPdf(benchmark::State &state)
{
    // Opened and given its parameter outside the loop, so the time shown is that of writePdf()
    // alone.
    Report r;
    if (!r.open("CashReceipt.rpt") || !r.setParameter("InvoiceID", gReceipt)) {
        state.SkipWithError(r.error().toStdString().c_str());
        return;
    }
    const QString pdf = gDir->filePath("receipt.pdf");
    for (auto _ : state)
        if (!r.writePdf(pdf))
            state.SkipWithError(r.error().toStdString().c_str());
}
BENCHMARK(BM_Receipt50LinesToPdf)->Unit(benchmark::kMillisecond);

void BM_PagedReportToPdf(benchmark::State &state)
{
    Report r;
    if (!r.open(gDir->filePath("listing.rpt")) || !r.setParameter("InvoiceID", gLarge)
        || !r.setParameter("Rows", qlonglong(state.range(0)))) {
        state.SkipWithError(r.error().toStdString().c_str());
        return;
    }
    const QString pdf = gDir->filePath("listing.pdf");
    for (auto _ : state)
        if (!r.writePdf(pdf))
            state.SkipWithError(r.error().toStdString().c_str());
    state.counters["pages"] = r.pageCount();
    // Seconds per row (shown as "36u" for 36 microseconds).
    state.counters["per_row"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate
                                                                               | benchmark::Counter::kInvert);
    // The N against which Complexity(oN) fits the measured times.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PagedReportToPdf)
    ->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(25000)->Arg(50000)->Arg(kLargeRows)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Reads the rows the listing prints and turns them into lines of text. 10,000 rows give 10,022
// lines: the title, 10 group names, the rows, 10 group totals and the grand total.
bench::FloorLines floorLines(qint64 invoice, qint64 rows)
{
    bench::FloorLines lines;
    QSqlQuery q = gConn().exec(R"(SELECT "DeptID", "ProductID", "Qty", "UnitPrice" FROM "InvoiceDetails"
        WHERE "OrderID" = ? AND "InvoiceDetailID" <= (SELECT MIN("InvoiceDetailID") FROM "InvoiceDetails" WHERE "OrderID" = ?) + ? - 1
        ORDER BY "InvoiceDetailID")", {invoice, invoice, rows});
    QString group;
    Quantity groupQty, allQty;
    Money groupSum, all;
    // Adds the total of the group just ended. The name is still empty before the first row, so no
    // total is printed ahead of the first group.
    auto closeGroup = [&] {
        if (!group.isEmpty())
            lines.push_back({group, groupQty.toString(), QString(), groupSum.toCurrency()});
    };
    lines.push_back({QStringLiteral("Invoice lines")});
    while (q.next()) {
        const QString dept = q.value(0).toString();
        if (dept != group) {
            // Must come before the name and sums are reset, since it prints the old group's.
            closeGroup();
            group = dept;
            groupQty = Quantity();
            groupSum = Money();
            lines.push_back({group});
        }
        const Quantity qty = Quantity::fromDb(q.value(2));
        const Money price = Money::fromDb(q.value(3));
        // Rounded line by line before it is added, so the totals are sums of the amounts printed.
        // Quantity 2 at 6.33 adds 12.66.
        const Money ext = Money::fromUnits(fixed::roundTo(fixed::mulScaled(qty.units(), price.units()), 2));
        groupQty += qty;
        groupSum += ext;
        all += ext;
        lines.push_back({q.value(1).toString(), qty.toString(), price.toCurrency(), ext.toCurrency()});
    }
    // No later row ends the last group, so it is closed here. With no rows this adds nothing, and
    // only the title and a zero total remain.
    closeGroup();
    lines.push_back({QStringLiteral("Total: ") + all.toCurrency()});
    return lines;
}

// The lines drawn on `pages` pages of the listing's paper and font.
void drawFloor(const bench::FloorLines &lines, int pages, const QString &pdf)
{
    // Paper, margins and type size are those of listing.rpt. The function places the columns: the
    // first at the left edge, the next three at 0.5, 0.7 and 0.9 of the width.
    bench::drawFloorPages(lines, pages,
                          QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter),
                          6.5, [](int c, double width) { return width * (c == 0 ? 0 : 0.3 + 0.2 * c); }, pdf);
}

void BM_PagedReportVsFloor(benchmark::State &state)
{
    Report r;
    if (!r.open(gDir->filePath("listing.rpt")) || !r.setParameter("InvoiceID", gLarge)
        || !r.setParameter("Rows", qlonglong(state.range(0)))) {
        state.SkipWithError(r.error().toStdString().c_str());
        return;
    }
    // Taken from the report, so that the floor is spread over the same number of pages.
    const int pages = r.pageCount();
    const QString pdf = gDir->filePath("listing.pdf"), floorPdf = gDir->filePath("floor.pdf");
    // Made before any clock starts, for the drawing-only measurement.
    const bench::FloorLines made = floorLines(gLarge, state.range(0));
    double report = 0, floor = 0, writer = 0;
    // Three timings per round: the report, the floor with its query and formatting, and the
    // drawing alone. Taking them side by side lets a busy machine weigh on all three.
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!r.writePdf(pdf))
            state.SkipWithError(r.error().toStdString().c_str());
        const double a = double(t.nsecsElapsed()) / 1e9;
        t.restart();
        drawFloor(floorLines(gLarge, state.range(0)), pages, floorPdf);
        const double b = double(t.nsecsElapsed()) / 1e9;
        t.restart();
        drawFloor(made, pages, floorPdf);
        writer += double(t.nsecsElapsed()) / 1e9;
        report += a;
        floor += b;
        // UseManualTime() needs this in each round. Only the report's time is given, so the
        // floor's work does not show in the benchmark's own time.
        state.SetIterationTime(a);
    }
    state.counters["pages"] = pages;
    // The sum in seconds becomes milliseconds, and kAvgIterations divides it by the rounds: 0.75 s
    // over 3 rounds shows as 250.
    state.counters["floor_ms"] = benchmark::Counter(floor * 1000, benchmark::Counter::kAvgIterations);
    state.counters["writer_ms"] = benchmark::Counter(writer * 1000, benchmark::Counter::kAvgIterations);
    // Total over total, not a mean of each round's ratio: 0.9 s against 0.75 s gives 1.2.
    state.counters["ratio"] = report / floor;
    state.counters["writer_ratio"] = report / writer;
}
BENCHMARK(BM_PagedReportVsFloor)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QGuiApplication is constructed, which picks its platform then. A value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!setUp())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Closed before gDir goes, because deleting the QTemporaryDir removes the directory with the
    // database file in it.
    gConn().close();
    delete gDir;
    return 0;
}
