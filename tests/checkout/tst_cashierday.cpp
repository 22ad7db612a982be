// The cashier's day: the special operations, paid-outs and drops, the
// shift totals and report with the sign-off, and close day across two
// stations with the forced log-off of the other one.
#include "cashierday.h"
#include "checkouttest.h"
#include "closeday.h"
#include "counterwindows.h"
#include "frmCloseDayLogOff.h"
#include "frmExtras.h"
#include "frmInvoiceEntry.h"
#include "frmLogOff.h"
#include "frmPaidOut.h"
#include "messages.h"
#include "otherstation.h"
#include "printtest.h"
#include "programstate.h"
#include "shelltest.h"
#include "signoff.h"
#include "signon.h"
#include "stationsettings.h"
#include "timefmt.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>

using namespace pos;
using namespace pos::test;

namespace {

// Presses a key where the dialog has its focus.
void press(QWidget *dialog, Qt::Key key)
{
    // Keys go to the focused child, as they would from a real keyboard. With no focus inside the
    // dialog, the dialog itself receives the key, so a shortcut can still be tested.
    QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, key);
}

// Opens Special Operations with the counter's Menu button and acts in it.
void inExtras(CounterBase *counter, std::function<void(frmExtras *)> act)
{
    // The handler has to be registered before the click below that brings the dialog up. It is
    // called with that dialog and runs act inside it, so a caller can check the results as soon as
    // inExtras returns.
    onModal([act](QWidget *w) {
        auto *x = qobject_cast<frmExtras *>(w);
        QVERIFY(x);
        act(x);
        // Some keys close the screen themselves (F6 and F8, or F4 when the report signs off) and
        // others leave it up (F2, F7). F11 is pressed just for the second kind, so the dialog does
        // not stay open and block the test.
        if (x->isVisible())
            press(x, Qt::Key_F11);
    });
    QTest::mouseClick(counter->findChild<QPushButton *>("cmdExtra"), Qt::LeftButton);
    settle();
}

// A finished document of the day with one line, as the other station's
// checkout stores it.
void finishSale(OtherStation &other, qint64 id, const QString &cashier, Money cash, Money fsChange = Money())
{
    // Written through the other station's connection straight into Open_Shift, with no row in
    // Invoices. WIC is set to TRUE and fsChange is stored so that the close-day test can check
    // that both values survive the move to Closed_shift.
    other.exec(R"(INSERT INTO "Open_Shift" ("InvoiceID", "Type", "CashierID", "OrderDate", "Cash", "FSChange", "WIC")
                  VALUES (?, 'Sales', ?, ?, ?, ?, TRUE))",
               {id, cashier, dateToDb(QDate::currentDate()), cash.toDb(), fsChange.toDb()});
    // One untaxed piece of 1002 priced at the full cash amount, so the line and the tender of the
    // document agree.
    other.exec(R"(INSERT INTO "InvoiceDetails" ("OrderID", "ProductID", "Qty", "UnitPrice", "tax")
                  VALUES (?, '1002', ?, ?, 0))",
               {id, Quantity::whole(1).toDb(), cash.toDb()});
}

// A document of the day as its writer leaves it in Open_Shift, with lines.
struct Line {
    // The values are kept as text and parsed when stored. A negative qty makes the line a return,
    // and rate is a percentage: qty -2, price 5.00 and rate 8 give -10.00 of goods and -0.80 of
    // tax.
    const char *qty, *price, *rate;
};
using Amounts = std::vector<std::pair<const char *, const char *>>; // column, amount

// Stores one document directly, without a counter, so that a case contains exactly the amounts it
// names. Columns not listed in money are left out of the insert, and a null wicSerial leaves out
// the WicSerial column in the same way.
void storeDoc(const QString &cashier, const char *type, const Amounts &money, const char *wicSerial = nullptr,
              const std::vector<Line> &lines = {})
{
    // The counter is static, so numbers run on from 101 through the whole test run and no two
    // documents made here share one. The same id goes into OrderID of the lines, which is what
    // ties them to their document.
    static qint64 next = 100;
    const qint64 id = ++next;
    Row row = {{"InvoiceID", id}, {"Type", type}, {"CashierID", cashier}};
    for (const auto &[column, amount] : money)
        row.emplace_back(column, Money::parse(amount).toDb());
    if (wicSerial)
        row.emplace_back("WicSerial", wicSerial);
    gConn().insert("Open_Shift", row);
    // Every line is filed under product 1001, whatever its price. Price and rate come from the
    // case and not from the inventory.
    for (const Line &l : lines)
        gConn().insert("InvoiceDetails", {{"OrderID", id}, {"ProductID", "1001"},
                                          {"Qty", Quantity::parse(l.qty).toDb()},
                                          {"UnitPrice", Money::parse(l.price).toDb()},
                                          {"tax", Quantity::parse(l.rate).toDb()}});
}

// Turns the name in a data row into a member of ShiftTotals, so that one test body can check any
// of the totals. A new total needs an entry here before a data row can name it.
Money totalNamed(const ShiftTotals &t, const QString &name)
{
    // Pointers to members let the loop below read the chosen field from t, and a renamed field
    // breaks the build here instead of giving a wrong figure.
    const std::pair<const char *, Money ShiftTotals::*> fields[] = {
        {"Cash", &ShiftTotals::cash},
        {"WIC", &ShiftTotals::wic},
        {"HouseAccount", &ShiftTotals::houseAccount},
        {"TotalRoa", &ShiftTotals::totalRoa},
        {"Debit", &ShiftTotals::debit},
        {"Credit", &ShiftTotals::credit},
        {"Check", &ShiftTotals::check},
        {"TotalAdjustment", &ShiftTotals::totalAdjustment},
        {"ReturnsCash", &ShiftTotals::returnsCash},
        {"FoodStamp", &ShiftTotals::foodStamp},
        {"UntaxedSales", &ShiftTotals::untaxedSales},
        {"TaxableSales", &ShiftTotals::taxableSales},
        {"NonTaxableSales", &ShiftTotals::nonTaxableSales},
        {"TaxesCollected", &ShiftTotals::taxesCollected},
        {"TaxExempt", &ShiftTotals::taxExempt},
        {"PaidOut", &ShiftTotals::paidOut},
        {"DropTotal", &ShiftTotals::dropTotal},
        {"DropCash", &ShiftTotals::dropCash},
        {"DropCheck", &ShiftTotals::dropCheck},
        {"TaxCredit", &ShiftTotals::taxCredit},
    };
    for (const auto &[n, member] : fields)
        if (name == n)
            return t.*member;
    // The two quantities are handed back as Money with the same raw units, so the caller needs a
    // single comparison. An expected "2" therefore matches a quantity of 2, which relies on Money
    // and Quantity using the same number of units per whole.
    if (name == "ReturnedQty")
        return Money::fromUnits(t.returnedQty.units());
    if (name == "TaxedReturnedQty")
        return Money::fromUnits(t.taxedReturnedQty.units());
    // A misspelled name stops the program. Returning zero instead would let a row that expects 0
    // pass without testing anything.
    qFatal("no total named %s", qPrintable(name));
}

// The store of the checkout tests, whose cashiers may open Special Operations.
void setUpDay()
{
    setUpStore();
    setLevels("Extras", true, true, true, true);
}

void signOn(const QString &password)
{
    // typeLogin only enters the password. The wait keeps the event loop running until the session
    // reports the sign-on, and the callers go on to use that session.
    typeLogin(password);
    QTRY_VERIFY(session().signedOn());
}

