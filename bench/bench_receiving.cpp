// Receiving goods over 200,000 products, on SQLite and (when
// BRISQUELPOS_TEST_PG names a server) on PostgreSQL: saving a receiving of
// 500 lines in its one transaction, beside the bare SQL of the same writes
// (its floor: the same statements prepared once, in one transaction); and
// the type-ahead of the vendor and item boxes, from a key release to the
// list filled. Goals: the save under 200 ms; each keystroke under 50 ms
// median. Reports the median and the 99th percentile in milliseconds, and
// the save's ratio to its floor.
#include "benchdb.h"
#include "db.h"
#include "frmReceiving.h"
#include "receiving.h"
#include "timefmt.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <vector>

using namespace pos;

namespace {

constexpr int kProducts = 200000;
constexpr int kVendors = 2000;
constexpr int kLines = 500;

// Both tables are filled in one transaction and committed before the statistics are gathered. The
// benchmarks lean on the data made here: someLines() builds codes from the same base of 100000000,
// the saves use vendor "V1", and the type-ahead texts are pieces of the names.
void fillStore()
{
    Database &db = gConn();
    Transaction tx(db);
    // The name is put together from three remainders, so that a typed fragment matches many
    // products spread over the table. For i = 12: 12 % 5 = 2 gives FARM, 12 / 5 = 2 gives RICE, so
    // product 100000012 is "FARM RICE 12 OZ" at a stored price of 11200.
    db.exec(QStringLiteral(R"(INSERT INTO "Inventory" ("UPCCode", "ItemDescription", "DeparmentID", "Price", "Cost",
                              "OnHand", "Taxed", "FoodStamp", "PmtByWIC", "ManualPrice", "PriceEmbedded", "Scale", "TX")
                              SELECT CAST(100000000 + i AS TEXT),
                                     CASE i % 5 WHEN 0 THEN 'ACME ' WHEN 1 THEN 'BEST ' WHEN 2 THEN 'FARM '
                                                WHEN 3 THEN 'GOLDEN ' ELSE 'NORTH ' END ||
                                     CASE (i / 5) % 7 WHEN 0 THEN 'MILK' WHEN 1 THEN 'BREAD' WHEN 2 THEN 'RICE'
                                                WHEN 3 THEN 'COFFEE' WHEN 4 THEN 'SOAP' WHEN 5 THEN 'JUICE'
                                                ELSE 'PASTA' END || ' ' || CAST(i % 997 AS TEXT) || ' OZ',
                                     'GROCERY', 10000 + (i % 500) * 100, 5000, 1000000, FALSE, FALSE, FALSE,
                                     FALSE, FALSE, FALSE, FALSE FROM )") +
            bench::numbersUpTo(kProducts));
    db.exec(QStringLiteral(R"(INSERT INTO "Vendors" ("VendorID", "Name", "Number")
                              SELECT 'V' || CAST(i AS TEXT),
                                     CASE i % 4 WHEN 0 THEN 'Atlantic ' WHEN 1 THEN 'Pacific ' WHEN 2 THEN 'Central '
                                                ELSE 'Northern ' END || 'Supply ' || CAST(i AS TEXT),
                                     'N-' || CAST(i AS TEXT) FROM )") +
            bench::numbersUpTo(kVendors));
    tx.commit();
    // PostgreSQL refuses VACUUM inside a transaction block, so this has to follow the commit. The
    // fresh statistics let the planner see the new table sizes.
    db.exec(db.dialect() == Dialect::PostgreSQL ? "VACUUM ANALYZE" : "ANALYZE");
}

// Makes the lines of one receiving; the same round gives the same lines again. Within a round no
// product repeats, as the largest step, 499 * 389 = 194,111, stays below kProducts. Round 1, i = 2
// gives 977 + 778 = 1755, product 100001755.
std::vector<ReceivingLine> someLines(int round)
{
    std::vector<ReceivingLine> lines;
    for (int i = 0; i < kLines; ++i) {
        ReceivingLine l;
        l.plu = QString::number(100000000 + (round * 977 + i * 389) % kProducts);
        l.received = Quantity::whole(1 + i % 12);
        l.receivedText = l.received.toString();
        l.price = Money::fromCents(199 + i);
        l.cost = Money::fromCents(99 + i);
        l.cost2 = Money::fromCents(95 + i);
        lines.push_back(l);
    }
    return lines;
}

