// The counter's operations: the checks and pricing of a line, the item
// dialogs, remove and cancel, the quantity change, WIC mode, pause and the
// reload of a stored invoice, on both counters against a real database.
#include "counterdialogs.h"
#include "programstate.h"
#include "counterworkspace.h"
#include "countertest.h"
#include "customerpanel.h"
#include "fixture.h"
#include "frmInvoiceEntry.h"
#include "frmItemPrice.h"
#include "frmQty.h"
#include "frmTouchInvoiceEntry.h"
#include "invoicedocs.h"
#include "itementry.h"
#include "itempricing.h"
#include "modal.h"
#include "moneyentry.h"
#include "passwords.h"
#include "pty.h"
#include "salemodel.h"
#include "security.h"
#include "screens.h"
#include "session.h"
#include "settings.h"
#include "sound.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QtTest>

using namespace pos;
using pos::test::count;
using pos::test::expectLogged;
using pos::test::hideTable;
using pos::test::Fixture;
using pos::test::one;
using pos::test::addProduct;
using pos::test::box;
using pos::test::makeCounter;
using pos::test::type;

namespace {

// A store with a tax rate of 8.25 %, a cashier (7, level 3) and a
// supervisor (9, level 1, password "boss"), quantities of up to 3
// characters, and products for each check.
void setUpStore(bool supervisorSignedOn)
{
    // Passwords are stored as keys made by Passwords::keyFor on the same connection, so the tests
    // can type the plain words "ann7" and "boss" into the dialogs.
    gConn().insert("Checkers", {{"IDNumber", "7"}, {"Name", "Ann"}, {"Level", "3"},
                                {"Password", Passwords::keyFor(gConn(), "ann7")}});
    gConn().insert("Checkers", {{"IDNumber", "9"}, {"Name", "Sue"}, {"Level", "1"},
                                {"Password", Passwords::keyFor(gConn(), "boss")}, {"Supervisor", true}});
    // The rate is stored as the percentage itself, 8.25, and not as the fraction 0.0825.
    gConn().exec(R"(UPDATE "TaxInfo" SET "Percentage" = ?)", {Quantity::parse("8.25").toDb()});
    // The identifier and the supervisor flag are set together. With Sue signed on, the remove and
    // cancel tests need no override; with Ann, cancelling opens the override window.
    session().gCashierID = supervisorSignedOn ? "9" : "7";
    session().gSupervisor = supervisorSignedOn;
    Settings::set("Current", "CHecked", "2");
    Settings::set("Station", "Sales", "3");
    // The arguments are code, name, price, taxed, stock on hand and any further columns. The
    // expected totals and stock figures of the tests are worked out from these values, so a change
    // here moves many of them.
    addProduct("0123456", "CANNED BEANS", "1.25", true, "5");
    addProduct("4011", "BANANAS PER LB", "0.59", false, "10", {{"FoodStamp", true}, {"Scale", true}});
    // The one product with prices of its own at levels 4 and 10. Customers C4, C10 and C11 ring it
    // at $3.25, $4.10 and, for want of a level 11, the first price of $2.00.
    addProduct("1000001", "LEVEL ITEM", "2.00", false, "50",
               {{"PriceFour", Money::parse("3.25").toDb()}, {"PriceTen", Money::parse("4.10").toDb()}});
    addProduct("1000002", "STOCK TWO", "1.00", false, "2");
    // A zero price without the ManualPrice flag is refused at the counter, while 1000005, also at
    // zero but flagged, asks for its price.
    addProduct("1000003", "NO PRICE", "0", false, "5");
    addProduct("1000004", "WIC MILK", "3.00", false, "5", {{"PmtByWIC", true}});
    addProduct("1000005", "MANUAL", "0", false, "9", {{"ManualPrice", true}});
    addProduct("1000006", "CIGARETTES", "8.00", true, "9");
    addProduct("1000007", "RAZOR", "4.00", false, "9", {{"MessageID", "3"}});
    // ReturnCode links the gift box to 1000003, a product without a price, so that ringing the box
    // also exercises the refusal of the linked product.
    addProduct("1000008", "GIFT BOX", "1.00", false, "9", {{"ReturnCode", "1000003"}});
    addProduct("200123", "GROUND BEEF", "0", false, "0", {{"PriceEmbedded", true}});
    // The age check finds its limit by department name: the product's DeparmentID has to equal the
    // Name of the Depts row inserted next, which asks for 18 years.
    gConn().exec(R"(UPDATE "Inventory" SET "DeparmentID" = 'TOBACCO' WHERE "UPCCode" = '1000006')");
    gConn().insert("Depts", {{"Name", "TOBACCO"}, {"AgeVerify", true}, {"Age", "18"}});
    gConn().insert("ItemMessages", {{"IDNumber", "3"}, {"Name", "Check the blade guard"}});
    gConn().insert("Customers", {{"CustomerNumber", "C4"}, {"CompanyName", "Four Inc"}, {"PriceLevel", 4},
                                 {"Balance", Money::parse("12.50").toDb()}});
    gConn().insert("Customers", {{"CustomerNumber", "C10"}, {"CompanyName", "Ten Ltd"}, {"PriceLevel", 10}});
    gConn().insert("Customers", {{"CustomerNumber", "C11"}, {"PriceLevel", 11}});
}

// Turns the number printed for a customer into the row's identifier, which is what the panel and
// the invoices hold. The database assigns the identifiers, so the tests look them up and don't
// assume values.
qint64 customerByNumber(const QString &number)
{
    return one(R"(SELECT "CustomerID" FROM "Customers" WHERE "CustomerNumber" = ?)", {number}).toLongLong();
}

// Goes through Quantity so that stock can be compared as text whatever form the column has.
// Trailing zeros are gone in that text: 8.75 less 1.25 reads "7.5", and a full ten reads "10".
QString onHand(const QString &code)
{
    return Quantity::fromDb(one(R"(SELECT "OnHand" FROM "Inventory" WHERE "UPCCode" = ?)", {code})).toString();
}

// Joins seven cells with bars: code, quantity, description, unit price, extended price, tax and
// total. The loop counts through the column constants, so ColCode to ColTotal have to stay
// consecutive and in this order for the expected rows to match.
QString gridRow(CounterWorkspace &ws, int row)
{
    QStringList cells;
    for (int c = SaleTableModel::ColCode; c <= SaleTableModel::ColTotal; ++c)
        cells << ws.saleModel().cell(row, c);
    return cells.join('|');
}

// Makes a row the grid's current one, which is the row that remove and the quantity dialog work
// on. Rows count from 0 and include tender lines.
void selectRow(CounterBase *c, int row)
{
    auto *grid = c->findChild<QTableView *>("flxgInvoiceList");
    grid->setCurrentIndex(grid->model()->index(row, SaleTableModel::ColDescription));
}

// Answers the supervisor override window with a password (empty: Escape);
// a password it refuses is followed by Escape.
void answerOverride(const QString &password)
{
    // onModal only sets the answer up; it runs when the next modal window appears, after this
    // function has returned. That is why the password is captured by value, and why callers arm
    // the answer before the key or click that opens the window.
    test::onModal([password](QWidget *w) {
        if (!password.isEmpty()) {
            test::child<QLineEdit>(w, "txtPassword")->setText(password);
            test::child<QPushButton>(w, "cmdOK")->click();
        }
        // A refused password leaves the window open. Without this Escape its modal loop would go
        // on and the call that opened it would never return to the test.
        if (w->isVisible())
            QTest::keyClick(w, Qt::Key_Escape);
    });
}

// The station weighs its scale products on the scale at that device,
// asked with "Z".
void weighOn(const test::Pty &scale)
{
    // The tests call this before makeCounter, so the counter starts with the scale configured. The
    // setting string stands for 9600 baud, no parity, 8 data bits and 1 stop bit; on the line the
    // request appears as "Z" and a carriage return.
    Settings::set("Scale", "UseScale", "True");
    Settings::set("ComPort", "Port", scale.path());
    Settings::set("Settings", "ComSettings", "9600,n,8,1");
    Settings::set("ComOut", "Output", "Z");
}

// The station's scanner is at that device.
void scanOn(const test::Pty &scanner)
{
    // Uses settings of its own beside those of the scale. Both may name the same device, which is
    // how the test of a shared port is set up.
    Settings::set("Scanner", "UseScanner", "True");
    Settings::set("ComPortScanner", "Port", scanner.path());
    Settings::set("SettingsScanner", "ComSettings", "9600,n,8,1");
}

// The window of that kind that is up (the modeless pause and price check).
template <class T> T *shownWindow()
{
    // Hidden windows of the same type are passed over, since a closed dialog may still exist until
    // its deletion is delivered. Null means that none is up.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<T *>(w); p && p->isVisible())
            return p;
    return nullptr;
}

} // namespace

// Most tests run the same steps on the keyboard counter and then on the touch counter, often
// within one fixture. Stock and stored rows then carry over from the first pass to the second, and
// the expected numbers allow for it.
class TestCounterOps : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Taking the list of played sounds also empties it, so a sound left by the test before
        // can't be counted in this one.
        Sound::takePlayed();
        pole.clear();
        // What the counter would send to the pole display is collected in the member instead,
        // where a test can compare the exact text.
        ItemEntryEngine::setPoleSender([this](const QString &t) { pole << t; });
        registerCounterDialogs();
        // Both dialogs get a fixed day, so the results don't change with the calendar. On 19 June
        // 2026 a birth date of 06/19/2008 is exactly 18 years old, and one of 06/20/2008 is still
        // 17.
        frmAgeVerify::today = [] { return QDate(2026, 6, 19); };
        frmCheckDates::today = [] { return QDate(2026, 12, 19); };
    }
    void cleanup()
    {
        // The price dialog is closed while its counter still exists. Then the counters go, queued
        // deletions are carried out, and the program's state is reset last, when no window is left
        // that could use it.
        frmItemPrice::closeIfOpen();
        delete frmInvoiceEntry::instance();
        delete frmTouchInvoiceEntry::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetProgramState();
    }

    // A slot ending in _data fills the table for the slot it is named after. Qt Test then runs
    // that slot once per row, with init and cleanup around each run.
    void moneyEntryAndDates_data();
    void moneyEntryAndDates();
    void ringCases_data();
    void ringCases();
    void failedReadRefusesTheLine_data();
    void failedReadRefusesTheLine();
    void manualPrice();
    void scaleWeighing();
    void lateScaleReplyIsNeverCharged();
    void scannerBackAfterWeighing_data();
    void scannerBackAfterWeighing();
    void lineNoiseOnTheScanner();
    void ageCheck();
    void overrideWithinTheChecks();
    void itemMessage();
    void quantityChange();
    void removeLines();
    void cancelSale();
    void cancelAsksForTheTendersBack();
    void customerPanel();
    void priceCheck();
    void wicModeAndCheckDates();
    void pauseAndUnlock();
    void failedReadInADialogIsTold_data();
    void failedReadInADialogIsTold();
    void reloadInvoice();
    void failedCustomerReadKeepsTheCounterIdle();
    void reloadFoodStampAndHeldSales_data();
    void reloadFoodStampAndHeldSales();
    void operationsOnPostgreSQL();

