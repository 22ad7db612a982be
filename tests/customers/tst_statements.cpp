// The account history with its reprints, and the statement runs: the
// statements screen, the print dialog, the rows of a run, the printed
// statements and the closing of the billing period.
#include "customertest.h"
#include "frmHistoryCustomer.h"
#include "frmManagementForm.h"
#include "frmPreviewReport.h"
#include "frmStatementForm.h"
#include "otherstation.h"
#include "printers.h"
#include "printtest.h"
#include "screens.h"
#include "shelltest.h"
#include "statements.h"
#include "stationsettings.h"
#include "timefmt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

using namespace pos;
using namespace pos::test;

namespace {

qint64 document(qint64 customer, const QString &type, const QDate &day, const Row &amounts)
{
    Row r = {{"Type", type}, {"CustomerID", customer}, {"OrderDate", dateToDb(day)}, {"OrderTime", "10:00 AM"},
             {"CashierID", "7"}};
    for (const auto &[column, value] : amounts)
        r.emplace_back(column, Money::parse(value.toString()).toDb());
    return gConn().insert("Invoices", r, "InvoiceID");
}

QStringList gridColumn(QTableWidget *g, int column)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << (g->item(r, column) ? g->item(r, column)->text() : QString());
    return out;
}

HistoryCustomerValues valuesOf(qint64 id) { return {QString::number(id), "C1", "Co", "Ann", "Lee", "", "", ""}; }

// Three house-account sales for one customer, none for the other.
struct TwoAccounts {
    qint64 owes, quiet, other;
    QList<qint64> sales;
    TwoAccounts()
    {
        owes = addFullCustomer("C1", "Ann", "Lee", 1, {{"Balance", Money::dollars(150).toDb()},
                                                       {"LastStatementBalance", Money::dollars(80).toDb()}});
        quiet = addFullCustomer("C2", "Bob", "Ray", 1, {{"Balance", Money::dollars(20).toDb()}});
        other = addFullCustomer("C3", "Cy", "Fox", 1, {{"Balance", Money::dollars(5).toDb()}});
        for (const char *amount : {"10.00", "20.00", "30.00"})
            sales << document(owes, "Sales", QDate::currentDate(),
                              {{"HouseAccount", amount}, {"OrderTax", "1.00"}, {"TenderC", amount}});
        document(owes, "Roa", QDate::currentDate(), {{"Cash", "5.00"}}); // never billed
    }
};

// The statements screen with the customers checked (in a limited run).
void check(frmStatementForm &form, const QList<qint64> &ids)
{
    form.chkLimit->setChecked(true);
    for (int i = 0; i < form.lstCustomers->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = form.lstCustomers->topLevelItem(i);
        if (ids.contains(item->text(1).toLongLong()))
            item->setCheckState(0, Qt::Checked);
    }
}

// F3 on the statements screen, Yes on the print dialog; the questions are
// answered from the fixture's queue.
void printRun(frmStatementForm &form)
{
    onModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_F2); });
    QTest::keyClick(&form, Qt::Key_F3);
    settle();
}

// Invoices on more than one run (there must never be any).
int onTwoRuns()
{
    return one(R"(SELECT COUNT(*) FROM (SELECT "InvoiceNumber" FROM "RunCustInvoices" WHERE "InvoiceNumber" IS NOT NULL
                  GROUP BY "InvoiceNumber" HAVING COUNT(*) > 1) AS twice)")
        .toInt();
}

// The statement run of another program (this test program started again,
// see TestStatements::initMain): it opens the store, reads the run of the
// customers and stores it, and is killed (SIGKILL) after that many of the
// store's writes; 0 kills it before the first, while the statements would
// print; -1 lets it finish.
const char *const kChildStop = "POS_TEST_STATEMENT_RUN_STOP";
const char *const kChildStore = "POS_TEST_STATEMENT_RUN_STORE";
const char *const kChildCustomers = "POS_TEST_STATEMENT_RUN_CUSTOMERS";

QProcess::ExitStatus runInOtherProgram(const QString &store, const QList<qint64> &customers, int stopAfter)
{
    QStringList ids;
    for (qint64 id : customers)
        ids << QString::number(id);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildStop, QString::number(stopAfter));
    env.insert(kChildStore, store);
    env.insert(kChildCustomers, ids.join(','));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {});
    if (!program.waitForFinished(120000))
        qFatal("the statement run's program did not end");
    if (program.exitStatus() == QProcess::NormalExit && program.exitCode() != 0)
        qFatal("the statement run's program failed (%d)", program.exitCode());
    return program.exitStatus();
}

} // namespace

