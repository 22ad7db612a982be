// Product maintenance on a large catalogue: 200,000 products and
// 1,000,000 invoice lines, on SQLite and (when BRISQUELPOS_TEST_PG names a
// server) on PostgreSQL. Measures opening the browse screen (query, grid
// filled), each keystroke of the prefix search and each change of the
// index column (key to row selected), and a product's sales figures.
// Goals: the browse under 1 s; a keystroke or an index change under 50 ms
// median; the sales figures under 100 ms. Reports the median and the 99th
// percentile in milliseconds.
#include "benchdb.h"
#include "maintenance.h"
#include "products.h"
#include "salesfigures.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

using namespace pos;

namespace {

constexpr int kProducts = 200000;
constexpr int kInvoices = 100000;
constexpr int kLinesPerInvoice = 10;

void fillStore()
{
    Database &db = gConn();
    Transaction tx(db);
    bench::fillCatalogue(db, kProducts);
    // Invoices over the last 400 days, ten lines each on products spread
    // over the catalogue.
    db.exec(QStringLiteral(R"(INSERT INTO "Invoices" ("Type", "CashierID", "CustomerID", "OnHold", "WIC",
                              "RoaTendered", "StatementRun", "OrderDate")
                              SELECT 'Sales', '7', 0, FALSE, FALSE, FALSE, FALSE, '%1' FROM )")
                .arg(QDate::currentDate().toString(Qt::ISODate)) +
            bench::numbersUpTo(kInvoices));
    if (db.dialect() == Dialect::SQLite)
        db.exec(R"(UPDATE "Invoices" SET "OrderDate" = date("OrderDate", '-' || ("InvoiceID" % 400) || ' days'))");
    else
        db.exec(R"(UPDATE "Invoices" SET "OrderDate" = "OrderDate" - CAST("InvoiceID" % 400 AS INTEGER))");
    for (int line = 0; line < kLinesPerInvoice; ++line)
        db.exec(QStringLiteral(R"(INSERT INTO "InvoiceDetails" ("OrderID", "ProductID", "Qty", "UnitPrice", "DeptID",
                                  "tax", "ReturnItem")
                                  SELECT "InvoiceID", '4' || CAST(1 + ("InvoiceID" * 7 + %1) % 2000 AS TEXT), 10000,
                                         12500, 'GROCERY', 0, FALSE FROM "Invoices")")
                    .arg(line * 211));
    tx.commit();
    if (db.dialect() == Dialect::PostgreSQL)
        db.exec("ANALYZE");
}

void openBrowse(benchmark::State &state)
{
    fillStore();
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        MaintenanceBrowse *b = makeProductBrowse(nullptr);
        ms.push_back(t.nsecsElapsed() / 1e6);
        const int rows = b->panel->MSHFlexGrid->model()->rowCount();
        delete b;
        if (rows != kProducts) {
            state.SkipWithError("the grid does not hold every product");
            return;
        }
    }
    bench::reportLatencies(state, std::move(ms));
}

void searchKeystrokes(benchmark::State &state)
{
    fillStore();
    MaintenanceBrowse *b = makeProductBrowse(nullptr);
    QLineEdit *search = b->panel->txtSearch;
    const QStringList typed = {"4", "41", "412", "4123", "41234", "4123", "412", "41", "4", ""};
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (state.range(0) == 0)
            search->setText(typed[i++ % typed.size()]); // a keystroke
        else
            b->panel->NextIndex(); // an index change
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    if (b->panel->selectedKey().isEmpty())
        state.SkipWithError("no row selected");
    delete b;
    bench::reportLatencies(state, std::move(ms));
}

void salesFigures(benchmark::State &state)
{
    fillStore();
    std::vector<double> ms;
    int lines = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const SalesFigures f = computeSalesFigures("4700", Money::dollars(2), Money::dollars(1), QDate::currentDate());
        ms.push_back(t.nsecsElapsed() / 1e6);
        lines = f.anyLines;
    }
    if (!lines)
        state.SkipWithError("the product has no lines");
    bench::reportLatencies(state, std::move(ms));
}

} // namespace

static void BM_ProductBrowseSqlite(benchmark::State &state) { bench::onSqlite(state, openBrowse); }
BENCHMARK(BM_ProductBrowseSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
static void BM_ProductBrowsePostgres(benchmark::State &state) { bench::onPostgres(state, "bench_products_browse", openBrowse); }
BENCHMARK(BM_ProductBrowsePostgres)->Unit(benchmark::kMillisecond)->Iterations(5);

// Argument 0: keystrokes; 1: index changes.
static void BM_ProductSearchSqlite(benchmark::State &state) { bench::onSqlite(state, searchKeystrokes); }
BENCHMARK(BM_ProductSearchSqlite)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Iterations(40);
static void BM_ProductSearchPostgres(benchmark::State &state)
{
    bench::onPostgres(state, "bench_products_search", searchKeystrokes);
}
BENCHMARK(BM_ProductSearchPostgres)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Iterations(40);

static void BM_SalesFiguresSqlite(benchmark::State &state) { bench::onSqlite(state, salesFigures); }
BENCHMARK(BM_SalesFiguresSqlite)->Unit(benchmark::kMillisecond)->Iterations(50);
static void BM_SalesFiguresPostgres(benchmark::State &state) { bench::onPostgres(state, "bench_products_sales", salesFigures); }
BENCHMARK(BM_SalesFiguresPostgres)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char **argv) { return bench::runBenchmarks(argc, argv); }