private:
    // Texts sent to the pole since the last clear. Tests clear it just before the step they look
    // at, so that earlier items don't show up in the comparison.
    QStringList pole;
};

void TestCounterOps::moneyEntryAndDates_data()
{
    QTest::addColumn<QString>("keys"); // "<" is Backspace
    QTest::addColumn<QString>("shown");
    QTest::newRow("one digit") << "5" << "$0.05";
    QTest::newRow("shifting in") << "125" << "$1.25";
    QTest::newRow("six digits") << "123456" << "$1234.56";
    QTest::newRow("seventh ignored") << "1234567" << "$1234.56";
    QTest::newRow("backspace") << "125<" << "$0.12";
    QTest::newRow("letters ignored") << "1a.b2,5" << "$1.25";
    QTest::newRow("backspace when empty") << "<<" << "";
}

// Digits enter from the right as cents: 1, 2, 5 gives $0.01, $0.12, $1.25. Six digits fill the
// entry, so a seventh leaves $1234.56 as it was, and letters, points and commas are passed over.
void TestCounterOps::moneyEntryAndDates()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    MoneyEntry e;
    // Remembers whether any key was taken. The |= doesn't short-circuit, so every key still
    // reaches the entry. For "<<" nothing changes, and the row then compares an empty string
    // without asking the entry for its text.
    bool changed = false;
    for (QChar k : keys)
        changed |= e.key(k, k == '<');
    QCOMPARE(changed ? e.text() : QString(), shown);

    // The age and the check dates do not depend on the keys: checked once.
    if (QTest::currentDataTag() != QByteArray("one digit"))
        return;
    // The age goes up on the birthday itself: 17 on the day before, 18 on the day.
    QCOMPARE(Age(QDate(2008, 6, 20), QDate(2026, 6, 19)), 17);
    QCOMPARE(Age(QDate(2008, 6, 20), QDate(2026, 6, 20)), 18);
    // Someone born on 29 February turns a year older on 1 March when the year has no leap day, so
    // 28 February 2026 still gives 17.
    QCOMPARE(Age(QDate(2008, 2, 29), QDate(2026, 2, 28)), 17);
    QCOMPARE(Age(QDate(2008, 2, 29), QDate(2026, 3, 1)), 18);
    // A date mask nobody filled in counts as age 0, which can't meet a limit of 18.
    QCOMPARE(Age(birthDateFromText("__/__/____"), QDate(2026, 1, 1)), 0);
    // The check dates are typed as month, day and two-digit year without separators: "121926" is
    // the very day used as today.
    const QDate today(2026, 12, 19);
    QCOMPARE(checkDates("010126", "123126", today), CheckDatesVerdict::Accepted);
    // Both ends are inclusive: a check valid from today until today is accepted.
    QCOMPARE(checkDates("121926", "121926", today), CheckDatesVerdict::Accepted);
    QCOMPARE(checkDates("010126", "121826", today), CheckDatesVerdict::Expired);
    QCOMPARE(checkDates("122026", "123126", today), CheckDatesVerdict::NotYetValid);
    // When the first day is still to come and the last is already past, the expired verdict wins
    // over the one for a check not yet valid.
    QCOMPARE(checkDates("122026", "121826", today), CheckDatesVerdict::Expired);
    // Text that is no date is reported as expired, not as missing. Missing is kept for an empty
    // field or one with just blanks, as the two cases below show.
    QCOMPARE(checkDates("abcdef", "ghijkl", today), CheckDatesVerdict::Expired);
    QCOMPARE(checkDates("", "123126", today), CheckDatesVerdict::MissingFrom);
    QCOMPARE(checkDates("010126", " ", today), CheckDatesVerdict::MissingTo);
}

// Builds the table once for each counter, so both have to give the same grid line, stock and
// message for the same entries. The prefix in the row name tells which counter failed.
void TestCounterOps::ringCases_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<QString>("customer"); // customer number on the panel, "" walk-in, "missing"
    QTest::addColumn<QString>("sellBelowZero");
    QTest::addColumn<bool>("wic");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("row"); // the grid line, "" when nothing is rung
    QTest::addColumn<QString>("stock"); // "code=onhand" afterwards
    QTest::addColumn<QString>("shown"); // the last message, "" for none
    for (bool touch : {false, true}) {
        const QByteArray c = touch ? "touch: " : "keyboard: ";
        const QStringList level{"1000001"};
        QTest::newRow(c + "walk-in level 1") << touch << "" << "True" << false << level
                                             << "1000001|1|LEVEL ITEM|$2.00|$2.00|$0.00|$2.00" << "1000001=49" << "";
        QTest::newRow(c + "level 4") << touch << "C4" << "True" << false << level
                                     << "1000001|1|LEVEL ITEM|$3.25|$3.25|$0.00|$3.25" << "1000001=49" << "";
        QTest::newRow(c + "level 10") << touch << "C10" << "True" << false << level
                                      << "1000001|1|LEVEL ITEM|$4.10|$4.10|$0.00|$4.10" << "1000001=49" << "";
        QTest::newRow(c + "level 11 prices at 1") << touch << "C11" << "True" << false << level
                                                  << "1000001|1|LEVEL ITEM|$2.00|$2.00|$0.00|$2.00" << "1000001=49"
                                                  << "";
        QTest::newRow(c + "missing customer prices at 1") << touch << "missing" << "True" << false << level
                                                          << "1000001|1|LEVEL ITEM|$2.00|$2.00|$0.00|$2.00"
                                                          << "1000001=49" << "";
        // 3 x 1.25 is 3.75; 8.25 % of that is 0.309, rounded to 0.31, which gives 4.06. The stock
        // falls from 5 to 2.
        QTest::newRow(c + "taxed 3 x 1.25") << touch << "" << "True" << false << QStringList{"3", "0123456"}
                                            << "0123456|3|CANNED BEANS|$1.25|$3.75|$0.31|$4.06" << "0123456=2" << "";
        // With Registers/Sales "True" the stock may go negative: 2 less 3 leaves -1. The next row
        // makes the same sale with "False", where it is refused and the stock stays at 2.
        QTest::newRow(c + "stock 2, qty 3, sells below zero")
            << touch << "" << "True" << false << QStringList{"3", "1000002"}
            << "1000002|3|STOCK TWO|$1.00|$3.00|$0.00|$3.00" << "1000002=-1" << "";
        QTest::newRow(c + "stock 2, qty 3, refused") << touch << "" << "False" << false << QStringList{"3", "1000002"}
                                                     << "" << "1000002=2" << "Qty is greater than amount available!";
        QTest::newRow(c + "WIC mode refuses") << touch << "" << "True" << true << QStringList{"1000001"} << ""
                                              << "1000001=50" << "This item is not WIC approved ";
        QTest::newRow(c + "WIC mode rings approved") << touch << "" << "True" << true << QStringList{"1000004"}
                                                     << "1000004|1|WIC MILK|$3.00|$3.00|$0.00|$3.00" << "1000004=4"
                                                     << "";
        QTest::newRow(c + "zero price refused") << touch << "" << "True" << false << QStringList{"1000003"} << ""
                                                << "1000003=5"
                                                << "NO PRICE has no price at this customer's price level, so it was "
                                                   "not rung.";
        // The scanned code is the product's 200123, a 0, four characters of price and a last
        // character, twelve in all. Letters, four zeros or a decimal point within the four yield
        // no usable price, and the product's own price is zero, so nothing is rung.
        for (const char *digits : {"XAB?", "0000", "12.3"})
            QTest::newRow(c + "embedded price " + digits)
                << touch << "" << "True" << false << QStringList{QString("2001230") + digits + "9"} << ""
                << "200123=0" << "GROUND BEEF has no price at this customer's price level, so it was not rung.";
        // The box itself rings and stays rung. The linked product is tried after it and refused,
        // so there is one line, one message, and the linked product's stock remains 5.
        QTest::newRow(c + "linked product without a price") << touch << "" << "True" << false << QStringList{"1000008"}
                                                             << "1000008|1|GIFT BOX|$1.00|$1.00|$0.00|$1.00"
                                                             << "1000003=5"
                                                             << "NO PRICE has no price at this customer's price "
                                                                "level, so it was not rung.";
    }
}

// Runs the entries of a row on a new counter and compares the sale in memory, the stored rows, the
// stock and the last message. A refused entry must leave no trace in any of them.
void TestCounterOps::ringCases()
{
    QFETCH(bool, touch);
    QFETCH(QString, customer);
    QFETCH(QString, sellBelowZero);
    QFETCH(bool, wic);
    QFETCH(QStringList, entries);
    QFETCH(QString, row);
    QFETCH(QString, stock);
    QFETCH(QString, shown);

    Fixture f;
    setUpStore(false);
    // Set after setUpStore and before the counter is made, so the whole sale runs under the row's
    // rule on selling below zero.
    Settings::set("Registers", "Sales", sellBelowZero);
    CounterBase *c = makeCounter(touch);
    // Label 23 carries the customer's identifier. Writing 999 there by hand gives a customer on
    // the panel who has no row in the table, which ShowCustomerOnPanel couldn't be used for.
    if (customer == "missing") {
        c->setCustomerLabel(23, "999");
        c->showCustomerPanel(true);
    } else if (!customer.isEmpty()) {
        QVERIFY(ShowCustomerOnPanel(*c, customerByNumber(customer)));
    }
    if (wic)
        c->setWicMode(true); // as a recalled WIC sale: no date prompt
    // An entry of up to three characters is taken as the quantity for the next item, a longer one
    // as a code. So "3" followed by "0123456" rings three cans.
    for (const QString &e : entries)
        type(c, e);

    QCOMPARE(c->sale().lines.size(), size_t(row.isEmpty() ? 0 : 1));
    if (!row.isEmpty())
        QCOMPARE(gridRow(*c, 0), row);
    QCOMPARE(count("InvoiceDetails"), row.isEmpty() ? 0 : 1);
    QCOMPARE(onHand(stock.section('=', 0, 0)), stock.section('=', 1));
    QCOMPARE(f.lastText(), shown);
    // Checked for the refusal over stock alone: the box then holds 2, the amount there is.
    if (shown.startsWith("Qty is greater")) {
        // The stock on hand is offered, selected: the next key replaces it.
        QCOMPARE(box(c, "txtPLU")->text(), QString("2"));
        QCOMPARE(box(c, "txtPLU")->selectedText(), QString("2"));
    }
    if (!row.isEmpty()) {
        // The live log records the identifier shown on the panel: "0" for the walk-in customer,
        // and still "999" for the customer who doesn't exist, though that sale was priced at level
        // 1.
        const QString customerId = customer.isEmpty() ? "0" : customer == "missing" ? "999"
                                                             : QString::number(customerByNumber(customer));
        QCOMPARE(count("LiveCashierData", R"("Item" = TRUE AND "CustomerID" = ?)", {customerId}), 1);
    }
}

