// Paged reports, laid out page by page: long tables break between rows and
// carry their header over, groups and sums stay exact across page breaks,
// "Page n of m" is right, and a list looks as the document lays it out.
// Receipts stay one page as long as what they hold.
#include "fixture.h"
#include "programstate.h"
#include "report.h"
#include "reportfile.h"
#include "reportfixture.h"
#include "reportlayout.h"
#include "settings.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>
#include <QtTest>

using namespace pos;
using pos::test::Fixture;

namespace {
#define REQUIRE_POPPLER()                                                                 \
    do {                                                                                  \
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())                        \
            QSKIP("pdftotext is not installed");                                          \
    } while (0)

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page, its lines trimmed and without the empty ones.
QList<QStringList> pdfPages(const QString &pdf)
{
    QList<QStringList> pages;
    for (const QString &page : run("pdftotext", {"-layout", pdf, "-"}).split('\f')) {
        QStringList lines;
        for (const QString &l : page.split('\n'))
            if (!l.trimmed().isEmpty())
                lines << l.simplified();
        if (!lines.isEmpty())
            pages << lines;
    }
    return pages;
}

int pdfPageCount(const QString &pdf)
{
    return QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {pdf})).captured(1).toInt();
}

QSizeF pdfPageSize(const QString &pdf)
{
    const auto m = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(run("pdfinfo", {pdf}));
    return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
}

struct Word {
    double x = 0, y = 0;
    QString text;
};

