// A statement run of 1,000 house accounts with 20,000 unbilled invoices,
// from the print dialog's Yes to the PDF of the statements: the run
// written, the statements laid out and written, the invoices billed.
// On SQLite and (when BRISQUELPOS_TEST_PG names a server) on PostgreSQL;
// the goal is under 5 s. Counters: the three stages in milliseconds and
// the pages written.
#include "benchdb.h"
#include "db.h"
#include "report.h"
#include "statements.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace pos;

namespace {

constexpr int kCustomers = 1000, kInvoices = 20000;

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

void statementRun(benchmark::State &state)
{
    const QList<qint64> customers = fillAccounts();
    QTemporaryDir out;
    double writeMs = 0, pdfMs = 0, billMs = 0;
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const qint64 run = writeRun({QDate(2026, 1, 31), "THANK YOU FOR YOUR BUSINESS!", "", false}, customers);
        writeMs = t.nsecsElapsed() / 1e6;
        Report r;
        QString error;
        if (!statementReport(run, r, &error) || !r.writePdf(out.filePath("statements.pdf"))) {
            state.SkipWithError((error.isEmpty() ? r.error() : error).toStdString().c_str());
            return;
        }
        pdfMs = t.nsecsElapsed() / 1e6 - writeMs;
        markRunBilled(run);
        billMs = t.nsecsElapsed() / 1e6 - writeMs - pdfMs;
        state.PauseTiming();
        pages = r.pageCount();
        removeRun(run);
        gConn().exec(R"(UPDATE "Invoices" SET "StatementRun" = FALSE)");
        state.ResumeTiming();
    }
    state.counters["write_ms"] = writeMs;
    state.counters["pdf_ms"] = pdfMs;
    state.counters["bill_ms"] = billMs;
    state.counters["pages"] = pages;
}

} // namespace

static void BM_StatementRunSqlite(benchmark::State &state) { bench::onSqlite(state, statementRun); }
BENCHMARK(BM_StatementRunSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_StatementRunPostgres(benchmark::State &state)
{
    bench::onPostgres(state, "bench_statements", statementRun);
}
BENCHMARK(BM_StatementRunPostgres)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) { return pos::bench::runBenchmarks(argc, argv); }
