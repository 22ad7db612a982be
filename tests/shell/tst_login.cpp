// Signing on and off as a cashier does it: the password typed into the
// login, the rows written, the main window and the counters that follow.
#include "frmRestricted.h"
#include "programstate.h"
#include "frmSelection.h"
#include "modal.h"
#include "process.h"
#include "security.h"
#include "settings.h"
#include "shellscreens.h"
#include "shelltest.h"
#include "timefmt.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QWindow>

using namespace pos;
using pos::test::Fixture;

// Checks what signing on and off leaves behind in the database, in session() and shift(), and in
// the main window. A test builds a Fixture, adds cashiers and writes the station's settings before
// it types a password with test::typeLogin, because the sign-on acts on those settings. Results
// are mostly read back with plain SQL, so a window that looks right cannot hide a row that is
// wrong. Handlers that stand in for ending or restarting the program let a test go on past those
// points. Session, windows and handlers are shared by the whole process, so cleanup() resets the
// shell and the program state after each test.
class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        test::resetShell();
        resetProgramState();
    }
    void signOnMarksCashierAndRestoresShift_data() { engines(); }
    void signOnMarksCashierAndRestoresShift();
    void wrongOrEmptyPassword_data();
    void wrongOrEmptyPassword();
    void olderFormSignsOnOnceThenHoldsTheKey_data();
    void olderFormSignsOnOnceThenHoldsTheKey();
    void emptyCheckersTableDoesNothing();
    void salesStationOpensItsCounter_data();
    void salesStationOpensItsCounter();
    void refusedCounterStillCompletesSignOn();
    void failingWriteSignsNobodyOn();
    void failedCashierReadSignsNobodyOn_data();
    void failedCashierReadSignsNobodyOn();
    void signOnAgainKeepsCashierSignedOn();
    void signOnMessageForTheNewCashier_data() { engines(); }
    void signOnMessageForTheNewCashier();
    void reloginAfterSale();
    void logOffSignsOffAndLocks();
    void logOffLeavesLoginInFront();
    void closeBoxDoesNothing();
    void newDatabasePathSignsOffBeforeRestart();
    void failedSignOffIsToldAndTriedAgain();

private:
    // Stations share one database through PostgreSQL: the sign-on's
    // statements run on both engines.
    static void engines()
    {
        // The column name must stay "postgres", since engine() fetches it by that name;
        // olderFormSignsOnOnceThenHoldsTheKey_data declares it too for the same reason.
        QTest::addColumn<bool>("postgres");
        QTest::newRow("SQLite") << false;
        QTest::newRow("PostgreSQL") << true;
    }
    // Works only inside a test whose data function has the "postgres" column; QFETCH stops the
    // program when the column is missing.
    static Fixture::Engine engine()
    {
        QFETCH(bool, postgres);
        return postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite;
    }
    // The two cashiers differ in level, and later tests rely on it: cashier 1 gets 15 menu entries
    // and an enabled Database Path, cashier 3 a single entry and a disabled one.
    void standardCashiers()
    {
        test::addCashier("1", "Maria Lopez", "1", "1111", true);
        test::addCashier("3", "Ann Smith", "3", "3333");
    }
};