class TestStatements : public QObject {
    Q_OBJECT
public:
    // Started as the program of another station (runInOtherProgram), this
    // test program runs that statement run and ends.
    static void initMain()
    {
        const QByteArray stop = qgetenv(kChildStop);
        if (stop.isEmpty())
            return;
        int argc = 1;
        char name[] = "tst_statements";
        char *argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        QString why;
        if (!gConn().open(qEnvironmentVariable(kChildStore), QString(), &why)) {
            qWarning().noquote() << why;
            std::_Exit(2);
        }
        QList<qint64> customers;
        for (const QString &id : qEnvironmentVariable(kChildCustomers).split(',', Qt::SkipEmptyParts))
            customers << id.toLongLong();
        const int at = stop.toInt();
        try {
            const StatementRun run = collectRun({}, customers);
            if (at == 0)
                ::kill(::getpid(), SIGKILL);
            setStoreRunStepHook([at](int writes) {
                if (writes == at)
                    ::kill(::getpid(), SIGKILL);
            });
            storeRun(run);
        } catch (const DbError &e) {
            qWarning().noquote() << e.text();
            std::_Exit(3);
        }
        std::_Exit(0);
    }

private slots:
    void initTestCase()
    {
        registerScreens();
        useTestPrintServer();
    }
    void init() { QFile::remove(outputFile()); }
    void cleanup() { closeScreens(); }

    void historyList();
    void historyRanges_data();
    void historyRanges();
    void historyReprint();
    void historyShowsEveryColumn();
    void statementsScreen();
    void limitedRun_data();
    void limitedRun();
    void printedStatements();
    void notPrinted();
    void billedMeanwhile();
    void closingPeriod();
    void storedAsPrinted_data();
    void storedAsPrinted();
    void runsAtOnce_data();
    void runsAtOnce();
    void stoppedRun_data();
    void stoppedRun();
    void runLeftByAnOlderVersion();
};

void TestStatements::historyList()
{
    Fixture f;
    setUpStore();
    signOnManager();
    const qint64 id = addFullCustomer("C1", "Ann", "Lee");
    const QDate today = QDate::currentDate();
    document(id, "Sales", today, {{"Cash", "12.00"}, {"Change", "2.00"}});
    document(id, "Sales", today.addDays(-1), {{"DebitCard", "10.00"}, {"FoodStamp", "3.00"}});
    document(id, "Roa", today, {{"Check", "20.00"}, {"Change", "7.66"}});
    document(id, "ADJ", today.addDays(-1), {{"ADJAmount", "25.00"}});
    document(addFullCustomer("C2", "Bob", "Ray"), "Sales", today, {{"Cash", "99.00"}});

    // From the account panel's History, with the panel's values.
    CounterBase *c = openCounter(false);
    attachCustomer(*c, id, "C1");
    frmCustomersInvoice *p = openPanel(c);
    QStringList totals, yesterday, header;
    onModal([&](QWidget *w) {
        auto *h = static_cast<frmHistoryCustomer *>(w);
        header << h->txtCID->text() << h->txtCNumber->text() << h->windowTitle();
        totals = gridColumn(h->mshResults, 5);
        h->cboDate->setCurrentText("Yesterday");
        emit h->cboDate->activated(h->cboDate->currentIndex());
        QTest::keyClick(h, Qt::Key_F2);
        yesterday = gridColumn(h->mshResults, 5);
        // A range without documents leaves the rows on screen.
        h->cboDate->setCurrentText("Last Month");
        emit h->cboDate->activated(h->cboDate->currentIndex());
        h->dtpFrom->setDate(QDate(2001, 1, 1));
        h->dtpTo->setDate(QDate(2001, 1, 2));
        QTest::keyClick(h, Qt::Key_F2);
        yesterday << QString::number(h->mshResults->rowCount());
        QTest::keyClick(h, Qt::Key_F11);
    });
    QTest::keyClick(p, Qt::Key_F8);
    settle();
    QCOMPARE(header, (QStringList{QString::number(id), "C1", "Customer Account History"}));
    // Tenders (food stamps too) less change; an adjustment shows its amount.
    QCOMPARE(totals, (QStringList{"$10.00", "$13.00", "$12.34", "$25.00"}));
    QCOMPARE(yesterday, (QStringList{"$13.00", "$25.00", "2"}));
}

void TestStatements::historyRanges_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("Last Week") << "Last Week" << QDate(2024, 3, 20) << QDate(2024, 3, 8) << QDate(2024, 3, 14);
    QTest::newRow("This Month") << "This Month" << QDate(2024, 3, 20) << QDate(2024, 3, 1) << QDate(2024, 3, 20);
    QTest::newRow("Last Month in March") << "Last Month" << QDate(2024, 3, 31) << QDate(2024, 2, 1)
                                         << QDate(2024, 2, 29);
    QTest::newRow("Last Month in January") << "Last Month" << QDate(2024, 1, 10) << QDate(2023, 12, 1)
                                           << QDate(2023, 12, 31);
    QTest::newRow("This Year") << "This Year" << QDate(2024, 3, 20) << QDate(2024, 1, 1) << QDate(2024, 3, 20);
}