// Each row pairs a table with a product whose checks need it: the tobacco item for the age limit,
// the taxed beans for the rate, the razor for its message. The walk-in customer's price level is
// read from Customers as well, so that row fails without any customer chosen.
void TestCounterOps::failedReadRefusesTheLine_data()
{
    QTest::addColumn<QString>("table"); // the table whose read fails
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("age limit") << "Depts" << "" << "1000006"
                               << "The department's age limit could not be read, so the item was not rung.";
    QTest::newRow("tax rate") << "TaxInfo" << "" << "0123456"
                              << "The store's tax rate could not be read, so the item was not rung.";
    QTest::newRow("walk-in price level") << "Customers" << "" << "1000001"
                                         << "The customer's price level could not be read, so the item was not rung.";
    QTest::newRow("customer's price level") << "Customers" << "C4" << "1000001"
                                            << "The customer's price level could not be read, so the item was not "
                                               "rung.";
    QTest::newRow("item message") << "ItemMessages" << "" << "1000007"
                                  << "The item's message could not be read, so the item was not rung.";
}

// A read that fails must not be taken for a missing value, such as no age limit or no tax. The
// line is refused and nothing of it is stored.
void TestCounterOps::failedReadRefusesTheLine()
{
    QFETCH(QString, table);
    QFETCH(QString, customer);
    QFETCH(QString, code);
    QFETCH(QString, shown);
    Fixture f;
    setUpStore(false);
    // Stock and customer are read while the tables are still whole. Showing C4 reads Customers,
    // which one of the rows is about to drop.
    const QString stock = onHand(code);
    CounterBase *c = makeCounter(false);
    if (!customer.isEmpty())
        QVERIFY(ShowCustomerOnPanel(*c, customerByNumber(customer)));
    // Dropping the table makes the next read of it fail in the driver. Nothing has to be put back,
    // since each row builds its own fixture.
    gConn().exec("DROP TABLE " + Database::quote(table));
    // The driver's text goes to the log; the cashier reads a plain sentence.
    expectLogged(shown);
    // The log entry was announced beforehand, because the message is written while the code is
    // being entered.
    type(c, code);
    QCOMPARE(f.lastText(), shown);
    QCOMPARE(f.shown.back().title, QString("Failed..."));
    // Besides the missing line, no invoice may have been started: there is no row in Invoices and
    // no number on the counter, so a later item begins a new sale.
    QCOMPARE(c->sale().lines.size(), size_t(0));
    QCOMPARE(count("Invoices"), 0);
    QCOMPARE(count("InvoiceDetails"), 0);
    QCOMPARE(count("LiveCashierData"), 0);
    QCOMPARE(onHand(code), stock);
    QCOMPARE(c->invoiceNumber(), QString());
}

// Rings the product that has no fixed price in three ways on each counter: with the price before
// "@", through the dialog, and with the dialog closed again. The line count runs from 2 to 5
// within a pass.
void TestCounterOps::manualPrice()
{
    Fixture f;
    setUpStore(false);
    for (bool touch : {false, true}) {
        CounterBase *c = makeCounter(touch);
        // The amount before "@" is the price, in dollars: the line rings at
        // it at once ("5@" is $5.00, not five cents).
        type(c, "2.99@1000005");
        type(c, "5@1000005");
        // With the price given in the entry there is nothing to ask, so the dialog must not have
        // been opened at all.
        QVERIFY(!frmItemPrice::instance());
        QVERIFY(c->isEnabled());
        QCOMPARE(c->sale().lines.size(), size_t(2));
        QCOMPARE(gridRow(*c, 0), QString("1000005|1|MANUAL|$2.99|$2.99|$0.00|$2.99"));
        QCOMPARE(gridRow(*c, 1), QString("1000005|1|MANUAL|$5.00|$5.00|$0.00|$5.00"));
        // waiting() tells whether an entry is still held up by a question. A price left over at
        // this point could be charged to the next item.
        QVERIFY(!c->itemEntry().waiting()); // the price went with its line
        // Not on a product that has a price of its own, nor one without a manual price.
        type(c, "5@0123456");
        // The beans ring at their own $1.25; the 5 before "@" is not used.
        QCOMPARE(c->sale().lines.back().unitPrice, Money::parse("1.25"));
        type(c, "5@1000003");
        QCOMPARE(c->sale().lines.size(), size_t(3));
        QCOMPARE(f.lastText(), QString("NO PRICE has no price at this customer's price level, so it was not rung."));

        // Typed in the dialog: $0.00 is refused, 1.50 rings.
        type(c, "1000005");
        // This dialog is not modal: typing the code returns with the dialog still open. The
        // disabled counter is what keeps further items out until it is answered.
        frmItemPrice *dlg = frmItemPrice::instance();
        QVERIFY(dlg);
        QVERIFY(!c->isEnabled());
        // F2 confirms with nothing typed, which counts as $0.00. The dialog stays open after the
        // refusal, so the same one is used below.
        QTest::keyClick(dlg->txtDollarAmount, Qt::Key_F2);
        QCOMPARE(f.lastText(), QString("Please enter a price above $0.00."));
        QCOMPARE(c->sale().lines.size(), size_t(3));
        QTest::keyClicks(dlg->txtDollarAmount, "150");
        QCOMPARE(dlg->txtDollarAmount->text(), QString("$1.50"));
        QTest::keyClick(dlg->txtDollarAmount, Qt::Key_F2);
        QCOMPARE(c->sale().lines.size(), size_t(4));
        QCOMPARE(c->sale().lines[3].unitPrice, Money::parse("1.50"));
        QVERIFY(c->isEnabled());

        // The close box is Cancel: nothing rung, the counter usable.
        type(c, "1000005");
        // Closing the window has to release the counter just as Cancel does. The box is emptied
        // too and the entry no longer waits, so the beans typed next ring as the fifth line.
        frmItemPrice::instance()->close();
        QCoreApplication::processEvents();
        QVERIFY(c->isEnabled());
        QCOMPARE(box(c, "txtPLU")->text(), QString());
        QVERIFY(!c->itemEntry().waiting());
        type(c, "0123456");
        QCOMPARE(c->sale().lines.size(), size_t(5));
        delete c;
    }
    QCOMPARE(onHand("1000005"), QString("3")); // 9 less three lines on each counter
}

// A scale product is rung in two steps: typing the code sends a request, and the line appears when
// the reply comes in through the event loop. The waits with a time limit keep that loop running.
void TestCounterOps::scaleWeighing()
{
    Fixture f;
    setUpStore(false);
    test::Pty scale;
    // Local objects are destroyed in reverse order. Declared after the scale, this one goes first,
    // so what it does at the end of the test happens while the device still exists.
    test::PortsClosedFirst closeFirst;
    weighOn(scale);
    for (bool touch : {false, true}) {
        CounterBase *c = makeCounter(touch);
        // The last weighing of the first pass is left unanswered with its request still unread.
        // Without the drain the second counter's request would be read together with that one.
        scale.drain();
        type(c, "4011");
        QCOMPARE(scale.received(), QByteArray("Z\r"));
        QVERIFY(weighing(*c));
        // No line is stored before the weight is known. The 1 on the touch counter is the row
        // which the first pass left in the same database.
        QCOMPARE(count("InvoiceDetails", R"("ProductID" = '4011')"), touch ? 1 : 0);
        scale.send("Z0125\r");
        QTRY_COMPARE_WITH_TIMEOUT(c->sale().lines.size(), size_t(1), 3000);
        // The reply's 0125 is 1.25 lb. At $0.59 that makes 0.7375, rounded to $0.74, and bananas
        // are not taxed.
        QCOMPARE(gridRow(*c, 0), QString("4011|1.25|BANANAS PER LB|$0.59|$0.74|$0.00|$0.74"));
        QVERIFY(!weighing(*c));

        // A silent scale rings nothing and leaves the counter ready.
        const size_t shown = f.shown.size();
        // No reply is sent this time. The number of messages was noted just before, so the test
        // waits for exactly one more and can't mistake an older one for it.
        type(c, "4011");
        QTRY_COMPARE_WITH_TIMEOUT(f.shown.size(), shown + 1, 3000);
        QCOMPARE(f.lastText(), QString("Scale not responding."));
        QCOMPARE(f.shown.back().title, QString("Scale..."));
        QVERIFY(!weighing(*c));
        QVERIFY(!c->itemEntry().waiting());
        QCOMPARE(c->sale().lines.size(), size_t(1));
        // A failed weighing must not block the counter: an ordinary item rings right after it.
        type(c, "0123456");
        QCOMPARE(c->sale().lines.size(), size_t(2));
        delete c;
    }
    // Ten pounds less 1.25 on each of the two counters; the unanswered weighings took nothing.
    QCOMPARE(onHand("4011"), QString("7.5"));
}

