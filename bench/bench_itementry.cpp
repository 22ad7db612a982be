// The item entry from Enter to the committed line and the updated totals,
// on a store with 20,000 products and 100,000 invoice lines already stored
// and on one with 200,000 and 1,000,000 (and 4,000,000 lines), on SQLite
// and (when BRISQUELPOS_TEST_PG names a server) on PostgreSQL. Each
// iteration rings one product of the catalogue on the keyboard counter;
// the sale is cleared every 50 lines, as a cashier's sales are.
//
// The counter is shown (offscreen): a ring is timed until its line is
// stored (median_ms, p99_ms), and until the window has painted what the
// ring changed (shown_...); paint_median_ms is the median of the window's
// part alone (from the stored line until the window has painted), with
// its processor time (paint_cpu_median_ms); grid_rows_painted is the sale
// grid's painted area per ring, in rows.
//
// Beside it, in the same run and on the same database, the floor: the bare
// SQL of the same rings (ringfloor.h), a sale of the floor after each sale
// of the counter, so that both meet the machine in the same moods, on
// products of the catalogue the counter does not ring (floorCodeOf). Reports
// the median and the 99th percentile of both in milliseconds, and their
// ratios (the machine is shared, so only the ratios compare between runs);
// each one's 99th percentile over its median (tail_ratio,
// floor_tail_ratio: the floor's own tail is the machine's); and the median
// time each spent on this station's processor (cpu_median_ms,
// floor_cpu_median_ms), the rest being the server's and the wait for it.
#include "benchdb.h"
#include "db.h"
#include "ringfloor.h"
#include "frmInvoiceEntry.h"
#include "session.h"
#include "settings.h"

#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QTableView>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <vector>

using namespace pos;
using namespace pos::bench;

namespace {

// Milliseconds of processor time this thread has used.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The catalogue and the history come from the benchmark's arguments.
void fillStore(benchmark::State &state)
{
    const int products = int(state.range(0)), lines = int(state.range(1));
    Database &db = gConn();
    Transaction tx(db);
    bench::fillCatalogue(db, products);
    db.exec(QStringLiteral(R"(INSERT INTO "Invoices" ("Type", "CashierID", "CustomerID", "OnHold", "WIC",
                              "RoaTendered", "StatementRun")
                              SELECT 'Sales', '7', 0, FALSE, FALSE, FALSE, FALSE FROM )") +
            bench::numbersUpTo(lines / 10));
    db.exec(QStringLiteral(R"(INSERT INTO "InvoiceDetails" ("OrderID", "ProductID", "Qty", "UnitPrice", "DeptID",
                              "tax", "ReturnItem")
                              SELECT 1 + i / 10, '4' || CAST(1 + i % %1 AS TEXT), 10000, 12500, 'GROCERY',
                                     82500, FALSE FROM )").arg(products) +
            bench::numbersUpTo(lines));
    tx.commit();
    if (db.dialect() == Dialect::PostgreSQL)
        db.exec("ANALYZE");
}

// The product of the nth ring of the benchmark.
QString codeOf(benchmark::State &state, int n) { return '4' + QString::number(1 + (n * 7919) % state.range(0)); }

// The floor's nth ring: a product half the catalogue away from the
// counter's. Ringing the counter's own products right after it would find
// their rows and index pages warm from the counter's ring, which the
// counter never finds: both sides meet rows that are as cold.
QString floorCodeOf(benchmark::State &state, int n)
{
    const qint64 products = state.range(0);
    return '4' + QString::number(1 + (qint64(n) * 7919 + products / 2) % products);
}

// Every sale has this many lines.
constexpr int kSaleLines = 50;

double percentile(std::vector<double> ms, int p)
{
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * size_t(p) / 100)];
}

// The area of the sale grid that is painted, in rows of the grid.
class PaintedRows : public QObject {
public:
    explicit PaintedRows(QTableView *grid) : grid_(grid) { grid->viewport()->installEventFilter(this); }
    double rows = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            const double rowArea = double(grid_->viewport()->width()) * grid_->verticalHeader()->defaultSectionSize();
            for (const QRect &r : static_cast<QPaintEvent *>(e)->region())
                rows += double(r.width()) * r.height() / std::max(1.0, rowArea);
        }
        return false;
    }

private:
    QTableView *grid_;
};