void TestStatements::historyRanges()
{
    QFETCH(QString, entry);
    QFETCH(QDate, today);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QCOMPARE(historyRange(entry, today), std::make_pair(from, to));
}

void TestStatements::historyReprint()
{
    REQUIRE_PRINT_SERVER();
    Fixture f;
    setUpStore();
    const qint64 id = addFullCustomer("C1", "Ann", "Lee");
    const qint64 sale = document(id, "Sales", QDate::currentDate(), {{"Cash", "4.00"}});
    const qint64 wic = document(id, "Sales", QDate::currentDate(), {{"Cash", "6.00"}});
    gConn().exec(R"(UPDATE "Invoices" SET "WIC" = TRUE, "WicSerial" = 'W123' WHERE "InvoiceID" = ?)", {wic});
    StationSettings::set(StationSettings::kCashPrinter, "PosPdf");
    StationSettings::set(StationSettings::kCashCopies, "0");
    frmHistoryCustomer h(nullptr, valuesOf(id));
    QCOMPARE(gridColumn(h.mshResults, 2), (QStringList{QString::number(sale), QString::number(wic)}));

    // Preview, then Print: the receipt prints all the same.
    h.mshResults->setCurrentCell(0, 1);
    QString previewed;
    onModal([&](QWidget *w) {
        previewed = static_cast<frmPreviewReport *>(w)->reportFile();
        w->close();
    });
    QTest::keyClick(&h, Qt::Key_F4);
    settle();
    QCOMPARE(previewed, QString("CashReceipt.rpt"));
    const QList<int> before = jobsOn("PosPdf");
    h.cmdPrint->click();
    QTRY_COMPARE_WITH_TIMEOUT(jobsOn("PosPdf").size(), before.size() + 1, 20000);
    QVERIFY(f.shown.empty());

    // A WIC row prints the WIC receipt on the WIC printer.
    QFile::remove(outputFile());
    StationSettings::set(StationSettings::kCashPrinter, "PosRefuses");
    StationSettings::set(StationSettings::kWicPrinter, "PosPdf");
    h.mshResults->setCurrentCell(1, 1);
    h.chameleonButton1->click();
    const QString text = printedText("W123");
    QVERIFY2(text.contains("W123"), qPrintable(text));
}

// At its own size the history shows every column, the total too, and
// lies inside the screen.
void TestStatements::historyShowsEveryColumn()
{
    Fixture f;
    setUpStore();
    const qint64 id = addFullCustomer("C1", "Ann", "Lee");
    document(id, "Sales", QDate::currentDate(), {{"Cash", "4.00"}});
    frmHistoryCustomer h(nullptr, valuesOf(id));
    h.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h));
    checkColumnsWhole(&h);
    QVERIFY(h.screen()->availableGeometry().contains(h.frameGeometry()));
}

void TestStatements::statementsScreen()
{
    Fixture f;
    setUpStore();
    signOnManager();
    // With no customer owing anything both print and preview refuse.
    addFullCustomer("C0", "Zed", "Zero", 1, {{"Balance", Money().toDb()}});
    {
        frmStatementForm form(nullptr);
        form.show();
        QCOMPARE(form.lstCustomers->topLevelItemCount(), 0);
        QTest::keyClick(&form, Qt::Key_F3);
        form.cmdPreview->click();
        QCOMPARE(f.shown.size(), size_t(2));
        QCOMPARE(f.lastText(), QString("There are no customers in the system. You can't print statements."));
    }
    TwoAccounts a;
    // The menu's notice: 3 s after it is painted, the statements screen.
    QStringList listed;
    onModal(
        [&](QWidget *w) {
            auto *form = static_cast<frmStatementForm *>(w);
            for (int i = 0; i < form->lstCustomers->topLevelItemCount(); ++i)
                listed << form->lstCustomers->topLevelItem(i)->text(1) + " " +
                              form->lstCustomers->topLevelItem(i)->text(5);
            // Checked customers come back unchecked from the remit-to dialog.
            QTest::keyClick(form, Qt::Key_F4);
            onModal([](QWidget *remit) { QTest::keyClick(remit, Qt::Key_F2); });
            QTest::keyClick(form, Qt::Key_F2);
            int checked = 0;
            for (int i = 0; i < form->lstCustomers->topLevelItemCount(); ++i)
                checked += form->lstCustomers->topLevelItem(i)->checkState(0) == Qt::Checked;
            listed << QString::number(checked);
            QTest::keyClick(form, Qt::Key_F11);
        },
        8000);
    QVERIFY(Screens::open(Screens::kMessageStatementForm));
    QVERIFY(frmMessageStatementForm::instance()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!listed.isEmpty(), 8000);
    QVERIFY(!frmMessageStatementForm::instance()->isVisible());
    QCOMPARE(listed, (QStringList{QString::number(a.owes) + " 80.00", QString::number(a.quiet) + " 145.50",
                                  QString::number(a.other) + " 145.50", "0"}));
}

