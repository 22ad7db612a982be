// Held sales among a long history: the held-sale list (every held sale with
// its note, the first one's lines shown) with 200 held among 1,000,000
// invoices, and recalling a held sale of 100 lines onto the counter (the
// mark cleared, the live log and the lines' rate written, the grid
// filled), on SQLite and (when BRISQUELPOS_TEST_PG names a server) on
// PostgreSQL. Goals: the list under 100 ms; the recall under 100 ms on
// SQLite and 200 ms on PostgreSQL. Reports the median and the 99th
// percentile in milliseconds.
#include "benchdb.h"
#include "checkoutscreens.h"
#include "counterscreens.h"
#include "countershell.h"
#include "db.h"
#include "frmRecall.h"
#include "heldsales.h"
#include "session.h"
#include "settings.h"

#include <QElapsedTimer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

using namespace pos;

namespace {

constexpr int kInvoices = 1000000;
constexpr int kHeldEvery = kInvoices / 200; // 200 held sales
constexpr int kRecallLines = 100;

// The history, the held sales with three lines and a note each, and one
// more held sale of 100 lines: its number.
qint64 fillStore()
{
    Database &db = gConn();
    Transaction tx(db);
    bench::fillCatalogue(db, 1000);
    db.exec(QStringLiteral(R"(INSERT INTO "Invoices" ("Type", "CashierID", "CustomerID", "OnHold", "WIC",
                              "RoaTendered", "StatementRun", "OrderDate", "OrderSubTotal", "OrderTax", "OrderTotal")
                              SELECT 'Sales', '7', 0, (i % %1) = 0, FALSE, FALSE, FALSE, '2026-01-02',
                                     300000, 24800, 324800 FROM )")
                .arg(kHeldEvery) +
            bench::numbersUpTo(kInvoices));
    db.exec(R"(INSERT INTO "SpecialNotes" ("InvoiceID", "SpecialNote")
               SELECT "InvoiceID", 'Back at five' FROM "Invoices" WHERE "OnHold" = TRUE)");
    for (int line = 0; line < 3; ++line)
        db.exec(QStringLiteral(R"(INSERT INTO "InvoiceDetails" ("OrderID", "ProductID", "Qty", "UnitPrice", "DeptID",
                                  "tax", "ReturnItem")
                                  SELECT "InvoiceID", '4' || CAST(1 + ("InvoiceID" + %1) % 1000 AS TEXT), 10000,
                                         10000, 'GROCERY', 82500, FALSE
                                  FROM "Invoices" WHERE "OnHold" = TRUE)")
                    .arg(line * 17));
    const qint64 big = db.insert("Invoices",
                                 {{"Type", "Sales"}, {"CashierID", "7"}, {"CustomerID", 0}, {"OnHold", true},
                                  {"WIC", false}, {"RoaTendered", false}, {"StatementRun", false},
                                  {"OrderDate", "2026-01-02"}},
                                 "InvoiceID");
    db.exec(QStringLiteral(R"(INSERT INTO "InvoiceDetails" ("OrderID", "ProductID", "Qty", "UnitPrice", "DeptID",
                              "tax", "ReturnItem")
                              SELECT %1, '4' || CAST(1 + i * 7 % 1000 AS TEXT), 10000, 12500, 'GROCERY', 82500,
                                     FALSE FROM )")
                .arg(big) +
            bench::numbersUpTo(kRecallLines));
    db.insert("SpecialNotes", {{"InvoiceID", big}, {"SpecialNote", "Big order"}});
    tx.commit();
    if (db.dialect() == Dialect::PostgreSQL)
        db.exec("ANALYZE");
    return big;
}

void cashierOnStation()
{
    session().gCashierID = "7";
    Settings::set("Station", "Sales", "3");
    Settings::set("Current", "CHecked", "1");
    registerCheckoutScreens();
}

void listHeldSales(benchmark::State &state)
{
    fillStore();
    cashierOnStation();
    frmRecall list(nullptr);
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        list.Form_Activate();
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (list.mshInvoices->rowCount() != 201 || list.mshInvoiceDetails->rowCount() != 3) {
            state.SkipWithError("the list does not show the held sales");
            return;
        }
    }
    bench::reportLatencies(state, std::move(ms));
}

void recallBigSale(benchmark::State &state)
{
    const qint64 big = fillStore();
    cashierOnStation();
    CounterBase *counter = OpenCounter(CounterKind::Keyboard);
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const RecallOutcome r = recallSale(*counter, big);
        ms.push_back(t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        if (r != RecallOutcome::Recalled || counter->sale().lines.size() != size_t(kRecallLines)) {
            state.SkipWithError("the sale was not recalled");
            break;
        }
        holdSale(*counter, "Big order");
        state.ResumeTiming();
    }
    UnloadCounters();
    bench::reportLatencies(state, std::move(ms));
}

} // namespace

static void BM_HeldSaleListSqlite(benchmark::State &state) { bench::onSqlite(state, listHeldSales); }
BENCHMARK(BM_HeldSaleListSqlite)->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_HeldSaleListPostgres(benchmark::State &state) { bench::onPostgres(state, "bench_hold_list", listHeldSales); }
BENCHMARK(BM_HeldSaleListPostgres)->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_RecallSqlite(benchmark::State &state) { bench::onSqlite(state, recallBigSale); }
BENCHMARK(BM_RecallSqlite)->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_RecallPostgres(benchmark::State &state) { bench::onPostgres(state, "bench_hold_recall", recallBigSale); }
BENCHMARK(BM_RecallPostgres)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char **argv) { return pos::bench::runBenchmarks(argc, argv); }
