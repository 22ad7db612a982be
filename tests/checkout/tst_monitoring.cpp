// The supervisor's screens over the store's invoices and cashiers: the WIC
// serial search and its correction, the invoice lookup with its previews,
// watching a cashier's live log from another station, and the messages to
// cashiers with their delivery by the main window.
#include "checkoutscreens.h"
#include "fixture.h"
#include "frmInvoiceLookUp.h"
#include "frmLiveCashData.h"
#include "frmLiveCashierMenu.h"
#include "frmMessaging.h"
#include "frmPreviewReport.h"
#include "frmSendMessage.h"
#include "frmWicSearch.h"
#include "invoicesearch.h"
#include "mdiPrincipal.h"
#include "messages.h"
#include "modal.h"
#include "otherstation.h"
#include "programstate.h"
#include "salerecords.h"
#include "screens.h"
#include "security.h"
#include "session.h"
#include "shellscreens.h"
#include "shelltest.h"
#include "timefmt.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace pos;
using namespace pos::test;

namespace {

void addCashier(const QString &id, const QString &name, const QString &pos = {})
{
    gConn().insert("Checkers", {{"IDNumber", id}, {"Name", name}, {"Level", "1"}, {"SignedOn", !pos.isEmpty()},
                                {"POSNumber", pos}});
}

void addProduct(const QString &code, const char *price)
{
    gConn().insert("Inventory", {{"UPCCode", code}, {"ItemDescription", "ITEM " + code},
                                 {"Price", Money::parse(price).toDb()}});
}

// The store of these tests: three cashiers (8 at register 1), two products,
// and the supervisor 1 signed on.
void setUpStore()
{
    addCashier("1", "Maria", "3");
    addCashier("7", "Ann");
    addCashier("8", "Bob", "1");
    addProduct("1001", "10.00");
    addProduct("1002", "1.51");
    gConn().insert("Registers", {{"IDNumber", "1"}, {"Description", "Front"}});
    gConn().insert("Registers", {{"IDNumber", "2"}, {"Description", "Back"}});
    session().gCashierID = "1";
}

void addInvoice(qint64 id, const QString &type, const QVariant &serial, const QDate &date = QDate(2026, 5, 1))
{
    gConn().insert("Invoices", {{"InvoiceID", id}, {"Type", type}, {"CashierID", "7"}, {"OrderDate", dateToDb(date)},
                                {"WicSerial", serial}, {"OrderTotal", Money::parse("10.00").toDb()}});
}

void addLine(qint64 invoice, const QString &code, const char *qty, const char *price)
{
    gConn().insert("InvoiceDetails", {{"OrderID", invoice}, {"ProductID", code},
                                      {"Qty", Quantity::parse(qty).toDb()}, {"UnitPrice", Money::parse(price).toDb()}});
}

// An item row of the live log as the counters write it.
void liveItem(const QString &cashier, qint64 invoice, const QString &code, const char *qty, const char *price,
              bool deleted = false, bool recalled = false)
{
    gConn().insert("LiveCashierData", {{"CashierID", cashier}, {"OrderID", invoice}, {"ProductID", code},
                                       {"Qty", Quantity::parse(qty).toDb()}, {"UnitPrice", Money::parse(price).toDb()},
                                       {"Item", true}, {"Deleted", deleted}, {"Recalled", recalled},
                                       {"OtherDescription", "Item"}, {"CustomerID", "0"}});
}

void liveStart(const QString &cashier, qint64 invoice)
{
    gConn().exec(R"(DELETE FROM "LiveCashierData" WHERE "CashierID" = ?)", {cashier});
    gConn().insert("LiveCashierData", {{"CashierID", cashier}, {"OtherDescription", QString::number(invoice)}});
}

// Gives a widget the keyboard focus, with its focus event even where the
// test platform does not activate windows.
void focusInto(QWidget *w)
{
    w->setFocus();
    if (!w->hasFocus()) {
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(w, &in);
    }
}

void clickEntry(QTreeWidget *list, int row)
{
    QTreeWidgetItem *item = list->topLevelItem(row);
    QVERIFY(item);
    focusInto(list);
    list->setCurrentItem(item);
    emit list->itemClicked(item, 0);
}

QString seenPreview(frmInvoiceLookUp *lookup, int row, QString *file)
{
    QString text;
    lookup->lstInvoices->setCurrentRow(row);
    onModal([&](QWidget *w) {
        auto *viewer = qobject_cast<frmPreviewReport *>(w);
        QVERIFY(viewer);
        QTRY_VERIFY_WITH_TIMEOUT(viewer->hasReport(), 3000);
        *file = viewer->reportFile();
        text = viewer->shownText();
        viewer->close();
    });
    QApplication::setActiveWindow(lookup);
    QTest::keyClick(lookup, Qt::Key_F3);
    return text;
}

// The immediate poll's take as another station runs it: the rows it deleted.
int takeImmediate(OtherStation &other, const QString &cashier)
{
    QSqlQuery q = other.exec(R"(SELECT "MessageID" FROM "Messages" WHERE "CashierID" = ? AND "Inmediate" = TRUE
                                ORDER BY "MessageID" LIMIT 1)",
                             {cashier});
    if (!q.next())
        return 0;
    return other.exec(R"(DELETE FROM "Messages" WHERE "MessageID" = ?)", {q.value(0)}).numRowsAffected();
}

} // namespace

