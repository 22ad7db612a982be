// Reference data on the key-box mode screens: departments (with the
// chooser), categories, item messages, cashiers and vendors.
#include "backofficescreens.h"
#include "backofficetest.h"
#include "cashierlookup.h"
#include "countries.h"
#include "frmInvoiceEntry.h"
#include "keybox.h"
#include "otherstation.h"
#include "programstate.h"
#include "screens.h"
#include "security.h"
#include "settings.h"
#include "shelltest.h"
#include "vendors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <thread>

using namespace pos;
using namespace pos::test;

namespace {

// Builds a mode screen through the family's own browse button for that mode, so the test gets the
// screen the program would open. The family must have a button of the requested kind. An empty key
// is enough for Insert; the other modes name the row to show.
template <class F> KeyBoxModeScreen *screen(const KeyBoxFamily &family, ModeKind kind, const QString &key = {})
{
    const BrowseButton *b = nullptr;
    for (const BrowseButton &x : family.family.buttons)
        if (x.action == BrowseButton::Action::OpenMode && x.kind == kind)
            b = &x;
    auto *s = static_cast<KeyBoxModeScreen *>(b->make(nullptr));
    // The key is set before Load, which reads the row it names.
    s->SelKey = key;
    s->Load();
    return shown(s);
}

// Selects the old text so that the typed keys replace it, and sends real key presses so that the
// boxes' key filters take part. An empty text sends no keys at all, so the box then keeps what it
// held.
void type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

void addDept(const QString &id, const QString &name, const QString &age = {})
{
    gConn().insert("Depts", {{"IDNumber", id}, {"Name", name}, {"Age", age}});
}

} // namespace

class TestReference : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerBackofficeScreens(); }
    void cleanup()
    {
        closeAllScreens();
        resetProgramState();
    }

    void insertLoop_data() { engines(); }
    void insertLoop();
    void renumber_data() { engines(); }
    void renumber();
    void emptyTable();
    void findAndDelete();
    void categoryKeyDigits();
    void chooserAndBrowse();
    void itemMessageAtTheCounter();
    void cashierPasswords_data() { engines(); }
    void cashierPasswords();
    void cashierLevelAndDates_data() { engines(); }
    void cashierLevelAndDates();
    void cashierDeleteRefusals();
    void cashierPasswordTakenMeanwhile();
    void cashierPasswordGoesToTheRowSaved();
    void deptNumberTakenMeanwhile();
    void rowChangedMeanwhile_data() { engines(); }
    void rowChangedMeanwhile();
    void cashierBrowseFillFails();
    void countries();
    void vendors_data() { engines(); }
    void vendors();
};

void TestReference::insertLoop()
{
    POS_ENGINE_FIXTURE(f);
    addDept("1", "GROCERY");
    KeyBoxModeScreen *s = screen<void>(departmentFamily(), ModeKind::Insert);
    QCOMPARE(s->objectName(), QString("frmDeptsInsert"));
    QCOMPARE(s->windowTitle(), QString("Insert Mode"));
    // Three departments in a row.
    const QStringList names = {"DAIRY", "BEER", "TOBACCO"};
    for (int i = 0; i < 3; ++i) {
        // The numbers are 2, 3 and 4, since department 1 exists already. Only the last one gets an
        // age and the age check.
        type(s->keyBox, QString::number(i + 2));
        type(s->txtFields[0], names[i]);
        type(s->txtFields[1], i == 2 ? "21" : "");
        s->chkFields[0]->setChecked(i == 2);
        QTest::keyClick(s, Qt::Key_F2);
        // After each save the screen stands on a fresh new row with empty boxes, which is what
        // lets the loop go on without reopening it.
        QCOMPARE(s->keyBox->text(), QString());
        QCOMPARE(s->txtFields[0]->text(), QString());
    }
    QVERIFY(s->IsDataChanged);
    QCOMPARE(count("Depts"), 4);
    QCOMPARE(one(R"(SELECT "Age" FROM "Depts" WHERE "IDNumber" = '4' AND "AgeVerify" = TRUE)").toString(), QString("21"));

    // A number that exists: refused, the values stay; a new number saves.
    type(s->keyBox, " 1 ");
    type(s->txtFields[0], "PRODUCE");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("Record already exist!"));
    QCOMPARE(s->txtFields[0]->text(), QString("PRODUCE"));
    // Only the number is typed again. The name is still in its box from the refused save, and the
    // row is stored with it.
    type(s->keyBox, "5");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(one(R"(SELECT "Name" FROM "Depts" WHERE "IDNumber" = '5')").toString(), QString("PRODUCE"));
    // A key of blanks does nothing, without a word.
    const size_t said = f.shown.size();
    type(s->keyBox, "   ");
    type(s->txtFields[0], "NOTHING");
    QTest::keyClick(s, Qt::Key_F2);
    // The number of messages has to stay the same, because the last text alone could not show that
    // nothing new was said.
    QCOMPARE(f.shown.size(), said);
    QCOMPARE(count("Depts"), 5);
    // Letters in Age beep and are dropped.
    const int beeps = beepsSoFar();
    s->txtFields[1]->clear();
    QTest::keyClicks(s->txtFields[1], "2a1");
    QCOMPARE(s->txtFields[1]->text(), QString("21"));
    // One beep for the one letter; the digits on both sides of it are kept.
    QCOMPARE(beepsSoFar(), beeps + 1);
}