// A sales station as the cashier has it: Ann signed on, her counter up
// over the greyed main menu.
CounterBase *signedOnAtCounter(bool touch)
{
    // The order matters. The store and the cashier must exist before the login can succeed, and
    // the station kind and touch setting must be stored before it, because the counter comes up as
    // part of signing on and is not opened here.
    setUpDay();
    addCashier("3", "Ann Smith", "3", "3333");
    StationSettings::set(StationSettings::kStationKind, "POS");
    StationSettings::set(StationSettings::kTouchScreen, touch ? "True" : "False");
    signOn("3333");
    // The result is null when the sign-on brought up no counter, or a window of another class, so
    // callers check it before using it.
    return qobject_cast<CounterBase *>(CounterInUse());
}

} // namespace

// Each test builds its own Fixture, so stored data does not pass from one test to the next. What
// does outlive a test is process-wide: the dialog instances, the loaded counters, the shell and
// the program state. cleanup() takes those down.
class TestCashierDay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerCheckoutScreens();
        registerCounterScreens();
        useTestPrintServer();
    }
    // Removes the printed output left by an earlier test, so that a search for text in it cannot
    // succeed on an old page.
    void init() { QFile::remove(outputFile()); }
    // Qt Test calls this after each test, including one that stopped at a failed check. By then
    // the test's local Fixture has already been destroyed.
    void cleanup()
    {
        // Both dialogs keep an instance between openings, with its contents. Deleting it gives the
        // next test a fresh dialog, and deleting a null instance does nothing.
        delete frmTenderIt::instance();
        delete frmPaidOut::instance();
        UnloadCounters();
        // Objects released with deleteLater() go away when their DeferredDelete event is
        // delivered. Sending those events here destroys the windows before the shell and the
        // program state are reset beneath them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetShell();
        resetProgramState();
    }

    void specialOperations();
    void paidOutsAndDrops();
    void paidOutGivesTheCounterBack_data();
    void paidOutGivesTheCounterBack();
    void paidOutTakesTheAmountAtOnce();
    void noticeMidSaleGivesTheCounterBack_data();
    void noticeMidSaleGivesTheCounterBack();
    void shiftTotals_data();
    void shiftTotals();
    void shiftReportSignsOff();
    void drawerFigures();
    void closeDayLock();
    void failedMoveKeepsTheDay();
    void closeDayAcrossStations_data();
    void closeDayAcrossStations();
    void loadedCountersInOneList();
};

// Goes through the function keys of Special Operations in one store: F2 no sale, F3 close day, F4
// cashier report, then F7, F6 and F8 for other screens. The steps build on each other, so each one
// clears away what would disturb the next.
void TestCashierDay::specialOperations()
{
    Fixture f;
    setUpDay();
    CounterBase *c = openCounter(false);

    // No Sale twice: one row for the cashier, counted twice.
    inExtras(c, [](frmExtras *x) {
        press(x, Qt::Key_F2);
        press(x, Qt::Key_F2);
    });
    // The second No Sale has to raise the count in the existing row. A second row would make this
    // 2 and leave NoSale at 1.
    QCOMPARE(count("POS_OPERATIONS"), 1);
    QCOMPARE(one(R"(SELECT "NoSale" FROM "POS_OPERATIONS" WHERE "CashierID" = '7')").toInt(), 2);
    QCOMPARE(dateFromDb(one(R"(SELECT "DateO" FROM "POS_OPERATIONS" WHERE "CashierID" = '7')")),
             QDate::currentDate());

    // Another cashier's held sale stops the close day, not this cashier's report.
    const qint64 held = gConn().insert("Invoices", {{"Type", "Sales"}, {"CashierID", "9"}, {"OnHold", true}},
                                       "InvoiceID");
    // The held sale belongs to cashier 9 while 7 is signed on, so this shows that close day looks
    // at held sales of any cashier.
    inExtras(c, [](frmExtras *x) { press(x, Qt::Key_F3); });
    QCOMPARE(f.lastText(), QString("You can't print close day report while there are invoices on hold."));
    QCOMPARE(f.shown.back().title, QString("On hold..."));
    // The refusal must come without leaving the close-day flag set, since that flag is what
    // stations read as a close day in progress.
    QVERIFY(!one(R"(SELECT "CloseDay" FROM "ClosingDay")").toBool());
    // The same held sale now belongs to the signed-on cashier, which is the condition that stops
    // F4.
    gConn().exec(R"(UPDATE "Invoices" SET "CashierID" = '7' WHERE "InvoiceID" = ?)", {held});
    inExtras(c, [](frmExtras *x) { press(x, Qt::Key_F4); });
    QCOMPARE(f.lastText(), QString("You can't print cashier report while you have invoices on hold."));
    QCOMPARE(count("ShiftReport_1"), 0);
    // A finished cashier report signs the cashier off, so a session still signed on shows that the
    // refused one stopped before that step.
    QVERIFY(session().signedOn());
    // The held sale is removed, or the refusals further down could come from it and not from the
    // sale in progress.
    gConn().exec(R"(DELETE FROM "Invoices" WHERE "InvoiceID" = ?)", {held});

    // A sale in progress on either counter greys both, and their keys do nothing.
    const size_t boxes = f.shown.size();
    CounterBase *touch = openCounter(true);
    ring(touch, "1002");
    c->activateWindow();
    // In round 0 the sale is on the touch counter alone, while Special Operations is opened from
    // the empty keyboard counter. After that round the touch counter is hidden and 1001 is rung on
    // the keyboard counter, so round 1 tests with a sale on the counter in use.
    for (int round = 0; round < 2; ++round) {
        inExtras(c, [](frmExtras *x) {
            QVERIFY(!x->cmdCloseDay->isEnabled());
            QVERIFY(!x->aa->isEnabled());
            QVERIFY(x->cmdNoSale->isEnabled());
            // The greyed buttons are checked above. The keys are pressed as well because a
            // shortcut could reach its action by a way that ignores the button's state.
            press(x, Qt::Key_F3);
            press(x, Qt::Key_F4);
        });
        touch->hide();
        ring(c, "1001");
    }
    // An unchanged number of messages shows that the keys were ignored silently, in contrast to
    // the refusals earlier in this test.
    QCOMPARE(f.shown.size(), boxes);
    QCOMPARE(count("ShiftReport_1"), 0);
    QVERIFY(!one(R"(SELECT "CloseDay" FROM "ClosingDay")").toBool());

    // F7 opens the lookup over the screen; F6 and F8 close it first.
    OpenedScreens opened;
    // These names are recorded as they open, which gives both the fact and the order of opening
    // for the checks below.
    opened.record({"frmElectronicJournal", "frmInvoiceLookUp", "frmMessageStatementForm"});
    setLevels("Electronic Journal", true, true, true, true);
    setLevels("Invoice Lookup", true, true, true, true);
    for (Qt::Key key : {Qt::Key_F7, Qt::Key_F6, Qt::Key_F8})
        inExtras(c, [key, &opened](frmExtras *x) {
            press(x, key);
            // This is read straight after the key: the lookup leaves Special Operations visible
            // under it, while F6 and F8 must already have closed it.
            QCOMPARE(x->isVisible(), key == Qt::Key_F7);
            // At this moment the screen asked for must not be open yet. It appears in the record
            // once the handler has finished, which proves the order close first, then open.
            if (key != Qt::Key_F7)
                QVERIFY(!opened.opened.contains(key == Qt::Key_F6 ? "frmElectronicJournal" : "frmMessageStatementForm"));
        });
    QCOMPARE(opened.opened, QStringList({"frmInvoiceLookUp", "frmElectronicJournal", "frmMessageStatementForm"}));
    QCOMPARE(f.shown.size(), boxes);
}