class TestMonitoring : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerShellScreens(); // the viewer
        registerCheckoutScreens();
    }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmWicSearch")
                delete w;
        resetProgramState();
    }

    void wicSearch();
    void wicCorrection();
    void invoiceLookup();
    void invoicesByWholeNumber_data();
    void invoicesByWholeNumber();
    void liveLog();
    void monitoringMenu();
    void monitoringOpensOverTheMenu();
    void messageListsShowTheirHeaders();
    void sendMessages();
    void immediatePoll_data();
    void immediatePoll();
    void signOnMessages_data();
    void signOnMessages();
};

void TestMonitoring::wicSearch()
{
    Fixture f;
    setUpStore();
    addInvoice(5, "Sales", QVariant(QMetaType::fromType<QString>()));
    addInvoice(15, "Sales", "3333333333");
    addInvoice(50, "Sales", "4441244444", QDate(2026, 5, 3));
    addInvoice(105, "Sales", "77'7777777");
    addInvoice(120, "Sales", "1299999999");
    addLine(50, "1001", "2", "10.00");
    addLine(50, "GONE", "1", "3.00");
    addLine(50, "1002", "1", "1.51");

    frmWicSearch *w = frmWicSearch::showScreen(nullptr);
    QApplication::setActiveWindow(w);
    QVERIFY(!w->cmdUpdate->isEnabled());
    // Serial mode: the first invoice whose serial holds "12" anywhere.
    QTest::keyClicks(w->txtWicSerial, "12");
    QCOMPARE(w->txtInvoiceNumber->text(), QString("50"));
    QCOMPARE(w->txtDate->text(), QString("5/3/2026"));
    QCOMPARE(w->txtCashierName->text(), QString("Ann"));
    QCOMPARE(w->txtSerial->text(), QString("4441244444"));
    QVERIFY(w->cmdUpdate->isEnabled() && w->txtSerial->isEnabled());
    QCOMPARE(w->lstItems->topLevelItemCount(), 2); // the gone product is left out
    QCOMPARE(w->lstItems->topLevelItem(0)->text(0), QString("ITEM 1001"));
    QCOMPARE(w->lstItems->topLevelItem(0)->text(1), QString("2"));
    QCOMPARE(w->lstItems->topLevelItem(0)->text(2), QString("$10.00"));
    QCOMPARE(w->lstItems->topLevelItem(1)->text(2), QString("$1.51"));

    // A quote is a character like any other; a pattern sign finds nothing
    // and the last result stays.
    w->txtWicSerial->clear();
    QTest::keyClicks(w->txtWicSerial, "'");
    QCOMPARE(w->txtInvoiceNumber->text(), QString("105"));
    for (const char *nothing : {"%", "_", "zz"}) {
        w->txtWicSerial->setText(nothing);
        QCOMPARE(w->txtInvoiceNumber->text(), QString("105"));
        QCOMPARE(w->txtSerial->text(), QString("77'7777777"));
        QVERIFY(w->cmdUpdate->isEnabled());
    }

    // Invoice-number mode: the box empties and every invoice matches, the
    // first without a serial: the serial box greyed, Update and F3 off.
    QTest::keyClick(w, Qt::Key_F5);
    QVERIFY(w->optInvoiceNumber->isChecked());
    QVERIFY(w->txtWicSerial->text().isEmpty());
    QCOMPARE(w->txtInvoiceNumber->text(), QString("5"));
    QVERIFY(!w->txtSerial->isEnabled() && !w->cmdUpdate->isEnabled());
    QCOMPARE(w->txtSerial->palette().color(QPalette::Base), w->palette().color(QPalette::Button));
    QTest::keyClick(w, Qt::Key_F3);
    QVERIFY(f.shown.empty());
    // "5" matches 5, 15, 50 and 105: each is the first match of a longer text.
    const std::pair<const char *, const char *> byNumber[] = {{"5", "5"}, {"15", "15"}, {"50", "50"}, {"05", "105"}};
    for (const auto &[typed, first] : byNumber) {
        w->txtWicSerial->setText(typed);
        QCOMPARE(w->txtInvoiceNumber->text(), QString(first));
    }
    QTest::keyClick(w, Qt::Key_F4);
    QVERIFY(w->optSerial->isChecked());
    QCOMPARE(w->txtInvoiceNumber->text(), QString("15")); // the first serial
}

