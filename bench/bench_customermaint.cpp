// Customer maintenance over 50,000 customers, on SQLite and (when
// BRISQUELPOS_TEST_PG names a server) on PostgreSQL. Measures opening the
// browse (lists, query, grid filled) beside the floor of its bare grid
// query, and each keystroke of the prefix search on the company name (the
// sort kept per index column, a binary search). Goals: the browse under
// 1 s; a keystroke under 50 ms median. Reports the median and the 99th
// percentile in milliseconds, and the browse's ratio to its floor.
#include "benchdb.h"
#include "customermaintenance.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace pos;

namespace {

constexpr int kCustomers = 50000;

void fillCustomers()
{
    Database &db = gConn();
    Transaction tx(db);
    // Numbers and names spread over the alphabet, a few blank numbers.
    db.exec(R"(INSERT INTO "Customers" ("CustomerNumber", "CompanyName", "Phone", "CityShip", "CardType", "Balance")
               SELECT CASE WHEN i % 500 = 0 THEN ' ' ELSE CAST(100000 + i * 7919 % 900000 AS TEXT) END,
                      SUBSTR('ABCDEFGHIJKLMNOPQRSTUVWXYZ', i % 26 + 1, 1) ||
                          SUBSTR('abcdefghijklmnopqrstuvwxyz', i * 7 % 26 + 1, 1) || 'company ' || CAST(i AS TEXT),
                      '555-' || CAST(i % 10000 AS TEXT), 'City ' || CAST(i % 300 AS TEXT),
                      CASE i % 3 WHEN 0 THEN 'Visa' WHEN 1 THEN 'Amex' ELSE NULL END, i * 100
               FROM )" +
            bench::numbersUpTo(kCustomers));
    tx.commit();
    if (db.dialect() == Dialect::PostgreSQL)
        db.exec("ANALYZE");
}

void openBrowse(benchmark::State &state)
{
    fillCustomers();
    std::vector<double> ms, floor;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The floor: the grid's query alone, every value read.
        QSqlQuery q = gConn().exec(R"(SELECT "CustomerNumber", "CustomerNumber", "CompanyName", "Phone", "CityShip"
                                      FROM "Customers" WHERE "CustomerNumber" IS NOT NULL
                                      AND TRIM("CustomerNumber") <> '' ORDER BY "CustomerNumber")");
        int n = 0;
        while (q.next())
            n += q.value(0).toString().size() + q.value(2).toString().size() + q.value(3).toString().size() +
                 q.value(4).toString().size();
        benchmark::DoNotOptimize(n);
        floor.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        auto *b = new frmCustomerMain(nullptr);
        ms.push_back(t.nsecsElapsed() / 1e6);
        const int rows = b->panel->MSHFlexGrid->model()->rowCount();
        delete b;
        if (rows != kCustomers - kCustomers / 500 + 1) {
            state.SkipWithError("the grid does not hold every customer with a number");
            return;
        }
    }
    std::vector<double> sorted = floor;
    std::sort(sorted.begin(), sorted.end());
    const double floorMedian = sorted[sorted.size() / 2];
    state.counters["floor_ms"] = floorMedian;
    bench::reportLatencies(state, ms);
    std::sort(ms.begin(), ms.end());
    state.counters["ratio_to_floor"] = ms[ms.size() / 2] / floorMedian;
}

void searchKeystrokes(benchmark::State &state)
{
    fillCustomers();
    auto *b = new frmCustomerMain(nullptr);
    b->panel->NextIndex(); // by company name
    QLineEdit *search = b->panel->txtSearch;
    const QStringList typed = {"m", "mc", "mco", "mcom", "mco", "mc", "m", "", "z", "zq"};
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        search->setText(typed[i++ % typed.size()]);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    if (b->panel->selectedKey().isEmpty())
        state.SkipWithError("no row selected");
    delete b;
    bench::reportLatencies(state, std::move(ms));
}

} // namespace

static void BM_CustomerBrowseSqlite(benchmark::State &state) { bench::onSqlite(state, openBrowse); }
BENCHMARK(BM_CustomerBrowseSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
static void BM_CustomerBrowsePostgres(benchmark::State &state)
{
    bench::onPostgres(state, "bench_customermaint_browse", openBrowse);
}
BENCHMARK(BM_CustomerBrowsePostgres)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_CustomerSearchSqlite(benchmark::State &state) { bench::onSqlite(state, searchKeystrokes); }
BENCHMARK(BM_CustomerSearchSqlite)->Unit(benchmark::kMillisecond)->Iterations(40);
static void BM_CustomerSearchPostgres(benchmark::State &state)
{
    bench::onPostgres(state, "bench_customermaint_search", searchKeystrokes);
}
BENCHMARK(BM_CustomerSearchPostgres)->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char **argv) { return bench::runBenchmarks(argc, argv); }
