// The report engine and the shipped report files: receipts rendered from
// a fixture sale, the checks a report file gets, typed selections.
#include "fixture.h"
#include "programstate.h"
#include "report.h"
#include "reportfixture.h"
#include "settings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace pos;
using pos::test::Fixture;

namespace {
// pdftotext of a PDF file ("" when the tool is missing).
QString pdfText(const QString &pdf)
{
    // An empty result makes the caller skip its PDF checks, so a machine without the tool can
    // still run the tests.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        return {};
    QProcess p;
    // The "-" sends the text to standard output, where it is read below, and -layout keeps words
    // that share a printed line on one line of text.
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Trims both ends and drops blank lines, so comparisons do not depend on indentation or vertical
// spacing. Spaces inside a line stay as they are.
QStringList nonEmptyLines(const QString &text)
{
    QStringList out;
    for (const QString &l : text.split('\n'))
        if (!l.trimmed().isEmpty())
            out << l.trimmed();
    return out;
}
}

// Qt Test runs each private slot as a test, except cleanup() and the _data slots. A _data slot
// fills the table for the test of the same name, which then runs once per row and reads it with
// QFETCH.
class TestReports : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row, also after a failed one, so
    // the reset does not depend on a test reaching its end.
    void cleanup() { resetProgramState(); }
    void cashReceiptInBothWidths_data();
    void cashReceiptInBothWidths();
    void rollGrowsPagesBreak();
    void filesAreFoundByName();
    void fileChecks_data();
    void fileChecks();
    void selectionIsTypedAndBound();
    void sumsGroupsAndFields();
    void everyShippedFileRuns_data();
    void everyShippedFileRuns();
};

void TestReports::cashReceiptInBothWidths_data()
{
    QTest::addColumn<QString>("cols");
    QTest::newRow("40 columns") << "40";
    QTest::newRow("80 columns") << "80";
}

// Checks the sale's receipt as text first, then as a PDF from the same Report. The expected
// amounts hang together: $10.71 + $0.29 tax = $11.00, and $10.00 cash + $5.00 check - $11.00 =
// $4.00 change.
void TestReports::cashReceiptInBothWidths()
{
    QFETCH(QString, cols);
    Fixture f;
    test::SaleFixture sale;
    // Has to be set before open(), which picks the file by this width. The path check below proves
    // that the right folder was used.
    Settings::set("Report", "Cols", cols);
    Report r;
    QVERIFY2(r.open("CashReceipt.rpt"), qPrintable(r.error()));
    QVERIFY(r.path().contains(cols + "ColumnReports/"));
    QVERIFY(r.setParameter("InvoiceID", sale.invoiceId));
    const QStringList lines = nonEmptyLines(r.text());
    QVERIFY2(!lines.isEmpty(), qPrintable(r.error()));

    // In the order the receipt prints them.
    const QStringList expected = {
        "Joe's Bread & Milk", "12 Main Street", "Springfield, IL 62701", "Tel. 555-0100",
        QString("Invoice # %1").arg(sale.invoiceId), "3/7/2026 10:15 AM", "Cashier: 7 Ann Smith",
        "Whole Milk 1 Gal", "$3.99", "$7.98", "T", "Bananas", "$1.29", "$3.03",
        "Sub-Total", "$10.71", "Tax", "$0.29", "TOTAL", "$11.00",
        "Cash", "$10.00", "Check", "$5.00", "Change", "$4.00",
    };
    // Index of the line that held the last match. It only moves forward, so a text that prints too
    // early is reported as missing.
    int at = 0;
    for (const QString &want : expected) {
        int found = -1;
        // Stops at the first match, so later texts keep as many lines as possible to be found in.
        // A text must be the whole line or stand at its start or end, set off by a space: "T" does
        // not match "TOTAL", nor "$1.29" a line ending in "$11.29".
        for (int i = at; i < lines.size() && found < 0; ++i)
            if (lines[i] == want || lines[i].endsWith(' ' + want) || lines[i].startsWith(want + ' '))
                found = i;
        QVERIFY2(found >= 0, qPrintable(QString("\"%1\" missing after line %2 of:\n%3").arg(want).arg(at).arg(lines.join('\n'))));
        at = found; // one printed line may hold several of these
    }
    // Tenders that were not used do not print.
    for (const char *absent : {"Credit card", "Debit card", "House account", "Food stamps", "Tax exempt"})
        QVERIFY2(!lines.join('\n').contains(absent), absent);

    // The PDF holds the same text.
    const QString pdf = f.dir() + "/receipt.pdf";
    QVERIFY2(r.writePdf(pdf), qPrintable(r.error()));
    const QString fromPdf = pdfText(pdf);
    if (!fromPdf.isEmpty()) {
        QVERIFY(fromPdf.contains("Joe's Bread & Milk"));
        QVERIFY(fromPdf.contains("$11.00"));
    }
}

