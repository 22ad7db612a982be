// The access check and its supervisor override, as callers see them.
#include "cashierlookup.h"
#include "programstate.h"
#include "frmRestricted.h"
#include "modal.h"
#include "passwords.h"
#include "security.h"
#include "supervisor.h"
#include "shelltest.h"

#include <QLabel>
#include <QLineEdit>

// Makes the enum storable in a QVariant, which the "result" column of passwordChange_data and its
// QFETCH need. The macro has to stand at global scope, so the name is written out in full.
Q_DECLARE_METATYPE(pos::CashierLookup::PasswordChange)

using namespace pos;
using pos::test::Fixture;

// Qt Test runs each private slot as a test; a slot ending in _data fills a table first, and its
// partner then runs once per row. Tests build their own Fixture and cashiers, so no row relies on
// what another left behind.
class TestAccess : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row, also after a failed one.
    // The test's local Fixture has already been destroyed by then.
    void cleanup()
    {
        test::resetShell();
        resetProgramState();
    }
    void checkByLevelAndName_data();
    void checkByLevelAndName();
    void overrideByPassword_data();
    void overrideByPassword();
    void supervisorApprovalSaysWhoIsRequired();
    void flagsAreSetAfreshAtEveryCheck();
    void unreadableCheckRefusesAndLogs_data();
    void unreadableCheckRefusesAndLogs();
    void unreadableCashiersAreToldInTheOverride_data();
    void unreadableCashiersAreToldInTheOverride();
    void firstMatchKeepsTableOrder();
    void firstRowInIdentifierOrderWins_data();
    void firstRowInIdentifierOrderWins();
    void passwordChange_data();
    void passwordChange();
};

void TestAccess::checkByLevelAndName_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("formName");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<bool>("dialog");
    // The expected text of Label2: each allowed level followed by "- ", so levels 1 and 3 give "1-
    // 3- ". It stays empty where nobody is allowed or no dialog opens.
    QTest::addColumn<QString>("levelsShown");
    // "Registers" allows levels 1 and 3 in these cases; "Wic Serial" none.
    QTest::newRow("level 1 allowed") << "1" << "Registers" << true << false << "";
    QTest::newRow("level 3 allowed") << "3" << "Registers" << true << false << "";
    QTest::newRow("level 2 refused") << "2" << "Registers" << false << true << "1- 3- ";
    QTest::newRow("level 4 refused") << "4" << "Registers" << false << true << "1- 3- ";
    // Levels 0, empty and 5 lie outside the four flags that setLevels takes, so no row can allow
    // them. The dialog still opens, because the name itself has a row.
    QTest::newRow("level 0 never") << "0" << "Registers" << false << true << "1- 3- ";
    QTest::newRow("empty level never") << "" << "Registers" << false << true << "1- 3- ";
    QTest::newRow("level 5 never") << "5" << "Registers" << false << true << "1- 3- ";
    QTest::newRow("name allowing nobody") << "1" << "Wic Serial" << false << true << "";
    // Differs from the row above: a name whose row allows nobody can still be overridden, so the
    // dialog opens, while a name with no row is refused without one.
    QTest::newRow("name without a row") << "1" << "No Such Screen" << false << false << "";
}