void TestMonitoring::wicCorrection()
{
    Fixture f;
    setUpStore();
    addInvoice(50, "Sales", "4441244444");
    gConn().insert("Open_Shift", {{"InvoiceID", 50}, {"Type", "Sales"}, {"WicSerial", "4441244444"}});
    auto serialOf = [](const char *table) {
        return one(QStringLiteral(R"(SELECT "WicSerial" FROM "%1" WHERE "InvoiceID" = 50)").arg(table)).toString();
    };
    frmWicSearch *w = frmWicSearch::showScreen(nullptr);
    QApplication::setActiveWindow(w);
    w->optInvoiceNumber->click();
    QTest::keyClicks(w->txtWicSerial, "50");
    focusInto(w->txtSerial);

    // Nine digits are no WIC serial; letters are not taken at all.
    w->txtSerial->clear();
    QTest::keyClicks(w->txtSerial, "12345678x9");
    QCOMPARE(w->txtSerial->text(), QString("123456789"));
    QTest::keyClick(w, Qt::Key_F3);
    QCOMPARE(f.lastText(), QString("Please enter complete Wic serial number."));
    QCOMPARE(serialOf("Invoices"), QString("4441244444"));

    // Ten digits: the invoice and its day copy, and the message with both.
    QTest::keyClick(w->txtSerial, '0');
    w->cmdUpdate->click();
    QCOMPARE(f.shown.back().title, QString("Invoice Number: 50"));
    QCOMPARE(f.lastText(), QString("Wic Serial updated sucessfully.\nPrevious Wic Serial: 4441244444\n"
                                   "New Wic Serial: 1234567890"));
    QCOMPARE(serialOf("Invoices"), QString("1234567890"));
    QCOMPARE(serialOf("Open_Shift"), QString("1234567890"));

    // Entering the box again makes the edited text the previous one; a save
    // that fails changes neither row and says so.
    focusInto(w->cmdClose);
    focusInto(w->txtSerial);
    w->txtSerial->setText("5555555555");
    gConn().exec(R"(CREATE TRIGGER "refuse" BEFORE UPDATE ON "Open_Shift" BEGIN SELECT RAISE(ABORT, 'refused'); END)");
    w->cmdUpdate->click();
    QCOMPARE(f.lastText(), QString("The Wic serial was not updated."));
    QCOMPARE(serialOf("Invoices"), QString("1234567890"));
    gConn().exec(R"(DROP TRIGGER "refuse")");
    w->cmdUpdate->click();
    QVERIFY2(f.lastText().contains("Previous Wic Serial: 1234567890\nNew Wic Serial: 5555555555"),
             qPrintable(f.lastText()));
}