// The words of the first page with their places, in points.
QList<Word> pdfWords(const QString &pdf)
{
    QList<Word> out;
    static const QRegularExpression word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>");
    auto it = word.globalMatch(run("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}));
    while (it.hasNext()) {
        const auto m = it.next();
        out.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    return out;
}

// A listing of :Rows numbered rows in groups of 70, each group a table with
// a header row and a total row. Row :Tall has three more lines. A cell may
// be given more markup (`extra`), and the rows' cells their attributes.
QString listingFile(bool pageNumbers, const QString &extra = QString())
{
    return QString(R"([report]
title: Listing
paper: Letter
margins: 15mm
font: DejaVu Sans 9pt
page numbers: %1
[parameters]
Rows: integer
Tall: integer
[query lines]
N: integer
Amount: money
Tall: flag
group: G
sum: Amount
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :Rows)
SELECT i AS "N", 'Item ' || i AS "Name", i * 10000 AS "Amount", (i - 1) / 70 + 1 AS "G",
       CASE WHEN i = :Tall THEN 1 ELSE 0 END AS "Tall"
FROM n ORDER BY i
[layout]
<h2>Listing</h2>
{{#lines_groups}}
<p><b>Group {{key}}</b></p>
<table width="100%" cellspacing="0" cellpadding="2">
<thead><tr style="background-color:#e8e8e8"><th align="left">No.</th><th>Name</th><th align="right">Amount</th></tr></thead>
{{#rows}}<tr><td>{{N}}</td><td>{{Name}}{{#Tall}}<br>second line<br>third line<br>fourth line{{/Tall}}%2</td><td align="right" valign="bottom">{{Amount}}</td></tr>
{{/rows}}
<tr><td></td><td><b>Group {{key}} total</b></td><td align="right"><b>{{#sum}}{{Amount}}{{/sum}}</b></td></tr>
</table>
{{/lines_groups}}
<p>All {{lines_count}} rows: {{#lines_sum}}{{Amount}}{{/lines_sum}}</p>
)")
        .arg(pageNumbers ? "yes" : "no", extra);
}

QString dollars(qint64 d) { return Money::dollars(d).toCurrency(); }

// The page (0 based) and line of the first line that starts with the text.
std::pair<int, int> find(const QList<QStringList> &pages, const QString &start)
{
    for (int p = 0; p < pages.size(); ++p)
        for (int l = 0; l < pages[p].size(); ++l)
            if (pages[p][l] == start || pages[p][l].startsWith(start + ' '))
                return {p, l};
    return {-1, -1};
}
}

class TestPagedReports : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgramState(); }
    void longListBreaksBetweenRows_data();
    void longListBreaksBetweenRows();
    void tallRowMovesToTheNextPageWhole();
    void listLooksAsTheDocumentLaysItOut();
    void rowsFromTheQueryLookAsTheirHtml_data();
    void rowsFromTheQueryLookAsTheirHtml();
    void receiptIsOnePageAsLongAsItsContent();
    void pdfWrittenASliceAtATime();
};

void TestPagedReports::longListBreaksBetweenRows_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("byRows");
    QTest::newRow("rows laid out one by one") << QString() << true;
    // A cell with an anchor keeps the table with the document, which
    // repeats the header too, but may break a row between its cells.
    QTest::newRow("table left to the document") << QString("<a name=\"here\"></a>") << false;
}

void TestPagedReports::longListBreaksBetweenRows()
{
    QFETCH(QString, extra);
    QFETCH(bool, byRows);
    REQUIRE_POPPLER();
    Fixture f;
    const int rows = 200; // 3 groups of 70, 70, 60 rows over 4 pages
    Report r;
    QVERIFY2(r.open(test::writeReportFile(f.dir(), "listing.rpt", listingFile(true, extra))), qPrintable(r.error()));
    QVERIFY(r.setParameter("Rows", rows));
    QVERIFY(r.setParameter("Tall", 0));
    const QString pdf = f.dir() + "/listing.pdf";
    QVERIFY2(r.writePdf(pdf), qPrintable(r.error()));
    const QList<QStringList> pages = pdfPages(pdf);
    const int count = r.pageCount();
    QVERIFY2(count >= 4, qPrintable(QString::number(count)));
    QCOMPARE(pdfPageCount(pdf), count);
    QCOMPARE(pages.size(), count);

    for (int p = 0; p < count; ++p) {
        QCOMPARE(pages[p].last(), QString("Page %1 of %2").arg(p + 1).arg(count));
        {
            // Every page with rows shows the header above them.
            const int firstRow = pages[p].indexOf(QRegularExpression("^\\d+ Item \\d+ .*"));
            if (firstRow >= 0)
                QVERIFY2(pages[p].indexOf("No. Name Amount") >= 0
                             && pages[p].indexOf("No. Name Amount") < firstRow,
                         qPrintable(pages[p].join('\n')));
        }
    }
    // Every row once, in order, and whole on its line.
    int page = 0, line = 0;
    for (int i = 1; i <= rows; ++i) {
        const auto [p, l] = find(pages, QString("%1 Item %1").arg(i));
        QVERIFY2(p >= 0, qPrintable(QString("row %1 missing").arg(i)));
        if (byRows || pages[p][l].contains('$'))
            QCOMPARE(pages[p][l], QString("%1 Item %1 %2").arg(i).arg(dollars(i)));
        QVERIFY2(p > page || (p == page && l > line), qPrintable(QString("row %1 out of order").arg(i)));
        std::tie(page, line) = std::pair(p, l);
    }
    // The groups' sums, the first two spanning a page break, and the total.
    const QList<std::pair<int, int>> groups = {{1, 70}, {71, 140}, {141, 200}};
    for (int g = 0; g < groups.size(); ++g) {
        const auto [from, to] = groups[g];
        const qint64 sum = qint64(from + to) * (to - from + 1) / 2;
        const auto [p, l] = find(pages, QString("Group %1 total").arg(g + 1));
        QVERIFY(p >= 0);
        QCOMPARE(pages[p][l], QString("Group %1 total %2").arg(g + 1).arg(dollars(sum)));
        QCOMPARE(find(pages, QString("Group %1").arg(g + 1)).first, find(pages, QString("%1 Item %1").arg(from)).first);
    }
    QVERIFY(find(pages, QString("%1 Item %1").arg(70)).first > find(pages, "1 Item 1").first);
    QCOMPARE(pages.last().at(pages.last().size() - 2), QString("All 200 rows: %1").arg(dollars(200 * 201 / 2)));
}

void TestPagedReports::tallRowMovesToTheNextPageWhole()
{
    REQUIRE_POPPLER();
    Fixture f;
    Report r;
    QVERIFY(r.open(test::writeReportFile(f.dir(), "listing.rpt", listingFile(true))));
    QVERIFY(r.setParameter("Rows", 60));
    QVERIFY(r.setParameter("Tall", 0));
    const QString pdf = f.dir() + "/listing.pdf";
    QVERIFY(r.writePdf(pdf));
    // The last row of the first page, when all rows are alike.
    QList<QStringList> pages = pdfPages(pdf);
    int last = 0;
    for (int i = 1; i <= 60; ++i)
        if (find(pages, QString("%1 Item %1").arg(i)).first == 0)
            last = i;
    QVERIFY2(last > 1 && last < 60, qPrintable(QString::number(last)));

    // That row made four lines tall no longer fits: it starts the next page,
    // all of it, and the amount sits at its bottom.
    QVERIFY(r.setParameter("Tall", last));
    QVERIFY(r.writePdf(pdf));
    pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(find(pages, QString("%1 Item %1").arg(last - 1)).first, 0);
    const auto [p, l] = find(pages, QString("%1 Item %1").arg(last));
    QCOMPARE(p, 1);
    QCOMPARE(pages[1].mid(l, 4), QStringList({QString("%1 Item %1").arg(last), "second line", "third line",
                                              QString("fourth line %1").arg(dollars(last))}));
    QCOMPARE(find(pages, QString("%1 Item %1").arg(last + 1)), std::pair(1, l + 4));
}

// The rows of a long table, laid out one by one, land where the document
// would put them: the same words at the same places on the page.
void TestPagedReports::listLooksAsTheDocumentLaysItOut()
{
    REQUIRE_POPPLER();
    Fixture f;
    Report r;
    QVERIFY(r.open(test::writeReportFile(f.dir(), "listing.rpt", listingFile(false))));
    QVERIFY(r.setParameter("Rows", 40));
    QVERIFY(r.setParameter("Tall", 7));
    const QString ours = f.dir() + "/ours.pdf";
    QVERIFY(r.writePdf(ours));
    QCOMPARE(r.pageCount(), 1);

    const QString theirs = f.dir() + "/document.pdf";
    {
        QPdfWriter w(theirs);
        w.setResolution(300);
        w.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                    QPageLayout::Millimeter));
        const QRect body = w.pageLayout().paintRectPixels(300);
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&w);
        QFont font("DejaVu Sans");
        font.setPointSizeF(9);
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setPageSize(QSizeF(body.width(), body.height()));
        doc.setHtml(r.html());
        QPainter p(&w);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&p, ctx);
    }
    const QList<Word> words = pdfWords(ours), expected = pdfWords(theirs);
    QVERIFY(words.size() > 150);
    QCOMPARE(words.size(), expected.size());
    for (int i = 0; i < words.size(); ++i) {
        const QString at = QString("%1 at %2,%3, the document's %4 at %5,%6")
                               .arg(words[i].text).arg(words[i].x).arg(words[i].y)
                               .arg(expected[i].text).arg(expected[i].x).arg(expected[i].y);
        // A tenth of a point is the rounding of a place on the page.
        QVERIFY2(words[i].text == expected[i].text && qAbs(words[i].x - expected[i].x) < 0.2
                     && qAbs(words[i].y - expected[i].y) < 0.2,
                 qPrintable(at));
    }
}

// The lines of the Detailed Sales report's shape: groups of seven, a key
// with runs of blanks, texts with markup characters and one long enough to
// break its cell into lines.
const char *kDetailedLines = R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
SELECT 'Invoice ' || ((i - 1) / 7 + 1) || '  2026-06-01  10:00 AM   cashier 7' AS "Invoice", 'P' || i AS "ProductID",
       CASE WHEN i % 50 = 0 THEN 'Joe''s Bread & Milk <fresh>, a description long enough to break its cell into two lines or more'
            ELSE 'Item ' || i END AS "ItemDescription",
       (i % 3 + 1) * 10000 AS "Qty", (99 + i) * 100 AS "UnitPrice", CASE WHEN i % 4 = 0 THEN 36000 ELSE 0 END AS "tax",
       (i % 3 + 1) * (99 + i) * 100 AS "Extension", CASE WHEN i % 4 = 0 THEN 3600 ELSE 0 END AS "LineTax"
FROM n ORDER BY i)";

void TestPagedReports::rowsFromTheQueryLookAsTheirHtml_data()
{
    QTest::addColumn<QString>("report"); // "" = the listing, "sized" = numbered rows with widths
    QTest::newRow("a table of each group") << QString();
    QTest::newRow("one table with the groups in it") << QString("Reports/DetailedSales.rpt");
    // Too many rows that set widths of their own: the document lays the
    // table out with the text around it.
    QTest::newRow("a table left to the document") << QString("sized");
}

// The rows of the lists, laid out from the query's rows, give the pages
// that the filled layout's HTML gives: the same lines on the same pages.
void TestPagedReports::rowsFromTheQueryLookAsTheirHtml()
{
    QFETCH(QString, report);
    REQUIRE_POPPLER();
    Fixture f;
    QString path = report.isEmpty() ? test::writeReportFile(f.dir(), "listing.rpt", listingFile(true))
                                    : report == "sized" ? test::numberedListing(f.dir())
                                                        : ReportFiles::locate(report);
    if (report == "sized") {
        QFile numbered(path);
        QVERIFY(numbered.open(QIODevice::ReadOnly));
        path = test::writeReportFile(f.dir(), "sized.rpt",
                                     QString::fromUtf8(numbered.readAll()).replace("<td>{{N}}</td>", "<td width=\"10%\">{{N}}</td>"));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    Report r;
    QVERIFY2(r.open(path), qPrintable(r.error()));
    if (report.isEmpty()) {
        QVERIFY(r.setParameter("Rows", 200));
        QVERIFY(r.setParameter("Tall", 75));
    } else if (report == "sized") {
        QVERIFY(r.setParameter("Rows", 120));
    } else {
        QVERIFY(r.setQuery("main", kDetailedLines));
        QVERIFY(r.setField("xcp", "Joe's Bread & Milk"));
    }
    const QString ours = f.dir() + "/rows.pdf", theirs = f.dir() + "/html.pdf";
    QVERIFY2(r.writePdf(ours), qPrintable(r.error()));
    {
        reportengine::FileDef def;
        QCOMPARE(reportengine::parseFile(text, def), QString());
        reportengine::FilledReport html;
        html.html = r.html();
        QPdfWriter w(theirs);
        w.setResolution(300);
        reportengine::LaidOutReport laid(def, def.paper, def.orientation, std::move(html), &w);
        QVERIFY(laid.layOutSome(-1));
        QPainter p(&w);
        for (int i = 0; i < laid.pageCount(); ++i) {
            if (i > 0)
                w.newPage();
            laid.paintPage(p, i);
        }
    }
    QList<QStringList> a = pdfPages(ours), b = pdfPages(theirs);
    QVERIFY(a.size() >= 2);
    QCOMPARE(a.size(), b.size());
    for (int p = 0; p < a.size(); ++p) {
        a[p] = a[p].filter(QRegularExpression("^(?!Printed )"));
        b[p] = b[p].filter(QRegularExpression("^(?!Printed )"));
        QCOMPARE(a[p], b[p]);
    }
    if (report == "sized") {
        QVERIFY(std::any_of(a.begin(), a.end(), [](const QStringList &page) { return page.contains("120 Row 120 $120.00"); }));
    } else if (!report.isEmpty()) {
        QVERIFY(a[0].contains("Invoice 1 2026-06-01 10:00 AM cashier 7"));
        QVERIFY(std::any_of(a.begin(), a.end(), [](const QStringList &page) {
            return !page.filter("P50 Joe's Bread & Milk <fresh>, a description").isEmpty();
        }));
    }
}

void TestPagedReports::receiptIsOnePageAsLongAsItsContent()
{
    REQUIRE_POPPLER();
    Fixture f;
    test::SaleFixture sale;
    const QString pdf = f.dir() + "/receipt.pdf";
    Report r;
    QVERIFY(r.open("CashReceipt.rpt"));
    QVERIFY(r.setParameter("InvoiceID", sale.invoiceId));
    QVERIFY(r.writePdf(pdf));
    const QSizeF shortOne = pdfPageSize(pdf);
    QCOMPARE(pdfPageCount(pdf), 1);

    for (int i = 0; i < 70; ++i)
        sale.line("200001", Quantity::whole(1), Money::fromCents(129), Quantity());
    QVERIFY(r.writePdf(pdf));
    QCOMPARE(r.pageCount(), 1);
    QCOMPARE(pdfPageCount(pdf), 1);
    const QSizeF longOne = pdfPageSize(pdf);
    QCOMPARE(longOne.width(), shortOne.width());
    // 70 more lines of two text lines each.
    QVERIFY2(longOne.height() > shortOne.height() + 70 * 2 * 9, qPrintable(QString::number(longOne.height())));
    const QList<QStringList> pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].filter("Bananas").size(), 71);
    QVERIFY(pages[0].last().contains("Thank you"));
}