// The same writes, bare: the statements prepared once, bound, one transaction.
double floorSave(const std::vector<ReceivingLine> &lines, const QDateTime &at)
{
    QSqlDatabase db = gConn().qt();
    const bool server = gConn().dialect() == Dialect::PostgreSQL;
    QSqlQuery ins(db), mark(db), stock(db);
    // PostgreSQL hands the new row's number back as a result row of the INSERT; on SQLite it is
    // read through lastInsertId().
    ins.prepare(QStringLiteral(R"(INSERT INTO "ReceivedNoPo" ("ReceivedID", "VendorID", "PLU", "Received", "Cost",
                                  "Cost2", "Price", "Date", "time") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))") +
                (server ? R"( RETURNING "IDReceived")" : ""));
    mark.prepare(R"(UPDATE "ReceivedNoPo" SET "ReceivedID" = ? WHERE "IDReceived" = ?)");
    stock.prepare(R"(UPDATE "Inventory" SET "OnHand" = COALESCE("OnHand", 0) + ?, "Price" = ?, "Cost" = ?,
                     "Cost2" = ? WHERE LOWER("UPCCode") = LOWER(?))");
    // The clock starts after the three prepares, so the floor counts executing and committing but
    // not parsing.
    QElapsedTimer t;
    t.start();
    db.transaction();
    QString id;
    for (const ReceivingLine &l : lines) {
        // Values are bound by position, so this order must follow the column list of the INSERT.
        // The id is still empty for the first line.
        for (const QVariant &v : QVariantList{id, "V1", l.plu, l.received.toDb(), l.cost.toDb(), l.cost2.toDb(),
                                              l.price.toDb(), dateToDb(at.date()), longTime(at.time())})
            ins.addBindValue(v);
        ins.exec();
        // The first row's own number becomes the number of the whole receiving. If that row gets
        // 41, it is marked with "41" afterwards and the other 499 rows are inserted with "41" at
        // once: 500 inserts, one mark and 500 stock updates in all.
        if (id.isEmpty()) {
            qint64 n = 0;
            if (server && ins.next())
                n = ins.value(0).toLongLong();
            else
                n = ins.lastInsertId().toLongLong();
            id = QString::number(n);
            mark.addBindValue(id);
            mark.addBindValue(n);
            mark.exec();
        }
        // The order differs from the INSERT: quantity, price, cost, second cost, then the code for
        // the WHERE. The quantity is added to the stock, while the price and costs are replaced.
        for (const QVariant &v : QVariantList{l.received.toDb(), l.price.toDb(), l.cost.toDb(), l.cost2.toDb(), l.plu})
            stock.addBindValue(v);
        stock.exec();
    }
    // The commit belongs to the measured time, since writing the transaction out is part of what a
    // save costs.
    db.commit();
    return t.nsecsElapsed() / 1e6;
}

// Times SaveReceiving() and floorSave() in turn on the same growing tables, so both medians come
// from stores of like size. The round moves on twice per pass, which gives the floor other
// products than those just saved.
void save(benchmark::State &state)
{
    fillStore();
    std::vector<double> ms, floorMs;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<ReceivingLine> lines = someLines(round++);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        try {
            SaveReceiving("V1", lines, QDateTime::currentDateTime());
        } catch (const DbError &e) {
            state.SkipWithError(e.what());
            break;
        }
        // A sample is added only after a save that did not throw, and its floor follows in the
        // same pass, so both lists have the same length and one emptiness check below covers both.
        ms.push_back(t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        floorMs.push_back(floorSave(someLines(round++), QDateTime::currentDateTime()));
        state.ResumeTiming();
    }
    std::sort(floorMs.begin(), floorMs.end());
    // Sorting puts the median in the middle: with 20 samples, index 10 is the upper of the two
    // middle ones. The list is passed on without a move because the ratio still reads it.
    std::sort(ms.begin(), ms.end());
    bench::reportLatencies(state, ms);
    if (!ms.empty()) {
        state.counters["floor_median_ms"] = floorMs[floorMs.size() / 2];
        state.counters["ratio_to_floor"] = ms[ms.size() / 2] / floorMs[floorMs.size() / 2];
    }
}