void TestAccess::checkByLevelAndName()
{
    QFETCH(QString, level);
    QFETCH(QString, formName);
    QFETCH(bool, granted);
    QFETCH(bool, dialog);
    QFETCH(QString, levelsShown);
    Fixture f;
    test::addCashier("7", "Pat", level, "7777");
    test::setLevels("Registers", true, false, true, false);
    test::setLevels("Wic Serial", false, false, false, false);

    bool seen = false;
    QString shown, sentence;
    bool sentenceAlone = false;
    // The handler is set before CheckSecurity because that call does not return until the dialog
    // is closed, and it is set only for rows that expect a dialog.
    if (dialog)
        test::onModal([&](QWidget *w) {
            seen = qobject_cast<frmRestricted *>(w) != nullptr;
            QCOMPARE(w->windowTitle(), QString("Security Authorization Required"));
            shown = test::child<QLabel>(w, "Label2")->text();
            // What the cashier reads: one sentence with the levels in it.
            auto *label1 = test::child<QLabel>(w, "Label1");
            // Visibility has to be read while the dialog is up, since a closed window's children
            // all report as not visible. Label2 carries the levels as text but stays hidden, so
            // Label1 must show them.
            sentenceAlone = label1->isVisible() && !test::child<QLabel>(w, "Label2")->isVisible();
            sentence = label1->text();
            // Escape leaves the dialog without a password, so the refusal stands when
            // CheckSecurity returns.
            QTest::keyClick(w, Qt::Key_Escape);
        });
    CheckSecurity("7", formName);
    QCOMPARE(access().gAccessGranted, granted);
    // gAccessDenied follows the dialog, not the refusal: "No Such Screen" leaves both flags false.
    QCOMPARE(access().gAccessDenied, dialog);
    QCOMPARE(seen, dialog);
    if (dialog) {
        QCOMPARE(shown, levelsShown);
        QVERIFY(sentenceAlone);
        // The list's own trailing space separates it from the last word: "1- 3- " reads "Level 1-
        // 3- required".
        QCOMPARE(sentence, levelsShown.isEmpty() ? QString("Security Authorization is required, Level required")
                                                 : "Security Authorization is required, Level " + levelsShown +
                                                       "required");
        QCOMPARE(access().gRestrictedName, formName);
    }
    // An unknown cashier is refused without a dialog, whatever the name.
    CheckSecurity("nobody", "Registers");
    // In the refused rows gAccessDenied was true until this call, so the check also shows that it
    // is cleared.
    QVERIFY(!access().gAccessGranted && !access().gAccessDenied);
}

void TestAccess::overrideByPassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("granted");
    QTest::newRow("a level-1 supervisor grants") << "1111" << true;
    QTest::newRow("one whose password is still in the clear") << "5555" << true;
    // This password does find a cashier, but James is level 2 and "Registers" allows only 1 and 3.
    // Knowing a valid password is not enough; its owner's level decides.
    QTest::newRow("the refused cashier's own password") << "2222" << false;
    QTest::newRow("a level-4 cashier, not allowed either") << "4444" << false;
    QTest::newRow("wrong password") << "9999" << false;
    QTest::newRow("empty password") << "" << false;
}

void TestAccess::overrideByPassword()
{
    QFETCH(QString, typed);
    QFETCH(bool, granted);
    Fixture f;
    // The fifth argument sets the supervisor flag. The sixth, used for Rosa below, stores the
    // password exactly as given instead of as its key.
    test::addCashier("1", "Maria", "1", "1111", true);
    test::addCashier("2", "James", "2", "2222");
    test::addCashier("4", "Ann", "4", "4444");
    test::addCashier("5", "Rosa", "1", "5555", true, true);
    test::setLevels("Registers", true, false, true, false);

    bool invalidShown = false;
    test::onModal([&](QWidget *w) {
        auto *dlg = qobject_cast<frmRestricted *>(w);
        QVERIFY(dlg);
        QTest::keyClicks(dlg->txtPassword, typed);
        QTest::keyClick(dlg->txtPassword, Qt::Key_Return); // OK is the default button
        // A granted password closes the dialog, so this branch runs only for a refusal and
        // invalidShown otherwise stays false.
        if (dlg->isVisible()) {
            // Refused: the message, the whole text selected, the dialog up.
            invalidShown = f.lastText() == frmRestricted::kInvalid && f.shown.back().title == "Invalid...";
            QCOMPARE(dlg->txtPassword->selectedText(), typed);
            QVERIFY(access().gAccessDenied && !access().gAccessGranted);
            // A refused password leaves the dialog up, so it must be cancelled here or
            // AccessAllowed would not return.
            QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
        }
    });
    // AccessAllowed is given only the form name and takes the cashier from the session. Level 2 is
    // refused, so the dialog opens in every row.
    session().gCashierID = "2";
    const bool allowed = AccessAllowed("Registers");
    QCOMPARE(allowed, granted);
    QCOMPARE(access().gAccessGranted, granted);
    // A granted override clears the denial that was set while the dialog was up, so here the two
    // flags end as opposites.
    QCOMPARE(access().gAccessDenied, !granted);
    QCOMPARE(invalidShown, !granted);
}

