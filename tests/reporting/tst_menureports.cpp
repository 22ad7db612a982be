// The report menu's 29 reports over a generated stretch of sales: every
// catalogue row composes to a query that runs, every report file renders,
// and the totals agree with direct sums of the stored rows and with the
// shift reports the days' closes stored. (The money figures of one day
// worked out by hand are tst_ledger's.)
#include "catalogue.h"
#include "demomonth.h"
#include "frmReportParameter.h"
#include "programstate.h"
#include "querycomposer.h"
#include "reportingcommon.h"
#include "reportingtest.h"
#include "reportprinting.h"
#include "storeinfo.h"

#include <QRadioButton>

using namespace pos;
using namespace pos::test;

namespace {

const QDate kFirst(2026, 6, 1);
const QDate kLast(2026, 6, 4);

// The first values of a parameter's list (two for a multiple choice).
QVariantList sampleValues(const ListParameter &p, const ComposeChoices &c)
{
    QVariantList out;
    const Composed list = QueryComposer(c).fill(p.SQL);
    QSqlQuery q = gConn().exec(list.sql, list.values);
    while (q.next() && out.size() < (p.IsMultiSelect ? 2 : 1))
        out << q.value(0);
    return out;
}

ComposeChoices choicesFor(const ReportPopupRow &row, bool specific)
{
    ComposeChoices c;
    c.dateShown = row.ParaDate;
    c.from = kFirst;
    c.to = kLast;
    c.numericShown = row.ParaNumeric1;
    c.operatorIndex = row.ParaNumeric1_DefaltOperatorNumber;
    c.numberText = QString::number(row.ParaNumeric1_DefaltValue);
    auto list = [&](const ListParameter &p) {
        ListChoice l{p.Required, specific && p.Required, p.IsMultiSelect, p.IsIDString, p.DatabaseField, {}};
        if (l.specific)
            l.values = sampleValues(p, c);
        return l;
    };
    c.para1 = list(row.Para1);
    c.para2 = list(row.Para2);
    return c;
}

// The report of a form and file, filled as Generate fills it; its text.
QString render(int form, const QString &file, const ComposeChoices &c, QString *error = nullptr)
{
    QString why;
    std::optional<Report> report = menuReport(form, file, c, &why);
    QString text = report ? report->text() : QString();
    if (report && text.isEmpty())
        why = report->error();
    if (error)
        *error = why;
    return text;
}

QString dates() { return QStringLiteral(R"("OrderDate" BETWEEN '%1' AND '%2')").arg(kFirst.toString(Qt::ISODate), kLast.toString(Qt::ISODate)); }

Money sumOf(const QString &sql, const QVariantList &values = {})
{
    return Money::fromDb(gConn().scalar(sql, values));
}

// The sum of the stored lines' amounts, each Qty x UnitPrice rounded to cents.
Money lineAmounts(const QString &where, const QVariantList &values = {})
{
    Money total;
    QSqlQuery q = gConn().exec(R"(SELECT d."Qty", d."UnitPrice" FROM "InvoiceDetails" d JOIN "Invoices" i ON i."InvoiceID" = d."OrderID"
                                  WHERE i."Type" = 'Sales' AND i."OnHold" = FALSE AND )" + where,
                               values);
    while (q.next())
        total += Money::lineExtension(Money::fromDb(q.value(1)), Quantity::fromDb(q.value(0)));
    return total;
}

} // namespace

class TestMenuReports : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgramState(); }
    void everyReport_data();
    void everyReport();
    void demoMonthIsTheCountersRows();
};

void TestMenuReports::everyReport_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