void TestLogin::signOnMarksCashierAndRestoresShift()
{
    // Asked before the Fixture is built, so that a run without a PostgreSQL server does not get as
    // far as opening one.
    if (engine() == Fixture::Engine::PostgreSQL)
        POS_REQUIRE_POSTGRES();
    Fixture f(engine());
    standardCashiers();
    // The station's number; the sign-on must copy it into the cashier's POSNumber.
    Settings::set("Current", "CHecked", "2");
    // Keeps the sign-on at the main menu. With "POS" it would go on to open a sales counter, as
    // salesStationOpensItsCounter shows.
    Settings::set("Station", "Setting", "BackOffice");
    // A saved shift for Ann, a stale ShiftReport row of hers and one of Maria's.
    gConn().insert("ShiftReportSave", {{"CashierID", "3"}, {"Cash", Money::parse("120.50").toDb()},
                                       {"TaxCredit", Money::parse("1.25").toDb()}, {"NoSale", 4},
                                       {"TotalReturns", 2}, {"QtyTaxCredit", 3}, {"TranCancel", 1},
                                       {"TranCanTotal", Money::parse("9.99").toDb()},
                                       {"TotalNumSales", Money::parse("300.00").toDb()}, {"QtyNumSales", 17}});
    // Differs from the saved shift in its cash, 1.00 against 120.50, so the checks can tell which
    // of the two rows survived.
    gConn().insert("ShiftReport", {{"CashierID", "3"}, {"Cash", Money::parse("1.00").toDb()}});
    gConn().insert("ShiftReport", {{"CashierID", "1"}, {"Cash", Money::parse("5.00").toDb()}});

    test::typeLogin("3333");

    QCOMPARE(test::one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '3')").toBool(), true);
    QCOMPARE(test::one(R"(SELECT "POSNumber" FROM "Checkers" WHERE "IDNumber" = '3')").toString(), QString("2"));
    QCOMPARE(dateFromDb(test::one(R"(SELECT "DateLastLogged" FROM "Checkers" WHERE "IDNumber" = '3')")),
             QDate::currentDate());
    QVERIFY(!test::one(R"(SELECT "TimeLastLogged" FROM "Checkers" WHERE "IDNumber" = '3')").toString().isEmpty());
    // One row, not two: the saved shift replaces the stale row instead of joining it. The count
    // for cashier 1 shows that the replacement is limited to the cashier who signs on.
    QCOMPARE(test::count("ShiftReport", R"("CashierID" = '3')"), 1);
    QCOMPARE(test::count("ShiftReport", R"("CashierID" = '1')"), 1);
    QCOMPARE(Money::fromDb(test::one(R"(SELECT "Cash" FROM "ShiftReport" WHERE "CashierID" = '3')")),
             Money::parse("120.50"));
    // The column changes its name on the way: TaxCredit in ShiftReportSave becomes TotalTaxCredit
    // in ShiftReport.
    QCOMPARE(Money::fromDb(test::one(R"(SELECT "TotalTaxCredit" FROM "ShiftReport" WHERE "CashierID" = '3')")),
             Money::parse("1.25"));
    QCOMPARE(test::one(R"(SELECT "QtyNumSales" FROM "ShiftReport" WHERE "CashierID" = '3')").toInt(), 17);

    // The counters in memory must come from the same saved row as the table. The quantities and
    // amounts differ from field to field, so most mix-ups between two counters show.
    const ShiftCounters &k = shift();
    QCOMPARE(k.gShiftNoSale, 4);
    QCOMPARE(k.gShiftTotalReturns, 2);
    QCOMPARE(k.gShiftTaxCredit, Money::parse("1.25"));
    QCOMPARE(k.gShiftQtyTaxCredit, 3);
    QCOMPARE(k.gShiftTranCancelQty, 1);
    QCOMPARE(k.gShiftTranCancelTotal, Money::parse("9.99"));
    QCOMPARE(k.gShiftTotalNumSales, Money::parse("300.00"));
    QCOMPARE(k.gShiftQtyNumSales, 17);

    QCOMPARE(session().gCashierID, QString("3"));
    QVERIFY(!session().gSupervisor);
    mdiPrincipal *mw = mdiPrincipal::instance();
    QVERIFY(mw && mw->isVisible());
    QCOMPARE(mw->panel(2), QString("3"));
    QCOMPARE(mw->panel(3), QString("Cashier Name: Ann Smith"));
    QCOMPARE(mw->panel(1), "Database path: " + DbTarget::parse(f.dbPath())->describe());
    QVERIFY(!mw->mnuFileDatabasePath->isEnabled());
    // Both timers must run from the sign-on onwards; newDatabasePathSignsOffBeforeRestart checks
    // that they stop again.
    QVERIFY(mw->mobjTmr->isActive() && mw->mobjTmr->interval() == 8000);
    QVERIFY(mw->mobjTmrTwoMdi->isActive() && mw->mobjTmrTwoMdi->interval() == 1000);
    QVERIFY(!test::loginUp());
    QVERIFY(f.shown.empty());
}

// The two OK buttons refuse in different ways: the keyboard's with a message box, the touch one
// with a label on the login that goes away by itself. Each is tried with a wrong and an empty
// password.
void TestLogin::wrongOrEmptyPassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("touch");
    QTest::newRow("wrong, keyboard OK") << "1234" << false;
    QTest::newRow("wrong, touch OK") << "1234" << true;
    QTest::newRow("empty, keyboard OK") << "" << false;
    QTest::newRow("empty, touch OK") << "" << true;
}

