// The cashier's day at its end: close day over a day of 30,000 documents
// and 300,000 lines (the count, the close-day report written as PDF, the
// move into history; no waits), and a cashier's shift report over 500
// invoices of 10 lines among that day, to PDF. On SQLite and (when
// BRISQUELPOS_TEST_PG names a server) on PostgreSQL. Goals: close day
// under 2 s on SQLite and 5 s on PostgreSQL; the shift report under
// 200 ms. Reports the median and the 99th percentile in milliseconds.
#include "benchdb.h"
#include "cashierday.h"
#include "closeday.h"
#include "db.h"
#include "report.h"
#include "session.h"
#include "settings.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

using namespace pos;

namespace {

constexpr int kDocuments = 30000;
constexpr int kLinesPerDocument = 10;
constexpr int kCashiers = 60; // 500 documents each

// The day's shift copy: documents of every kind spread over the cashiers,
// with their lines (a return every seventh line).
void fillDay()
{
    Database &db = gConn();
    Transaction tx(db);
    // The first matching CASE wins, so document 4850, a multiple of both 50 and 97, is a 'Roa'.
    // Document 60 goes to cashier '1' and document 59 to cashier '60'. Keep the space after each
    // modulo sign: without it, arg() would take "%50" for a place marker.
    db.exec(QStringLiteral(R"(INSERT INTO "Open_Shift" ("InvoiceID", "Type", "CashierID", "OrderDate", "Cash", "Change",
                              "Check", "CreditCard", "FoodStamp", "FSChange", "HouseAccount", "WicSerial", "OnHold",
                              "WIC", "RoaTendered", "StatementRun", "OrderSubTotal", "OrderTax", "OrderTotal")
                              SELECT i, CASE WHEN i % 50 = 0 THEN 'Roa' WHEN i % 97 = 0 THEN 'Paid Out' ELSE 'Sales' END,
                                     CAST(1 + i % %1 AS TEXT), '2026-12-26', 400000, 12000, (i % 3) * 10000,
                                     (i % 5) * 10000, (i % 7) * 10000, 0, 0,
                                     CASE WHEN i % 11 = 0 THEN '1234567' || CAST(i AS TEXT) END, FALSE,
                                     i % 11 = 0, FALSE, FALSE, 350000, 28000, 378000 FROM )")
                .arg(kCashiers) +
            bench::numbersUpTo(kDocuments));
    db.exec(QStringLiteral(R"(INSERT INTO "InvoiceDetails" ("OrderID", "ProductID", "Qty", "UnitPrice", "DeptID", "tax",
                              "ReturnItem")
                              SELECT 1 + (i - 1) / %1, '4' || CAST(1 + i % 1000 AS TEXT),
                                     CASE WHEN i % 7 = 0 THEN -10000 ELSE 10000 END, 10000 + (i % 300) * 100,
                                     'GROCERY', CASE WHEN i % 2 = 0 THEN 82500 ELSE 0 END, FALSE FROM )")
                .arg(kLinesPerDocument) +
            bench::numbersUpTo(kDocuments * kLinesPerDocument));
    // One row for each cashier, with the same text IDs '1' to '60' that the documents use.
    db.exec(QStringLiteral(R"(INSERT INTO "POS_OPERATIONS" ("CashierID", "NoSale", "TranQty", "TranAmount", "DateO")
                              SELECT CAST(i AS TEXT), 3, 1, 25000, '2026-12-26' FROM )") +
            bench::numbersUpTo(kCashiers));
    tx.commit();
    // The planner's statistics are refreshed after the bulk load, so PostgreSQL does not plan the
    // timed queries on outdated row counts.
    if (db.dialect() == Dialect::PostgreSQL)
        db.exec("ANALYZE");
}

// The cashier set here must stay the "1" that both benchmarks pass to operationsOf() and
// storeTotalsRow(), because writeReport() takes its cashier from the session.
void onStation()
{
    session().gCashierID = "1";
    Settings::set("Current", "CHecked", "1");
}

