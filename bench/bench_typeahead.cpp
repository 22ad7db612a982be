// The counters' product look-ups and touch pages: the type-ahead list from
// a key release in the code box to the list filled, for 3-character texts
// over 200,000 products, on SQLite and (when BRISQUELPOS_TEST_PG names a
// server) on PostgreSQL, beside the bare SQL of the same look-up (its floor,
// prepared once, the rows read); and a touch page press (100 buttons
// styled and painted). Goals: the type-ahead under 30 ms median on SQLite
// and 50 ms on PostgreSQL; a page under 20 ms. Reports the median and the
// 99th percentile in milliseconds, and the ratio to the floor.
#include "benchdb.h"
#include "counterscreens.h"
#include "countershell.h"
#include "db.h"
#include "frmTouchInvoiceEntry.h"
#include "productsearch.h"
#include "session.h"
#include "settings.h"
#include "touchpanel.h"
#include "typeahead.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

using namespace pos;

namespace {

// Each text in kTexts but "zqx" matches at least one description in thirteen, some 15,000 rows of
// these 200,000, so a matching look-up has far more rows than its limit of 100.
constexpr int kProducts = 200000;
// Texts a cashier types: parts of brands, goods and sizes, and one that
// matches nothing.
const char *const kTexts[] = {"mil", "bre", "cof", "jui", "gol", "pas", "but", "cer", "zqx"};

// Descriptions like "FARM FRESH WHOLE MILK 12 OZ": seven brands, thirteen
// goods, many sizes.
void fillProducts()
{
    Database &db = gConn();
    Transaction tx(db);
    // The brand turns with i and the goods with i / 7, so all 91 pairs occur before one repeats.
    // For i = 100000: 100000 % 7 = 5 gives VALLEY, 14285 % 13 = 11 gives BUTTER and 100000 % 997 =
    // 300 the size, so product "100100000" is "VALLEY BUTTER 300 OZ". The text ends in FROM
    // because numbersUpTo supplies the bracketed subquery with its alias.
    db.exec(QStringLiteral(R"(INSERT INTO "Inventory" ("UPCCode", "ItemDescription", "DeparmentID", "Price", "OnHand",
                              "Taxed", "FoodStamp", "PmtByWIC", "ManualPrice", "PriceEmbedded", "Scale", "TX")
                              SELECT CAST(100000000 + i AS TEXT),
                                     CASE i % 7 WHEN 0 THEN 'ACME ' WHEN 1 THEN 'BEST ' WHEN 2 THEN 'FARM FRESH '
                                                WHEN 3 THEN 'GOLDEN ' WHEN 4 THEN 'SUNNY ' WHEN 5 THEN 'VALLEY '
                                                ELSE 'NORTH ' END ||
                                     CASE (i / 7) % 13 WHEN 0 THEN 'WHOLE MILK' WHEN 1 THEN 'BREAD' WHEN 2 THEN 'RICE'
                                                WHEN 3 THEN 'COFFEE' WHEN 4 THEN 'TEA' WHEN 5 THEN 'SOAP'
                                                WHEN 6 THEN 'CHIPS' WHEN 7 THEN 'JUICE' WHEN 8 THEN 'BEANS'
                                                WHEN 9 THEN 'PASTA' WHEN 10 THEN 'CEREAL' WHEN 11 THEN 'BUTTER'
                                                ELSE 'EGGS' END || ' ' || CAST(i % 997 AS TEXT) || ' OZ',
                                     'GROCERY', 10000 + (i % 500) * 100, 1000000, FALSE, FALSE, FALSE, FALSE, FALSE,
                                     FALSE, FALSE FROM )") +
            bench::numbersUpTo(kProducts));
    tx.commit();
    // Has to follow the commit, as PostgreSQL refuses VACUUM inside a transaction block. The
    // statistics let the planner see the filled table instead of an empty one.
    db.exec(db.dialect() == Dialect::PostgreSQL ? "VACUUM ANALYZE" : "ANALYZE");
    session().gCashierID = "7";
    Settings::set("Station", "Sales", "3");
}

// The look-up's own statement, run bare: prepared once, the rows read.
struct Floor {
    // Bound to the store's connection, so a Floor is made after the store is open and must be gone
    // before runOnNewStore closes it; a local of the benchmark body meets both.
    QSqlQuery q{gConn().qt()};
    Floor()
    {
        // SQLite's LIKE ignores the case of ASCII letters, while PostgreSQL's does not, hence
        // LOWER on both sides there. MATERIALIZED makes the server find the matches first and sort
        // them afterwards, rather than walk an ordered index in the hope of reaching the limit
        // early.
        const bool server = gConn().dialect() == Dialect::PostgreSQL;
        q.setForwardOnly(true);
        q.prepare(server ? R"(WITH found AS MATERIALIZED (
                                SELECT "UPCCode", "ItemDescription", "DeparmentID", "Price" FROM "Inventory"
                                WHERE LOWER("ItemDescription") LIKE LOWER(?) ESCAPE '\')
                              SELECT * FROM found ORDER BY "ItemDescription", "UPCCode" LIMIT 100 OFFSET 0)"
                         : R"(SELECT "UPCCode", "ItemDescription", "DeparmentID", "Price" FROM "Inventory"
                              WHERE "ItemDescription" LIKE ? ESCAPE '\' ORDER BY "ItemDescription", "UPCCode"
                              LIMIT 100 OFFSET 0)");
    }
    int run(const QString &text)
    {
        // Positional binding starts over after each exec, so the one prepared statement serves
        // every text.
        q.addBindValue(ContainsPattern(text));
        q.exec();
        int n = 0;
        while (q.next()) {
            // Keeps the compiler from dropping the read of a value that nothing else uses.
            benchmark::DoNotOptimize(q.value(1).toString());
            ++n;
        }
        return n;
    }
};