void TestStatements::limitedRun_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

void TestStatements::limitedRun()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    TwoAccounts a;
    RunOptions o{QDate(2024, 3, 31), "THANK YOU", "Second", true};
    // Read, the run is in memory only: nothing is stored or billed before
    // the statements printed.
    const StatementRun read = collectRun(o, {a.owes, a.quiet}, QDate(2024, 4, 1));
    QCOMPARE(read.accounts.size(), size_t(2));
    QCOMPARE(read.invoiceCount(), 3);
    QCOMPARE(count("Runs"), 0);
    QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), 0);
    const qint64 run = storeRun(read);
    const QString r = QString::number(run);
    QCOMPARE(count("Runs"), 1);
    QCOMPARE(dateFromDb(one(R"(SELECT "RunDate" FROM "Runs" WHERE "IDRun" = ?)", {run})), QDate(2024, 4, 1));
    QCOMPARE(dateFromDb(one(R"(SELECT "CutOffDate" FROM "Runs" WHERE "IDRun" = ?)", {run})), QDate(2024, 3, 31));
    QCOMPARE(one(R"(SELECT "CustomersProcessed" FROM "Runs" WHERE "IDRun" = ?)", {run}).toInt(), 2);
    QVERIFY(one(R"(SELECT "Limit" FROM "Runs" WHERE "IDRun" = ?)", {run}).toBool());
    QCOMPARE(count("RunCustomers", R"("IDRun" = ?)", {r}), 2);
    QCOMPARE(one(R"(SELECT "TotalInvoices" FROM "RunCustomers" WHERE "IDRun" = ? AND "IDCustomer" = ?)",
                 {r, QString::number(a.owes)}).toInt(), 3);
    QCOMPARE(one(R"(SELECT "TotalInvoices" FROM "RunCustomers" WHERE "IDRun" = ? AND "IDCustomer" = ?)",
                 {r, QString::number(a.quiet)}).toInt(), 0);
    // The customer as it stood: its previous statement and last payment.
    QCOMPARE(Money::fromDb(
                 one(R"(SELECT "LastStatementAmount" FROM "RunCustomers" WHERE "IDRun" = ? AND "IDCustomer" = ?)",
                     {r, QString::number(a.owes)})),
             Money::dollars(80));
    QCOMPARE(dateFromDb(one(R"(SELECT "LastPaymentDate" FROM "RunCustomers" WHERE "IDRun" = ? AND "IDCustomer" = ?)",
                            {r, QString::number(a.owes)})),
             QDate(2024, 3, 5));
    QCOMPARE(count("RunCustInvoices", R"("IDRun" = ?)", {r}), 4);
    QCOMPARE(count("RunCustInvoices", R"("IDRun" = ? AND "InvoiceNumber" IS NULL AND "IDCustomer" = ?)",
                   {r, QString::number(a.quiet)}), 1);
    QCOMPARE(one(R"(SELECT "FirstName" FROM "RunCustInvoices" WHERE "IDRun" = ? AND "InvoiceNumber" = ?)",
                 {r, a.sales[1]}).toString(), QString("Ann  Lee"));
    QCOMPARE(one(R"(SELECT "ZipCodeBill" FROM "RunCustInvoices" WHERE "IDRun" = ? AND "InvoiceNumber" = ?)",
                 {r, a.sales[1]})
                 .toString(),
             QString("62701"));
    QCOMPARE(Money::fromDb(one(R"(SELECT SUM("InvoiceTotal") FROM "RunCustInvoices" WHERE "IDRun" = ?)", {r})),
             Money::dollars(60));
    QCOMPARE(Money::fromDb(one(R"(SELECT SUM("SalesTax") FROM "RunCustInvoices" WHERE "IDRun" = ?)", {r})),
             Money::dollars(3));
    QCOMPARE(dateFromDb(one(R"(SELECT "InvoiceDate" FROM "RunCustInvoices" WHERE "IDRun" = ? AND "InvoiceNumber" = ?)",
                            {r, a.sales[2]})),
             QDate::currentDate());
    QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), 3);
    // A second run right after the first has nothing to bill.
    const qint64 second = storeRun(collectRun(o, {a.owes, a.quiet}));
    QCOMPARE(count("RunCustInvoices", R"("IDRun" = ? AND "InvoiceNumber" IS NULL)", {QString::number(second)}), 2);
    QCOMPARE(count("RunCustInvoices", R"("IDRun" = ?)", {QString::number(second)}), 2);
    QCOMPARE(onTwoRuns(), 0);
}

