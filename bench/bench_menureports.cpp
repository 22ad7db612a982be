// Every report of the report menu over a month of sales, to PDF: at 10,000,
// 20,000 and 30,000 invoices (goal: each under 3 s on SQLite, the cost
// growing in line with the rows; Detailed Sales, 302, at most 1.3 times its
// PDF floor), on SQLite and, when the test server is there, on PostgreSQL.
// Each report runs as Generate runs it: the catalogue row composed with
// "All" and the month's dates, its first report file.
//
// "first_page_ms": from Generate's printing (Print_Document) to the
// viewer showing its first page (goal: under 0.5 s for 302 at 30,000
// invoices), the rest still being laid out.
//
// The floor of All Transactions (301) and Detailed Sales (302), in the same
// run ("floor_ms", "ratio" = the PDF's time over the floor's): the rows of
// the same statement, amounts formatted, drawn as lines of text (each
// group's key, its rows, its total) on as many pages, the report's paper
// and font, with QPainter::drawText on a QPdfWriter; nothing of the engine.
#include "reportbench.h"
#include "catalogue.h"
#include "demomonth.h"
#include "querycomposer.h"
#include "reportprinting.h"
#include "storeinfo.h"

#include "frmPreviewReport.h"
#include "money.h"
#include "pdffloor.h"
#include "shellscreens.h"

#include <QDir>
#include <QElapsedTimer>

using namespace pos;
using namespace pos::bench;

namespace {

QTemporaryDir *gDir = nullptr;
const QDate kFirst(2026, 6, 1);

bool makeStore(int invoices, std::string *why)
{
    QString error;
    {
        Transaction tx;
        fillCatalogue(gConn(), 2000);
        gConn().exec(R"(UPDATE "LocationInfo" SET "LocationName" = ?, "AddressOne" = ?)", {"Corner Market", "1200 Main St"});
        tx.commit();
    }
    LoadLocationInfo();
    DemoMonthOptions o;
    o.first = kFirst;
    o.days = 30;
    o.salesPerDay = invoices / 30 - 4; // with two payments, a paid-out and a drop a day
    GenerateDemoMonth(o);
    error = EnsureReportCatalogue();
    if (!error.isEmpty()) {
        *why = error.toStdString();
        return false;
    }
    return true;
}

// The floor of a report: its statement's rows as lines of text, a group's
// key over its rows and its total under them, on `pages` pages.
struct FloorShape {
    QString group;      // the grouping column
    QPageLayout::Orientation orientation;
    double points;      // the font's size
};

double drawFloor(const Composed &query, const FloorShape &shape, int pages, const QString &pdf)
{
    QElapsedTimer t;
    t.start();
    FloorLines lines;
    QSqlQuery q = gConn().exec(query.sql, query.values);
    const QSqlRecord rec = q.record();
    const int group = rec.indexOf(shape.group);
    QString key;
    Money sum;
    auto close = [&] {
        if (!key.isEmpty())
            lines.push_back({QStringLiteral("Total ") + key, sum.toCurrency()});
    };
    while (q.next()) {
        if (q.value(group).toString() != key) {
            close();
            key = q.value(group).toString();
            sum = Money();
            lines.push_back({key});
        }
        QStringList cells;
        for (int c = 0; c < rec.count(); ++c) {
            if (c == group)
                continue;
            const QVariant v = q.value(c);
            // Whole numbers are the amounts (ten-thousandths): shown as money.
            if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                const Money m = Money::fromDb(v);
                sum += m;
                cells << m.toCurrency();
            } else {
                cells << v.toString();
            }
        }
        lines.push_back(cells);
    }
    close();
    drawFloorPages(lines, pages,
                   QPageLayout(QPageSize(QPageSize::Letter), shape.orientation, QMarginsF(12, 12, 12, 12),
                               QPageLayout::Millimeter),
                   shape.points, [](int c, double width) { return c * width / 15.0; }, pdf);
    return double(t.nsecsElapsed()) / 1e6;
}

// From Generate's printing to the viewer's first page, in milliseconds;
// then the longest turn of the event loop until the viewer has every page
// ("longest_turn_ms", how long the window may not answer) and its count.
struct FirstPage { double ms = -1, longestTurn = 0; int pages = 0; };

