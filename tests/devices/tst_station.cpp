// Station setup, the register assignment between stations, the store's
// location and tax, and the backup, on a real store database.
#include "assistant.h"
#include "programstate.h"
#include "backup.h"
#include "filerights.h"
#include "fixture.h"
#include "frmDBBackup.h"
#include "frmInvoiceEntry.h"
#include "frmLocationInfo.h"
#include "frmRegisters.h"
#include "frmTax.h"
#include "modal.h"
#include "pty.h"
#include "screens.h"
#include "startup.h"
#include "wiring.h"
#include "session.h"
#include "settings.h"
#include "stationsettings.h"
#include "storeinfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QTabWidget>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace pos;
using namespace pos::StationSettings;
using pos::test::Fixture;

namespace {
// Any text other than "PostgreSQL" selects SQLite, so a data row has to spell the name exactly to
// run on the server.
Fixture::Engine engineOf(const QString &name)
{
    return name == "PostgreSQL" ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite;
}

// A station of its own: its own settings folder on the shared database.
class Station {
public:
    explicit Station(const QString &folder) : folder_(folder) {}
    // The folder variable belongs to the whole process, so only the station entered last is in
    // effect. The reset comes after the change, so that nothing read from the previous station's
    // folder carries over.
    void enter()
    {
        qputenv("BRISQUELPOS_CONFIG_DIR", folder_.toUtf8());
        Settings::reset();
    }

private:
    QString folder_;
};

// The Update on the setup screen: a new record, or the shown one edited.
void assign(frmRegisters &s, const QString &number, bool current, bool asNew = true)
{
    // F2 opens a blank record that needs a number and a name. F3 opens the record already shown,
    // and then the number argument is not used.
    if (asNew) {
        QTest::keyClick(&s, Qt::Key_F2);
        s.txtNumber->setText(number);
        s.txtName->setText("Station " + number);
    } else {
        QTest::keyClick(&s, Qt::Key_F3);
    }
    // The box is set between opening the record and F4, because F4 is the key that saves.
    s.chkCurrent->setChecked(current);
    QTest::keyClick(&s, Qt::Key_F4);
}

// Asks the table shared by both stations, not the settings of either. Only rows flagged TRUE
// count, so a row that is gone and one set to FALSE both give 0.
int assigned(const QString &number)
{
    return test::count("AssignedRegisters", R"("RegNumber" = ? AND "AssignedAlready" = TRUE)", {number});
}
}

// Qt Test runs the private slots in the order they are declared, and one with a _data twin once
// for each row. The tests that use the database build their own Fixture, so none depends on rows
// another left behind.
class TestStation : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function and each data row, also when a failed check has left the test
    // early, so shared state is undone here and not at the end of the tests. The test's own
    // locals, its Fixture included, are already destroyed by then.
    void cleanup()
    {
        delete frmInvoiceEntry::instance();
        DeviceHost::stopDevices();
        // The pace is static and would otherwise stay at the 0.002 that the help tour test sets.
        frmRegisters::tourPace = 1.0;
        resetProgramState();
    }

    void setupSettingsRoundTrip();
    void receiptPrintersAndWidth();
    void registerAssignmentBetweenStations_data();
    void registerAssignmentBetweenStations();
    void recordNavigationAndRemove();
    void registerListThatCannotBeReadIsTold();
    void hardwareTabTests();
    void helpTourWithTheAssistant();
    void counterBehindTheSetupScansOn();
    void missingScannerIsReportedOncePerCounterLoad();

    void locationInfo();
    void wiringLoadsStoreIdentityAndOpensScreens();
    void taxRate_data();
    void taxRate();
    void taxScreenRefusesABadRate();
    void manualBackupOpensAsADatabase();
    void backupFailuresAreReported();
    void serverBackup();
    void backupsAreOwnersOnly();
    void serverPasswordReachesPgDumpInAPrivateFile_data();
    void serverPasswordReachesPgDumpInAPrivateFile();
    void backupSchedule();
    void settingsFileIsOwnersOnlyFromItsFirstByte();
};

// Follows the settings through the setup screen in three ways: read when it opens, written the
// moment a control changes, and written when it closes. A second screen then shows what was kept.
void TestStation::setupSettingsRoundTrip()
{
    Fixture f;
    // The settings are stored before the screen is built, because its controls are filled from
    // them.
    Settings::set("Station", "Setting", "POS");
    Settings::set("Keyboard", "OnScreen", "True");
    Settings::set("PoleDisplay", "COMPORT", "2");
    Settings::set("ComPortScanner", "Port", "COM3:");
    Settings::set("Current", "CHecked", "1");
    frmRegisters s;
    s.show();
    // What the store holds is shown, missing keys as their defaults.
    QVERIFY(s.optPOS->isChecked());
    QVERIFY(s.chkTouKeyboard->isChecked());
    QVERIFY(s.chkSale->isChecked());   // Registers/Sales missing counts as "True"
    QVERIFY(s.chkClassic->isChecked()); // TouchScreen/Enabled missing
    QVERIFY(!s.chkTouchS->isChecked());
    // The setting holds the bare number and the list shows it between stars: "2" appears as "*2*",
    // and choosing "*4*" further down stores "4".
    QCOMPARE(s.cboPoleDisplay->currentText(), "*2*");
    QCOMPARE(s.cmbComScanner->currentText(), "COM3:");
    QCOMPARE(s.txtQtyChar->text(), "Z");
    QCOMPARE(s.txt_0->text(), "9600,n,8,1");
    QCOMPARE(s.Text1->text(), "3");
    QCOMPARE(Settings::get("Station", "Sales"), "3"); // stored as soon as it is shown
    // The 1 comes from Current/CHecked. Holding a number is also what enables the frame of the
    // current station; without one the frame is disabled and its title says so.
    QCOMPARE(s.lblRegisterNumber->text(), "Register # 1");
    QVERIFY(s.fraCurrentStation->isEnabled());
    QCOMPARE(s.fraCurrentStation->title(), "Current POS Station # 1");

    // Saved at once.
    s.optBackOffice->click();
    QCOMPARE(Settings::get("Station", "Setting"), "BACKOFFICE");
    // setText() emits textChanged but not textEdited, so the 4 must be stored on a change made
    // from code as well as on one that is typed.
    s.Text1->setText("4");
    QCOMPARE(Settings::get("Station", "Sales"), "4");
    s.chkUseWic->click();
    QCOMPARE(Settings::get("WICEnable", "UseWic"), "True");
    // Changing the index from code does not emit textActivated, which Qt keeps for a choice by the
    // user, so the signal is emitted by hand on the next line.
    s.cboPoleDisplay->setCurrentIndex(s.cboPoleDisplay->findText("*4*"));
    emit s.cboPoleDisplay->textActivated("*4*");
    QCOMPARE(Settings::get("PoleDisplay", "COMPORT"), "4");
    s.cboCommPort->setCurrentText("COM2");
    emit s.cboCommPort->textActivated("COM2");
    QCOMPARE(Settings::get("CashDrawer", "COMPORT"), "COM2");
    // The two boxes exclude each other: checking this one clears chkClassic, and closing then
    // stores TouchScreen/Enabled as "True".
    s.chkTouchS->setChecked(true);
    QVERIFY(!s.chkClassic->isChecked());

    // Stored on close.
    s.chkFS->setChecked(true);
    s.chkSale->setChecked(false);
    s.chkUseScanner->setChecked(true);
    s.cboComScale->setCurrentText("/dev/ttyUSB1");
    s.txt_1->setText("4800,e,7,1");
    s.Combo1->setCurrentText("COM3");
    // Escape closes the screen from the tab it opens on; recordNavigationAndRemove() shows that it
    // does nothing on the second tab.
    QTest::keyClick(&s, Qt::Key_Escape);
    QVERIFY(!s.isVisible());
    QCOMPARE(Settings::get("FS", "Visible"), "True");
    QCOMPARE(Settings::get("Registers", "Sales"), "False");
    QCOMPARE(Settings::get("TouchScreen", "Enabled"), "True");
    QCOMPARE(Settings::get("Scanner", "UseScanner"), "True");
    QCOMPARE(Settings::get("ComPort", "Port"), "/dev/ttyUSB1");
    QCOMPARE(Settings::get("Settings", "ComSettings"), "4800,e,7,1");
    // This test sets neither ComOut/Output nor, below, Scale/UseScale: closing writes what the
    // screen holds for them as well.
    QCOMPARE(Settings::get("ComOut", "Output"), "Z");
    QCOMPARE(Settings::get("CR", "Port"), "COM3");
    QCOMPARE(Settings::get("Scale", "UseScale"), "False");

    // Shown again as stored; a missing TouchScreen/Enabled closes as "False".
    Settings::remove("TouchScreen", "Enabled");
    // A new object, because the controls of the first one would still hold what was typed into
    // them.
    frmRegisters again;
    again.show();
    QVERIFY(again.optBackOffice->isChecked());
    QVERIFY(again.chkFS->isChecked());
    QCOMPARE(again.cboComScale->currentText(), "/dev/ttyUSB1");
    QCOMPARE(again.cboPoleDisplay->currentText(), "*4*");
    again.cmdClose->click();
    QCOMPARE(Settings::get("TouchScreen", "Enabled"), "False");
}

