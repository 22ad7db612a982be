// The report menu's lists and the WIC export: a selection list over
// 200,000 products opens (goal: under 1 s), and the WIC export file of a
// month of 30,000 invoices is written (goal: under 1 s), on SQLite and, when
// the test server is there, on PostgreSQL.
#include "reportbench.h"
#include "money.h"
#include "reportingcommon.h"
#include "selectionlist.h"
#include "timefmt.h"
#include "wicexport.h"

#include <QDir>
#include <QElapsedTimer>

using namespace pos;
using namespace pos::bench;

namespace {

constexpr int kProducts = 200000;
constexpr int kInvoices = 30000;
// Made in main() before any benchmark runs, as useStore() dereferences it.
QTemporaryDir *gDir = nullptr;

// Fills the store for both benchmarks: the catalogue, then 1,000 invoices for June 1 that serve as
// the pattern for the other days. Neither parameter is used.
bool makeStore(int, std::string *)
{
    Transaction tx;
    fillCatalogue(gConn(), kProducts);
    // A month of invoices, one in three a WIC sale with its serial.
    gConn().exec(QStringLiteral(R"(INSERT INTO "Invoices" ("Type", "CashierID", "OrderDate", "OrderTime", "CustomerID",
                                   "OrderTotal", "OnHold", "WIC", "WicSerial", "RoaTendered", "StatementRun")
                                   SELECT 'Sales', '7', ?, '10:15 AM', 0, 10000 * (i % 50), FALSE, (i % 3) = 0,
                                          CASE WHEN i % 3 = 0 THEN 'W' || CAST(1000000 + i AS TEXT) ELSE NULL END,
                                          FALSE, FALSE FROM )") + numbersUpTo(kInvoices / 30),
                 {dateToDb(QDate(2026, 6, 1))});
    // Copies June 1 to each later day. The source day stays at 1,000 rows, so 29 copies bring the
    // month to 30,000.
    for (int day = 2; day <= 30; ++day)
        gConn().exec(R"(INSERT INTO "Invoices" ("Type", "CashierID", "OrderDate", "OrderTime", "CustomerID", "OrderTotal",
                        "OnHold", "WIC", "WicSerial", "RoaTendered", "StatementRun")
                        SELECT "Type", "CashierID", ?, "OrderTime", "CustomerID", "OrderTotal", "OnHold", "WIC",
                               "WicSerial", "RoaTendered", "StatementRun" FROM "Invoices" WHERE "OrderDate" = ?)",
                     {dateToDb(QDate(2026, 6, day)), dateToDb(QDate(2026, 6, 1))});
    tx.commit();
    return true;
}

void BM_ProductListOpens(benchmark::State &state)
{
    LookupRequest r;
    r.TableName = "\"Inventory\"";
    r.FieldNames = R"("UPCCode", "ItemDescription", "DeparmentID", "Price")";
    r.OrderField = "\"UPCCode\"";
    r.title = "Select Product";
    r.MultySelect = true;
    int rows = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // A new list is built for each sample, so its opening is measured and not a refresh. Its
        // destructor runs after the sample is taken.
        PopupList list(r, true);
        list.show();
        // Handles the events that show() has queued, so that they count towards the opening.
        QCoreApplication::processEvents();
        rows = list.rowCount();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["first_rows"] = rows;
    reportLatencies(state, ms);
}

void BM_WicExportMonth(benchmark::State &state)
{
    int records = 0;
    for (auto _ : state) {
        // The two dates are the first and last day filled by makeStore(). There is no timer here;
        // the library's own timing of the loop is the result.
        const ExportOutcome o = WriteWicExport(QDate(2026, 6, 1), QDate(2026, 6, 30));
        if (!o.ok) {
            state.SkipWithError(o.error.toStdString().c_str());
            return;
        }
        records = o.records;
    }
    state.counters["vouchers"] = records;
}

// Constructed before main(), while gDir is still null, so the directory is passed at use() and not
// here.
StoreOnDemand gStore("bench_reportmenu", makeStore);

// Engine 1 is PostgreSQL, 0 is SQLite. On false the callers leave without running the benchmark.
bool useStore(benchmark::State &state, int engine) { return gStore.use(state, *gDir, engine == 1); }

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform when the application object is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gDir = new QTemporaryDir;
    benchmark::Initialize(&argc, argv);
    for (int engine : {0, 1}) {
        const std::string name = engine == 0 ? "SQLite" : "PostgreSQL";
        // The lambda runs after this loop has ended, hence the copy of engine. With no fixed
        // iteration count the library may call it several times, asking for the store each time.
        benchmark::RegisterBenchmark((name + "/ProductList200k").c_str(), [engine](benchmark::State &s) {
            if (useStore(s, engine))
                BM_ProductListOpens(s);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/WicExport30k").c_str(), [engine](benchmark::State &s) {
            if (useStore(s, engine))
                BM_WicExportMonth(s);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    // The connection is closed before the temporary directory given to the store is removed.
    gConn().close();
    delete gDir;
    return 0;
}