void TestAccess::supervisorApprovalSaysWhoIsRequired()
{
    // The counters' approval (cancel, the age override) asks for a
    // supervisor, not for a level.
    Fixture f;
    test::addCashier("1", "Maria", "1", "1111", true);
    test::addCashier("3", "Ann", "3", "3333");
    session().gCashierID = "3";
    QString sentence;
    test::onModal([&](QWidget *w) {
        // Read before the password is typed, because the right one closes the dialog.
        sentence = test::child<QLabel>(w, "Label1")->text();
        QTest::keyClicks(test::child<QLineEdit>(w, "txtPassword"), "1111");
        QTest::keyClick(test::child<QLineEdit>(w, "txtPassword"), Qt::Key_Return);
    });
    QVERIFY(SupervisorApproves(nullptr));
    QCOMPARE(sentence, QString("Security Authorization is required, Supervisor required"));
}

void TestAccess::flagsAreSetAfreshAtEveryCheck()
{
    Fixture f;
    test::addCashier("1", "Maria", "1", "1111", true);
    // No levels are set in this test: the Fixture comes with a "Registers" row that lets level 1
    // in.
    CheckSecurity("1", "Registers");
    QVERIFY(access().gAccessGranted);
    CheckSecurity("1", "No Such Screen");
    QVERIFY(!access().gAccessGranted && !access().gAccessDenied);
    // A database that cannot be read refuses too.
    CheckSecurity("1", "Registers");
    // The check just before the drop leaves gAccessGranted true, so a failed read that merely kept
    // the old flags would show up below.
    gConn().exec(R"(DROP TABLE "SecurityLevels")");
    CheckSecurity("1", "Registers");
    QVERIFY(!access().gAccessGranted && !access().gAccessDenied);
}

void TestAccess::unreadableCheckRefusesAndLogs_data()
{
    QTest::addColumn<QString>("table"); // the table whose read fails
    QTest::newRow("the security levels") << "SecurityLevels";
    QTest::newRow("the cashiers") << "Checkers";
}

// Refusing is the safe answer of a check that cannot be read; the log
// keeps why, and no override is offered.
void TestAccess::unreadableCheckRefusesAndLogs()
{
    QFETCH(QString, table);
    Fixture f;
    test::addCashier("1", "Maria", "1", "1111", true);
    session().gCashierID = "1";
    test::hideTable(table);
    // The expected log line is announced before the call that writes it. AccessAllowed and
    // LevelAllows each log once, hence the second announcement.
    test::expectLogged(R"(the access check for "Registers" could not be read, so it refused)");
    QVERIFY(!AccessAllowed("Registers"));
    QVERIFY(!access().gAccessGranted && !access().gAccessDenied);
    test::expectLogged(R"(the access check for "Registers" could not be read, so it refused)");
    QVERIFY(!LevelAllows("1", "Registers"));
    // The supervisor flag is read from "Checkers", so IsSupervisor fails only in that row.
    if (table == "Checkers") {
        test::expectLogged("the supervisor flag of a cashier could not be read, so it refused");
        QVERIFY(!IsSupervisor("1"));
    }
    test::hideTable(table, false);
    QVERIFY(f.shown.empty());
    // The same cashier passes once the table is back, so a failed read is not remembered.
    QVERIFY(AccessAllowed("Registers") && IsSupervisor("1"));
}

void TestAccess::unreadableCashiersAreToldInTheOverride_data()
{
    QTest::addColumn<bool>("supervisor"); // the counters' supervisor approval, else the access override
    QTest::newRow("access override") << false;
    QTest::newRow("supervisor approval") << true;
}

