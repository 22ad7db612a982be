// History slows nothing down: printing the receipt of one invoice (its
// lines selected by OrderID) costs the same with 10,000 lines stored and
// with 4,000,000, on SQLite and (when BRISQUELPOS_TEST_PG names a server)
// on PostgreSQL. Reports the median and the 99th percentile in
// milliseconds; compare the rows of one engine with each other.
#include "benchdb.h"
#include "db.h"
#include "report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

using namespace pos;

namespace {

// `lines` stored lines in invoices of ten lines each, then the invoice
// whose receipt is printed.
qint64 fillHistory(int lines)
{
    Database &db = gConn();
    Transaction tx(db);
    bench::fillCatalogue(db, 1000);
    db.exec(QStringLiteral(R"(INSERT INTO "Invoices" ("Type", "CashierID", "CustomerID", "OnHold", "WIC",
                              "RoaTendered", "StatementRun", "OrderDate", "OrderTotal")
                              SELECT 'Sales', '7', 0, FALSE, FALSE, FALSE, FALSE, '2026-01-02', 125000 FROM )") +
            bench::numbersUpTo(lines / 10));
    db.exec(QStringLiteral(R"(INSERT INTO "InvoiceDetails" ("OrderID", "ProductID", "Qty", "UnitPrice", "DeptID",
                              "tax", "ReturnItem")
                              SELECT 1 + i / 10, '4' || CAST(1 + i % 1000 AS TEXT), 10000, 12500, 'GROCERY',
                                     82500, FALSE FROM )") +
            bench::numbersUpTo(lines));
    tx.commit();
    if (db.dialect() == Dialect::PostgreSQL)
        db.exec("ANALYZE");
    return lines / 20; // an invoice in the middle of the history
}

void printReceipts(benchmark::State &state)
{
    const qint64 invoice = fillHistory(int(state.range(0)));
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Report r;
        if (!r.open("CashReceipt.rpt") || !r.setParameter("InvoiceID", invoice) || r.text().isEmpty()) {
            state.SkipWithError(r.error().toStdString().c_str());
            return;
        }
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    bench::reportLatencies(state, std::move(ms));
}

} // namespace

static void BM_ReceiptWithHistorySqlite(benchmark::State &state)
{
    QTemporaryDir dir;
    bench::runOnNewStore(state, dir.filePath("store.db"), dir, [&] { printReceipts(state); });
}
BENCHMARK(BM_ReceiptWithHistorySqlite)->Unit(benchmark::kMillisecond)->Iterations(200)->Arg(10000)->Arg(4000000);

static void BM_ReceiptWithHistoryPostgres(benchmark::State &state)
{
    std::string why;
    auto target = bench::freshServerDatabase("bench_history", &why);
    if (!target) {
        state.SkipWithError(why.c_str());
        return;
    }
    QTemporaryDir dir;
    bench::runOnNewStore(state, *target, dir, [&] { printReceipts(state); });
}
BENCHMARK(BM_ReceiptWithHistoryPostgres)->Unit(benchmark::kMillisecond)->Iterations(200)->Arg(10000)->Arg(4000000);

int main(int argc, char **argv) { return pos::bench::runBenchmarks(argc, argv); }