FirstPage firstPage(const PrintRequest &request)
{
    FirstPage out;
    QElapsedTimer t;
    t.start();
    QPointer<frmPreviewReport> viewer = qobject_cast<frmPreviewReport *>(Print_Document(request, nullptr));
    if (!viewer)
        return out;
    while (viewer->crPreview->pageCount() < 1 && viewer->layoutJob() && !viewer->layoutJob()->isFinished())
        QCoreApplication::processEvents();
    out.ms = double(t.nsecsElapsed()) / 1e6;
    while (viewer->layoutJob() && !viewer->layoutJob()->isFinished()) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents();
        out.longestTurn = qMax(out.longestTurn, double(turn.nsecsElapsed()) / 1e6);
    }
    out.pages = viewer->layoutJob() ? viewer->layoutJob()->pageCount() : 0;
    delete viewer;
    return out;
}

void BM_Report(benchmark::State &state, int form)
{
    const std::optional<ReportPopupRow> row = ReadReportPopup(form);
    const QString file = gConn().scalar(R"(SELECT "ReportName" FROM "~ReportFiles" WHERE "FormID" = ? ORDER BY "Sequence")",
                                        {form}).toString();
    ReadReportFileSettings(form, file);
    ComposeChoices c;
    c.dateShown = row->ParaDate;
    c.from = kFirst;
    c.to = kFirst.addDays(29);
    c.numericShown = row->ParaNumeric1;
    c.operatorIndex = row->ParaNumeric1_DefaltOperatorNumber;
    c.numberText = QString::number(row->ParaNumeric1_DefaltValue);
    c.para1 = {row->Para1.Required, false, row->Para1.IsMultiSelect, row->Para1.IsIDString, row->Para1.DatabaseField, {}};
    c.para2 = {row->Para2.Required, false, row->Para2.IsMultiSelect, row->Para2.IsIDString, row->Para2.DatabaseField, {}};
    const QueryComposer qc(c);
    PrintRequest r;
    r.main = qc.reportQuery(row->PrintButtonSQL);
    if (row->RequiredSubReport)
        r.sub = qc.fill(row->SubReportSQL);
    r.reportFileName = file;
    r.subHeading = qc.subHeading(row->ParaNumeric1_PrintCriteriaInReport, row->ParaNumeric1_Caption);
    const QString pdf = QDir(gDir->path()).filePath("report.pdf");
    std::optional<Report> report;
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QString why;
        report = PrepareReport(r, &why);
        if (!report || !report->writePdf(pdf)) {
            state.SkipWithError((report ? report->error() : why).toStdString().c_str());
            return;
        }
        ms += double(t.nsecsElapsed()) / 1e6;
    }
    // Counted after the timed loop: the count lays the report out once more.
    const int pages = report ? report->pageCount() : 0;
    state.counters["pages"] = pages;
    report.reset();
    const FirstPage shown = firstPage(r);
    state.counters["first_page_ms"] = shown.ms;
    state.counters["longest_turn_ms"] = shown.longestTurn;
    state.counters["viewer_pages"] = shown.pages;
    if (form == 301 || form == 302) {
        const FloorShape shape = form == 301 ? FloorShape{"OrderDate", QPageLayout::Landscape, 7}
                                             : FloorShape{"Invoice", QPageLayout::Portrait, 8};
        const double floor = drawFloor(r.main, shape, pages, QDir(gDir->path()).filePath("floor.pdf"));
        state.counters["floor_ms"] = floor;
        state.counters["ratio"] = ms / double(state.iterations()) / floor;
    }
    // Where the time goes: reading the rows and filling the layout alone.
    QString why;
    std::optional<Report> filled = PrepareReport(r, &why);
    QElapsedTimer t;
    t.start();
    if (filled && filled->run())
        state.counters["data_and_fill_ms"] = double(t.nsecsElapsed()) / 1e6;
}

StoreOnDemand gStore("bench_menureports", makeStore);

bool useStore(benchmark::State &state, bool postgres, int invoices) { return gStore.use(state, *gDir, postgres, invoices); }

const int kForms[] = {1, 2, 3, 4, 5, 101, 102, 103, 104, 201, 202, 203, 204, 205, 206, 207, 208,
                      301, 302, 303, 304, 305, 306, 307, 401, 402, 501, 502};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gDir = new QTemporaryDir;
    registerShellScreens(); // the report viewer
    benchmark::Initialize(&argc, argv);
    for (bool postgres : {false, true})
        for (int invoices : {10000, 20000, 30000})
            for (int form : kForms)
                benchmark::RegisterBenchmark(QStringLiteral("%1/%2/form%3")
                                                 .arg(postgres ? "PostgreSQL" : "SQLite")
                                                 .arg(invoices)
                                                 .arg(form)
                                                 .toStdString()
                                                 .c_str(),
                                             [=](benchmark::State &s) {
                                                 if (useStore(s, postgres, invoices))
                                                     BM_Report(s, form);
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    gConn().close();
    delete gDir;
    return 0;
}
