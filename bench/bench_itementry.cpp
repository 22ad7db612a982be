// The item entry from Enter to the committed line and the updated totals,
// on a store with 20,000 products and 100,000 invoice lines already stored
// and on one with 200,000 and 1,000,000, on SQLite and (when BRISQUELPOS_TEST_PG names a server) on
// PostgreSQL. Each iteration rings one product of the catalogue on the
// keyboard counter; the sale is cleared every 50 lines, as a cashier's
// sales are. Reports the median and the 99th percentile in milliseconds.
#include "benchdb.h"
#include "db.h"
#include "frmInvoiceEntry.h"
#include "session.h"
#include "settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace pos;

namespace {

// The catalogue and the history come from the benchmark's arguments.
void fillStore(benchmark::State &state)
{
    const int products = int(state.range(0)), lines = int(state.range(1));
    Database &db = gConn();
    const char *numbers = "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i FROM n) AS s";
    Transaction tx(db);
    db.exec(QStringLiteral(R"(INSERT INTO "Inventory" ("UPCCode", "ItemDescription", "DeparmentID", "Price", "OnHand",
                              "Taxed", "FoodStamp", "PmtByWIC", "ManualPrice", "PriceEmbedded", "Scale", "TX")
                              SELECT '4' || CAST(i AS TEXT), 'PRODUCT ' || CAST(i AS TEXT), 'GROCERY',
                                     10000 + (i % 500) * 100, 1000000000, (i % 2) = 0, (i % 3) = 0,
                                     FALSE, FALSE, FALSE, FALSE, FALSE FROM )") +
            QString::fromLatin1(numbers).arg(products));
    db.exec(QStringLiteral(R"(INSERT INTO "Invoices" ("Type", "CashierID", "CustomerID", "OnHold", "WIC",
                              "RoaTendered", "StatementRun")
                              SELECT 'Sales', '7', 0, FALSE, FALSE, FALSE, FALSE FROM )") +
            QString::fromLatin1(numbers).arg(lines / 10));
    db.exec(QStringLiteral(R"(INSERT INTO "InvoiceDetails" ("OrderID", "ProductID", "Qty", "UnitPrice", "DeptID",
                              "tax", "ReturnItem")
                              SELECT 1 + i / 10, '4' || CAST(1 + i % %1 AS TEXT), 10000, 12500, 'GROCERY',
                                     82500, FALSE FROM )").arg(products) +
            QString::fromLatin1(numbers).arg(lines));
    db.exec(R"(UPDATE "TaxInfo" SET "Percentage" = 82500)");
    db.insert("Checkers", {{"IDNumber", "7"}, {"Name", "Bench"}, {"Level", "3"}});
    tx.commit();
    if (db.dialect() == Dialect::PostgreSQL)
        db.exec("ANALYZE");
}

void ringItems(benchmark::State &state)
{
    session().gCashierID = "7";
    Settings::set("Station", "Sales", "3");
    Settings::set("Current", "CHecked", "1");
    auto *counter = new frmInvoiceEntry;
    std::vector<double> ms;
    ms.reserve(100000);
    int n = 0;
    for (auto _ : state) {
        if (n % 50 == 0) {
            state.PauseTiming();
            counter->CleanGrid();
            counter->setInvoiceNumber({});
            state.ResumeTiming();
        }
        counter->setCodeText('4' + QString::number(1 + (n * 7919) % state.range(0)));
        QElapsedTimer t;
        t.start();
        counter->EnterCode();
        ms.push_back(t.nsecsElapsed() / 1e6);
        ++n;
    }
    if (counter->sale().lines.empty())
        state.SkipWithError("no line was rung");
    delete counter;
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
}

} // namespace

// Makes the store on the target, fills it and rings; the settings live in
// a folder of their own for the run.
static void runOn(benchmark::State &state, const QString &target, const QTemporaryDir &dir)
{
    qputenv("BRISQUELPOS_CONFIG_DIR", dir.filePath("config").toUtf8());
    Settings::reset();
    QString why;
    if (!gConn().create(target, QString(), &why)) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    fillStore(state);
    ringItems(state);
    gConn().close();
}

static void BM_ItemEntrySqlite(benchmark::State &state)
{
    QTemporaryDir dir;
    runOn(state, dir.filePath("store.db"), dir);
}
// A tenth of the store and the whole store: the time must not grow.
BENCHMARK(BM_ItemEntrySqlite)->Unit(benchmark::kMillisecond)->Iterations(2000)->Args({20000, 100000})->Args({200000, 1000000});

static void BM_ItemEntryPostgres(benchmark::State &state)
{
    std::string why;
    auto target = pos::bench::freshServerDatabase("bench_itementry", &why);
    if (!target) {
        state.SkipWithError(why.c_str());
        return;
    }
    QTemporaryDir dir;
    runOn(state, *target, dir);
}
BENCHMARK(BM_ItemEntryPostgres)->Unit(benchmark::kMillisecond)->Iterations(2000)->Args({20000, 100000})->Args({200000, 1000000});

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