void TestMenuReports::everyReport()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture fx(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    ReportFolders folders;
    gConn().exec(R"(UPDATE "TaxInfo" SET "Percentage" = ?)", {Quantity::parse("8.25").toDb()});
    gConn().exec(R"(UPDATE "LocationInfo" SET "LocationName" = ?, "AddressOne" = ?)", {"Corner Market", "1200 Main St"});
    LoadLocationInfo();
    DemoMonthOptions o;
    o.first = kFirst.addDays(-1);
    o.days = 6;
    o.salesPerDay = 30;
    GenerateDemoMonth(o);
    QCOMPARE(EnsureReportCatalogue(), QString());

    // Every row, with "All" and with sample choices, composes to a query that
    // runs, and every file of the row renders it with no unknown names.
    QSqlQuery forms = gConn().exec(R"(SELECT "FormID" FROM "~ReportPopup" ORDER BY "FormID")");
    QList<int> all;
    while (forms.next())
        all << forms.value(0).toInt();
    QCOMPARE(all.size(), 29);
    for (int form : std::as_const(all)) {
        if (form == 901)
            continue;
        const ReportPopupRow row = *ReadReportPopup(form);
        QStringList files;
        QSqlQuery f = gConn().exec(R"(SELECT "ReportName" FROM "~ReportFiles" WHERE "FormID" = ? ORDER BY "Sequence")", {form});
        while (f.next())
            files << f.value(0).toString();
        QVERIFY2(!files.isEmpty(), qPrintable(QString::number(form)));
        for (bool specific : {false, true}) {
            const ComposeChoices c = choicesFor(row, specific);
            for (const QString &file : std::as_const(files)) {
                QString why;
                const QString text = render(form, file, c, &why);
                QVERIFY2(!text.isEmpty(), qPrintable(QStringLiteral("%1 %2: %3").arg(form).arg(file, why)));
                QVERIFY2(text.contains("Corner Market"), qPrintable(file));
                QVERIFY2(text.contains(row.FormTitle.simplified().left(8), Qt::CaseInsensitive) || file == "PriceListLevels.rpt",
                         qPrintable(file));
                if (row.ParaDate)
                    QVERIFY2(text.contains("6/1/2026 - 6/4/2026"), qPrintable(file));
            }
        }
    }

    const ComposeChoices allChoices = [] {
        ComposeChoices c;
        c.dateShown = true;
        c.from = kFirst;
        c.to = kLast;
        return c;
    }();
    auto withRow = [&](int form, bool specific) { return choicesFor(*ReadReportPopup(form), specific); };
    auto shows = [](const QString &text, Money m) { return text.contains(m.toCurrency()); };

    // The shift reports of the closed days, as the engine counted them.
    auto shifts = [](const char *figures) {
        return sumOf(QStringLiteral(R"(SELECT SUM(%1) FROM "ShiftReport_1" WHERE "Date" BETWEEN ? AND ?)").arg(figures),
                     {dateToDb(kFirst), dateToDb(kLast)});
    };
    // 301: the cash the drawers kept, what the shift reports counted.
    const Money drawers = shifts(R"("Cash")");
    QVERIFY(!drawers.isZero());
    QVERIFY(shows(render(301, "AllTransactions.rpt", withRow(301, false)), drawers));
    // 103 and 104: the tax of the sales.
    const Money tax = sumOf(R"(SELECT SUM("OrderTax") FROM "Invoices" WHERE "Type" = 'Sales' AND "OnHold" = FALSE AND )" + dates());
    QVERIFY(shows(render(103, "TaxReport.rpt", allChoices), tax));
    QVERIFY(shows(render(104, "TaxSummary.rpt", allChoices), tax));
    // ... and the tax collected, less what food stamps had forgiven.
    const Money collected = shifts(R"("TaxesCollected" + "TaxExempt")");
    QVERIFY(collected < tax);
    QVERIFY(shows(render(103, "TaxReport.rpt", allChoices), collected));
    QVERIFY(shows(render(104, "TaxSummary.rpt", allChoices), collected));
    // The stored sale totals agree with their lines.
    QCOMPARE(lineAmounts("i." + dates()),
             sumOf(R"(SELECT SUM("OrderSubTotal") FROM "Invoices" WHERE "Type" = 'Sales' AND "OnHold" = FALSE AND )" + dates()));
    // 304: the line amounts.
    QVERIFY(shows(render(304, "CombinedSales.rpt", withRow(304, false)), lineAmounts("i." + dates())));
    // 306: the cancelled totals.
    const Money voided = sumOf(R"(SELECT SUM("OrderTotal") FROM "CanceledInvoices" WHERE )" + dates());
    QVERIFY(!voided.isZero());
    QVERIFY(shows(render(306, "VoidedInvoices.rpt", withRow(306, false)), voided));
    // 402: received x cost.
    Money received;
    QSqlQuery r = gConn().exec(R"(SELECT "Received", "Cost" FROM "ReceivedNoPo" WHERE "Date" BETWEEN ? AND ?)",
                               {dateToDb(kFirst), dateToDb(kLast)});
    while (r.next())
        received += (Money::fromDb(r.value(1)) * Quantity::fromDb(r.value(0))).roundToCents();
    QVERIFY(!received.isZero());
    QVERIFY(shows(render(402, "ReceivedByVendor.rpt", withRow(402, false)), received));

    // 5: All against two customers, each customer's sum.
    const ReportPopupRow five = *ReadReportPopup(5);
    ComposeChoices two = choicesFor(five, false);
    QVariantList customers;
    QSqlQuery cq = gConn().exec(R"(SELECT "CustomerID" FROM "Invoices" WHERE "CustomerID" <> 0 AND "Type" = 'Sales'
                                   AND "OnHold" = FALSE AND )" + dates() + R"( GROUP BY "CustomerID" ORDER BY "CustomerID")");
    while (cq.next() && customers.size() < 2)
        customers << cq.value(0);
    QCOMPARE(customers.size(), 2);
    two.para1.specific = true;
    two.para1.values = customers;
    const QString allText = render(5, "SalesByCustomer.rpt", choicesFor(five, false));
    const QString twoText = render(5, "SalesByCustomer.rpt", two);
    const QString salesOf = R"(SELECT SUM("OrderTotal") FROM "Invoices" WHERE "Type" = 'Sales' AND "OnHold" = FALSE AND )" + dates();
    // All: what the sales were paid, the shift reports' goods, tax and exemptions.
    QVERIFY(shows(allText, shifts(R"("TaxableSales" + "NonTaxableSales" + "TaxesCollected" + "TaxExempt")")));
    Money both;
    for (const QVariant &c : std::as_const(customers)) {
        const Money one = sumOf(salesOf + R"( AND "CustomerID" = ?)", {c});
        QVERIFY(shows(twoText, one));
        both += one;
    }
    QVERIFY(shows(twoText, both));
    QVERIFY(!twoText.contains("Walk-in customer"));
    QVERIFY(allText.contains("Walk-in customer"));

    // 207: the number and its operator.
    ComposeChoices low = withRow(207, false);
    QCOMPARE(low.operatorIndex, 1);
    QCOMPARE(low.numberText, QString("5"));
    gConn().exec(R"(UPDATE "Inventory" SET "OnHand" = ? WHERE "UPCCode" IN (SELECT "UPCCode" FROM "Inventory" ORDER BY "UPCCode" LIMIT 3))",
                 {Quantity::whole(2).toDb()});
    const int lowCount = count("Inventory", R"("OnHand" <= ?)", {Quantity::whole(5).toDb()});
    QVERIFY(lowCount >= 3);
    QVERIFY(render(207, "LowInventory.rpt", low).contains(QStringLiteral("%1 products").arg(lowCount)));
    low.operatorIndex = 4; // >  (Greater Than)
    QVERIFY(render(207, "LowInventory.rpt", low).contains(QStringLiteral("%1 products").arg(count("Inventory") - lowCount)));
    QVERIFY(render(207, "LowInventory.rpt", low).simplified().contains("Criteria : On Hand : > (Greater Than) 5"));

    // 205: two files to choose from, each with its own paper.
    QCOMPARE(count("~ReportFiles", R"("FormID" = 205)"), 2);
    ReadReportFileSettings(205, "PriceListLevels.rpt");
    QCOMPARE(reportFileSettings().gPaperOriantation, 2);
    const QString levels = render(205, "PriceListLevels.rpt", withRow(205, false));
    QVERIFY(levels.contains("Level 10"));
    QVERIFY(!render(205, "PriceList.rpt", withRow(205, false)).contains("Level 10"));
}