void TestReference::renumber()
{
    POS_ENGINE_FIXTURE(f);
    addDept("1", "GROCERY");
    addDept("2", "DAIRY");
    // The product carries the department name in lower case, so the rename below has to find its
    // products without regard to case.
    addItem("100", "MILK", "dairy", "1.00");
    KeyBoxModeScreen *s = screen<void>(departmentFamily(), ModeKind::Update, "2");
    QCOMPARE(s->keyBox->text(), QString("2"));
    // To a used number: refused, nothing saved.
    type(s->keyBox, "1");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("Record already exist!"));
    // The row must still be there under its old number, which shows that the refused save did not
    // renumber it.
    QCOMPARE(count("Depts", R"("IDNumber" = '2')"), 1);
    // To a free one, renamed too: its products follow the name when asked.
    type(s->keyBox, "7");
    type(s->txtFields[0], "CHILLED");
    // The answer is queued before the key, because the question about the products comes up during
    // the save.
    f.answers.push_back(Ui::Answer::Yes);
    QTest::keyClick(s, Qt::Key_F2);
    QVERIFY(s->IsDataChanged);
    QCOMPARE(one(R"(SELECT "Name" FROM "Depts" WHERE "IDNumber" = '7')").toString(), QString("CHILLED"));
    QCOMPARE(count("Depts", R"("IDNumber" = '2')"), 0);
    // Products refer to a department by its name, not its number. That is why a rename raises the
    // question and a new number alone would leave them attached.
    QCOMPARE(one(R"(SELECT "DeparmentID" FROM "Inventory" WHERE "UPCCode" = '100')").toString(), QString("CHILLED"));
    // Answered No, the products keep the old name.
    type(s->txtFields[0], "COLD");
    f.answers.push_back(Ui::Answer::No);
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(one(R"(SELECT "Name" FROM "Depts" WHERE "IDNumber" = '7')").toString(), QString("COLD"));
    // The department is now COLD while the product still says CHILLED; answering No deliberately
    // leaves the two apart.
    QCOMPARE(one(R"(SELECT "DeparmentID" FROM "Inventory" WHERE "UPCCode" = '100')").toString(), QString("CHILLED"));
}

void TestReference::emptyTable()
{
    Fixture f;
    // A number made of blanks and a missing number both count as no record, so the browse is empty
    // although the table holds two rows.
    gConn().insert("Depts", {{"IDNumber", "  "}, {"Name", "INVISIBLE"}});
    gConn().insert("Depts", {{"Name", "NO NUMBER"}});
    MaintenanceBrowse *b = shown(keyBoxBrowse(departmentFamily()));
    QCOMPARE(b->panel->MSHFlexGrid->model()->rowCount(), 0);
    QCOMPARE(b->panel->lblLabel->text(), QString("Indexed by No. :"));
    KeyBoxModeScreen *s = screen<void>(departmentFamily(), ModeKind::Update, "1");
    const int beeps = beepsSoFar();
    // With no record to show, these keys must do nothing: no beep and no change in the boxes.
    QTest::keyClick(s, Qt::Key_F9);
    QTest::keyClick(s, Qt::Key_F10);
    QCOMPARE(beepsSoFar(), beeps);
    QCOMPARE(s->txtFields[0]->text(), QString());
}

