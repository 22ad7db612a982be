// Finishing a sale of 30 lines: from Enter on the tender that covers it to
// the counter cleared for the next sale (the invoice's amounts, the tender
// row, LastInv and the day's copy in one transaction, the drawers tried,
// the counter cleared), on a store with 20,000 products and 10,000
// invoices already stored, on SQLite and (when BRISQUELPOS_TEST_PG names a
// server) on PostgreSQL. No receipt printer is set up, so nothing prints;
// the change screen is left out (it waits for the cashier). Reports the
// median and the 99th percentile in milliseconds.
#include "benchdb.h"
#include "checkoutscreens.h"
#include "counterworkspace.h"
#include "db.h"
#include "frmInvoiceEntry.h"
#include "frmTenderIt.h"
#include "screens.h"
#include "session.h"
#include "settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlError>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace pos;

namespace {

constexpr int kProducts = 20000;
constexpr int kInvoices = 10000;
constexpr int kLines = 30;

void fillStore()
{
    Database &db = gConn();
    const char *numbers = "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i FROM n) AS s";
    Transaction tx(db);
    db.exec(QStringLiteral(R"(INSERT INTO "Inventory" ("UPCCode", "ItemDescription", "DeparmentID", "Price", "OnHand",
                              "Taxed", "FoodStamp", "PmtByWIC", "ManualPrice", "PriceEmbedded", "Scale", "TX")
                              SELECT '4' || CAST(i AS TEXT), 'PRODUCT ' || CAST(i AS TEXT), 'GROCERY',
                                     10000 + (i % 500) * 100, 1000000000, (i % 2) = 0, (i % 3) = 0,
                                     FALSE, FALSE, FALSE, FALSE, FALSE FROM )") +
            QString::fromLatin1(numbers).arg(kProducts));
    db.exec(QStringLiteral(R"(INSERT INTO "Invoices" ("Type", "CashierID", "CustomerID", "OnHold", "WIC",
                              "RoaTendered", "StatementRun", "Cash", "OrderTotal")
                              SELECT 'Sales', '7', 0, FALSE, FALSE, FALSE, FALSE, 100000, 100000 FROM )") +
            QString::fromLatin1(numbers).arg(kInvoices));
    db.exec(R"(INSERT INTO "Open_Shift" ("InvoiceID", "Type", "CashierID", "CustomerID", "Cash", "OrderTotal")
               SELECT "InvoiceID", "Type", "CashierID", "CustomerID", "Cash", "OrderTotal" FROM "Invoices")");
    db.exec(R"(UPDATE "TaxInfo" SET "Percentage" = 82500)");
    db.insert("Checkers", {{"IDNumber", "7"}, {"Name", "Bench"}, {"Level", "3"}});
    tx.commit();
    if (db.dialect() == Dialect::PostgreSQL)
        db.exec("ANALYZE");
}

void finishSales(benchmark::State &state)
{
    session().gCashierID = "7";
    Settings::set("Station", "Sales", "3");
    Settings::set("Current", "CHecked", "1");
    registerCheckoutScreens();
    Screens::provide("frmChange", [](QWidget *) {});
    auto *counter = frmInvoiceEntry::open();
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kLines; ++i) {
            counter->setCodeText('4' + QString::number(1 + (n * 7919 + i * 31) % kProducts));
            counter->EnterCode();
        }
        ++n;
        counterContext().gCounterMode = "Normal";
        counterContext().quickTenderType = "Cash";
        counterContext().quickTenderAmount.clear();
        frmTenderIt::openFor(counter);
        frmTenderIt *t = frmTenderIt::instance();
        t->typeIntoAmount("99999900");
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        t->OK();
        ms.push_back(clock.nsecsElapsed() / 1e6);
        if (!counter->sale().lines.empty()) {
            state.SkipWithError("the sale was not finished");
            break;
        }
    }
    delete frmTenderIt::instance();
    delete counter;
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
}

void runOn(benchmark::State &state, const QString &target, const QTemporaryDir &dir)
{
    qputenv("BRISQUELPOS_CONFIG_DIR", dir.filePath("config").toUtf8());
    Settings::reset();
    QString why;
    if (!gConn().create(target, QString(), &why)) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    fillStore();
    finishSales(state);
    gConn().close();
}

} // namespace

static void BM_FinishSaleSqlite(benchmark::State &state)
{
    QTemporaryDir dir;
    runOn(state, dir.filePath("store.db"), dir);
}
BENCHMARK(BM_FinishSaleSqlite)->Unit(benchmark::kMillisecond)->Iterations(300);

static void BM_FinishSalePostgres(benchmark::State &state)
{
    std::string why;
    auto target = pos::bench::freshServerDatabase("bench_finish", &why);
    if (!target) {
        state.SkipWithError(why.c_str());
        return;
    }
    QTemporaryDir dir;
    runOn(state, *target, dir);
}
BENCHMARK(BM_FinishSalePostgres)->Unit(benchmark::kMillisecond)->Iterations(300);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