// Follows the dialog through a paid-out, a drop, a failed save and two printed paid-outs. The same
// dialog instance serves all the openings, so what one opening leaves in it matters to the next.
void TestCashierDay::paidOutsAndDrops()
{
    Fixture f;
    setUpStore();
    // This printer makes the slip fail, so the first document tests that a printing failure does
    // not undo the saved record.
    StationSettings::set(StationSettings::kSlipPrinter, "PosRefuses");
    QStringList shownAmounts;
    onModal([&shownAmounts](QWidget *w) {
        auto *d = qobject_cast<frmPaidOut *>(w);
        QVERIFY(d && d->cbPaidOut->isChecked());
        QVERIFY(d->txtCheck->isHidden());
        // OK with an empty amount must show a message and leave the dialog up, because the handler
        // carries on typing in it.
        d->btnOK->click(); // nothing typed
        d->txtAmount->setFocus();
        // Digits enter from the right as cents: 1 gives $0.01, 12 gives $0.12, 125 gives $1.25 and
        // 1250 gives $12.50. Backspace takes the last digit away again and returns to $1.25.
        for (char digit : {'1', '2', '5', '0'}) {
            QTest::keyClick(d->txtAmount, digit);
            shownAmounts << d->txtAmount->text();
        }
        QTest::keyClick(d->txtAmount, Qt::Key_Backspace);
        shownAmounts << d->txtAmount->text();
        // Letters, the point and the minus sign must be dropped. If one of them got in, the 0
        // typed next would not bring the box back to $12.50.
        QTest::keyClicks(d->txtAmount, "x.-");
        QTest::keyClick(d->txtAmount, '0');
        shownAmounts << d->txtAmount->text();
        QTest::keyClicks(d->txtComments, "Ice delivery");
        d->btnOK->click();
    });
    frmPaidOut::showModal();
    // The first message is read, not the last, because the slip that fails to print adds its own
    // message afterwards.
    QCOMPARE(f.shown.front().text, QString("Please define an amount..."));
    QCOMPARE(shownAmounts, QStringList({"$0.01", "$0.12", "$1.25", "$12.50", "$1.25", "$12.50"}));
    const qint64 first = one(R"(SELECT MAX("InvoiceID") FROM "Invoices")").toLongLong();
    QSqlRecord doc = gConn().firstRow(R"(SELECT * FROM "Invoices" WHERE "InvoiceID" = ?)", {first});
    QCOMPARE(doc.value("Type").toString(), QString("Paid Out"));
    QCOMPARE(Money::fromDb(doc.value("PaidOut")), Money::parse("12.50"));
    // The amounts that do not belong to this kind of document must be null, not zero.
    QVERIFY(doc.value("DropCash").isNull() && doc.value("DropCheck").isNull());
    QCOMPARE(doc.value("Comments").toString(), QString("Ice delivery"));
    QCOMPARE(doc.value("CashierID").toString(), QString("7"));
    // The day copy in Open_Shift carries the same number and amount as the document in Invoices.
    QCOMPARE(count("Open_Shift", R"("InvoiceID" = ? AND "PaidOut" = ?)", {first, Money::parse("12.50").toDb()}), 1);
    // The slip that did not print is told; the document stays.
    QVERIFY2(f.lastText().startsWith(QStringLiteral("Document # %1 is recorded, but its slip was not printed").arg(first)),
             qPrintable(f.lastText()));

    // A drop with only a check; a drop with nothing is refused. The dialog
    // kept its boxes and the six-digit limit holds.
    onModal([&f](QWidget *w) {
        auto *d = qobject_cast<frmPaidOut *>(w);
        QVERIFY(d->txtAmount->text().isEmpty());
        // An amount is typed before switching to Drop to show that the switch empties the box. A
        // paid-out amount must not turn into drop cash.
        QTest::keyClicks(d->txtAmount, "12");
        d->cbDrop->click();
        QVERIFY(d->txtAmount->text().isEmpty());
        QVERIFY(!d->txtCheck->isHidden());
        d->btnOK->click();
        QCOMPARE(f.lastText(), QString("Please define a drop amount..."));
        // Seven nines are typed and the seventh is ignored, leaving $9999.99. Backspace gives
        // $999.99, and the 0 then gives $9999.90, the amount expected in DropCheck below.
        QTest::keyClicks(d->txtCheck, "9999999");
        QCOMPARE(d->txtCheck->text(), QString("$9999.99"));
        QTest::keyClick(d->txtCheck, Qt::Key_Backspace);
        QTest::keyClicks(d->txtCheck, "0");
        d->btnOK->click();
    });
    frmPaidOut::showModal();
    const qint64 drop = one(R"(SELECT MAX("InvoiceID") FROM "Invoices")").toLongLong();
    doc = gConn().firstRow(R"(SELECT * FROM "Invoices" WHERE "InvoiceID" = ?)", {drop});
    QCOMPARE(doc.value("Type").toString(), QString("Drop"));
    QCOMPARE(Money::fromDb(doc.value("DropCheck")), Money::parse("9999.90"));
    QVERIFY(doc.value("DropCash").isNull() && doc.value("PaidOut").isNull());

    // A document that cannot be stored with its day copy is not stored at
    // all, and the cashier is told; the dialog stays up.
    gConn().exec(R"(ALTER TABLE "Open_Shift" RENAME TO "Open_Shift_away")");
    // With Open_Shift renamed, the day copy cannot be written. The number of invoices is taken now
    // to show afterwards that the document was taken back together with its failed copy.
    const int before = count("Invoices");
    onModal([&f](QWidget *w) {
        auto *d = qobject_cast<frmPaidOut *>(w);
        // The dialog was last used for a drop, so paid-out is chosen again before the amount is
        // typed.
        d->cbPaidOut->click();
        QTest::keyClicks(d->txtAmount, "500");
        d->btnOK->click();
        QCOMPARE(f.lastText(), QString("The paid-out was not recorded; nothing was saved."));
        QVERIFY(d->isVisible());
        // The failed save leaves the dialog up, so it has to be cancelled for showModal() to
        // return.
        d->btnCancel->click();
    });
    frmPaidOut::showModal();
    // The table gets its name back before the next queries, which count rows in it.
    gConn().exec(R"(ALTER TABLE "Open_Shift_away" RENAME TO "Open_Shift")");
    QCOMPARE(count("Invoices"), before);

    // Two paid-outs: two documents, two day copies, two slips.
    REQUIRE_PRINT_SERVER();
    StationSettings::set(StationSettings::kSlipPrinter, "PosPdf");
    // Jobs from earlier tests may still be listed on this printer, so the check below looks for
    // two more than now and not for a fixed number.
    const QList<int> jobsBefore = jobsOn("PosPdf");
    for (const char *amount : {"300", "425"}) {
        onModal([amount](QWidget *w) {
            auto *d = qobject_cast<frmPaidOut *>(w);
            QTest::keyClicks(d->txtAmount, amount);
            d->btnOK->click();
        });
        frmPaidOut::showModal();
    }
    // Three are the $12.50 one from the start and the two just made, $3.00 and $4.25. The refused
    // $5.00 is in neither table.
    QCOMPARE(count("Invoices", R"("Type" = 'Paid Out')"), 3);
    QCOMPARE(count("Open_Shift", R"("Type" = 'Paid Out')"), 3);
    // The print server takes jobs in its own time, hence the wait of up to 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(jobsOn("PosPdf").size(), jobsBefore.size() + 2, 20000);
    const qint64 last = one(R"(SELECT MAX("InvoiceID") FROM "Invoices")").toLongLong();
    const QString slip = printedText("$4.25");
    QVERIFY2(slip.contains(QStringLiteral("Paid Out # %1").arg(last)), qPrintable(slip));
}