void TestReference::findAndDelete()
{
    Fixture f;
    addDept("1", "GROCERY");
    addDept("2", "DAIRY");
    KeyBoxModeScreen *q = screen<void>(departmentFamily(), ModeKind::Inquiry, "1");
    QVERIFY(q->txtFields[0]->isReadOnly());
    // In Inquiry the fields are read-only but the key box takes input, and Return looks up the
    // number typed there.
    type(q->keyBox, "2");
    QTest::keyClick(q->keyBox, Qt::Key_Return);
    QCOMPARE(q->txtFields[0]->text(), QString("DAIRY"));
    type(q->keyBox, "9");
    QTest::keyClick(q->keyBox, Qt::Key_Return);
    QCOMPARE(f.lastText(), QString("No record found!"));
    QCOMPARE(f.shown.back().title, QString("Inquiry"));
    // A failed search leaves the record that was shown before, not empty boxes.
    QCOMPARE(q->txtFields[0]->text(), QString("DAIRY"));
    // F5 detaches the boxes; F2 then finds the typed number.
    QTest::keyClick(q, Qt::Key_F5);
    QCOMPARE(q->txtFields[0]->text(), QString());
    type(q->keyBox, "1");
    QTest::keyClick(q, Qt::Key_F2);
    QCOMPARE(q->txtFields[0]->text(), QString("GROCERY"));

    // Deleting the last one leaves the screen on the new last one.
    KeyBoxModeScreen *d = screen<void>(departmentFamily(), ModeKind::Delete, "2");
    // The deletion asks first, so its answer is waiting. Department 2 is the last one, and the
    // screen has to step back to 1 because nothing follows.
    f.answers.push_back(Ui::Answer::Yes);
    QTest::keyClick(d, Qt::Key_F2);
    QCOMPARE(d->keyBox->text(), QString("1"));
    QCOMPARE(d->txtFields[0]->text(), QString("GROCERY"));
    QCOMPARE(count("Depts"), 1);
}

void TestReference::categoryKeyDigits()
{
    Fixture f;
    KeyBoxModeScreen *s = screen<void>(categoryFamily(), ModeKind::Insert);
    QCOMPARE(s->keyBox->objectName(), QString("txtCategoryID"));
    const int beeps = beepsSoFar();
    // Category numbers accept digits only: the "x" is dropped with one beep. The item message
    // below takes "A1", so the filter belongs to the family and not to every key box.
    QTest::keyClicks(s->keyBox, "4x");
    QCOMPARE(s->keyBox->text(), QString("4"));
    QCOMPARE(beepsSoFar(), beeps + 1);
    type(s->txtFields[0], "Dairy");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(one(R"(SELECT "Name" FROM "Categories" WHERE "IDNumber" = '4')").toString(), QString("Dairy"));

    // An item message saved here is the one the counters read.
    KeyBoxModeScreen *m = screen<void>(itemMessageFamily(), ModeKind::Insert);
    QCOMPARE(m->objectName(), QString("frmItemMessagesInsert"));
    type(m->keyBox, "A1");
    type(m->txtFields[0], "Check the date");
    QTest::keyClick(m, Qt::Key_F2);
    QCOMPARE(one(R"(SELECT "Name" FROM "ItemMessages" WHERE "IDNumber" = 'A1')").toString(), QString("Check the date"));
}

void TestReference::chooserAndBrowse()
{
    Fixture f;
    signOn("1");
    addDept("1", "GROCERY");
    // The chooser: F2 closes it and opens the department browse; "E&xit"
    // hides that, which keeps its state for the next opening.
    QString shownTitle;
    // The browse is opened while the outer handler's key click is being processed, so the handler
    // for it is armed inside, before F2 is sent.
    onModal([&](QWidget *chooser) {
        QCOMPARE(chooser->windowTitle(), QString("Departments/Category"));
        onModal([&](QWidget *browse) {
            shownTitle = browse->objectName();
            auto *b = qobject_cast<MaintenanceBrowse *>(browse);
            QTest::keyClicks(b->panel->txtSearch, "zz");
            // This button ends the browse, which lets the nested modal calls return and finally
            // Screens::open below.
            push(b, "cmdButton_5")->click();
        });
        QTest::keyClick(chooser, Qt::Key_F2);
    });
    Screens::open(Screens::kDeptCat);
    QCOMPARE(shownTitle, QString("frmDeptsMain"));
    // keyBoxBrowse hands back the browse that was used before, so the typed "zz" is still in its
    // search box. A newly built one would be empty.
    QCOMPARE(keyBoxBrowse(departmentFamily())->panel->txtSearch->text(), QString("zz"));
}

void TestReference::itemMessageAtTheCounter()
{
    Fixture f;
    signOn("1");
    addItem("5550001", "RAZOR", "GROCERY", "4.00");
    // The product names its message before the message exists; the row saved on the screen below
    // supplies the text.
    gConn().exec(R"(UPDATE "Inventory" SET "MessageID" = 'M7' WHERE "UPCCode" = '5550001')");
    KeyBoxModeScreen *m = screen<void>(itemMessageFamily(), ModeKind::Insert);
    type(m->keyBox, "M7");
    type(m->txtFields[0], "Ask for ID on blades");
    QTest::keyClick(m, Qt::Key_F2);
    delete m;
    // The counter shows it when the product is rung.
    auto *c = frmInvoiceEntry::open();
    QString message;
    // Armed before the product is rung, since the message window is modal. F2 dismisses it after
    // its text has been read.
    onModal([&](QWidget *w) {
        message = child<QLabel>(w, "lblLabelMessage")->text();
        QTest::keyClick(w, Qt::Key_F2);
    });
    QLineEdit *plu = edit(c, "txtPLU");
    QTest::keyClicks(plu, "5550001");
    QTest::keyClick(plu, Qt::Key_Return);
    // The window may appear after the key click has returned, so the comparison is repeated until
    // the text arrives.
    QTRY_COMPARE(message, QString("Ask for ID on blades"));
    delete c;
}