void TestStatements::printedStatements()
{
    REQUIRE_PRINT_SERVER();
    Fixture f;
    setUpStore();
    signOnManager();
    TwoAccounts a;
    gConn().exec(R"(INSERT INTO "RemitToAddress" ("OneRow", "Name", "Address", "City") VALUES (1, 'Remit Desk', '5 Pay St', 'Paytown'))");
    Printers::setTarget("PosPdf");
    frmStatementForm form(nullptr);
    form.show();
    check(form, {a.owes, a.quiet});
    form.txtTextBottomTwo->setText("Pay by the 10th");
    f.answers = {Ui::Answer::Yes, Ui::Answer::No};
    printRun(form);
    QTRY_VERIFY_WITH_TIMEOUT(!f.shown.empty() && f.lastText() == "You will need to run statements later to update customer accounts.", 10000);
    const QString text = printedText("Pay by the 10th");
    const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
    QStringList real;
    for (const QString &p : pages)
        if (!p.trimmed().isEmpty())
            real << p;
    QCOMPARE(real.size(), 2);
    QVERIFY2(real[0].contains("Co Lee") && real[0].contains("Remit Desk") && real[0].contains("$30.00")
                 && real[0].contains("THANK YOU FOR YOUR BUSINESS!") && !real[0].contains("Co Ray"),
             qPrintable(real[0]));
    QVERIFY2(real[1].contains("Co Ray") && real[1].contains("Pay by the 10th") && !real[1].contains("Co Fox"),
             qPrintable(real[1]));
    // Printed: billed; the period was left open.
    QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), 3);
    QCOMPARE(Money::fromDb(one(R"(SELECT "LastStatementBalance" FROM "Customers" WHERE "CustomerID" = ?)", {a.owes})),
             Money::dollars(80));
    QCOMPARE(f.shown[size_t(f.shown.size() - 2)].text, QString("No changes applied."));
    // The run is in the history tab with its customers and their invoices.
    QCOMPARE(form.mshResultsTwo->rowCount(), 1);
    form.mshResultsTwo->setCurrentCell(0, 1);
    QCOMPARE(gridColumn(form.MSFlexGrid1, 2), (QStringList{"Ann Lee", "Bob Ray"}));
    QCOMPARE(gridColumn(form.MSFlexGrid1, 3), (QStringList{"3", "0"}));
    form.MSFlexGrid1->setCurrentCell(0, 1);
    QCOMPARE(gridColumn(form.MSFlexGrid2, 3), (QStringList{"$10.00", "$20.00", "$30.00"}));
}

void TestStatements::notPrinted()
{
    Fixture f;
    setUpStore();
    signOnManager();
    TwoAccounts a;
    // A print target that is not installed: the failure is shown and nothing is billed.
    Printers::setTarget("NoSuchPrinter");
    frmStatementForm form(nullptr);
    form.show();
    printRun(form);
    QTRY_VERIFY_WITH_TIMEOUT(f.lastText().startsWith("No Customer data was modified."), 10000);
    QCOMPARE(count("Runs"), 0);
    QCOMPARE(count("RunCustInvoices"), 0);
    QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), 0);

    // Answered No at the print question: the same; a rerun bills the three again.
    Printers::setTarget(qEnvironmentVariableIsEmpty("BRISQUELPOS_TEST_CUPS") ? QString() : QStringLiteral("PosPdf"));
    if (Printers::target().isEmpty())
        return;
    f.answers = {Ui::Answer::No};
    printRun(form);
    QTRY_VERIFY_WITH_TIMEOUT(f.shown.size() >= 3 && f.lastText().startsWith("No Customer data was modified."), 10000);
    QCOMPARE(f.shown[f.shown.size() - 2].text, QString("Did All Selected Statements Print Successfully?"));
    QCOMPARE(count("Runs"), 0);
    QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), 0);
    const qint64 rerun = storeRun(collectRun({}, {a.owes}));
    QCOMPARE(count("RunCustInvoices", R"("IDRun" = ? AND "InvoiceNumber" IS NOT NULL)", {QString::number(rerun)}), 3);
}

