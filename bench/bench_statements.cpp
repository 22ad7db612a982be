// A statement run of 1,000 house accounts with 20,000 unbilled invoices,
// from the print dialog's Yes to the run stored: the customers and their
// invoices read into memory, the statements laid out and written as PDF,
// the run stored with its billing (the answer Yes to "Did All Selected
// Statements Print Successfully?"). On SQLite and (when BRISQUELPOS_TEST_PG
// names a server) on PostgreSQL; the goal is under 3 s.
//
// Beside it, in each iteration and on the same database, the floor: the
// bare SQL of the same work through the SQLite library and libpq (their
// statements prepared once, ringfloor.h opens them), set-based: the
// statement lines read, then the run, its lines and its customers written
// by INSERT ... SELECT and the invoices marked, in one transaction; and the
// bare drawing of the statements' lines of text on as many PDF pages
// (pdffloor.h), their amounts formatted before its clock starts.
//
// Counters (medians of the iterations, in milliseconds): read_ms, pdf_ms
// and store_ms, the program's three stages, and total_ms, their sum (the
// time shown is its mean); mark_ms, the part of store_ms that marks the
// invoices billed; first_total_ms, the first iteration's, which prepares
// its statements anew, as a program's first run does; free_ms, the
// freeing of the laid-out statements afterwards (not in the time);
// sql_ms, the read and the store; sql_floor_ms and sql_ratio, the bare SQL
// and sql_ms over it; pdf_floor_ms, the bare drawing; floor_ms, the two
// floors together, and ratio, the time over it; pages.
#include "benchdb.h"
#include "db.h"
#include "finishedsale.h"
#include "money.h"
#include "pdffloor.h"
#include "report.h"
#include "ringfloor.h"
#include "statements.h"
#include "timefmt.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace pos;

namespace {

constexpr int kCustomers = 1000, kInvoices = 20000;
const RunOptions kOptions{QDate(2026, 1, 31), "THANK YOU FOR YOUR BUSINESS!", "", false};

QList<qint64> fillAccounts()
{
    Database &db = gConn();
    Transaction tx(db);
    db.exec(QStringLiteral(R"(INSERT INTO "Customers" ("CustomerNumber", "FirstName", "LastName", "CompanyName",
                              "StreetBill", "CityBill", "StateBill", "ZipCodeBill", "Balance", "LastStatementBalance")
                              SELECT 'C' || CAST(i AS TEXT), 'First', 'Last ' || CAST(i AS TEXT), 'Company ' || CAST(i AS TEXT),
                                     '1 Main St', 'Springfield', 'IL', '62701', 1000000 + i, 500000 FROM )") +
            bench::numbersUpTo(kCustomers));
    db.exec(QStringLiteral(R"(INSERT INTO "Invoices" ("Type", "CashierID", "CustomerID", "OnHold", "WIC",
                              "RoaTendered", "StatementRun", "OrderDate", "OrderTime", "OrderTax", "OrderTotal",
                              "HouseAccount", "TenderC")
                              SELECT 'Sales', '7', (SELECT MIN("CustomerID") FROM "Customers") + i % %1, FALSE, FALSE,
                                     FALSE, FALSE, '2026-01-02', '10:00 AM', 8250, 108250, 108250, 108250 FROM )")
                .arg(kCustomers) +
            bench::numbersUpTo(kInvoices));
    tx.commit();
    if (db.dialect() == Dialect::PostgreSQL)
        db.exec("ANALYZE");
    QList<qint64> ids;
    QSqlQuery q = db.exec(R"(SELECT "CustomerID" FROM "Customers" WHERE "Balance" > 0 ORDER BY "CustomerID")");
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// ---------------------------------------------------------------- the floor