// The same long receipt on both papers: the narrow form stays one page however many lines it has,
// the wide form breaks.
void TestReports::rollGrowsPagesBreak()
{
    Fixture f;
    test::SaleFixture sale;
    // The fixture's sale already has two lines, so these make 72.
    for (int i = 0; i < 70; ++i)
        sale.line("200001", Quantity::whole(1), Money::fromCents(129), Quantity());
    Report roll;
    QVERIFY(roll.open("CashReceipt.rpt"));
    QVERIFY(roll.setParameter("InvoiceID", sale.invoiceId));
    QCOMPARE(roll.pageCount(), 1); // one long strip of paper

    // A second Report is opened after the change, because the width decides which file open()
    // finds.
    Settings::set("Report", "Cols", "80");
    Report page;
    QVERIFY(page.open("CashReceipt.rpt"));
    QVERIFY(page.setParameter("InvoiceID", sale.invoiceId));
    QCOMPARE(page.pageCount(), 2); // 72 lines do not fit on one Letter page
}

// Only the lookup is tested here, so the files hold just "x" and are never opened as reports.
void TestReports::filesAreFoundByName()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    const QString root = f.dir() + "/data/reports";
    const QString narrow = test::writeReportFile(root + "/40ColumnReports", "CashReceipt.rpt", "x");
    const QString wide = test::writeReportFile(root + "/80ColumnReports", "CashReceipt.rpt", "x");
    const QString common = test::writeReportFile(root, "RecWO_PO.rpt", "x");
    const QString menu = test::writeReportFile(root + "/Reports", "sales.rpt", "x");
    // Points the lookup at the folder built above instead of the usual report files.
    qputenv("BRISQUELPOS_DATA_DIR", (f.dir() + "/data").toUtf8());
    // Case, a missing extension and a leading backslash make no difference. A folder does:
    // "Reports/Sales" is found, while plain "Sales.rpt" is not, although the file exists in
    // Reports. A name without a file, or an empty one, gives an empty path.
    const QList<QPair<QString, QString>> cases = {
        {"CashReceipt.rpt", narrow}, {"cashreceipt", narrow}, {"\\CashReceipt.rpt", narrow},
        {"RecWO_PO.rpt", common},    {"Reports/Sales.RPT", menu}, {"Reports/Sales", menu},
        {"Reports/Nope", ""},        {"Sales.rpt", ""},          {"", ""},
    };
    for (const auto &[name, path] : cases)
        QVERIFY2(ReportFiles::locate(name) == path, qPrintable(name + " -> " + ReportFiles::locate(name)));
    // Same name, other width, other file; a file outside the column folders is found whatever the
    // width.
    Settings::set("Report", "Cols", "80");
    QCOMPARE(ReportFiles::locate("CashReceipt.rpt"), wide);
    QCOMPARE(ReportFiles::locate("RecWO_PO.rpt"), common);
    // The variable would outlive the fixture and its folder, and later tests in this process look
    // up reports too.
    qunsetenv("BRISQUELPOS_DATA_DIR");
}