// Another station bills one of the invoices while this station's
// statements print: at the answer Yes this run stores nothing, and the
// person is told to set the statements aside; no billing period is closed.
void TestStatements::billedMeanwhile()
{
    REQUIRE_PRINT_SERVER();
    Fixture f;
    setUpStore();
    signOnManager();
    TwoAccounts a;
    Printers::setTarget("PosPdf");
    frmStatementForm form(nullptr);
    form.show();
    QStringList texts;
    Ui::setHandler([&](const Ui::Shown &s) {
        texts << s.text;
        if (s.text == "Did All Selected Statements Print Successfully?") {
            OtherStation other;
            other.exec(
                R"(UPDATE "Invoices" SET "StatementRun" = TRUE WHERE "InvoiceID" = ? AND "StatementRun" = FALSE)",
                {a.sales[1]});
        }
        return s.buttons == Ui::Buttons::YesNo ? Ui::Answer::Yes : Ui::Answer::Ok;
    });
    printRun(form);
    QTRY_VERIFY_WITH_TIMEOUT(texts.size() >= 2 && texts.last().startsWith("Another station billed 1 of the invoices"),
                             10000);
    QCOMPARE(texts.size(), 2);
    QCOMPARE(count("Runs"), 0);
    QCOMPARE(count("RunCustInvoices"), 0);
    QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), 1);
    QCOMPARE(Money::fromDb(one(R"(SELECT "LastStatementBalance" FROM "Customers" WHERE "CustomerID" = ?)", {a.owes})),
             Money::dollars(80));
}

void TestStatements::closingPeriod()
{
    Fixture f;
    TwoAccounts a;
    // A first statement keeps the balance; the other customer's earlier run stays as it was.
    gConn().exec(R"(UPDATE "Customers" SET "LastStatementBalance" = NULL WHERE "CustomerID" = ?)", {a.quiet});
    const qint64 earlier = storeRun(collectRun({}, {a.owes}, QDate(2024, 1, 1)));
    const qint64 run = storeRun(collectRun({}, {a.owes, a.quiet}, QDate(2024, 4, 1)));
    // A customer who paid up in between is skipped.
    gConn().exec(R"(UPDATE "Customers" SET "Balance" = 0 WHERE "CustomerID" = ?)", {a.other});
    QCOMPARE(closeBillingPeriod(run), 2);
    QCOMPARE(Money::fromDb(one(R"(SELECT "LastStatementBalance" FROM "Customers" WHERE "CustomerID" = ?)", {a.owes})),
             Money::dollars(150));
    QCOMPARE(dateFromDb(one(R"(SELECT "LastStatementDate" FROM "Customers" WHERE "CustomerID" = ?)", {a.owes})),
             QDate(2024, 4, 1));
    QCOMPARE(Money::fromDb(one(R"(SELECT "LastStatementBalance" FROM "Customers" WHERE "CustomerID" = ?)", {a.quiet})),
             Money::dollars(20));
    const QString owes = QString::number(a.owes);
    QCOMPARE(Money::fromDb(one(R"(SELECT "LastStatementAmount" FROM "RunCustomers" WHERE "IDRun" = ? AND "IDCustomer" = ?)",
                               {QString::number(run), owes})),
             Money::dollars(150));
    QCOMPARE(dateFromDb(one(R"(SELECT "LastStatementDate" FROM "RunCustomers" WHERE "IDRun" = ? AND "IDCustomer" = ?)",
                            {QString::number(run), owes})),
             QDate(2024, 4, 1));
    QCOMPARE(Money::fromDb(one(R"(SELECT "LastStatementAmount" FROM "RunCustomers" WHERE "IDRun" = ? AND "IDCustomer" = ?)",
                               {QString::number(earlier), owes})),
             Money::dollars(80));
}

void TestStatements::storedAsPrinted_data() { limitedRun_data(); }