// Each kind of receipt keeps its printer and its number of copies under settings of its own. The
// test enters a pair for each kind, then checks that Cancel keeps the old pair and that the paper
// width picks the report folder.
void TestStation::receiptPrintersAndWidth()
{
    Fixture f;
    // Stored in advance so that the kitchen case can show the copies being loaded; the loop then
    // overwrites the 2 with 1.
    Settings::set("Print", "KitchenCopies", "2");
    frmRegisters s;
    s.show();
    // The function keys depend on the current tab. Here F9 opens the entry frame, F2 stores and F3
    // cancels, while on the first tab the same keys mean next record, new and edit.
    s.sstRegisters->setCurrentIndex(2);
    QVERIFY(s.chk40Col->isChecked()); // Report/Cols missing is 40

    // Each key pair is a section and a name within it. Cash and WIC use the same names in
    // different sections, while WIC and Kitchen Receipt share the section "Print" and differ in
    // the name, so a mix-up of either half would show.
    struct Case { QString kind, caption, printerKey[2], copiesKey[2]; bool copiesShown; };
    const QList<Case> cases = {
        {"Cash", "Cash Receipt", {"PrintC", "WIC"}, {"PrintC", "WICCopies"}, true},
        {"WIC", "WIC Receipt", {"Print", "WIC"}, {"Print", "WICCopies"}, true},
        {"WIC Slip", "WIC Slip Receipt", {"PrintS", "WIC"}, {"PrintS", "WICCopies"}, false},
        {"Kitchen Receipt", "Kitchen Receipt", {"Print", "Kitchen"}, {"Print", "KitchenCopies"}, true},
    };
    for (const Case &c : cases) {
        s.cboTypeTransaction->setCurrentText(c.kind);
        QTest::keyClick(&s, Qt::Key_F9);
        QVERIFY(s.fraEnter->isVisible());
        QVERIFY(!s.fraBeforeEnter->isVisible());
        QCOMPARE(s.fraEnter->title(), c.caption);
        QCOMPARE(s.txtCopies->isVisible(), c.copiesShown);
        if (c.kind == "Kitchen Receipt")
            QCOMPARE(s.txtCopies->text(), "2");
        s.cboPrinterNames->setCurrentText("Printer " + c.kind); // not installed: kept as typed
        // A hidden box can still be given text, so this also runs for "WIC Slip", where the copies
        // are not shown but are stored all the same.
        s.txtCopies->setText("1");
        QTest::keyClick(&s, Qt::Key_F2);
        // Storing leads back to the first frame, from which the next case can press F9 again.
        QVERIFY(s.fraBeforeEnter->isVisible());
        QCOMPARE(Settings::get(c.printerKey[0], c.printerKey[1]), "Printer " + c.kind);
        QCOMPARE(Settings::get(c.copiesKey[0], c.copiesKey[1]), "1"); // also when the box is hidden
    }
    // Cancel stores nothing.
    s.cboTypeTransaction->setCurrentText("Cash");
    QTest::keyClick(&s, Qt::Key_F9);
    s.cboPrinterNames->setCurrentText("Other");
    QTest::keyClick(&s, Qt::Key_F3);
    // The loop left "Printer Cash" here, and the cancelled "Other" must not have replaced it.
    QCOMPARE(Settings::get("PrintC", "WIC"), "Printer Cash");

    // setChecked() emits no clicked signal, so the width has to be stored on the change of state
    // itself.
    s.chk80Col->setChecked(true);
    QVERIFY(!s.chk40Col->isChecked());
    QCOMPARE(Settings::get("Report", "Cols"), "80");
    // The folder follows the setting at once: 80 gives 80ColumnReports, and going back to 40 below
    // gives 40ColumnReports.
    QVERIFY(receiptReportFolder().endsWith("/80ColumnReports"));
    s.chk80Col->setChecked(false); // unchecking one checks the other
    QVERIFY(s.chk40Col->isChecked());
    QCOMPARE(Settings::get("Report", "Cols"), "40");
    QVERIFY(receiptReportFolder().endsWith("/40ColumnReports"));
}

void TestStation::registerAssignmentBetweenStations_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("SQLite") << "SQLite";
    QTest::newRow("PostgreSQL") << "PostgreSQL";
}