void typeAhead(benchmark::State &state)
{
    fillProducts();
    registerCounterScreens();
    CounterBase *counter = OpenCounter(CounterKind::Keyboard);
    auto *plu = counter->findChild<QLineEdit *>("txtPLU");
    auto *list = counter->findChild<QTableView *>("dbgridInventoryList");
    Floor floor;
    std::vector<double> ms, floorMs, noMatchMs;
    size_t i = 0;
    for (auto _ : state) {
        const QString text = kTexts[i++ % std::size(kTexts)];
        // The text goes in before the clock starts; only the handling of the key release is timed.
        plu->setText(text);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, text.right(1));
        QElapsedTimer t;
        t.start();
        // sendEvent returns after the handlers have run, so the time covers the work they do
        // directly. The row count read below shows that the list was filled by then.
        QCoreApplication::sendEvent(plu, &release);
        const double took = t.nsecsElapsed() / 1e6;
        // Keeps the check and the floor's run out of the library's own time; the figures in ms
        // come from the separate timer.
        state.PauseTiming();
        const int shown = list->model()->rowCount();
        if (!list->isVisible() || (text != "zqx" && shown != TypeAheadList::kShownRows)) {
            state.SkipWithError("the list does not show the products");
            break;
        }
        (text == "zqx" ? noMatchMs : ms).push_back(took);
        t.restart();
        floor.run(text);
        // "zqx" is left out here as it is from ms, so the ratio compares the same texts on both
        // sides.
        if (text != "zqx")
            floorMs.push_back(t.nsecsElapsed() / 1e6);
        state.ResumeTiming();
    }
    UnloadCounters();
    std::sort(floorMs.begin(), floorMs.end());
    std::sort(noMatchMs.begin(), noMatchMs.end());
    // Takes a copy and sorts that, so ms still needs its own sort before the ratio below. A full
    // run has 160 matching times: the median is element 80 and the 99th percentile element 158.
    bench::reportLatencies(state, ms);
    if (!floorMs.empty() && !ms.empty()) {
        std::sort(ms.begin(), ms.end());
        state.counters["floor_median_ms"] = floorMs[floorMs.size() / 2];
        state.counters["ratio_to_floor"] = ms[ms.size() / 2] / floorMs[floorMs.size() / 2];
    }
    if (!noMatchMs.empty())
        state.counters["no_match_median_ms"] = noMatchMs[noMatchMs.size() / 2];
}

// Two pages of 100 styled buttons each, pressed in turn.
void touchPage(benchmark::State &state)
{
    Settings::set("QuickService", "MenuRow", "10");
    Settings::set("QuickService", "MenuColumn", "10");
    gConn().exec(R"(UPDATE "ColumnsRows" SET "Description" = 'ITEM ' || CAST("ButtonID" AS TEXT), "PLU" = '4011',
                    "BackgroundColor" = 12632256, "TextColor" = 255, "FontName" = 'DejaVu Sans', "TextSize" = 10,
                    "FontBold" = TRUE WHERE "PageNumber" IN ('0', '1'))");
    registerCounterScreens();
    // The cast is unchecked and relies on the Touch kind being built as this class.
    auto *counter = static_cast<frmTouchInvoiceEntry *>(OpenCounter(CounterKind::Touch));
    TouchButtonPanel &p = counter->buttons();
    std::vector<double> ms;
    int page = 0;
    for (auto _ : state) {
        // Runs 1, 0, 1, ..., so no two presses in a row ask for the same page.
        page = 1 - page;
        QElapsedTimer t;
        t.start();
        p.press(TouchButtonPanel::kFirstPageButton + page);
        // repaint paints at once, where update would queue the painting until after the time is
        // taken.
        p.repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (p.button(99)->text() != "ITEM 99") {
            state.SkipWithError("the page was not styled");
            break;
        }
    }
    UnloadCounters();
    bench::reportLatencies(state, std::move(ms));
}

void onSqlite(benchmark::State &state, void (*body)(benchmark::State &))
{
    // Holds the store and its settings. It outlives the run, which closes the store before the
    // folder is deleted.
    QTemporaryDir dir;
    bench::runOnNewStore(state, dir.filePath("store.db"), dir, [&] { body(state); });
}

void onPostgres(benchmark::State &state, const char *name, void (*body)(benchmark::State &))
{
    std::string why;
    // Drops an existing database of this name first, so the name must be one that nothing else
    // uses.
    auto target = bench::freshServerDatabase(name, &why);
    if (!target) {
        state.SkipWithError(why.c_str());
        return;
    }
    QTemporaryDir dir;
    bench::runOnNewStore(state, *target, dir, [&] { body(state); });
}

} // namespace

static void BM_TypeAheadSqlite(benchmark::State &state) { onSqlite(state, typeAhead); }
// 180 is twenty rounds of the nine texts. A fixed count also spares the library's trial runs, each
// of which would fill the products anew.
BENCHMARK(BM_TypeAheadSqlite)->Unit(benchmark::kMillisecond)->Iterations(180);

static void BM_TypeAheadPostgres(benchmark::State &state) { onPostgres(state, "bench_typeahead", typeAhead); }
BENCHMARK(BM_TypeAheadPostgres)->Unit(benchmark::kMillisecond)->Iterations(180);

static void BM_TouchPageSqlite(benchmark::State &state) { onSqlite(state, touchPage); }
BENCHMARK(BM_TouchPageSqlite)->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_TouchPagePostgres(benchmark::State &state) { onPostgres(state, "bench_touchpage", touchPage); }
BENCHMARK(BM_TouchPagePostgres)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char **argv) { return pos::bench::runBenchmarks(argc, argv); }