// The bare statements (ringfloor.h's "%n" marks). The run's customers are
// those with an open balance, as in the program's run of them all.
QString unbilled(const char *alias)
{
    return QStringLiteral(R"(%1."StatementRun" = FALSE AND %1."HouseAccount" <> 0 AND )").arg(QLatin1String(alias)) +
           finishedSaleSql(QLatin1String(alias));
}
// The floor's statements, in the order it runs them: the lines read, the
// run's row, its invoice lines, the lines of customers with nothing to
// bill, its customers, the marks.
enum FloorStatement : size_t { ReadLines, WriteRun, WriteLines, WriteEmpty, WriteCustomers, Mark };
std::vector<QString> floorStatements()
{
    const QString read = QStringLiteral(R"(
    SELECT c."CustomerID", c."CustomerNumber", c."CompanyName", c."FirstName", c."LastName", c."StreetBill",
           c."CityBill", c."StateBill", c."ZipCodeBill", c."Balance", c."LastStatementDate",
           c."LastStatementBalance", c."LastPaymentDate", c."LastPaymentAmount", i."InvoiceID", i."OrderDate",
           i."OrderTax", i."HouseAccount", i."Type"
    FROM "Customers" c LEFT JOIN "Invoices" i ON i."CustomerID" = c."CustomerID" AND )") +
                         unbilled("i") + QStringLiteral(R"(
    WHERE c."Balance" > 0 ORDER BY c."CustomerID", i."InvoiceID")");
    const QString runs = QString::fromUtf8(
        R"(INSERT INTO "Runs" ("RunDate", "CutOffDate", "LineOne", "LineTwo", "Limit", "CustomersProcessed")
                           VALUES (%1, %2, %3, %4, FALSE, %5) RETURNING "IDRun")");
    const QString lines = QStringLiteral(R"(
    INSERT INTO "RunCustInvoices" ("IDRun", "IDCustomer", "InvoiceNumber", "InvoiceDate", "SalesTax", "InvoiceTotal",
                                   "MethodOfPayment")
    SELECT CAST(%1 AS TEXT), CAST(i."CustomerID" AS TEXT), i."InvoiceID", i."OrderDate", i."OrderTax", i."HouseAccount",
           i."Type"
    FROM "Invoices" i JOIN "Customers" c ON c."CustomerID" = i."CustomerID"
    WHERE c."Balance" > 0 AND )") +
                          unbilled("i");
    const QString empty = QStringLiteral(R"(
    INSERT INTO "RunCustInvoices" ("IDRun", "IDCustomer")
    SELECT CAST(%1 AS TEXT), CAST(c."CustomerID" AS TEXT) FROM "Customers" c
    WHERE c."Balance" > 0 AND NOT EXISTS (SELECT 1 FROM "Invoices" i WHERE i."CustomerID" = c."CustomerID" AND )") +
                          unbilled("i") + QStringLiteral(")");
    const QString customers = QStringLiteral(R"(
    INSERT INTO "RunCustomers" ("IDRun", "IDCustomer", "LastStatementDate", "LastPaymentDate", "LastPaymentAmount",
                                "LastStatementAmount", "TotalInvoices")
    SELECT CAST(%1 AS TEXT), CAST(c."CustomerID" AS TEXT), c."LastStatementDate", c."LastPaymentDate",
           c."LastPaymentAmount", c."LastStatementBalance",
           (SELECT COUNT(*) FROM "Invoices" i WHERE i."CustomerID" = c."CustomerID" AND )") +
                              unbilled("i") + QStringLiteral(R"()
    FROM "Customers" c WHERE c."Balance" > 0)");
    const QString mark = QStringLiteral(R"(
    UPDATE "Invoices" SET "StatementRun" = TRUE
    WHERE "CustomerID" IN (SELECT "CustomerID" FROM "Customers" WHERE "Balance" > 0) AND )") +
                         unbilled("\"Invoices\"");
    return {read, runs, lines, empty, customers, mark};
}

using Cells = std::vector<std::string>; // a statement line read, its columns as text ("" for none)

class StatementFloor {
public:
    virtual ~StatementFloor() = default;
    // Reads the statement lines, then writes and bills the run in one
    // transaction; returns the run number. Throws on a failure.
    virtual qint64 run(std::vector<Cells> &lines) = 0;
};

class SqliteStatementFloor : public StatementFloor {
public:
    explicit SqliteStatementFloor(const QString &file) : db_(bench::openBareSqlite(file))
    {
        for (const QString &sql : floorStatements())
            st_.push_back(prepare(sql));
    }
    ~SqliteStatementFloor() override
    {
        for (sqlite3_stmt *s : st_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    qint64 run(std::vector<Cells> &lines) override
    {
        sqlite3_stmt *read = st_[ReadLines];
        const int n = sqlite3_column_count(read);
        while (sqlite3_step(read) == SQLITE_ROW) {
            Cells row(static_cast<size_t>(n));
            for (int c = 0; c < n; ++c)
                if (const unsigned char *t = sqlite3_column_text(read, c))
                    row[size_t(c)] = reinterpret_cast<const char *>(t);
            lines.push_back(std::move(row));
        }
        sqlite3_reset(read);
        exec("BEGIN IMMEDIATE");
        sqlite3_stmt *runs = st_[WriteRun];
        sqlite3_bind_text(runs, 1, "2026-02-01", -1, SQLITE_STATIC);
        sqlite3_bind_text(runs, 2, "2026-01-31", -1, SQLITE_STATIC);
        sqlite3_bind_text(runs, 3, "THANK YOU FOR YOUR BUSINESS!", -1, SQLITE_STATIC);
        sqlite3_bind_text(runs, 4, "", -1, SQLITE_STATIC);
        sqlite3_bind_int(runs, 5, kCustomers);
        if (sqlite3_step(runs) != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(db_));
        const qint64 id = sqlite3_column_int64(runs, 0);
        sqlite3_reset(runs);
        const std::string run = std::to_string(id);
        for (FloorStatement s : {WriteLines, WriteEmpty, WriteCustomers}) {
            sqlite3_bind_text(st_[s], 1, run.c_str(), -1, SQLITE_TRANSIENT);
            step(st_[s]);
        }
        step(st_[Mark]);
        exec("COMMIT");
        return id;
    }

private:
    sqlite3_stmt *prepare(const QString &sql) { return bench::prepareBare(db_, sql.toUtf8().constData()); }
    void step(sqlite3_stmt *s) { bench::stepBare(db_, s); }
    void exec(const char *sql) { bench::execBare(db_, sql); }
    sqlite3 *db_ = nullptr;
    std::vector<sqlite3_stmt *> st_;
};

class PostgresStatementFloor : public StatementFloor {
public:
    explicit PostgresStatementFloor(const DbTarget &t) : conn_(bench::connectBarePostgres(t))
    {
        const std::vector<QString> sql = floorStatements();
        prepare("read", sql[ReadLines], 0);
        prepare("runs", sql[WriteRun], 5);
        prepare("lines", sql[WriteLines], 1);
        prepare("empty", sql[WriteEmpty], 1);
        prepare("customers", sql[WriteCustomers], 1);
        prepare("mark", sql[Mark], 0);
    }
    ~PostgresStatementFloor() override { PQfinish(conn_); }
    qint64 run(std::vector<Cells> &lines) override
    {
        PGresult *r = PQexecPrepared(conn_, "read", 0, nullptr, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            throw std::runtime_error(PQerrorMessage(conn_));
        const int rows = PQntuples(r), n = PQnfields(r);
        for (int i = 0; i < rows; ++i) {
            Cells row(static_cast<size_t>(n));
            for (int c = 0; c < n; ++c)
                if (!PQgetisnull(r, i, c))
                    row[size_t(c)] = PQgetvalue(r, i, c);
            lines.push_back(std::move(row));
        }
        PQclear(r);
        command(PQexec(conn_, "BEGIN"), PGRES_COMMAND_OK);
        const std::string customers = std::to_string(kCustomers);
        const char *runArgs[] = {"2026-02-01", "2026-01-31", "THANK YOU FOR YOUR BUSINESS!", "", customers.c_str()};
        PGresult *id = PQexecPrepared(conn_, "runs", 5, runArgs, nullptr, nullptr, 0);
        if (PQresultStatus(id) != PGRES_TUPLES_OK)
            throw std::runtime_error(PQerrorMessage(conn_));
        const std::string run = PQgetvalue(id, 0, 0);
        PQclear(id);
        const char *runArg[] = {run.c_str()};
        for (const char *s : {"lines", "empty", "customers"})
            command(PQexecPrepared(conn_, s, 1, runArg, nullptr, nullptr, 0), PGRES_COMMAND_OK);
        command(PQexecPrepared(conn_, "mark", 0, nullptr, nullptr, nullptr, 0), PGRES_COMMAND_OK);
        command(PQexec(conn_, "COMMIT"), PGRES_COMMAND_OK);
        return std::stoll(run);
    }

private:
    void prepare(const char *name, const QString &sql, int params)
    {
        bench::prepareBare(conn_, name, sql.toUtf8().constData(), params);
    }
    void command(PGresult *r, ExecStatusType expected) { bench::commandBare(conn_, r, expected); }
    PGconn *conn_ = nullptr;
};

// The statements' lines of text, as the report prints them: each
// customer's heading, its invoices, its totals and the run's two lines.
bench::FloorLines floorLines(const std::vector<Cells> &read)
{
    auto text = [](const std::string &s) { return QString::fromStdString(s); };
    auto money = [](const std::string &s) {
        return s.empty() ? QString() : Money::fromUnits(std::stoll(s)).toCurrency();
    };
    auto date = [](const std::string &s) {
        return s.empty() ? QString() : shortDate(QDate::fromString(QString::fromStdString(s), Qt::ISODate));
    };
    const QString today = shortDate(QDate::currentDate()), cutOff = shortDate(kOptions.cutOff);
    bench::FloorLines lines;
    Money tax, total;
    for (size_t r = 0; r < read.size(); ++r) {
        const Cells &c = read[r];
        if (r == 0 || c[0] != read[r - 1][0]) {
            tax = total = Money();
            lines.push_back({QStringLiteral("STATEMENT"), QStringLiteral("Statement date: ") + today});
            lines.push_back({QString(), QStringLiteral("Cut-off date: ") + cutOff});
            lines.push_back({QString(), QStringLiteral("Account: ") + text(c[1])});
            lines.push_back({QStringLiteral("Remit to:"), QStringLiteral("Bill to:")});
            lines.push_back({QString(), text(c[2])});
            lines.push_back({QString(), text(c[3]) + ' ' + text(c[4])});
            lines.push_back({QString(), text(c[5])});
            lines.push_back({QString(), text(c[6]) + ", " + text(c[7]) + ' ' + text(c[8])});
            lines.push_back({QStringLiteral("Last statement: ") + date(c[10]) + ' ' + money(c[11]),
                             QStringLiteral("Last payment: ") + date(c[12]) + ' ' + money(c[13])});
            lines.push_back({"Invoice", "Date", "Type", "Sales tax", "Total"});
        }
        if (!c[14].empty()) {
            lines.push_back({text(c[14]), date(c[15]), text(c[18]), money(c[16]), money(c[17])});
            tax += Money::fromUnits(std::stoll(c[16]));
            total += Money::fromUnits(std::stoll(c[17]));
        }
        if (r + 1 == read.size() || read[r + 1][0] != c[0]) {
            lines.push_back({"Total", QString(), QString(), tax.toCurrency(), total.toCurrency()});
            lines.push_back({QStringLiteral("Balance due: ") + money(c[9])});
            lines.push_back({kOptions.lineOne});
            lines.push_back({kOptions.lineTwo});
        }
    }
    return lines;
}

void drawFloor(const bench::FloorLines &lines, int pages, const QString &pdf)
{
    bench::drawFloorPages(
        lines, pages,
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                    QPageLayout::Millimeter),
        10, [](int c, double width) { return width * 0.2 * c; }, pdf);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The run stored goes, and every invoice is unbilled again; a server
// clears away the rows' old versions, so that each iteration finds the
// tables as the first did.
void undo(qint64 run)
{
    removeRun(run);
    gConn().exec(R"(UPDATE "Invoices" SET "StatementRun" = FALSE)");
    if (gConn().dialect() == Dialect::PostgreSQL)
        gConn().exec(R"(VACUUM ANALYZE "Invoices", "Runs", "RunCustomers", "RunCustInvoices")");
}

void statementRun(benchmark::State &state, const QString &target)
{
    const QList<qint64> customers = fillAccounts();
    QTemporaryDir out;
    std::unique_ptr<StatementFloor> floor;
    try {
        if (gConn().dialect() == Dialect::SQLite)
            floor = std::make_unique<SqliteStatementFloor>(target);
        else
            floor = std::make_unique<PostgresStatementFloor>(*DbTarget::parse(target));
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    std::vector<double> readMs, pdfMs, storeMs, markMs, totalMs, freeMs, sqlFloorMs, pdfFloorMs;
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const StatementRun run = collectRun(kOptions, customers);
        readMs.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        auto r = std::make_unique<Report>();
        QString error;
        std::unique_ptr<ReportJob> job;
        if (statementReport(run, *r, &error) && r->run()) {
            job.reset(r->startPdf(out.filePath("statements.pdf"), nullptr));
            job->runToEnd();
        }
        if (!job || !job->ok()) {
            state.SkipWithError((error.isEmpty() ? job ? job->error() : r->error() : error).toStdString().c_str());
            return;
        }
        pdfMs.push_back(t.nsecsElapsed() / 1e6);
        // The marks are the store's writes after the run's row, one for
        // each 500 invoices.
        const int marked = 1 + (run.invoiceCount() + 499) / 500;
        double marksFrom = 0, marksTo = 0;
        setStoreRunStepHook([&](int writes) {
            if (writes == 1)
                marksFrom = t.nsecsElapsed() / 1e6;
            if (writes == marked)
                marksTo = t.nsecsElapsed() / 1e6;
        });
        t.restart();
        const qint64 stored = storeRun(run);
        storeMs.push_back(t.nsecsElapsed() / 1e6);
        setStoreRunStepHook(nullptr);
        markMs.push_back(marksTo - marksFrom);
        totalMs.push_back(readMs.back() + pdfMs.back() + storeMs.back());
        state.SetIterationTime(totalMs.back() / 1000);

        pages = job->pageCount();
        t.restart();
        job.reset();
        r.reset();
        freeMs.push_back(t.nsecsElapsed() / 1e6);
        const int billed = gConn().scalar(R"(SELECT COUNT(*) FROM "Invoices" WHERE "StatementRun" = TRUE)").toInt();
        undo(stored);
        if (billed != run.invoiceCount() || run.invoiceCount() == 0) {
            state.SkipWithError("the run did not bill its invoices");
            return;
        }
        try {
            std::vector<Cells> read;
            t.restart();
            const qint64 floorRun = floor->run(read);
            sqlFloorMs.push_back(t.nsecsElapsed() / 1e6);
            const bench::FloorLines lines = floorLines(read);
            t.restart();
            drawFloor(lines, pages, out.filePath("floor.pdf"));
            pdfFloorMs.push_back(t.nsecsElapsed() / 1e6);
            if (gConn().scalar(R"(SELECT COUNT(*) FROM "Invoices" WHERE "StatementRun" = TRUE)").toInt() != billed)
                throw std::runtime_error("the floor did not bill the same invoices");
            undo(floorRun);
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return;
        }
    }
    const double sql = median(readMs) + median(storeMs), floorMs = median(sqlFloorMs) + median(pdfFloorMs);
    state.counters["read_ms"] = median(readMs);
    state.counters["pdf_ms"] = median(pdfMs);
    state.counters["store_ms"] = median(storeMs);
    state.counters["mark_ms"] = median(markMs);
    state.counters["free_ms"] = median(freeMs);
    state.counters["total_ms"] = median(totalMs);
    state.counters["first_total_ms"] = totalMs.empty() ? 0 : totalMs.front(); // its statements prepared anew
    state.counters["sql_ms"] = sql;
    state.counters["sql_floor_ms"] = median(sqlFloorMs);
    state.counters["sql_ratio"] = sql / std::max(1e-9, median(sqlFloorMs));
    state.counters["pdf_floor_ms"] = median(pdfFloorMs);
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = median(totalMs) / std::max(1e-9, floorMs);
    state.counters["pages"] = pages;
}

void runOn(benchmark::State &state, const QString &target)
{
    QTemporaryDir dir;
    bench::runOnNewStore(state, target, dir, [&] { statementRun(state, target); });
}

} // namespace

static void BM_StatementRunSqlite(benchmark::State &state)
{
    QTemporaryDir dir;
    runOn(state, dir.filePath("store.db"));
}
BENCHMARK(BM_StatementRunSqlite)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

static void BM_StatementRunPostgres(benchmark::State &state)
{
    std::string why;
    auto target = bench::freshServerDatabase("bench_statements", &why);
    if (!target) {
        state.SkipWithError(why.c_str());
        return;
    }
    runOn(state, *target);
}
BENCHMARK(BM_StatementRunPostgres)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

int main(int argc, char **argv) { return pos::bench::runBenchmarks(argc, argv); }