void TestMonitoring::invoiceLookup()
{
    Fixture f;
    setUpStore();
    addInvoice(107, "Sales", "1234567890", QDate(2026, 5, 1)); // a WIC sale
    addInvoice(70, "Sales", "", QDate(2026, 5, 2));             // an empty serial: a cash sale
    addInvoice(7, "Roa", {}, QDate(2026, 5, 3));
    addInvoice(17, "Paid Out", {}, QDate(2026, 5, 4));
    addInvoice(8, "ADJ", {}, QDate(2026, 5, 5));
    gConn().exec(R"(UPDATE "Invoices" SET "PaidOut" = ? WHERE "InvoiceID" = 17)", {Money::parse("4.25").toDb()});
    addLine(70, "1001", "1", "10.00");

    frmInvoiceLookUp lookup;
    lookup.show();
    QApplication::setActiveWindow(&lookup);
    auto listed = [&] {
        QStringList out;
        for (int i = 0; i < lookup.lstInvoices->count(); ++i)
            out << lookup.lstInvoices->item(i)->text();
        return out.join(' ');
    };
    QCOMPARE(listed(), QString("107 70 7 17 8"));
    QTest::keyClicks(lookup.txtInvoiceNumber, "7");
    QCOMPARE(listed(), QString("107 70 7 17"));
    lookup.txtInvoiceNumber->setText("'");
    QCOMPARE(listed(), QString());
    QTest::keyClick(&lookup, Qt::Key_F3); // nothing selected: nothing happens
    QTest::keyClick(&lookup, Qt::Key_F2);
    QCOMPARE(listed(), QString("107 70 7 17 8"));

    // Each document with its own layout.
    QString file;
    QString text = seenPreview(&lookup, 0, &file);
    QCOMPARE(file, QString("WicReceipt.rpt"));
    QVERIFY2(text.contains("107"), qPrintable(text));
    text = seenPreview(&lookup, 1, &file);
    QCOMPARE(file, QString("CashReceipt.rpt"));
    QVERIFY2(text.contains("ITEM 1001"), qPrintable(text));
    text = seenPreview(&lookup, 2, &file);
    QCOMPARE(file, QString("ROA.rpt"));
    text = seenPreview(&lookup, 3, &file);
    QCOMPARE(file, QString("PaidIn.rpt"));
    QVERIFY2(text.contains("$4.25"), qPrintable(text));
    QVERIFY(f.shown.empty());
}

void TestMonitoring::invoicesByWholeNumber_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

void TestMonitoring::invoicesByWholeNumber()
{
    // A whole number is found through the key; the list is the one the
    // search over the numbers as text gives, page by page: the same
    // invoices, in order date order (equal dates, and invoices without a
    // date, where the engine puts them).
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    QList<qint64> ids;
    for (qint64 id = 1; id <= 130; ++id)
        ids << id;
    ids << 1011 << 1101 << 1110 << 1111 << 1130 << 2011 << 2110;
    for (qint64 id : ids)
        addInvoice(id, "Sales", {}, id % 7 == 0 ? QDate() : QDate(2026, 5, 1).addDays((id * 37) % 11));
    auto asText = [](const QList<qint64> &page) {
        QStringList out;
        for (qint64 id : page)
            out << QString::number(id);
        return out.join(' ');
    };
    auto walked = [&](const QString &text) {
        QList<qint64> out;
        QSqlQuery q = gConn().exec(R"(SELECT "InvoiceID" FROM "Invoices" WHERE CAST("InvoiceID" AS TEXT) LIKE ?
                                      ORDER BY "OrderDate", "InvoiceID")",
                                   {'%' + text + '%'});
        while (q.next())
            out << q.value(0).toLongLong();
        return asText(out);
    };
    for (const char *t : {"2110", "1111", "111", "11", "110", "1130", "130", "13", "101", "1011", "2011", "20", "7",
                          "77", "99", "100", "1", "0", "010", "2111", "5000", "99999999999"}) {
        const QString text = QString::fromLatin1(t);
        const QString all = walked(text);
        QCOMPARE(asText(invoicesContaining(text, 0, 1000)), all);
        QStringList paged;
        for (int offset = 0; offset < 200; offset += 4)
            if (const QString page = asText(invoicesContaining(text, offset, 4)); !page.isEmpty())
                paged << page;
        QCOMPARE(paged.join(' '), all);
    }
    QCOMPARE(asText(invoicesContaining("111", 0, 100)), QString("1111 111 1110"));
}

