// Holding a sale, the held-sale list, recalling a sale, and the WIC
// voucher checkout, on both counters, driven by keys and clicks.
#include "checkouttest.h"
#include "closeday.h"
#include "counterscreens.h"
#include "frmOnHold.h"
#include "frmRecall.h"
#include "frmWicSerial.h"
#include "heldsales.h"
#include "invoicedocs.h"
#include "programstate.h"
#include "salemodel.h"
#include "shelltest.h"
#include "signon.h"
#include "timefmt.h"
#include "wicsale.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>

using namespace pos;
using namespace pos::test;

namespace {

// The grid's lines as the cashier reads them, one text a line.
QStringList gridLines(CounterWorkspace &ws)
{
    QStringList out;
    for (int r = 0; r < ws.saleModel().rowCount(); ++r) {
        QStringList cells;
        for (int c = SaleTableModel::ColCode; c <= SaleTableModel::ColTotal; ++c)
            cells << ws.saleModel().cell(r, c);
        out << cells.join('|');
    }
    return out;
}

// Holds the sale on the counter with the On Hold dialog (F8), typing the note.
void holdWithNote(CounterBase *c, const QString &note, QString *shownNote = nullptr)
{
    onModal([note, shownNote](QWidget *w) {
        auto *box = child<QPlainTextEdit>(w, "txtSpecialNote");
        if (shownNote)
            *shownNote = box->toPlainText();
        box->setPlainText(note);
        child<QPushButton>(w, "cmdPutOnHold")->click();
    });
    QTest::keyClick(plu(c), Qt::Key_F8);
}

frmRecall *recallList()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<frmRecall *>(w); l && l->isVisible())
            return l;
    return nullptr;
}

// Opens the held-sale list from the counter (Shift+F4).
frmRecall *openRecallList(CounterBase *c)
{
    QTest::keyClick(plu(c), Qt::Key_F4, Qt::ShiftModifier);
    return recallList();
}

// Opens the list and recalls the held sale of that number.
void recallFromList(CounterBase *c, qint64 id)
{
    frmRecall *list = openRecallList(c);
    QVERIFY(list);
    for (int r = 0; r < list->mshInvoices->rowCount(); ++r)
        if (list->mshInvoices->item(r, 1)->text() == QString::number(id))
            list->mshInvoices->selectRow(r);
    QCOMPARE(list->lblInvoiceNumber->text(), QString::number(id));
    list->cmdRecall->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QCheckBox *wicBox(QWidget *c) { return c->findChild<QCheckBox *>("chkWicMode"); }

void standardCashiers()
{
    addCashier("1", "Maria Lopez", "1", "1111", true);
    addCashier("3", "Ann Smith", "3", "3333");
}

} // namespace

class TestHold : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerCheckoutScreens(); }
    void init()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmRecall *>(w))
                delete w;
    }
    void cleanup()
    {
        init();
        UnloadCounters();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetProgramState();
    }

    void holdAndRecall_data();
    void holdAndRecall();
    void partialTendersComeBack();
    void listOfEveryStation();
    void listOpensOverTheCounter();
    void recallShowsTodaysRate();
    void recallByTwoStations();
    void crashLeavesNoOpenSale();
    void markOfAnOlderVersionIsHeldAfterTheUpgrade();
    void wicSerialAndCheckSlip();
    void wicCheckSlipRefused();
    void wicSaleHeldAndRecalled();
    void onPostgreSQL();
};

void TestHold::holdAndRecall_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("keyboard") << false;
    QTest::newRow("touch") << true;
}