// A reply on the line carries no sign of which request it answers. The test sends replies after
// their weighing was given up and makes sure that the weight isn't charged to the product weighed
// next.
void TestCounterOps::lateScaleReplyIsNeverCharged()
{
    Fixture f;
    setUpStore(false);
    // A second scale product with another price, so that a weight charged to the wrong one would
    // show in both the code and the amount.
    addProduct("4060", "ONIONS PER LB", "2.00", false, "10", {{"Scale", true}});
    test::Pty scale;
    test::PortsClosedFirst closeFirst;
    weighOn(scale);
    CounterBase *c = makeCounter(false);
    // Rings the code and lets the scale answer (nothing when empty) right
    // after the request: what the weighing told the cashier ("" for nothing).
    auto weigh = [&](const QString &code, const QByteArray &reply) -> QString {
        // Older requests are read away first, so what is received below belongs to this weighing.
        scale.drain();
        const size_t shown = f.shown.size();
        type(c, code);
        // A text that no message has: should the counter not ask the scale, the comparison fails
        // and names the reason, instead of looking like a weighing that went well.
        if (scale.received() != "Z\r")
            return "no request";
        if (!reply.isEmpty())
            scale.send(reply);
        // Keeps the event loop turning until the weighing ends, for at most three seconds. The
        // short wait after it lets a message or a line that follows from the end of the weighing
        // arrive too.
        QElapsedTimer clock;
        clock.start();
        while (weighing(*c) && clock.elapsed() < 3000)
            QTest::qWait(20);
        QTest::qWait(50);
        return f.shown.size() > shown ? f.lastText() : QString();
    };

    // The scale answers only after the counter has given up on it.
    QCOMPARE(weigh("4011", {}), QString("Scale not responding."));
    // This comes after the weighing was given up. The pause gives the bytes time to reach the
    // port, so they are already there when the next request goes out.
    scale.send("Z0125\r");
    QTest::qWait(100);
    // The next weighing, of another product, gets no answer of its own: the
    // late 1.25 lb is not its weight.
    QCOMPARE(weigh("4060", {}), QString("Scale not responding."));
    // Had the late reply been used, onions would have been rung for 1.25 x 2.00 = $2.50.
    QCOMPARE(c->sale().lines.size(), size_t(0));
    QCOMPARE(count("InvoiceDetails"), 0);

    // Late again, then an answer on time: the one on time is the weight.
    scale.send("Z0125\r");
    QTest::qWait(100);
    // An empty result means that no message was shown. The weight is 2.30, from the reply sent
    // after the request, and not the 1.25 waiting from before: 2.30 x 2.00 = $4.60.
    QCOMPARE(weigh("4060", "Z0230\r"), QString());
    QCOMPARE(c->sale().lines.size(), size_t(1));
    QCOMPARE(gridRow(*c, 0), QString("4060|2.30|ONIONS PER LB|$2.00|$4.60|$0.00|$4.60"));
    QCOMPARE(count("InvoiceDetails"), 1);
    // The stored row has to agree with the grid, in product, quantity and price, and there is just
    // the one.
    QCOMPARE(count("InvoiceDetails", R"("ProductID" = '4060' AND "Qty" = ? AND "UnitPrice" = ?)",
                   {Quantity::parse("2.3").toDb(), Money::parse("2.00").toDb()}),
             1);
    QCOMPARE(onHand("4060"), QString("7.7"));
    // Neither of the bananas' late replies was charged, so their stock is untouched.
    QCOMPARE(onHand("4011"), QString("10"));
    delete c;
}

void TestCounterOps::scannerBackAfterWeighing_data()
{
    QTest::addColumn<bool>("onePort"); // the scale and the scanner share one line
    QTest::newRow("ports of their own") << false;
    QTest::newRow("one port") << true;
}

// Weighing and scanning take turns. After a weighing the scanner must be listened to again, also
// when both devices share one line and the port has to pass from one to the other.
void TestCounterOps::scannerBackAfterWeighing()
{
    QFETCH(bool, onePort);
    Fixture f;
    setUpStore(false);
    test::Pty scale, ownScanner;
    // With one port this is just another name for the scale's device, so both settings below hold
    // the same path; otherwise the scanner has a device of its own.
    test::Pty &scanner = onePort ? scale : ownScanner;
    test::PortsClosedFirst closeFirst;
    weighOn(scale);
    scanOn(scanner);
    CounterBase *c = makeCounter(false);
    // Two rounds, since a port may be handed back well once and not the second time. Each adds a
    // weighed and a scanned line: the counts go 1, 2, then 3, 4.
    for (int weighed = 0; weighed < 2; ++weighed) {
        type(c, "4011");
        QVERIFY(weighing(*c));
        scale.send("Z0125\r");
        QTRY_COMPARE_WITH_TIMEOUT(c->sale().lines.size(), size_t(2 * weighed + 1), 3000);
        // The scanner rings again right after the weighing.
        QVERIFY(DeviceHost::scannerPollActive());
        // The reading starts with "S11", which is not part of the product code; what remains is
        // 0123456.
        scanner.send("S110123456\r");
        QTRY_COMPARE_WITH_TIMEOUT(c->sale().lines.size(), size_t(2 * weighed + 2), 3000);
        QCOMPARE(c->sale().lines.back().code, QString("0123456"));
    }
}

// Random bytes can contain digits and line ends that look like scans. The test asks that none of
// them becomes an item, a quantity or a window on the counter, and that the cashier is told once.
void TestCounterOps::lineNoiseOnTheScanner()
{
    Fixture f;
    setUpStore(false);
    test::Pty scanner;
    test::PortsClosedFirst closeFirst;
    scanOn(scanner);
    QStringList notices;
    // The notices and the count of unknown codes are kept in local variables which the callbacks
    // hold by reference, so the callbacks have to be replaced before those variables end.
    DeviceHost::setStatusNotice([&](const QString &t) { notices << t; });
    int notFound = 0; // the counter's window for a code it does not know
    Screens::provide(Screens::kNotFound, [&](QWidget *) { ++notFound; });
    // Its destructor runs also when a failed check leaves the test early. It is declared after the
    // two variables and therefore destroyed before them.
    struct Restored {
        ~Restored()
        {
            DeviceHost::setStatusNotice({});
            registerCounterDialogs();
        }
    } restored; // before the counts above go
    CounterBase *c = makeCounter(false);

    // 4 KB of random bytes, as a loose or badly set line gives them.
    QRandomGenerator random(4096);
    // The generator above has a fixed seed, so every run sends the same bytes and a failure can be
    // repeated.
    QByteArray noise(4096, '\0');
    for (char &b : noise)
        b = char(random.bounded(256));
    scanner.send(noise);
    // Here something must not happen, so there is no condition to wait for; the fixed time lets
    // the whole burst be read and handled.
    QTest::qWait(400);
    QCOMPARE(notFound, 0);
    QVERIFY(f.shown.empty());
    // However many broken readings are in the 4096 bytes, there is one notice and one sound.
    QCOMPARE(notices, QStringList{"The scanner sent an incomplete reading; please scan the item again."});
    QCOMPARE(Sound::takePlayed(), QStringList{"badscan.wav"});
    QCOMPARE(c->sale().lines.size(), size_t(0));
    // The quantity box still holds its 1, so digits in the noise weren't taken as a quantity for
    // the next item.
    QCOMPARE(box(c, "txtQty")->text(), QString("1"));
    QCOMPARE(count("InvoiceDetails"), 0);

    // A good scan after the noise rings once.
    scanner.send("S110123456\r");
    QTRY_COMPARE_WITH_TIMEOUT(c->sale().lines.size(), size_t(1), 2000);
    // The line is already there; the extra wait would bring out a second one from the same scan.
    QTest::qWait(200);
    QCOMPARE(c->sale().lines.size(), size_t(1));
    QCOMPARE(c->sale().lines[0].code, QString("0123456"));
    QCOMPARE(count("InvoiceDetails", R"("ProductID" = '0123456')"), 1);
    // Still the one notice from the noise: the good scan caused none.
    QCOMPARE(notices.size(), 1);
    delete c;
}

// Goes through a refusal, an acceptance and an override on each counter. The dialog is modal, so
// each answer is set up first and runs inside the call that types the code.
void TestCounterOps::ageCheck()
{
    Fixture f;
    setUpStore(false);
    for (bool touch : {false, true}) {
        CounterBase *c = makeCounter(touch);
        // Too young on 19 June 2026.
        QString caption;
        test::onModal([&](QWidget *w) {
            caption = w->windowTitle();
            // One day short of 18 on the fixed day. The refusal's title gives both numbers, 17
            // entered and 18 required.
            test::child<QLineEdit>(w, "txtDOB")->setText("06/20/2008");
            test::child<QPushButton>(w, "cmdOK")->click();
        });
        type(c, "1000006");
        QCOMPARE(caption, QString("Age Verify for Dept.: TOBACCO PLU: 1000006"));
        QCOMPARE(f.lastText(), QString("This customer isn't old enough."));
        QCOMPARE(f.shown.back().title, QString("Age Entered: 17 Age Required: 18"));
        QCOMPARE(c->sale().lines.size(), size_t(0));

        // Old enough.
        test::onModal([](QWidget *w) {
            // Exactly 18 on the fixed day, which is enough.
            test::child<QLineEdit>(w, "txtDOB")->setText("06/19/2008");
            test::child<QPushButton>(w, "cmdOK")->click();
        });
        type(c, "1000006");
        QCOMPARE(c->sale().lines.size(), size_t(1));

        // Override: a cashier's own password does not do; a supervisor's does.
        bool stillOpen = false;
        test::onModal([&](QWidget *age) {
            // The override window opens on top of the age dialog, so its answer is armed from
            // within the age dialog's. An answer serves one window, which is why it is armed again
            // before the second click.
            answerOverride("ann7");
            test::child<QPushButton>(age, "cmdOverride")->click();
            // Noted between the two attempts: Ann's password must leave the age dialog open, or
            // there would be nothing for the supervisor to override.
            stillOpen = age->isVisible();
            answerOverride("boss");
            test::child<QPushButton>(age, "cmdOverride")->click();
        });
        type(c, "1000006");
        QVERIFY(stillOpen);
        QCOMPARE(c->sale().lines.size(), size_t(2));
        delete c;
    }
    // Two lines on each of the two counters: one by age, one by override.
    QCOMPARE(count("InvoiceDetails", R"("ProductID" = '1000006')"), 4);
}

