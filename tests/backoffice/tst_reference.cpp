// Reference data on the key-box mode screens: departments (with the
// chooser), categories and item messages.
#include "backofficescreens.h"
#include "backofficetest.h"
#include "keybox.h"
#include "programstate.h"
#include "screens.h"
#include "shelltest.h"

#include <QCheckBox>
#include <QLabel>

using namespace pos;
using namespace pos::test;

namespace {

template <class F> KeyBoxModeScreen *screen(const KeyBoxFamily &family, ModeKind kind, const QString &key = {})
{
    const BrowseButton *b = nullptr;
    for (const BrowseButton &x : family.family.buttons)
        if (x.action == BrowseButton::Action::OpenMode && x.kind == kind)
            b = &x;
    auto *s = static_cast<KeyBoxModeScreen *>(b->make(nullptr));
    s->SelKey = key;
    s->Load();
    return shown(s);
}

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
        type(s->keyBox, QString::number(i + 2));
        type(s->txtFields[0], names[i]);
        type(s->txtFields[1], i == 2 ? "21" : "");
        s->chkFields[0]->setChecked(i == 2);
        QTest::keyClick(s, Qt::Key_F2);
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
    type(s->keyBox, "5");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(one(R"(SELECT "Name" FROM "Depts" WHERE "IDNumber" = '5')").toString(), QString("PRODUCE"));
    // A key of blanks does nothing, without a word.
    const size_t said = f.shown.size();
    type(s->keyBox, "   ");
    type(s->txtFields[0], "NOTHING");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(f.shown.size(), said);
    QCOMPARE(count("Depts"), 5);
    // Letters in Age beep and are dropped.
    const int beeps = beepsSoFar();
    s->txtFields[1]->clear();
    QTest::keyClicks(s->txtFields[1], "2a1");
    QCOMPARE(s->txtFields[1]->text(), QString("21"));
    QCOMPARE(beepsSoFar(), beeps + 1);
}

void TestReference::renumber()
{
    POS_ENGINE_FIXTURE(f);
    addDept("1", "GROCERY");
    addDept("2", "DAIRY");
    addItem("100", "MILK", "dairy", "1.00");
    KeyBoxModeScreen *s = screen<void>(departmentFamily(), ModeKind::Update, "2");
    QCOMPARE(s->keyBox->text(), QString("2"));
    // To a used number: refused, nothing saved.
    type(s->keyBox, "1");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("Record already exist!"));
    QCOMPARE(count("Depts", R"("IDNumber" = '2')"), 1);
    // To a free one, renamed too: its products follow the name when asked.
    type(s->keyBox, "7");
    type(s->txtFields[0], "CHILLED");
    f.answers.push_back(Ui::Answer::Yes);
    QTest::keyClick(s, Qt::Key_F2);
    QVERIFY(s->IsDataChanged);
    QCOMPARE(one(R"(SELECT "Name" FROM "Depts" WHERE "IDNumber" = '7')").toString(), QString("CHILLED"));
    QCOMPARE(count("Depts", R"("IDNumber" = '2')"), 0);
    QCOMPARE(one(R"(SELECT "DeparmentID" FROM "Inventory" WHERE "UPCCode" = '100')").toString(), QString("CHILLED"));
    // Answered No, the products keep the old name.
    type(s->txtFields[0], "COLD");
    f.answers.push_back(Ui::Answer::No);
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(one(R"(SELECT "Name" FROM "Depts" WHERE "IDNumber" = '7')").toString(), QString("COLD"));
    QCOMPARE(one(R"(SELECT "DeparmentID" FROM "Inventory" WHERE "UPCCode" = '100')").toString(), QString("CHILLED"));
}

void TestReference::emptyTable()
{
    Fixture f;
    gConn().insert("Depts", {{"IDNumber", "  "}, {"Name", "INVISIBLE"}});
    gConn().insert("Depts", {{"Name", "NO NUMBER"}});
    MaintenanceBrowse *b = shown(keyBoxBrowse(departmentFamily()));
    QCOMPARE(b->panel->MSHFlexGrid->model()->rowCount(), 0);
    QCOMPARE(b->panel->lblLabel->text(), QString("Indexed by No. :"));
    KeyBoxModeScreen *s = screen<void>(departmentFamily(), ModeKind::Update, "1");
    const int beeps = beepsSoFar();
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
    type(q->keyBox, "2");
    QTest::keyClick(q->keyBox, Qt::Key_Return);
    QCOMPARE(q->txtFields[0]->text(), QString("DAIRY"));
    type(q->keyBox, "9");
    QTest::keyClick(q->keyBox, Qt::Key_Return);
    QCOMPARE(f.lastText(), QString("No record found!"));
    QCOMPARE(f.shown.back().title, QString("Inquiry"));
    QCOMPARE(q->txtFields[0]->text(), QString("DAIRY"));
    // F5 detaches the boxes; F2 then finds the typed number.
    QTest::keyClick(q, Qt::Key_F5);
    QCOMPARE(q->txtFields[0]->text(), QString());
    type(q->keyBox, "1");
    QTest::keyClick(q, Qt::Key_F2);
    QCOMPARE(q->txtFields[0]->text(), QString("GROCERY"));

    // Deleting the last one leaves the screen on the new last one.
    KeyBoxModeScreen *d = screen<void>(departmentFamily(), ModeKind::Delete, "2");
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
    onModal([&](QWidget *chooser) {
        QCOMPARE(chooser->windowTitle(), QString("Departments/Category"));
        onModal([&](QWidget *browse) {
            shownTitle = browse->objectName();
            auto *b = qobject_cast<MaintenanceBrowse *>(browse);
            QTest::keyClicks(b->panel->txtSearch, "zz");
            push(b, "cmdButton_5")->click();
        });
        QTest::keyClick(chooser, Qt::Key_F2);
    });
    Screens::open("frmDeptCat");
    QCOMPARE(shownTitle, QString("frmDeptsMain"));
    QCOMPARE(keyBoxBrowse(departmentFamily())->panel->txtSearch->text(), QString("zz"));
}

QTEST_MAIN(TestReference)
#include "tst_reference.moc"