void TestHold::holdAndRecall()
{
    QFETCH(bool, touch);
    Fixture f;
    setUpStore();
    gConn().exec(R"(UPDATE "Inventory" SET "PmtByWIC" = TRUE WHERE "UPCCode" IN ('1001', '1002'))");
    addProduct("4002", "0.10", false, false);
    gConn().insert("Inventory", {{"UPCCode", "4001"}, {"ItemDescription", "SODA"}, {"DeparmentID", "GROCERY"},
                                 {"Price", Money::parse("1.00").toDb()}, {"OnHand", Quantity::whole(50).toDb()},
                                 {"ReturnCode", "4002"}, {"PmtByWIC", true}});
    gConn().exec(R"(UPDATE "Inventory" SET "PmtByWIC" = TRUE WHERE "UPCCode" = '4002')");
    const qint64 customer = addCustomer("C5", "100");

    // A $12.34 WIC sale of a customer, held with a note.
    CounterBase *c = openCounter(touch);
    attachCustomer(*c, customer, "C5");
    c->setWicMode(true);
    ring(c, "1001");
    ring(c, "1002");
    QCOMPARE(c->totals().total.toDollars(), QString("$12.34"));
    const qint64 id = c->invoiceNumber().toLongLong();
    holdWithNote(c, "Back at five");
    QCOMPARE(f.shown.size(), size_t(1)); // the hold question, and no check dates asked
    QCOMPARE(f.shown[0].title, QString("Hold..."));
    QSqlRecord inv = gConn().firstRow(R"(SELECT * FROM "Invoices" WHERE "InvoiceID" = ?)", {id});
    QVERIFY(inv.value("OnHold").toBool());
    QVERIFY(inv.value("WIC").toBool());
    QCOMPARE(Money::fromDb(inv.value("OrderSubTotal")), Money::parse("11.51"));
    QCOMPARE(Money::fromDb(inv.value("OrderTax")), Money::parse("0.83"));
    QCOMPARE(Money::fromDb(inv.value("OrderTotal")), Money::parse("12.34"));
    QCOMPARE(inv.value("CustomerID").toLongLong(), customer);
    QCOMPARE(count("SpecialNotes", R"("InvoiceID" = ? AND "SpecialNote" = 'Back at five')", {id}), 1);
    QCOMPARE(count("LiveCashierData"), 1);
    QCOMPARE(count("LiveCashierData", R"("OtherDescription" = 'OnHold' AND "OrderID" = ?)", {id}), 1);
    // The counter: an empty walk-in sale, WIC mode off and free.
    QVERIFY(c->sale().lines.empty());
    QCOMPARE(c->invoiceNumber(), QString());
    QVERIFY(c->walkIn());
    QVERIFY(!wicBox(c)->isChecked() && wicBox(c)->isEnabled());
    QVERIFY(!c->actionEnabled(CounterWorkspace::Action::OnHold));
    QVERIFY(!c->actionEnabled(CounterWorkspace::Action::Remove));

    // Recalled: the lines, the customer, WIC mode without the dates prompt,
    // the live log started afresh.
    recallFromList(c, id);
    QVERIFY(!recallList());
    QCOMPARE(c->invoiceNumber(), QString::number(id));
    QVERIFY(c->recalled());
    QCOMPARE(c->sale().lines.size(), size_t(2));
    QCOMPARE(c->totals().total.toDollars(), QString("$12.34"));
    QCOMPARE(c->customerId(), QString::number(customer));
    QVERIFY(wicBox(c)->isChecked() && wicBox(c)->isEnabled());
    QCOMPARE(f.shown.size(), size_t(1));
    QVERIFY(!one(R"(SELECT "OnHold" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toBool());
    QCOMPARE(count("LiveCashierData", R"("OtherDescription" = 'Recalled' AND "OrderID" = ?)", {id}), 1);
    QCOMPARE(count("LiveCashierData", R"("OtherDescription" = 'Item' AND "Recalled" = TRUE AND "OrderID" = ?
                                          AND "CustomerID" = ?)",
                   {id, QString::number(customer)}),
             2);

    // Held again: the stored note is shown, and it stays one row.
    ring(c, "2");
    ring(c, "4001"); // 2 and its linked line
    ring(c, "3");
    ring(c, "1002");
    QString shownNote;
    holdWithNote(c, "Now at six", &shownNote);
    QCOMPARE(shownNote, QString("Back at five"));
    QCOMPARE(count("SpecialNotes", R"("InvoiceID" = ?)", {id}), 1);
    QCOMPARE(one(R"(SELECT "SpecialNote" FROM "SpecialNotes" WHERE "InvoiceID" = ?)", {id}).toString(),
             QString("Now at six"));
    // Quantities 1, 1, 2, 3 and a linked line of 2: the items are 7.
    recallFromList(c, id);
    QCOMPARE(c->findChild<QLineEdit *>("txtQtyItems")->text(), QString("7"));
    QCOMPARE(c->findChild<QLabel *>("lblTotalReturnItems")->text(), QString("2"));
}

void TestHold::partialTendersComeBack()
{
    Fixture f;
    setUpStore();
    QStringList grids[2];
    qint64 id = 0;
    for (bool touch : {false, true}) {
        CounterBase *c = openCounter(touch);
        if (!touch) {
            // $5.00 cash, then held: the payment comes back with the sale.
            ring(c, "1001");
            ring(c, "2001");
            tenderTyped(c, "500", Qt::Key_F1);
            id = c->invoiceNumber().toLongLong();
            QCOMPARE(c->totals().total.toDollars(), QString("$16.38"));
            holdWithNote(c, QString());
            QCOMPARE(invoiceMoney(id, "Cash"), Money::dollars(5));
            QCOMPARE(one(R"(SELECT "SpecialNote" FROM "SpecialNotes" WHERE "InvoiceID" = ?)", {id}).toString(),
                     QString());
        }
        // The same recall onto either counter shows the same sale.
        recallFromList(c, id);
        grids[touch] = gridLines(*c);
        QCOMPARE(grids[touch].last(), QString("TENDER CASH||TENDER CASH||||-$5.00"));
        QVERIFY(!c->quickTenderEnabled("Cash"));
        QVERIFY(c->quickTenderEnabled("Check"));
        QCOMPARE(c->totals().total.toDollars(), QString("$16.38"));
        if (!touch)
            holdWithNote(c, QString());
    }
    QCOMPARE(grids[0], grids[1]);

    // Food stamps: the tender and its tax-exempt line come back together.
    CounterBase *c = openCounter(false);
    c->TenderIt();
    ring(c, "2001");
    ring(c, "1002");
    tenderTyped(c, "500", Qt::Key_F6);
    const QString due = c->totals().total.toDollars();
    const qint64 fs = c->invoiceNumber().toLongLong();
    holdWithNote(c, QString());
    recallFromList(c, fs);
    const QStringList lines = gridLines(*c);
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[2].startsWith(Markers::kTaxExempt));
    QCOMPARE(lines[3], QString("TENDER FOOD STAMP||TENDER FOOD STAMP||||-$5.00"));
    QVERIFY(!c->quickTenderEnabled("Food Stamp"));
    QCOMPARE(c->totals().total.toDollars(), due);
}