void TestCounterOps::overrideWithinTheChecks()
{
    // A check whose access is refused offers the supervisor override and
    // the entry waits for it, on both counters.
    Fixture f;
    setUpStore(false);
    // Ann has level 3, so she is now refused the age check itself. This differs from the override
    // inside the dialog, where the check is open to her.
    gConn().exec(R"(UPDATE "SecurityLevels" SET "SecurityLevelThree" = FALSE WHERE "FormName" = 'Age Verify')");
    for (bool touch : {false, true}) {
        CounterBase *c = makeCounter(touch);
        // No supervisor at hand: nothing rung, the code stays in the box.
        QString refused;
        test::onModal([&](QWidget *w) {
            // The window's name shows that the override came up and not the age dialog.
            refused = w->objectName();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        type(c, "1000006");
        QCOMPARE(refused, QString("frmRestricted"));
        QCOMPARE(c->sale().lines.size(), size_t(0));
        QCOMPARE(box(c, "txtPLU")->text(), QString("1000006"));
        QVERIFY(!c->itemEntry().waiting());
        // The code was left for another try. The box is emptied so that the next entry starts from
        // nothing.
        box(c, "txtPLU")->clear();

        // A supervisor's password: the age dialog follows, then the line.
        QString ageTitle;
        // Two modal windows follow each other within one entry. The answer for the age dialog is
        // armed inside the first, before the password is confirmed, since that confirmation lets
        // the entry go on to the age check.
        test::onModal([&](QWidget *w) {
            test::onModal([&](QWidget *age) {
                ageTitle = age->windowTitle();
                test::child<QLineEdit>(age, "txtDOB")->setText("06/19/2008");
                test::child<QPushButton>(age, "cmdOK")->click();
            });
            test::child<QLineEdit>(w, "txtPassword")->setText("boss");
            test::child<QPushButton>(w, "cmdOK")->click();
        });
        type(c, "1000006");
        QCOMPARE(ageTitle, QString("Age Verify for Dept.: TOBACCO PLU: 1000006"));
        // The supervisor's password opened the age check but did not replace it: the birth date
        // still had to be given before the line was rung.
        QCOMPARE(c->sale().lines.size(), size_t(1));
        QVERIFY(!c->itemEntry().waiting());
        delete c;
    }
    QCOMPARE(count("InvoiceDetails", R"("ProductID" = '1000006')"), 2);
}

void TestCounterOps::itemMessage()
{
    Fixture f;
    setUpStore(false);
    for (bool touch : {false, true}) {
        CounterBase *c = makeCounter(touch);
        QString plu, message;
        // The texts are copied while the dialog is up and compared after the code has been
        // entered, when it may no longer exist. F2 confirms it and lets the line ring.
        test::onModal([&](QWidget *w) {
            plu = test::child<QLabel>(w, "Label1")->text();
            message = test::child<QLabel>(w, "lblLabelMessage")->text();
            QTest::keyClick(w, Qt::Key_F2);
        });
        type(c, "1000007");
        QCOMPARE(plu, QString("1000007"));
        QCOMPARE(message, QString("Check the blade guard"));
        // The sound is played once for each showing; taking the list here also empties it for the
        // second counter.
        QCOMPARE(Sound::takePlayed(), QStringList{"ItemMessage.wav"});
        QCOMPARE(c->sale().lines.size(), size_t(1));
        delete c;
    }
}

// Changes a line that is already stored, so the grid, the detail row, the live log and the stock
// have to move together. A refused or cancelled change must move none of them.
void TestCounterOps::quantityChange()
{
    Fixture f;
    setUpStore(false);
    for (bool touch : {false, true}) {
        // The first pass leaves 2 cans; the stock is put back to 5 so both counters meet the same
        // numbers.
        gConn().exec(R"(UPDATE "Inventory" SET "OnHand" = ? WHERE "UPCCode" = '0123456')", {Quantity::whole(5).toDb()});
        CounterBase *c = makeCounter(touch);
        type(c, "0123456");
        type(c, "1000001");
        const qint64 detail = c->sale().lines[0].detailId;
        selectRow(c, 0);
        // Switched off after the two items have rung, so the limit applies to the change of
        // quantity.
        Settings::set("Registers", "Sales", "False");

        auto openDialog = [&] {
            QVERIFY(Screens::open(Screens::kQty, c));
            QVERIFY(frmQty::instance());
            QVERIFY(!c->isEnabled());
        };
        // Not a quantity, then more than the stock: refused, nothing stored.
        openDialog();
        frmQty *dlg = frmQty::instance();
        // Each text is refused with the dialog left open. Going from 1 to 20 would need 19 more
        // cans and 4 are in stock.
        for (const QString &qty : {QString("x"), QString("0"), QString("20")}) {
            dlg->txtQty->setText(qty);
            dlg->cmdOK->click();
            QVERIFY(dlg->isVisible());
        }
        QCOMPARE(f.lastText(), QString("Qty is greater than amount available!"));
        QCOMPARE(onHand("0123456"), QString("4"));

        // Quantity 3 at a typed $2.00: the line, its live-log row and the
        // stock (by the difference) change together.
        dlg->txtQty->setText("3");
        QTest::keyClicks(dlg->txtPrice, "200");
        dlg->cmdOK->click();
        QVERIFY(c->isEnabled());
        // 3 x 2.00 is 6.00; 8.25 % of that is 0.495, rounded to 0.50, and the line comes to 6.50.
        QCOMPARE(gridRow(*c, 0), QString("0123456|3|CANNED BEANS|$2.00|$6.00|$0.50|$6.50"));
        QCOMPARE(Quantity::fromDb(one(R"(SELECT "Qty" FROM "InvoiceDetails" WHERE "InvoiceDetailID" = ?)", {detail}))
                     .toString(),
                 QString("3"));
        // The log's row for this detail is updated in place, so one row matches the new quantity
        // and price.
        QCOMPARE(count("LiveCashierData", R"("DetailID" = ? AND "Qty" = ? AND "UnitPrice" = ?)",
                       {detail, Quantity::whole(3).toDb(), Money::parse("2.00").toDb()}),
                 1);
        // The line already held one can, so two more are taken: 4 less 2 leaves 2.
        QCOMPARE(onHand("0123456"), QString("2"));
        QCOMPARE(c->actionEnabled(CounterWorkspace::Action::TenderIt), false);

        // Cancel stores nothing.
        openDialog();
        // A smaller quantity would pass the stock check, so it is Cancel alone that keeps the
        // stock at 2.
        frmQty::instance()->txtQty->setText("1");
        frmQty::instance()->cmdCancel->click();
        QCOMPARE(onHand("0123456"), QString("2"));
        // Put back for the touch counter, which rings its first items before switching it off
        // again.
        Settings::set("Registers", "Sales", "True");
        delete c;
    }
}

// Covers the kinds of line the remove key meets: a cash tender, a food-stamp tender with its
// partner, a stored item, and an item whose row has gone. Sue is signed on, so no override window
// interrupts it.
void TestCounterOps::removeLines()
{
    Fixture f;
    setUpStore(true);
    for (bool touch : {false, true}) {
        // The log of deleted items is emptied for each counter, so the counts of 0 and 1 below
        // hold in both passes.
        gConn().exec(R"(DELETE FROM "DeletedItems")");
        CounterBase *c = makeCounter(touch);
        type(c, "2");
        type(c, "0123456");
        type(c, "1000001");
        const qint64 invoice = c->invoiceNumber().toLongLong();
        const qint64 beans = c->sale().lines[0].detailId;
        // A cash tender line goes alone and writes nothing.
        c->saleModel().appendLine(SaleLine::tender(Markers::kCash, Money::parse("1.00")));
        // Appending the line to the model doesn't switch off its tender button, so the test does
        // that itself. Removing the line must then switch it on again.
        c->setQuickTenderEnabled("Cash", false);
        c->CalculateInvoiceTotals();
        selectRow(c, 2);
        QTest::keyClick(box(c, "txtPLU"), Qt::Key_F7);
        QCOMPARE(c->sale().lines.size(), size_t(2));
        QVERIFY(c->quickTenderEnabled("Cash"));
        // The food-stamp tender and its tax-exempt line leave together.
        c->saleModel().appendLine(SaleLine::taxExempt());
        c->saleModel().appendLine(SaleLine::tender(Markers::kFoodStamp, Money::parse("0.50")));
        c->setQuickTenderEnabled("Food Stamp", false);
        // Row 2 is the tax-exempt line, not the tender after it. Removing it has to take both,
        // since the exemption stands on the food stamps.
        selectRow(c, 2);
        QTest::keyClick(box(c, "txtPLU"), Qt::Key_F7);
        QCOMPARE(c->sale().lines.size(), size_t(2));
        QVERIFY(c->quickTenderEnabled("Food Stamp"));
        QCOMPARE(count("DeletedItems"), 0);

        // An item line: its rows go, the stock comes back, the pole shows the
        // total after the removal.
        pole.clear();
        // The sale is back to its two items, with the beans in row 0.
        selectRow(c, 0);
        QTest::keyClick(box(c, "txtPLU"), Qt::Key_F7);
        QCOMPARE(c->sale().lines.size(), size_t(1));
        // What remains is the untaxed level item at $2.00.
        QCOMPARE(box(c, "txtTotal")->text(), QString("$2.00"));
        QCOMPARE(count("InvoiceDetails", R"("InvoiceDetailID" = ?)", {beans}), 0);
        // The removal is recorded with the invoice, the product and the cashier who did it.
        QCOMPARE(count("DeletedItems", R"("InvoiceID" = ? AND "UPCCode" = '0123456' AND "IDCashier" = '9')",
                       {invoice}),
                 1);
        // The live log keeps the unit price of the removed line (2 x 1.25), as its item row does.
        QCOMPARE(count("LiveCashierData", R"("Deleted" = TRUE AND "DetailID" = ? AND "UnitPrice" = ? AND "Qty" = ?)",
                       {beans, Money::parse("1.25").toDb(), Quantity::whole(2).toDb()}),
                 1);
        // The two cans are returned, so the touch counter also starts with 5.
        QCOMPARE(onHand("0123456"), QString("5"));
        // The removed amount includes its tax: 2 x 1.25 = 2.50 plus 0.21 gives 2.71. The name is
        // cut to ten characters, and the total is that of the sale without the line.
        QCOMPARE(pole, QStringList{QChar(31) + QString("-CANNED BEA $2.71     TOTAL:   $2.00  ")});

        // A line that is no longer stored: nothing is written, and it says so.
        gConn().exec(R"(DELETE FROM "InvoiceDetails" WHERE "InvoiceDetailID" = ?)", {c->sale().lines[0].detailId});
        // Counted before the attempt, because the live log holds rows from earlier steps and from
        // the first pass.
        const int live = count("LiveCashierData");
        selectRow(c, 0);
        QTest::keyClick(box(c, "txtPLU"), Qt::Key_F7);
        QCOMPARE(f.shown.back().title, QString("Remove..."));
        // The refused line stays on the screen, so the grid doesn't claim a removal that was not
        // stored.
        QCOMPARE(c->sale().lines.size(), size_t(1));
        QCOMPARE(count("LiveCashierData"), live);
        QCOMPARE(count("DeletedItems"), 1);
        // Its one unit is not put back: 49 after the keyboard counter and 48 after the touch
        // counter.
        QCOMPARE(onHand("1000001"), QString(touch ? "48" : "49"));
        delete c;
    }
}

// Cancelling takes the sale out of the invoice tables, returns the stock and leaves a record of
// what was cancelled. Each counter gets a fixture of its own here, as the tests count whole
// tables.
void TestCounterOps::cancelSale()
{
    for (bool touch : {false, true}) {
        Fixture f;
        setUpStore(false);
        CounterBase *c = makeCounter(touch);
        type(c, "2");
        type(c, "0123456");
        type(c, "3");
        type(c, "1000001");
        const qint64 invoice = c->invoiceNumber().toLongLong();
        QCOMPARE(onHand("0123456"), QString("3"));

        // A cashier who is no supervisor: the override is offered; without
        // a supervisor nothing happens.
        answerOverride("");
        // Escape at the override leaves the sale as it was, on the screen and in the database.
        QTest::keyClick(box(c, "txtPLU"), Qt::Key_F9);
        QCOMPARE(c->sale().lines.size(), size_t(2));
        QCOMPARE(count("Invoices"), 1);

        // A supervisor's password cancels it.
        answerOverride("boss");
        // Cleared so that the comparison below sees the cancel's text alone.
        pole.clear();
        QTest::keyClick(box(c, "txtPLU"), Qt::Key_F9);
        QCOMPARE(c->sale().lines.size(), size_t(0));
        QCOMPARE(c->invoiceNumber(), QString());
        QCOMPARE(box(c, "txtTotal")->text(), QString("$0.00"));
        QCOMPARE(count("Invoices"), 0);
        QCOMPARE(count("InvoiceDetails"), 0);
        // The total includes tax: 2.50 + 0.21 for the beans and 3 x 2.00 for the level item, 8.71.
        // ItemQty adds up the quantities, 2 + 3 = 5, and does not count the two lines. The cashier
        // recorded is Ann, not the supervisor who allowed it.
        QCOMPARE(count("CanceledInvoices", R"("InvoiceID" = ? AND "CashierID" = '7' AND "OrderTotal" = ?
                                              AND "ItemQty" = 5 AND "CustomerID" = 0)",
                       {invoice, Money::parse("8.71").toDb()}),
                 1);
        QCOMPARE(count("POS_OPERATIONS", R"("CashierID" = '7' AND "TranQty" = 1 AND "TranAmount" = ?)",
                       {Money::parse("8.71").toDb()}),
                 1);
        // The rows of the items have left the live log; a single one marked as cancelled stands
        // for the sale.
        QCOMPARE(count("LiveCashierData"), 1);
        QCOMPARE(one(R"(SELECT "OtherDescription" FROM "LiveCashierData")").toString(), QString("Cancelled"));
        QCOMPARE(onHand("0123456"), QString("5"));
        QCOMPARE(onHand("1000001"), QString("50"));
        QCOMPARE(pole, QStringList{QChar(31) + QString("     CANCELLED")});
        QVERIFY(c->walkIn());
        QCOMPARE(c->customerId(), QString("0"));

        // The next cancel adds to the cashier's counters.
        type(c, "1000001");
        // The first answer was used up, so the supervisor is needed, and armed, again.
        answerOverride("boss");
        QTest::keyClick(box(c, "txtPLU"), Qt::Key_F9);
        // The cashier's row is counted up from 1 to 2; there is no second row for the same
        // cashier.
        QCOMPARE(count("POS_OPERATIONS", R"("CashierID" = '7' AND "TranQty" = 2)"), 1);
        delete c;
    }
}

// While a tender stands on the sale, the customer's money is in the drawer. Cancel is refused
// until the tender line has been removed, so that the cashier gives it back.
void TestCounterOps::cancelAsksForTheTendersBack()
{
    Fixture f;
    setUpStore(true);
    for (bool touch : {false, true}) {
        CounterBase *c = makeCounter(touch);
        type(c, "1000001");
        const qint64 invoice = c->invoiceNumber().toLongLong();
        // A partial cash payment stands on the sale.
        c->saleModel().appendLine(SaleLine::tender(Markers::kCash, Money::parse("1.00")));
        QTest::keyClick(box(c, "txtPLU"), Qt::Key_F9);
        QVERIFY(f.lastText().contains("remove the tenders first"));
        // The refusal leaves both the item and the tender in place, and the invoice stored.
        QCOMPARE(c->sale().lines.size(), size_t(2));
        QCOMPARE(count("Invoices", R"("InvoiceID" = ?)", {invoice}), 1);
        QCOMPARE(count("CanceledInvoices", R"("InvoiceID" = ?)", {invoice}), 0);
        // The money given back (the tender removed), the cancel goes through.
        selectRow(c, 1);
        // Row 1 is the tender. Once F7 has taken it away, the same F9 that was refused goes
        // through.
        QTest::keyClick(box(c, "txtPLU"), Qt::Key_F7);
        QTest::keyClick(box(c, "txtPLU"), Qt::Key_F9);
        QVERIFY(c->sale().lines.empty());
        QCOMPARE(count("Invoices", R"("InvoiceID" = ?)", {invoice}), 0);
        delete c;
    }
    // One from each counter; the refused attempts left no record.
    QCOMPARE(count("CanceledInvoices"), 2);
}

// The panel's labels are also where the counter keeps its customer: label 23 holds the identifier
// that customerId() gives for C4. It goes from the walk-in customer to C4 and back.
void TestCounterOps::customerPanel()
{
    Fixture f;
    setUpStore(false);
    for (bool touch : {false, true}) {
        CounterBase *c = makeCounter(touch);
        auto *walkIn = c->findChild<QLabel *>("lblWalkIn");
        // isHidden() looks at the widget's own setting and isVisible() also at its parents, so
        // this check holds whether or not the counter window is on the screen.
        QVERIFY(!walkIn->isHidden());
        QCOMPARE(c->customerId(), QString("0"));
        const qint64 id = customerByNumber("C4");
        QVERIFY(ShowCustomerOnPanel(*c, id));
        QVERIFY(walkIn->isHidden());
        QCOMPARE(c->customerLabel(0), QString("Four Inc"));
        QCOMPARE(c->customerLabel(15), QString("C4"));
        // The balance is shown as a plain number, 12.50 as "12.5", without currency sign or
        // trailing zero.
        QCOMPARE(c->customerLabel(17), QString("12.5"));
        QCOMPARE(c->customerLabel(23), QString::number(id));
        // The identifier is for the program and stays hidden, while the company name beside it is
        // shown.
        QVERIFY(c->findChild<QLabel *>("lblLabels_23")->isHidden());
        QVERIFY(!c->findChild<QLabel *>("lblLabels_0")->isHidden());
        if (touch)
            QCOMPARE(c->findChild<QLabel *>("lblCompanyName")->text(), QString("Four Inc"));
        // Back to the walk-in customer: identifier "0", whatever row names it.
        QVERIFY(ShowCustomerOnPanel(*c, customerByNumber("0")));
        // The walk-in customer has a row with a database identifier too, but the panel holds "0",
        // so walk-in sales can be told apart by that one value.
        QVERIFY(!walkIn->isHidden());
        QCOMPARE(c->customerId(), QString("0"));
        if (touch)
            QCOMPARE(c->findChild<QLabel *>("lblCompanyName")->text(), QString("WALK-IN"));
        delete c;
    }
}

// A lookup beside the sale: the counter is disabled while the window is up, and nothing is stored.
void TestCounterOps::priceCheck()
{
    Fixture f;
    setUpStore(false);
    CounterBase *c = makeCounter(false);
    QTest::keyClick(box(c, "txtPLU"), Qt::Key_F10);
    frmCheckPrices *check = shownWindow<frmCheckPrices>();
    QVERIFY(check);
    QVERIFY(!c->isEnabled());
    QTest::keyClicks(check->txtPriceCheck, "1000001");
    QTest::keyClick(check->txtPriceCheck, Qt::Key_Return);
    QCOMPARE(check->txtDescription->text(), QString("LEVEL ITEM"));
    QCOMPARE(check->txtPrice->text(), Money::parse("2.00").toCurrency());
    QCOMPARE(check->txtPriceCheck->text(), QString("1000001"));
    check->txtPriceCheck->setText("nothing");
    QTest::keyClick(check->txtPriceCheck, Qt::Key_Return);
    QCOMPARE(f.lastText(), QString("Item was not found."));
    // Two texts joined and compared with nothing: both have to be empty. An unknown code clears
    // the entry as well as the last result.
    QCOMPARE(check->txtPlu->text() + check->txtPriceCheck->text(), QString());
    check->cmdClose->click();
    QVERIFY(c->isEnabled());
    QCOMPARE(count("InvoiceDetails"), 0);
}

// Switching WIC mode on asks for the check's dates in a modal dialog, so clicking the box returns
// after the dialog has been answered.
void TestCounterOps::wicModeAndCheckDates()
{
    Fixture f;
    setUpStore(false);
    for (bool touch : {false, true}) {
        CounterBase *c = makeCounter(touch);
        auto *wic = c->findChild<QCheckBox *>("chkWicMode");
        // Expired, then cancelled: WIC mode stays off.
        test::onModal([&](QWidget *w) {
            test::child<QLineEdit>(w, "txtFrom")->setText("010126");
            test::child<QLineEdit>(w, "txtTo")->setText("121826");
            // F2 is refused for the expired check and leaves the dialog open. F3 then cancels it;
            // without that the click would not return.
            QTest::keyClick(w, Qt::Key_F2);
            QTest::keyClick(w, Qt::Key_F3);
        });
        wic->click();
        QCOMPARE(f.lastText(), QString("This check is not valid anymore."));
        QVERIFY(!wic->isChecked());
        QVERIFY(wic->isEnabled());

        // Valid dates: WIC mode on, and only WIC items ring.
        test::onModal([](QWidget *w) {
            // Valid from and until the fixed day, the shortest span that is accepted.
            test::child<QLineEdit>(w, "txtFrom")->setText("121926");
            test::child<QLineEdit>(w, "txtTo")->setText("121926");
            QTest::keyClick(w, Qt::Key_F2);
        });
        wic->click();
        QVERIFY(wic->isChecked());
        type(c, "1000001");
        // The refused item rings nothing, so the milk after it is the first line.
        QCOMPARE(f.lastText(), QString("This item is not WIC approved "));
        type(c, "1000004");
        QCOMPARE(c->sale().lines.size(), size_t(1));
        // A sale with lines keeps WIC mode.
        wic->setEnabled(true);
        // The box is enabled by hand just before, because click() does nothing on a disabled one.
        // The click would switch the mode off, but the sale has a line and the tick comes back.
        wic->click();
        QVERIFY(wic->isChecked());
        delete c;
    }
}

// The pause window is not modal, so it is found among the open windows and worked directly. The
// disabled counter behind it is what locks the station.
void TestCounterOps::pauseAndUnlock()
{
    Fixture f;
    setUpStore(false);
    for (bool touch : {false, true}) {
        CounterBase *c = makeCounter(touch);
        QTest::keyClick(box(c, "txtPLU"), Qt::Key_F8, Qt::ShiftModifier);
        frmPaused *paused = shownWindow<frmPaused>();
        QVERIFY(paused);
        QVERIFY(!c->isEnabled());
        // The window shows the identifier of the cashier who paused, and it is this cashier's
        // password that unlocks.
        QCOMPARE(paused->lblString->text(), QString("7"));
        paused->close(); // no way out but the password
        QVERIFY(paused->isVisible());
        // Another cashier's password does not unlock.
        paused->txtPassword->setText("boss");
        // Sue is a supervisor, but as long as Ann's row exists her password is treated as a wrong
        // one: the label appears and the field is emptied.
        QTest::keyClick(paused->txtPassword, Qt::Key_F2);
        QVERIFY(!paused->Label1->isHidden());
        QCOMPARE(paused->txtPassword->text(), QString());
        // The wrong-password label goes away by itself. The counter has to be still locked
        // afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(paused->Label1->isHidden(), 3000);
        QVERIFY(!c->isEnabled());
        paused->txtPassword->setText("ann7");
        QTest::keyClick(paused->txtPassword, Qt::Key_Return);
        QVERIFY(c->isEnabled());
        QVERIFY(!paused->isVisible());
        delete c;
    }
    // The paused cashier's row is gone: a supervisor unlocks.
    CounterBase *c = makeCounter(false);
    QTest::keyClick(box(c, "txtPLU"), Qt::Key_F8, Qt::ShiftModifier);
    // The row is deleted while the pause is up, so nobody could match it any more. The
    // supervisor's password, refused in the loop above, is now the way out.
    gConn().exec(R"(DELETE FROM "Checkers" WHERE "IDNumber" = '7')");
    frmPaused *paused = shownWindow<frmPaused>();
    QVERIFY(paused);
    paused->txtPassword->setText("boss");
    paused->cmdOK->click();
    QVERIFY(c->isEnabled());
}

void TestCounterOps::failedReadInADialogIsTold_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("table"); // the table whose read fails
    QTest::addColumn<QString>("sentence");
    QTest::newRow("price check") << "price check" << "Inventory"
                                 << "The products could not be read; please try again.";
    QTest::newRow("pause, the cashiers") << "pause" << "Checkers" << QString(kCashiersUnread);
    // The typed password can't be checked without the salt, even when the cashiers can be read, so
    // its failure gives the same sentence.
    QTest::newRow("pause, the store's salt") << "pause" << "PasswordSalt" << QString(kCashiersUnread);
}