// Each fault of a report file or of its use: no output, and an error that
// says what is wrong.
void TestReports::fileChecks_data()
{
    // "-" asks for a name that no file has.
    QTest::addColumn<QString>("file");      // report file text ("" uses CashReceipt.rpt)
    QTest::addColumn<QString>("parameter"); // name=value to set ("" none)
    QTest::addColumn<QString>("error");     // part of the error text

    // A sound beginning, so that a row built on it fails only for the fault it adds.
    const QString head = "[report]\ntitle: T\n[parameters]\nInvoiceID: integer\n";
    QTest::newRow("missing file") << "-" << "" << "\"NoSuch.rpt\" was not found";
    QTest::newRow("no layout") << "[report]\ntitle: T\n" << "" << "no [layout]";
    QTest::newRow("unknown parameter in query") << head + "[query q]\nSELECT 1 WHERE 1 = :Invoice\n[layout]\nx"
                                                << "" << ":Invoice, which is not a parameter";
    QTest::newRow("unknown kind") << head + "[query q]\nA: dollars\nSELECT 1 AS \"A\"\n[layout]\nx" << ""
                                  << "not a column kind";
    QTest::newRow("broken layout") << head + "[layout]\n{{#q}}open" << "" << "layout of";
    QTest::newRow("unknown parameter name") << "" << "Invoice=1" << "has no parameter \"Invoice\"";
    QTest::newRow("not a number") << "" << "InvoiceID=12abc" << "\"12abc\" is not a whole number";
    QTest::newRow("no parameter given") << "" << "" << "needs the value of InvoiceID";
    QTest::newRow("query error") << head + "[query q]\nSELECT \"InvoiceID\" FROM \"NoSuchTable\" WHERE \"InvoiceID\" = :InvoiceID\n[layout]\n{{#q}}{{/q}}"
                                 << "InvoiceID=1" << "could not read its data (q)";
    // The column is InvoiceID, so InvoiceId is unknown: field names are case-sensitive. One
    // message lists both unknown names, the one inside the section and the one outside.
    QTest::newRow("unknown field in layout") << head + "[query q]\nSELECT \"InvoiceID\" FROM \"Invoices\" WHERE \"InvoiceID\" = :InvoiceID\n[layout]\n{{#q}}{{InvoiceId}}{{/q}} {{storename}}"
                                             << "InvoiceID=1" << "names InvoiceId, storename";
    QTest::newRow("no such invoice") << "" << "InvoiceID=999" << "found no invoice for InvoiceID 999";
}

// A fault may show in open(), in setParameter() or only when output is asked for. The test does
// not fix which: it goes on as far as the calls succeed and then looks for the row's error text.
void TestReports::fileChecks()
{
    QFETCH(QString, file);
    QFETCH(QString, parameter);
    QFETCH(QString, error);
    Fixture f;
    test::SaleFixture sale;
    QString name = "CashReceipt.rpt";
    if (file == "-")
        name = "NoSuch.rpt";
    else if (!file.isEmpty())
        name = test::writeReportFile(f.dir(), "t.rpt", file);

    Report r;
    bool ok = r.open(name);
    // Splits at the first "=", so "InvoiceID=12abc" gives the name InvoiceID and the value 12abc.
    // With no parameter in the row nothing is set, which leads to the "needs the value" error.
    if (ok && !parameter.isEmpty())
        ok = r.setParameter(parameter.section('=', 0, 0), parameter.section('=', 1));
    const QString pdf = f.dir() + "/out.pdf";
    if (ok) {
        // All three kinds of output must refuse. The error is read after them, so it must still
        // name the fault by then.
        QCOMPARE(r.text(), QString());
        QVERIFY(!r.writePdf(pdf));
        QCOMPARE(r.pageCount(), 0);
    }
    QVERIFY2(r.error().contains(error), qPrintable(r.error()));
    QVERIFY(!QFile::exists(pdf) || QFileInfo(pdf).size() == 0 || !ok);
}