namespace {
// Reads the column as stored, which may be an older password in the clear or a key made from it.
// Comparing two readings shows whether a save rewrote it.
QString passwordOf(const QString &id)
{
    return one(R"(SELECT "Password" FROM "Checkers" WHERE "IDNumber" = ?)", {id}).toString();
}
} // namespace

void TestReference::cashierPasswords()
{
    POS_ENGINE_FIXTURE(f);
    // An older cashier whose password is still kept in the clear.
    gConn().insert("Checkers", {{"IDNumber", "1"}, {"Name", "Old"}, {"Level", "1"}, {"Password", "legacy1"},
                                {"Supervisor", true}});
    KeyBoxModeScreen *s = screen<void>(cashierFamily(), ModeKind::Insert);
    QCOMPARE(s->objectName(), QString("frmCashierInsert"));
    QLineEdit *password = edit(s, "txtFields_7");
    // The characters typed here are not shown on the screen.
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    type(s->keyBox, "5");
    type(s->txtFields[0], "Ann");
    // No password, then the clear one of another cashier: both refused.
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(count("Checkers"), 1);
    QVERIFY(!f.lastText().isEmpty());
    // The check for duplicates has to cover passwords kept in the clear as well as stored keys.
    type(password, "legacy1");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(count("Checkers"), 1);
    QVERIFY(f.lastText().startsWith("This password cannot be used"));
    // The refusal must not say whose password it is, so neither the name nor the number of the
    // other cashier may appear in it.
    QVERIFY(!f.lastText().contains("Old") && !f.lastText().contains("1"));
    type(password, "ann-secret");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(count("Checkers"), 2);
    const QString key = passwordOf("5");
    // A new password is stored as a key with this prefix and not as typed. The lookup by the typed
    // password still finds cashier 5.
    QVERIFY(key.startsWith("$storekey$"));
    QCOMPARE(CashierLookup::find("ann-secret").id, QString("5"));
    // A second new cashier may not take Ann's password.
    type(s->keyBox, "6");
    type(s->txtFields[0], "Bob");
    type(password, "ann-secret");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(count("Checkers"), 2);
    // Bob was refused because of a stored key this time, so the duplicate check works for both
    // forms.
    delete s;

    // Update: an empty box keeps the stored key; a taken one is refused and
    // nothing of the row changes; a new one replaces the key.
    KeyBoxModeScreen *u = screen<void>(cashierFamily(), ModeKind::Update, "5");
    password = edit(u, "txtFields_7");
    // The stored key is not put in the box; an empty box on Update means that the password stays
    // as it is.
    QCOMPARE(password->text(), QString());
    type(u->txtFields[0], "Ann B");
    QTest::keyClick(u, Qt::Key_F2);
    // Exactly the same key as before, so saving a new name did not write the password again.
    QCOMPARE(passwordOf("5"), key);
    QCOMPARE(one(R"(SELECT "Name" FROM "Checkers" WHERE "IDNumber" = '5')").toString(), QString("Ann B"));
    type(u->txtFields[0], "Ann C");
    type(password, "legacy1");
    QTest::keyClick(u, Qt::Key_F2);
    QVERIFY(f.lastText().startsWith("This password cannot be used"));
    // The name is still "Ann B": a refused password stops the whole save, not just the password's
    // part of it.
    QCOMPARE(one(R"(SELECT "Name" FROM "Checkers" WHERE "IDNumber" = '5')").toString(), QString("Ann B"));
    // Her own password again is hers: accepted.
    type(password, "ann-secret");
    QTest::keyClick(u, Qt::Key_F2);
    // "Ann C" was still in the box from the refused attempt and is stored now. The check leaves
    // out the cashier being edited, or she could not enter her own password again.
    QCOMPARE(one(R"(SELECT "Name" FROM "Checkers" WHERE "IDNumber" = '5')").toString(), QString("Ann C"));
    type(password, "ann-new");
    QTest::keyClick(u, Qt::Key_F2);
    QCOMPARE(CashierLookup::find("ann-new").id, QString("5"));
    // An empty id means that nobody has the password: the new one replaced the old, which no
    // longer finds her.
    QCOMPARE(CashierLookup::find("ann-secret").id, QString());
    // Renumbered with a new password: the key goes with the new number.
    type(u->keyBox, "8");
    type(password, "ann-8");
    QTest::keyClick(u, Qt::Key_F2);
    // The password has to be stored under 8, the number after the save, not under the 5 that the
    // screen was opened with.
    QCOMPARE(CashierLookup::find("ann-8").id, QString("8"));
    // The clear password of the first cashier was compared several times, yet its row is
    // unchanged.
    QCOMPARE(passwordOf("1"), QString("legacy1"));
}

