// Watching a cashier and looking invoices up, over a busy store: a live
// log refresh of a cashier with 2,000 live rows among 40,000 (one new row
// per refresh; only the rows newer than the last shown are read), the
// rebuild of a recalled sale of 2,000 rows, and the invoice lookup's first
// screen of entries for "7" among 300,000 invoices; on SQLite and (when
// BRISQUELPOS_TEST_PG names a server) on PostgreSQL. Goals: the refresh
// under 20 ms, the rebuild under 100 ms, the lookup under 100 ms. Reports
// the median and the 99th percentile in milliseconds.
#include "benchdb.h"
#include "db.h"
#include "frmInvoiceLookUp.h"
#include "livemonitor.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <vector>

using namespace pos;

namespace {

constexpr int kCashiers = 20;
constexpr int kLiveRows = 40000; // 2,000 a cashier
constexpr int kInvoices = 300000;

// Every cashier's live log: a start row (or a recalled sale's row), then
// item rows, the cashiers' rows interleaved as the registers write them.
void fillLiveLogs(bool recalled)
{
    Database &db = gConn();
    Transaction tx(db);
    bench::fillCatalogue(db, 1000);
    db.exec(QStringLiteral(R"(INSERT INTO "LiveCashierData" ("CashierID", "OrderID", "OtherDescription", "Item",
                              "Deleted", "Recalled", "ReturnItem")
                              SELECT CAST(i AS TEXT), 1000 + i, %1, FALSE, FALSE, FALSE, FALSE FROM )")
                .arg(recalled ? QStringLiteral("'Recalled'") : QStringLiteral("CAST(1000 + i AS TEXT)")) +
            bench::numbersUpTo(kCashiers));
    db.exec(QStringLiteral(R"(INSERT INTO "LiveCashierData" ("CashierID", "OrderID", "ProductID", "Qty", "UnitPrice",
                              "OtherDescription", "CustomerID", "Item", "Deleted", "Recalled", "ReturnItem")
                              SELECT CAST(1 + i % %1 AS TEXT), 1001 + i % %1, '4' || CAST(1 + i % 1000 AS TEXT),
                                     10000, 12500, 'Item', '0', TRUE, (i % 97) = 0, %2, FALSE FROM )")
                .arg(kCashiers)
                .arg(recalled ? "TRUE" : "FALSE") +
            bench::numbersUpTo(kLiveRows - kCashiers));
    tx.commit();
    if (db.dialect() == Dialect::PostgreSQL)
        db.exec("ANALYZE");
}

void refreshWithNewRow(benchmark::State &state)
{
    fillLiveLogs(false);
    LiveLogView view;
    view.refresh("7");
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gConn().insert("LiveCashierData", {{"CashierID", "7"}, {"OrderID", 1007}, {"ProductID", "4" + QString::number(1 + n++ % 1000)},
                                           {"Qty", 10000}, {"UnitPrice", 12500}, {"OtherDescription", "Item"},
                                           {"Item", true}});
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        view.refresh("7");
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (view.rowsRead() != 1) {
            state.SkipWithError("the refresh did not read the one new row");
            return;
        }
    }
    bench::reportLatencies(state, std::move(ms));
}

void rebuildRecalledSale(benchmark::State &state)
{
    fillLiveLogs(true);
    LiveLogView view;
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        view.refresh("7");
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (view.rowsRead() < 1999) {
            state.SkipWithError("the recalled sale was not rebuilt");
            return;
        }
    }
    bench::reportLatencies(state, std::move(ms));
}

void lookupFirstScreen(benchmark::State &state)
{
    {
        Database &db = gConn();
        Transaction tx(db);
        // A thousand days of invoices, 300 a day.
        bench::fillDatedInvoices(db, kInvoices);
        tx.commit();
        if (db.dialect() == Dialect::PostgreSQL)
            db.exec("ANALYZE");
    }
    frmInvoiceLookUp lookup;
    lookup.txtInvoiceNumber->setText("7");
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        lookup.Search();
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (lookup.lstInvoices->count() != frmInvoiceLookUp::kPage) {
            state.SkipWithError("the lookup did not fill its first screen");
            return;
        }
    }
    bench::reportLatencies(state, std::move(ms));
}

} // namespace

static void BM_MonitorRefreshSqlite(benchmark::State &state) { bench::onSqlite(state, refreshWithNewRow); }
BENCHMARK(BM_MonitorRefreshSqlite)->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_MonitorRefreshPostgres(benchmark::State &state)
{
    bench::onPostgres(state, "bench_monitor_refresh", refreshWithNewRow);
}
BENCHMARK(BM_MonitorRefreshPostgres)->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_RecalledRebuildSqlite(benchmark::State &state) { bench::onSqlite(state, rebuildRecalledSale); }
BENCHMARK(BM_RecalledRebuildSqlite)->Unit(benchmark::kMillisecond)->Iterations(50);

static void BM_RecalledRebuildPostgres(benchmark::State &state)
{
    bench::onPostgres(state, "bench_monitor_recalled", rebuildRecalledSale);
}
BENCHMARK(BM_RecalledRebuildPostgres)->Unit(benchmark::kMillisecond)->Iterations(50);

static void BM_LookupFirstScreenSqlite(benchmark::State &state) { bench::onSqlite(state, lookupFirstScreen); }
BENCHMARK(BM_LookupFirstScreenSqlite)->Unit(benchmark::kMillisecond)->Iterations(100);

static void BM_LookupFirstScreenPostgres(benchmark::State &state)
{
    bench::onPostgres(state, "bench_monitor_lookup", lookupFirstScreen);
}
BENCHMARK(BM_LookupFirstScreenPostgres)->Unit(benchmark::kMillisecond)->Iterations(100);

int main(int argc, char **argv) { return pos::bench::runBenchmarks(argc, argv); }