// The failure is not "Item was not found." nor a wrong password: the
// dialog says the data could not be read, stays up, and the same entry
// works once the table reads again.
void TestCounterOps::failedReadInADialogIsTold()
{
    QFETCH(QString, dialog);
    QFETCH(QString, table);
    QFETCH(QString, sentence);
    Fixture f;
    setUpStore(false);
    CounterBase *c = makeCounter(false);
    const bool pause = dialog == "pause";
    // Shift+F8 opens the pause and F10 the price check; the rest of the test treats both through a
    // window and its entry field.
    QTest::keyClick(box(c, "txtPLU"), pause ? Qt::Key_F8 : Qt::Key_F10, pause ? Qt::ShiftModifier : Qt::NoModifier);
    QLineEdit *entry = nullptr;
    QWidget *window = nullptr;
    if (pause) {
        frmPaused *paused = shownWindow<frmPaused>();
        QVERIFY(paused);
        window = paused;
        entry = paused->txtPassword;
    } else {
        frmCheckPrices *check = shownWindow<frmCheckPrices>();
        QVERIFY(check);
        window = check;
        entry = check->txtPriceCheck;
    }
    const QString typed = pause ? "ann7" : "1000001";
    // The table is hidden and not dropped, since the second half of the test needs the same rows
    // back.
    hideTable(table);
    expectLogged(sentence);
    QTest::keyClicks(entry, typed);
    QTest::keyClick(entry, Qt::Key_Return);
    // Brought back before the first check, so that the counts and the second try below find the
    // table again.
    hideTable(table, false);
    // One message for one failure, with no second one about a missing item or a wrong password.
    QCOMPARE(f.shown.size(), size_t(1));
    QCOMPARE(f.lastText(), sentence);
    QCOMPARE(f.shown.back().title, QString("Failed..."));
    QVERIFY(window->isVisible());
    QVERIFY(!c->isEnabled());
    QCOMPARE(c->sale().lines.size(), size_t(0));
    QCOMPARE(count("Invoices"), 0);
    QCOMPARE(count("InvoiceDetails"), 0);
    // The two dialogs treat the entry differently: the pause clears the password, so it is typed
    // again, while the price check keeps the code and needs just another Enter.
    if (pause) {
        auto *paused = static_cast<frmPaused *>(window);
        QVERIFY(paused->Label1->isHidden()); // not told as a wrong password
        QCOMPARE(entry->text(), QString());
        QTest::keyClicks(entry, typed);
        QTest::keyClick(entry, Qt::Key_Return);
        QVERIFY(!paused->isVisible());
    } else {
        auto *check = static_cast<frmCheckPrices *>(window);
        QCOMPARE(entry->text(), typed); // kept for another try
        QCOMPARE(check->txtPrice->text() + check->txtDescription->text(), QString());
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(check->txtPrice->text(), Money::parse("2.00").toCurrency());
        check->cmdClose->click();
    }
    // The second try worked without a message, so the one from the failure is still the last.
    QCOMPARE(f.shown.size(), size_t(1));
    QVERIFY(c->isEnabled());
}

