// The main menu as a signed-on cashier uses it, and the security level
// editor it opens.
#include "frmAccessToForms.h"
#include "programstate.h"
#include "frmRestricted.h"
#include "frmSelection.h"
#include "modal.h"
#include "securitylevels.h"
#include "settings.h"
#include "shelltest.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>

using namespace pos;
using pos::test::Fixture;

namespace {
// signOnAs records openings of these screens by name, and cleanup gives each of them an empty
// opener again. frmAccessToForms is not among them, so a test that wants its opening recorded has
// to provide an opener itself.
const QStringList kScreens = {"frmcashiercombo", "frmInvoiceEntry", "frmTouchInvoiceEntry", "frmDeptCat", "frmMain",
                              "frmTax", "frmRegisters", "frmLocationInfo", "frmWicSearch", "frmChangePrices",
                              "frmReceiving", "frmStart", "frmElectronicJournal", "frmInvoiceLookUp",
                              "frmCustomerMain", "frmManagementForm", "frmShipPayment", "frmVendorsMain",
                              "frmItemMessagesMain", "frmMessageStatementForm", "frmCashMonSendMessa",
                              "frmQuickService", "frmDBBackup", "frmSmokeless", "frmDeptsMain",
                              "frmLoadingButtonConfig"};
}

// One object serves every test and data row, so whatever a test leaves in the shell, the screen
// openers or the program state has to be undone in cleanup.
class TestMenu : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each data row, also when a check in the row has failed and returned
    // early.
    void cleanup()
    {
        test::resetShell();
        for (const QString &s : kScreens)
            Screens::provide(s, {});
        resetProgramState();
    }
    void buttonsAndKeysByLevel_data();
    void buttonsAndKeysByLevel();
    void registerF5PicksTheCounter_data();
    void registerF5PicksTheCounter();
    void supervisorListEntries();
    void editorRoundTrip_data();
    void editorRoundTrip();
    void editorRefusesARowWithoutLevel();
    void editorCancelWritesNothing();
    void editorBoxesStandUnderTheirHeadings();

private:
    // Needs a live Fixture, since it writes cashiers to the database. The password picks who signs
    // on: "1111" is the level 1 cashier, "3333" the level 3 one. The list of opened screens is
    // emptied first because it outlives the single test. Returns null when there is no main window
    // after the login.
    frmSelection *signOnAs(const QString &password)
    {
        test::addCashier("1", "Maria Lopez", "1", "1111", true);
        test::addCashier("3", "Ann Smith", "3", "3333");
        screens.opened.clear();
        screens.record(kScreens);
        test::typeLogin(password);
        return mdiPrincipal::instance() ? mdiPrincipal::instance()->menu() : nullptr;
    }
    test::OpenedScreens screens;
};

void TestMenu::buttonsAndKeysByLevel_data()
{
    QTest::addColumn<QString>("button"); // a button's name, or "key:" and the key
    QTest::addColumn<QString>("screen");
    // False means that the level 3 cashier must get the frmRestricted dialog instead of the
    // screen; level 1 is expected to get in on every row.
    QTest::addColumn<bool>("cashierMay"); // a level-3 cashier, by the new database's levels
    QTest::newRow("Deptmnt/Catg. F6") << "Command7" << "frmDeptCat" << false;
    QTest::newRow("Register Setup F9") << "Command3" << "frmRegisters" << false;
    QTest::newRow("Reports #2") << "Command13" << "frmStart" << false;
    QTest::newRow("Employee Management") << "cmdEmployeeMgmnt" << "frmAccessToForms" << false;
    QTest::newRow("Statements (asks itself)") << "Command16" << "frmMessageStatementForm" << true;
    QTest::newRow("Cashiers F4 (its menu asks)") << "Command1" << "frmcashiercombo" << true;
    QTest::newRow("key F6") << "key:F6" << "frmDeptCat" << false;
    QTest::newRow("key 3") << "key:3" << "frmElectronicJournal" << false;
    QTest::newRow("key 9") << "key:9" << "frmItemMessagesMain" << false;
}

