// The receipt and the kitchen ticket of a finished sale, printed on the
// test print server's queues (PosPdf writes each job as a PDF file,
// PosRefuses refuses every job). The cases that print skip when no such
// server runs.
#include "checkouttest.h"
#include "devicehost.h"
#include "programstate.h"
#include "report.h"
#include "stationsettings.h"

#include "printtest.h"

using namespace pos;
using namespace pos::test;

namespace {
// Rings the $12.34 sale and pays it with $20.00 cash.
qint64 cashSale(Fixture &, ChangeSeen &seen)
{
    CounterBase *c = openCounter(false);
    ring(c, "1001");
    ring(c, "1002");
    const qint64 id = c->invoiceNumber().toLongLong();
    seen = ChangeSeen();
    seen.arm();
    tenderTyped(c, "2000", Qt::Key_F1);
    return id;
}

} // namespace

class TestReceipt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerCheckoutScreens();
        useTestPrintServer();
    }
    void init() { QFile::remove(outputFile()); }
    void cleanup()
    {
        delete frmTenderIt::instance();
        UnloadCounters();
        resetProgramState();
    }

    void receiptReachesThePrinter();
    void kitchenTicketFollowsTheReceipt();
    void failedPrintIsReportedAfterTheSale();
    void kitchenTicketWithoutReceiptPrinter();
    void wicReceiptAndCheckSlips();
};

void TestReceipt::receiptReachesThePrinter()
{
    REQUIRE_PRINT_SERVER();
    Fixture f;
    setUpStore();
    // No copies setting: one receipt.
    StationSettings::set(StationSettings::kCashPrinter, "PosPdf");
    ChangeSeen seen;
    const qint64 id = cashSale(f, seen);
    QVERIFY(seen.shown);
    QVERIFY(f.shown.empty());
    const QString text = printedText("Change");
    QVERIFY2(text.contains(QStringLiteral("Invoice # %1").arg(id)), qPrintable(text));
    QVERIFY(text.contains("ITEM 1001"));
    QVERIFY(text.contains("ITEM 1002"));
    QVERIFY(text.contains("$11.51")); // sub-total
    QVERIFY(text.contains("$0.83"));  // tax
    QVERIFY(text.contains("$12.34")); // total
    QVERIFY(text.contains("$20.00")); // cash
    QVERIFY(text.contains("$7.66"));  // change
    QCOMPARE(text.count("TOTAL"), 1);
}

void TestReceipt::kitchenTicketFollowsTheReceipt()
{
    // The ticket's layout, on any station.
    {
        Fixture f;
        setUpStore();
        ChangeSeen seen;
        const qint64 id = cashSale(f, seen);
        Report r;
        QVERIFY2(r.open("Kitchen.rpt"), qPrintable(r.error()));
        QVERIFY(r.setParameter("InvoiceID", id));
        const QString text = r.text();
        QVERIFY2(text.contains(QStringLiteral("ORDER # %1").arg(id)), qPrintable(text));
        QVERIFY(text.contains("ITEM 1001") && text.contains("ITEM 1002"));
        QVERIFY(!text.contains("$")); // no prices in the kitchen
        cleanup();
    }
    REQUIRE_PRINT_SERVER();
    Fixture f;
    setUpStore();
    StationSettings::set(StationSettings::kCashPrinter, "PosPdf");
    StationSettings::set(StationSettings::kCashCopies, "1");
    StationSettings::setOn(StationSettings::kKitchenPrinting, true);
    StationSettings::set(StationSettings::kKitchenPrinter, "PosPdf");
    StationSettings::set(StationSettings::kKitchenCopies, "1");
    ChangeSeen seen;
    const qint64 id = cashSale(f, seen);
    QVERIFY(f.shown.empty());
    // The ticket is the queue's last job.
    const QString text = printedText(QStringLiteral("ORDER # %1").arg(id));
    QVERIFY2(text.contains(QStringLiteral("ORDER # %1").arg(id)), qPrintable(text));
    QVERIFY(text.contains("ITEM 1001"));
}

void TestReceipt::kitchenTicketWithoutReceiptPrinter()
{
    // No receipt printer named and no default printer on the print server:
    // the ticket prints all the same, and the cashier is told once.
    REQUIRE_PRINT_SERVER();
    Fixture f;
    setUpStore();
    QStringList notices;
    DeviceHost::setStatusNotice([&](const QString &t) { notices << t; });
    StationSettings::setOn(StationSettings::kKitchenPrinting, true);
    StationSettings::set(StationSettings::kKitchenPrinter, "PosPdf");
    ChangeSeen seen;
    const qint64 id = cashSale(f, seen);
    QVERIFY(f.shown.empty());
    const QString text = printedText(QStringLiteral("ORDER # %1").arg(id));
    QVERIFY2(text.contains(QStringLiteral("ORDER # %1").arg(id)), qPrintable(text));
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices[0].contains("no default printer"));
    cashSale(f, seen);
    QCOMPARE(notices.size(), 1);
    DeviceHost::setStatusNotice({});
}

