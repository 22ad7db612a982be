// One day of the store rung through the counters and the tender, account,
// paid-out and hold screens, and the money figures of the report menu's
// reports, the shift report and the close-day report held against the
// day's ledger as a bookkeeper works it out by hand.
#include "cashierday.h"
#include "closeday.h"
#include "customertest.h"
#include "frmExtras.h"
#include "frmPaidOut.h"
#include "invoicedocs.h"
#include "reportingtest.h"
#include "salerecords.h"
#include "stationsettings.h"

#include <QRadioButton>
#include <QRegularExpression>
#include <QTextDocumentFragment>

using namespace pos;
using namespace pos::test;

namespace {

// The store of the day (tax 8.25 %, a line's tax rounded to the cent):
//   1001  $10.00  taxed               GROCERY  cost 6.00   tax 0.83
//   1002   $1.51                      GROCERY  cost 1.00
//   2002   $2.00  food stamps         GROCERY  cost 1.20
//   3001  $10.00  taxed, food stamps  DELI     cost 7.00   tax 0.83
//   4001   $4.00  WIC                 DAIRY    cost 2.50
//   5001  $50.00                      GENERAL
void setUpLedgerStore()
{
    setUpStore();
    signOnManager();
    gConn().exec(R"(UPDATE "Checkers" SET "Supervisor" = TRUE WHERE "IDNumber" = '7')");
    StationSettings::set(StationSettings::kCashCopies, "0");
    addProduct("3001", "10.00", true, true);
    addProduct("4001", "4.00", false, true);
    addProduct("5001", "50.00", false, false);
    for (const auto &[code, dept, cost] : {std::tuple{"1001", "GROCERY", "6.00"}, {"1002", "GROCERY", "1.00"},
                                           {"2002", "GROCERY", "1.20"}, {"3001", "DELI", "7.00"},
                                           {"4001", "DAIRY", "2.50"}, {"5001", "GENERAL", "30.00"}})
        gConn().exec(R"(UPDATE "Inventory" SET "DeparmentID" = ?, "Cost" = ?, "PmtByWIC" = ? WHERE "UPCCode" = ?)",
                     {dept, Money::parse(cost).toDb(), QString(code) == "4001", code});
}

// The rows of a report's tables as a reader sees them: each row the texts
// of its cells.
QList<QStringList> tableRows(const QString &html)
{
    static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(QStringLiteral("<t[dh][^>]*>(.*?)</t[dh]>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QList<QStringList> rows;
    for (auto r = row.globalMatch(html); r.hasNext();) {
        QStringList cells;
        const QString inner = r.next().captured(1);
        for (auto c = cell.globalMatch(inner); c.hasNext();)
            cells << QTextDocumentFragment::fromHtml(c.next().captured(1)).toPlainText().simplified();
        rows << cells;
    }
    return rows;
}

// The rows whose first cell starts with the text.
QList<QStringList> rowsOf(const QString &html, const QString &first)
{
    QList<QStringList> out;
    for (const QStringList &r : tableRows(html))
        if (!r.isEmpty() && r.front().startsWith(first))
            out << r;
    return out;
}
QStringList rowOf(const QString &html, const QString &first)
{
    const QList<QStringList> rows = rowsOf(html, first);
    return rows.size() == 1 ? rows.front() : QStringList{QStringLiteral("%1 rows start with \"%2\"").arg(rows.size()).arg(first)};
}

// A report of the menu over today, "All" in every list unless parameter 1
// is given values.
QString menuHtml(int form, const QString &file, const QVariantList &para1 = {})
{
    const ReportPopupRow row = *ReadReportPopup(form);
    ComposeChoices c;
    c.dateShown = row.ParaDate;
    c.from = c.to = QDate::currentDate();
    c.numericShown = row.ParaNumeric1;
    c.operatorIndex = row.ParaNumeric1_DefaltOperatorNumber;
    c.numberText = QString::number(row.ParaNumeric1_DefaltValue);
    c.para1 = {row.Para1.Required, !para1.isEmpty(), row.Para1.IsMultiSelect, row.Para1.IsIDString,
               row.Para1.DatabaseField, para1};
    c.para2 = {row.Para2.Required, false, row.Para2.IsMultiSelect, row.Para2.IsIDString, row.Para2.DatabaseField, {}};
    QString why;
    std::optional<Report> report = menuReport(form, file, c, &why);
    if (!report || !report->run())
        qWarning().noquote() << form << file << (report ? report->error() : why);
    return report ? report->html() : QString();
}

// A receipt-roll report filled with the fields the checkout prints it with.
QString paperHtml(const QString &file, const QVariantMap &fields)
{
    Report r;
    if (!r.open(file))
        return r.error();
    for (auto f = fields.begin(); f != fields.end(); ++f)
        r.setField(f.key(), f.value().toString());
    return r.run() ? r.html() : r.error();
}

// A sale finished with a tender typed at the counter; what the change
// screen showed.
ChangeSeen finish(CounterBase *c, const QString &amount, Qt::Key tenderKey)
{
    ChangeSeen seen;
    seen.arm();
    tenderTyped(c, amount, tenderKey);
    return seen;
}

} // namespace

class TestLedger : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerScreens(); }
    void cleanup() { closeScreens({frmTenderROA::instance(), frmAdjAmount::instance(), frmPaidOut::instance()}); }