void TestMenu::buttonsAndKeysByLevel()
{
    QFETCH(QString, button);
    QFETCH(QString, screen);
    QFETCH(bool, cashierMay);
    // Each row runs once per cashier, with a new Fixture each time, so the second sign-on starts
    // from a new database.
    for (const QString &password : {QString("1111"), QString("3333")}) {
        Fixture f;
        frmSelection *menu = signOnAs(password);
        QVERIFY(menu);
        const bool mayOpen = password == "1111" || cashierMay;
        if (screen == "frmAccessToForms")
            Screens::provide(screen, [&](QWidget *) { screens.opened << screen; });
        bool refused = false;
        // The handler has to be in place before the key or click that brings the dialog up. It
        // notes whether the dialog really is frmRestricted, then cancels it so that the test can
        // go on.
        if (!mayOpen)
            test::onModal([&](QWidget *w) {
                refused = qobject_cast<frmRestricted *>(w) != nullptr;
                QTest::mouseClick(test::child<QPushButton>(w, "cmdCancel"), Qt::LeftButton);
            });
        // F6 needs its own branch because the general one sends only the last character: "key:3"
        // becomes '3', but "key:F6" would become '6'.
        if (button == "key:F6")
            QTest::keyClick(menu->lstSelections, Qt::Key_F6);
        else if (button.startsWith("key:"))
            QTest::keyClick(menu->lstSelections, button.back().toLatin1());
        else
            QTest::mouseClick(menu->buttons.at(button), Qt::LeftButton);
        // The whole list is compared, so a second opening fails as well. For "key F6", cashier
        // 1111 must give exactly frmDeptCat, and 3333 an empty list with refused set.
        QCOMPARE(screens.opened, mayOpen ? QStringList{screen} : QStringList{});
        QCOMPARE(refused, !mayOpen);
        test::resetShell();
    }
}

// A touchSetting of "-" means that no setting is written at all, which is a different case from a
// stored "False". The last name in opened is the counter itself; a name before it is expected only
// on the first opening.
void TestMenu::registerF5PicksTheCounter_data()
{
    QTest::addColumn<QString>("touchSetting");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("missing: keyboard") << "-" << QStringList{"frmInvoiceEntry"};
    QTest::newRow("False: keyboard") << "False" << QStringList{"frmInvoiceEntry"};
    QTest::newRow("True: touch, loading notice first")
        << "True" << QStringList{"frmLoadingButtonConfig", "frmTouchInvoiceEntry"};
}

void TestMenu::registerF5PicksTheCounter()
{
    QFETCH(QString, touchSetting);
    QFETCH(QStringList, opened);
    Fixture f;
    if (touchSetting != "-")
        Settings::set("TouchScreen", "Enabled", touchSetting);
    frmSelection *menu = signOnAs("3333");
    QTest::keyClick(menu->lstSelections, Qt::Key_F5);
    QCOMPARE(screens.opened, opened);
    // Opening a counter disables the menu. The recorded screen never closes to enable it again, so
    // the test does that by hand before each further step.
    QVERIFY(!menu->isEnabled());
    // The loading notice only once per sign-on.
    menu->setEnabled(true);
    screens.opened.clear();
    QTest::mouseClick(menu->buttons.at("Command6"), Qt::LeftButton);
    // In the "True" row this expects frmTouchInvoiceEntry alone, without frmLoadingButtonConfig.
    QCOMPARE(screens.opened, QStringList{opened.back()});

    // Refused: nothing is shown and the menu stays enabled.
    menu->setEnabled(true);
    screens.opened.clear();
    // Both counters are limited to level 1, so cashier 3 is refused whichever one the row's
    // setting picks. The levels change after sign-on, so this also needs them to be looked up when
    // the key is pressed.
    test::setLevels("Invoice Entry", true, false, false, false);
    test::setLevels("Touch Invoice Entry", true, false, false, false);
    test::onModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    QTest::keyClick(menu->lstSelections, Qt::Key_F5);
    QVERIFY(screens.opened.isEmpty());
    QVERIFY(menu->isEnabled());
}