// A selection value never changes what the query does: typed, then bound.
void TestReports::selectionIsTypedAndBound()
{
    Fixture f;
    test::SaleFixture sale;
    Report r;
    QVERIFY(r.open("CashReceipt.rpt"));
    // Integer parameters are checked when set: text after the digits is refused, and 1.5 is
    // refused rather than rounded. The report stays usable after a refusal.
    QVERIFY(!r.setParameter("InvoiceID", QString("%1 OR 1=1").arg(sale.invoiceId)));
    QVERIFY(!r.setParameter("InvoiceID", 1.5));
    QVERIFY(r.setParameter("InvoiceID", QString::number(sale.invoiceId))); // digits as text are fine
    QVERIFY(!r.text().isEmpty());

    // A text key with quotes matches nothing, and the report says so
    // instead of printing every receiving.
    gConn().insert("ReceivedNoPo", {{"ReceivedID", "R-1"}, {"PLU", "200001"}, {"Received", Quantity::whole(3).toDb()},
                                    {"Cost", Money::fromCents(50).toDb()}});
    Report rec;
    QVERIFY2(rec.open("RecWO_PO.rpt"), qPrintable(rec.error()));
    // A text parameter accepts any characters, so this value is taken here and only fails to match
    // in the query.
    QVERIFY(rec.setParameter("ReceivedID", "x' OR '1'='1"));
    QCOMPARE(rec.text(), QString());
    QVERIFY2(rec.error().contains("found no receiving"), qPrintable(rec.error()));
    // A new value on the same Report must run the query again; the earlier empty result and its
    // error do not stick.
    QVERIFY(rec.setParameter("ReceivedID", "R-1"));
    QVERIFY(rec.text().contains("Bananas"));
    // Without a key there is no selection, so no report either.
    Report none;
    QVERIFY(none.open("RecWO_PO.rpt"));
    QCOMPARE(none.text(), QString());
    QVERIFY2(none.error().contains("needs the value of"), qPrintable(none.error()));
}

