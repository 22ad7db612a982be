// The electronic journal's "&All (F6)" over a month of 30,000 invoices
// (goal: under 1 s) and the tobacco and smokeless files of that month
// (goal: under 2 s), on SQLite and, when the test server is there, on
// PostgreSQL.
#include "reportbench.h"
#include "demomonth.h"
#include "frmElectronicJournal.h"
#include "msaexport.h"
#include "reportingcommon.h"

#include <QDir>
#include <QPushButton>

using namespace pos;
using namespace pos::bench;

namespace {

QTemporaryDir *gDir = nullptr;
// June has 30 days, so the 30 generated days and the export's range both end on 30 June.
const QDate kFirst(2026, 6, 1);
// Fills one store in three steps: the catalogue, the generated month on top of it, then updates
// that turn part of the sales into tobacco business. Both parameters are ignored, as the size is
// fixed and no failure is reported through the string.
bool makeStore(int, std::string *)
{
    QDir().mkpath(ExportFolder("msa"));
    QDir().mkpath(ExportFolder("msa2"));
    {
        Transaction tx;
        fillCatalogue(gConn(), 2000);
        tx.commit();
    }
    DemoMonthOptions o;
    o.first = kFirst;
    o.days = 30;
    // The month adds four other documents a day to the sales, so 996 + 4 makes 1,000 a day and
    // 30,000 in 30 days.
    o.salesPerDay = 1000 - 4;
    GenerateDemoMonth(o);
    // A wholesale month: a third of the sales go to the customers of the
    // tobacco files, and every fourth line is tobacco, every fourth smokeless.
    Transaction tx;
    // Only invoice numbers divisible by 3 change customer: 6 is even and goes to the lowest
    // customer in both files, 9 is odd and goes to the highest one flagged MSA.
    gConn().exec(R"(UPDATE "Invoices" SET "CustomerID" = CASE WHEN "InvoiceID" % 2 = 0
                       THEN (SELECT MIN("CustomerID") FROM "Customers" WHERE "MSA" = TRUE AND "MSA2" = TRUE)
                       ELSE (SELECT MAX("CustomerID") FROM "Customers" WHERE "MSA" = TRUE) END
                    WHERE "InvoiceID" % 3 = 0)");
    for (const char *dept : {"MSA", "MSA2"})
        gConn().exec(R"(UPDATE "InvoiceDetails" SET "DeptID" = ?,
                           "ProductID" = (SELECT MIN("UPCCode") FROM "Inventory" WHERE "DeparmentID" = ?)
                        WHERE "InvoiceDetailID" % 4 = ?)",
                     {dept, dept, QString(dept) == "MSA" ? 0 : 1});
    tx.commit();
    return true;
}

StoreOnDemand gStore("bench_journal", makeStore);

// Engine 1 is PostgreSQL, 0 SQLite; on false the callers skip the benchmark's body.
bool useStore(benchmark::State &state, int engine) { return gStore.use(state, *gDir, engine == 1); }

void BM_JournalAll(benchmark::State &state)
{
    frmElectronicJournal j;
    j.show();
    int rows = 0;
    for (auto _ : state) {
        j.cmdAll->click();
        rows = j.rowCount();
    }
    state.counters["documents"] = rows;
}

void BM_Export(benchmark::State &state, MsaKind kind)
{
    // Opened once ahead of the loop, so the timing covers the runs alone.
    MsaExport x;
    QString why;
    if (!x.open(&why)) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    MsaOutcome o;
    for (auto _ : state) {
        o = x.run(kind, kFirst, kFirst.addDays(29));
        if (!o.ok) {
            state.SkipWithError(o.error.toStdString().c_str());
            return;
        }
    }
    state.counters["sale_lines"] = o.lines;
    state.counters["customers"] = o.customers;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when the application object is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gDir = new QTemporaryDir;
    benchmark::Initialize(&argc, argv);
    for (int engine : {0, 1}) {
        const std::string name = engine == 0 ? "SQLite" : "PostgreSQL";
        // The engine is captured by value because the body runs later, in RunSpecifiedBenchmarks,
        // when the loop variable is gone.
        benchmark::RegisterBenchmark((name + "/JournalAll30k").c_str(), [engine](benchmark::State &s) {
            if (useStore(s, engine))
                BM_JournalAll(s);
        })->Unit(benchmark::kMillisecond);
        for (MsaKind kind : {MsaKind::Tobacco, MsaKind::Smokeless})
            benchmark::RegisterBenchmark((name + (kind == MsaKind::Tobacco ? "/TobaccoFile30k" : "/SmokelessFile30k")).c_str(),
                                         [engine, kind](benchmark::State &s) {
                                             if (useStore(s, engine))
                                                 BM_Export(s, kind);
                                         })
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    // The connection closes before the temporary folder is deleted along with its contents.
    gConn().close();
    delete gDir;
    return 0;
}
