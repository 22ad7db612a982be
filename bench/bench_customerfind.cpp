// Find-as-you-type over 50,000 customers: from the keystroke in the
// customer search's First Name box to the grid showing its first rows, for
// a two-letter text and for an empty box (every customer), on SQLite and
// (when BRISQUELPOS_TEST_PG names a server) on PostgreSQL. Goal: under
// 50 ms a keystroke. Reports the median and the 99th percentile in
// milliseconds, and the rows the grid holds after the keystroke.
#include "benchdb.h"
#include "customersearch.h"
#include "db.h"
#include "frmCustomerFind.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

using namespace pos;

namespace {

constexpr int kCustomers = 50000;

void fillCustomers()
{
    Database &db = gConn();
    Transaction tx(db);
    // First names from a list of twelve, three of which hold "an".
    db.exec(QStringLiteral(R"(INSERT INTO "Customers" ("CustomerNumber", "CID", "FirstName", "LastName", "CompanyName",
                              "PriceLevel", "Balance", "CreditLimit", "Taxable", "MSA", "MSA2", "Customer1", "Customer2")
                              SELECT 'C' || CAST(i AS TEXT), '0',
                                     CASE i % 12 WHEN 0 THEN 'Anna' WHEN 1 THEN 'Brian' WHEN 2 THEN 'Diane'
                                          WHEN 3 THEN 'Bob' WHEN 4 THEN 'Carl' WHEN 5 THEN 'Eve' WHEN 6 THEN 'Greg'
                                          WHEN 7 THEN 'Ivy' WHEN 8 THEN 'Joe' WHEN 9 THEN 'Kim' WHEN 10 THEN 'Lou'
                                          ELSE 'Max' END,
                                     'Last' || CAST(i AS TEXT), 'Company ' || CAST(i AS TEXT), 1, 0, 0,
                                     FALSE, FALSE, FALSE, FALSE, FALSE FROM )") +
            bench::numbersUpTo(kCustomers));
    tx.commit();
    if (db.dialect() == Dialect::PostgreSQL)
        db.exec("ANALYZE");
}

// One keystroke: the box goes from `from` to `to`; timed from the change
// to the grid painted with its first rows.
void keystrokes(benchmark::State &state, const QString &from, const QString &to)
{
    fillCustomers();
    frmCustomerFind find(nullptr);
    find.show();
    QApplication::processEvents();
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        find.txtFirstName->setText(from);
        QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        find.txtFirstName->setText(to);
        find.mshResults->viewport()->repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (find.results()->rowCount() == 0) {
            state.SkipWithError("the search found nobody");
            return;
        }
    }
    state.counters["rows_shown"] = find.results()->rowCount();
    bench::reportLatencies(state, std::move(ms));
}

void twoLetters(benchmark::State &state) { keystrokes(state, "a", "an"); }
void emptyBox(benchmark::State &state) { keystrokes(state, "a", ""); }

} // namespace

using bench::onPostgres;
using bench::onSqlite;

static void BM_FindTwoLettersSqlite(benchmark::State &state) { onSqlite(state, twoLetters); }
BENCHMARK(BM_FindTwoLettersSqlite)->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_FindEmptyBoxSqlite(benchmark::State &state) { onSqlite(state, emptyBox); }
BENCHMARK(BM_FindEmptyBoxSqlite)->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_FindTwoLettersPostgres(benchmark::State &state)
{
    onPostgres(state, "bench_find_two", twoLetters);
}
BENCHMARK(BM_FindTwoLettersPostgres)->Unit(benchmark::kMillisecond)->Iterations(200);

static void BM_FindEmptyBoxPostgres(benchmark::State &state) { onPostgres(state, "bench_find_empty", emptyBox); }
BENCHMARK(BM_FindEmptyBoxPostgres)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char **argv) { return pos::bench::runBenchmarks(argc, argv); }