void TestMonitoring::liveLog()
{
    Fixture f;
    setUpStore();
    const qint64 customer = gConn().insert(
        "Customers", {{"CustomerNumber", "C1"}, {"FirstName", "John"}, {"MiddleName", "Q"}, {"LastName", "Public"}},
        "CustomerID");
    MonitoredCashier ann;
    ann.cashierNumber = "7";
    frmLiveCashData *w = frmLiveCashData::Monitor(ann, nullptr);
    QApplication::setActiveWindow(w);
    QVERIFY(w->rtfInfo->toPlainText().isEmpty()); // no live rows yet

    // Three items and a removal, another cashier's rows in between.
    liveStart("7", 41);
    liveItem("7", 41, "1001", "1", "10.00");
    liveItem("8", 90, "1002", "1", "1.51");
    liveItem("7", 41, "1002", "2", "1.51");
    w->Refresh();
    liveItem("7", 41, "1001", "1.5", "10.00");
    liveItem("7", 41, "1002", "2", "1.51", true);
    w->Refresh();
    const QString items = " ******** Invoice #41 ********\n"
                          "ITEM 1001\n\t1 @ \t$10.00\t\t$10.00\n"
                          "ITEM 1002\n\t2 @ \t$1.51\t\t$3.02\n"
                          "ITEM 1001\n\t1.5 @ \t$10.00\t\t$15.00\n"
                          " - ITEM 1002\n\t2 @ \t$1.51\t\t$3.02\n";
    QCOMPARE(w->rtfInfo->toPlainText(), items);
    QCOMPARE(w->rtfInfo->textCursor().position(), w->rtfInfo->document()->characterCount() - 1);

    // Cash and check: one tender block over ten refreshes, then the pause.
    TenderSums paid;
    paid.cash = Money::parse("20.00");
    paid.check = Money::parse("5.00");
    LiveLog::tender("7", QString::number(customer), paid);
    for (int i = 0; i < 10; ++i)
        w->Refresh();
    const QString tendered = items + "\nTendered: \n\nCash: $20.00\nHouse Account: $0.00\nDebit Card: $0.00\n"
                                     "Credit Card: $0.00\nCheck: $5.00\nFood Stamp: $0.00\n";
    QCOMPARE(w->rtfInfo->toPlainText(), tendered);
    QCOMPARE(w->txtCustomer->text(), QString("John Q Public"));
    QVERIFY(!w->tmrRefresh->isActive());
    QVERIFY(w->tmrNextInvoice->isActive());

    // Cancel and hold replace the log with their notice.
    LiveLog::restart("7", LiveLog::kCancelled, 41);
    w->Refresh();
    QCOMPARE(w->rtfInfo->toPlainText(), QString("Invoice # 41 was cancelled."));
    LiveLog::restart("7", LiveLog::kOnHold, 42);
    w->Refresh();
    QCOMPARE(w->rtfInfo->toPlainText(), QString("Invoice # 42 is on Hold."));

    // A recalled sale is rebuilt at each refresh: the recalled line, and the
    // line rung after the recall, once each.
    LiveLog::restart("7", LiveLog::kRecalled, 42, {{"CustomerID", "0"}});
    liveItem("7", 42, "1001", "1", "10.00", false, true);
    w->Refresh();
    liveItem("7", 42, "1002", "3", "1.51");
    for (int i = 0; i < 3; ++i)
        w->Refresh();
    QCOMPARE(w->rtfInfo->toPlainText(), QString(" ******** Invoice #42 (Recalled) ********\n"
                                                "ITEM 1001\n\t1 @ \t$10.00\t\t$10.00\n"
                                                "ITEM 1002\n\t3 @ \t$1.51\t\t$4.53\n"));
    // The cashier's rows gone: the log stays.
    gConn().exec(R"(DELETE FROM "LiveCashierData")");
    w->Refresh();
    QVERIFY(w->rtfInfo->toPlainText().startsWith(" ******** Invoice #42 (Recalled)"));

    // Closed: no timer runs and the window goes.
    QPointer<frmLiveCashData> gone(w);
    QApplication::setActiveWindow(w);
    QTest::keyClick(w, Qt::Key_F11);
    QVERIFY(!w->tmrRefresh->isActive() && !w->tmrNextInvoice->isActive());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!gone);
    QVERIFY(!frmLiveCashData::instance());
}