void TestHold::listOfEveryStation()
{
    Fixture f;
    setUpStore();
    gConn().insert("Checkers", {{"IDNumber", "8"}, {"Name", "Bob"}, {"Level", "3"}});
    // Two cashiers' holds on two stations; one line's product is gone.
    auto held = [](const QString &cashier, const QString &code, const QString &note) {
        const qint64 id = gConn().insert("Invoices",
                                         {{"Type", "Sales"}, {"CashierID", cashier}, {"OnHold", true},
                                          {"OrderDate", dateToDb(QDate(2026, 12, 24))},
                                          {"OrderTotal", Money::parse("10.83").toDb()}, {"CustomerID", 0}},
                                         "InvoiceID");
        gConn().insert("InvoiceDetails", {{"OrderID", id}, {"ProductID", code}, {"Qty", Quantity::whole(1).toDb()},
                                          {"UnitPrice", Money::parse("10.00").toDb()}});
        gConn().insert("SpecialNotes", {{"InvoiceID", id}, {"SpecialNote", note}});
        return id;
    };
    const qint64 first = held("7", "1001", "Ann's");
    const qint64 second = held("8", "9999", "Bob's");
    gConn().insert("Invoices", {{"Type", "Sales"}, {"CashierID", "7"}, {"OnHold", false}});

    CounterBase *c = openCounter(false);
    frmRecall *list = openRecallList(c);
    QVERIFY(list);
    QVERIFY(!c->isEnabled()); // the counter waits for the list
    QCOMPARE(list->mshInvoices->rowCount(), 2);
    QCOMPARE(list->mshInvoices->item(0, 1)->text(), QString::number(first));
    QCOMPARE(list->mshInvoices->item(1, 3)->text(), QString("8"));
    QCOMPARE(list->mshInvoices->item(1, 6)->text(), QString("$10.83"));
    QCOMPARE(list->mshInvoices->item(1, 7)->text(), QString("Bob's"));
    QCOMPARE(list->mshInvoiceDetails->item(0, 3)->text(), QString("ITEM 1001"));
    list->mshInvoices->selectRow(1);
    QCOMPARE(list->lblInvoiceNumber->text(), QString::number(second));
    QCOMPARE(list->mshInvoiceDetails->rowCount(), 1);
    QCOMPARE(list->mshInvoiceDetails->item(0, 1)->text(), QString("9999"));
    QCOMPARE(list->mshInvoiceDetails->item(0, 3)->text(), QString());
    QCOMPARE(list->mshInvoiceDetails->item(0, 4)->text(), QString());
    // Closing gives the counter back.
    QApplication::setActiveWindow(list);
    QTest::keyClick(list->mshInvoices, Qt::Key_F11);
    QVERIFY(c->isEnabled());

    // With nothing held Recall is off and F3 does nothing.
    gConn().exec(R"(UPDATE "Invoices" SET "OnHold" = FALSE)");
    list = openRecallList(c);
    QCOMPARE(list->mshInvoices->rowCount(), 0);
    QVERIFY(!list->cmdRecall->isEnabled());
    QTest::keyClick(list, Qt::Key_F3);
    QVERIFY(c->sale().lines.empty());
    list->close();
}