void TestLogin::wrongOrEmptyPassword()
{
    QFETCH(QString, typed);
    QFETCH(bool, touch);
    Fixture f;
    standardCashiers();
    // A row with an older hash makes sure that a failed attempt is compared with that form too and
    // still leaves it as it was.
    test::addCashier("8", "Old Hash", "3", test::olderHash("8888"), false, true);
    test::addCashier("9", "No Password", "1", "", true, true); // an empty stored value signs nobody on
    // Sorted by IDNumber, because SQL promises no row order without it and the two lists are
    // compared position by position.
    auto passwords = [] {
        QStringList all;
        QSqlQuery q = gConn().exec(R"(SELECT "Password" FROM "Checkers" ORDER BY "IDNumber")");
        while (q.next())
            all << q.value(0).toString();
        return all;
    };
    const QStringList before = passwords();

    test::typeLogin(typed, touch);
    frmPassLogin *l = frmPassLogin::instance();
    QVERIFY(test::loginUp());
    // Stored passwords are rewritten only by a successful sign-on, so a refused one must leave
    // each row unchanged.
    QCOMPARE(passwords(), before);
    QCOMPARE(l->txtPassword->text(), QString());
    QCOMPARE(test::count("Checkers", R"("SignedOn" = TRUE)"), 0);
    QVERIFY(!session().signedOn());
    QVERIFY(!mdiPrincipal::instance());
    if (touch) {
        QVERIFY(f.shown.empty());
        QVERIFY(l->Label1->isVisible());
        QCOMPARE(l->Label1->text(), QString("Invalid password, please try again..."));
        QCOMPARE(l->tmrHide->interval(), 1500);
        // The label hides after 1500 ms; the limit of 3000 ms leaves a slow machine twice that
        // time.
        QTRY_VERIFY_WITH_TIMEOUT(l->Label1->isHidden(), 3000);
    } else {
        QCOMPARE(f.shown.size(), size_t(1));
        QCOMPARE(f.lastText(), QString("Password entered is not valid."));
        QCOMPARE(f.shown.back().title, QString("Failed..."));
        QCOMPARE(f.shown.back().icon, Ui::Icon::Critical);
    }
}

void TestLogin::olderFormSignsOnOnceThenHoldsTheKey_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<bool>("hashed"); // an argon2id string of its own, else a clear text
    QTest::newRow("clear text, SQLite") << false << false;
    QTest::newRow("argon2id string, SQLite") << false << true;
    QTest::newRow("clear text, PostgreSQL") << true << false;
    QTest::newRow("argon2id string, PostgreSQL") << true << true;
}

// A cashier of an upgraded store whose password is still of an older form
// signs on with it; from then on the row holds the password's store key.
void TestLogin::olderFormSignsOnOnceThenHoldsTheKey()
{
    QFETCH(bool, hashed);
    if (engine() == Fixture::Engine::PostgreSQL)
        POS_REQUIRE_POSTGRES();
    Fixture f(engine());
    standardCashiers();
    // Kept to show later that converting cashier 5's password touches no other row.
    const QString maria = test::storedPassword("1");
    test::addCashier("5", "Rosa Diaz", "3", hashed ? test::olderHash("5555") : "5555", false, true);

    test::typeLogin("5555");
    QVERIFY(!test::loginUp());
    QCOMPARE(session().gCashierID, QString("5"));
    QCOMPARE(mdiPrincipal::instance()->panel(3), QString("Cashier Name: Rosa Diaz"));
    // This comparison works because keyFor() yields the same key each time for one password in one
    // store. The row must now hold that key instead of the older form.
    QCOMPARE(test::storedPassword("5"), Passwords::keyFor(gConn(), "5555"));
    QCOMPARE(test::storedPassword("1"), maria);

    // Another cashier, then Rosa again by her key; a wrong password finds nobody.
    test::typeLogin("1111");
    QCOMPARE(session().gCashierID, QString("1"));
    test::typeLogin("5555");
    QCOMPARE(session().gCashierID, QString("5"));
    // One character short of the right password, so a match on the beginning alone would be caught
    // here.
    test::typeLogin("555");
    QVERIFY(test::loginUp());
    QCOMPARE(f.lastText(), QString("Password entered is not valid."));
    // A refused attempt does not sign off whoever was at work: cashier 5 stays in the session
    // although the login is up.
    QCOMPARE(session().gCashierID, QString("5"));
}