// Two stations share one database and differ only in their settings folder. A held number is
// recorded twice, in the station's Current/CHecked and in AssignedRegisters, and both must change
// together. A takes 2, B is refused 2 and takes 3, A releases 2, then B renumbers 3 to 4 and
// removes it.
void TestStation::registerAssignmentBetweenStations()
{
    QFETCH(QString, engine);
    if (engine == "PostgreSQL")
        POS_REQUIRE_POSTGRES();
    Fixture f(engineOf(engine));
    // The cashier needs a row, because taking a register writes the register number and the
    // signed-on flag into it.
    gConn().insert("Checkers", {{"IDNumber", "C1"}, {"Name", "Ann"}, {"Level", "1"}, {"SignedOn", false}});
    session().gCashierID = "C1";
    const QString dbSetting = Settings::get("DBPATH", "PATH");
    Station a(f.dir() + "/stationA"), b(f.dir() + "/stationB");

    // Station A takes register 2.
    a.enter();
    {
        // The screen lives inside the block, so it is gone before the next station is entered and
        // never sees another station's settings.
        frmRegisters s;
        s.show();
        assign(s, "2", true);
        QVERIFY(!s.editing());
        QCOMPARE(Settings::get("Current", "CHecked"), "2");
        QCOMPARE(s.lblRegisterNumber->text(), "Register # 2");
        QCOMPARE(s.fraCurrentStation->title(), "Current POS Station # 2");
        QVERIFY(s.fraCurrentStation->isEnabled());
        QCOMPARE(assigned("2"), 1);
        QCOMPARE(test::one(R"(SELECT "Current" FROM "Registers" WHERE "IDNumber" = '2')").toBool(), true);
        // The cashier was inserted signed off and without a POSNumber; assigning the register
        // changed both.
        QCOMPARE(test::one(R"(SELECT "POSNumber" FROM "Checkers" WHERE "IDNumber" = 'C1')").toString(), "2");
        QCOMPARE(test::one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = 'C1')").toBool(), true);
        s.cmdClose->click();
    }

    // Station B, without a number yet, cannot take 2: nothing is written.
    b.enter();
    {
        frmRegisters s;
        s.show();
        // Counted beforehand, so that the check below shows the refusal adding no record, whatever
        // number was there.
        const int before = test::count("Registers");
        f.shown.clear();
        QTest::keyClick(&s, Qt::Key_F2);
        s.txtNumber->setText("2");
        s.chkCurrent->setChecked(true);
        QTest::keyClick(&s, Qt::Key_F4);
        QCOMPARE(f.lastText(), "This register number has already been assigned to another terminal.");
        QCOMPARE(f.shown.back().title, "Can't assign...");
        // A refused record stays open with its input. The F5 further down abandons it, since
        // assign() starts with F2 from browse mode.
        QVERIFY(s.editing());
        QCOMPARE(test::count("Registers"), before);
        QCOMPARE(assigned("2"), 1);
        // This reads station B's own settings, which hold no number yet; station A's still say 2.
        QCOMPARE(Settings::get("Current", "CHecked"), "");
        QCOMPARE(s.lblRegisterNumber->text(), "No Register # has been assigned...");
        QVERIFY(!s.fraCurrentStation->isEnabled());
        QCOMPARE(s.fraCurrentStation->title(), "Current POS Station (No Current POS Station)");
        // A free number is fine; a new record of a number held elsewhere,
        // "Current" unchecked, does not release it (the record itself is a
        // duplicate and refused with the database's reason).
        QTest::keyClick(&s, Qt::Key_F5);
        assign(s, "3", true);
        QCOMPARE(Settings::get("Current", "CHecked"), "3");
        QCOMPARE(assigned("3"), 1);
        f.shown.clear();
        // One message is expected, for the duplicate record. The assignment counted afterwards is
        // still the one station A holds.
        assign(s, "2", false);
        QVERIFY(s.editing());
        QCOMPARE(f.shown.size(), size_t(1));
        QCOMPARE(assigned("2"), 1);
        QTest::keyClick(&s, Qt::Key_F5);
        s.cmdClose->click();
    }

    // Station A gives 2 up by unchecking "Current".
    a.enter();
    {
        frmRegisters s;
        s.show();
        // The position of record 2 in the list is not assumed. The walk ends at the record, when
        // Next is disabled, or when a move leaves the number unchanged, so it cannot run forever
        // at the last record.
        while (s.txtNumber->text() != "2" && s.cmdNext->isEnabled()) {
            const QString was = s.txtNumber->text();
            s.moveNext();
            if (s.txtNumber->text() == was)
                break;
        }
        QCOMPARE(s.txtNumber->text(), "2");
        QVERIFY(s.chkCurrent->isChecked());
        QTest::keyClick(&s, Qt::Key_F3);
        // Station A holds 2, so it may change the box. Station B, holding 3, finds the same box
        // disabled on the same record further down.
        QVERIFY(s.chkCurrent->isEnabled());
        s.chkCurrent->setChecked(false);
        QTest::keyClick(&s, Qt::Key_F4);
        QCOMPARE(assigned("2"), 0);
        QCOMPARE(Settings::get("Current", "CHecked"), "");
        QCOMPARE(s.lblRegisterNumber->text(), "No Register # has been assigned...");
        // Giving the number up clears the flag but keeps the record, which station B still finds
        // as its first one.
        QCOMPARE(test::one(R"(SELECT "Current" FROM "Registers" WHERE "IDNumber" = '2')").toBool(), false);
        s.cmdClose->click();
    }

    // Station B moves from 3 to 2: 3 is free again. Removing its own
    // record releases 2.
    b.enter();
    {
        frmRegisters s;
        s.show();
        s.moveFirst();
        QCOMPARE(s.txtNumber->text(), "2");
        QTest::keyClick(&s, Qt::Key_F3);
        QVERIFY(!s.chkCurrent->isEnabled()); // this station holds 3, not 2
        // Leaves edit mode first, because moving between records is locked while one is being
        // edited.
        QTest::keyClick(&s, Qt::Key_F5);
        s.moveLast();
        QCOMPARE(s.txtNumber->text(), "3");
        QTest::keyClick(&s, Qt::Key_F3);
        // Only the number is changed and the Current box stays as it was, so the assignment has to
        // follow the record: 3 is released, 4 is taken, and the station's setting goes from 3 to
        // 4.
        s.txtNumber->setText("4");
        QTest::keyClick(&s, Qt::Key_F4);
        QCOMPARE(Settings::get("Current", "CHecked"), "4");
        QCOMPARE(assigned("3"), 0);
        QCOMPARE(assigned("4"), 1);
        QCOMPARE(test::count("Registers", R"("IDNumber" = '3')"), 0); // the record took the new number

        s.moveLast();
        QCOMPARE(s.txtNumber->text(), "4");
        // The answer is queued before the key is pressed, because F6 asks its question and acts on
        // the reply within that one key press.
        f.answers.push_back(Ui::Answer::Yes);
        QTest::keyClick(&s, Qt::Key_F6);
        QCOMPARE(f.lastText(), "Are you sure you want to delete current record?");
        // Removing the record a station holds undoes all three traces: the record, its assignment
        // and the station's own setting.
        QCOMPARE(test::count("Registers", R"("IDNumber" = '4')"), 0);
        QCOMPARE(assigned("4"), 0);
        QCOMPARE(Settings::get("Current", "CHecked"), "");
        QCOMPARE(s.lblRegisterNumber->text(), "No Register # has been assigned...");
        s.cmdClose->click();
    }
    Q_UNUSED(dbSetting);
    session().gCashierID.clear();
}