void TestReference::cashierLevelAndDates()
{
    POS_ENGINE_FIXTURE(f);
    KeyBoxModeScreen *s = screen<void>(cashierFamily(), ModeKind::Insert);
    auto *birth = s->findChild<QDateEdit *>("dtDatePicker_0");
    auto *hired = s->findChild<QDateEdit *>("dtDatePicker_1");
    QVERIFY(birth && hired);
    // An unset date shows as this text, which keeps "not entered" apart from a real date.
    QCOMPARE(birth->text(), QString("no date"));
    type(s->keyBox, "3");
    type(s->txtFields[0], "Cal");
    // The buttons count from 0 and the levels from 1, so button 2 is stored as level 3.
    s->findChild<QRadioButton *>("optLevel_2")->click();
    hired->setDate(QDate(2021, 3, 4));
    s->findChild<QPlainTextEdit *>("txtFields_5")->setPlainText("Mornings\nonly");
    type(edit(s, "txtFields_7"), "cal3");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(one(R"(SELECT "Level" FROM "Checkers" WHERE "IDNumber" = '3')").toString(), QString("3"));
    // The birth date was not touched and has to be stored as NULL, not as a date the picker
    // happens to hold.
    QVERIFY(one(R"(SELECT "Date of birth" FROM "Checkers" WHERE "IDNumber" = '3')").isNull());
    QCOMPARE(one(R"(SELECT "Date Hired" FROM "Checkers" WHERE "IDNumber" = '3')").toDate(), QDate(2021, 3, 4));
    QCOMPARE(one(R"(SELECT "Remarks" FROM "Checkers" WHERE "IDNumber" = '3')").toString(), QString("Mornings\nonly"));
    QVERIFY(one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '3')").isNull() ||
            !one(R"(SELECT "SignedOn" FROM "Checkers" WHERE "IDNumber" = '3')").toBool());
    // The next new row starts with no level and no dates.
    QVERIFY(!s->findChild<QRadioButton *>("optLevel_2")->isChecked());
    QCOMPARE(hired->text(), QString("no date"));
    delete s;

    // Update: the shown level and dates; an update keeps the empty birth
    // date empty; CLEAR empties the pickers.
    gConn().exec(R"(UPDATE "Checkers" SET "Level" = '9' WHERE "IDNumber" = '3')");
    KeyBoxModeScreen *u = screen<void>(cashierFamily(), ModeKind::Update, "3");
    for (int i = 0; i < 8; ++i)
        QVERIFY(!u->findChild<QRadioButton *>(QStringLiteral("optLevel_%1").arg(i))->isChecked());
    QCOMPARE(u->findChild<QDateEdit *>("dtDatePicker_1")->date(), QDate(2021, 3, 4));
    type(u->txtFields[0], "Cal R");
    QTest::keyClick(u, Qt::Key_F2);
    QVERIFY(one(R"(SELECT "Date of birth" FROM "Checkers" WHERE "IDNumber" = '3')").isNull());
    QCOMPARE(one(R"(SELECT "Level" FROM "Checkers" WHERE "IDNumber" = '3')").toString(), QString("9"));
    QTest::keyClick(u, Qt::Key_F5);
    // F5 has to empty the pickers too, not just the text boxes.
    QCOMPARE(u->findChild<QDateEdit *>("dtDatePicker_1")->text(), QString("no date"));
    delete u;
    // The inquiry screen shows the dates as text.
    KeyBoxModeScreen *q = screen<void>(cashierFamily(), ModeKind::Inquiry, "3");
    // Month first: 4 March 2021 shows as 3/4/2021. The birth date in the field before it is NULL
    // and shows as nothing.
    QCOMPARE(q->txtFields[4]->text(), QString("3/4/2021"));
    QCOMPARE(q->txtFields[3]->text(), QString());
    QVERIFY(!q->findChild<QRadioButton *>("optLevel_0")->isEnabled());
}