// The invoices are written straight into the tables, so everything the counter shows must come
// from the stored rows. Inserting them this way takes nothing from the stock.
void TestCounterOps::reloadInvoice()
{
    Fixture f;
    setUpStore(true);
    const qint64 c4 = customerByNumber("C4");
    // An open sale of customer C4, and a finished cash sale: 2 x 1.25 and
    // 3 x 4.00, both taxed (15.70 with tax), paid with 20.00, change 4.30.
    const qint64 open = gConn().insert("Invoices", {{"Type", "Sales"}, {"CashierID", "9"}, {"CustomerID", c4}},
                                       "InvoiceID");
    gConn().insert("InvoiceDetails", {{"OrderID", open}, {"ProductID", "1000001"}, {"Qty", Quantity::whole(2).toDb()},
                                      {"UnitPrice", Money::parse("2.00").toDb()}, {"ReturnItem", false}});
    // The tax is 0.21 on 2.50 and 0.99 on 12.00: 14.50 + 1.20 = 15.70, and 20.00 less 15.70 leaves
    // the 4.30 of change.
    const qint64 done = gConn().insert(
        "Invoices",
        {{"Type", "Sales"}, {"CashierID", "9"}, {"CustomerID", 0}, {"Cash", Money::parse("20.00").toDb()},
         {"Change", Money::parse("4.30").toDb()}, {"OnHold", false}},
        "InvoiceID");
    for (auto [code, qty, price] : {std::tuple{"0123456", 2, "1.25"}, {"1000006", 3, "4.00"}})
        gConn().insert("InvoiceDetails", {{"OrderID", done}, {"ProductID", code}, {"Qty", Quantity::whole(qty).toDb()},
                                          {"UnitPrice", Money::parse(price).toDb()}, {"ReturnItem", false}});
    // Stored in the same table but not a sale, so the counter must answer as if the number did not
    // exist.
    const qint64 paidOut = gConn().insert("Invoices", {{"Type", "Paid Out"}, {"CashierID", "9"}}, "InvoiceID");

    for (bool touch : {false, true}) {
        CounterBase *c = makeCounter(touch);
        QLineEdit *search = box(c, "Text1");
        // The box Text1 takes the invoice number and Enter loads it. The second counter uses the
        // same invoices, including what the first has added to them.
        auto reload = [&](qint64 id) {
            search->setText(QString::number(id));
            QTest::keyClick(search, Qt::Key_Return);
        };
        reload(paidOut);
        QCOMPARE(f.lastText(), QString("Invoice # %1 doesn't exist.").arg(paidOut));
        QCOMPARE(c->sale().lines.size(), size_t(0));

        // The open sale: its lines, its customer, and it takes more items.
        reload(open);
        QCOMPARE(c->invoiceNumber(), QString::number(open));
        QVERIFY(c->recalled());
        // The line keeps its stored $2.00, although C4 would pay $3.25 for it today: reloading
        // doesn't price it again.
        QCOMPARE(gridRow(*c, 0), QString("1000001|2|LEVEL ITEM|$2.00|$4.00|$0.00|$4.00"));
        QCOMPARE(c->customerId(), QString::number(c4));
        QVERIFY(!c->walkIn());
        QVERIFY(c->actionEnabled(CounterWorkspace::Action::Cancel));
        QVERIFY(!c->findChild<QCheckBox *>("chkWicMode")->isEnabled());
        // Enter while a sale is on screen changes nothing.
        reload(done);
        QCOMPARE(c->invoiceNumber(), QString::number(open));
        // Counted and not assumed: the item added by the keyboard counter is stored on the
        // invoice, so this is 1 in the first pass and 2 in the second.
        const size_t lines = c->sale().lines.size();
        type(c, "1000001"); // level 4 customer
        QCOMPARE(c->sale().lines.size(), lines + 1);
        QCOMPARE(count("InvoiceDetails", R"("OrderID" = ?)", {open}), int(lines + 1));
        // A newly rung item, unlike the reloaded one, takes the price of the customer's level.
        QCOMPARE(c->sale().lines.back().unitPrice, Money::parse("3.25"));
        // Clears the counter by hand, without cancelling, so the open sale stays stored for the
        // next pass. The number has to go as well, since a sale on the screen keeps another from
        // being loaded.
        c->CleanGrid();
        c->setInvoiceNumber({});
        c->resetToWalkIn();

        // The finished sale: shown with its tender, read-only.
        reload(done);
        // Two items and the cash tender, which is rebuilt from the invoice's Cash column.
        QCOMPARE(c->sale().lines.size(), size_t(3));
        QCOMPARE(gridRow(*c, 2), QString("TENDER CASH||TENDER CASH||||-$20.00"));
        // Nothing is owed: 15.70 less 20.00 is -4.30, and the stored change makes up for it.
        QCOMPARE(box(c, "txtTotal")->text(), QString("$0.00"));
        QVERIFY(c->walkIn());
        QVERIFY(!c->quickTenderEnabled("Cash"));
        QVERIFY(!c->actionEnabled(CounterWorkspace::Action::Cancel));
        // A finished sale must not change: ringing, cancelling and removing are tried in turn, and
        // the lines and stored rows stay as they were.
        type(c, "1000001");
        QCOMPARE(c->sale().lines.size(), size_t(3));
        QVERIFY(c->runCancel() == false);
        selectRow(c, 0);
        QTest::keyClick(box(c, "txtPLU"), Qt::Key_F7);
        QCOMPARE(c->sale().lines.size(), size_t(3));
        QCOMPARE(count("InvoiceDetails", R"("OrderID" = ?)", {done}), 2);
        QCOMPARE(count("Invoices", R"("InvoiceID" = ?)", {done}), 1);
        // Tender It clears the counter for the next sale.
        c->TenderIt();
        QCOMPARE(c->sale().lines.size(), size_t(0));
        // The item starts a new sale and is not added to the finished one.
        type(c, "1000001");
        QCOMPARE(c->sale().lines.size(), size_t(1));
        delete c;
    }
}