// Covers the list when it is empty, at both of its ends, while a record is being edited, and after
// a removal.
void TestStation::recordNavigationAndRemove()
{
    Fixture f;
    frmRegisters empty;
    empty.show();
    QCOMPARE(empty.txtName->text(), "There are no records...");
    QVERIFY(!empty.cmdEdit->isEnabled());
    QVERIFY(!empty.cmdRemove->isEnabled());
    empty.cmdClose->click();

    // Inserted before the second screen is built, which reads the list as it opens. None is
    // flagged Current, so no assignment plays a part here.
    for (const char *n : {"1", "2", "3"})
        gConn().insert("Registers", {{"IDNumber", n}, {"Description", QString("Reg ") + n}, {"Current", false}, {"LogOn", false}});
    frmRegisters s;
    s.show();
    QCOMPARE(s.txtNumber->text(), "1");
    // The record is shown a second time in the boxes whose names end in Two, and these must follow
    // every move as well.
    QCOMPARE(s.txtDescTwo->text(), "Reg 1");
    QVERIFY(!s.txtNumber->isEnabled()); // browse mode
    QVERIFY(s.cmdUpdate->isHidden());
    QTest::keyClick(&s, Qt::Key_F8); // before the first: stays
    QCOMPARE(s.txtNumber->text(), "1");
    QTest::keyClick(&s, Qt::Key_F9);
    QCOMPARE(s.txtNumber->text(), "2");
    // F7 and F10 jump to the first and last record, F8 and F9 go one back or forward. At 3 another
    // F9 stays at 3 and does not wrap round to 1.
    QTest::keyClick(&s, Qt::Key_F10);
    QCOMPARE(s.txtNumber->text(), "3");
    QTest::keyClick(&s, Qt::Key_F9);
    QCOMPARE(s.txtNumber->text(), "3");
    QTest::keyClick(&s, Qt::Key_F7);
    QCOMPARE(s.txtRegisterTwo->text(), "1");

    // Edit, then Cancel discards the change.
    QTest::keyClick(&s, Qt::Key_F3);
    QVERIFY(s.txtNumber->isEnabled());
    // Moving on is locked during an edit, so the input cannot end up on another record.
    QVERIFY(!s.cmdNext->isEnabled());
    s.txtName->setText("Changed");
    QTest::keyClick(&s, Qt::Key_F5);
    QCOMPARE(test::one(R"(SELECT "Description" FROM "Registers" WHERE "IDNumber" = '1')").toString(), "Reg 1");

    // Remove answered No keeps the record; Yes removes it.
    f.answers.push_back(Ui::Answer::No);
    QTest::keyClick(&s, Qt::Key_F6);
    QCOMPARE(test::count("Registers"), 3);
    // No answer is queued this time, and the Fixture's reply then counts as Yes.
    QTest::keyClick(&s, Qt::Key_F6);
    QCOMPARE(test::count("Registers"), 2);
    // With record 1 gone the screen moves to the next one left.
    QCOMPARE(s.txtNumber->text(), "2");

    // Keys of the other tabs do nothing here.
    s.sstRegisters->setCurrentIndex(1);
    QTest::keyClick(&s, Qt::Key_F2);
    QVERIFY(!s.editing());
    // On this tab Escape must not close the screen, unlike on the tab it opens on.
    QTest::keyClick(&s, Qt::Key_Escape);
    QVERIFY(s.isVisible());
    s.cmdClose->click();
}

// A register list that cannot be read is not an empty one, and a saved
// record whose list cannot be read again is shown as it was saved.
void TestStation::registerListThatCannotBeReadIsTold()
{
    Fixture f;
    gConn().insert("Registers", {{"IDNumber", "1"}, {"Description", "Reg 1"}, {"Current", false}, {"LogOn", false}});
    const QString unread = "The registers could not be read; please try again.";
    test::hideTable("Registers");
    // Announced before the screen is built, because the list is read while it opens. The same text
    // is expected in the log and in the message shown.
    test::expectLogged(unread);
    {
        frmRegisters s;
        s.show();
        QCOMPARE(f.lastText(), unread);
        QCOMPARE(s.txtName->text(), QString()); // not "There are no records..."
        s.cmdClose->click();
    }
    test::hideTable("Registers", false);

    // The list reads until a second register is stored (the view then
    // fails on every row), as a connection lost right after the save.
    gConn().exec(R"(ALTER TABLE "Registers" RENAME TO "RegistersKept")");
    // With one row the count 1 is below 2 and the row is returned. With two rows the first
    // condition is false and abs() gets the smallest 64-bit integer, which has no positive
    // counterpart; SQLite reports an integer overflow, so the read fails instead of returning an
    // empty list.
    gConn().exec(R"(CREATE VIEW "Registers" AS SELECT "IDNumber", "Description", "Current", "LogOn" FROM "RegistersKept"
                    WHERE (SELECT COUNT(*) FROM "RegistersKept") < 2
                       OR abs(-9223372036854775808 + 0 * length("IDNumber")) IS NULL)");
    // SQLite does not accept writes to a plain view. The trigger passes the insert on to the
    // renamed table, so the save succeeds and only the reading afterwards fails.
    gConn().exec(R"(CREATE TRIGGER "Registers_add" INSTEAD OF INSERT ON "Registers" BEGIN
                    INSERT INTO "RegistersKept" ("IDNumber", "Description", "Current", "LogOn")
                    VALUES (NEW."IDNumber", NEW."Description", NEW."Current", NEW."LogOn"); END)");
    frmRegisters s;
    s.show();
    QCOMPARE(s.txtNumber->text(), "1");
    const QString again = "The register was saved, but the registers could not be read again.";
    test::expectLogged(again);
    // This save takes the table from one row to two, which is the point where the view stops
    // working.
    assign(s, "4", false);
    // The messages are not cleared in this test: one is from the unreadable list at the start, one
    // from this save.
    QCOMPARE(f.shown.size(), size_t(2));
    QCOMPARE(f.lastText(), again);
    // Asks the table underneath, since the view now fails on reading.
    QCOMPARE(test::count("RegistersKept", R"("IDNumber" = '4' AND "Description" = 'Station 4')"), 1);
    QCOMPARE(s.txtNumber->text(), "4");
    QCOMPARE(s.txtDescTwo->text(), "Station 4");
    QVERIFY(!s.editing());
    // The record was saved with Current unchecked, so neither the shared table nor the station's
    // setting may name a register.
    QCOMPARE(test::count("AssignedRegisters"), 0);
    QCOMPARE(value(kRegisterNumber), QString());
    s.cmdClose->click();
}