void TestMonitoring::monitoringMenu()
{
    Fixture f;
    setUpStore();
    liveStart("8", 60);
    liveItem("8", 60, "1001", "1", "10.00");

    // The chooser's Cashier Monitoring opens the menu.
    frmCashMonSendMessa *chooser = frmCashMonSendMessa::showScreen(nullptr);
    chooser->cmdCashierMonitoring->click();
    frmLiveCashierMenu *menu = frmLiveCashierMenu::instance();
    QVERIFY(menu && menu->isVisible());
    QVERIFY(menu->tmrRefresh->isActive());
    QCOMPARE(menu->lstCashiers->topLevelItemCount(), 3);
    QCOMPARE(menu->lstPos->topLevelItem(0)->text(2), QString("Yes"));
    QCOMPARE(menu->lstPos->topLevelItem(1)->text(2), QString("No"));

    // A register without a cashier disables both buttons; the other gives
    // "Moni&tor", which opens its cashier with the menu left open.
    clickEntry(menu->lstPos, 1);
    QVERIFY(!menu->cmdMonitoring->isEnabled() && !menu->cmdMonitoringTwo->isEnabled());
    clickEntry(menu->lstPos, 0);
    QVERIFY(menu->cmdMonitoringTwo->isEnabled() && !menu->cmdMonitoring->isEnabled());
    menu->cmdMonitoringTwo->click();
    frmLiveCashData *data = frmLiveCashData::instance();
    QVERIFY(data);
    QCOMPARE(data->txtCashierNumber->text(), QString("8"));
    QCOMPARE(data->txtPOS->text(), QString("1"));
    QCOMPARE(data->txtDescription->text(), QString("Front"));
    QVERIFY(data->rtfInfo->toPlainText().contains("ITEM 1001"));
    QVERIFY(menu->isVisible());

    // The selection outlasts the refresh; "&Monitor" on the third cashier
    // opens that cashier and closes the menu.
    clickEntry(menu->lstCashiers, 2);
    QVERIFY(menu->cmdMonitoring->isEnabled());
    menu->Refresh();
    QCOMPARE(menu->lstCashiers->currentItem()->text(0), QString("8"));
    clickEntry(menu->lstCashiers, 1); // Ann, not signed on
    QVERIFY(!menu->cmdMonitoring->isEnabled());
    liveStart("1", 61);
    clickEntry(menu->lstCashiers, 0);
    menu->cmdMonitoring->click();
    QCOMPARE(data->txtCashierNumber->text(), QString("1"));
    QCOMPARE(data->txtName->text(), QString("Maria"));
    QCOMPARE(data->rtfInfo->toPlainText(), QString(" ******** Invoice #61 ********\n"));
    QTRY_VERIFY(!frmLiveCashierMenu::instance());
}

// From the main menu's "Cashier Monitoring" button: the chooser, then the
// monitoring menu, each centred on the main window.
void TestMonitoring::monitoringOpensOverTheMenu()
{
    Fixture f;
    setUpStore();
    session().gSupervisor = true;
    mdiPrincipal *main = mdiPrincipal::load();
    main->RebuildMenu();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QTest::mouseClick(main->menu()->findChild<QPushButton *>("cmdSendMessage"), Qt::LeftButton);
    frmCashMonSendMessa *chooser = main->findChild<frmCashMonSendMessa *>("frmCashMonSendMessa");
    QVERIFY(chooser && chooser->isVisible());
    checkOpensOver(chooser, main);
    chooser->cmdCashierMonitoring->click();
    QVERIFY(frmLiveCashierMenu::instance());
    checkOpensOver(frmLiveCashierMenu::instance(), main);
    delete main;
}