void TestReference::cashierDeleteRefusals()
{
    Fixture f;
    signOn("1"); // cashier 9, a supervisor
    gConn().insert("Checkers", {{"IDNumber", "4"}, {"Name", "Dee"}, {"Level", "3"}});
    KeyBoxModeScreen *d = screen<void>(cashierFamily(), ModeKind::Delete, "9");
    // No answer is queued: the refusal comes in place of the question.
    QTest::keyClick(d, Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("You cannot delete the cashier who is signed on."));
    QCOMPARE(count("Checkers"), 2);
    delete d;
    // Signed on as 4, the last supervisor (9) cannot go; Dee herself can
    // go once another supervisor exists.
    session().gCashierID = "4";
    d = screen<void>(cashierFamily(), ModeKind::Delete, "9");
    QTest::keyClick(d, Qt::Key_F2);
    QVERIFY(f.lastText().startsWith("This is the last supervisor"));
    QCOMPARE(count("Checkers"), 2);
    gConn().insert("Checkers", {{"IDNumber", "2"}, {"Name", "Sam"}, {"Level", "1"}, {"Supervisor", true}});
    delete d;
    d = screen<void>(cashierFamily(), ModeKind::Delete, "9");
    // With Sam as a second supervisor, cashier 9 is neither signed on nor the last one, so the
    // deletion reaches its question and goes through.
    f.answers.push_back(Ui::Answer::Yes);
    QTest::keyClick(d, Qt::Key_F2);
    QCOMPARE(count("Checkers", R"("IDNumber" = '9')"), 0);
}

// Another station gives a cashier the password while this one saves it for
// a new cashier (after the check, before the store): the new row is undone
// and the password refused in the check's own words.
void TestReference::cashierPasswordTakenMeanwhile()
{
    Fixture f;
    gConn().insert("Checkers", {{"IDNumber", "1"}, {"Name", "Old"}, {"Level", "1"}, {"Supervisor", true}});
    // Cashier 1 gets the password for a moment so that its stored key can be read, and then
    // another one. When the screen checks "wanted" it is therefore free, and the saved key can be
    // put back later.
    QCOMPARE(CashierLookup::setPassword("1", "wanted"), CashierLookup::PasswordChange::Stored);
    const QString wantedKey = passwordOf("1");
    QCOMPARE(CashierLookup::setPassword("1", "old-one"), CashierLookup::PasswordChange::Stored);
    // The other station's write lands as the new row is stored.
    gConn().exec(QStringLiteral(R"(CREATE TRIGGER "other_station" AFTER INSERT ON "Checkers" WHEN NEW."IDNumber" = '5'
                                   BEGIN UPDATE "Checkers" SET "Password" = '%1' WHERE "IDNumber" = '1'; END)")
                     .arg(wantedKey));
    KeyBoxModeScreen *s = screen<void>(cashierFamily(), ModeKind::Insert);
    type(s->keyBox, "5");
    type(s->txtFields[0], "Ann");
    type(edit(s, "txtFields_7"), "wanted");
    QTest::keyClick(s, Qt::Key_F2);
    QVERIFY(f.lastText().startsWith("This password cannot be used: every cashier needs a password of their own."));
    QCOMPARE(f.shown.back().title, QString("Update"));
    // The insert was undone with the refusal, so the screen must not report a change to its
    // caller.
    QVERIFY(!s->IsDataChanged);
    QCOMPARE(count("Checkers", R"("IDNumber" = '5')"), 0);
    QCOMPARE(s->txtFields[0]->text(), QString("Ann")); // kept for another try
}

// A row that another station changed or deleted after the screen read it
// is neither deleted nor written over, and the person is told so.
// Outside its new row (after F9) the insert screen saves the cashier it
// shows: the typed password is that cashier's, whatever number the key
// box holds.
void TestReference::cashierPasswordGoesToTheRowSaved()
{
    Fixture f;
    gConn().insert("Checkers", {{"IDNumber", "1"}, {"Name", "Ann"}, {"Level", "3"}});
    gConn().insert("Checkers", {{"IDNumber", "2"}, {"Name", "Bob"}, {"Level", "3"}});
    QCOMPARE(CashierLookup::setPassword("1", "ann-pw"), CashierLookup::PasswordChange::Stored);
    KeyBoxModeScreen *s = screen<void>(cashierFamily(), ModeKind::Insert);
    // F9 leaves the new row and shows Bob, the last cashier. From here the save is an update of
    // his row although this is the insert screen.
    QTest::keyClick(s, Qt::Key_F9);
    QCOMPARE(s->txtFields[0]->text(), QString("Bob"));
    // The number typed is Ann's. If the password went by the key box, it would replace hers; the
    // checks below find it with Bob and find hers unchanged.
    type(s->keyBox, "1");
    type(edit(s, "txtFields_7"), "bob-pw");
    QTest::keyClick(s, Qt::Key_F2);
    QVERIFY(passwordOf("2").startsWith("$storekey$"));
    QCOMPARE(CashierLookup::find("bob-pw").id, QString("2"));
    QCOMPARE(CashierLookup::find("ann-pw").id, QString("1"));
}