void ringItems(benchmark::State &state)
{
    session().gCashierID = "7";
    Settings::set("Station", "Sales", "3");
    Settings::set("Current", "CHecked", "1");
    std::unique_ptr<RingFloor> floor;
    try {
        auto target = DbTarget::parse(gConn().dialect() == Dialect::SQLite ? gConn().qt().databaseName()
                                                                           : qEnvironmentVariable("BENCH_TARGET"));
        if (gConn().dialect() == Dialect::SQLite)
            floor = std::make_unique<SqliteRingFloor>(target->path);
        else
            floor = std::make_unique<PostgresRingFloor>(*target);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    std::vector<double> floorMs, floorCpu;
    // The floor's sale of as many products as the counter's rings from..to.
    auto floorSale = [&](int from, int to) {
        try {
            for (int i = from; i < to; ++i) {
                QElapsedTimer t;
                t.start();
                const double c = cpuMs();
                floor->ring(floorCodeOf(state, i), i == from);
                floorMs.push_back(t.nsecsElapsed() / 1e6);
                floorCpu.push_back(cpuMs() - c);
            }
            return true;
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return false;
        }
    };

    // The counter on the screen (offscreen), as a station shows it: each
    // ring is timed until the line is stored, and until the window has
    // painted what the ring changed.
    auto *counter = new frmInvoiceEntry;
    counter->resize(1280, 800);
    counter->show();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    PaintedRows painted(counter->findChild<QTableView *>("flxgInvoiceList"));
    std::vector<double> ms, shownMs, cpu, paintMs, paintCpu;
    ms.reserve(100000);
    shownMs.reserve(100000);
    int n = 0;
    double gridRows = 0;
    bool floorOk = true;
    for (auto _ : state) {
        if (n % kSaleLines == 0) {
            state.PauseTiming();
            if (n > 0 && !(floorOk = floorSale(n - kSaleLines, n)))
                break;
            counter->CleanGrid();
            counter->setInvoiceNumber({});
            QCoreApplication::sendPostedEvents();
            painted.rows = 0;
            state.ResumeTiming();
        }
        counter->setCodeText(codeOf(state, n));
        QElapsedTimer t;
        t.start();
        const double c = cpuMs();
        counter->EnterCode();
        ms.push_back(t.nsecsElapsed() / 1e6);
        const double stored = cpuMs();
        cpu.push_back(stored - c);
        QCoreApplication::sendPostedEvents(); // the window paints what the ring changed
        shownMs.push_back(t.nsecsElapsed() / 1e6);
        paintMs.push_back(shownMs.back() - ms.back());
        paintCpu.push_back(cpuMs() - stored);
        ++n;
        gridRows += painted.rows;
        painted.rows = 0;
    }
    state.counters["grid_rows_painted"] = gridRows / std::max(1, n);
    if (counter->sale().lines.empty())
        state.SkipWithError("no line was rung");
    delete counter;
    if (!floorOk || !floorSale(n - (n - 1) % kSaleLines - 1, n))
        return;

    state.counters["floor_median_ms"] = percentile(floorMs, 50);
    state.counters["floor_p99_ms"] = percentile(floorMs, 99);
    state.counters["ratio_median"] = percentile(ms, 50) / std::max(1e-9, percentile(floorMs, 50));
    state.counters["ratio_p99"] = percentile(ms, 99) / std::max(1e-9, percentile(floorMs, 99));
    state.counters["tail_ratio"] = percentile(ms, 99) / std::max(1e-9, percentile(ms, 50));
    state.counters["floor_tail_ratio"] = percentile(floorMs, 99) / std::max(1e-9, percentile(floorMs, 50));
    state.counters["shown_median_ms"] = percentile(shownMs, 50);
    state.counters["shown_p99_ms"] = percentile(shownMs, 99);
    state.counters["shown_ratio_median"] = percentile(shownMs, 50) / std::max(1e-9, percentile(floorMs, 50));
    state.counters["paint_median_ms"] = percentile(paintMs, 50);
    state.counters["paint_cpu_median_ms"] = percentile(paintCpu, 50);
    state.counters["cpu_median_ms"] = percentile(cpu, 50);
    state.counters["floor_cpu_median_ms"] = percentile(floorCpu, 50);
    bench::reportLatencies(state, std::move(ms));
}

} // namespace

// Makes the store on the target, fills it and rings; the settings live in
// a folder of their own for the run.
static void runOn(benchmark::State &state, const QString &target, const QTemporaryDir &dir)
{
    qputenv("BENCH_TARGET", target.toUtf8());
    bench::runOnNewStore(state, target, dir, [&] {
        fillStore(state);
        ringItems(state);
    });
}

static void BM_ItemEntrySqlite(benchmark::State &state)
{
    QTemporaryDir dir;
    runOn(state, dir.filePath("store.db"), dir);
}
// A tenth of the store and the whole store: the time must not grow.
BENCHMARK(BM_ItemEntrySqlite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2000)
    ->Args({20000, 100000})
    ->Args({200000, 1000000})
    ->Args({1000000, 4000000});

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
BENCHMARK(BM_ItemEntryPostgres)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2000)
    ->Args({20000, 100000})
    ->Args({200000, 1000000})
    ->Args({1000000, 4000000});

int main(int argc, char **argv) { return pos::bench::runBenchmarks(argc, argv); }