void TestCashierDay::paidOutGivesTheCounterBack_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<bool>("drop");
    QTest::newRow("paid out, keyboard counter") << false << false;
    QTest::newRow("drop, touch counter") << true << true;
}

// The paid-out goes through Special Operations and, once done, the next
// code keyed rings on the counter.
void TestCashierDay::paidOutGivesTheCounterBack()
{
    QFETCH(bool, touch);
    QFETCH(bool, drop);
    Fixture f;
    CounterBase *c = signedOnAtCounter(touch);
    QVERIFY(c && c->kind() == (touch ? CounterKind::Touch : CounterKind::Keyboard));
    // The starting point is checked first: if the code box did not have the keyboard before the
    // dialogs, finding it there afterwards would say little about them.
    QTRY_COMPARE(keyboardTarget(), plu(c));

    // Two handlers are queued for two dialogs, in the order they open. The first answers Special
    // Operations with F9, and the second gets the paid-out dialog that F9 brings up.
    onModal([](QWidget *w) { press(w, Qt::Key_F9); }); // Special Operations: Add Paid out
    onModal([drop](QWidget *w) {
        auto *d = qobject_cast<frmPaidOut *>(w);
        QVERIFY(d);
        if (drop)
            d->cbDrop->click();
        QTest::keyClicks(d->txtAmount, "700");
        d->btnOK->click();
    });
    // Shift+F2 opens Special Operations from the keyboard. The key goes to the widget that has the
    // focus, so the whole way in is the cashier's own, with no mouse click moving the focus.
    QTest::keyClick(keyboardTarget(), Qt::Key_F2, Qt::ShiftModifier);
    settle();
    QCOMPARE(count("Invoices", R"("Type" = ?)", {drop ? "Drop" : "Paid Out"}), 1);

    // The counter has the keyboard back: a code keyed rings, F1 tenders it.
    QTRY_COMPARE(QApplication::activeWindow(), c);
    QCOMPARE(keyboardTarget(), plu(c));
    // The keys go to keyboardTarget() and not to the code box by name. Typing into plu(c) directly
    // would ring even if the focus had been lost.
    QTest::keyClicks(keyboardTarget(), "1002");
    QTest::keyClick(keyboardTarget(), Qt::Key_Return);
    settle();
    QCOMPARE(count("InvoiceDetails", R"("OrderID" = ?)", {c->invoiceNumber().toLongLong()}), 1);
    QCOMPARE(c->totals().total, Money::parse("1.51"));
    // The code box is empty here, so F1 opens the tender screen. With an amount typed first it
    // would tender that amount at once.
    QTest::keyClick(keyboardTarget(), Qt::Key_F1);
    QTRY_VERIFY(frmTenderIt::instance() && frmTenderIt::instance()->isVisible());
}

// The dialog opens with the focus in its amount box, each time: digits
// typed at once are the amount, and Enter in the comments presses OK.
void TestCashierDay::paidOutTakesTheAmountAtOnce()
{
    Fixture f;
    setUpDay();
    CounterBase *c = openCounter(false);
    // The second pass reuses the dialog the first one left behind, where the focus ended in the
    // comments. It shows that opening puts the focus back in the amount box.
    for (const char *amount : {"1250", "300"}) {
        onModal([](QWidget *w) { press(w, Qt::Key_F9); });
        onModal([amount](QWidget *w) {
            QTest::keyClicks(keyboardTarget(), amount);
            // Tab has to lead from the amount to the comments, since the text typed next is
            // checked as the stored comment.
            QTest::keyClick(keyboardTarget(), Qt::Key_Tab);
            QTest::keyClicks(keyboardTarget(), "Ice");
            QTest::keyClick(keyboardTarget(), Qt::Key_Return);
            // The outcome is noted first and a dialog still open is rejected before the check. A
            // failing QVERIFY leaves the handler at once, and the modal dialog would then stay up
            // and hold the test.
            const bool pressedOk = !w->isVisible();
            if (!pressedOk)
                static_cast<QDialog *>(w)->reject();
            QVERIFY(pressedOk);
        });
        QTest::mouseClick(c->findChild<QPushButton *>("cmdExtra"), Qt::LeftButton);
        settle();
    }
    QSqlQuery q = gConn().exec(R"(SELECT "PaidOut", "Comments" FROM "Invoices" WHERE "Type" = 'Paid Out'
                                  ORDER BY "InvoiceID")");
    QList<QPair<Money, QString>> stored;
    while (q.next())
        stored << qMakePair(Money::fromDb(q.value(0)), q.value(1).toString());
    // 1250 and 300 are read as cents, so 12.50 and 3.00 are stored, in the order of their document
    // numbers.
    QCOMPARE(stored, (QList<QPair<Money, QString>>{{Money::parse("12.50"), "Ice"}, {Money::parse("3.00"), "Ice"}}));
}

void TestCashierDay::noticeMidSaleGivesTheCounterBack_data()
{
    QTest::addColumn<bool>("closeDay"); // the other register's close day, or a message
    QTest::addColumn<bool>("touch");
    QTest::newRow("immediate message, keyboard counter") << false << false;
    QTest::newRow("close-day notice, keyboard counter") << true << false;
    QTest::newRow("immediate message, touch counter") << false << true;
}