// Two stations insert the same department number at once: both find it
// free, and the key refuses the second, which is told that the number is
// taken and keeps what was typed.
void TestReference::deptNumberTakenMeanwhile()
{
    // The test needs a server on which a second insert of the same key waits for the first one's
    // transaction to end, as PostgreSQL does.
    POS_REQUIRE_POSTGRES();
    Fixture f(Fixture::Engine::PostgreSQL);
    KeyBoxModeScreen *s = screen<void>(departmentFamily(), ModeKind::Insert);
    // The other station saves department 7 and commits only once this
    // station's save waits for it (or after ten seconds).
    std::atomic<bool> inserted = false, waited = false;
    std::thread other([&] {
        {
            // A Qt database connection may be used only in the thread that created it, so the
            // other station works on its own copy. The inner block destroys db and the query
            // before removeDatabase, which requires that nothing uses the connection any more.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(gConn().connectionName(), "racingStation");
            db.open();
            db.transaction();
            QSqlQuery q(db);
            q.exec(R"(INSERT INTO "Depts" ("IDNumber", "Name") VALUES ('7', 'BEER'))");
            inserted = true;
            // 200 rounds of 50 ms make the ten seconds; the limit keeps the test from hanging if
            // no save ever waits.
            for (int i = 0; i < 200 && !waited; ++i) {
                q.exec("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                       "AND wait_event_type = 'Lock'");
                waited = q.next() && q.value(0).toInt() > 0;
                if (!waited)
                    QThread::msleep(50);
            }
            q.finish();
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase("racingStation");
    });
    // Waits until the other row is written but not committed. From then on the number is taken,
    // yet the screen's own check cannot see it and finds 7 free.
    while (!inserted)
        QThread::msleep(5);
    type(s->keyBox, "7");
    type(s->txtFields[0], "DAIRY");
    QTest::keyClick(s, Qt::Key_F2);
    // Joined before the first check, because a failed check returns from the function, and
    // destroying a thread that is still joinable ends the program.
    other.join();
    // Without this the test could pass although the other row was committed first, in which case
    // the ordinary check would have given the same message.
    QVERIFY(waited);
    QCOMPARE(f.lastText(), QString("Record already exist!"));
    QCOMPARE(f.shown.back().title, QString("Update"));
    QCOMPARE(count("Depts", R"("IDNumber" = '7')"), 1);
    QCOMPARE(one(R"(SELECT "Name" FROM "Depts" WHERE "IDNumber" = '7')").toString(), QString("BEER"));
    QCOMPARE(s->txtFields[0]->text(), QString("DAIRY"));
}

void TestReference::rowChangedMeanwhile()
{
    POS_ENGINE_FIXTURE(f);
    addDept("1", "GROCERY");
    addDept("2", "DAIRY");
    OtherStation other;
    // The screen reads its row here. The other station's change has to come after this, on its own
    // connection, so that the screen holds an outdated copy.
    KeyBoxModeScreen *d = screen<void>(departmentFamily(), ModeKind::Delete, "1");
    other.exec(R"(UPDATE "Depts" SET "Age" = '18' WHERE "IDNumber" = '1')");
    // Even a confirmed deletion is refused: the row is compared with what was read when it is to
    // be deleted, not just when it was shown.
    f.answers.push_back(Ui::Answer::Yes);
    QTest::keyClick(d, Qt::Key_F2);
    QCOMPARE(f.lastText(), RecordSet::kRowChanged);
    QCOMPARE(f.shown.back().title, Ui::kProgramTitle);
    QVERIFY(!d->IsDataChanged);
    QCOMPARE(count("Depts", R"("IDNumber" = '1' AND "Age" = '18')"), 1);
    delete d;

    KeyBoxModeScreen *u = screen<void>(departmentFamily(), ModeKind::Update, "2");
    other.exec(R"(DELETE FROM "Depts" WHERE "IDNumber" = '2')");
    type(u->txtFields[0], "MILK");
    QTest::keyClick(u, Qt::Key_F2);
    QCOMPARE(f.lastText(), RecordSet::kRowChanged);
    QVERIFY(!u->IsDataChanged);
    // Only department 1 is left, so the refused save did not bring the deleted row back.
    QCOMPARE(count("Depts"), 1);
}

void TestReference::cashierBrowseFillFails()
{
    Fixture f;
    signOn("1");
    // With the table gone under its name, the query that fills the browse fails. The browse must
    // still be created, with one message and no rows.
    gConn().exec(R"(ALTER TABLE "Checkers" RENAME TO "CheckersGone")");
    MaintenanceBrowse *b = keyBoxBrowse(cashierFamily());
    QCOMPARE(f.shown.size(), size_t(1));
    QCOMPARE(f.shown.back().title, QString("Customers"));
    QCOMPARE(b->panel->MSHFlexGrid->model()->rowCount(), 0);
    // The table is put back before the index is changed. The failed fill must not have cost the
    // browse its list of indexes: two steps lead from No. to Phone.
    gConn().exec(R"(ALTER TABLE "CheckersGone" RENAME TO "Checkers")");
    QCOMPARE(b->panel->lblLabel->text(), QString("Indexed by No. :"));
    b->panel->NextIndex();
    b->panel->NextIndex();
    QCOMPARE(b->panel->lblLabel->text(), QString("Indexed by Phone:"));
}

void TestReference::countries()
{
    Fixture f;
    // A missing file gives an empty list, the same as the empty file further down.
    QCOMPARE(ReadCountries(f.dir() + "/none.txt"), QStringList());
    QFile file(f.dir() + "/countries.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The cases in one file: empty lines and lines of blanks or a tab are dropped, "\r\n" ends a
    // line like "\n", blanks around a name stay, a repeated name is kept, and the last line counts
    // without a line end.
    file.write("Canada\n\n   \n  Mexico \r\nUnited States\n\t\nCanada");
    file.close();
    QCOMPARE(ReadCountries(file.fileName()), (QStringList{"Canada", "  Mexico ", "United States", "Canada"}));
    QFile empty(f.dir() + "/empty.txt");
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QCOMPARE(ReadCountries(empty.fileName()), QStringList());
    // The shipped list is found through the program's data.
    QVERIFY(ReadCountries(countriesPath()).contains("United States"));
}

void TestReference::vendors()
{
    POS_ENGINE_FIXTURE(f);
    signOn("1");
    KeyBoxModeScreen *s = screen<void>(vendorFamily(), ModeKind::Insert);
    QCOMPARE(s->keyBox->objectName(), QString("txtVendorsID"));
    auto *country = s->findChild<QComboBox *>("cmbFields_0");
    // The box is filled from the list of countries, but a name that is not in it, like the one
    // typed below, is accepted and stored as it is.
    QVERIFY(country->count() > 0);
    // A vendor with its identifier only; then one with a typed country.
    type(s->keyBox, "V1");
    QTest::keyClick(s, Qt::Key_F2);
    type(s->keyBox, "V2");
    type(s->txtFields[0], "Acme Foods");
    country->setCurrentText("Atlantis");
    type(s->txtFields[10], "A-77");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(count("Vendors"), 2);
    // The identifier alone is enough for a vendor; a missing name does not stop the save.
    QVERIFY(one(R"(SELECT "Name" FROM "Vendors" WHERE "VendorID" = 'V1')").toString().isEmpty());
    QCOMPARE(one(R"(SELECT "Country" FROM "Vendors" WHERE "VendorID" = 'V2')").toString(), QString("Atlantis"));
    QCOMPARE(one(R"(SELECT "Number" FROM "Vendors" WHERE "VendorID" = 'V2')").toString(), QString("A-77"));
    type(s->keyBox, "V2");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("Record already exist!"));
    delete s;
    KeyBoxModeScreen *q = screen<void>(vendorFamily(), ModeKind::Inquiry, "V2");
    // The inquiry screen shows the country in a text field, so a name outside the list can be
    // displayed there too.
    QCOMPARE(q->txtFields[5]->text(), QString("Atlantis"));
    delete q;

    // "&Received" hands the selected vendor to its receiving history.
    QString handed;
    // The history screen's opener is replaced by one that just records the request. The cast
    // throws if the button passes any other type. Registering the screens again at the end
    // restores the real opener, which matters because this one refers to a local variable.
    Screens::provideWith(Screens::kHistoryVendor, [&](QWidget *, const std::any &a) {
        handed = std::any_cast<VendorHistoryRequest>(a).vendorId;
    });
    MaintenanceBrowse *b = shown(keyBoxBrowse(vendorFamily()));
    QCOMPARE(b->panel->MSHFlexGrid->model()->rowCount(), 2);
    // The search and Return make V2 the selected row; V1 comes before it, so a button that took
    // the first row would hand over the wrong vendor.
    QTest::keyClicks(b->panel->txtSearch, "V2");
    QTest::keyClick(b->panel->txtSearch, Qt::Key_Return);
    push(b, "cmdRecH")->click();
    QCOMPARE(handed, QString("V2"));
    registerBackofficeScreens();
}

QTEST_MAIN(TestReference)
#include "tst_reference.moc"