// With no cashiers at all the login stays up and silent, unlike a wrong password among existing
// ones, which is told.
void TestLogin::emptyCheckersTableDoesNothing()
{
    Fixture f;
    test::typeLogin("1111");
    QVERIFY(f.shown.empty());
    QVERIFY(test::loginUp());
    QVERIFY(!mdiPrincipal::instance());
}

void TestLogin::salesStationOpensItsCounter_data()
{
    QTest::addColumn<QString>("touchSetting"); // "-" for a missing value
    QTest::addColumn<QString>("counter");
    // A missing setting counts as touch enabled; in these rows only "False" leads to the plain
    // counter.
    QTest::newRow("touch setting missing") << "-" << "frmTouchInvoiceEntry";
    QTest::newRow("touch enabled") << "True" << "frmTouchInvoiceEntry";
    QTest::newRow("touch off") << "False" << "frmInvoiceEntry";
}

void TestLogin::salesStationOpensItsCounter()
{
    QFETCH(QString, touchSetting);
    QFETCH(QString, counter);
    Fixture f;
    standardCashiers();
    test::OpenedScreens screens;
    screens.record({"frmInvoiceEntry", "frmTouchInvoiceEntry"});
    Settings::set("Station", "Setting", "POS");
    if (touchSetting != "-")
        Settings::set("TouchScreen", "Enabled", touchSetting);

    test::typeLogin("3333");
    // Comparing the whole list proves three things at once: the right counter opened, it opened
    // once, and the other one did not open.
    QCOMPARE(screens.opened, QStringList{counter});
    QVERIFY(!mdiPrincipal::instance()->menu()->isEnabled()); // the counter is in front
    QVERIFY(!test::loginUp());
}