// The list with its nine columns opens on the counter, whole on the screen.
void TestHold::listOpensOverTheCounter()
{
    Fixture f;
    setUpStore();
    CounterBase *c = openCounter(false);
    QVERIFY(QTest::qWaitForWindowExposed(c));
    frmRecall *list = openRecallList(c);
    QVERIFY(list);
    checkOpensOver(list, c);
    checkColumnsWhole(list);
}

void TestHold::recallShowsTodaysRate()
{
    Fixture f;
    setUpStore();
    CounterBase *c = openCounter(false);
    ring(c, "1001");
    const qint64 id = c->invoiceNumber().toLongLong();
    const qint64 detail = c->sale().lines[0].detailId;
    holdWithNote(c, QString());
    gConn().exec(R"(UPDATE "TaxInfo" SET "Percentage" = ?)", {Quantity::parse("10").toDb()});
    recallFromList(c, id);
    QCOMPARE(gridLines(*c), QStringList{"1001|1|ITEM 1001|$10.00|$10.00|$1.00|$11.00"});
    // Stored at the rate shown, so the receipt and the shift agree.
    QCOMPARE(Quantity::fromDb(one(R"(SELECT "tax" FROM "InvoiceDetails" WHERE "InvoiceDetailID" = ?)", {detail})),
             Quantity::parse("10"));
}

void TestHold::recallByTwoStations()
{
    Fixture f;
    setUpStore();
    CounterBase *c = openCounter(true);
    ring(c, "1001");
    const qint64 id = c->invoiceNumber().toLongLong();
    holdWithNote(c, QString());
    frmRecall *list = openRecallList(c);
    QCOMPARE(list->mshInvoices->rowCount(), 1);
    // Another station recalls it first.
    QVERIFY(InvoiceDocs::takeOffHold(id));
    QVERIFY(!InvoiceDocs::takeOffHold(id));
    list->cmdRecall->click();
    QVERIFY(f.lastText().contains("no longer on hold"));
    QCOMPARE(list->mshInvoices->rowCount(), 0); // read again
    QVERIFY(c->sale().lines.empty());
    QCOMPARE(count("LiveCashierData", R"("OtherDescription" = 'Recalled')"), 0);
    list->close();
}

