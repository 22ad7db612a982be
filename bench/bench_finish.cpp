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
#include "counterscreens.h"
#include "countershell.h"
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
    Transaction tx(db);
    bench::fillCatalogue(db, kProducts);
    db.exec(QStringLiteral(R"(INSERT INTO "Invoices" ("Type", "CashierID", "CustomerID", "OnHold", "WIC",
                              "RoaTendered", "StatementRun", "Cash", "OrderTotal")
                              SELECT 'Sales', '7', 0, FALSE, FALSE, FALSE, FALSE, 100000, 100000 FROM )") +
            bench::numbersUpTo(kInvoices));
    db.exec(R"(INSERT INTO "Open_Shift" ("InvoiceID", "Type", "CashierID", "CustomerID", "Cash", "OrderTotal")
               SELECT "InvoiceID", "Type", "CashierID", "CustomerID", "Cash", "OrderTotal" FROM "Invoices")");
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
    Screens::provide(Screens::kChange, [](QWidget *) {});
    CounterBase *counter = OpenCounter(CounterKind::Keyboard);
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kLines; ++i) {
            counter->setCodeText('4' + QString::number(1 + (n * 7919 + i * 31) % kProducts));
            counter->EnterCode();
        }
        ++n;
        frmTenderIt::openFor(counter, QuickTender{"Cash", {}});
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
    bench::reportLatencies(state, std::move(ms));
}

void runOn(benchmark::State &state, const QString &target, const QTemporaryDir &dir)
{
    bench::runOnNewStore(state, target, dir, [&] {
        fillStore();
        finishSales(state);
    });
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

int main(int argc, char **argv) { return pos::bench::runBenchmarks(argc, argv); }