void TestMenu::supervisorListEntries()
{
    Fixture f;
    frmSelection *menu = signOnAs("1111");
    QCOMPARE(menu->lstSelections->count(), 15);
    QCOMPARE(menu->lstSelections->item(14)->text(), QString("Tenders (# 6)"));
    menu->lstSelections->setCurrentRow(2); // "Departments (F6)"
    QTest::keyClick(menu->lstSelections, Qt::Key_F2);
    // The list is not cleared from here on, so the later comparisons show that the following keys
    // added nothing.
    QCOMPARE(screens.opened, QStringList{"frmDeptsMain"});
    menu->lstSelections->setCurrentRow(14); // "Tenders (# 6)": nothing
    QTest::keyClick(menu->lstSelections, Qt::Key_F2);
    QCOMPARE(screens.opened, QStringList{"frmDeptsMain"});
    // The numeric pad's digits are not the menu's keys.
    QTest::keyClick(menu->lstSelections, Qt::Key_3, Qt::KeypadModifier);
    // A plain 3 opens frmElectronicJournal for this cashier in buttonsAndKeysByLevel, so only the
    // keypad modifier makes the difference here.
    QCOMPARE(screens.opened, QStringList{"frmDeptsMain"});
}

void TestMenu::editorRoundTrip_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