// Pseudo terminals take the place of the devices: the screen opens them by path like serial ports,
// and the test reads what was written and answers at the other end.
void TestStation::hardwareTabTests()
{
    Fixture f;
    test::Pty scanner, scale, usb, serial;
    // Locals are destroyed in reverse order: first the screen, then this guard, then the
    // terminals, so the terminals outlast everything that may have them open.
    test::PortsClosedFirst closeFirst;
    frmRegisters s;
    s.show();
    s.sstRegisters->setCurrentIndex(1);

    s.cmbComScanner->setCurrentText(scanner.path());
    s.cmdTestScanner->click();
    QVERIFY(DeviceHost::scannerPollActive());
    // The first three characters and the closing carriage return are not part of the code:
    // "S114011" is shown as "4011", and "S11777" in the next test as "777".
    scanner.send("S114011\r");
    QTRY_COMPARE_WITH_TIMEOUT(s.txtRecScanner->text(), QString("4011"), 2000);

    s.cboComScale->setCurrentText(scale.path());
    QTest::keyClick(&s, Qt::Key_F7);
    QCOMPARE(scale.received(), QByteArray("Z\r"));
    // The leading Z is dropped and the last two digits are decimals, so 1230 reads as 12.30.
    scale.send("Z1230\r");
    QTRY_COMPARE_WITH_TIMEOUT(s.txtRec->text(), QString("12.30"), 3000);
    // Reading the scale must not end the scanner poll started above.
    QVERIFY(DeviceHost::scannerPollActive());

    // The USB drawer: the design command, three bytes, and nothing for 0 or 6.
    s.Combo1->setCurrentText(usb.path());
    s.Command2->click();
    QCOMPARE(usb.received(), QByteArray("\x07\x08"));
    s.Text6->setText("3");
    s.Command2->click();
    // The length is passed because the data ends in a zero byte, at which the constructor would
    // otherwise stop and leave two bytes.
    QCOMPARE(usb.received(), QByteArray("\x07\x08\x00", 3));
    for (const char *n : {"0", "6"}) {
        s.Text6->setText(n);
        s.Command2->click();
        QCOMPARE(usb.received(100), QByteArray());
    }

    s.cboCommPort->setCurrentText(serial.path());
    QTest::keyClick(&s, Qt::Key_F5);
    // This is the port kept under CashDrawer/COMPORT. It gets a carriage return and a line feed
    // after the Z, where the scale gets only the carriage return.
    QCOMPARE(serial.received(), QByteArray("Z\r\n"));

    // A scanner port that is not there: both messages, the poll stays off.
    s.cmbComScanner->setCurrentText("COM4:");
    s.txt_0->setText("9600,n,8,1");
    f.shown.clear();
    s.cmdTestScanner->click();
    // COM4: stands for /dev/ttyS3, the number being one lower. On a machine that has this device
    // the port may open, so the messages are checked only where it does not exist.
    if (!QFile::exists("/dev/ttyS3")) {
        QCOMPARE(f.shown.size(), size_t(2));
        QCOMPARE(f.shown[0].text, "Com Port COM4: not available. Use Serial settings (on the main menu) to setup your ports.");
        QCOMPARE(f.shown[1].text, "9600,n,8,1 Not available!");
        // The poll was still running on the first scanner's port; the failed change must end it
        // and not leave it on the old port.
        QVERIFY(!DeviceHost::scannerPollActive());
    }

    s.cmdClose->click();
    QVERIFY(!DeviceHost::scannerPollActive()); // closing the setup ends the poll
}

// While the setup is open, scans belong to it; when it closes, the counter gets them back and the
// poll goes on.
void TestStation::counterBehindTheSetupScansOn()
{
    Fixture f;
    test::Pty scanner;
    test::PortsClosedFirst closeFirst;
    test::CodeBoxStub counter;
    // Set before the setup opens, so that there is a target to hand the scans back to.
    DeviceHost::setScanTarget(&counter);
    {
        frmRegisters s;
        s.show();
        QCOMPARE(DeviceHost::scanTarget(), &s); // the scanner test shows its codes on the setup
        s.sstRegisters->setCurrentIndex(1);
        s.cmbComScanner->setCurrentText(scanner.path());
        // In hardwareTabTests() this box stays unchecked and closing ends the poll. Here the
        // scanner is in use and a counter is waiting.
        s.chkUseScanner->setChecked(true);
        s.cmdTestScanner->click();
        scanner.send("S11777\r");
        QTRY_COMPARE_WITH_TIMEOUT(s.txtRecScanner->text(), QString("777"), 2000);
        s.cmdClose->click();
    }
    // The code 777 scanned for the test must not be rung up as a sale.
    QVERIFY(counter.rung.isEmpty());
    QCOMPARE(DeviceHost::scanTarget(), &counter);
    QVERIFY(DeviceHost::scannerPollActive());
    scanner.send("S114011\r");
    QTRY_COMPARE_WITH_TIMEOUT(counter.rung, QStringList{"4011"}, 2000);
    // The counter is a local of this test, so the pointer to it is cleared before it is destroyed.
    DeviceHost::setScanTarget(nullptr);
}

void TestStation::missingScannerIsReportedOncePerCounterLoad()
{
    Fixture f;
    gConn().insert("Checkers", {{"IDNumber", "7"}, {"Name", "Ann"}, {"Level", "3"}});
    session().gCashierID = "7";
    set(kUseScanner, "True");
    set(kScannerPort, "/dev/pos-no-such-scanner");
    set(kScannerSettings, "9600,n,8,1");
    const QStringList pair = {
        "Com Port /dev/pos-no-such-scanner not available. Use Serial settings (on the main menu) to setup your ports.",
        "9600,n,8,1 Not available!"};
    // Collects every message since the start of the test. The list is not cleared, so one repeated
    // message makes it longer and the comparison fails.
    auto said = [&] {
        QStringList texts;
        for (const Ui::Shown &s : f.shown)
            texts << s.text;
        return texts;
    };

    frmInvoiceEntry *c = frmInvoiceEntry::open(); // loads, shows and activates it
    // The wait runs the event loop, so a repeat that showing or activating had queued would arrive
    // before the comparison.
    QTest::qWait(100);
    QCOMPARE(said(), pair);
    // Shown and activated again in the same load: nothing more is said.
    c->hide();
    frmInvoiceEntry::open();
    QTest::qWait(100);
    QCOMPARE(said(), pair);
    QVERIFY(!DeviceHost::scannerPollActive());

    // A new load says it again, once.
    delete c;
    frmInvoiceEntry::open();
    QTest::qWait(100);
    // The list is cumulative: two texts from the first load and the same two from the second, four
    // in all.
    QCOMPARE(said(), pair + pair);
}