// Key releases in one box of the receiving screen, the list filled each time.
void typeAhead(benchmark::State &state, bool vendors, const std::vector<QString> &texts)
{
    fillStore();
    auto *screen = new frmReceiving;
    // A child widget counts as visible only while its window is shown, so the isVisible() check
    // below depends on this.
    screen->show();
    // Box and list must be chosen as a pair: vendors are typed into txtPLU and listed in
    // mshInvoiceList, items use txtSearchValue and mshPlus.
    QLineEdit *box = vendors ? screen->txtPLU : screen->txtSearchValue;
    QTableView *list = vendors ? screen->mshInvoiceList : screen->mshPlus;
    std::vector<double> ms;
    size_t i = 0;
    for (auto _ : state) {
        const QString text = texts[i++ % texts.size()];
        // The text is set before the clock starts, so the sample holds the answer to the key
        // release alone. The event carries the last letter, "l" for "atl", with Key_A as the key
        // code throughout.
        box->setText(text);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, text.right(1));
        QElapsedTimer t;
        t.start();
        // sendEvent() returns after the handler has run, and repaint() draws at once instead of
        // queuing, so both fall inside the sample.
        QCoreApplication::sendEvent(box, &release);
        list->viewport()->repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (!list->isVisible() || list->model()->rowCount() == 0) {
            state.SkipWithError("the list does not show the matches");
            break;
        }
    }
    delete screen;
    bench::reportLatencies(state, ms);
}

// Each text must match some vendor, or the run is skipped. "ntr" and "ral" lie in the middle of
// "Central", so they need a search within the name, not just at its start.
void vendorTypeAhead(benchmark::State &state) { typeAhead(state, true, {"atl", "pac", "sup", "ntr", "ral"}); }
void itemTypeAhead(benchmark::State &state) { typeAhead(state, false, {"mil", "bre", "cof", "ilk", "ice", "asta"}); }

} // namespace

static void BM_ReceivingSaveSqlite(benchmark::State &state) { bench::onSqlite(state, save); }
// Twenty passes of two receivings add 20,000 rows to "ReceivedNoPo" in a run.
BENCHMARK(BM_ReceivingSaveSqlite)->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_ReceivingSavePostgres(benchmark::State &state) { bench::onPostgres(state, "bench_receiving", save); }
BENCHMARK(BM_ReceivingSavePostgres)->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_VendorTypeAheadSqlite(benchmark::State &state) { bench::onSqlite(state, vendorTypeAhead); }
BENCHMARK(BM_VendorTypeAheadSqlite)->Unit(benchmark::kMillisecond)->Iterations(100);

static void BM_VendorTypeAheadPostgres(benchmark::State &state)
{
    bench::onPostgres(state, "bench_receiving", vendorTypeAhead);
}
BENCHMARK(BM_VendorTypeAheadPostgres)->Unit(benchmark::kMillisecond)->Iterations(100);

static void BM_ItemTypeAheadSqlite(benchmark::State &state) { bench::onSqlite(state, itemTypeAhead); }
BENCHMARK(BM_ItemTypeAheadSqlite)->Unit(benchmark::kMillisecond)->Iterations(100);

static void BM_ItemTypeAheadPostgres(benchmark::State &state) { bench::onPostgres(state, "bench_receiving", itemTypeAhead); }
BENCHMARK(BM_ItemTypeAheadPostgres)->Unit(benchmark::kMillisecond)->Iterations(100);

int main(int argc, char **argv) { return pos::bench::runBenchmarks(argc, argv); }