void TestMenu::editorRoundTrip()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    // Leaves one form name without a row, so that the editor has to show it with cleared boxes and
    // insert it on saving.
    gConn().exec(R"(DELETE FROM "SecurityLevels" WHERE "FormName" = 'About')");
    test::setLevels("Tax", true, false, true, false);
    test::setLevels("CancelT", true, true, false, false);
    {
        // The inner scope destroys this editor before the table is read and a second editor is
        // built, so nothing can be carried over in the widgets.
        frmAccessToForms dlg;
        // 78 form names times 4 levels.
        QCOMPARE(dlg.chkLevel.size(), size_t(312));
        QVERIFY(dlg.box("Tax", 1)->isChecked() && !dlg.box("Tax", 2)->isChecked());
        QVERIFY(dlg.box("Tax", 3)->isChecked() && !dlg.box("Tax", 4)->isChecked());
        QVERIFY(!dlg.box("About", 1)->isChecked()); // no row: cleared boxes
        // isHidden is used because the dialog is not shown yet: isVisible would be false for every
        // child, whatever the state of its frame.
        QVERIFY(dlg.fraInvoiceentry->isHidden() && dlg.fraRestTouch->isHidden());
        dlg.show();
        dlg.resize(720, 500); // a resize keeps unsaved ticks
        QTest::mouseClick(dlg.Option1, Qt::LeftButton);
        QVERIFY(dlg.fraRestTouch->isVisible());
        // Tax goes from 1010 to 1100 and CancelT from 1100 to 1101, so the save has to both set
        // and clear levels.
        dlg.box("Tax", 2)->setChecked(true);
        dlg.box("Tax", 3)->setChecked(false);
        dlg.box("CancelT", 4)->setChecked(true);
        dlg.resize(700, 640);
        QVERIFY(dlg.box("Tax", 2)->isChecked());
        QTest::mouseClick(dlg.Option2, Qt::LeftButton);
        // Without a tick here the About row would have no level, and the update would be refused
        // as in editorRefusesARowWithoutLevel.
        dlg.box("About", 2)->setChecked(true);
        QTest::mouseClick(dlg.cmdUpdate, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    QVERIFY(f.shown.empty());
    // Gives one digit per level, level one first. All matching rows are appended, so a missing row
    // gives an empty string and a duplicate gives eight digits; comparing with four digits also
    // proves that there is exactly one row.
    auto levels = [](const QString &name) {
        QSqlQuery q = gConn().exec(R"(SELECT "SecurityLevelOne", "SecurityLevelTwo", "SecurityLevelThree",
                                      "SecurityLevelFour" FROM "SecurityLevels" WHERE "FormName" = ?)", {name});
        QString s;
        while (q.next())
            for (int i = 0; i < 4; ++i)
                s += q.value(i).toBool() ? '1' : '0';
        return s;
    };
    QCOMPARE(levels("Tax"), QString("1100"));
    QCOMPARE(levels("CancelT"), QString("1101"));
    QCOMPARE(levels("About"), QString("0100")); // its row added
    // Back to one row per form name: About was inserted, the others were updated in place.
    QCOMPARE(test::count("SecurityLevels"), 78);
    frmAccessToForms again;
    QVERIFY(again.box("Tax", 2)->isChecked() && !again.box("Tax", 3)->isChecked());
    QVERIFY(again.box("CancelT", 4)->isChecked());
}

void TestMenu::editorRefusesARowWithoutLevel()
{
    Fixture f;
    frmAccessToForms dlg;
    dlg.show();
    // A row of the hidden touch frame with no level ticked.
    for (int level = 1; level <= 4; ++level)
        dlg.box("PausedT", level)->setChecked(false);
    // A valid change in another row, to show that one bad row stops the whole save and not just
    // its own.
    dlg.box("Tax", 4)->setChecked(true);
    QTest::mouseClick(dlg.cmdUpdate, Qt::LeftButton);
    QCOMPARE(f.lastText(), QString("All forms must have at least one level checked."));
    QCOMPARE(f.shown.back().title, QString("Verify..."));
    QVERIFY(dlg.isVisible());
    // Level four of Tax is off in a new database, so false means that the tick was not written.
    QCOMPARE(test::one(R"(SELECT "SecurityLevelFour" FROM "SecurityLevels" WHERE "FormName" = 'Tax')").toBool(),
             false);
}

void TestMenu::editorCancelWritesNothing()
{
    Fixture f;
    frmAccessToForms dlg;
    dlg.show();
    dlg.box("Tax", 4)->setChecked(true);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(test::one(R"(SELECT "SecurityLevelFour" FROM "SecurityLevels" WHERE "FormName" = 'Tax')").toBool(),
             false);
}

void TestMenu::editorBoxesStandUnderTheirHeadings()
{
    Fixture f;
    frmAccessToForms dlg;
    dlg.show();
    // Positions are compared below, and they are only dependable once the window is really on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Both frames open, so that their rows are laid out as well.
    QTest::mouseClick(dlg.optPlus, Qt::LeftButton);
    QTest::mouseClick(dlg.Option1, Qt::LeftButton);
    QVERIFY(dlg.fraInvoiceentry->isVisible() && dlg.fraRestTouch->isVisible());
    // Radio buttons under one parent exclude each other by default, so in a single group picking
    // Option1 would have cleared optPlus.
    QVERIFY(dlg.optPlus->isChecked() && dlg.Option1->isChecked()); // two pairs, not one group
    // Layout requests are posted events; without delivering them, the rows just revealed could
    // still have their old positions.
    QCoreApplication::sendPostedEvents(); // the layouts catch up
    // Boxes and headings may have different parents, so their positions are compared in the
    // dialog's own coordinates.
    auto x = [&](QWidget *w) { return w->mapTo(&dlg, QPoint(0, 0)).x(); };
    const QStringList &names = SecurityLevelTable::formNames();
    QCOMPARE(names.size(), 78);
    for (int level = 1; level <= 4; ++level) {
        QLabel *heading = dlg.findChild<QLabel *>(QStringLiteral("Label1_%1").arg(level));
        QVERIFY(heading);
        for (const QString &name : names) {
            QCheckBox *b = dlg.box(name, level);
            // Checked first, because the position of a box in a closed frame would say nothing
            // about the layout.
            QVERIFY2(b->isVisible(), qPrintable(name));
            QVERIFY2(x(b) == x(heading), qPrintable(QStringLiteral("%1, level %2: box at %3, heading at %4")
                                                         .arg(name).arg(level).arg(x(b)).arg(x(heading))));
        }
    }
    // The names' column too.
    QCOMPARE(x(dlg.Label2.front()), x(dlg.findChild<QLabel *>("Label1_0")));
}

QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