// What the stored run prints is what printed from memory: the run's
// tables say what the customers received.
void TestStatements::storedAsPrinted()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    TwoAccounts a;
    // A customer who paid up since the list was shown: its invoice is
    // billed all the same, without its previous statement.
    const qint64 paid = addFullCustomer("C4", "Di", "Poe", 1, {{"Balance", Money().toDb()}});
    const qint64 late = document(paid, "Sales", QDate(2024, 3, 9), {{"HouseAccount", "7.25"}, {"TenderC", "7.25"}});
    for (bool limit : {false, true}) {
        const RunOptions o{QDate(2024, 3, 31), "THANK YOU", limit ? "Limited" : "", limit};
        const StatementRun read = collectRun(o, {a.quiet, a.owes, paid, a.other}, QDate(2024, 4, 1));
        Report printed, stored;
        QString error;
        QVERIFY(statementReport(read, printed, &error));
        const QString text = printed.text();
        QVERIFY2(!text.isEmpty(), qPrintable(printed.error()));
        const qint64 run = storeRun(read);
        QVERIFY(statementReport(run, stored, &error));
        QCOMPARE(stored.text(), text);
        QCOMPARE(stored.pageCount(), 4);
        if (!limit) {
            QVERIFY2(text.contains("Co Lee") && text.contains("$30.00") && text.contains("$7.25") &&
                         text.contains(shortDate(QDate(2024, 3, 9))) && text.contains("$80.00"),
                     qPrintable(text));
            QCOMPARE(count("RunCustInvoices", R"("IDRun" = ? AND "InvoiceNumber" = ?)", {QString::number(run), late}),
                     1);
            QVERIFY(one(R"(SELECT "LastStatementAmount" FROM "RunCustomers" WHERE "IDRun" = ? AND "IDCustomer" = ?)",
                        {QString::number(run), QString::number(paid)})
                        .isNull());
            QCOMPARE(one(R"(SELECT "TotalInvoices" FROM "RunCustomers" WHERE "IDRun" = ? AND "IDCustomer" = ?)",
                         {QString::number(run), QString::number(paid)})
                         .toInt(),
                     1);
        }
    }
    QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), 4);
    QCOMPARE(onTwoRuns(), 0);
}

void TestStatements::runsAtOnce_data() { limitedRun_data(); }

// Two stations run statements for the same customer at once: each
// invoice is billed by one run only; the run that comes second stores
// nothing, and its station is told.
void TestStatements::runsAtOnce()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    TwoAccounts a;
    const StatementRun first = collectRun({}, {a.owes, a.quiet}); // station 1 prints its statements,
    const StatementRun second = collectRun({}, {a.owes});         // station 2 the same invoices,
    const qint64 two = storeRun(second);                          // and its Yes comes first;
    try {                                                         // station 1 bills none of them.
        storeRun(first);
        QFAIL("the second run of the same invoices was stored");
    } catch (const RunTaken &e) {
        QCOMPARE(e.invoices(), 3);
    }
    QCOMPARE(count("Runs"), 1);
    QCOMPARE(count("RunCustomers"), 1);
    QCOMPARE(count("RunCustInvoices", R"("IDRun" = ? AND "InvoiceNumber" IS NOT NULL)", {QString::number(two)}), 3);
    QCOMPARE(count("RunCustInvoices", R"("IDRun" <> ?)", {QString::number(two)}), 0);
    QCOMPARE(one(R"(SELECT "TotalInvoices" FROM "RunCustomers" WHERE "IDRun" = ?)", {QString::number(two)}).toInt(), 3);
    QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), 3);

    // The other station bills one of them meanwhile (its run removed
    // first): this station's run, read before, bills none; read again, it
    // takes the other two.
    removeRun(two);
    QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), 0);
    const StatementRun before = collectRun({}, {a.owes});
    {
        OtherStation other;
        other.exec(R"(UPDATE "Invoices" SET "StatementRun" = TRUE WHERE "InvoiceID" = ? AND "StatementRun" = FALSE)",
                   {a.sales[0]});
    }
    QVERIFY_THROWS_EXCEPTION(RunTaken, storeRun(before));
    QCOMPARE(count("Runs"), 0);
    QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), 1);
    const qint64 third = storeRun(collectRun({}, {a.owes}));
    QCOMPARE(count("RunCustInvoices", R"("IDRun" = ? AND "InvoiceNumber" IS NOT NULL)", {QString::number(third)}), 2);
    QCOMPARE(Money::fromDb(one(R"(SELECT SUM("InvoiceTotal") FROM "RunCustInvoices" WHERE "IDRun" = ?)",
                               {QString::number(third)})),
             Money::dollars(50));
    QCOMPARE(onTwoRuns(), 0);
}

void TestStatements::stoppedRun_data() { limitedRun_data(); }

