// The report front-end: the query composer, the selection lists, the
// date-range dialog, the report menu and parameter form from Generate to
// the preview, and the WIC export file.
#include "catalogue.h"
#include "frmDtRang.h"
#include "frmPreviewReport.h"
#include "frmReportParameter.h"
#include "frmStart.h"
#include "programstate.h"
#include "querycomposer.h"
#include "reportingcommon.h"
#include "reportingtest.h"
#include "reportprinting.h"
#include "screens.h"
#include "selectionlist.h"
#include "settings.h"
#include "shellscreens.h"
#include "storeinfo.h"
#include "wicexport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>

using namespace pos;
using namespace pos::test;

// The composer table keeps a ListChoice in a typed column and reads it back with QFETCH. Qt Test
// passes such values through QVariant, which needs the type declared here, outside any namespace.
Q_DECLARE_METATYPE(pos::ListChoice)

namespace {

// Builds the choice of a list where particular values were picked. isString decides how they are
// bound later: with false, "10" reaches the query as the number 10, with true, "7" stays the text
// "7".
ListChoice specific(const QString &field, const QVariantList &values, bool multi, bool isString)
{
    return ListChoice{true, true, multi, isString, field, values};
}

QString readFile(const QString &path)
{
    // Latin-1 turns each byte into one character, so line ends and single bytes compare exactly. A
    // file that cannot be opened gives "<missing>", which a comparison cannot mistake for an empty
    // file.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString("<missing>");
}

// Selects the rows of the list (by their first column's text) and presses OK.
void chooseRows(QWidget *w, const QStringList &firstColumn)
{
    auto *list = qobject_cast<PopupList *>(w);
    // A failing QVERIFY returns from this helper, not from the test that called it, so the caller
    // goes on with the list unanswered.
    QVERIFY(list);
    // Each selectRow has to add to the selection rather than replace it. generateToPreview relies
    // on this when it picks two customers and expects "2 Records" on the label.
    for (int r = 0; r < list->rowCount(); ++r)
        if (firstColumn.contains(list->cellText(r, 0)))
            list->Fg->selectRow(r);
    list->cmd[0]->click();
}

// The sales report of the fixture: customers by a multiple list, a date range.
void addSalesByCustomer()
{
    // The query holds xoxFilter ahead of its ORDER BY, so the customer condition has a place of
    // its own, and "Type" = 'Sales' keeps other invoices out. The list's SQL leaves out customer
    // 0. Para1_IDColumn counts from 1: the value taken from a chosen row is the first column,
    // CustomerID.
    addPopup(5, {{"FormTitle", "Sales By Customer"},
                 {"ParaDate", true},
                 {"ParaDateCaption", "Invoice dates"},
                 {"Para1_Required", true},
                 {"Para1_Caption", "Customer"},
                 {"Para1_DefaultValue", "<All customers>"},
                 {"Para1_DatabaseField", "\"CustomerID\""},
                 {"Para1_SQL", R"(SELECT "CustomerID", "CompanyName" FROM "Customers" WHERE "CustomerID" <> 0 ORDER BY "CustomerID")"},
                 {"Para1_IsMultiSelect", true},
                 {"Para1_IDColumn", 1},
                 {"Para1_ColCaptions", "Number, Name"},
                 {"PrintButtonSQL", R"(SELECT "InvoiceID", "CustomerID", "OrderTotal" FROM "Invoices"
                                       WHERE "Type" = 'Sales' AND "OrderDate" BETWEEN xoxPassFromDate AND xoxPassToDate
                                       AND xoxFilter ORDER BY "InvoiceID")"}});
    addReportFile(5, "Fixture.rpt", 1, "Sales", "Sales By Customer");
}

// The layout prints one "#invoice cCustomer amount" piece for each row of the main query and then
// a total, so a test can look for text such as "Total $17.50 of 3". A query used with it must
// return columns named InvoiceID, CustomerID and OrderTotal. The square brackets around
// subheadingp let a test check where the sub heading starts and ends.
const char *kFixtureReport = R"([report]
title: Fixture
paper: Letter
page numbers: yes

[fields]
reporttitle:
subheadingp:
OpBal:
xcp:

[query main]
OrderTotal: money
sum: OrderTotal

[layout]
<p>{{xcp}}</p><p>{{reporttitle}}</p><p>[{{subheadingp}}]</p>
{{#main}}<p>#{{InvoiceID}} c{{CustomerID}} {{OrderTotal}}</p>{{/main}}
<p>Total {{#main_sum}}{{OrderTotal}}{{/main_sum}} of {{main_count}}</p>
)";

} // namespace

// Qt Test runs the private slots as tests and finds the rows of a test by the name with _data at
// its end. That is why two of the data functions just forward to generateToPreview_data: three
// tests run once for each database engine from one table.
class TestReportMenu : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, not before each one, so what it registers has
    // to outlast the cleanup() between tests.
    void initTestCase() { registerShellScreens(); } // the viewer
    // Runs after each test and after each data row, also when one has failed. The previews are not
    // modal and can still be open when a test ends, so they are deleted here before the program
    // state is reset.
    void cleanup()
    {
        // topLevelWidgets() returns a list of its own, so deleting a window inside the loop does
        // not disturb the iteration.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmPreviewReport *>(w))
                delete w;
        resetProgramState();
    }

    void composer_data();
    void composer();
    void composerRefusesWhatIsNotANumber();
    void storeRowWithoutFilterMark_data() { generateToPreview_data(); }
    void storeRowWithoutFilterMark();
    void subHeading();
    void joinMultiSelection();
    void reportingTitleAndSettings();
    void lastExecution_data();
    void lastExecution();
    void menuItemStoresItsFormNumber();
    void rawSqlMode();
    void dateRangeDialog();
    void listCaptionsAndHiddenColumns();
    void listCancelEscapeAndCloseAreEqual();
    void listRemembersChoicePerFormAndTitle();
    void listFilterCopyAndReload();
    void parameterFormLayout();
    void numberBoxTakesDigitsOnly();
    void compulsoryParameter();
    void reportFileChoice();
    void generateToPreview_data();
    void generateToPreview();
    void parameterListFailureReturnsToForm();
    void catalogueFile();
    void catalogueUpgrade_data() { generateToPreview_data(); }
    void catalogueUpgrade();
    void wicExport();
    void wicExportFromTheForm();
    void wicExportFailures();
    void reversedRangeTypedIntoTheForm();
};

// Each row gives a query text, the two list choices, and the exact SQL and values expected. The
// dates, the operator and the number are the same for the whole table and are set in composer():
// 2007-06-01 to 2007-06-30, operator index 3 and "5". Values must stand in the order of their
// question marks, because binding goes by position.
void TestReportMenu::composer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("report");      // the report's own query (else a list or sub query)
    QTest::addColumn<ListChoice>("para1");
    QTest::addColumn<ListChoice>("para2");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");

    // A default choice adds no condition, so a row using it shows the effect of the other parts
    // alone.
    const ListChoice none;
    // Unlike specific(), the second flag is false: the list stands on "All". The 7 is there to
    // show that a leftover value is ignored, as the expected values of the rows using this choice
    // hold no 7 from it.
    const ListChoice all{true, false, false, false, "\"CustomerID\"", {7}};
    const ListChoice seven = specific("\"CustomerID\"", {7}, false, false);
    // The values are texts, as a list returns them, but the field is not a text field, so the rows
    // below expect the numbers 10 and 12.
    const ListChoice two = specific("\"CustomerID\"", {"10", "12"}, true, false);
    const ListChoice dept = specific("\"DeptID\"", {"A"}, false, true);
    const ListChoice oneil = specific("\"Name\"", {"O'Neil", "7"}, true, true);
    const QVariantList dates = {"2007-06-01", "2007-06-30"};

    // An operator cannot be bound, so its text goes into the SQL with a blank on both sides, while
    // the number becomes a question mark. That gives "n  >=  ? " with doubled blanks, the last
    // blank being the one reportQuery() ends with.
    QTest::newRow("dates and number bound") << "SELECT * FROM t WHERE d BETWEEN xoxPassFromDate AND xoxPassToDate AND n xoxParaOperator xoxPassNumericPara"
                                            << true << none << none
                                            << "SELECT * FROM t WHERE d BETWEEN ? AND ? AND n  >=  ? "
                                            << QVariantList{"2007-06-01", "2007-06-30", qlonglong(5)};
    // The # or ' signs around a date mark must go together with the mark. Left in place, '?' would
    // be a text holding a question mark and not a place for a value.
    QTest::newRow("quoted date marks") << "SELECT * FROM t WHERE d >= #xoxPassFromDate# AND d <= 'xoxPassToDate'" << false
                                       << none << none << "SELECT * FROM t WHERE d >= ? AND d <= ?" << dates;
    // The query has a WHERE of its own at the outer level, so the condition is joined to it with
    // AND.
    QTest::newRow("single value, AND") << "SELECT * FROM \"Invoices\" WHERE \"Type\" = 'Sales'" << true << seven << none
                                       << "SELECT * FROM \"Invoices\" WHERE \"Type\" = 'Sales'  AND (\"CustomerID\" = ?)"
                                       << QVariantList{qlonglong(7)};
    QTest::newRow("no WHERE gets WHERE") << "SELECT * FROM \"Invoices\"" << true << seven << none
                                         << "SELECT * FROM \"Invoices\"  WHERE (\"CustomerID\" = ?)" << QVariantList{qlonglong(7)};
    // The WHERE inside the parentheses belongs to the inner select. The outer query has none, so
    // the condition has to bring its own WHERE, where an AND would be a syntax error.
    QTest::newRow("WHERE only in a sub-query") << "SELECT * FROM (SELECT * FROM \"Invoices\" WHERE \"Type\" = 'Sales') s"
                                               << true << seven << none
                                               << "SELECT * FROM (SELECT * FROM \"Invoices\" WHERE \"Type\" = 'Sales') s  WHERE (\"CustomerID\" = ?)"
                                               << QVariantList{qlonglong(7)};
    // The word stands in a text literal here, so a plain search for WHERE would wrongly choose
    // AND.
    QTest::newRow("WHERE inside a text") << "SELECT 'WHERE x' AS a FROM t" << true << seven << none
                                         << "SELECT 'WHERE x' AS a FROM t  WHERE (\"CustomerID\" = ?)" << QVariantList{qlonglong(7)};
    // The first parameter comes before the second both in the SQL and in the values, 7 and then
    // "A". The condition of a text field binds its value as text.
    QTest::newRow("both parameters") << "SELECT * FROM t WHERE a = 1" << true << seven << dept
                                     << "SELECT * FROM t WHERE a = 1  AND (\"CustomerID\" = ?) AND (\"DeptID\" = ?)"
                                     << QVariantList{qlonglong(7), "A"};
    // reportQuery() leaves a blank at the end even when no condition is added, and the comparison
    // is exact.
    QTest::newRow("no condition: one blank") << "SELECT * FROM t" << true << all << none << "SELECT * FROM t " << QVariantList{};
    QTest::newRow("in list") << "SELECT * FROM t" << true << two << none << "SELECT * FROM t  WHERE (\"CustomerID\" IN (?, ?))"
                             << QVariantList{qlonglong(10), qlonglong(12)};
    // Bound values need no escaping: the quote in O'Neil stays single, unlike in the text made by
    // JoinMultiSelection(), and "7" stays a text because the field is one.
    QTest::newRow("O'Neil and 7 are values") << "SELECT * FROM t" << true << oneil << none
                                             << "SELECT * FROM t  WHERE (\"Name\" IN (?, ?))" << QVariantList{"O'Neil", "7"};
    // The mark is replaced where it stands, ahead of GROUP BY. The date's question mark comes
    // earlier in the text, so its value precedes 10 and 12.
    QTest::newRow("marker before GROUP BY") << "SELECT c, SUM(x) FROM t WHERE d >= xoxPassFromDate AND xoxFilter GROUP BY c"
                                            << true << two << none
                                            << "SELECT c, SUM(x) FROM t WHERE d >= ? AND (\"CustomerID\" IN (?, ?)) GROUP BY c"
                                            << QVariantList{"2007-06-01", qlonglong(10), qlonglong(12)};
    // With "All" chosen the mark still needs something valid in its place, or WHERE would be
    // followed directly by ORDER BY. 1 = 1 is true for each row and binds nothing.
    QTest::newRow("marker with All") << "SELECT * FROM t WHERE xoxFilter ORDER BY a" << true << all << none
                                     << "SELECT * FROM t WHERE 1 = 1 ORDER BY a" << QVariantList{};
    // fill() gives each of the two marks the condition of its own parameter, so one can be
    // narrowed while the other is 1 = 1. Nothing is added at the end, not even the blank of
    // reportQuery().
    QTest::newRow("para marks in a sub query") << "SELECT * FROM d WHERE xoxPassPara1 AND xoxPassPara2" << false << two << all
                                               << "SELECT * FROM d WHERE (\"CustomerID\" IN (?, ?)) AND 1 = 1"
                                               << QVariantList{qlonglong(10), qlonglong(12)};
    QTest::newRow("para marks stay in the report query") << "SELECT xoxPassPara1 FROM t" << true << all << none
                                                         << "SELECT xoxPassPara1 FROM t " << QVariantList{};
    // A store's own row without the mark: the condition goes where the
    // query's own WHERE ends, the values bound after that point after it.
    QTest::newRow("no mark, before ORDER BY") << "SELECT * FROM t WHERE a = 1 ORDER BY a" << true << seven << none
                                             << "SELECT * FROM t WHERE a = 1  AND (\"CustomerID\" = ?) ORDER BY a "
                                             << QVariantList{qlonglong(7)};
    // The condition lands before GROUP BY while the number mark sits later, in HAVING. So 10 and
    // 12 are bound ahead of 5, although the number was already in the text before the condition
    // was added.
    QTest::newRow("no mark, before GROUP BY and HAVING")
        << "SELECT c, SUM(x) FROM t GROUP BY c HAVING SUM(x) >= xoxPassNumericPara ORDER BY c" << true << two << none
        << "SELECT c, SUM(x) FROM t  WHERE (\"CustomerID\" IN (?, ?)) GROUP BY c HAVING SUM(x) >= ? ORDER BY c "
        << QVariantList{qlonglong(10), qlonglong(12), qlonglong(5)};
    // Several false places for the condition are gathered here: an ORDER BY inside a window's
    // parentheses, the same words in a text, in a quoted name and in a line comment, and a column
    // that starts with "Order". The real place is before LIMIT, after the line break that ends the
    // comment, since on the comment's own line the condition would have no effect. The values
    // follow as dates, 7, 5.
    QTest::newRow("no mark, a window's ORDER BY and LIMIT")
        << "SELECT ROW_NUMBER() OVER (ORDER BY a) AS n, 'ORDER BY' AS \"GROUP BY\", OrderTotal FROM t\n"
           "WHERE d BETWEEN xoxPassFromDate AND xoxPassToDate -- ORDER BY d\nLIMIT xoxPassNumericPara"
        << true << seven << none
        << "SELECT ROW_NUMBER() OVER (ORDER BY a) AS n, 'ORDER BY' AS \"GROUP BY\", OrderTotal FROM t\n"
           "WHERE d BETWEEN ? AND ? -- ORDER BY d\n AND (\"CustomerID\" = ?) LIMIT ? "
        << QVariantList{"2007-06-01", "2007-06-30", qlonglong(7), qlonglong(5)};
    // AND binds tighter than OR. Without the added parentheses the query would read as a = 1, or b
    // = 2 with customer 7, and rows of other customers with a = 1 would come through.
    QTest::newRow("no mark, an OR of its own") << "SELECT * FROM t WHERE a = 1 OR b = 2 ORDER BY a" << true << seven << none
                                              << "SELECT * FROM t WHERE (a = 1 OR b = 2)  AND (\"CustomerID\" = ?) ORDER BY a "
                                              << QVariantList{qlonglong(7)};
    // A field written LOWER(...) compares without regard to case: so do its values.
    const ListChoice grocery = specific("LOWER(p.\"DeparmentID\")", {"Grocery", "Deli"}, true, true);
    // The database lowers both sides, so the bound values keep the case they were chosen in:
    // "Grocery" is passed as it is and LOWER(?) does the rest. This holds for the IN list and for
    // the single comparison alike.
    QTest::newRow("without regard to case") << "SELECT * FROM t WHERE xoxFilter" << true << grocery
                                            << specific("LOWER(d.\"DeptID\")", {"Grocery"}, false, true)
                                            << "SELECT * FROM t WHERE (LOWER(p.\"DeparmentID\") IN (LOWER(?), LOWER(?))) "
                                               "AND (LOWER(d.\"DeptID\") = LOWER(?))"
                                            << QVariantList{"Grocery", "Deli", "Grocery"};
}

// Runs one row of the table. reportQuery() fills the marks and places the conditions of the lists,
// while fill() only replaces marks, as for a list or a sub query.
void TestReportMenu::composer()
{
    QFETCH(QString, text);
    QFETCH(bool, report);
    QFETCH(ListChoice, para1);
    QFETCH(ListChoice, para2);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    ComposeChoices c;
    c.dateShown = true;
    c.from = QDate(2007, 6, 1);
    c.to = QDate(2007, 6, 30);
    c.numericShown = true;
    // The index counts from 0 in the list of operators, and 3 is written as >= in the expected
    // SQL.
    c.operatorIndex = 3;
    c.numberText = "5";
    c.para1 = para1;
    c.para2 = para2;
    const QueryComposer qc(c);
    const Composed got = report ? qc.reportQuery(text) : qc.fill(text);
    // The error is checked first, so that a refused query reports its reason instead of a
    // difference in SQL.
    QVERIFY2(got.ok(), qPrintable(got.error));
    QCOMPARE(got.sql, sql);
    QCOMPARE(got.values, values);
}

void TestReportMenu::composerRefusesWhatIsNotANumber()
{
    // The field is numeric, so a value must be a number as a whole. A number with SQL after it,
    // one with a quote after it and an empty text are all refused, not cut down to their leading
    // digits as numberOf() would do.
    for (const QString &bad : {QStringLiteral("1 OR 1=1"), QStringLiteral("7'"), QStringLiteral("")}) {
        ComposeChoices c;
        c.para1 = specific("\"CustomerID\"", {bad}, false, false);
        const Composed got = QueryComposer(c).reportQuery("SELECT * FROM t");
        QVERIFY(!got.ok());
        // The refused text must not be found in the returned SQL either, in case a caller uses the
        // result without looking at ok().
        QVERIFY(!got.sql.contains("OR 1=1"));
    }
    // Typed as a text value it is only a value.
    ComposeChoices c;
    c.para1 = specific("\"Name\"", {"1 OR 1=1"}, false, true);
    const Composed got = QueryComposer(c).reportQuery("SELECT * FROM t");
    QCOMPARE(got.values, QVariantList{"1 OR 1=1"});
    QVERIFY(!got.sql.contains("OR 1=1"));
    // The number box keeps its leading digits only.
    QCOMPARE(QueryComposer::numberOf("12abc"), 12);
    QCOMPARE(QueryComposer::numberOf(""), 0);
    // An operator not in the list stays a placeholder (the query then fails).
    ComposeChoices odd;
    odd.numericShown = true;
    // With index -1 there is no operator to write, and the mark stays in the text unchanged.
    odd.operatorIndex = -1;
    QCOMPARE(QueryComposer(odd).fill("a xoxParaOperator 1").sql, QString("a xoxParaOperator 1"));
}

// A store's own catalogue row whose query has no xoxFilter: the customers
// chosen narrow the rows of a query holding ORDER BY, and of one holding
// GROUP BY and HAVING, on a real database; one of several selects is refused.
void TestReportMenu::storeRowWithoutFilterMark()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    // The same steps run on both engines, since the composed SQL has to be accepted by each of
    // them.
    Fixture fx(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    ReportFolders folders;
    folders.writeReport("Fixture.rpt", kFixtureReport);
    const qint64 a = addCustomer("10", "Able"), b = addCustomer("11", "Best"), c = addCustomer("12", "Cole");
    addInvoice(QDate(2007, 6, 1), a, "10.00");
    addInvoice(QDate(2007, 6, 2), a, "5.00");
    addInvoice(QDate(2007, 6, 3), b, "2.50");
    addInvoice(QDate(2007, 6, 4), c, "99.00");                      // not chosen
    addInvoice(QDate(2007, 6, 5), a, "7.00", {{"Type", "Roa"}});   // no sale
    // CustomerID is also returned as InvoiceID because the fixture layout prints that column.
    // PostgreSQL gives the sum of BIGINT values as NUMERIC, so the cast brings it back to a whole
    // number. Amounts are stored in ten-thousandths: the 3 becomes 30000, which Able's 150000
    // reaches and Best's 25000 does not.
    const QString grouped = R"(SELECT "CustomerID" AS "InvoiceID", "CustomerID", CAST(SUM("OrderTotal") AS BIGINT) AS "OrderTotal"
        FROM "Invoices" WHERE "Type" = 'Sales' GROUP BY "CustomerID"
        HAVING SUM("OrderTotal") >= xoxPassNumericPara * 10000 ORDER BY "CustomerID")";
    // In the first case Able's 10.00 and 5.00 and Best's 2.50 make $17.50 in three rows. Cole's
    // invoice is cut by the customer condition and the "Roa" one by the query's own WHERE. Neither
    // query holds xoxFilter, so a condition put in the wrong place shows as a database error or a
    // wrong total.
    const struct {
        QString sql;
        QString total;
    } cases[] = {
        {R"(SELECT "InvoiceID", "CustomerID", "OrderTotal" FROM "Invoices" WHERE "Type" = 'Sales' ORDER BY "InvoiceID")",
         "Total $17.50 of 3"},
        // Able's $15.00 reaches $3.00, Best's $2.50 does not; Cole's $99.00 is not chosen.
        {grouped, "Total $15.00 of 1"},
    };
    ComposeChoices choices;
    choices.numericShown = true;
    choices.numberText = "3";
    // The row ids are used, not the customer numbers "10" and "11", because the condition compares
    // the CustomerID column.
    choices.para1 = specific("\"CustomerID\"", {QString::number(a), QString::number(b)}, true, false);
    int form = 600;
    for (const auto &k : cases) {
        // Each case gets a form number of its own, 601 and then 602, so the catalogue row of the
        // first does not collide with that of the second.
        addPopup(++form, {{"Para1_Required", true}, {"Para1_DatabaseField", "\"CustomerID\""},
                          {"Para1_IsMultiSelect", true}, {"ParaNumeric1", true}, {"PrintButtonSQL", k.sql}});
        addReportFile(form, "Fixture.rpt", 1, "Sales");
        QString why;
        std::optional<Report> report = menuReport(form, "Fixture.rpt", choices, &why);
        QVERIFY2(report, qPrintable(why));
        const QString text = report->text();
        QVERIFY2(text.contains(k.total), qPrintable(k.sql + "\n" + text));
    }
    // A condition put into one select of a UNION would leave the other unfiltered. The composer
    // refuses such a query, and its message names the mark the row has to hold.
    const Composed both = QueryComposer(choices).reportQuery(
        R"(SELECT "InvoiceID" FROM "Invoices" UNION SELECT "InvoiceID" FROM "CanceledInvoices")");
    QVERIFY(both.error.contains("xoxFilter"));
}

// The dates and the criteria are joined into one line, and each part appears only if its panel is
// shown.
void TestReportMenu::subHeading()
{
    ComposeChoices c;
    c.dateShown = true;
    c.from = QDate(2007, 6, 1);
    c.to = QDate(2007, 6, 30);
    // The criteria are asked for here, but the number panel is not shown, so "Balance" does not
    // appear.
    QCOMPARE(QueryComposer(c).subHeading(true, "Balance"), QString("6/1/2007 - 6/30/2007"));
    c.numericShown = true;
    c.operatorIndex = 4;
    c.numberText = " 25 ";
    // The number is trimmed, " 25 " becoming 25, and the operator appears with the wording of its
    // list entry, not as the bare sign that goes into SQL.
    QCOMPARE(QueryComposer(c).subHeading(true, "Balance"),
             QString("6/1/2007 - 6/30/2007 Criteria : Balance : >  (Greater Than) 25"));
    // The first argument switches the criteria off even though the number panel is still shown.
    QCOMPARE(QueryComposer(c).subHeading(false, "Balance"), QString("6/1/2007 - 6/30/2007"));
    c.dateShown = false;
    QCOMPARE(QueryComposer(c).subHeading(false, "Balance"), QString());
}

void TestReportMenu::joinMultiSelection()
{
    // The first flag after the column asks for quoted texts: O'Neil then becomes 'O''Neil', with
    // the inner quote doubled as SQL wants it. Without the flag the texts are joined as they are.
    ListResult chosen{.cancelled = false, .rows = {{"O'Neil", "", ""}, {"7", "", ""}}};
    QCOMPARE(JoinMultiSelection(chosen, 0, true, false), QString("'O''Neil', '7'"));
    QCOMPARE(JoinMultiSelection(chosen, 0, false, false), QString("O'Neil, 7"));
    // The rows are still in the result, but a cancelled list counts as nothing chosen, whatever it
    // holds.
    chosen.cancelled = true;
    QCOMPARE(JoinMultiSelection(chosen, 0, true, false), QString());
    QCOMPARE(SqlQuote("abc", ""), QString("\"abc\""));
}

void TestReportMenu::reportingTitleAndSettings()
{
    Fixture fx;
    QVERIFY(ReportingTitle().startsWith("POS-Reporting Ver: "));
    // Two dots mean a version of three parts, without tying the test to its numbers.
    QCOMPARE(ReportingTitle().count('.'), 2);
    // No saved range, and a range that is not a date: today.
    QCOMPARE(LoadDateRange().from, QDate::currentDate());
    // Each end of the range is read for itself. The unreadable start falls back to today, and the
    // readable end is kept.
    ReportingSettings::set("DateRange", "FromDate", "abc");
    ReportingSettings::set("DateRange", "ToDate", "2007-06-30");
    const DateSpan saved = LoadDateRange();
    QCOMPARE(saved.from, QDate::currentDate());
    QCOMPARE(saved.to, QDate(2007, 6, 30));
    // The file beside the station's, under the stable name.
    QCOMPARE(QFileInfo(ReportingSettings::filePath()).dir(), QFileInfo(Settings::filePath()).dir());
    QVERIFY(ReportingSettings::filePath().endsWith("POS-Reporting.ini"));
}

void TestReportMenu::lastExecution_data()
{
    // "opened" is the form number expected to open, with 0 for none. " 103" shows that a leading
    // blank does not spoil the stored number.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("opened");
    QTest::newRow("none") << QString() << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("a report") << " 103" << 103;
}

void TestReportMenu::lastExecution()
{
    QFETCH(QString, stored);
    QFETCH(int, opened);
    Fixture fx;
    ReportFolders folders;
    // A null string stands for nothing stored at all, so nothing is saved. Saving an empty text
    // instead would be another case.
    if (!stored.isNull())
        SaveLastExecution(stored);
    frmStart menu;
    int seen = 0;
    // The handler has to be in place before the menu item is triggered, because the form opens
    // modally and trigger() returns after it has closed. Without a form, "seen" keeps its 0 and
    // the same comparison covers both outcomes.
    if (opened)
        onModal([&](QWidget *w) {
            const auto guard = closing(w);
            seen = reporting().gFormID;
            QCOMPARE(w->objectName(), QString("frmReportParameter"));
            qobject_cast<QDialog *>(w)->reject();
        });
    menu.findChild<QAction *>("mnuLastExecutedCommand")->trigger();
    QCOMPARE(seen, opened);
}

void TestReportMenu::menuItemStoresItsFormNumber()
{
    Fixture fx;
    ReportFolders folders;
    // The start screen is given as a local menu run modally, so Screens::open() below returns once
    // the menu is closed, and the checks after it see the finished state.
    Screens::provide(Screens::kStart, [](QWidget *caller) {
        frmStart menu(caller);
        ShowFormModal(&menu);
    });
    onModal([&](QWidget *w) {
        const auto guard = closing(w);
        QCOMPARE(w->objectName(), QString("frmStart"));
        auto *menu = static_cast<frmStart *>(w);
        QVERIFY(menu->findChild<QAction *>("menuExit"));
        QCOMPARE(menu->findChild<QAction *>("mnuShift_Report01")->text(), QString("Shift  Report"));
        QVERIFY(menu->findChild<QAction *>("mnuLastExecutedCommand")->text().startsWith(QString(26, ' ') + "<Last"));
        // This handler is nested because the parameter form opens while the menu's own handler is
        // still running. It is set before the trigger, which does not return until the form is
        // cancelled.
        onModal([](QWidget *form) {
            const auto formGuard = closing(form);
            auto *p = qobject_cast<frmReportParameter *>(form);
            QVERIFY(p);
            // Form 901: the date panel with "Date Range", from the catalogue row.
            QVERIFY(!p->picDateRange->isHidden());
            QCOMPARE(p->lblDateRange->text(), QString("Date Range"));
            p->cmdCancel->click();
        });
        menu->findChild<QAction *>("mnuWIC_Report01")->trigger();
        menu->findChild<QAction *>("menuExit")->trigger();
    });
    Screens::open(Screens::kStart);
    // Opening the form is enough to store its number as the last one executed. The form was
    // cancelled here and no report was made.
    QCOMPARE(GetLastExecution(), QString("901"));
    QCOMPARE(int(reporting().gFormID), 901);
    // The catalogue went into the empty database when the menu opened.
    QVERIFY(count("~ReportPopup", R"("FormID" = 901)") == 1);
}

void TestReportMenu::rawSqlMode()
{
    Fixture fx;
    frmStart menu;
    // A double click on the status bar switches the mode and the next one switches it back. The
    // bar's Tag and the shared rawSqlMode must change together, and the message comes with
    // switching on.
    QTest::mouseDClick(menu.sbrMain, Qt::LeftButton);
    QCOMPARE(menu.sbrMain->property("Tag").toString(), QString("Show"));
    QVERIFY(reporting().rawSqlMode);
    QCOMPARE(fx.lastText(), QString("Show Raw SQL Data Mode"));
    QTest::mouseDClick(menu.sbrMain, Qt::LeftButton);
    QCOMPARE(menu.sbrMain->property("Tag").toString(), QString());
    QCOMPARE(fx.shown.size(), size_t(1)); // off without a word
}

void TestReportMenu::dateRangeDialog()
{
    Fixture fx;
    ReportingSettings::set("DateRange", "FromDate", "2007-06-01");
    ReportingSettings::set("DateRange", "ToDate", "2007-06-30");
    // The first opening shows the saved range; an end before the start is refused.
    onModal([&](QWidget *w) {
        const auto guard = closing(w);
        auto *d = qobject_cast<frmDtRang *>(w);
        QCOMPARE(d->msk1->date(), QDate(2007, 6, 1));
        QCOMPARE(d->windowTitle(), QString("Tax[Select Date Range]"));
        d->msk2->setDate(QDate(2007, 5, 31));
        // OK with a reversed range leaves the dialog open with the focus on the second date. The
        // handler can therefore correct the date and press OK again within the same opening.
        d->cmd[0]->click();
        QVERIFY(d->isVisible());
        QCOMPARE(fx.lastText(), QString("Second Date Can't be Lower than First Date."));
        QCOMPARE(fx.shown.back().title, ReportingTitle());
        QCOMPARE(QApplication::focusWidget(), d->msk2);
        // Enter moves on like Tab.
        d->msk1->setFocus();
        QTest::keyClick(d->msk1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d->msk2);
        QCOMPARE(d->lblMsg->text(), QString("Enter To Date"));
        d->msk2->setDate(QDate(2007, 6, 1)); // the same day is a range
        d->cmd[0]->click();
    });
    // The call blocks until the handler above has closed the dialog. It returns the range accepted
    // by the second OK, not the refused one.
    const std::optional<DateSpan> got = DateRange("Tax[Select Date Range]");
    QVERIFY(got); // not cancelled
    QCOMPARE(got->from, QDate(2007, 6, 1));
    QCOMPARE(got->to, QDate(2007, 6, 1));
    // OK also saves the range in the settings, as year, month and day. The saved end moves from
    // 2007-06-30 to the accepted 2007-06-01.
    QCOMPARE(ReportingSettings::get("DateRange", "ToDate"), QString("2007-06-01"));

    // Cancel: the zero date, and the form's boxes keep their dates.
    reporting().gFormID = 103;
    addPopup(103, {{"ParaDate", true}});
    frmReportParameter form;
    // A date that differs from both the saved range and the dialog's own, so any copying on Cancel
    // would show in the box.
    form.msk1->setDate(QDate(2020, 1, 1));
    onModal([](QWidget *w) {
        const auto guard = closing(w);
        auto *d = qobject_cast<frmDtRang *>(w);
        QCOMPARE(d->msk2->date(), QDate(2007, 6, 1)); // as it was left
        d->cmd[1]->click();
    });
    // Opens the dialog from the form. On OK its range would go to the form's boxes, so the Cancel
    // in the handler must leave msk1 as it was set above.
    form.GetDate();
    QVERIFY(!frmDtRang::instance()->range()); // cancelled: no range
    QCOMPARE(form.msk1->date(), QDate(2020, 1, 1));
}

void TestReportMenu::listCaptionsAndHiddenColumns()
{
    Fixture fx;
    addCustomer("10", "Acme");
    LookupRequest r;
    r.TableName = "\"Customers\"";
    r.FieldNames = R"("CustomerID", "CustomerNumber", "CompanyName")";
    // A condition of blanks only counts as none. The SQL checked below must have no WHERE, which
    // would otherwise stand without a condition.
    r.strCondition = "   ";
    // The captions are cut at the commas and keep their leading blank, hence " Sequence" below.
    // The fourth has no column to go to and is dropped, as the query returns three.
    r.CaptionString = "ReportFile, Sequence, Report Type, Stationery";
    // Here the blanks around a name do not matter: "CompanyName " still hides the third column. A
    // name that matches no column is passed over, and CustomerID stays visible because it is
    // column 0.
    r.HideFieldList = "CustomerID, CompanyName ,Nothing";
    r.MultySelect = true;
    onModal([](QWidget *w) {
        const auto guard = closing(w);
        auto *l = qobject_cast<PopupList *>(w);
        QCOMPARE(l->objectName(), QString("fmPop"));
        QCOMPARE(l->Sqlstring, QString(R"(SELECT "CustomerID", "CustomerNumber", "CompanyName" FROM "Customers")"));
        QCOMPARE(l->headerText(0), QString("ReportFile"));
        QCOMPARE(l->headerText(1), QString(" Sequence"));
        QCOMPARE(l->headerText(2), QString(" Report Type"));
        QVERIFY(!l->isColumnHidden(0)); // column 0 is never hidden
        QVERIFY(!l->isColumnHidden(1));
        QVERIFY(l->isColumnHidden(2));
        QCOMPARE(l->rowCount(), 2); // the walk-in customer too
        l->cmd[0]->click();
    });
    const ListResult chosen = ShowMultiLookupList(r);
    // With no row chosen, OK takes the current row.
    QCOMPARE(chosen.rows.size(), size_t(1));
    // The list opens with its first row current, and that is the customer with the smallest id.
    QCOMPARE(chosen.rows[0][0], one(R"(SELECT MIN("CustomerID") FROM "Customers")").toString());
}

void TestReportMenu::listCancelEscapeAndCloseAreEqual()
{
    Fixture fx;
    addCustomer("10", "Acme");
    LookupRequest r;
    // TableName then holds a whole query instead of a table, and its question mark takes the entry
    // of "values". Number "0" is the walk-in customer, so Acme is the one row left.
    r.UseSQLDirect = true;
    r.TableName = R"(SELECT "CustomerID", "CompanyName" FROM "Customers" WHERE "CustomerNumber" <> ?)";
    r.values = {"0"};
    // Columns count from 0: column 1 is the company name, which comes back in "shown" while
    // "returned" carries the row's value.
    r.ReturnCol_1 = 1;
    r.MultySelect = true;
    // The Cancel button, Escape in the grid and closing the window must give the same empty,
    // cancelled result, so a caller has one case to handle.
    const std::function<void(PopupList *)> ways[] = {
        [](PopupList *l) { l->cmd[1]->click(); },
        [](PopupList *l) { QTest::keyClick(l->Fg, Qt::Key_Escape); },
        [](PopupList *l) { l->close(); },
    };
    for (const auto &way : ways) {
        onModal([&](QWidget *w) { way(qobject_cast<PopupList *>(w)); });
        const ListResult cancelled = ShowMultiLookupList(r);
        QCOMPARE(cancelled.returned, QString());
        QVERIFY(cancelled.cancelled);
        QCOMPARE(cancelled.shown, QString());
        QCOMPARE(JoinMultiSelection(cancelled, 0, true, false), QString());
    }
    // OK: the row's texts.
    onModal([](QWidget *w) { QTest::keyClick(qobject_cast<PopupList *>(w)->Fg, Qt::Key_Return); });
    const ListResult chosen = ShowMultiLookupList(r);
    QVERIFY(!chosen.returned.isEmpty());
    QVERIFY(!chosen.cancelled);
    QCOMPARE(chosen.shown, QString("Acme"));
}

void TestReportMenu::listRemembersChoicePerFormAndTitle()
{
    Fixture fx;
    for (int i = 1; i <= 3; ++i)
        addCustomer(QString::number(i), QString("Customer %1").arg(i));
    LookupRequest r;
    r.TableName = "\"Customers\"";
    r.FieldNames = R"("CustomerNumber", "CompanyName")";
    // The order makes the row numbers predictable: "0" for the walk-in customer, then "1", "2" and
    // "3". Row 2 is therefore customer "2".
    r.OrderField = "\"CustomerNumber\"";
    r.RememberLastFocusRow = true;
    r.title = "Pick";
    reporting().gFormID = 5;
    onModal([](QWidget *w) {
        const auto guard = closing(w);
        auto *l = qobject_cast<PopupList *>(w);
        l->setCurrentRow(2);
        l->cmd[0]->click();
    });
    QCOMPARE(ShowLookupList(r).returned, QString("2"));
    // Opens the list for a form number and title, notes which row is current at the start and
    // cancels, so that the look itself chooses nothing. The remembered row belongs to the pair of
    // form and title, and a new pair starts on the first row.
    auto currentOnOpen = [&](int form, const QString &title) {
        reporting().gFormID = qint16(form);
        r.title = title;
        QString current;
        onModal([&](QWidget *w) {
            const auto guard = closing(w);
            auto *l = qobject_cast<PopupList *>(w);
            current = l->cellText(l->Fg->currentIndex().row(), 0);
            l->cmd[1]->click();
        });
        ShowLookupList(r);
        return current;
    };
    QCOMPARE(currentOnOpen(5, "Pick"), QString("2"));
    QCOMPARE(currentOnOpen(6, "Pick"), QString("0"));  // another report
    QCOMPARE(currentOnOpen(5, "Other"), QString("0")); // another title
}

void TestReportMenu::listFilterCopyAndReload()
{
    Fixture fx;
    addCustomer("10", "Acme");
    addCustomer("11", "Acme");
    addCustomer("12", "Best");
    LookupRequest r;
    r.TableName = "\"Customers\"";
    r.FieldNames = R"("CustomerNumber", "CompanyName")";
    r.strCondition = R"("CustomerNumber" <> '0')";
    // The pair names a column and the value it must hold. It works on top of strCondition: one row
    // at first, and three rather than four once the filter is cleared.
    r.FilterCondition = {"CompanyName", "Best"};
    onModal([&](QWidget *w) {
        const auto guard = closing(w);
        auto *l = qobject_cast<PopupList *>(w);
        QCOMPARE(l->rowCount(), 1); // the caller's filter
        l->ClearFilter();
        QCOMPARE(l->rowCount(), 3);
        // The filter takes the value of the current cell. Column 1 of the first row holds Acme,
        // which two customers share, so two rows remain.
        l->Fg->setCurrentIndex(l->Fg->model()->index(0, 1));
        l->FilterBySelection(); // replaces the caller's filter
        QCOMPARE(l->rowCount(), 2);
        l->Fg->setCurrentIndex(l->Fg->model()->index(0, 1));
        // Ctrl+C copies the current cell alone, not the row with its customer number.
        QTest::keyClick(l->Fg, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("Acme"));
        // Print List asks portrait or landscape, then the print dialog.
        onModal([](QWidget *dlg) { qobject_cast<QDialog *>(dlg)->reject(); });
        l->PrintList();
        QCOMPARE(fx.lastText(), QString("Print in Portal Size (No = Landscape)   ?"));
        QCOMPARE(fx.shown.back().title, QString("Print Portal"));
        l->cmd[1]->click();
    });
    ShowMultiLookupList(r);

    // The single list reloads its rows with Ctrl+Insert.
    onModal([&](QWidget *w) {
        const auto guard = closing(w);
        auto *l = qobject_cast<PopupList *>(w);
        QCOMPARE(l->rowCount(), 3);
        // The customer is added while the list is open. The count can go from 3 to 4 only if
        // Ctrl+Insert runs the query again.
        addCustomer("13", "Cole");
        QTest::keyClick(l->Fg, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(l->rowCount(), 4);
        l->cmd[1]->click();
    });
    // Without this the filter for "Best" would still hold and the handler above would find one row
    // instead of three.
    r.FilterCondition = {};
    ShowLookupList(r);

    // A failing query: the error is told, the list is empty.
    r.TableName = "\"NoSuchTable\"";
    onModal([](QWidget *w) {
        const auto guard = closing(w);
        auto *l = qobject_cast<PopupList *>(w);
        QVERIFY(l->queryFailed());
        QCOMPARE(l->rowCount(), 0);
        l->cmd[0]->click(); // OK on an empty list is a cancel
    });
    const ListResult failed = ShowLookupList(r);
    QCOMPARE(failed.returned, QString());
    QVERIFY(failed.cancelled);
    QCOMPARE(fx.lastText(), QString("The list could not be read."));
}

void TestReportMenu::parameterFormLayout()
{
    Fixture fx;
    addPopup(103, {{"FormDescr", "Tax form"}, {"FormTitle", "Tax Report"}, {"ParaDate", true}, {"ParaDateCaption", "Dates"}});
    reporting().gFormID = 103;
    {
        // The form takes its catalogue row from gFormID while it is built, so the number is set
        // first. The inner block ends this form before the number changes.
        frmReportParameter form;
        QVERIFY(!form.picDateRange->isHidden());
        QVERIFY(form.picPara1->isHidden() && form.picPara2->isHidden() && form.picPara3->isHidden());
        QCOMPARE(form.panelHeightSum(), form.picDateRange->height());
        // The height is the sum of the parts in view plus a fixed 67. Hidden panels must add
        // nothing, or the form would show a gap.
        QCOMPARE(form.height(), form.picTop->height() + form.lineTop->height() + form.picDateRange->height() +
                                    form.picBott->height() + form.linebott->height() + 67);
        QCOMPARE(form.windowTitle(), QString("Tax Report"));
        QCOMPARE(form.bottomInfo(), QString("Voucher List ID :103"));
        // Nothing is saved in the settings of this fixture, so the date boxes start on today.
        QCOMPARE(form.msk1->date(), QDate::currentDate());
    }
    // A form number without a row other than 901: nothing counted.
    reporting().gFormID = 55;
    frmReportParameter none;
    QCOMPARE(none.panelHeightSum(), 0);
    QVERIFY(none.picDateRange->isHidden());
}

void TestReportMenu::numberBoxTakesDigitsOnly()
{
    Fixture fx;
    // The default is stored in the database form of a quantity and has to be turned back into a
    // plain "5" for the box.
    addPopup(207, {{"ParaNumeric1", true}, {"ParaNumeric1_Caption", "On Hand"},
                   {"ParaNumeric1_DefaltValue", Quantity::whole(5).toDb()}, {"ParaNumeric1_DefaltOperatorNumber", 1}});
    reporting().gFormID = 207;
    frmReportParameter form;
    QCOMPARE(form.cboPara3NumericOperator->count(), 6);
    QCOMPARE(form.cboPara3NumericOperator->currentText(), QString("<= (Less Than Equal To)"));
    QCOMPARE(form.txtPara3Numeric->text(), QString("5"));
    form.txtPara3Numeric->setFocus();
    // The cursor goes to the end without a selection, so typed digits are added behind the 5
    // instead of replacing it.
    form.txtPara3Numeric->end(false);
    QTest::keyClicks(form.txtPara3Numeric, "2x");
    QTest::keyClick(form.txtPara3Numeric, Qt::Key_Backspace);
    QCOMPARE(form.txtPara3Numeric->text(), QString("52"));
}

void TestReportMenu::compulsoryParameter()
{
    Fixture fx;
    // The condition "CustomerID" < 0 makes the list query valid but empty. That leads to the
    // message about no records, which is a different one from the failing query in
    // parameterListFailureReturnsToForm().
    addPopup(2, {{"Para1_Required", true}, {"Para1_Caption", "Customer"}, {"Para1_Compulsory", true},
                 {"Para1_SQL", R"(SELECT "CustomerID" FROM "Customers" WHERE "CustomerID" < 0)"},
                 {"Para2_Required", true}, {"Para2_Caption", "Cashier"}, {"Para2_Compulsory", true}});
    addReportFile(2, "Fixture.rpt", 1, "Activity");
    reporting().gFormID = 2;
    frmReportParameter form;
    form.optPara1_Specific->click(); // the list has no row: said, nothing chosen
    QCOMPARE(fx.lastText(), QString("No Recrods Found forCustomer"));
    QCOMPARE(fx.shown.back().title, QString("No Records"));
    form.cmdPrint->click();
    QCOMPARE(fx.lastText(), QString("Please Select Customer"));
    // "All" satisfies a compulsory parameter. What Generate refuses is "Specific" with nothing
    // chosen, and once the customer is settled its message moves on to the cashier.
    form.optPara1_All->click();
    form.optPara2_Specific->click();
    form.cmdPrint->click();
    QCOMPARE(fx.lastText(), QString("Please Select Cashier"));
}

void TestReportMenu::reportFileChoice()
{
    Fixture fx;
    ReportFolders folders;
    folders.writeReport("Fixture.rpt", kFixtureReport);
    reporting().gFormID = 5;
    // No row: "No Report Selected".
    QCOMPARE(ChooseReportFile(5, "Sales"), QString());
    {
        addPopup(5, {});
        frmReportParameter form;
        form.cmdPrint->click();
        QCOMPARE(fx.lastText(), QString("No Report Selected"));
        QCOMPARE(fx.shown.back().title, QString("No Selection"));
    }
    // One row: no list.
    addReportFile(5, "Fixture.rpt", 1, "Plain", "Heading one", 9, 2);
    QCOMPARE(ChooseReportFile(5, "Sales"), QString("Fixture.rpt"));
    QCOMPARE(reportFileSettings().gHeading, QString("Heading one"));
    QCOMPARE(reportFileSettings().gPaperSize, 9);
    // Three rows: the list, by Sequence, the friendly name shown.
    addReportFile(5, "Third.rpt", 3, "Third one", "Heading three");
    addReportFile(5, "Second.rpt", 2, "Second one", "Heading two");
    onModal([](QWidget *w) {
        const auto guard = closing(w);
        auto *l = qobject_cast<PopupList *>(w);
        QCOMPARE(l->objectName(), QString("fsPop"));
        QCOMPARE(l->rowCount(), 3);
        QCOMPARE(l->cellText(1, 0), QString("Second.rpt"));
        // The file name is column 0, hidden here although the multiple list keeps that column
        // visible. It can still be read and is what the choice returns, while the user sees the
        // friendly name.
        QVERIFY(l->isColumnHidden(0));
        QCOMPARE(l->lblTitle->text(), QString("Sales"));
        l->setCurrentRow(2);
        l->cmd[0]->click();
    });
    QCOMPARE(ChooseReportFile(5, "Sales"), QString("Third.rpt"));
    QCOMPARE(reportFileSettings().gHeading, QString("Heading three"));
    // The return value is the bare file name, whereas the settings keep the full path in the
    // reports folder.
    QCOMPARE(reportFileSettings().gReportFile, QDir(ReportsFolder()).filePath("Third.rpt"));
    // Cancel: nothing, and the earlier file's settings stay.
    onModal([](QWidget *w) {
        const auto guard = closing(w);
        auto *l = qobject_cast<PopupList *>(w);
        QCOMPARE(l->cellText(l->Fg->currentIndex().row(), 0), QString("Third.rpt")); // remembered
        l->cmd[1]->click();
    });
    QCOMPARE(ChooseReportFile(5, "Sales"), QString());
    QCOMPARE(reportFileSettings().gHeading, QString("Heading three"));
}

void TestReportMenu::generateToPreview_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

void TestReportMenu::generateToPreview()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture fx(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    ReportFolders folders;
    folders.writeReport("Fixture.rpt", kFixtureReport);
    // The apostrophe and the ampersand both have a meaning in SQL or in the HTML of the layout.
    // The preview must show the name exactly as written here. LoadLocationInfo() follows because
    // the program works from its loaded copy of the row.
    gConn().exec(R"(UPDATE "LocationInfo" SET "LocationName" = ?)", {"Joe's Bread & Milk"});
    LoadLocationInfo();
    addSalesByCustomer();
    const qint64 a = addCustomer("10", "O'Neil Farms"), b = addCustomer("11", "Best"), c = addCustomer("12", "Cole");
    // The two chosen invoices lie on the first and the last day of the range, so both ends must be
    // included.
    const qint64 i1 = addInvoice(QDate(2007, 6, 1), a, "10.00");
    const qint64 i2 = addInvoice(QDate(2007, 6, 30), b, "2.50");
    addInvoice(QDate(2007, 6, 15), c, "99.00");            // not chosen
    addInvoice(QDate(2007, 7, 1), a, "50.00");             // after the range
    addInvoice(QDate(2007, 6, 2), a, "7.00", {{"Type", "Roa"}});

    // The number must be set before the form is built, because the constructor reads the catalogue
    // row for it.
    reporting().gFormID = 5;
    frmReportParameter form;
    QCOMPARE(form.lblDateRange->text(), QString("Invoice dates"));
    QCOMPARE(form.lblParameter1_Type->text(), QString("<All customers>"));
    form.msk1->setDate(QDate(2007, 6, 1));
    form.msk2->setDate(QDate(2007, 6, 30));
    onModal([&](QWidget *w) {
        const auto guard = closing(w);
        auto *l = qobject_cast<PopupList *>(w);
        QCOMPARE(l->lblTitle->text(), QString("Select Customer"));
        QCOMPARE(l->headerText(1), QString(" Name"));
        chooseRows(w, {QString::number(a), QString::number(b)});
    });
    // Clicking "Specific" opens the list at once and returns when it closes. The label then shows
    // the number of rows, and its Tag holds the ids joined by a comma.
    form.optPara1_Specific->click();
    QCOMPARE(form.lblParameter1_Type->text(), QString("<Selected : 2 Records >"));
    QCOMPARE(form.lblParameter1_Type->property("Tag").toString(), QString("%1, %2").arg(a).arg(b));

    form.cmdPrint->click();
    auto *viewer = qobject_cast<frmPreviewReport *>(form.lastPreview());
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QString("Report Preview"));
    // The preview is not modal, so the click on Generate returns and the form can be used again
    // while the report is open.
    QVERIFY(!viewer->isModal());
    const QString text = viewer->shownText();
    QVERIFY2(text.contains("Joe's Bread & Milk"), qPrintable(text));
    QVERIFY(text.contains("Sales By Customer"));
    QVERIFY(text.contains("[6/1/2007 - 6/30/2007]"));
    QVERIFY(text.contains(QString("#%1 c%2 $10.00").arg(i1).arg(a)));
    QVERIFY(text.contains(QString("#%1 c%2 $2.50").arg(i2).arg(b)));
    // 10.00 and 2.50 make $12.50 in two rows. Cole's 99.00 falls to the customer condition, the
    // July invoice to the dates and the 7.00 to its type.
    QVERIFY2(text.contains("Total $12.50 of 2"), qPrintable(text));
    // The wait window must have shown this message and be gone again by the time the click
    // returns.
    QVERIFY(waitMessages().contains("Please Wait.. Initializing Report"));
    QVERIFY(!waitWindow());
    QVERIFY(form.bottomInfo().contains("Report : " + QDir(ReportsFolder()).filePath("Fixture.rpt")));

    // All customers, and the form stays usable for another report.
    form.optPara1_All->click();
    form.cmdPrint->click();
    // With all customers Cole's 99.00 joins the sum: 10.00, 2.50 and 99.00 make $111.50. The July
    // invoice and the "Roa" one stay out, since the dates and the type still apply.
    QVERIFY(qobject_cast<frmPreviewReport *>(form.lastPreview())->shownText().contains("Total $111.50 of 3"));

    // Raw-SQL mode: the composed query and its values are shown first.
    reporting().rawSqlMode = true;
    fx.answers = {Ui::Answer::Yes};
    QString shownSql;
    // In this mode Generate opens a list with the composed query in its text box and the query's
    // rows in its grid, three for all customers. The handler keeps the text, because the window is
    // gone when the click returns.
    onModal([&](QWidget *w) {
        const auto guard = closing(w);
        auto *l = qobject_cast<PopupList *>(w);
        shownSql = l->txtSql->toPlainText();
        QCOMPARE(l->rowCount(), 3);
        l->cmd[1]->click();
    });
    form.cmdPrint->click();
    QVERIFY(shownSql.contains("BETWEEN ? AND ?"));
    QVERIFY(shownSql.contains("Values: 2007-06-01, 2007-06-30"));
    QCOMPARE(fx.shown.back().title, QString("Input"));
}

void TestReportMenu::parameterListFailureReturnsToForm()
{
    Fixture fx;
    ReportFolders folders;
    addPopup(2, {{"Para1_Required", true}, {"Para1_Caption", "Customer"},
                 {"Para1_SQL", R"(SELECT "Nope" FROM "NoTable")"}, {"PrintButtonSQL", "SELECT 1 AS x"}});
    addReportFile(2, "Missing.rpt", 1, "Missing");
    reporting().gFormID = 2;
    frmReportParameter form;
    // The table does not exist, so the query fails. The message names the parameter by its
    // caption, and the form stays open for another choice.
    form.optPara1_Specific->click();
    QCOMPARE(fx.lastText(), QString("The list of Customer could not be read."));
    // A missing report file is told; the form stays.
    form.optPara1_All->click();
    form.cmdPrint->click();
    QVERIFY(fx.lastText().contains("missing.rpt", Qt::CaseInsensitive));
    QCOMPARE(fx.shown.back().title, QString("Application Defined Error"));
    // After a failure there must be neither a preview nor a wait window left, or the user would
    // face an empty or blocked screen.
    QVERIFY(!form.lastPreview());
    QVERIFY(!waitWindow());
}

void TestReportMenu::catalogueFile()
{
    Fixture fx;
    ReportFolders folders;
    // An empty text means success; otherwise the text is the error. The second call below finds
    // the catalogue in place and must not add its rows again.
    QCOMPARE(EnsureReportCatalogue(), QString());
    const int rows = count("~ReportPopup");
    QVERIFY(rows >= 1);
    auto wic = ReadReportPopup(901);
    QVERIFY(wic && wic->ParaDate);
    QCOMPARE(EnsureReportCatalogue(), QString()); // not twice
    QCOMPARE(count("~ReportPopup"), rows);

    const QString path = QDir(folders.reports()).filePath("Reports/bad.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The unknown column stands on the third line of the file, and the message must give that line
    // so the entry can be found.
    f.write("[~ReportPopup]\nFormID: 1\nNoSuchColumn: 2\n");
    f.close();
    QVERIFY(LoadReportCatalogue(path, gConn()).contains("line 3"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // ParaDate is a yes or no column, so "maybe" is refused. The count below shows that the rest
    // of that row was not stored either.
    f.write("[~ReportPopup]\nFormID: 77\nParaDate: maybe\n");
    f.close();
    QVERIFY(LoadReportCatalogue(path, gConn()).contains("maybe"));
    QCOMPARE(count("~ReportPopup", R"("FormID" = 77)"), 0);
}

// A store made before the catalogue had a version, holding the catalogue's
// rows as they shipped then and a report of its own: the next opening
// replaces the shipped rows and keeps the store's; a newer catalogue later
// replaces only the rows marked shipped, all at once or not at all.
void TestReportMenu::catalogueUpgrade()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture fx(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    ReportFolders folders;
    test::backToVersion(10);
    QCOMPARE(LoadReportCatalogue(QFINDTESTDATA("catalogue-unversioned.txt"), gConn()), QString());
    addPopup(950, {{"PrintButtonSQL", "SELECT 1 AS x"}});
    addReportFile(950, "Mine.rpt", 1, "Mine");
    // Proves that the older text of report 301 is in place before the upgrade. The check for
    // c."CustomerNumber" further down then shows that it was replaced.
    QVERIFY(ReadReportPopup(301)->PrintButtonSQL.contains(R"(i."CashierID", i."CustomerID",)"));
    // Closing and opening the database again plays the next start of the program on an older
    // store. The CatalogueVersion column is queried only after this.
    gConn().close();
    QString why;
    QVERIFY2(gConn().open(fx.dbPath(), {}, &why), qPrintable(why));

    QCOMPARE(EnsureReportCatalogue(), QString());
    // The shipped rows are the file's, once each, all of one version.
    QCOMPARE(count("~ReportPopup", R"("FormID" <> 950)"), 29);
    QCOMPARE(count("~ReportFiles", R"("FormID" <> 950)"), 29);
    QCOMPARE(count("~ReportPopup", R"("FormID" = 301)"), 1);
    const int version = one(R"(SELECT MAX("CatalogueVersion") FROM "~ReportPopup")").toInt();
    QVERIFY(version >= 2);
    // No shipped row may be left without a version or with another one, because the later upgrade
    // recognises the rows it may replace by that mark.
    for (const char *table : {"~ReportPopup", "~ReportFiles"})
        QCOMPARE(count(table, R"("FormID" <> 950 AND ("CatalogueVersion" IS NULL OR "CatalogueVersion" <> ?))", {version}),
                 0);
    QVERIFY(ReadReportPopup(301)->PrintButtonSQL.contains(R"(c."CustomerNumber")"));
    // The store's own report stays, with no version.
    for (const char *table : {"~ReportPopup", "~ReportFiles"})
        QCOMPARE(count(table, R"("FormID" = 950 AND "CatalogueVersion" IS NULL)"), 1);
    // Current: the next opening changes nothing, not even a row the store changed.
    gConn().exec(R"(UPDATE "~ReportFiles" SET "FriendlyName" = 'Ours' WHERE "FormID" = 2)");
    QCOMPARE(EnsureReportCatalogue(), QString());
    QCOMPARE(count("~ReportFiles", R"("FriendlyName" = 'Ours')"), 1);

    // A newer catalogue: the marked rows are replaced, the store's stay,
    // its own layout for a shipped report among them.
    addReportFile(301, "MyTransactions.rpt", 2, "My transactions");
    const QString shipped = readFile(CatalogueFilePath());
    const QString marked = QStringLiteral("Version: %1\n").arg(version);
    // If the version line were not found, ship() would write the file with its old version and no
    // upgrade would take place.
    QVERIFY(shipped.contains(marked));
    // Writes the catalogue with another version number and some rows behind it. It starts from the
    // text read at first, so rows added by an earlier call do not pile up.
    auto ship = [&](int v, const QString &extra) {
        QFile f(CatalogueFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QString(shipped).replace(marked, QStringLiteral("Version: %1\n").arg(v)).append(extra).toUtf8());
    };
    ship(version + 1, "\n[~ReportPopup]\nFormID: 960\nFormTitle: New report\n");
    QCOMPARE(EnsureReportCatalogue(), QString());
    // The 29 shipped rows and the new report 960 make 30, all under the new version.
    QCOMPARE(count("~ReportPopup", R"("CatalogueVersion" = ?)", {version + 1}), 30);
    QCOMPARE(count("~ReportFiles", R"("FormID" = 301)"), 2);
    QCOMPARE(count("~ReportFiles", R"("FormID" = 301 AND "CatalogueVersion" IS NULL)"), 1);
    // The renamed row was a shipped one and is replaced with the rest. It survived before only
    // because the catalogue's version had not changed.
    QCOMPARE(count("~ReportFiles", R"("FriendlyName" = 'Ours')"), 0);
    QCOMPARE(count("~ReportPopup", R"("FormID" = 950 AND "CatalogueVersion" IS NULL)"), 1);

    // One that the database refuses (a form number twice) leaves every row as it was.
    ship(version + 2, "\n[~ReportPopup]\nFormID: 960\n[~ReportPopup]\nFormID: 960\n");
    QVERIFY(EnsureReportCatalogue().contains("were not stored"));
    // Still 30 rows of the previous version: the removal of the old rows was undone together with
    // the failed insertion.
    QCOMPARE(count("~ReportPopup", R"("CatalogueVersion" = ?)", {version + 1}), 30);
    // 29 shipped files, the one of report 950 and the store's own layout for 301 make 31. Report
    // 960 came without a file.
    QCOMPARE(count("~ReportFiles"), 31);
}

void TestReportMenu::wicExport()
{
    Fixture fx;
    ReportFolders folders;
    gConn().exec(R"(UPDATE "LocationInfo" SET "VendorID" = ?)", {"V123"});
    // A range without invoices still gives a complete file: the opening line, the vendor line and
    // a count of zero in seven digits, each ended by CR and LF.
    const QString empty = readFile(WriteWicExport(QDate(2006, 1, 1), QDate(2006, 1, 31)).path);
    QCOMPARE(empty, QString("MVWIX\r\nHV123\r\nT0000000\r\n"));

    addInvoice(QDate(2007, 6, 1), 0, "5.00", {{"WicSerial", "S-1"}, {"WIC", true}});
    addInvoice(QDate(2007, 6, 10), 0, "5.00", {{"WicSerial", ""}});
    addInvoice(QDate(2007, 6, 11), 0, "5.00");                       // Null serial
    addInvoice(QDate(2007, 6, 30), 0, "5.00", {{"WicSerial", "S-2é"}}); // the end date is in
    addInvoice(QDate(2007, 7, 1), 0, "5.00", {{"WicSerial", "S-3"}});
    const ExportOutcome o = WriteWicExport(QDate(2007, 6, 1), QDate(2007, 6, 30));
    QVERIFY2(o.ok, qPrintable(o.error));
    QCOMPARE(QFileInfo(o.path).fileName(), QString("From 06012007 To 06302007.txt"));
    QCOMPARE(QFileInfo(o.path).dir().dirName(), QString("WicReports"));
    QFile f(o.path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Two invoices count: an empty serial and a Null one are left out, and July lies after the
    // range. The é must be the single byte E9 of Latin-1, where UTF-8 would write two bytes.
    QCOMPARE(f.readAll(), QByteArray("MVWIX\r\nHV123\r\nDS-1\r\nDS-2\xe9\r\nT0000002\r\n"));
    f.close();
    // A rerun replaces the file.
    gConn().exec(R"(UPDATE "Invoices" SET "WicSerial" = NULL WHERE "WicSerial" = ?)", {"S-1"});
    WriteWicExport(QDate(2007, 6, 1), QDate(2007, 6, 30));
    QVERIFY(readFile(o.path).endsWith("T0000001\r\n"));
    // Two files in the folder: the empty one for January 2006 and the one for June 2007. The rerun
    // replaced the latter and left nothing else behind.
    QCOMPARE(QDir(QFileInfo(o.path).path()).entryList(QDir::Files).size(), 2);
}

void TestReportMenu::wicExportFromTheForm()
{
    Fixture fx;
    ReportFolders folders;
    QStringList opened;
    // Stands in for the real text editor, so the test can see which path would be opened without
    // starting a program.
    setTextEditorLauncher([&](const QString &p) {
        opened << p;
        return true;
    });
    reporting().gFormID = 901;
    frmReportParameter form; // no catalogue row: the date panel all the same
    QCOMPARE(form.lblDateRange->text(), QString("Date Range"));
    form.msk1->setDate(QDate(2007, 6, 1));
    form.msk2->setDate(QDate(2007, 6, 30));
    // One answer is prepared for the first question. It is used up by then, so the second Generate
    // gets the fixture's default, Yes.
    fx.answers = {Ui::Answer::No};
    form.cmdPrint->click();
    QCOMPARE(fx.lastText(), QString("Would you like to open the Wic report?"));
    QCOMPARE(fx.shown.back().title, QString("Wic..."));
    QVERIFY(opened.isEmpty());
    form.cmdPrint->click(); // Yes
    QCOMPARE(opened, QStringList{QDir(folders.exports()).filePath("WicReports/From 06012007 To 06302007.txt")});
}

void TestReportMenu::wicExportFailures()
{
    Fixture fx;
    ReportFolders folders;
    // A folder that cannot be made (its parent is a file): no file, a message.
    QFile blocker(folders.exports());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    reporting().gFormID = 901;
    frmReportParameter form;
    form.cmdPrint->click();
    QVERIFY(fx.lastText().contains("cannot be made"));
    // The form must be usable again after the failure, so the user can put the folder right and
    // retry.
    QVERIFY(form.isEnabled());
    // The file's own name taken by a folder: not written, nothing left beside it.
    QFile::remove(folders.exports());
    const QString wic = QDir(folders.exports()).filePath("WicReports");
    // mkpath makes a folder with the very name the export would give its file, so the folder above
    // it exists but the file cannot be written.
    QDir().mkpath(QDir(wic).filePath(WicFileName(QDate(2007, 6, 1), QDate(2007, 6, 30))));
    const ExportOutcome o = WriteWicExport(QDate(2007, 6, 1), QDate(2007, 6, 30));
    QVERIFY(!o.ok);
    QVERIFY(o.error.contains("cannot be written"));
    // Folders do not count here. The result shows that a failed export leaves no half-written or
    // temporary file.
    QCOMPARE(QDir(wic).entryList(QDir::Files).size(), 0);
    // No location row.
    gConn().exec(R"(DELETE FROM "LocationInfo")");
    // The vendor line needs the location row, so without one the export ends with an error instead
    // of writing the line empty.
    QVERIFY(WriteWicExport(QDate(2007, 6, 1), QDate(2007, 6, 30)).error.contains("location"));
}

// A range typed into the form's own date boxes with From after To:
// Generate refuses it in the date-range dialog's words, for a report (no
// preview) and for the WIC export (no file), and so does the export itself.
void TestReportMenu::reversedRangeTypedIntoTheForm()
{
    Fixture fx;
    ReportFolders folders;
    folders.writeReport("Fixture.rpt", kFixtureReport);
    addSalesByCustomer();
    // An invoice with a serial lies between the two dates, so there would be something to export
    // if the dates were exchanged without a word.
    addInvoice(QDate(2007, 6, 15), 0, "10.00", {{"WicSerial", "S-1"}});
    const QString refused = "Second Date Can't be Lower than First Date.";
    // Typing starts in the month section, and the box moves on by itself when a section is full:
    // "07012007" becomes July 1, 2007. Real keys are used because the point is what a user can
    // enter in the form.
    auto typeDate = [](QDateEdit *box, const QString &digits) {
        box->setFocus();
        box->setSelectedSection(QDateTimeEdit::MonthSection);
        QTest::keyClicks(box, digits);
    };
    for (int form : {5, 901}) {
        reporting().gFormID = form;
        auto *f = new frmReportParameter;
        f->show();
        // Keyboard focus needs an active window; both the typing and the focus check below depend
        // on it.
        QApplication::setActiveWindow(f);
        typeDate(f->msk1, "07012007");
        typeDate(f->msk2, "06012007");
        // Confirms that the boxes accept a reversed range while typing, so the refusal really
        // comes from Generate.
        QCOMPARE(f->msk1->date(), QDate(2007, 7, 1));
        QCOMPARE(f->msk2->date(), QDate(2007, 6, 1));
        // Should form 901 get as far as asking about opening the file, this answers No, and the
        // last message would then differ from the refusal.
        fx.answers = {Ui::Answer::No};
        f->cmdPrint->click();
        QCOMPARE(fx.lastText(), refused);
        QCOMPARE(fx.shown.back().title, ReportingTitle());
        QCOMPARE(QApplication::focusWidget(), f->msk2);
        QVERIFY(!f->lastPreview());
        delete f;
    }
    // Called without the form, so the export's own check is tested: it returns the same words as
    // an error.
    const ExportOutcome o = WriteWicExport(QDate(2007, 7, 1), QDate(2007, 6, 1));
    QVERIFY(!o.ok);
    QCOMPARE(o.error, refused);
    QVERIFY(QDir(QDir(folders.exports()).filePath("WicReports")).entryList(QDir::Files).isEmpty());
}

// QTEST_MAIN creates the QApplication the windows need and runs the class. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestReportMenu)
#include "tst_reportmenu.moc"