// Returns false when the report cannot be opened or the PDF cannot be written. The callers test
// this only after reading their clock.
bool writeReport(TotalsReport kind, const ShiftTotals &t, const DayOperations &ops, const QString &pdf)
{
    Report r;
    if (!r.open(totalsReportFile(kind)))
        return false;
    const QVariantMap fields = totalsReportFields(kind, t, ops, session().gCashierID);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        r.setField(it.key(), it.value().toString());
    return r.writePdf(pdf);
}

void closeDay(benchmark::State &state)
{
    onStation();
    QTemporaryDir out;
    std::vector<double> ms;
    for (auto _ : state) {
        // Every round needs a new day, since the one before left "Open_Shift" empty. The fill is
        // kept out of the measured time.
        state.PauseTiming();
        fillDay();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        if (!takeCloseDayLock("1")) {
            state.SkipWithError("the lock was not taken");
            return;
        }
        countCloseDay();
        // The totals are taken before closeTheDay() empties "Open_Shift", and the stored row and
        // the PDF both use this one result.
        const ShiftTotals totals = closeDayTotals();
        const DayOperations ops = operationsOf("1");
        storeTotalsRow("Closeday_report", totals, ops, "1");
        const bool written = writeReport(TotalsReport::CloseDay, totals, ops, out.filePath("closeday.pdf"));
        closeTheDay();
        // Read before the checks below, so their COUNT query is not part of the reported latency.
        ms.push_back(t.nsecsElapsed() / 1e6);
        // A round counts only if the PDF was written, all 30,000 documents were totalled, 'Roa'
        // and 'Paid Out' included, and none is left in the shift. Otherwise the benchmark ends
        // with an error and reports no latencies.
        if (!written || totals.documents != kDocuments ||
            gConn().scalar(R"(SELECT COUNT(*) FROM "Open_Shift")").toInt() != 0) {
            state.SkipWithError("the day was not closed");
            return;
        }
    }
    bench::reportLatencies(state, std::move(ms));
}

void shiftReport(benchmark::State &state)
{
    onStation();
    // One fill serves all rounds, because the report leaves the day's documents in place.
    fillDay();
    QTemporaryDir out;
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const ShiftTotals totals = shiftTotals("1");
        const DayOperations ops = operationsOf("1");
        storeTotalsRow("ShiftReport_1", totals, ops, "1");
        setShiftCounters(totals, ops);
        const bool written = writeReport(TotalsReport::Shift, totals, ops, out.filePath("shift.pdf"));
        ms.push_back(t.nsecsElapsed() / 1e6);
        // Cashier "1" must have 30,000 / 60 = 500 documents in every round.
        if (!written || totals.documents != kDocuments / kCashiers) {
            state.SkipWithError("the shift report was not made");
            return;
        }
    }
    bench::reportLatencies(state, std::move(ms));
}

} // namespace

static void BM_CloseDaySqlite(benchmark::State &state) { bench::onSqlite(state, closeDay); }
// The count is fixed because the library would otherwise choose its own, and each round refills
// the whole day untimed.
BENCHMARK(BM_CloseDaySqlite)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_CloseDayPostgres(benchmark::State &state) { bench::onPostgres(state, "bench_closeday", closeDay); }
BENCHMARK(BM_CloseDayPostgres)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_ShiftReportSqlite(benchmark::State &state) { bench::onSqlite(state, shiftReport); }
// More rounds are affordable here, as the day is filled only once.
BENCHMARK(BM_ShiftReportSqlite)->Unit(benchmark::kMillisecond)->Iterations(50);

static void BM_ShiftReportPostgres(benchmark::State &state) { bench::onPostgres(state, "bench_shiftreport", shiftReport); }
BENCHMARK(BM_ShiftReportPostgres)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char **argv) { return pos::bench::runBenchmarks(argc, argv); }
