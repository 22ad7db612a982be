// The invoice lookup of a whole invoice number: its screen's search, from
// the number in the box to the first page of the list, on the invoices of
// a store of 10,000 invoice lines and of one of 4,000,000 (1,000 and
// 400,000 invoices, 300 a day), on SQLite and (when BRISQUELPOS_TEST_PG
// names a server) on PostgreSQL. Each iteration looks up another invoice
// of the newest nine tenths.
//
// Beside it, in the same run and on the same database, the floor: the bare
// lookup of the invoice by its key, prepared once, through the SQLite C
// library and libpq (ringfloor.h opens them). Reports the medians in
// milliseconds and their ratio, and the median of the search alone
// (invoicesContaining, without the list); the time must not grow with the
// store.
#include "benchdb.h"
#include "db.h"
#include "frmInvoiceLookUp.h"
#include "invoicesearch.h"
#include "ringfloor.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace pos;
using namespace pos::bench;

namespace {

const char *kByKey = R"(SELECT "InvoiceID", "OrderDate" FROM "Invoices" WHERE "InvoiceID" = %1)";

class KeyFloor {
public:
    virtual ~KeyFloor() = default;
    // True when the invoice is there.
    virtual bool find(qint64 id) = 0;
};

class SqliteKeyFloor : public KeyFloor {
public:
    explicit SqliteKeyFloor(const QString &file) : db_(openBareSqlite(file))
    {
        if (sqlite3_prepare_v2(db_, floorsql::text(kByKey, false).c_str(), -1, &find_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    ~SqliteKeyFloor() override
    {
        sqlite3_finalize(find_);
        sqlite3_close(db_);
    }
    bool find(qint64 id) override
    {
        sqlite3_bind_int64(find_, 1, id);
        const bool found = sqlite3_step(find_) == SQLITE_ROW;
        sqlite3_reset(find_);
        return found;
    }

private:
    sqlite3 *db_;
    sqlite3_stmt *find_ = nullptr;
};

class PostgresKeyFloor : public KeyFloor {
public:
    explicit PostgresKeyFloor(const DbTarget &t) : conn_(connectBarePostgres(t))
    {
        PGresult *r = PQprepare(conn_, "find", floorsql::text(kByKey, true).c_str(), 1, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            throw std::runtime_error(PQerrorMessage(conn_));
    }
    ~PostgresKeyFloor() override { PQfinish(conn_); }
    bool find(qint64 id) override
    {
        const std::string key = std::to_string(id);
        const char *args[] = {key.c_str()};
        PGresult *r = PQexecPrepared(conn_, "find", 1, args, nullptr, nullptr, 0);
        const bool found = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
        PQclear(r);
        return found;
    }

private:
    PGconn *conn_;
};

double median(std::vector<double> ms)
{
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void lookUpWholeNumbers(benchmark::State &state, const QString &target)
{
    const int invoices = int(state.range(0) / 10);
    {
        Database &db = gConn();
        Transaction tx(db);
        fillDatedInvoices(db, invoices);
        tx.commit();
        if (db.dialect() == Dialect::PostgreSQL)
            db.exec("ANALYZE");
    }
    const qint64 newest = gConn().scalar(R"(SELECT MAX("InvoiceID") FROM "Invoices")").toLongLong();
    const qint64 oldest = newest / 10 + 1;
    auto nth = [&](int n) { return oldest + (qint64(n) * 7919) % (newest - oldest + 1); };

    frmInvoiceLookUp lookup;
    std::vector<double> ms, searchMs;
    int n = 0;
    for (auto _ : state) {
        const QString number = QString::number(nth(n++));
        {
            const QSignalBlocker quiet(lookup.txtInvoiceNumber);
            lookup.txtInvoiceNumber->setText(number);
        }
        QElapsedTimer t;
        t.start();
        lookup.Search();
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (lookup.lstInvoices->findItems(number, Qt::MatchExactly).isEmpty()) {
            state.SkipWithError("the lookup did not list the invoice");
            return;
        }
        state.PauseTiming();
        t.restart();
        invoicesContaining(number, 0, frmInvoiceLookUp::kPage);
        searchMs.push_back(t.nsecsElapsed() / 1e6);
        state.ResumeTiming();
    }

    std::vector<double> floorMs;
    try {
        std::unique_ptr<KeyFloor> floor;
        if (gConn().dialect() == Dialect::SQLite)
            floor = std::make_unique<SqliteKeyFloor>(target);
        else
            floor = std::make_unique<PostgresKeyFloor>(*DbTarget::parse(target));
        for (int i = 0; i < n; ++i) {
            QElapsedTimer t;
            t.start();
            const bool found = floor->find(nth(i));
            floorMs.push_back(t.nsecsElapsed() / 1e6);
            if (!found)
                throw std::runtime_error("the floor did not find the invoice");
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["invoices"] = invoices;
    state.counters["search_median_ms"] = median(searchMs);
    state.counters["floor_median_ms"] = median(floorMs);
    state.counters["ratio_median"] = median(ms) / std::max(1e-9, median(floorMs));
    reportLatencies(state, std::move(ms));
}

void runOn(benchmark::State &state, const QString &target)
{
    QTemporaryDir dir;
    runOnNewStore(state, target, dir, [&] { lookUpWholeNumbers(state, target); });
}

} // namespace

static void BM_InvoiceLookupSqlite(benchmark::State &state)
{
    QTemporaryDir dir;
    runOn(state, dir.filePath("store.db"));
}
// The invoice lines of the store; the time must not grow with them.
BENCHMARK(BM_InvoiceLookupSqlite)->Unit(benchmark::kMillisecond)->Iterations(300)->Arg(10000)->Arg(4000000);

static void BM_InvoiceLookupPostgres(benchmark::State &state)
{
    std::string why;
    auto target = freshServerDatabase("bench_invoicelookup", &why);
    if (!target) {
        state.SkipWithError(why.c_str());
        return;
    }
    runOn(state, *target);
}
BENCHMARK(BM_InvoiceLookupPostgres)->Unit(benchmark::kMillisecond)->Iterations(300)->Arg(10000)->Arg(4000000);

int main(int argc, char **argv) { return pos::bench::runBenchmarks(argc, argv); }