// The supervisor's password meets a table that cannot be read: not
// "Invalid Cashier Authorization.", but the sentence, and the dialog stays
// up for another try.
void TestAccess::unreadableCashiersAreToldInTheOverride()
{
    QFETCH(bool, supervisor);
    Fixture f;
    test::addCashier("1", "Maria", "1", "1111", true);
    test::addCashier("3", "Ann", "3", "3333");
    test::setLevels("Registers", true, false, false, false);
    session().gCashierID = "3";
    bool stayedUp = false, grantedAfter = false;
    test::onModal([&](QWidget *w) {
        auto *password = test::child<QLineEdit>(w, "txtPassword");
        // Hidden only once the dialog is open: the check that opens it has to read this table
        // first, and would otherwise refuse without a dialog.
        test::hideTable("Checkers");
        test::expectLogged(kCashiersUnread);
        // setText replaces whatever the field holds, so both tries are exactly "1111".
        password->setText("1111");
        QTest::keyClick(password, Qt::Key_Return);
        test::hideTable("Checkers", false);
        stayedUp = w->isVisible();
        // The same password once the table reads again.
        password->setText("1111");
        QTest::keyClick(password, Qt::Key_Return);
        grantedAfter = !w->isVisible();
    });
    QVERIFY(supervisor ? SupervisorApproves(nullptr) : AccessAllowed("Registers"));
    QVERIFY(stayedUp && grantedAfter);
    // Two tries give one message: the failed read is told, and the second try just closes the
    // dialog.
    QCOMPARE(f.shown.size(), size_t(1));
    QCOMPARE(f.lastText(), QString(kCashiersUnread));
    QCOMPARE(f.shown.back().title, QString("Failed..."));
}

void TestAccess::firstMatchKeepsTableOrder()
{
    // Two cashiers with one password: the first in table order wins, also
    // when the older hashes are checked side by side.
    const QString h = test::olderHash("same");
    // The hash of "same" stands at 3 and at 5, and one clear text at 1 among the hashes.
    QStringList stored = {test::olderHash("a"), "clear", test::olderHash("b"), h, test::olderHash("c"), h};
    // One thread checks in sequence, six give one per entry. Whichever finishes first, the answer
    // for "same" must be 3 and not 5.
    for (int threads : {1, 2, 6}) {
        QCOMPARE(CashierLookup::firstMatch(stored, "same", threads), 3);
        QCOMPARE(CashierLookup::firstMatch(stored, "clear", threads), 1);
        QCOMPARE(CashierLookup::firstMatch(stored, "c", threads), 4);
        QCOMPARE(CashierLookup::firstMatch(stored, "none", threads), -1);
        QCOMPARE(CashierLookup::firstMatch(stored, "", threads), -1);
    }
    QCOMPARE(CashierLookup::firstMatch({""}, "", 1), -1); // an empty stored value never matches
}

void TestAccess::firstRowInIdentifierOrderWins_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

// Rows of an older form left from before the upgrade may share a password
// with a row that holds its key: the first in identifier order still wins.
void TestAccess::firstRowInIdentifierOrderWins()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    const QString older = test::olderHash("same");
    // All four rows answer to "same": "1" in clear text, "2" and "4" as an older hash, and "3" as
    // its key.
    test::addCashier("1", "A", "3", "same", false, true);
    test::addCashier("2", "B", "3", older, false, true);
    test::addCashier("3", "C", "3", "same");
    test::addCashier("4", "D", "3", older, false, true);
    const QString key = test::storedPassword("3");

    // No second row may hold a key.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             gConn().exec(R"(UPDATE "Checkers" SET "Password" = ? WHERE "IDNumber" = '4')", {key}));

    // "1" wins; it cannot take the key that "3" holds, so it stays as it was.
    QCOMPARE(CashierIdByPassword("same"), QString("1"));
    QCOMPARE(test::storedPassword("1"), QString("same"));
    // Asked again because a lookup may rewrite the row it finds; the first one must not have
    // changed who wins.
    QCOMPARE(CashierIdByPassword("same"), QString("1"));
    gConn().exec(R"(UPDATE "Checkers" SET "Password" = 'other' WHERE "IDNumber" = '1')");
    QCOMPARE(CashierIdByPassword("same"), QString("2"));
    // With no older row before it, the key's row; "4" after it is left alone.
    gConn().exec(R"(DELETE FROM "Checkers" WHERE "IDNumber" = '2')");
    QCOMPARE(CashierIdByPassword("same"), QString("3"));
    QCOMPARE(test::storedPassword("3"), key);
    QCOMPARE(test::storedPassword("4"), older);
    // No row holds the key of "other", so this lookup also turns the clear text in row "1" into
    // its key, as the next line reads back.
    QCOMPARE(CashierIdByPassword("other"), QString("1"));
    QCOMPARE(test::storedPassword("1"), Passwords::keyFor(gConn(), "other"));
}