// Runs a small report of its own to check computed columns, grouping, sums and fields that the
// program fills in.
void TestReports::sumsGroupsAndFields()
{
    Fixture f;
    test::SaleFixture sale;
    sale.line("X1", *Quantity::fromText("0.5"), Money::fromCents(333), Quantity()); // 1.665 -> $1.67
    // Puts the new line in a department of its own; the fixture's two lines are in Grocery, so
    // there are two groups.
    gConn().exec(R"(UPDATE "InvoiceDetails" SET "DeptID" = 'Deli' WHERE "ProductID" = 'X1')");
    // The query's name gives the layout its lines_groups, lines_count and lines_sum. Extension is
    // not selected but computed per row from Qty and UnitPrice. ORDER BY puts Deli before Grocery,
    // the order expected below.
    const QString path = test::writeReportFile(f.dir(), "groups.rpt", R"([report]
title: By department
paper: A4
[parameters]
InvoiceID: integer
[fields]
xcp: nobody
[query lines]
Qty: quantity
UnitPrice: money
Extension: money = Qty * UnitPrice
group: DeptID
sum: Qty Extension
# a comment among the statement's lines is no part of it
SELECT "DeptID", "Qty", "UnitPrice" FROM "InvoiceDetails" WHERE "OrderID" = :InvoiceID
# nor after them
ORDER BY "DeptID", "InvoiceDetailID"
# the layout follows
[layout]
<p>{{xcp}} / {{InvoiceID}}</p>
{{#lines_groups}}<p>[{{key}}: {{count}} lines, {{#sum}}{{Qty}} = {{Extension}}{{/sum}}]</p>{{/lines_groups}}
<p>all {{lines_count}}: {{#lines_sum}}{{Qty}} = {{Extension}}{{/lines_sum}}</p>
)");
    Report r;
    QVERIFY2(r.open(path), qPrintable(r.error()));
    QVERIFY(r.setField("xcp", "Joe's Bread & Milk"));
    QVERIFY(!r.setField("subheading", "ignored")); // not in the file: ignored
    QVERIFY(r.setParameter("InvoiceID", sale.invoiceId));
    const QStringList lines = nonEmptyLines(r.text());
    // Grocery is 2 x $3.99 = $7.98 plus 2.35 x $1.29 = $3.03, together $11.01 for a quantity of
    // 4.35. With Deli's 0.5 and $1.67 the totals are 4.85 and $12.68.
    QCOMPARE(lines, QStringList({QString("Joe's Bread & Milk / %1").arg(sale.invoiceId),
                                 "[Deli: 1 lines, 0.5 = $1.67]",
                                 "[Grocery: 2 lines, 4.35 = $11.01]",
                                 "all 3: 4.85 = $12.68"}));
}

// Every report file the program ships opens, runs on the fixture and
// shows the store's name: on SQLite, and on PostgreSQL when it runs.
void TestReports::everyShippedFileRuns_data()
{
    QTest::addColumn<QString>("cols");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("postgres");
    for (bool pg : {false, true})
        for (const char *cols : {"40", "80"})
            for (const char *file : {"CashReceipt", "WicReceipt", "ROA", "Adjustment", "Kitchen", "RecWO_PO",
                                     "ManagementBalances", "TotalAmount"}) {
                // A QString, because == on two char pointers would compare addresses, not text.
                const QString one = file;
                // These three run once per engine, under 40 columns, which leaves 8 + 5 = 13 rows
                // for each engine.
                if (QString(cols) == "80" && (one == "RecWO_PO" || one == "ManagementBalances" || one == "TotalAmount"))
                    continue;
                QTest::newRow(qPrintable(QString("%1 %2 %3").arg(pg ? "pg" : "sqlite", cols, file)))
                    << QString(cols) << QString(file) << pg;
            }
}

void TestReports::everyShippedFileRuns()
{
    QFETCH(QString, cols);
    QFETCH(QString, file);
    QFETCH(bool, postgres);
    // Stands before the fixture, which would otherwise be set up on a server that may not be
    // there.
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    test::SaleFixture sale;
    // The sale alone does not feed every report. These rows add a customer balance of $87.66, a
    // receiving of 3 x $0.50 = $1.50 and a total of $12.34, each looked for below.
    gConn().insert("Customers", {{"CustomerNumber", "C-9"}, {"CompanyName", "Ace Diner"},
                                 {"Balance", Money::fromCents(8766).toDb()}});
    gConn().insert("ReceivedNoPo", {{"ReceivedID", "R-1"}, {"PLU", "200001"}, {"Received", Quantity::whole(3).toDb()},
                                    {"Cost", Money::fromCents(50).toDb()}, {"Date", dateToDb(QDate(2026, 3, 7))},
                                    {"time", "10:15:02 AM"}});
    gConn().exec(R"(UPDATE "Total" SET "TotalAmountWic" = ?)", {Money::fromCents(1234).toDb()});
    Settings::set("Report", "Cols", cols);
    Report r;
    QVERIFY2(r.open(file), qPrintable(r.error()));
    // Set only where the file declares it, since setting an undeclared parameter is an error.
    if (r.parameters().contains("InvoiceID"))
        QVERIFY(r.setParameter("InvoiceID", sale.invoiceId));
    // Selects the receiving by date and time instead of by its ReceivedID; both values repeat
    // those inserted above.
    if (file == "RecWO_PO") {
        QVERIFY(r.setParameter("Date", QDate(2026, 3, 7)));
        QVERIFY(r.setParameter("Time", "10:15:02 AM"));
    }
    const QString text = r.text();
    QVERIFY2(!text.isEmpty(), qPrintable(r.error()));
    // The kitchen slip is the one report not checked for the store's name.
    if (file != "Kitchen")
        QVERIFY2(text.contains("Joe's Bread & Milk"), qPrintable(text));
    if (file == "ManagementBalances")
        QVERIFY(text.contains("$87.66"));
    if (file == "RecWO_PO")
        QVERIFY(text.contains("$1.50"));
    if (file == "TotalAmount")
        QVERIFY(text.contains("Amount: $12.34"));
    QVERIFY(r.pageCount() >= 1);
}

// Supplies main() with the application object. The .moc include is needed because the Q_OBJECT
// class is defined in this source file, not in a header.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