    void day_data() { engines(); }
    void day();
    void departmentsWithoutRegardToCase();
};

void TestLedger::day()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(engineOf(postgres));
    ReportFolders folders;
    QCOMPARE(EnsureReportCatalogue(), QString());
    setUpLedgerStore();
    addCustomer("C099", "500", "0");
    const qint64 customer = addCustomer("C100", "500", "0");
    const QString today = shortDate(QDate::currentDate());

    // The day, document by document, as the cashier (7) rings it.
    CounterBase *c = openCounter(false);
    auto rung = [c](std::initializer_list<const char *> codes) {
        for (const char *code : codes)
            ring(c, code);
        return c->invoiceNumber().toLongLong();
    };
    // A: cash, $20.00 on $12.34.
    const qint64 a = rung({"1001", "1002"});
    QCOMPARE(finish(c, "2000", Qt::Key_F1).change, QString("$7.66"));
    // B: cash, $5.00 on $2.00.
    const qint64 b = rung({"2002"});
    QCOMPARE(finish(c, "500", Qt::Key_F1).change, QString("$3.00"));
    // C: a credit card, $10.83.
    const qint64 card = rung({"1001"});
    QCOMPARE(finish(c, "1083", Qt::Key_F2).change, QString("$0.00"));
    // D: $4.00 of food stamps on $10.00 of taxed eligible goods, which
    // forgives 0.83 x 4/10 = 0.33 of tax; $12.34 - 4.00 - 0.33 = $8.01 left,
    // paid with $10.00 cash.
    const qint64 d = rung({"3001", "1002"});
    tenderTyped(c, "400", Qt::Key_F6);
    QCOMPARE(c->totals().total, Money::parse("8.01"));
    QCOMPARE(finish(c, "1000", Qt::Key_F1).change, QString("$1.99"));
    // D2: $10.00 of food stamps pay $10.00 of taxed goods: all 0.83 of tax forgiven.
    const qint64 d2 = rung({"3001"});
    QVERIFY(finish(c, "1000", Qt::Key_F6).shown);
    // E: $12.34 on C100's house account.
    attachCustomer(*c, customer, "C100");
    const qint64 e = rung({"1001", "1002"});
    QVERIFY(finish(c, "1234", Qt::Key_F5).shown);
    // P: C100 pays E with $20.00 cash: $7.66 change, $12.34 applied.
    attachCustomer(*c, customer, "C100");
    frmTenderROA *roa = openTender(openPanel(c));
    QVERIFY(roa);
    keyIn(roa->txtCash, "2000");
    ChangeScreen paid;
    paid.arm();
    QTest::keyClick(roa->txtCash, Qt::Key_Return);
    settle();
    QCOMPARE(paid.money, QString("$7.66"));
    const qint64 p = paid.payment.toLongLong();
    // Two adjustments of C100's account: a charge of $5.00, a credit of $2.50.
    attachCustomer(*c, customer, "C100");
    frmCustomersInvoice *panel = openPanel(c);
    adjustBalance(panel, "-500", "Delivery");
    adjustBalance(panel, "250", "Damaged goods");
    panel->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qint64 charge = one(R"(SELECT MIN("InvoiceID") FROM "Invoices" WHERE "Type" = 'ADJ')").toLongLong();
    const qint64 credit = one(R"(SELECT MAX("InvoiceID") FROM "Invoices" WHERE "Type" = 'ADJ')").toLongLong();
    c->resetToWalkIn();
    // A paid-out of $12.50 and a drop of $40.00 cash.
    for (bool drop : {false, true}) {
        onModal([drop](QWidget *w) {
            auto *dialog = qobject_cast<frmPaidOut *>(w);
            if (drop)
                dialog->cbDrop->click();
            QTest::keyClicks(dialog->txtAmount, drop ? "4000" : "1250");
            QTest::keyClicks(dialog->txtComments, drop ? "Safe" : "Ice");
            dialog->btnOK->click();
        });
        frmPaidOut::showModal();
        settle();
    }
    const qint64 paidOut = one(R"(SELECT "InvoiceID" FROM "Invoices" WHERE "Type" = 'Paid Out')").toLongLong();
    const qint64 drop = one(R"(SELECT "InvoiceID" FROM "Invoices" WHERE "Type" = 'Drop')").toLongLong();
    // R: 1001 brought back, $10.83 paid out in cash.
    QTest::keyClick(plu(c), Qt::Key_F6, Qt::ShiftModifier);
    const qint64 r = rung({"1001"});
    QTest::keyClick(plu(c), Qt::Key_F6, Qt::ShiftModifier);
    QCOMPARE(c->totals().total, -Money::parse("10.83"));
    ChangeSeen refunded;
    refunded.arm();
    QTest::keyClick(plu(c), Qt::Key_F1);
    frmTenderIt::instance()->cmdOk->click();
    QCOMPARE(refunded.change, QString("$0.00"));
    // H: $50.00 with $20.00 cash taken, put on hold: no sale yet.
    const qint64 h = rung({"5001"});
    tenderTyped(c, "2000", Qt::Key_F1);
    holdSale(c);
    QVERIFY(one(R"(SELECT "OnHold" FROM "Invoices" WHERE "InvoiceID" = ?)", {h}).toBool());
    // X: $3.51 rung for C100 and cancelled.
    attachCustomer(*c, customer, "C100");
    const qint64 x = rung({"1002", "2002"});
    QTest::keyClick(plu(c), Qt::Key_F9);
    QCOMPARE(count("CanceledInvoices", R"("InvoiceID" = ?)", {x}), 1);
    QVERIFY(c->walkIn());
    // W: two of 4001 paid by a WIC check.
    c->setWicMode(true);
    const qint64 w = rung({"4001", "4001"});
    onModal([](QWidget *serial) {
        QTest::keyClicks(child<QLineEdit>(serial, "txtWicSerial"), "4444444444");
        onModal([](QWidget *slip) { QTest::keyClick(slip, Qt::Key_F3); });
        QTest::keyClick(serial, Qt::Key_F2);
    });
    c->findChild<QPushButton *>("cmdWicSerial")->click();
    settle();
    QCOMPARE(one(R"(SELECT "WicSerial" FROM "Invoices" WHERE "InvoiceID" = ?)", {w}).toString(), QString("4444444444"));
    // O: register 3's cashier (8) rings 1001 and takes $5.00 cash on it,
    // and leaves the sale open: the rows that station's counter and tender
    // screen write.
    LineToWrite open;
    open.startsSale = true;
    open.cashierId = "8";
    open.registerNumber = "3";
    open.productCode = "1001";
    open.qtyText = "1";
    open.qty = Quantity::whole(1);
    open.unitPrice = Money::dollars(10);
    open.taxRate = Quantity::parse("8.25");
    open.dept = "GROCERY";
    open.date = QDate::currentDate();
    open.time = QTime::currentTime();
    const qint64 o = writeSaleLine(open).invoiceId;
    TenderSums taken;
    taken.cash = Money::dollars(5);
    QVERIFY(InvoiceDocs::storeTenders(o, taken));

    // The ledger of the finished documents (H is held, O still open, X gone):
    //        sale paid   tax  exempt  tender                 change  cash kept
    //   A      12.34    0.83          cash 20.00               7.66    12.34
    //   B       2.00                  cash 5.00                3.00     2.00
    //   C      10.83    0.83          credit 10.83
    //   D      12.01    0.83   -0.33  food st. 4.00, cash 10.00 1.99    8.01
    //   D2     10.00    0.83   -0.83  food st. 10.00
    //   E      12.34    0.83          house 12.34 (C100)
    //   R     -10.83   -0.83          cash -10.83                     -10.83
    //   W       8.00                  WIC 8.00
    //   P     payment 12.34 (C100)    cash 20.00               7.66    12.34
    //   ADJ   -5.00 and +2.50 (C100); paid out 12.50; drop 40.00
    // Sales: 12.34 + 2.00 + 10.83 + 12.01 + 10.00 + 12.34 - 10.83 + 8.00 = 56.69
    // Tax 5 x 0.83 - 0.83 = 3.32; exempt -1.16; collected 3.32 - 1.16 = 2.16
    // Cash kept: 12.34 + 2.00 + 8.01 - 10.83 + 12.34 = 23.86 (cash 44.17 less change 20.31)
    // Food stamps 14.00; sub-totals 11.51 + 2.00 + 10.00 + 11.51 + 10.00 + 11.51 - 10.00 + 8.00 = 54.53
    const QString id = QStringLiteral("%1");
    auto doc = [&id](qint64 n, const char *type, QStringList money) {
        return QStringList{id.arg(n), type, "7"} + money;
    };

    // 301: one row a finished document, a sum for each kind of money.
    //                                Sales     Payment   Adj.     Paid out  Drop     Cash kept  Change  Check Credit    Debit House  Food st. WIC
    const QList<QStringList> ledger301 = {
        doc(a, "Sales", {"", "$12.34", "", "", "", "", "$12.34", "$7.66", "", "", "", "", "", ""}),
        doc(b, "Sales", {"", "$2.00", "", "", "", "", "$2.00", "$3.00", "", "", "", "", "", ""}),
        doc(card, "Sales", {"", "$10.83", "", "", "", "", "", "", "", "$10.83", "", "", "", ""}),
        doc(d, "Sales", {"", "$12.01", "", "", "", "", "$8.01", "$1.99", "", "", "", "", "$4.00", ""}),
        doc(d2, "Sales", {"", "$10.00", "", "", "", "", "", "", "", "", "", "", "$10.00", ""}),
        doc(e, "Sales", {"C100", "$12.34", "", "", "", "", "", "", "", "", "", "$12.34", "", ""}),
        doc(p, "Roa", {"C100", "", "$12.34", "", "", "", "$12.34", "$7.66", "", "", "", "", "", ""}),
        doc(charge, "ADJ", {"C100", "", "", "-$5.00", "", "", "", "", "", "", "", "", "", ""}),
        doc(credit, "ADJ", {"C100", "", "", "$2.50", "", "", "", "", "", "", "", "", "", ""}),
        doc(paidOut, "Paid Out", {"", "", "", "", "$12.50", "", "", "", "", "", "", "", "", ""}),
        doc(drop, "Drop", {"", "", "", "", "", "$40.00", "", "", "", "", "", "", "", ""}),
        doc(r, "Sales", {"", "-$10.83", "", "", "", "", "-$10.83", "", "", "", "", "", "", ""}),
        doc(w, "Sales", {"", "$8.00", "", "", "", "", "", "", "", "", "", "", "", "$8.00"}),
    };
    const QString all = menuHtml(301, "AllTransactions.rpt");
    QList<QStringList> listed;
    for (QStringList row : tableRows(all))
        if (row.size() == 18 && row[2] != "Type")
            listed << row.mid(1);
    auto byNumber = [](const QStringList &one, const QStringList &other) { return one[0].toLongLong() < other[0].toLongLong(); };
    std::sort(listed.begin(), listed.end(), byNumber);
    QList<QStringList> expected = ledger301;
    std::sort(expected.begin(), expected.end(), byNumber);
    QCOMPARE(listed, expected);
    const QStringList sums301 = {"$56.69", "$12.34", "-$2.50", "$12.50", "$40.00", "$23.86", "$20.31", "$0.00",
                                 "$10.83", "$0.00", "$12.34", "$14.00", "$8.00"};
    QCOMPARE(rowOf(all, "Grand total"), QStringList{"Grand total"} + sums301);
    QCOMPARE(rowOf(all, "Total " + today + " (13)"), QStringList{"Total " + today + " (13)"} + sums301);

    // 2: C100's documents, a sum for each kind.
    const QString activity = menuHtml(2, "CustomerActivity.rpt");
    const QStringList c100 = {"$12.34", "$12.34", "$12.34", "-$2.50"}; // sales, charged, payments, adjustments
    QCOMPARE(rowOf(activity, "Total C100 Customer C100 (4)"), QStringList({"Total C100 Customer C100 (4)", "", ""}) + c100);
    QCOMPARE(rowOf(activity, "Grand total"), QStringList({"Grand total", "", ""}) + c100);
    QCOMPARE(rowsOf(activity, today).size(), 4);
    QCOMPARE(rowsOf(activity, today)[1], QStringList({today, id.arg(p), "Roa", "$0.00", "$0.00", "$12.34", "$0.00"}));

    // 5: sub-total, tax, tax collected, total paid of each customer's sales.
    //   walk-in: 11.51 + 2.00 + 10.00 + 11.51 + 10.00 - 10.00 + 8.00 = 43.02;
    //   tax 0.83 x 3 = 2.49; collected 0.83 + 0.83 + 0.50 + 0.00 - 0.83 = 1.33; paid 44.35
    const QString byCustomer = menuHtml(5, "SalesByCustomer.rpt");
    QCOMPARE(rowOf(byCustomer, "Total C100"), QStringList({"Total C100 Customer C100 (1)", "", "$11.51", "$0.83", "$0.83", "$12.34"}));
    QCOMPARE(rowOf(byCustomer, "Total Walk-in"), QStringList({"Total Walk-in customer (7)", "", "$43.02", "$2.49", "$1.33", "$44.35"}));
    QCOMPARE(rowOf(byCustomer, "Grand total"), QStringList({"Grand total", "", "$54.53", "$3.32", "$2.16", "$56.69"}));
    QCOMPARE(rowsOf(byCustomer, today).size(), 8);
    QVERIFY(rowsOf(byCustomer, today).contains(QStringList({today, id.arg(d2), "$10.00", "$0.83", "$0.00", "$10.00"})));

    // 103 and 104: taxable, non-taxable, tax, exempt, collected.
    const QString tax = menuHtml(103, "TaxReport.rpt");
    const QList<QStringList> ledger103 = {
        {today, id.arg(a), "$10.00", "$1.51", "$0.83", "$0.00", "$0.83"},
        {today, id.arg(b), "$0.00", "$2.00", "$0.00", "$0.00", "$0.00"},
        {today, id.arg(card), "$10.00", "$0.00", "$0.83", "$0.00", "$0.83"},
        {today, id.arg(d), "$10.00", "$1.51", "$0.83", "-$0.33", "$0.50"},
        {today, id.arg(d2), "$10.00", "$0.00", "$0.83", "-$0.83", "$0.00"},
        {today, id.arg(e), "$10.00", "$1.51", "$0.83", "$0.00", "$0.83"},
        {today, id.arg(r), "-$10.00", "$0.00", "-$0.83", "$0.00", "-$0.83"},
        {today, id.arg(w), "$0.00", "$8.00", "$0.00", "$0.00", "$0.00"},
    };
    QCOMPARE(rowsOf(tax, today), ledger103);
    const QStringList taxes = {"$40.00", "$14.53", "$3.32", "-$1.16", "$2.16"};
    QCOMPARE(rowOf(tax, "Grand total"), QStringList({"Grand total", ""}) + taxes);
    const QString summary = menuHtml(104, "TaxSummary.rpt");
    QCOMPARE(rowOf(summary, today), QStringList({today, "8"}) + taxes);
    QCOMPARE(rowOf(summary, "Grand total"), QStringList({"Grand total", "8"}) + taxes);

    // 101: the goods sold by department at today's costs.
    //   GROCERY: 1001 (1 + 1 + 1 - 1) x 10.00 + 1002 3 x 1.51 + 2002 2.00 = 26.53, cost 12.00 + 3.00 + 1.20
    const QString profit = menuHtml(101, "GrossProfit.rpt");
    QCOMPARE(rowOf(profit, "DAIRY").mid(0, 4), QStringList({"DAIRY", "$8.00", "$5.00", "$3.00"}));
    QCOMPARE(rowOf(profit, "DELI").mid(0, 4), QStringList({"DELI", "$20.00", "$14.00", "$6.00"}));
    QCOMPARE(rowOf(profit, "GROCERY").mid(0, 4), QStringList({"GROCERY", "$26.53", "$16.20", "$10.33"}));
    QCOMPARE(rowOf(profit, "Grand total").mid(0, 4), QStringList({"Grand total", "$54.53", "$35.20", "$19.33"}));
    QVERIFY(rowsOf(profit, "GENERAL").isEmpty());

    // 302: each finished sale's lines under its heading, in the short date.
    const QString detailed = menuHtml(302, "DetailedSales.rpt");
    const std::pair<qint64, QStringList> ledger302[] = {
        {a, {"$11.51", "$0.83"}}, {b, {"$2.00", "$0.00"}},  {card, {"$10.00", "$0.83"}}, {d, {"$11.51", "$0.83"}},
        {d2, {"$10.00", "$0.83"}}, {e, {"$11.51", "$0.83"}}, {r, {"-$10.00", "-$0.83"}},  {w, {"$8.00", "$0.00"}}};
    QCOMPARE(rowsOf(detailed, "Total Invoice").size(), 8);
    for (const auto &[invoice, sums] : ledger302) {
        const QStringList total = rowOf(detailed, QStringLiteral("Total Invoice %1 %2 ").arg(invoice).arg(today));
        QCOMPARE(total.mid(3, 2), sums); // the label stands over Code and Description
    }
    QCOMPARE(rowOf(detailed, "Grand total").mid(3, 2), QStringList({"$54.53", "$3.32"}));

    // 304: quantities and sales by department and product.
    const QString combined = menuHtml(304, "CombinedSales.rpt");
    QCOMPARE(rowOf(combined, "1001"), QStringList({"1001", "ITEM 1001", "2", "$20.00"}));
    QCOMPARE(rowOf(combined, "1002"), QStringList({"1002", "ITEM 1002", "3", "$4.53"}));
    QCOMPARE(rowOf(combined, "Total GROCERY (3)"), QStringList({"Total GROCERY (3)", "", "6", "$26.53"}));
    QCOMPARE(rowOf(combined, "Total DELI (1)"), QStringList({"Total DELI (1)", "", "2", "$20.00"}));
    QCOMPARE(rowOf(combined, "Total DAIRY (1)"), QStringList({"Total DAIRY (1)", "", "2", "$8.00"}));
    QCOMPARE(rowOf(combined, "Grand total"), QStringList({"Grand total", "", "10", "$54.53"}));
    QVERIFY(rowsOf(combined, "5001").isEmpty());

    // 306: the cancelled sale, its customer by the number people know.
    const QStringList voided = rowOf(menuHtml(306, "VoidedInvoices.rpt"), today);
    QCOMPARE(voided.mid(2), QStringList({id.arg(x), "7", "C100", "2", "$3.51", "$0.00", "$3.51"}));

    // The shift report of cashier 7 and the day's close count the same
    // documents: what the drawer and its slips hold.
    cSetDfltPrinter printerSwitch;
    QVERIFY(runShiftReport(nullptr, printerSwitch));
    countCloseDay();
    const ShiftTotals day = closeDayTotals();
    const DayOperations ops = operationsOf("7");
    storeTotalsRow("Closeday_report", day, ops, "7");
    //   Cash, WIC, House, ROA tendered, Debit, Credit, Check, Adjustments, Returns, Food st.,
    //   Untaxed (not WIC), Taxable, Non-taxable, Tax, Exempt, Paid out, Drops, Drop cash, Drop checks
    const QStringList figures = {"$23.86", "$8.00",  "$12.34", "$20.00", "$0.00", "$10.83", "$0.00",
                                 "-$2.50", "$10.00", "$14.00", "$6.53",  "$40.00", "$14.53", "$3.32",
                                 "-$1.16", "$12.50", "$40.00", "$40.00", "$0.00"};
    QCOMPARE(rowOf(menuHtml(501, "ShiftReport.rpt"), today), QStringList({today, "Ann"}) + figures + QStringList{"0"});
    QCOMPARE(rowOf(menuHtml(502, "CloseDayReport.rpt"), today), QStringList{today} + figures + QStringList{"0"});
    const QStringList paperLines = {"Cash (less change)", "WIC", "House accounts", "Payments on account", "Debit cards",
                                    "Credit cards", "Checks", "Account adjustments", "Returns", "Food stamps",
                                    "Untaxed sales (not WIC)", "Taxable sales", "Non-taxable sales", "Taxes collected",
                                    "Tax exempt", "Paid out", "Drops, total", "Drops, cash", "Drops, checks"};
    for (TotalsReport kind : {TotalsReport::Shift, TotalsReport::CloseDay}) {
        const ShiftTotals counted = kind == TotalsReport::Shift ? shiftTotals("7") : day;
        const QString paper = paperHtml(totalsReportFile(kind), totalsReportFields(kind, counted, ops, "7"));
        for (int i = 0; i < paperLines.size(); ++i)
            QCOMPARE(rowOf(paper, paperLines[i]), QStringList({paperLines[i], figures[i]}));
        QCOMPARE(rowOf(paper, "Cancelled amount"), QStringList({"Cancelled amount", "$3.51"}));
        QCOMPARE(rowOf(paper, "Tax credit"), QStringList({"Tax credit", "$0.83"}));
    }
    QVERIFY(one(R"(SELECT "OnHold" FROM "Invoices" WHERE "InvoiceID" = ?)", {h}).toBool());
    QVERIFY(one(R"(SELECT "TenderC" FROM "Invoices" WHERE "InvoiceID" = ?)", {o}).isNull());
}

