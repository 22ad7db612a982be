// A cashier's quick hands on a station with a serial scanner and a slow
// pole display: a code is scanned and, while its line is still on its way
// (the pole display is being written), the cashier types the amount
// tendered and presses the cash key; or presses Remove once. The keys wait
// for the line, then act as typed.
#include "checkouttest.h"
#include "programstate.h"
#include "pty.h"
#include "stationsettings.h"

using namespace pos;
using namespace pos::test;

namespace {

// A product whose code reads as an amount, as most bar codes do.
const QString kLongCode = QStringLiteral("041196007521");

QByteArray frame(const QString &code) { return "S11" + code.toLatin1() + '\r'; }

qint64 lastInvoice() { return one(R"(SELECT MAX("InvoiceID") FROM "Invoices")").toLongLong(); }

} // namespace

class TestScanAndTender : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerCheckoutScreens(); }
    void cleanup()
    {
        delete frmTenderIt::instance();
        UnloadCounters();
        resetProgramState();
    }
    void keysDuringAScannedLineWaitForIt();
};

void TestScanAndTender::keysDuringAScannedLineWaitForIt()
{
    Fixture f;
    setUpStore();
    gConn().exec(R"(UPDATE "Checkers" SET "Level" = '2' WHERE "IDNumber" = '7')"); // may remove lines
    gConn().insert("Inventory", {{"UPCCode", kLongCode},
                                 {"ItemDescription", "CEREAL"},
                                 {"DeparmentID", "GROCERY"},
                                 {"Price", Money::dollars(5).toDb()},
                                 {"OnHand", Quantity::whole(1000).toDb()},
                                 {"Taxed", false}});
    Pty scanner, pole;
    SlowDisplay display(pole);
    PortsClosedFirst closeFirst;
    StationSettings::set(StationSettings::kUseScanner, "True");
    StationSettings::set(StationSettings::kScannerPort, scanner.path());
    StationSettings::set(StationSettings::kScannerSettings, "9600,n,8,1");
    StationSettings::set(StationSettings::kPoleDisplayPort, pole.path());
    CounterBase *c = openCounter(false);
    QVERIFY(DeviceHost::scannerPollActive());
    QLineEdit *box = plu(c);

    // Each sale: the items before the last one scanned one by one; in every
    // fifth sale one more item, taken off again with one press of F7 (the
    // press and its release come together, while the removal writes to the
    // pole display); then the last item scanned, "2000" and F1 pressed while
    // its line is on its way. The first sale of each three has that item as
    // its first: the cash key is off until its line is there.
    struct Sale {
        QStringList before;
        Money total, change;
    };
    const Sale kinds[] = {
        {{}, Money::parse("5.00"), Money::parse("15.00")},
        {{"1001"}, Money::parse("15.83"), Money::parse("4.17")},
        {{"1002", "1001"}, Money::parse("17.34"), Money::parse("2.66")},
    };
    int storedLines = 0;
    for (int round = 0; round < 50; ++round) {
        const Sale &sale = kinds[round % 3];
        size_t lines = 0;
        for (const QString &code : sale.before) {
            scanner.send(frame(code));
            ++lines;
            QTRY_COMPARE_WITH_TIMEOUT(c->sale().lines.size(), lines, 3000);
        }
        if (round % 5 == 4) {
            scanner.send(frame("1002"));
            QTRY_COMPARE_WITH_TIMEOUT(c->sale().lines.size(), lines + 1, 3000);
            QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier));
            QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F7, Qt::NoModifier));
            QTRY_VERIFY_WITH_TIMEOUT(c->sale().lines.size() <= lines, 3000);
            QTest::qWait(30);
            QCOMPARE(c->sale().lines.size(), lines);
        }
        ChangeSeen seen;
        seen.arm();
        display.pressDuringNextWrite(box, {Qt::Key_2, Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_F1});
        scanner.send(frame(kLongCode));
        QTRY_VERIFY_WITH_TIMEOUT(seen.shown, 5000);
        QVERIFY(!display.keysPending());

        // The amount tendered is what was typed; every line scanned is stored.
        const qint64 id = lastInvoice();
        QCOMPARE(seen.change, sale.change.toCurrency());
        QCOMPARE(invoiceMoney(id, "Cash"), Money::dollars(20));
        QCOMPARE(invoiceMoney(id, "TenderC"), Money::dollars(20));
        QCOMPARE(invoiceMoney(id, "OrderTotal"), sale.total);
        QCOMPARE(count("InvoiceDetails", R"("OrderID" = ?)", {id}), int(lines) + 1);
        storedLines += int(lines) + 1;
        QVERIFY(c->sale().lines.empty());
        QCOMPARE(box->text(), QString());
    }
    QCOMPARE(count("InvoiceDetails"), storedLines);
    QCOMPARE(count("Invoices", R"("TenderC" IS NULL)"), 0);
    QCOMPARE(display.received().count("CHANGE:"), 50);
}

QTEST_MAIN(TestScanAndTender)
#include "tst_scanandtender.moc"