void TestAccess::passwordChange_data()
{
    QTest::addColumn<QString>("cashier");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<CashierLookup::PasswordChange>("result");
    using C = CashierLookup::PasswordChange;
    QTest::newRow("a new password") << "2" << "2020" << C::Stored;
    // The cashier's own row does not count as a conflict, so setting the same password again
    // succeeds.
    QTest::newRow("the cashier's own again") << "2" << "2222" << C::Stored;
    QTest::newRow("own clear text, now as a key") << "5" << "5555" << C::Stored;
    QTest::newRow("another cashier's key") << "2" << "1111" << C::HeldByAnother;
    QTest::newRow("another cashier's clear text") << "2" << "5555" << C::HeldByAnother;
    QTest::newRow("another cashier's older hash") << "2" << "6666" << C::HeldByAnother;
    QTest::newRow("empty") << "2" << "" << C::Empty;
    QTest::newRow("no such cashier") << "9" << "9999" << C::NoCashier;
}

// Cashier maintenance: a password is stored as its key, and one that another
// cashier has (in any form) is refused, so a password names one cashier.
void TestAccess::passwordChange()
{
    QFETCH(QString, cashier);
    QFETCH(QString, typed);
    QFETCH(CashierLookup::PasswordChange, result);
    Fixture f;
    test::addCashier("1", "Maria", "1", "1111", true);
    test::addCashier("2", "James", "2", "2222");
    test::addCashier("5", "Old", "3", "5555", false, true);
    test::addCashier("6", "Older", "3", test::olderHash("6666"), false, true);
    const QString before = test::storedPassword(cashier);

    // heldByAnother also answers true for an empty password, although setPassword reports that
    // case separately as Empty.
    const bool refused = result == CashierLookup::PasswordChange::HeldByAnother
        || result == CashierLookup::PasswordChange::Empty;
    if (result != CashierLookup::PasswordChange::NoCashier)
        QCOMPARE(CashierLookup::heldByAnother(typed, cashier), refused);
    // setPassword makes the same check itself, so a refused password leaves the stored value as it
    // was.
    QCOMPARE(CashierLookup::setPassword(cashier, typed), result);
    if (result != CashierLookup::PasswordChange::Stored) {
        QCOMPARE(test::storedPassword(cashier), before);
        return;
    }
    QCOMPARE(test::storedPassword(cashier), Passwords::keyFor(gConn(), typed));
    QCOMPARE(CashierIdByPassword(typed), cashier);
    // Once "2" changes to "2020", the old "2222" finds nobody; when "5" is the one changed, it
    // still finds "2". The row that sets "2222" again is left out, as the password stays valid.
    if (typed != "2222")
        QCOMPARE(CashierIdByPassword("2222"), cashier == "2" ? QString() : QString("2"));
}

// Supplies main with the application object that widgets need. The moc file is included after it
// because a Q_OBJECT class declared in a .cpp needs its generated code in the same unit.
QTEST_MAIN(TestAccess)
#include "tst_access.moc"