void TestHold::crashLeavesNoOpenSale()
{
    // The program stops in the middle of a sale (its windows and memory are
    // gone; the database and the station's settings are what remain). The
    // next sign-on on this register holds the sale, lines and payments kept.
    Fixture f;
    setUpStore();
    standardCashiers();
    CounterBase *c = openCounter(false);
    ring(c, "1001");
    ring(c, "1002");
    tenderTyped(c, "200", Qt::Key_F3);
    const qint64 id = c->invoiceNumber().toLongLong();
    delete c;
    QCOMPARE(count("InvoiceDetails", R"("OrderID" = ?)", {id}), 2);

    Settings::set("Station", "Setting", "BACKOFFICE");
    typeLogin("3333");
    QVERIFY(f.lastText().contains(QStringLiteral("Invoice # %1 was left open").arg(id)));
    QVERIFY(one(R"(SELECT "OnHold" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toBool());
    QCOMPARE(invoiceMoney(id, "Check"), Money::dollars(2));
    QCOMPARE(invoiceMoney(id, "OrderTotal"), Money::parse("10.34"));
    // It is told once: the next sign-on finds nothing left open.
    const size_t shown = f.shown.size();
    SignOn::afterSignOn(nullptr);
    QCOMPARE(f.shown.size(), shown);

    // Recalled with its lines and its payment.
    resetShell();
    session().gCashierID = "7";
    c = openCounter(false);
    recallFromList(c, id);
    QCOMPARE(c->sale().lines.size(), size_t(3));
    QCOMPARE(c->totals().total.toDollars(), QString("$10.34"));
}

void TestHold::markOfAnOlderVersionIsHeldAfterTheUpgrade()
{
    // The sale's first line marks it open on this register's keyboard
    // counter, in the database.
    Fixture f;
    setUpStore();
    standardCashiers();
    CounterBase *c = openCounter(false);
    ring(c, "1001");
    const qint64 id = c->invoiceNumber().toLongLong();
    QCOMPARE(count("OpenSales", R"("POSNumber" = '2' AND "Counter" = 'Keyboard' AND "InvoiceID" = ?)", {id}), 1);
    ring(c, "1002");
    QCOMPARE(count("OpenSales"), 1);
    delete c;

    // The station ran the version before, which kept the mark in its
    // settings file; it stops, and is upgraded.
    backToVersion(11);
    Settings::set("OpenSale", "Keyboard", QString::number(id));
    gConn().close();
    QString why;
    QVERIFY2(gConn().open(f.dbPath(), {}, &why), qPrintable(why));
    QCOMPARE(count("OpenSales"), 0);

    Settings::set("Station", "Setting", "BACKOFFICE");
    typeLogin("3333");
    QVERIFY(f.lastText().contains(QStringLiteral("Invoice # %1 was left open").arg(id)));
    QVERIFY(one(R"(SELECT "OnHold" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toBool());
    QCOMPARE(invoiceMoney(id, "OrderTotal"), Money::parse("12.34"));
    QCOMPARE(Settings::get("OpenSale", "Keyboard"), QString());
    const size_t shown = f.shown.size();
    SignOn::afterSignOn(nullptr);
    QCOMPARE(f.shown.size(), shown);
}

void TestHold::wicSerialAndCheckSlip()
{
    Fixture f;
    setUpStore();
    gConn().exec(R"(UPDATE "Inventory" SET "PmtByWIC" = TRUE)");
    const qint64 customer = addCustomer("C6", "0");
    for (bool touch : {false, true}) {
        CounterBase *c = openCounter(touch);
        attachCustomer(*c, customer, "C6");
        c->setWicMode(true);
        ring(c, "1001");
        ring(c, "1002");
        ring(c, "2002");
        const qint64 id = c->invoiceNumber().toLongLong();
        const int sales = shift().gShiftQtyNumSales;
        // Nine digits are refused; letters never reach the box; ten do.
        int slips = 0;
        onModal([&](QWidget *w) {
            auto *box = child<QLineEdit>(w, "txtWicSerial");
            QTest::keyClicks(box, "12345ab6789");
            QCOMPARE(box->text(), QString("123456789"));
            QTest::keyClick(box, Qt::Key_Return); // Enter does not press OK
            QVERIFY(w->isVisible());
            QTest::keyClick(w, Qt::Key_F2);
            QVERIFY(f.lastText() == QString("Please enter complete Wic serial number."));
            QTest::keyClicks(box, "0");
            onModal([&](QWidget *slip) {
                QCOMPARE(slip->objectName(), QString("frmCheckSlip"));
                for (int i = 0; i < 3; ++i, ++slips)
                    QTest::keyClick(slip, Qt::Key_F2);
                QTest::keyClick(slip, Qt::Key_F3);
            });
            QTest::keyClick(w, Qt::Key_F2);
        });
        c->findChild<QPushButton *>("cmdWicSerial")->click();
        QCOMPARE(slips, 3);
        QSqlRecord inv = gConn().firstRow(R"(SELECT * FROM "Invoices" WHERE "InvoiceID" = ?)", {id});
        QCOMPARE(inv.value("WicSerial").toString(), QString("1234567890"));
        QCOMPARE(Money::fromDb(inv.value("TenderAmount")), Money::parse("13.51"));
        QCOMPARE(inv.value("ItemQty").toInt(), 3);
        QCOMPARE(inv.value("CustomerID").toLongLong(), customer);
        QVERIFY(inv.value("WIC").toBool());
        QCOMPARE(count("Total"), 1);
        QCOMPARE(Money::fromDb(one(R"(SELECT "TotalAmountWic" FROM "Total")")), Money::parse("13.51"));
        QCOMPARE(one(R"(SELECT "LastInvoice" FROM "LastInv")").toLongLong(), id);
        QCOMPARE(one(R"(SELECT "WicOrCash" FROM "LastInv")").toString(), QString("Wic"));
        QCOMPARE(count("Open_Shift", R"("InvoiceID" = ? AND "WIC" = TRUE AND "WicSerial" = '1234567890')", {id}), 1);
        QCOMPARE(shift().gShiftQtyNumSales, touch ? sales + 1 : 1);
        // The counter is ready for the next sale.
        QVERIFY(c->sale().lines.empty());
        QCOMPARE(c->invoiceNumber(), QString());
        QVERIFY(c->walkIn());
        QVERIFY(!wicBox(c)->isChecked());
    }
}

void TestHold::wicCheckSlipRefused()
{
    // Without "Check Slip" the sale is closed at once: it never stays open to
    // be rung on or cancelled. A second serial counts nothing again.
    Fixture f;
    setUpStore();
    test::setLevels("Check Slip", true, false, false, false);
    gConn().exec(R"(UPDATE "Inventory" SET "PmtByWIC" = TRUE)");
    CounterBase *c = openCounter(false);
    c->setWicMode(true);
    ring(c, "1002");
    const qint64 id = c->invoiceNumber().toLongLong();
    onModal([](QWidget *w) {
        QTest::keyClicks(child<QLineEdit>(w, "txtWicSerial"), "5555555555");
        onModal([](QWidget *override) { QTest::keyClick(override, Qt::Key_Escape); });
        QTest::keyClick(w, Qt::Key_F2);
    });
    c->findChild<QPushButton *>("cmdWicSerial")->click();
    QVERIFY(c->sale().lines.empty());
    QCOMPARE(one(R"(SELECT "WicSerial" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toString(), QString("5555555555"));
    QVERIFY(one(R"(SELECT "WIC" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toBool());
    QCOMPARE(count("Open_Shift", R"("InvoiceID" = ? AND "WIC" = TRUE)", {id}), 1);

    // The same sale again (reloaded): a new serial replaces the old and counts nothing.
    const int sales = shift().gShiftQtyNumSales;
    test::setLevels("Invoice Lookup", true, true, true, true);
    c->findChild<QLineEdit *>("Text1")->setText(QString::number(id));
    QTest::keyClick(c->findChild<QLineEdit *>("Text1"), Qt::Key_Return);
    QVERIFY(c->readOnly());
    QCOMPARE(c->sale().lines.size(), size_t(1));
    WicSerialStored again = storeWicSerial(c->sale(), "6666666666");
    QVERIFY(!again.first);
    QCOMPARE(shift().gShiftQtyNumSales, sales);
    QCOMPARE(one(R"(SELECT "WicSerial" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toString(), QString("6666666666"));
    QCOMPARE(count("Open_Shift", R"("InvoiceID" = ?)", {id}), 1);
}

// A WIC sale held and recalled: its quick tenders stay off, the serial is
// refused while a tender stands, OrderTotal is the items' total; a close day
// run while its check slip is open keeps the sale in that day's history.
void TestHold::wicSaleHeldAndRecalled()
{
    Fixture f;
    setUpStore();
    gConn().exec(R"(UPDATE "Inventory" SET "PmtByWIC" = TRUE)");
    CounterBase *c = openCounter(false);
    c->setWicMode(true);
    ring(c, "1001");
    ring(c, "1002");
    const qint64 id = c->invoiceNumber().toLongLong();
    QVERIFY(!c->quickTenderEnabled("Cash"));
    holdWithNote(c, QString());
    recallFromList(c, id);
    QVERIFY(wicBox(c)->isChecked());
    for (const char *type : {"Cash", "Check", "Credit Card", "Debit Card", "House Account", "Food Stamp"})
        QVERIFY2(!c->quickTenderEnabled(type), type);
    tenderTyped(c, "500", Qt::Key_F1);
    QVERIFY(!frmTenderIt::instance() || !frmTenderIt::instance()->isVisible());
    QCOMPARE(c->sale().lines.size(), size_t(2));

    // A tender line on a WIC sale (as a sale of an older program may bring): no serial.
    Sale paid = c->sale();
    paid.lines.push_back(SaleLine::tender(Markers::kCash, Money::dollars(5)));
    QCOMPARE(refuseWicSerial(paid)->title, QString("Serial..."));
    QVERIFY_THROWS_EXCEPTION(DbError, storeWicSerial(paid, "1234567890"));
    QVERIFY(one(R"(SELECT "WicSerial" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toString().isEmpty());

    // The serial; while the check slip is open another station counts and
    // closes the day: Close does not bring the sale back into Open_Shift.
    onModal([&](QWidget *w) {
        QTest::keyClicks(child<QLineEdit>(w, "txtWicSerial"), "1234567890");
        onModal([&](QWidget *slip) {
            QCOMPARE(count("Open_Shift", R"("InvoiceID" = ?)", {id}), 1);
            QCOMPARE(countCloseDay(), 1);
            closeTheDay();
            QTest::keyClick(slip, Qt::Key_F3);
        });
        QTest::keyClick(w, Qt::Key_F2);
    });
    c->findChild<QPushButton *>("cmdWicSerial")->click();
    QCOMPARE(invoiceMoney(id, "OrderTotal"), Money::parse("12.34"));
    QCOMPARE(invoiceMoney(id, "TenderAmount"), Money::parse("11.51"));
    QCOMPARE(invoiceMoney(id, "Cash"), Money());
    QCOMPARE(count("Closed_shift", R"("InvoiceID" = ?)", {id}), 1);
    QCOMPARE(count("Open_Shift", R"("InvoiceID" = ?)", {id}), 0);
}

void TestHold::onPostgreSQL()
{
    POS_REQUIRE_POSTGRES();
    Fixture f(Fixture::Engine::PostgreSQL);
    setUpStore();
    CounterBase *c = openCounter(false);
    ring(c, "1001");
    ring(c, "2001");
    tenderTyped(c, "500", Qt::Key_F1);
    const qint64 id = c->invoiceNumber().toLongLong();
    holdWithNote(c, "pg");
    QVERIFY(one(R"(SELECT "OnHold" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toBool());
    recallFromList(c, id);
    QCOMPARE(c->sale().lines.size(), size_t(3));
    QCOMPARE(c->totals().total.toDollars(), QString("$16.38"));
    QVERIFY(!InvoiceDocs::takeOffHold(id));
}

QTEST_MAIN(TestHold)
#include "tst_hold.moc"