void TestLogin::refusedCounterStillCompletesSignOn()
{
    Fixture f;
    standardCashiers();
    test::OpenedScreens screens;
    screens.record({"frmInvoiceEntry", "frmTouchInvoiceEntry"});
    Settings::set("Station", "Setting", "POS");
    Settings::set("TouchScreen", "Enabled", "False");
    // With these flags cashier 3, of level 3, may not open the counter, so the sign-on runs into
    // the supervisor's override.
    test::setLevels("Invoice Entry", true, true, false, false);

    bool overrideShown = false;
    // Escape declines the override. The type of the dialog is noted first, so that some other
    // modal window cannot pass for it.
    test::onModal([&](QWidget *w) {
        overrideShown = qobject_cast<frmRestricted *>(w) != nullptr;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    test::typeLogin("3333");
    QVERIFY(overrideShown);
    QVERIFY(screens.opened.isEmpty());
    // Signed on to the main menu, with the refusal told.
    QVERIFY(!test::loginUp());
    QCOMPARE(session().gCashierID, QString("3"));
    QCOMPARE(test::one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '3')").toBool(), true);
    mdiPrincipal *mw = mdiPrincipal::instance();
    // The menu is usable here, whereas an opened counter disables it; otherwise the cashier would
    // be left with neither.
    QVERIFY(mw->isVisible() && mw->menu()->isEnabled());
    QCOMPARE(mw->panel(2), QString("3"));
    QCOMPARE(f.shown.size(), size_t(1));
    QCOMPARE(f.shown.back().title, QString("Access..."));
}

void TestLogin::failingWriteSignsNobodyOn()
{
    Fixture f;
    standardCashiers();
    gConn().insert("ShiftReportSave", {{"CashierID", "3"}, {"Cash", Money::parse("1.00").toDb()}});
    gConn().exec(R"(DROP TABLE "ShiftReport")"); // the shift copy fails after Checkers was written

    test::typeLogin("3333");
    QCOMPARE(f.shown.size(), size_t(1));
    QVERIFY(f.lastText().startsWith("The sign-on could not be saved"));
    QCOMPARE(f.shown.back().title, QString("Failed..."));
    // The update of Checkers had gone through before the shift copy failed, so a false value here
    // means that both belong to one transaction and were rolled back together.
    QCOMPARE(test::one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '3')").toBool(), false);
    // Null and not an older date, because this cashier had never signed on before.
    QVERIFY(test::one(R"(SELECT "DateLastLogged" FROM "Checkers" WHERE "IDNumber" = '3')").isNull());
    QVERIFY(!session().signedOn());
    QVERIFY(!mdiPrincipal::instance());
    QVERIFY(test::loginUp());
}

void TestLogin::failedCashierReadSignsNobodyOn_data()
{
    QTest::addColumn<QString>("table"); // the table whose read fails
    QTest::addColumn<bool>("touch");
    QTest::newRow("the cashiers, keyboard OK") << "Checkers" << false;
    QTest::newRow("the cashiers, touch OK") << "Checkers" << true;
    QTest::newRow("the store's salt, keyboard OK") << "PasswordSalt" << false;
}

// Not "Password entered is not valid." nor nothing at all: the cashier is
// told the cashiers could not be read, and nobody is signed on.
void TestLogin::failedCashierReadSignsNobodyOn()
{
    QFETCH(QString, table);
    QFETCH(bool, touch);
    Fixture f;
    standardCashiers();
    test::hideTable(table);
    // Announced before the login is typed, since the failure is logged during the sign-on itself.
    test::expectLogged(kCashiersUnread);
    test::typeLogin("3333", touch);
    // The table must be back before the checks below, which read Checkers themselves.
    test::hideTable(table, false);
    QCOMPARE(f.shown.size(), size_t(1));
    QCOMPARE(f.lastText(), QString(kCashiersUnread));
    QCOMPARE(f.shown.back().title, QString("Failed..."));
    QVERIFY(test::loginUp());
    // A failed read is told in a message box for the touch OK as well; the label is kept for a
    // wrong password.
    QVERIFY(frmPassLogin::instance()->Label1->isHidden());
    QCOMPARE(frmPassLogin::instance()->txtPassword->text(), QString());
    QCOMPARE(test::count("Checkers", R"("SignedOn" = TRUE)"), 0);
    QVERIFY(test::one(R"(SELECT "DateLastLogged" FROM "Checkers" WHERE "IDNumber" = '3')").isNull());
    QVERIFY(!session().signedOn());
    QVERIFY(!mdiPrincipal::instance());

    // Once the table reads again, the same password signs on.
    test::typeLogin("3333", touch);
    QCOMPARE(session().gCashierID, QString("3"));
    // Still the one message from the failed attempt: the successful sign-on adds none.
    QCOMPARE(f.shown.size(), size_t(1));
}

void TestLogin::signOnAgainKeepsCashierSignedOn()
{
    // The menu is rebuilt at each sign-on without signing anybody off; a
    // different cashier taking over the station signs the previous one off.
    Fixture f;
    standardCashiers();
    Settings::set("Current", "CHecked", "4");
    test::typeLogin("1111");
    QCOMPARE(mdiPrincipal::instance()->menu()->lstSelections->count(), 15);
    QVERIFY(mdiPrincipal::instance()->mnuFileDatabasePath->isEnabled());
    // The same cashier again: signing off the previous one must not hit the cashier who is just
    // signing on.
    test::typeLogin("1111");
    QCOMPARE(test::one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '1')").toBool(), true);
    QCOMPARE(test::one(R"(SELECT "POSNumber" FROM "Checkers" WHERE "IDNumber" = '1')").toString(), QString("4"));

    test::typeLogin("3333");
    QCOMPARE(test::one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '1')").toBool(), false);
    QCOMPARE(test::one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '3')").toBool(), true);
    // The list is rebuilt for the new level and not added to: from 15 entries down to 1.
    QCOMPARE(mdiPrincipal::instance()->menu()->lstSelections->count(), 1);
    QCOMPARE(mdiPrincipal::instance()->menu()->lstSelections->item(0)->text(), QString("Invoice Entry (F5)"));
    QVERIFY(!mdiPrincipal::instance()->mnuFileDatabasePath->isEnabled());
}

void TestLogin::signOnMessageForTheNewCashier()
{
    if (engine() == Fixture::Engine::PostgreSQL)
        POS_REQUIRE_POSTGRES();
    Fixture f(engine());
    standardCashiers();
    const QDate today = QDate::currentDate();
    // Dates are given relative to today, so the messages are due or not due on whatever day the
    // test runs.
    auto message = [&](const QString &cashier, const QString &text, QDate from, QDate to, bool now = false) {
        gConn().insert("Messages", {{"CashierID", cashier}, {"Message", text}, {"Inmediate", now},
                                    {"DateFrom", dateToDb(from)}, {"DateTo", dateToDb(to)}});
    };
    message("1", "For Maria", today, today);
    // Of cashier 3's four messages two are due at sign-on. "Last day" comes first and ends today,
    // so it is deleted once shown; "All week" has five days left and stays. "Right now" carries
    // the Inmediate flag and "Tomorrow" has not begun, so neither may turn up here.
    message("3", "Last day", today.addDays(-2), today);
    message("3", "All week", today.addDays(-1), today.addDays(5));
    message("3", "Right now", today, today, true);
    message("3", "Tomorrow", today.addDays(1), today.addDays(2));

    // Maria signs on first; then Ann: each sees her own message only.
    test::typeLogin("1111");
    QCOMPARE(f.lastText(), QString("For Maria"));
    test::typeLogin("3333");
    // Two messages after two sign-ons: one for each cashier, although cashier 3 has another one
    // due.
    QCOMPARE(f.shown.size(), size_t(2));
    QCOMPARE(f.lastText(), QString("Last day"));
    QCOMPARE(f.shown.back().title, QString("Sign On Message..."));
    QCOMPARE(test::count("Messages", R"("Message" = 'Last day')"), 0); // shown on its last day: gone
    // One message per sign-on: the next one at the next sign-on, and kept.
    test::typeLogin("3333");
    QCOMPARE(f.lastText(), QString("All week"));
    QCOMPARE(test::count("Messages", R"("Message" = 'All week')"), 1);
    // Activations between sign-ons show nothing more.
    const size_t before = f.shown.size();
    // Calls the activation handler directly, so the check does not hang on the window system's
    // focus.
    mdiPrincipal::instance()->Activate();
    QCOMPARE(f.shown.size(), before);
}

void TestLogin::reloginAfterSale()
{
    Fixture f;
    standardCashiers();
    Settings::set("Station", "Setting", "POS");
    Settings::set("TouchScreen", "Enabled", "False");
    QWidget counter;
    counter.setObjectName("frmInvoiceEntry");
    int counterOpens = 0;
    // Stands in for the real counter and counts its openings. It refers to local variables, so the
    // provider is taken out again at the end of the test.
    Screens::provide(Screens::kInvoiceEntry, [&](QWidget *) {
        ++counterOpens;
        counter.show();
    });
    test::typeLogin("1111");
    QCOMPARE(counterOpens, 1);
    QVERIFY(counter.isVisible());

    // After the sale: the login per sale.
    ReloginAfterSale(&counter, kInvoiceEntry);
    // The counter is only hidden; it is the same widget that comes back after the next sign-on.
    QVERIFY(counter.isHidden());
    QVERIFY(!mdiPrincipal::instance()->menu()->isEnabled());
    QVERIFY(test::loginUp());
    QVERIFY(frmPassLogin::instance()->chameleonButton1->isHidden());
    QVERIFY(session().gReloginAfterSale);
    // The login remembers which counter it was called from, and this is how the next sign-on finds
    // its way back there.
    QCOMPARE(session().gLoginReturnCounter, int(kInvoiceEntry));

    // Ann signs on for the next sale: Maria is signed off, the counter is back.
    test::typeLogin("3333");
    QVERIFY(!test::loginUp());
    QVERIFY(!session().gReloginAfterSale);
    QVERIFY(counter.isVisible());
    // The counter comes back through its provider, which raises the count from 1 to 2, and is not
    // merely made visible again.
    QCOMPARE(counterOpens, 2);
    QCOMPARE(session().gCashierID, QString("3"));
    QCOMPARE(mdiPrincipal::instance()->panel(2), QString("3"));
    QCOMPARE(test::one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '1')").toBool(), false);
    QCOMPARE(test::one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '3')").toBool(), true);
    Screens::provide(Screens::kInvoiceEntry, {});
}

void TestLogin::logOffSignsOffAndLocks()
{
    Fixture f;
    standardCashiers();
    Settings::set("Current", "CHecked", "2");
    int ended = 0;
    test::typeLogin("1111");
    // Counts instead of quitting; the real ending would take the test program down with it.
    mdiPrincipal::setEndProgram([&] { ++ended; });
    mdiPrincipal *mw = mdiPrincipal::instance();

    mw->mnuLogOff->trigger();
    QCOMPARE(test::one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '1')").toBool(), false);
    // The station number is cleared together with the mark. A null column reads as an empty string
    // here, so either form passes.
    QCOMPARE(test::one(R"(SELECT "POSNumber" FROM "Checkers" WHERE "IDNumber" = '1')").toString(), QString());
    QVERIFY(!session().signedOn());
    QCOMPARE(mw->panel(2), QString());
    QVERIFY(!mw->menu()->isEnabled());
    QVERIFY(!mw->mnuLogOff->isEnabled());
    QVERIFY(test::loginUp());

    // The next sign-on unlocks the window.
    test::typeLogin("3333");
    // The same window object is locked at log-off and unlocked at sign-on; the pointer taken
    // before the log-off stays in use.
    QVERIFY(mw->menu()->isEnabled());
    QCOMPARE(mw->panel(2), QString("3"));

    // Log off, then Exit from the login: the program ends, nobody signed on.
    mw->mnuLogOff->trigger();
    QTest::keyClick(frmPassLogin::instance()->txtPassword, Qt::Key_F3);
    QCOMPARE(ended, 1);
    // Ending the program closes the connection, so the test has to open the database again before
    // it can read the rows.
    QVERIFY(!gConn().isOpen());
    QVERIFY(gConn().open(f.dbPath(), QString()));
    QCOMPARE(test::count("Checkers", R"("SignedOn" = TRUE)"), 0);
}

void TestLogin::logOffLeavesLoginInFront()
{
    Fixture f;
    standardCashiers();
    test::typeLogin("1111");
    mdiPrincipal *mw = mdiPrincipal::instance();
    // Alt+F reaches the menu bar only through an active window, so the test waits for that before
    // it presses a key.
    QVERIFY(QTest::qWaitForWindowActive(mw));
    // File > Log Off from the keyboard, as the cashier does it.
    QTest::keyClick(mw, Qt::Key_F, Qt::AltModifier);
    QMenu *file = mw->findChild<QMenu *>("mnuFile");
    // The menu must be open before L is sent, or the key would not meet the Log Off entry.
    QTRY_VERIFY(file->isVisible());
    QTest::keyClick(file, Qt::Key_L);
    QTRY_VERIFY(test::loginUp());
    frmPassLogin *login = frmPassLogin::instance();
    QVERIFY(!mw->menu()->isEnabled());
    // The login is the main window's own window, which the window system
    // stacks above it, and it has the keyboard once the menu has gone.
    QVERIFY(login->windowHandle());
    QCOMPARE(login->windowHandle()->transientParent(), mw->windowHandle());
    // Activation and focus arrive from the window system in their own time, hence the waits
    // instead of plain comparisons.
    QTRY_COMPARE(QApplication::activeWindow(), login);
    QTRY_COMPARE(QApplication::focusWidget(), login->txtPassword);
    // The keys go to whatever has the focus, not to txtPassword by name, so a login without the
    // keyboard would fail the test.
    QTest::keyClicks(QApplication::focusWidget(), "3333");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QCOMPARE(mw->panel(2), QString("3"));
    QVERIFY(!test::loginUp());
}

void TestLogin::closeBoxDoesNothing()
{
    Fixture f;
    standardCashiers();
    int ended = 0;
    test::typeLogin("1111");
    mdiPrincipal::setEndProgram([&] { ++ended; });
    mdiPrincipal *mw = mdiPrincipal::instance();
    // close() returns false when the window ignores the close event, which is what the close box
    // amounts to.
    QVERIFY(!mw->close());
    QVERIFY(mw->isVisible());
    QCOMPARE(ended, 0);
    QCOMPARE(test::one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '1')").toBool(), true);
    // The File menu's Exit signs off and ends.
    QPointer<mdiPrincipal> alive = mw;
    mw->mnuFileExit->trigger();
    QCOMPARE(ended, 1);
    QVERIFY(gConn().open(f.dbPath(), QString()));
    QCOMPARE(test::one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '1')").toBool(), false);
}

void TestLogin::newDatabasePathSignsOffBeforeRestart()
{
    Fixture f;
    standardCashiers();
    registerShellScreens();
    QStringList restarts;
    // Takes the place of the real restart. Each call adds one entry, so the list checked below
    // shows both how often it was asked for and with which arguments.
    Process::setRestartHandler([&](const QStringList &a) { restarts << a.join(' '); });
    test::typeLogin("1111");
    mdiPrincipal *mw = mdiPrincipal::instance();
    QVERIFY(mw->mnuFileDatabasePath->isEnabled());
    bool fromMenu = false;
    QString notice;
    test::onModal([&](QWidget *w) {
        // The screen must know that it was opened from the menu; the label carries that as the
        // text "True".
        fromMenu = test::child<QLabel>(w, "lblFromMenu")->text() == "True";
        // The notice is up before anything is changed.
        auto *info = test::child<QLabel>(w, "lblInfo");
        // A label that has its text but is hidden counts as no notice, hence the empty string.
        notice = info->isVisible() ? info->text() : QString();
        test::child<QLineEdit>(w, "txtPath")->setText(f.dir() + "/other.db");
        QTest::keyClick(w, Qt::Key_F2);
    });
    mw->mnuFileDatabasePath->trigger();
    QVERIFY(fromMenu);
    QCOMPARE(notice, QString("Changing database path will logoff the system..."));
    QCOMPARE(restarts, QStringList{""});
    // With the timers stopped, neither can fire between the sign-off and the restart.
    QVERIFY(!mw->mobjTmr->isActive() && !mw->mobjTmrTwoMdi->isActive());
    QCOMPARE(test::one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '1')").toBool(), false);
    QCOMPARE(Settings::get("DBPATH", "PATH"), f.dir() + "/other.db");
}

// A sign-off that cannot be saved is told. The program does not end with
// the cashier marked signed on, and a log-off locks the station all the
// same: the next sign-on signs the cashier off in its own transaction.
void TestLogin::failedSignOffIsToldAndTriedAgain()
{
    Fixture f;
    standardCashiers();
    Settings::set("Current", "CHecked", "2");
    int ended = 0;
    test::typeLogin("1111");
    mdiPrincipal::setEndProgram([&] { ++ended; });
    mdiPrincipal *mw = mdiPrincipal::instance();
    auto signedOn = [](const QString &id) {
        return test::one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = ?)", {id}).toBool();
    };
    // Makes only sign-offs fail: the trigger fires when SignedOn is about to become FALSE, so a
    // sign-on, which writes TRUE, still goes through. RAISE is SQLite's own, and the Fixture uses
    // that engine here.
    gConn().exec(R"(CREATE TRIGGER "fail_signoff" BEFORE UPDATE OF "SignedOn" ON "Checkers"
                    WHEN NEW."SignedOn" = FALSE BEGIN SELECT RAISE(ABORT, 'disk full'); END)");
    const QString sentence = "The sign-off could not be saved; the cashier is still signed on.";

    // Exit from the menu: the program goes on, the cashier at work.
    test::expectLogged(sentence);
    mw->mnuFileExit->trigger();
    QCOMPARE(f.lastText(), sentence);
    QCOMPARE(f.shown.back().title, QString("Failed..."));
    // The sign-off comes before the ending, so its failure stops the exit: no end, the database
    // still open and the menu usable.
    QCOMPARE(ended, 0);
    QVERIFY(gConn().isOpen());
    QVERIFY(mw->isVisible() && mw->menu()->isEnabled());
    QVERIFY(signedOn("1"));

    // Log Off: the window locks and the login comes up, nobody at work;
    // Exit from the login does not end the program either.
    test::expectLogged(sentence);
    mw->mnuLogOff->trigger();
    QCOMPARE(f.shown.size(), size_t(2));
    QVERIFY(test::loginUp());
    // Unlike Exit, Log Off locks the window even though the row still says signed on; the lock
    // does not wait for the database.
    QVERIFY(!mw->menu()->isEnabled() && !mw->mnuLogOff->isEnabled());
    QCOMPARE(mw->panel(2), QString());
    QVERIFY(signedOn("1"));
    // Each failing attempt logs the sentence once more, so it is announced anew before each.
    test::expectLogged(sentence);
    QTest::keyClick(frmPassLogin::instance()->txtPassword, Qt::Key_F3);
    QCOMPARE(f.shown.size(), size_t(3));
    // Exit from the login tries the sign-off again although the session is already empty, and
    // gives up ending the program when that fails too.
    QCOMPARE(ended, 0);
    QVERIFY(test::loginUp());
    QVERIFY(signedOn("1"));

    gConn().exec(R"(DROP TRIGGER "fail_signoff")");
    test::typeLogin("3333");
    QCOMPARE(session().gCashierID, QString("3"));
    // The sign-on of cashier 3 makes up for what failed before: cashier 1 loses both the mark and
    // the station number.
    QVERIFY(!signedOn("1"));
    QCOMPARE(test::one(R"(SELECT "POSNumber" FROM "Checkers" WHERE "IDNumber" = '1')").toString(), QString());
    QVERIFY(signedOn("3"));
    mw->mnuFileExit->trigger();
    QCOMPARE(ended, 1);
    // Still the three messages of the three failed attempts; the sign-on and the final exit add
    // none.
    QCOMPARE(f.shown.size(), size_t(3));
}

// Creates the QApplication that the widgets need and hands the command line to QTest, so a single
// test or data row can be run by name.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