void TestStation::helpTourWithTheAssistant()
{
    Fixture f;
    frmRegisters::tourPace = 0.002;
    Assistant *agent = Assistant::instance();
    agent->show();
    frmRegisters s;
    s.show();
    QTest::keyClick(&s, Qt::Key_F2);
    // The start is awaited before the end. Waiting for the end alone would succeed at once if the
    // tour had not begun yet.
    QTRY_VERIFY_WITH_TIMEOUT(s.touring(), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(!s.touring(), 5000);
    // The test typed nothing itself: the number and the tick are there when the tour is over.
    QCOMPARE(s.txtNumber->text(), "1");
    QVERIFY(s.chkCurrent->isChecked());
    // The tour ends on this step, so its text stays in the bubble and the option it speaks of
    // stays marked in red.
    QCOMPARE(agent->bubbleText(), "Choose whether you want initial form to be Invoice entry screen or Pos Manager.");
    QCOMPARE(s.optPOS->styleSheet(), "background: red;");
    agent->hide();

    // Without the assistant shown, New starts no tour.
    QTest::keyClick(&s, Qt::Key_F5);
    QTest::keyClick(&s, Qt::Key_F2);
    QTest::qWait(50);
    QVERIFY(!s.touring());
    s.cmdClose->click();
}

void TestStation::locationInfo()
{
    Fixture f;
    LoadLocationInfo();
    QCOMPARE(storeInfo().gLocationName, ""); // the seeded row has no name yet
    // The demo name replaces a missing row, not an empty name: with the seeded row in place the
    // name was "", and only after the row is deleted does the default appear.
    gConn().exec(R"(DELETE FROM "LocationInfo")");
    LoadLocationInfo();
    QCOMPARE(storeInfo().gLocationName, "Demo Location Name");
    QCOMPARE(storeInfo().gCity, "");

    {
        frmLocationInfo s;
        s.show();
        QCOMPARE(s.box("LocationName")->text(), "There is no information...");
        s.box("LocationName")->setText("Corner Grocery");
        // F2 and the OK button are two ways to save. Both refuse a missing number and keep the
        // screen open, each under its own title.
        QTest::keyClick(&s, Qt::Key_F2);
        QCOMPARE(f.lastText(), "Please enter Location Number.");
        QCOMPARE(f.shown.back().title, "Loc. #");
        QVERIFY(s.isVisible());
        s.cmdOK->click();
        QCOMPARE(f.shown.back().title, "Location number missing...");
        QCOMPARE(test::count("LocationInfo"), 0);

        s.box("Number")->setText("17");
        s.box("City")->setText("Springfield");
        // A quote and SQL words inside a field have to be stored as plain text; the value is
        // compared in full after the save.
        s.box("CommentsFour")->setText("Robert'); DROP TABLE \"Inventory\";--");
        s.cmdOK->click();
        QVERIFY(!s.isVisible());
    }
    QCOMPARE(test::count("LocationInfo"), 1);
    QCOMPARE(storeInfo().gLocationName, "Corner Grocery"); // no restart needed
    QCOMPARE(storeInfo().gCity, "Springfield");
    QCOMPARE(test::one(R"(SELECT "CommentsFour" FROM "LocationInfo")").toString(), "Robert'); DROP TABLE \"Inventory\";--");

    // Closing without saving changes nothing.
    frmLocationInfo again;
    again.show();
    QCOMPARE(again.box("Number")->text(), "17");
    again.box("LocationName")->setText("Other");
    // F11 closes without storing, so both the table and the loaded store details stay as they
    // were.
    QTest::keyClick(&again, Qt::Key_F11);
    QCOMPARE(storeInfo().gLocationName, "Corner Grocery");
}

void TestStation::wiringLoadsStoreIdentityAndOpensScreens()
{
    Fixture f;
    wireSubsystems();
    gConn().exec(R"(UPDATE "LocationInfo" SET "LocationName" = 'Main Street Market', "Phone" = '555-0100')");
    // LoadLocationInfo() is not called here as it is in locationInfo(): the steps that run after
    // connecting have to load the changed name and phone themselves.
    Startup::runAfterConnect();
    QCOMPARE(storeInfo().gLocationName, "Main Street Market");
    QCOMPARE(storeInfo().gPhone, "555-0100");

    for (const char *name : {"frmRegisters", "frmLocationInfo", "frmTax", "frmDBBackup", "frmcashiercombo"})
        QVERIFY2(Screens::has(name), name);
    QString opened;
    // Installed before the open() below, which does not return until the modal screen is closed.
    // The callback notes which screen came up and closes it with F11; without that the test would
    // hang.
    test::onModal([&](QWidget *w) {
        opened = w->objectName();
        QTest::keyClick(w, Qt::Key_F11);
    });
    QVERIFY(Screens::open(Screens::kTax));
    QCOMPARE(opened, "frmTax");
}

void TestStation::taxRate_data()
{
    // The second column is the normalised text, not the input: ".5" becomes "0.5" and " 7.5 %"
    // becomes "7.5". Both limits, 0 and 100, are accepted, and a comma is refused rather than
    // skipped, which would turn 8,25 into 825.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rate"); // "" = refused
    QTest::newRow("8.25") << "8.25" << "8.25";
    QTest::newRow("zero") << "0" << "0";
    QTest::newRow("hundred") << "100" << "100";
    QTest::newRow("percent sign") << " 7.5 %" << "7.5";
    QTest::newRow("leading point") << ".5" << "0.5";
    QTest::newRow("over") << "100.01" << "";
    QTest::newRow("negative") << "-1" << "";
    QTest::newRow("text") << "eight" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("comma") << "8,25" << "";
}
void TestStation::taxRate()
{
    QFETCH(QString, text);
    QFETCH(QString, rate);
    auto r = parseTaxRate(text);
    // An empty expected rate means that parsing must yield no value. The result is read only when
    // there is one.
    QCOMPARE(r.has_value(), !rate.isEmpty());
    if (r)
        QCOMPARE(r->toString(), rate);
}

void TestStation::taxScreenRefusesABadRate()
{
    Fixture f;
    frmTax s;
    s.show();
    QCOMPARE(s.txtName->text(), "Sales tax");
    s.txtNumber->setText("TX-1");
    s.txtPercentage->setText("180");
    QTest::keyClick(&s, Qt::Key_F2);
    QCOMPARE(f.lastText(), "The tax rate must be a number from 0 to 100.");
    QVERIFY(s.isVisible());
    // The refused 180 must not reach the table: the rate is still the default Quantity, and 8.25
    // is stored only after the correction.
    QCOMPARE(storeTaxRate(), Quantity());
    s.txtPercentage->setText("8.25");
    s.cmdOK->click();
    QVERIFY(!s.isVisible());
    QCOMPARE(storeTaxRate(), *Quantity::fromText("8.25"));
    QCOMPARE(test::one(R"(SELECT "IDNumber" FROM "TaxInfo")").toString(), "TX-1");

    gConn().exec(R"(DELETE FROM "TaxInfo")");
    // The screen is never shown: its text is there as soon as it is constructed. With the row
    // deleted beforehand, save() has to insert one where it updated one before.
    frmTax none;
    QCOMPARE(none.txtName->text(), "There is no information...");
    none.txtPercentage->setText("6");
    QVERIFY(none.save());
    QCOMPARE(test::count("TaxInfo"), 1);
}

// Goes through the screen's questions for source and destination, makes the copy, then opens it as
// a database of its own and looks for the row inserted here.
void TestStation::manualBackupOpensAsADatabase()
{
    Fixture f;
    gConn().insert("Registers", {{"IDNumber", "9"}, {"Description", "Backed up"}, {"Current", false}, {"LogOn", false}});
    // A file that is no database already stands at this path, so the integrity check further down
    // can pass only if the backup replaces it.
    const QString dest = f.dir() + "/copy.db";
    { QFile old(dest); QVERIFY(old.open(QIODevice::WriteOnly)); old.write("an old backup"); }

    frmDBBackup s;
    s.show();
    QCOMPARE(s.txtSource->text(), f.dbPath());
    s.txtSource->clear();
    int choosers = 0;
    // An empty path means that nothing was chosen. The counter shows that the message about the
    // source is followed by exactly one chooser.
    Ui::setFileHandler([&](const QString &) { ++choosers; return QString(); });
    s.cmdOK->click();
    QCOMPARE(f.lastText(), "Please select a Source.");
    QCOMPARE(f.shown.back().title, "Source...");
    QCOMPARE(choosers, 1);
    // The handler tells the two choosers apart by title: "Source" gets the store's database, the
    // other one the destination.
    Ui::setFileHandler([&](const QString &title) { return title == "Source" ? f.dbPath() : dest; });
    s.cmdSource->click();
    QCOMPARE(s.txtSource->text(), f.dbPath());
    s.cmdOK->click();
    QCOMPARE(f.lastText(), "Please select a Destination.");
    QCOMPARE(s.txtDestination->text(), dest); // the chooser it opened filled the box
    // The handler refers to locals of this test, so it is removed before they go out of scope.
    Ui::setFileHandler({});

    // A write of this station is under way in an open transaction while the
    // copy is made: the copy holds the committed state, whole.
    QVERIFY(s.cmdOK_Click());
    QCOMPARE(f.lastText(), "Backup made succesfully in " + dest);
    {
        // Qt wants no QSqlDatabase or QSqlQuery object left on a connection when it is removed.
        // The block ends the life of both before removeDatabase() is called.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "backup-check");
        db.setDatabaseName(dest);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("PRAGMA integrity_check") && q.next());
        QCOMPARE(q.value(0).toString(), "ok");
        QVERIFY(q.exec(R"(SELECT "Description" FROM "Registers" WHERE "IDNumber" = '9')") && q.next());
        QCOMPARE(q.value(0).toString(), "Backed up");
        // A table this test never writes to must have come over as well, with all of its rows.
        QVERIFY(q.exec(R"(SELECT COUNT(*) FROM "SecurityLevels")") && q.next());
        QCOMPARE(q.value(0).toInt(), 78);
        db.close();
    }
    QSqlDatabase::removeDatabase("backup-check");
}