// The message screen's lists show every header whole ("Cashier Receiving").
void TestMonitoring::messageListsShowTheirHeaders()
{
    Fixture f;
    setUpStore();
    gConn().insert("Messages", {{"CashierID", "7"}, {"Message", "Count your drawer"}, {"Inmediate", true}});
    onModal([](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowExposed(w));
        checkColumnsWhole(w);
        QTest::keyClick(w, Qt::Key_F11);
    });
    Screens::open("frmSendMessage");
}

void TestMonitoring::sendMessages()
{
    Fixture f;
    setUpStore();
    gConn().insert("Messages", {{"CashierID", "7"}, {"Message", "old"}, {"Inmediate", true}});
    gConn().insert("Messages", {{"CashierID", "5"}, {"Message", "gone"}, {"Inmediate", false},
                                {"DateFrom", dateToDb(QDate(2026, 5, 1))}, {"DateTo", dateToDb(QDate(2026, 5, 3))}});
    bool closed = false;
    onModal([&](QWidget *w) {
        auto *d = qobject_cast<frmSendMessage *>(w);
        QVERIFY(d);
        QCOMPARE(d->dtpFrom->date(), QDate::currentDate());
        QCOMPARE(d->lstCashiers->topLevelItemCount(), 3);
        QTreeWidget *pending = d->lstPendingMessages;
        QCOMPARE(pending->topLevelItemCount(), 2);
        QCOMPARE(pending->topLevelItem(0)->text(2), QString("7 Ann"));
        QCOMPARE(pending->topLevelItem(0)->text(3), kImmediateDates);
        QCOMPARE(pending->topLevelItem(0)->text(4), kImmediateDates);
        QCOMPARE(pending->topLevelItem(1)->text(2), QString());
        QCOMPARE(pending->topLevelItem(1)->text(4), QString("5/3/2026"));

        // Delete Sel. answered No keeps the checked message; Yes deletes it.
        pending->topLevelItem(1)->setCheckState(0, Qt::Checked);
        f.answers.push_back(Ui::Answer::No);
        d->cmdDeleteSel->click();
        QCOMPARE(f.lastText(), QString("Are you sure you want to cancel this messages?"));
        QCOMPARE(count("Messages"), 2);
        d->cmdDeleteSel->click();
        QCOMPARE(count("Messages"), 1);
        QCOMPARE(pending->topLevelItemCount(), 1);

        // Refused: no text, no cashier, a range backwards.
        d->cmdSend->click();
        QCOMPARE(f.lastText(), QString("Please type a message."));
        QCOMPARE(f.shown.back().title, QString("Message..."));
        QTest::keyClicks(d->txtMessage, "Count your drawer");
        d->cmdSend->click();
        QCOMPARE(f.lastText(), QString("Please check the cashier(s) to send the message to."));
        d->lstCashiers->topLevelItem(1)->setCheckState(0, Qt::Checked);
        d->optSignOn->click();
        QVERIFY(d->fraDates->isVisibleTo(d));
        d->dtpFrom->setDate(QDate::currentDate().addDays(1));
        d->cmdSend->click();
        QCOMPARE(f.shown.back().title, QString("Dates..."));
        QCOMPARE(count("Messages"), 1);
        d->optInmediate->click();
        QVERIFY(!d->fraDates->isVisibleTo(d));

        // A checked cashier stays checked over the refresh.
        d->Refresh();
        QCOMPARE(d->lstCashiers->topLevelItem(1)->checkState(0), Qt::Checked);
        d->cmdAll->click();
        d->cmdSend->click();
        QCOMPARE(count("Messages", R"("Message" = 'Count your drawer' AND "Inmediate" = TRUE
                                      AND "DateFrom" IS NULL AND "DateTo" IS NULL AND "SenderName" = 'Maria')"),
                 3);
        QVERIFY(d->txtMessage->text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 5000);
        closed = true;
    });
    Screens::open(Screens::kSendMessage);
    QVERIFY(closed);
    QCOMPARE(f.lastText(), QString("Your message was sent to the selected Cashier(s)."));
    QCOMPARE(f.shown.back().title, QString("Immediate Message..."));
}