// The program of another station is killed (SIGKILL) in the middle of its
// statement run: while the statements print, and after each of the writes
// of the run's billing. It leaves nothing behind: no run, no row of one, no
// invoice billed; the statements screen lists no run, and the next run
// bills each invoice once. A program that finishes stores the whole run.
void TestStatements::stoppedRun()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    signOnManager();
    TwoAccounts a;
    // Enough invoices for the billing to take several statements.
    const qint64 busy = addFullCustomer("C5", "Eve", "Busy", 1, {{"Balance", Money::dollars(900).toDb()}});
    {
        Transaction tx;
        for (int i = 0; i < 530; ++i)
            document(busy, "Sales", QDate(2024, 3, 1).addDays(i % 28), {{"HouseAccount", "1.00"}, {"TenderC", "1.00"}});
        tx.commit();
    }
    const QList<qint64> customers{a.owes, a.quiet, busy, a.other};
    const int invoices = 533;
    // The writes of this run's billing, counted on a run that is rolled back.
    int writes = 0;
    {
        const StatementRun run = collectRun({}, customers);
        QCOMPARE(run.invoiceCount(), invoices);
        setStoreRunStepHook([&writes](int done) { writes = done; });
        Transaction outer;
        storeRun(run);
    }
    setStoreRunStepHook(nullptr);
    QVERIFY2(writes >= 6, qPrintable(QString::number(writes)));
    QCOMPARE(count("Runs"), 0);

    for (int stop = 0; stop <= writes; ++stop) {
        QCOMPARE(runInOtherProgram(f.dbPath(), customers, stop), QProcess::CrashExit);
        QCOMPARE(count("Runs"), 0);
        QCOMPARE(count("RunCustomers"), 0);
        QCOMPARE(count("RunCustInvoices"), 0);
        QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), 0);
    }
    {
        frmStatementForm form(nullptr);
        form.show();
        QCOMPARE(form.mshResultsTwo->rowCount(), 0);
        QCOMPARE(form.lstCustomers->topLevelItemCount(), 4);
    }
    const qint64 run = storeRun(collectRun({}, customers));
    QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), invoices);
    QCOMPARE(count("RunCustInvoices", R"("IDRun" = ? AND "InvoiceNumber" IS NOT NULL)", {QString::number(run)}),
             invoices);
    QCOMPARE(count("RunCustInvoices", R"("IDRun" = ? AND "InvoiceNumber" IS NULL)", {QString::number(run)}), 2);
    QCOMPARE(count("RunCustomers", R"("IDRun" = ?)", {QString::number(run)}), 4);
    QCOMPARE(one(R"(SELECT "TotalInvoices" FROM "RunCustomers" WHERE "IDRun" = ? AND "IDCustomer" = ?)",
                 {QString::number(run), QString::number(busy)})
                 .toInt(),
             530);
    removeRun(run);

    // Run to its end, the other program's run is stored whole; nothing is
    // billed again after it.
    QCOMPARE(runInOtherProgram(f.dbPath(), customers, -1), QProcess::NormalExit);
    QCOMPARE(count("Runs"), 1);
    QCOMPARE(count("RunCustInvoices", R"("InvoiceNumber" IS NOT NULL)"), invoices);
    QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), invoices);
    const qint64 after = storeRun(collectRun({}, customers));
    QCOMPARE(count("RunCustInvoices", R"("IDRun" = ? AND "InvoiceNumber" IS NOT NULL)", {QString::number(after)}), 0);
    QCOMPARE(onTwoRuns(), 0);
}

// An older version wrote its run and billed it before printing, and named
// it in the station's Statements/OpenRun until the answer: a run still
// named there when the statements screen is next shown was left by a
// program that stopped. It goes, its invoices unbilled again; the run it
// named is the only one that goes, and the next run bills each invoice once.
void TestStatements::runLeftByAnOlderVersion()
{
    Fixture f;
    setUpStore();
    signOnManager();
    TwoAccounts a;
    const qint64 kept = storeRun(collectRun({}, {a.quiet}));
    const qint64 left = storeRun(collectRun({}, {a.owes, a.quiet}));
    StationSettings::set(StationSettings::kOpenStatementRun, QString::number(left));
    QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), 3);
    {
        frmStatementForm form(nullptr);
        form.show();
        QCOMPARE(gridColumn(form.mshResultsTwo, 1), (QStringList{QString::number(kept)}));
    }
    QCOMPARE(count("Runs", R"("IDRun" = ?)", {left}), 0);
    QCOMPARE(count("RunCustomers", R"("IDRun" = ?)", {QString::number(left)}), 0);
    QCOMPARE(count("RunCustInvoices", R"("IDRun" = ?)", {QString::number(left)}), 0);
    QCOMPARE(count("Runs"), 1);
    QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), 0);
    QVERIFY(StationSettings::value(StationSettings::kOpenStatementRun).isEmpty());
    QCOMPARE(removeRunLeftOpen(), 0);
    const qint64 next = storeRun(collectRun({}, {a.owes}));
    QCOMPARE(count("RunCustInvoices", R"("IDRun" = ? AND "InvoiceNumber" IS NOT NULL)", {QString::number(next)}), 3);
    QCOMPARE(count("Invoices", R"("StatementRun" = TRUE)"), 3);
    QCOMPARE(onTwoRuns(), 0);
}

QTEST_MAIN(TestStatements)
#include "tst_statements.moc"