// The generated month's rows are the counters' rows: a cancelled sale
// leaves its copy and no invoice, a cash sale keeps the cash handed over
// and the change given, food stamps pay taxed goods too (the tax of their
// share forgiven) and come back as change, a payment on account gives
// change, and a day is closed with its held sales back and finished. The
// same options write the same rows.
void TestMenuReports::demoMonthIsTheCountersRows()
{
    // The month's figures into `seen`.
    auto month = [](QVariantList &seen) {
        Fixture fx;
        gConn().exec(R"(UPDATE "TaxInfo" SET "Percentage" = ?)", {Quantity::parse("8.25").toDb()});
        DemoMonthOptions o;
        o.first = kFirst;
        o.days = 4;
        o.salesPerDay = 60;
        const DemoMonthCounts counts = GenerateDemoMonth(o);
        QVERIFY(count("CanceledInvoices") > 0);
        QCOMPARE(count("Invoices", R"("InvoiceID" IN (SELECT "InvoiceID" FROM "CanceledInvoices"))"), 0);
        QVERIFY(count("Invoices", R"("Type" = 'Sales' AND "Change" > 0 AND "Cash" = "TenderC" AND "Cash" > "OrderTotal")") > 0);
        QVERIFY(count("Invoices", R"("Type" = 'Sales' AND "TaxExempt" < 0 AND "OrderTax" > 0)") > 0);
        QVERIFY(count("Invoices", R"("Type" = 'Sales' AND "FSChange" > 0)") > 0);
        QVERIFY(count("Invoices", R"("Type" = 'Roa' AND "Change" > 0)") > 0);
        QVERIFY(count("DeletedItems") > 0);
        // Three days closed, each with its three shift reports; the fourth goes on.
        const QVariant last = dateToDb(kFirst.addDays(3));
        QCOMPARE(count("ShiftReport_1"), 9);
        QCOMPARE(count("Closeday_report"), 3);
        QCOMPARE(count("Invoices", R"("OnHold" = TRUE AND "OrderDate" < ?)", {last}), 0);
        QCOMPARE(count("Open_Shift", R"("OrderDate" < ?)", {last}), 0);
        QVERIFY(count("Open_Shift") > 0);
        seen = {counts.invoices, counts.sales, counts.lines,
                one(R"(SELECT SUM("OrderTotal") + SUM("Cash") + SUM("Change") FROM "Invoices")"),
                one(R"(SELECT SUM("Cash") FROM "Closeday_report")")};
    };
    QVariantList first, again;
    month(first);
    if (QTest::currentTestFailed())
        return;
    month(again);
    QCOMPARE(again, first);
}

QTEST_MAIN(TestMenuReports)
#include "tst_menureports.moc"