void TestStation::backupFailuresAreReported()
{
    Fixture f;
    frmDBBackup s;
    // The source box is not touched: it is filled on construction, so the failure comes from the
    // missing folder and not from an empty box.
    s.txtDestination->setText(f.dir() + "/no/such/folder/copy.db");
    QVERIFY(!s.cmdOK_Click());
    QVERIFY(f.lastText().startsWith("The backup was not made: "));
    QVERIFY(!QFile::exists(f.dir() + "/no/such/folder/copy.db"));

    // SQLite by default creates a missing file when it opens one, so a source that does not exist
    // must be refused and not copied as an empty database.
    s.txtSource->setText(f.dir() + "/missing.db");
    s.txtDestination->setText(f.dir() + "/copy.db");
    QVERIFY(!s.cmdOK_Click());
    QVERIFY(f.lastText().startsWith("The backup was not made: "));

    QString why;
    QVERIFY(!Backup::backupDatabase(f.dbPath(), f.dbPath(), &why)); // never over the database itself
    // Shows that the refused copy onto itself did not truncate the store.
    QVERIFY(QFileInfo(f.dbPath()).size() > 0);
}

void TestStation::serverBackup()
{
    POS_REQUIRE_POSTGRES();
    Fixture f(Fixture::Engine::PostgreSQL);
    const QString dest = f.dir() + "/store.dump";
    QString why;
    QVERIFY2(Backup::backupDatabase(f.dbPath(), dest, &why), qPrintable(why));
    QFile dump(dest);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    QCOMPARE(dump.read(5), QByteArray("PGDMP")); // pg_dump's custom format

    // The address names a socket folder that does not exist, so no server can answer. The failure
    // must give a reason and leave no file behind.
    QVERIFY(!Backup::backupDatabase("postgresql://postgres@localhost:1/nowhere?host=/nonexistent", dest + "2", &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(!QFile::exists(dest + "2"));
}

void TestStation::backupsAreOwnersOnly()
{
    Fixture f;
    const QString fresh = f.dir() + "/fresh.db", old = f.dir() + "/old.db";
    { QFile file(old); QVERIFY(file.open(QIODevice::WriteOnly)); file.write("an old backup"); }
    // Mode 0644: the existing file starts out readable by others, so writing into it without
    // changing its rights would fail the check.
    QVERIFY(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QString why;
    QVERIFY2(Backup::backupDatabase(f.dbPath(), fresh, &why), qPrintable(why));
    QVERIFY2(Backup::backupDatabase(f.dbPath(), old, &why), qPrintable(why));
    gConn().close(); // a copy made by a connection of its own
    const QString other = f.dir() + "/other.db";
    QVERIFY2(Backup::backupDatabase(f.dbPath(), other, &why), qPrintable(why));
    // The three ways to a copy, a new file, an existing one, and one made with the program's
    // connection closed, must all end with the same rights.
    for (const QString &copy : {fresh, old, other})
        QCOMPARE(test::fileMode(copy), 0600);
    // The old text was 13 bytes long, so this size shows that the file really was replaced by a
    // database.
    QVERIFY(QFileInfo(old).size() > 4096);
}

void TestStation::serverPasswordReachesPgDumpInAPrivateFile_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::newRow("dump made") << 0;
    QTest::newRow("dump failed") << 1;
}

// A pg_dump of our own on the PATH writes down what it was given: its
// environment, and the password file with its rights.
void TestStation::serverPasswordReachesPgDumpInAPrivateFile()
{
    QFETCH(int, exitCode);
    Fixture f(Fixture::Engine::SQLite, false, true);
    const QString bin = f.dir() + "/bin", seen = f.dir() + "/seen";
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(seen));
    const QString script = bin + "/pg_dump";
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The loop steps through the arguments and takes the word after --file as the output path.
        // The output is written even when the script goes on to fail, so a failed run leaves a
        // file that the backup has to remove. %1 is the folder for the notes and %2 the exit code;
        // the %a of stat is no place marker and stays as it is.
        file.write(QStringLiteral("#!/bin/sh\n"
                                  "seen='%1'\n"
                                  "env > \"$seen/env\"\n"
                                  "echo \"$PGPASSFILE\" > \"$seen/passfile\"\n"
                                  "stat -c %a \"$PGPASSFILE\" > \"$seen/filemode\"\n"
                                  "stat -c %a \"$(dirname \"$PGPASSFILE\")\" > \"$seen/foldermode\"\n"
                                  "cp \"$PGPASSFILE\" \"$seen/pass\"\n"
                                  "while [ $# -gt 0 ]; do [ \"$1\" = --file ] && out=$2; shift; done\n"
                                  "printf PGDMP > \"$out\"\n"
                                  "[ %2 = 0 ] || echo 'connection to server failed' >&2\n"
                                  "exit %2\n")
                       .arg(seen)
                       .arg(exitCode)
                       .toUtf8());
    }
    // Without the execute right the script could not be started as a program.
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // Put in front of the old path, so that this pg_dump is found before an installed one.
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    const QString password = "s3cr:et\\pw";
    StationSettings::set(kDbPassword, password);
    const QString dest = f.dir() + "/store.dump";
    QString why;
    // The result is kept and compared later. A failing check here would leave the function before
    // PATH is put back.
    const bool made = Backup::backupDatabase("postgresql://pos@db.example:5433/store", dest, &why);
    qputenv("PATH", path);

    auto read = [&](const char *name) {
        QFile file(seen + '/' + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    };
    const QString env = read("env");
    // read() returns an empty text for a missing file, and an empty text would pass both of the
    // checks that follow.
    QVERIFY(!env.isEmpty());
    QVERIFY(!env.contains("PGPASSWORD"));
    QVERIFY(!env.contains(password));
    QCOMPARE(read("filemode"), "600");
    QCOMPARE(read("foldermode"), "700");
    QCOMPARE(read("pass"), "*:*:*:*:s3cr\\:et\\\\pw"); // ":" and "\" escaped for libpq
    const QString passFile = read("passfile");
    QVERIFY(!passFile.isEmpty());
    // The password file and the folder made for it must be gone after the run, whether the dump
    // was made or failed.
    QVERIFY(!QFile::exists(passFile));
    QVERIFY(!QFileInfo::exists(QFileInfo(passFile).path()));
    QCOMPARE(made, exitCode == 0);
    if (made) {
        QCOMPARE(test::fileMode(dest), 0600);
    } else {
        QCOMPARE(why, "connection to server failed");
        // The script wrote its output before it failed, so this shows that the partial dump was
        // removed.
        QVERIFY(!QFile::exists(dest));
    }
}

// Three screens follow one another on the same table: the first stores a daily schedule, the
// second loads it and turns it into a date range, the third loads that and removes it.
void TestStation::backupSchedule()
{
    Fixture f;
    {
        frmDBBackup s;
        s.show();
        QVERIFY(!s.chkDaily->isChecked() && !s.chkDate->isChecked() && !s.chkDateRange->isChecked());
        // The kinds of schedule exclude each other, and each enables only its own dates: Date
        // opens dtpDate but not dtpFrom, and choosing Daily closes dtpDate again.
        s.chkDate->click();
        QVERIFY(s.dtpDate->isEnabled() && !s.dtpFrom->isEnabled() && s.txtHH->isEnabled());
        s.chkDaily->click();
        QVERIFY(!s.chkDate->isChecked() && !s.dtpDate->isEnabled());
        // Tested in order: hours, AM/PM, source, destination.
        s.cmdScheduleOK->click();
        QCOMPARE(f.lastText(), "Please enter a time for the backup.");
        s.txtHH->setText("08");
        s.txtMM->setText("30");
        s.cmdScheduleOK->click();
        QCOMPARE(f.lastText(), "Please select either AM or PM for the time of the backup.");
        s.cboAMPM->setCurrentText("PM");
        // Every chooser is answered with nothing, so the boxes stay empty and the checks can be
        // met one after the other.
        Ui::setFileHandler([](const QString &) { return QString(); });
        s.cmdScheduleOK->click();
        QCOMPARE(f.lastText(), "Please select a Source.");
        s.txtSourceTwo->setText(f.dbPath());
        s.cmdScheduleOK->click();
        QCOMPARE(f.lastText(), "Please select a Destination.");
        Ui::setFileHandler({});
        s.txtDestinationTwo->setText("/backups/store.db");
        QVERIFY(s.cmdScheduleOK_Click());
    }
    QCOMPARE(test::one(R"(SELECT "BackUpType" FROM "Backup")").toString(), "Daily");
    QCOMPARE(test::one(R"(SELECT "ScheduledTime" FROM "Backup")").toString(), "08:30:00 PM");
    // A daily schedule has no dates; they are stored as NULL and not as some default day.
    QVERIFY(test::one(R"(SELECT "DateEntered" FROM "Backup")").isNull());
    QVERIFY(test::one(R"(SELECT "DateTo" FROM "Backup")").isNull());
    {
        frmDBBackup s;
        s.show();
        QVERIFY(s.chkDaily->isChecked());
        QCOMPARE(s.txtHH->text(), "08");
        QCOMPARE(s.txtMM->text(), "30");
        // The seconds were never typed. They are stored as 00 and come back that way.
        QCOMPARE(s.txtSS->text(), "00");
        QCOMPARE(s.cboAMPM->currentText(), "PM");
        QCOMPARE(s.txtDestinationTwo->text(), "/backups/store.db");
        // A date range, then shown again.
        s.chkDateRange->click();
        s.dtpFrom->setDate(QDate(2026, 3, 1));
        s.dtpTo->setDate(QDate(2026, 3, 31));
        // Time, source and destination are not entered again: they were loaded from the daily row
        // and must satisfy the same checks.
        QVERIFY(s.cmdScheduleOK_Click());
    }
    QCOMPARE(test::one(R"(SELECT "BackUpType" FROM "Backup")").toString(), "DateRange");
    QCOMPARE(test::one(R"(SELECT "DateTo" FROM "Backup")").toDate(), QDate(2026, 3, 31));
    {
        frmDBBackup s;
        s.show();
        QVERIFY(s.chkDateRange->isChecked());
        QCOMPARE(s.dtpFrom->date(), QDate(2026, 3, 1));
        s.chkDateRange->setChecked(false); // no kind: the row goes
        QVERIFY(s.cmdScheduleOK_Click());
    }
    QCOMPARE(test::count("Backup"), 0);
}

// The settings hold the database password: no one but their owner reads
// the file, at any moment, the first write included.
void TestStation::settingsFileIsOwnersOnlyFromItsFirstByte()
{
    Fixture f(Fixture::Engine::SQLite, false, true);
    const QString file = Settings::filePath();
    // Both values are shared between the two threads, hence atomic.
    std::atomic<bool> stop{false};
    std::atomic<int> seenByOthers{0};
    // The path is encoded before the thread starts and copied into it, so the watcher does nothing
    // but look at the file. No check stands between here and the join: leaving the function with
    // the thread still running would end the whole program.
    std::thread watcher([&, name = QFile::encodeName(file)] {
        while (!stop) {
            struct stat st;
            // A file that is missing for the moment is passed over. The mask 077 keeps the rights
            // of group and others, so 0644 would give 044, and as bits are only ever added, a
            // single wide moment is remembered to the end.
            if (::stat(name.constData(), &st) == 0)
                seenByOthers |= int(st.st_mode & 077);
        }
    });
    // The watcher only takes samples and could miss a brief moment in one round. Each round
    // removes the file, so the setting is written to a newly created one 200 times.
    for (int i = 0; i < 200; ++i) {
        QFile::remove(file);
        Settings::reset();
        Settings::set(kDbSection, kDbPasswordKey, "s3cret");
    }
    // Set before the join, which would otherwise wait forever.
    stop = true;
    watcher.join();
    QCOMPARE(seenByOthers.load(), 0);
    QCOMPARE(test::fileMode(file), 0600);

    // A file of an older program that others could read is narrowed.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    // After the reset the file is only read, not written: reading alone must keep the stored value
    // and take the mode from 0644 to 0600.
    Settings::reset();
    QCOMPARE(Settings::get(kDbSection, kDbPasswordKey), "s3cret");
    QCOMPARE(test::fileMode(file), 0600);
}

// Supplies main() with the application object that the screens need. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestStation)
#include "tst_station.moc"