void TestReceipt::failedPrintIsReportedAfterTheSale()
{
    REQUIRE_PRINT_SERVER();
    Fixture f;
    setUpStore();
    StationSettings::set(StationSettings::kCashPrinter, "PosRefuses");
    ChangeSeen seen;
    const qint64 id = cashSale(f, seen);
    // Stored, reported, and the change still shown.
    QVERIFY(seen.shown);
    QCOMPARE(f.shown.size(), size_t(1));
    QCOMPARE(f.shown[0].title, QString("Printing..."));
    QVERIFY(f.shown[0].text.contains("The receipt was not printed"));
    QVERIFY(f.shown[0].text.contains("The sale is stored."));
    QCOMPARE(invoiceMoney(id, "Cash"), Money::dollars(20));
    QCOMPARE(count("Open_Shift", R"("InvoiceID" = ?)", {id}), 1);

    // A printer that is not installed is reported the same way.
    StationSettings::set(StationSettings::kCashPrinter, "Front Counter");
    f.shown.clear();
    cashSale(f, seen);
    QCOMPARE(f.shown.size(), size_t(1));
    QVERIFY(f.shown[0].text.contains("\"Front Counter\" is not installed"));

    // "0" copies: no receipt, so nothing to report.
    StationSettings::set(StationSettings::kCashPrinter, "PosRefuses");
    StationSettings::set(StationSettings::kCashCopies, "0");
    StationSettings::setOn(StationSettings::kKitchenPrinting, true);
    StationSettings::set(StationSettings::kKitchenPrinter, "PosRefuses");
    StationSettings::set(StationSettings::kKitchenCopies, "1");
    f.shown.clear();
    cashSale(f, seen);
    QVERIFY(seen.shown);
    QVERIFY(f.shown.empty());
}

void TestReceipt::wicReceiptAndCheckSlips()
{
    // The WIC receipt names the check's serial; the cashier prints the
    // check slip as often as the checks need it.
    {
        Fixture f;
        setUpStore();
        gConn().exec(R"(UPDATE "Inventory" SET "PmtByWIC" = TRUE)");
        CounterBase *c = openCounter(false);
        c->setWicMode(true);
        ring(c, "1001");
        const qint64 id = c->invoiceNumber().toLongLong();
        gConn().exec(R"(UPDATE "Invoices" SET "WicSerial" = '1234567890', "TenderAmount" = ? WHERE "InvoiceID" = ?)",
                     {Money::parse("10.00").toDb(), id});
        Report r;
        QVERIFY2(r.open("WicReceipt.rpt"), qPrintable(r.error()));
        QVERIFY(r.setParameter("InvoiceID", id));
        const QString text = r.text();
        QVERIFY2(text.contains("1234567890"), qPrintable(text));
        QVERIFY(text.contains("ITEM 1001"));
        cleanup();
    }
    REQUIRE_PRINT_SERVER();
    Fixture f;
    setUpStore();
    gConn().exec(R"(UPDATE "Inventory" SET "PmtByWIC" = TRUE)");
    StationSettings::set(StationSettings::kWicPrinter, "PosPdf");
    StationSettings::set(StationSettings::kSlipPrinter, "PosPdf");
    CounterBase *c = openCounter(false);
    // Finishes a WIC sale with that serial, printing the slip `slips` times.
    auto wicSale = [&](const QString &serial, int slips) {
        c->setWicMode(true);
        ring(c, "1001");
        ring(c, "1002");
        onModal([&](QWidget *w) {
            QTest::keyClicks(child<QLineEdit>(w, "txtWicSerial"), serial);
            onModal([&](QWidget *slip) {
                    for (int i = 0; i < slips; ++i)
                    QTest::keyClick(slip, Qt::Key_F2);
                QTest::keyClick(slip, Qt::Key_F3);
            });
            QTest::keyClick(w, Qt::Key_F2);
        });
        c->findChild<QPushButton *>("cmdWicSerial")->click();
        QVERIFY(c->sale().lines.empty());
    };
    // No copies setting: one receipt, and it names the serial.
    wicSale("1234567890", 0);
    QVERIFY(f.shown.empty());
    const QString receipt = printedText("1234567890");
    QVERIFY2(receipt.contains("1234567890"), qPrintable(receipt));
    QVERIFY(receipt.contains("ITEM 1001"));

    // "0" copies: no receipt; three slips are three jobs.
    StationSettings::set(StationSettings::kWicCopies, "0");
    const QList<int> before = jobsOn("PosPdf");
    QFile::remove(outputFile());
    wicSale("2345678901", 3);
    QVERIFY(f.shown.empty());
    const QString amount = Money::fromDb(one(R"(SELECT "TotalAmountWic" FROM "Total")")).toCurrency();
    const QString slip = printedText("Amount: " + amount);
    QVERIFY2(slip.contains("Amount: " + amount), qPrintable(slip));
    QList<int> taken = jobsOn("PosPdf");
    for (int id : before)
        taken.removeAll(id);
    QCOMPARE(taken.size(), 3);
}

QTEST_MAIN(TestReceipt)
#include "tst_receipt.moc"