// What the main window's polls show in the middle of a sale opens over the
// counter, and once it is closed the cashier tenders with F1 at once.
void TestCashierDay::noticeMidSaleGivesTheCounterBack()
{
    QFETCH(bool, closeDay);
    QFETCH(bool, touch);
    Fixture f;
    CounterBase *c = signedOnAtCounter(touch);
    QVERIFY(c);
    ring(c, "1001");
    // The tax is 8.25 % of 10.00, which is 0.825 and rounds to 0.83, so the sale stands at 10.83
    // when the notice arrives.
    QCOMPARE(c->totals().total, Money::parse("10.83"));

    OtherStation other;
    mdiPrincipal *main = mdiPrincipal::instance();
    QWidget *over = nullptr;
    onModal([&over, main](QWidget *w) {
        // The parent tells which window the notice was opened over. It is noted here because the
        // notice is closed by the click below.
        over = w->parentWidget();
        main->mobjTmr->stop(); // the lock stays: the next poll would show it again
        QTest::mouseClick(test::child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    });
    if (closeDay) {
        // The lock is taken in the name of register 1 with the present time, so it counts as a
        // live close day and not a stale one.
        other.exec(R"(UPDATE "ClosingDay" SET "CloseDay" = TRUE, "MachineKey" = '1', "LockTime" = ?)",
                   {QDateTime::currentSecsSinceEpoch()});
        // The poll is sped up to 50 ms only after the lock is written, so the test does not wait
        // for the normal interval.
        main->mobjTmr->setInterval(50);
    } else {
        OutgoingMessage m;
        m.text = "Call the office";
        m.senderId = "7";
        // The message goes to cashier 3, the one signed on at this counter, and has to be accepted
        // before waiting for it makes sense.
        QCOMPARE(sendMessage(m, {"3"}), SendRefusal::None);
        main->mobjTmrTwoMdi->setInterval(50);
    }
    // The wait ends when the handler has seen a notice. The comparison after it then tells whether
    // the counter, and not the main window, was its parent.
    QTRY_VERIFY(over);
    QCOMPARE(over, c);
    QTRY_COMPARE(QApplication::activeWindow(), c);
    QCOMPARE(keyboardTarget(), plu(c));
    QTest::keyClick(keyboardTarget(), Qt::Key_F1);
    QTRY_VERIFY(frmTenderIt::instance() && frmTenderIt::instance()->isVisible());
    QCOMPARE(frmTenderIt::instance()->lblTenderType->text(), QString("Cash"));
}

// Each row asks for one total of one cashier. Several rows can share a cashier, because one
// document feeds several totals: the return of c5 is looked at from six sides.
void TestCashierDay::shiftTotals_data()
{
    QTest::addColumn<QString>("cashier");
    QTest::addColumn<QString>("total");
    // The expected figure is parsed as Money, also for the rows about quantities, which
    // totalNamed() converts to match.
    QTest::addColumn<QString>("expected");
    // Each cashier has the documents of one case (stored in shiftTotals()).
    const std::tuple<const char *, const char *, const char *, const char *> rows[] = {
        {"payments on account in cash", "c1", "TotalRoa", "30.00"},
        {"payments on account count in cash", "c1", "Cash", "30.00"},
        {"payment on account by check", "c2", "Check", "15.00"},
        {"payment on account by check, total", "c2", "TotalRoa", "15.00"},
        {"cash less change", "c3", "Cash", "15.00"},
        {"change without cash", "c4", "Cash", "-5.00"},
        {"change without cash, check", "c4", "Check", "20.00"},
        {"return, cash back", "c5", "ReturnsCash", "10.00"},
        {"return, quantity", "c5", "ReturnedQty", "2"},
        {"return, tax credit", "c5", "TaxCredit", "0.80"},
        {"return, taxed quantity", "c5", "TaxedReturnedQty", "2"},
        {"return, taxable", "c5", "TaxableSales", "-10.00"},
        {"return, taxes", "c5", "TaxesCollected", "-0.80"},
        {"paid out", "c6", "PaidOut", "7.00"},
        {"drop, cash", "c6", "DropCash", "50.00"},
        {"drop, check", "c6", "DropCheck", "30.00"},
        {"drop, total", "c6", "DropTotal", "80.00"},
        {"adjustment", "c7", "TotalAdjustment", "12.00"},
        {"adjustment not a house charge", "c7", "HouseAccount", "8.00"},
        {"wic lines", "c8", "WIC", "8.33"},
        {"untaxed lines without wic", "c8", "UntaxedSales", "2.00"},
        {"non-taxable lines", "c8", "NonTaxableSales", "6.00"},
        {"food stamps, their change in cash", "c9", "FoodStamp", "20.00"},
        {"food-stamp change out of the cash", "c9", "Cash", "-3.00"},
        {"taxes as the counter rounds them", "c10", "TaxesCollected", "1.66"},
        {"debit and credit", "c10", "Debit", "10.00"},
        {"tax exempt", "c10", "TaxExempt", "-0.50"},
        {"nobody's documents", "c11", "Cash", "0"},
    };
    for (const auto &[name, cashier, total, expected] : rows)
        QTest::newRow(name) << QString(cashier) << QString(total) << QString(expected);
}

// The documents of all the cases are stored for each row, so a correct figure also shows that
// other cashiers' documents stay out of it. Cashier c11 has none and must come to 0.
void TestCashierDay::shiftTotals()
{
    QFETCH(QString, cashier);
    QFETCH(QString, total);
    QFETCH(QString, expected);
    Fixture f;
    // The type is written Roa in one document and ROA in the next, and both must count: 10 + 20 =
    // 30.00, in TotalRoa and in Cash alike.
    storeDoc("c1", "Roa", {{"Cash", "10"}});
    storeDoc("c1", "ROA", {{"Cash", "20"}});
    storeDoc("c2", "Roa", {{"Check", "15"}});
    // Cash is what stays in the drawer: 20.00 taken less 5.00 change is 15.00.
    storeDoc("c3", "Sales", {{"Cash", "20"}, {"Change", "5"}}, nullptr, {{"1", "15.00", "0"}});
    // Change leaves the drawer as cash even when the customer paid by check, so the check total
    // stays 20.00 and cash becomes -5.00.
    storeDoc("c4", "Sales", {{"Check", "20"}, {"Change", "5"}});
    // Two pieces come back at 5.00 with 8 % tax. Sales show it as negative, -10.00 taxable and
    // -0.80 tax, while the return totals are positive: 10.00 cash, 0.80 tax credit and a quantity
    // of 2.
    storeDoc("c5", "Sales", {}, nullptr, {{"-2", "5.00", "8"}});
    storeDoc("c6", "Paid Out", {{"PaidOut", "7"}});
    storeDoc("c6", "Drop", {{"DropCash", "50"}, {"DropCheck", "30"}});
    // An adjustment fills HouseAccount too, but must count just as an adjustment. The house total
    // of c7 is therefore the 8.00 of the sale below and not 20.00.
    storeDoc("c7", "ADJ", {{"ADJAmount", "12"}, {"HouseAccount", "12"}});
    storeDoc("c7", "Sales", {{"HouseAccount", "8"}});
    // The two documents with a serial number make the WIC total: 4.00 plus 0.33 tax, and 4.00
    // without tax, together 8.33. Non-taxable sales take the lines at rate 0 from both kinds of
    // document, 2.00 + 4.00 = 6.00, while untaxed sales have just the 2.00.
    storeDoc("c8", "Sales", {}, "123456789", {{"1", "4.00", "8.25"}});
    storeDoc("c8", "Sales", {}, "", {{"1", "2.00", "0"}});
    storeDoc("c8", "Sales", {}, "987654321", {{"1", "4.00", "0"}});
    // The food-stamp total keeps the full 20.00. The 3.00 given back is paid in cash and is taken
    // from the cash total, which becomes -3.00.
    storeDoc("c9", "Sales", {{"FoodStamp", "20"}, {"FSChange", "3"}});
    // Tax is rounded line by line: each 10.00 gives 0.825, rounded to 0.83, and two make 1.66.
    // Rounding once on 20.00 would give 1.65, so the example tells the two methods apart.
    storeDoc("c10", "Sales", {{"DebitCard", "10"}, {"TaxExempt", "-0.50"}}, nullptr,
                     {{"1", "10.00", "8.25"}, {"1", "10.00", "8.25"}});
    // The namespace is needed: inside this class the plain name shiftTotals means the test method
    // itself.
    QCOMPARE(totalNamed(pos::shiftTotals(cashier), total), Money::parse(expected));
}

// Follows the cashier report from a sale at the counter to the stored row, the paper and the
// sign-off, then runs a second report to show that rows add up over time.
void TestCashierDay::shiftReportSignsOff()
{
    Fixture f;
    setUpDay();
    addCashier("3", "Ann Smith", "3", "3333");
    // The printer depends on the environment variable: with it set the report is printed and its
    // text is read, without it the printer refuses and the test checks the message instead. The
    // stored row and the sign-off are checked in both cases.
    StationSettings::set(StationSettings::kCashPrinter,
                         qEnvironmentVariableIsEmpty("BRISQUELPOS_TEST_CUPS") ? "PosRefuses" : "PosPdf");
    signOn("3333");
    CounterBase *c = openCounter(false);
    ring(c, "1001");
    ring(c, "1002");
    ChangeSeen seen;
    // The handler for the change screen must be ready before the tender, because the tender
    // finishes the sale and that screen opens during the key press.
    seen.arm();
    // The sale is 10.83 + 1.51 = 12.34. Of the 20.00 given, 7.66 goes back, so the report must
    // show 12.34 as cash and not 20.00.
    tenderTyped(c, "2000", Qt::Key_F1);
    QVERIFY(seen.shown);
    inExtras(c, [](frmExtras *x) { press(x, Qt::Key_F2); });

    inExtras(c, [](frmExtras *x) { press(x, Qt::Key_F4); });
    QSqlRecord r = gConn().firstRow(R"(SELECT * FROM "ShiftReport_1")");
    QCOMPARE(r.value("CashierNumber").toString(), QString("3"));
    QCOMPARE(Money::fromDb(r.value("Cash")), Money::parse("12.34"));
    // The report works the tax out from the stored lines and the counter saved it with the
    // invoice. The two must agree to the cent.
    QCOMPARE(Money::fromDb(r.value("TaxesCollected")), Money::fromDb(one(R"(SELECT SUM("OrderTax") FROM "Invoices")")));
    QCOMPARE(Money::fromDb(r.value("TaxableSales")), Money::parse("10.00"));
    QCOMPARE(Money::fromDb(r.value("NonTaxableSales")), Money::parse("1.51"));
    QCOMPARE(r.value("NoSale").toInt(), 1);
    QCOMPARE(dateFromDb(r.value("Date")), QDate::currentDate());
    QCOMPARE(shift().gShiftNoSale, 1);
    // Signed off: the login is up, the session and the counter are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The login is waited for, as it may come up after the report's key press has returned.
    QTRY_VERIFY(loginUp());
    QVERIFY(!session().signedOn());
    QVERIFY(!one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '3')").toBool());
    QVERIFY(CounterWindows().isEmpty());
    if (qEnvironmentVariableIsEmpty("BRISQUELPOS_TEST_CUPS")) {
        // The failed print is reported last, after the row was stored, and it did not keep the
        // cashier from being signed off.
        QVERIFY2(f.lastText().startsWith("The shift report was not printed"), qPrintable(f.lastText()));
    } else {
        const QString text = printedText("SHIFT REPORT");
        QVERIFY2(text.contains("Ann Smith") && text.contains("$12.34"), qPrintable(text));
    }

    // The next report adds its row; the earlier one stays.
    signOn("3333");
    // No sale is made between the two reports. The second one must still add a row of its own and
    // sign off again.
    inExtras(openCounter(false), [](frmExtras *x) { press(x, Qt::Key_F4); });
    QCOMPARE(count("ShiftReport_1"), 2);
    QTRY_VERIFY(loginUp());
}

// Three sales finished at the counter, food-stamp change among them: both
// reports give what the drawer holds. Cash in: 1.51 + 2.00 = 3.51; change
// out in cash: 0.49, and food-stamp change 0.25 + 3.00; so -0.23 cash and
// 15.00 of food stamps.
void TestCashierDay::drawerFigures()
{
    Fixture f;
    setUpDay();
    addCashier("3", "Ann Smith", "3", "3333");
    const bool cups = !qEnvironmentVariableIsEmpty("BRISQUELPOS_TEST_CUPS");
    StationSettings::set(StationSettings::kCashPrinter, cups ? "PosPdf" : "PosRefuses");
    StationSettings::set(StationSettings::kCashCopies, "0");
    signOn("3333");
    CounterBase *c = openCounter(false);
    ChangeSeen seen;
    // $10.00 food stamps on $9.75 of eligible goods and $0.80 tax.
    ring(c, "2001");
    seen.arm();
    tenderTyped(c, "1000", Qt::Key_F6);
    // The sale is settled at the 9.75 of eligible goods, without the 0.80 tax. The remaining 0.25
    // of the 10.00 comes back as food-stamp change and not as ordinary change.
    QCOMPARE(QStringList({seen.change, seen.foodStampChange}), QStringList({"$0.00", "$0.25"}));
    // $1.51 cash.
    ring(c, "1002");
    seen.arm();
    tenderTyped(c, "151", Qt::Key_F1);
    QCOMPARE(seen.change, QString("$0.00"));
    // $5.00 food stamps on $2.00 eligible, then $2.00 cash on the $1.51 left.
    ring(c, "2002");
    ring(c, "1002");
    // No handler is armed for this tender because it does not finish the sale: the stamps cover
    // the 2.00 and leave 1.51. Their 3.00 of change is shown later, together with the change of
    // the last tender.
    tenderTyped(c, "500", Qt::Key_F6);
    QCOMPARE(c->totals().total, Money::parse("1.51"));
    seen.arm();
    tenderTyped(c, "200", Qt::Key_F1);
    QCOMPARE(QStringList({seen.change, seen.foodStampChange}), QStringList({"$0.49", "$3.00"}));

    const ShiftTotals shift = pos::shiftTotals("3");
    QCOMPARE(shift.cash, -Money::parse("0.23"));
    // Food stamps are counted at face value, 10.00 + 5.00, without taking off the 3.25 of change,
    // which has already lowered the cash.
    QCOMPARE(shift.foodStamp, Money::dollars(15));
    // The shift report's row and paper.
    StationSettings::set(StationSettings::kCashCopies, "1");
    inExtras(c, [](frmExtras *x) { press(x, Qt::Key_F4); });
    QSqlRecord r = gConn().firstRow(R"(SELECT * FROM "ShiftReport_1")");
    QCOMPARE(Money::fromDb(r.value("Cash")), -Money::parse("0.23"));
    QCOMPARE(Money::fromDb(r.value("FoodStamp")), Money::dollars(15));
    if (cups) {
        const QString text = printedText("SHIFT REPORT");
        QVERIFY2(text.contains("-$0.23") && text.contains("$15.00"), qPrintable(text));
    }
    // Close day counts the same documents the same way.
    QCOMPARE(countCloseDay(), 3);
    // The totals are read after countCloseDay() has gathered the three documents, so they describe
    // the counted set.
    const ShiftTotals day = closeDayTotals();
    QCOMPARE(day.cash, -Money::parse("0.23"));
    QCOMPARE(day.foodStamp, Money::dollars(15));
    // The two figures together, -0.23 + 15.00, equal what the three sales brought in: 9.75 + 1.51
    // + 3.51 = 14.77.
    QCOMPARE(day.cash + day.foodStamp, Money::parse("14.77"));
    storeTotalsRow("Closeday_report", day, DayOperations(), "3");
    QCOMPARE(count("Closeday_report", R"("Cash" = ? AND "FoodStamp" = ?)",
                   {(-Money::parse("0.23")).toDb(), Money::dollars(15).toDb()}),
             1);
    // The printed form is checked separately from the stored amount because of the negative cash,
    // where the minus sign stands before the dollar sign.
    const QVariantMap fields = totalsReportFields(TotalsReport::CloseDay, day, DayOperations(), "3");
    QCOMPARE(fields.value("Cash").toString(), QString("-$0.23"));
    QCOMPARE(fields.value("FoodStamp").toString(), QString("$15.00"));
    QTRY_VERIFY(loginUp());
}

void TestCashierDay::closeDayLock()
{
    Fixture f;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Puts the single lock row into a given state. A time of 0 is stored as a typed null, which
    // stands for a lock without a time.
    auto lockIs = [](bool held, const QString &key, qint64 time) {
        gConn().exec(R"(UPDATE "ClosingDay" SET "CloseDay" = ?, "MachineKey" = ?, "LockTime" = ?)",
                     {held, key, time ? QVariant(time) : QVariant(QMetaType::fromType<qlonglong>())});
    };
    // Register 2 asks in each case. taken tells whether it gets the lock, and warnsOthers whether
    // it sees a close day running elsewhere before it asks.
    struct Case {
        const char *name;
        bool held;
        const char *key;
        qint64 age; // seconds since its holder showed it was alive; -1: no time
        bool taken;
        bool warnsOthers;
    } cases[] = {
        {"free", false, "1", 0, true, false},
        {"held by another", true, "1", 5, false, true},
        {"stale", true, "1", kStaleSeconds + 5, true, false},
        {"held without a time", true, "1", -1, true, false},
        {"this register's", true, "2", 5, true, false},
    };
    for (const Case &c : cases) {
        // An age of -1 becomes time 0 and so a null. Other ages are counted back from now: with
        // kStaleSeconds + 5 the lock is just past the limit, with 5 it is well within it.
        lockIs(c.held, c.key, c.age < 0 ? 0 : now - c.age);
        // This must be asked before the lock is taken, since taking it rewrites the row that is
        // being judged.
        QCOMPARE(closeDayHeldElsewhere("2").has_value(), c.warnsOthers);
        QString holder;
        QVERIFY2(takeCloseDayLock("2", &holder) == c.taken, c.name);
        QSqlRecord r = gConn().firstRow(R"(SELECT * FROM "ClosingDay")");
        // The flag is set whichever way the case goes: either register 2 has taken the lock or
        // register 1 still holds it. MachineKey tells which.
        QCOMPARE(r.value("CloseDay").toBool(), true);
        QCOMPARE(r.value("MachineKey").toString(), QString(c.taken ? "2" : "1"));
        if (!c.taken)
            QCOMPARE(holder, QString("1"));
    }
    // A station that starts again clears the lock it left, not another's.
    lockIs(true, "1", now);
    clearOwnCloseDayLock("2");
    QVERIFY(one(R"(SELECT "CloseDay" FROM "ClosingDay")").toBool());
    lockIs(true, "2", now);
    clearOwnCloseDayLock("2");
    QVERIFY(!one(R"(SELECT "CloseDay" FROM "ClosingDay")").toBool());
}

// Closing the day moves several tables, and a failure in one of them must leave the others as they
// were. Otherwise documents could be missing from both the open and the closed tables.
void TestCashierDay::failedMoveKeepsTheDay()
{
    Fixture f;
    storeDoc("c1", "Sales", {{"Cash", "5"}});
    QVERIFY(takeCloseDayLock("2"));
    QCOMPARE(countCloseDay(), 1);
    // Without the history table the move cannot finish, which gives a failure in the middle of
    // real work.
    gConn().exec(R"(ALTER TABLE "POS_OPERATIONSHISTORY" RENAME TO "History_away")");
    QVERIFY_THROWS_EXCEPTION(DbError, closeTheDay());
    gConn().exec(R"(ALTER TABLE "History_away" RENAME TO "POS_OPERATIONSHISTORY")");
    QCOMPARE(count("Open_Shift"), 1);
    QCOMPARE(count("Closed_shift"), 0);
    // The counted document is still in Closeday and the lock is still set, so the close day is
    // left as it stood before the attempt.
    QCOMPARE(count("Closeday"), 1);
    QVERIFY(one(R"(SELECT "CloseDay" FROM "ClosingDay")").toBool());
}

void TestCashierDay::closeDayAcrossStations_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

void TestCashierDay::closeDayAcrossStations()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    setUpDay();
    addCashier("3", "Ann Smith", "3", "3333");
    StationSettings::set(StationSettings::kCashPrinter,
                         qEnvironmentVariableIsEmpty("BRISQUELPOS_TEST_CUPS") ? "PosRefuses" : "PosPdf");
    CloseDayTimings &t = closeDayTimings();
    // The times are cut to milliseconds and fit together: 30 ticks of 40 ms make the 1200 ms until
    // log-off, and 800 ms is where the notice returns after OK. Changing one alone would upset the
    // countdown checks below.
    t.noticeTick = 40;
    t.noticeBother = 800;
    t.noticeLogOff = 1200;
    t.progressStep = 10;
    t.runStart = 150;
    t.printPause = 10;
    OtherStation other;

    // This station is register 2; register 1 starts its close day.
    signOn("3333");
    CounterBase *c = openCounter(false);
    other.exec(R"(UPDATE "ClosingDay" SET "CloseDay" = TRUE, "MachineKey" = '1', "LockTime" = ?)",
               {QDateTime::currentSecsSinceEpoch()});
    // Close day here is refused, naming the register that runs it.
    inExtras(c, [](frmExtras *x) { press(x, Qt::Key_F3); });
    QCOMPARE(f.lastText(), QString("Register 1 is closing the day now."));
    // From here the main window's poll sees the other register's close day
    // at once (before, its notice could come ahead of Special Operations).
    mdiPrincipal::instance()->mobjTmr->setInterval(50);
    // A sale is left open on purpose, so that the forced log-off has something to put on hold.
    ring(c, "1001");
    const qint64 open = c->invoiceNumber().toLongLong();
    // Looked for after every event, so that the countdown is followed from
    // its first tick.
    QElapsedTimer waited;
    waited.start();
    // The loop looks again after at most a few milliseconds of events. The waiting macros check at
    // wider intervals and could miss the first 40 ms tick, which must read 30. After 10 seconds it
    // gives up and the check below fails.
    while (!(frmLogOff::instance() && frmLogOff::instance()->isVisible()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QVERIFY(frmLogOff::instance() && frmLogOff::instance()->isVisible());
    frmLogOff *notice = frmLogOff::instance();
    QCOMPARE(notice->windowTitle(), QString("Log Off"));
    QCOMPARE(notice->lblCloseDay->text(), QString("CLOSE DAY IN PROGRESS"));
    QCOMPARE(notice->lblClickOk->text(), QString("Click  OK to continue "));
    QStringList countdown;
    // The notice is the context object, so the connection ends with it and the stored pointer is
    // not used after it is gone.
    QObject::connect(notice->tmrIn, &QTimer::timeout, notice,
                     [&countdown, notice] { countdown << notice->lblLog->text(); });
    // OK hides it; it comes back, and the station still logs off at the end.
    QTest::qWait(150);
    // OK is clicked early in the 1200 ms, before the 800 ms mark, so there is time to see the
    // notice return before the log-off.
    notice->cmdOK->click();
    QVERIFY(!notice->isVisible());
    QTRY_VERIFY(frmLogOff::instance() && frmLogOff::instance()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(loginUp() && !session().signedOn(), 5000);
    // A full countdown has 30 entries. Up to two may be missing when timer ticks are skipped on a
    // busy machine, but the first and the last must be there.
    QVERIFY(countdown.size() >= 28);
    QCOMPARE(countdown.front(), QString("Login off in 30"));
    QCOMPARE(countdown.back(), QString("Login off in 1"));
    // The open sale is held with its lines; the cashier is signed off.
    QVERIFY(one(R"(SELECT "OnHold" FROM "Invoices" WHERE "InvoiceID" = ?)", {open}).toBool());
    QCOMPARE(count("InvoiceDetails", R"("OrderID" = ?)", {open}), 1);
    QVERIFY(!one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '3')").toBool());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(CounterWindows().isEmpty());

    // Register 1's close day ended half-way; its lock goes stale. The
    // other station cancels the held sale, and this one closes the day.
    other.exec(R"(UPDATE "ClosingDay" SET "LockTime" = ?)", {QDateTime::currentSecsSinceEpoch() - 600});
    // A sale on hold would refuse the close day, so it is removed, its lines first and then the
    // document.
    other.exec(R"(DELETE FROM "InvoiceDetails" WHERE "OrderID" = ?)", {open});
    other.exec(R"(DELETE FROM "Invoices" WHERE "InvoiceID" = ?)", {open});
    signOn("3333");
    c = openCounter(false);
    ring(c, "1002");
    ChangeSeen seen;
    seen.arm();
    tenderTyped(c, "500", Qt::Key_F1);
    QVERIFY(seen.shown);
    inExtras(c, [](frmExtras *x) { press(x, Qt::Key_F2); });
    // This document of cashier 5 belongs to the same day. It shows that close day counts the other
    // station's sales too, and its change of 1.00 lowers the cash.
    finishSale(other, 9001, "5", Money::parse("3.00"), Money::parse("1.00"));

    int asked = 0;
    bool titled = true;
    // This handler takes the place of the fixture's own, so it records each message itself to keep
    // f.shown complete.
    Ui::setHandler([&](const Ui::Shown &s) {
        f.shown.push_back(s);
        if (s.text != "Did Close Day Print?")
            return Ui::Answer::Ok;
        titled = titled && s.title == "Printed...";
        // The first two answers are No, which makes close day count and print again. The third is
        // Yes, so three report rows are expected at the end.
        if (++asked < 3)
            return Ui::Answer::No;
        // A sale the other station finishes after the last count stays.
        finishSale(other, 9002, "5", Money::parse("8.00"));
        return Ui::Answer::Yes;
    });
    bool progressed = false;
    inExtras(c, [&progressed](frmExtras *x) {
        // The look at the progress window is scheduled before F3, because the key press does not
        // return until the close day is over. At 100 ms the bar must have moved and the lock must
        // already be held.
        QTimer::singleShot(100, [&progressed] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *run = qobject_cast<frmCloseDayLogOff *>(w); run && run->isVisible())
                    progressed = run->ProgressBar1->value() > 0 && one(R"(SELECT "CloseDay" FROM "ClosingDay")").toBool();
        });
        press(x, Qt::Key_F3);
    });
    QVERIFY(progressed);
    QCOMPARE(asked, 3);
    QVERIFY(titled);
    QTRY_VERIFY(loginUp() && !session().signedOn());

    // Three counts, the same figures; the starting cashier's own report.
    QCOMPARE(count("Closeday_report"), 3);
    // The cash is 1.51 + 3.00 - 1.00 = 3.51 in each of the three rows. A repeated count must start
    // afresh and not add to the one before.
    QCOMPARE(count("Closeday_report", R"("Cash" = ? AND "CashierNumber" = '3' AND "NoSale" = 1)",
                   {(Money::parse("1.51") + Money::parse("3.00") - Money::parse("1.00")).toDb()}),
             3);
    // The cashier's own report is written once, although the day was counted three times.
    QCOMPARE(count("ShiftReport_1", R"("CashierNumber" = '3')"), 1);
    // The counted day is history; the late sale waits for the next day.
    QCOMPARE(count("Closed_shift"), 2);
    QCOMPARE(count("Closed_shift", R"("InvoiceID" = 9001 AND "FSChange" = ? AND "WIC" = TRUE)",
                   {Money::parse("1.00").toDb()}),
             1);
    // Sale 9002 came in after the last count, so it is in none of the reports and must not be
    // moved. Moving whatever is in Open_Shift at the end would lose its 8.00 from the figures.
    QCOMPARE(count("Open_Shift"), 1);
    QCOMPARE(one(R"(SELECT "InvoiceID" FROM "Open_Shift")").toLongLong(), 9002);
    QCOMPARE(count("POS_OPERATIONS"), 0);
    // The no-sale count moves to the history with its cashier, and the working table is left empty
    // for the next day.
    QCOMPARE(count("POS_OPERATIONSHISTORY", R"("CashierID" = '3' AND "NoSale" = 1)"), 1);
    QCOMPARE(count("Closeday"), 0);
    QSqlRecord lock = gConn().firstRow(R"(SELECT * FROM "ClosingDay")");
    QVERIFY(!lock.value("CloseDay").toBool());
    // Releasing the lock clears the flag but leaves the number of the register that held it last.
    QCOMPARE(lock.value("MachineKey").toString(), QString("2"));
    QVERIFY(!gCloseDayRunning());
}

// The loaded counters are one list: the shell's view (the windows) and the
// checkout's (the workspaces) follow every load and unload.
void TestCashierDay::loadedCountersInOneList()
{
    Fixture f;
    setUpDay();
    addCashier("3", "Ann Smith", "3", "3333");
    signOn("3333");
    // Turns the checkout's workspaces into their windows, so that both views can be compared as
    // plain lists of widgets.
    auto checkoutSees = [] {
        QList<QWidget *> windows;
        for (CounterWorkspace *ws : loadedCounters())
            windows << ws->counterWindow();
        return windows;
    };
    QVERIFY(CounterWindows().isEmpty() && checkoutSees().isEmpty());

    CounterBase *keyboard = openCounter(false);
    CounterBase *touch = openCounter(true);
    const QList<QWidget *> both{keyboard, touch};
    // The comparison covers the order as well: both views list the counters in the order they were
    // opened.
    QCOMPARE(CounterWindows(), both);
    QCOMPARE(checkoutSees(), both);
    // Closed is hidden, still loaded; unloaded is gone from both views.
    touch->hide();
    QCOMPARE(CounterWindows(), both);
    delete touch;
    QCOMPARE(CounterWindows(), QList<QWidget *>{keyboard});
    QCOMPARE(checkoutSees(), QList<QWidget *>{keyboard});

    // The shell's log-off hides every loaded counter and leaves it loaded.
    ring(keyboard, "1001");
    const qint64 open = keyboard->invoiceNumber().toLongLong();
    // The shell's log-off leaves the open sale on the hidden counter. The sign-off after it still
    // finds that counter in the list, which is how the sale gets put on hold.
    mdiPrincipal::instance()->LogOff();
    QVERIFY(keyboard->isHidden());
    QCOMPARE(CounterWindows(), QList<QWidget *>{keyboard});
    // The checkout's sign-off holds the sale on it and unloads it.
    SignOffStation(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The sale must be on hold in the database, because the counter that showed it is gone and
    // nothing else would remember it.
    QVERIFY(one(R"(SELECT "OnHold" FROM "Invoices" WHERE "InvoiceID" = ?)", {open}).toBool());
    QVERIFY(CounterWindows().isEmpty() && checkoutSees().isEmpty());

    // A reset unloads a counter that is still loaded, and the list is empty.
    QPointer<CounterBase> again = openCounter(false);
    QCOMPARE(CounterWindows(), QList<QWidget *>{again.data()});
    resetProgramState();
    // The guarded pointer turns null when the counter is destroyed, so this shows that the window
    // itself is gone by the time the reset returns, and not merely its entry in the list.
    QVERIFY(again.isNull() && CounterWindows().isEmpty() && !frmInvoiceEntry::instance());
}

// The macro creates the application object that the windows need and runs the tests. The generated
// moc code is included after it because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestCashierDay)
#include "tst_cashierday.moc"