void TestCounterOps::reloadFoodStampAndHeldSales_data()
{
    QTest::addColumn<bool>("tenderStored"); // TenderC written, as finishing writes it
    QTest::newRow("finished") << true;
    QTest::newRow("finished, tender not stored") << false;
}

// A food-stamp sale leaves its tax out, so its figures balance in another way than a cash sale's.
// It has to come back as finished whether or not the tender column was written.
void TestCounterOps::reloadFoodStampAndHeldSales()
{
    QFETCH(bool, tenderStored);
    Fixture f;
    setUpStore(true);
    // 9.75 at 8.25 % has 0.80 of tax, so the full price is 10.55. Food stamps pay the 9.75 without
    // tax, and 10.00 leaves 0.25 of change.
    addProduct("2001", "FOOD", "9.75", true, "10", {{"FoodStamp", true}});
    // Adds the given columns to those common to both invoices and stores one unit of the food item
    // with it. The identifier comes back for the reload.
    auto invoice = [](const Row &columns) {
        Row r = {{"Type", "Sales"}, {"CashierID", "9"}, {"CustomerID", 0}};
        r.insert(r.end(), columns.begin(), columns.end());
        const qint64 id = gConn().insert("Invoices", r, "InvoiceID");
        gConn().insert("InvoiceDetails", {{"OrderID", id}, {"ProductID", "2001"}, {"Qty", Quantity::whole(1).toDb()},
                                          {"UnitPrice", Money::parse("9.75").toDb()}, {"ReturnItem", false}});
        return id;
    };
    // $10.55 paid with $10.00 of food stamps: $0.25 of food-stamp change.
    Row paid = {{"FoodStamp", Money::dollars(10).toDb()}, {"Change", Money::parse("0.25").toDb()},
                {"FSChange", Money::parse("0.25").toDb()}, {"TaxExempt", (-Money::parse("0.80")).toDb()},
                {"OrderTotal", Money::parse("10.55").toDb()}, {"OnHold", false}};
    if (tenderStored)
        paid.push_back({"TenderC", Money::dollars(10).toDb()});
    const qint64 finished = invoice(paid);
    const qint64 held = invoice({{"OnHold", true}});

    CounterBase *c = makeCounter(false);
    QLineEdit *search = box(c, "Text1");
    auto reload = [&](qint64 id) {
        search->setText(QString::number(id));
        QTest::keyClick(search, Qt::Key_Return);
    };
    // The finished food-stamp sale: shown, never cancelled.
    reload(finished);
    // The product, the food-stamp tender and its tax-exempt line: 10.55 - 0.80 - 10.00 + 0.25 =
    // 0.00.
    QCOMPARE(c->sale().lines.size(), size_t(3));
    QVERIFY(c->readOnly());
    QCOMPARE(box(c, "txtTotal")->text(), QString("$0.00"));
    QVERIFY(!c->runCancel());
    QCOMPARE(count("Invoices", R"("InvoiceID" = ?)", {finished}), 1);
    QCOMPARE(count("InvoiceDetails", R"("OrderID" = ?)", {finished}), 1);
    // The stored rows were inserted without touching the stock. A cancel that went through would
    // have put one back and shown 11.
    QCOMPARE(onHand("2001"), QString("10"));
    // Clears the finished sale first, because an invoice number is ignored while a sale is on the
    // screen.
    c->TenderIt();

    // The held sale comes off hold as it is reloaded: open, recalled.
    reload(held);
    QCOMPARE(c->invoiceNumber(), QString::number(held));
    QVERIFY(!c->readOnly());
    QVERIFY(c->recalled());
    // The hold is lifted in the database too, not just on this screen, which is how another
    // station can tell that the sale has been taken.
    QCOMPARE(one(R"(SELECT "OnHold" FROM "Invoices" WHERE "InvoiceID" = ?)", {held}).toBool(), false);
    // Taken off hold once: a second station that tries as well is refused.
    QVERIFY(!InvoiceDocs::takeOffHold(held));
}

// A stored sale's customer is read with the sale: when it cannot be read,
// the sale is not shown as the walk-in customer's, nor changed.
void TestCounterOps::failedCustomerReadKeepsTheCounterIdle()
{
    Fixture f;
    setUpStore(true);
    // Looked up before the table is hidden, as the expected customer could not be read then.
    const qint64 c4 = customerByNumber("C4");
    const qint64 open = gConn().insert("Invoices", {{"Type", "Sales"}, {"CashierID", "7"}, {"CustomerID", c4},
                                                    {"OnHold", true}},
                                       "InvoiceID");
    gConn().insert("InvoiceDetails", {{"OrderID", open}, {"ProductID", "1000001"}, {"Qty", Quantity::whole(2).toDb()},
                                      {"UnitPrice", Money::parse("2.00").toDb()}, {"ReturnItem", false}});
    CounterBase *c = makeCounter(false);
    QLineEdit *search = box(c, "Text1");
    search->setText(QString::number(open));
    hideTable("Customers");
    const QString sentence = QStringLiteral("Invoice # %1 could not be read.").arg(open);
    expectLogged(sentence);
    QTest::keyClick(search, Qt::Key_Return);
    // Restored at once, so that the checks and the second Enter work on a whole database.
    hideTable("Customers", false);
    QCOMPARE(f.lastText(), sentence);
    QCOMPARE(c->sale().lines.size(), size_t(0));
    QCOMPARE(c->invoiceNumber(), QString());
    QVERIFY(!c->recalled());
    // Had the hold been lifted before the failure, the sale would be neither on a screen nor on
    // hold.
    QVERIFY(one(R"(SELECT "OnHold" FROM "Invoices" WHERE "InvoiceID" = ?)", {open}).toBool()); // still held
    QCOMPARE(count("LiveCashierData"), 0);

    // Read again: the sale comes back with its customer.
    QTest::keyClick(search, Qt::Key_Return);
    // The number was left in the box, so a second Enter was enough to load the same sale.
    QCOMPARE(c->sale().lines.size(), size_t(1));
    QCOMPARE(c->customerId(), QString::number(c4));
    QVERIFY(!c->walkIn());
}

// One passage through pricing, quantity change, removal and cancel on the server database, where
// types and statements can behave differently from the other engine. Sue is signed on, so no
// override window opens.
void TestCounterOps::operationsOnPostgreSQL()
{
    POS_REQUIRE_POSTGRES();
    Fixture f(Fixture::Engine::PostgreSQL);
    setUpStore(true);
    // C4 buys at level 4, and setUpStore gives the beans no price there. Copying the first price
    // lets them ring at $1.25.
    gConn().exec(R"(UPDATE "Inventory" SET "PriceFour" = "Price" WHERE "UPCCode" = '0123456')");
    CounterBase *c = makeCounter(false);
    QVERIFY(ShowCustomerOnPanel(*c, customerByNumber("C4")));
    type(c, "1000001");
    type(c, "2");
    type(c, "0123456");
    QCOMPARE(c->sale().lines.size(), size_t(2));
    QCOMPARE(c->sale().lines[0].unitPrice, Money::parse("3.25"));
    // Quantity change, removal and cancel write their rows on the server too.
    selectRow(c, 1);
    QVERIFY(Screens::open(Screens::kQty, c));
    QVERIFY(frmQty::instance());
    frmQty::instance()->txtQty->setText("4");
    frmQty::instance()->cmdOK->click();
    // The line grows from 2 to 4 cans, so 5 in stock becomes 1.
    QCOMPARE(onHand("0123456"), QString("1"));
    selectRow(c, 0);
    QTest::keyClick(box(c, "txtPLU"), Qt::Key_F7);
    QCOMPARE(count("DeletedItems"), 1);
    QCOMPARE(onHand("1000001"), QString("50"));
    const qint64 invoice = c->invoiceNumber().toLongLong();
    // Just the four cans are left on the sale. Cancelling returns them, which brings the stock
    // back to 5.
    QTest::keyClick(box(c, "txtPLU"), Qt::Key_F9);
    QCOMPARE(count("Invoices"), 0);
    QCOMPARE(onHand("0123456"), QString("5"));
    // The record names C4, the customer on the panel when the sale was cancelled.
    QCOMPARE(count("CanceledInvoices", R"("InvoiceID" = ? AND "CustomerID" = ?)", {invoice, customerByNumber("C4")}),
             1);
    QCOMPARE(count("POS_OPERATIONS", R"("CashierID" = '9' AND "TranQty" = 1)"), 1);
}

QTEST_MAIN(TestCounterOps)
#include "tst_counterops.moc"