void TestMonitoring::immediatePoll_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

void TestMonitoring::immediatePoll()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    setUpStore();
    OutgoingMessage m;
    m.text = "First";
    m.senderId = "1";
    QCOMPARE(sendMessage(m, {"7", "8"}), SendRefusal::None);
    m.text = "Second";
    QCOMPARE(sendMessage(m, {"8"}), SendRefusal::None);

    // Cashier 8 is signed on here and at another station: this one takes
    // the first message; the other finds it gone.
    session().gCashierID = "8";
    mdiPrincipal::load();
    frmMessaging::ImmediateMessagePoll();
    frmMessaging *shown = frmMessaging::current();
    QVERIFY(shown && shown->isVisible() && shown->isModal());
    QCOMPARE(shown->windowTitle(), QString("Immediate Message..."));
    QCOMPARE(shown->lblMessage->text(), QString("First"));
    OtherStation other;
    QCOMPARE(count("Messages", R"("CashierID" = '8')"), 1);
    // While the window is up no other message is taken, by this station.
    frmMessaging::ImmediateMessagePoll();
    QCOMPARE(count("Messages", R"("CashierID" = '8')"), 1);
    shown->cmdOK->click();
    QTRY_VERIFY(!frmMessaging::current());
    frmMessaging::ImmediateMessagePoll();
    QCOMPARE(frmMessaging::current()->lblMessage->text(), QString("Second"));
    QCOMPARE(takeImmediate(other, "8"), 0);
    frmMessaging::current()->cmdOK->click();
    // Cashier 7's message: taken once, by whichever station comes first.
    QCOMPARE(takeImmediate(other, "7"), 1);
    session().gCashierID = "7";
    QTRY_VERIFY(!frmMessaging::current());
    frmMessaging::ImmediateMessagePoll();
    QVERIFY(!frmMessaging::current());
    QCOMPARE(count("Messages"), 0);
    delete mdiPrincipal::instance();
}

void TestMonitoring::signOnMessages_data()
{
    // A message of 1 to 3 May seen from each day: "today" is the day of the
    // sign-on, the range placed around it.
    QTest::addColumn<int>("fromDays");
    QTest::addColumn<int>("toDays");
    QTest::addColumn<bool>("seen");
    QTest::addColumn<bool>("kept");
    QTest::newRow("1 May") << 0 << 2 << true << true;
    QTest::newRow("2 May") << -1 << 1 << true << true;
    QTest::newRow("3 May, the last day") << -2 << 0 << true << false;
    QTest::newRow("30 April") << 1 << 3 << false << true;
    QTest::newRow("4 May") << -3 << -1 << false << true;
}

void TestMonitoring::signOnMessages()
{
    QFETCH(int, fromDays);
    QFETCH(int, toDays);
    QFETCH(bool, seen);
    QFETCH(bool, kept);
    Fixture f;
    setUpStore();
    const QDate today = QDate::currentDate();
    OutgoingMessage m;
    m.text = "Inventory on Friday";
    m.immediate = false;
    m.from = today.addDays(fromDays);
    m.to = today.addDays(toDays);
    m.senderId = "1";
    QCOMPARE(sendMessage(m, {"8"}), SendRefusal::None);
    session().gCashierID = "8";
    session().gShowSignOnMessage = true;
    mdiPrincipal *main = mdiPrincipal::load();
    main->ShowSignOnMessage();
    frmMessaging *shown = frmMessaging::current();
    QCOMPARE(bool(shown), seen);
    if (shown) {
        QCOMPARE(shown->windowTitle(), QString("Sign On Message..."));
        QCOMPARE(shown->lblMessage->text(), m.text);
    }
    QCOMPARE(count("Messages"), kept ? 1 : 0);
    // An immediate poll does not take a sign-on message.
    delete shown;
    frmMessaging::ImmediateMessagePoll();
    QVERIFY(!frmMessaging::current());
    delete main;
}

QTEST_MAIN(TestMonitoring)
#include "tst_monitoring.moc"