// A PDF made from the event loop says how far it is; cancelled, it leaves no
// file, not even a part of one, and an earlier file of that name as it was.
void TestPagedReports::pdfWrittenASliceAtATime()
{
    REQUIRE_POPPLER();
    Fixture f;
    Report r;
    QVERIFY(r.open(test::numberedListing(f.dir())));
    QVERIFY(r.setParameter("Rows", 20000));
    QVERIFY(r.run());
    const QString folder = f.dir() + "/out", pdf = folder + "/numbered.pdf";
    QVERIFY(QDir().mkpath(folder));

    std::unique_ptr<ReportJob> job(r.startPdf(pdf, nullptr));
    QVERIFY(job);
    job->start();
    QVERIFY(!job->isFinished());
    QVERIFY(job->progress() < 1);
    job->cancel();
    QVERIFY(job->isFinished() && job->cancelled() && !job->ok());
    QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

    QFile earlier(pdf);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    job.reset(r.startPdf(pdf, nullptr));
    job->start();
    QTRY_VERIFY_WITH_TIMEOUT(job->pagesWritten() > 0, 30000);
    QVERIFY(!job->isFinished());
    job.reset(); // a job that goes is cancelled
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"numbered.pdf"});
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    earlier.close();

    // Made whole, from the event loop.
    job.reset(r.startPdf(pdf, nullptr));
    double last = -1;
    bool rising = true;
    connect(job.get(), &ReportJob::progressed, this, [&] {
        rising = rising && job->progress() >= last;
        last = job->progress();
    });
    job->start();
    QTRY_VERIFY_WITH_TIMEOUT(job->isFinished(), 60000);
    QVERIFY2(job->ok(), qPrintable(job->error()));
    QVERIFY(rising);
    QCOMPARE(last, 1.0);
    QCOMPARE(pdfPageCount(pdf), job->pageCount());
    const QList<QStringList> pages = pdfPages(pdf);
    QCOMPARE(pages.last().last(), QString("Page %1 of %1").arg(job->pageCount()));
    QCOMPARE(pages.last().at(pages.last().size() - 2), QString("20000 rows: $200,010,000.00"));
}

QTEST_MAIN(TestPagedReports)
#include "tst_pagedreports.moc"