// A department chosen in a report's list is the department whatever the
// case its products and lines were stored in.
void TestLedger::departmentsWithoutRegardToCase()
{
    Fixture f;
    ReportFolders folders;
    QCOMPARE(EnsureReportCatalogue(), QString());
    setUpLedgerStore();
    gConn().insert("Depts", {{"IDNumber", "1"}, {"Name", "Grocery"}});
    gConn().insert("Depts", {{"IDNumber", "2"}, {"Name", "Other"}});
    gConn().exec(R"(UPDATE "Inventory" SET "DeparmentID" = 'Grocery', "OnHand" = ? WHERE "UPCCode" = '1001')",
                 {Quantity::whole(2).toDb()});
    gConn().exec(R"(UPDATE "Inventory" SET "DeparmentID" = 'GROCERY', "OnHand" = ? WHERE "UPCCode" = '1002')",
                 {Quantity::whole(2).toDb()});
    gConn().exec(R"(UPDATE "Inventory" SET "DeparmentID" = 'Other', "OnHand" = ? WHERE "UPCCode" <> '1001' AND "UPCCode" <> '1002')",
                 {Quantity::whole(2).toDb()});
    CounterBase *c = openCounter(false);
    ring(c, "1001");
    ring(c, "1002");
    ring(c, "2002");
    QVERIFY(finish(c, "2000", Qt::Key_F1).shown);

    for (const auto &[form, file] : {std::pair{202, "InventoryList.rpt"}, {204, "InventoryValue.rpt"},
                                     {205, "PriceList.rpt"}, {206, "InventoryTake.rpt"}, {207, "LowInventory.rpt"},
                                     {303, "BestSeller.rpt"}, {304, "CombinedSales.rpt"}, {307, "CostReport.rpt"}}) {
        QStringList listed;
        for (const QStringList &row : tableRows(menuHtml(form, file, {"Grocery"})))
            for (const char *code : {"1001", "1002", "2002"})
                if (row.contains(code))
                    listed << code;
        listed.sort();
        QVERIFY2(listed == QStringList({"1001", "1002"}), qPrintable(QStringLiteral("%1: %2").arg(form).arg(listed.join(' '))));
    }
    const QString profit = menuHtml(101, "GrossProfit.rpt", {"Grocery"});
    QCOMPARE(rowOf(profit, "Grand total").mid(0, 2), QStringList({"Grand total", "$11.51"}));
}

QTEST_MAIN(TestLedger)
#include "tst_ledger.moc"
