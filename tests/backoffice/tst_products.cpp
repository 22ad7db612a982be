// Product maintenance: the browse grid and its prefix search, the mode
// screens with their optimistic writes, the price screen, the category-wide
// price copy, the sales figures, and the ways in from the counters.
#include "backofficescreens.h"
#include "backofficetest.h"
#include "counterscreens.h"
#include "countershell.h"
#include "frmSales.h"
#include "keybox.h"
#include "products.h"
#include "programstate.h"
#include "salesfigures.h"
#include "schema.h"
#include "screens.h"
#include "security.h"
#include "settings.h"
#include "shelltest.h"
#include "timefmt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSqlDriver>
#include <sqlite3.h>

using namespace pos;
using namespace pos::test;

namespace {

// Three products of one department, a category 4 "Dairy" and a supervisor.
void smallStore()
{
    // MILK and CHEESE share category 4, while BREAD has none. Tests of the category-wide copy rely
    // on this: 200 must follow 100, and 300 must stay as it is.
    gConn().insert("Depts", {{"IDNumber", "1"}, {"Name", "GROCERY"}});
    gConn().insert("Depts", {{"IDNumber", "2"}, {"Name", "DAIRY"}});
    gConn().insert("Categories", {{"IDNumber", "4"}, {"Name", "Dairy"}});
    addItem("100", "MILK", "DAIRY", "2.00", "1.00", "4");
    addItem("200", "CHEESE", "DAIRY", "10.00", "6.00", "4");
    addItem("300", "BREAD", "GROCERY", "3.50", "2.00");
    signOn("1");
}

void typeInto(QLineEdit *box, const QString &text)
{
    // Selecting the old text first makes the keys replace it. Real key events are used because
    // setText would not emit the line edit's textEdited signal.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Every read of the table on the store's SQLite connection is refused, as
// a damaged table would refuse it, while its writes still go; nullptr ends
// it.
int refuseReads(void *table, int action, const char *name, const char *, const char *, const char *)
{
    // For SQLITE_READ the first name argument is the table. The comparison is case-sensitive, so
    // the table must be spelled as in the schema. SQLITE_DENY makes the statement fail, while
    // other actions, such as inserts and updates, pass.
    return action == SQLITE_READ && qstrcmp(name, static_cast<const char *>(table)) == 0 ? SQLITE_DENY : SQLITE_OK;
}
void refuseReadsOf(const char *table)
{
    // The type name is checked before the cast, because the handle is a sqlite3 pointer only with
    // the SQLite driver. Tests that use this therefore run on SQLite alone.
    const QVariant h = gConn().qt().driver()->handle();
    QVERIFY(qstrcmp(h.typeName(), "sqlite3*") == 0);
    // SQLite keeps the table pointer and passes it to each callback, so the text must stay alive
    // until the authorizer is removed. String literals do.
    sqlite3_set_authorizer(*static_cast<sqlite3 *const *>(h.constData()), table ? refuseReads : nullptr,
                           const_cast<char *>(table));
}

} // namespace

// Each test builds its own store in a local Fixture, drives the real screens with keys and clicks,
// and then compares both the screen and the stored rows. Modal screens are handled by callbacks
// set before the click or key that opens them. The slots ending in _data give the rows that the
// slot of the same name runs once for.
class TestProducts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerBackofficeScreens(); }
    // Runs after each test row, when the test's local Fixture is already destroyed. Screens made
    // with new live until here. Objects waiting on deleteLater are then deleted explicitly, so
    // none of them is left when the program state is reset for the next row.
    void cleanup()
    {
        closeAllScreens();
        UnloadCounters();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetProgramState();
    }

    void prefixSearch_data();
    void prefixSearch();
    void browseGrid_data() { engines(); }
    void browseGrid();
    void browseColumnsFillTheGrid_data();
    void browseColumnsFillTheGrid();
    void modeButtonsAskAccess();
    void insertScreen_data() { engines(); }
    void insertScreen();
    void insertFailureKeepsTyping();
    void codeCheckThatCannotRead();
    void updateAfterAnotherStation_data() { engines(); }
    void updateAfterAnotherStation();
    void deleteOnlyRow();
    void movesAndList();
    void priceScreen();
    void categoryCopy_data() { engines(); }
    void categoryCopy();
    void salesPeriods_data();
    void salesPeriods();
    void salesFigures_data() { engines(); }
    void salesFigures();
    void countersOpenProducts();
    void codeKeyUpgrade_data() { engines(); }
    void codeKeyUpgrade();
};

// --- The prefix search ---------------------------------------------------------

void TestProducts::prefixSearch_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found"); // the selected cell
    // In text order these are AA, ABA, ABM, ABX, B, C, ZZ. They are given unsorted so that input
    // order cannot pass for sorted order.
    const QStringList ab = {"ZZ", "ABX", "AA", "ABA", "B", "ABM", "C"};
    QTest::newRow("empty text: row 1") << ab << "" << "AA";
    QTest::newRow("no match: row 1") << ab << "Q" << "AA";
    QTest::newRow("three AB rows: the first in order") << ab << "ab" << "ABA";
    // With seven sorted rows the middle one is index 3, AB3, which already matches. The expected
    // AB1 shows that the search must go back to the first match.
    QTest::newRow("binary search lands on a later AB") << QStringList{"A", "AB1", "AB2", "AB3", "B", "C", "D"} << "AB"
                                                       << "AB1";
    // Trimming and case folding apply only to the comparison; the cell is returned with its
    // blanks.
    QTest::newRow("blanks and case ignored") << QStringList{"  abc ", "ABD", "x"} << "  aBc  " << "  abc ";
    QTest::newRow("one row stays selected") << QStringList{"ONLY"} << "zzz" << "ONLY";
    // As text, "$1" comes before "$2", so $10.00 leads although it is the largest amount.
    QTest::newRow("prices sort as text") << QStringList{"$2.00", "$10.00", "$3.00"} << "" << "$10.00";
    QTest::newRow("keys sort as text") << QStringList{"9", "10", "8"} << "1" << "10";
    // The cell must begin with the typed text, not the other way round: ABX does not match ABXX,
    // so the selection falls back to row 1.
    QTest::newRow("longer than every cell") << ab << "ABXX" << "AA";
}

void TestProducts::prefixSearch()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, text);
    QFETCH(QString, found);
    BrowseRows rows;
    std::vector<QStringList> data;
    QStringList keys;
    for (const QString &c : cells) {
        data.push_back({c});
        keys << c;
    }
    rows.assign(std::move(data), keys);
    // search returns a position in the sorted order of column 0, not a row number. order(0) turns
    // that position into the row whose cell is read.
    const int at = rows.search(0, text);
    QCOMPARE(rows.cell(rows.order(0)[size_t(at)], 0), found);
}

// --- The browse screen -----------------------------------------------------------

void TestProducts::browseGrid()
{
    POS_ENGINE_FIXTURE(f);
    smallStore();
    // ab2 is added before ab1, so the later check for ab1 proves sorting and not insertion order.
    addItem("ab2", "ABLE TWO", "GROCERY", "2.00");
    addItem("ab1", "ABLE ONE", "GROCERY", "10.00");
    MaintenanceBrowse *b = shown(makeProductBrowse(nullptr));
    QCOMPARE(b->windowTitle(), QString("Maintenance"));
    QTableView *grid = b->panel->MSHFlexGrid;
    QCOMPARE(grid->model()->rowCount(), 5);
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(grid->model()->headerData(3, Qt::Horizontal).toString(), QString("Price"));
    QCOMPARE(grid->model()->index(0, 3).data().toString(), QString("$2.00"));
    QCOMPARE(selectedCell(grid), QString("100"));

    // The code index: "AB" selects the first of the two in character order.
    QTest::keyClicks(b->panel->txtSearch, "AB");
    // The typed capitals find codes stored in small letters.
    QCOMPARE(selectedCell(grid), QString("ab1"));
    QTest::keyClick(b->panel->txtSearch, Qt::Key_Down);
    QCOMPARE(selectedCell(grid), QString("ab2"));
    QVERIFY(b->panel->txtSearch->hasFocus());

    // Index cycling: description, department, price (text order: $10.00 first).
    QPushButton *index = push(b, "cmdButton_5");
    QCOMPARE(index->text(), QString("Inde&X"));
    index->click();
    QCOMPARE(b->panel->lblLabel->text(), QString("Indexed by ItemDescription:"));
    // ABLE ONE is also the first description in text order, ahead of ABLE TWO, BREAD, CHEESE and
    // MILK.
    QCOMPARE(selectedCell(grid, 1), QString("ABLE ONE"));
    // The first click went from code to description; these two go on through department to price.
    index->click();
    index->click();
    QCOMPARE(b->panel->lblLabel->text(), QString("Indexed by Price:"));
    QCOMPARE(grid->model()->headerData(3, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    b->panel->txtSearch->clear();
    QCOMPARE(selectedCell(grid, 3), QString("$10.00"));
    // CHEESE and ab1 both cost $10.00, so they fill rows 0 and 1, and the first $2.00 comes at row
    // 2.
    QCOMPARE(grid->model()->index(1, 3).data().toString(), QString("$10.00"));
    QCOMPARE(grid->model()->index(2, 3).data().toString(), QString("$2.00"));

    // A reload after a change: key order, row 1, column 0 marked; the index stays.
    b->panel->LoadGrid();
    // In code order the digits come before the letters, so 100 leads ab1 and ab2 again.
    QCOMPARE(selectedCell(grid), QString("100"));
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(b->panel->lblLabel->text(), QString("Indexed by Price:"));
}

using MakeBrowse = std::function<MaintenanceBrowse *()>;
// Lets QVariant carry the function type, which addColumn and QFETCH need for a test column.
Q_DECLARE_METATYPE(MakeBrowse)

void TestProducts::browseColumnsFillTheGrid_data()
{
    QTest::addColumn<MakeBrowse>("make");
    // The rows hold functions that make a browse, not finished ones, because this data function
    // runs before the test body has created its Fixture and store.
    QTest::newRow("products") << MakeBrowse([] { return makeProductBrowse(nullptr); });
    QTest::newRow("vendors") << MakeBrowse([] { return keyBoxBrowse(vendorFamily()); });
}

// The columns have their share of the grid as soon as the browse is up.
void TestProducts::browseColumnsFillTheGrid()
{
    QFETCH(MakeBrowse, make);
    Fixture f;
    smallStore();
    MaintenanceBrowse *b = shown(make());
    QVERIFY(QTest::qWaitForWindowExposed(b));
    QList<int> shares;
    // The expected shares come from the browse's own column definitions, so a changed definition
    // does not need a second change here.
    for (const BrowseColumn &c : b->family().columns)
        shares << c.widthPercent;
    checkColumnShares(b->panel->MSHFlexGrid, shares);
    // And again when the window is made wider.
    b->resize(b->width() + 200, b->height());
    // A resize can reach the grid only after further events, so the check waits for the wider
    // viewport before it measures the columns again.
    QTRY_VERIFY(b->panel->MSHFlexGrid->viewport()->width() > 600);
    checkColumnShares(b->panel->MSHFlexGrid, shares);
}

void TestProducts::modeButtonsAskAccess()
{
    Fixture f;
    smallStore();
    // smallStore signed on a level 1 cashier. Only the stored level is lowered to 3 and the
    // session stays as it was, so the refusal below has to come from the Checkers row.
    gConn().exec(R"(UPDATE "Checkers" SET "Level" = '3' WHERE "IDNumber" = '9')");
    // The four flags are levels 1 to 4: level 3 is refused for "Update Products" and allowed for
    // "Inquiry".
    setLevels("Update Products", true, true, false, false);
    setLevels("Inquiry", true, true, true, true);
    bool offered = false;
    // Stands in for the supervisor dialog. It calls done without granting anything, so the refusal
    // stands and the test goes on without a window.
    setOverrideDialog([&](const std::array<bool, 4> &, QWidget *, std::function<void()> done) {
        offered = true;
        done();
    });
    MaintenanceBrowse *b = shown(makeProductBrowse(nullptr));
    push(b, "cmdButton_1")->click(); // "&Update": refused, nothing opens
    QVERIFY(offered);
    QVERIFY(!b->findChild<frmUpdate *>());

    // Inquiry is allowed: it opens on the selected row.
    QString shownCode;
    // Set before the click, because the click returns only when the modal screen has closed. The
    // code is copied out here, since the screen is gone by the time it is compared.
    onModal([&](QWidget *w) {
        shownCode = edit(w, "txtUPCCode")->text();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    push(b, "cmdButton_0")->click();
    QCOMPARE(shownCode, QString("100"));
    setOverrideDialog({});
}

// --- Insert ------------------------------------------------------------------------

void TestProducts::insertScreen()
{
    POS_ENGINE_FIXTURE(f);
    smallStore();
    auto *s = new frmInsert;
    s->Load();
    shown(s);
    QCOMPARE(s->txtFields[3]->text(), QString("$0.00"));
    // The department is asked for first, then the code.
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("Please choose a department for this item..."));
    s->cmbFields[2]->setCurrentText("GROCERY");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("Please enter UPCCode! "));

    // A code that exists in another case is refused at F2.
    typeInto(s->txtFields[0], "AB9");
    addItem("ab9", "OTHER", "GROCERY", "1.00");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("UPC Code Already Exist"));
    QCOMPARE(f.shown.back().icon, Ui::Icon::Warning);
    // The three products of smallStore plus ab9, which was added behind the screen's back; AB9
    // itself was not stored.
    QCOMPARE(count("Inventory"), 4);
    QVERIFY(!s->IsDataChanged);

    // "%" marks the cost up exactly: 10 gives 14.676, twice 21.5385.
    typeInto(s->txtFields[17], "10");
    // Each press multiplies the box by 1.4676 and writes the result into the same box. 10 becomes
    // 14.676, and 14.676 x 1.4676 = 21.5384976, shown with four decimals as 21.5385.
    s->cmdPercent->click();
    QCOMPARE(s->txtFields[17]->text(), QString("14.676"));
    s->cmdPercent->click();
    QCOMPARE(s->txtFields[17]->text(), QString("21.5385"));
    s->txtFields[17]->setText("");
    s->cmdPercent->click();
    // An empty cost stays empty and is not turned into a zero.
    QCOMPARE(s->txtFields[17]->text(), QString(""));

    // A new code saves, and the screen starts the next row.
    typeInto(s->txtFields[0], "500");
    typeInto(s->txtFields[1], "JAM");
    typeInto(s->txtFields[3], "1234.5");
    typeInto(s->txtFields[17], "14.676");
    typeInto(s->txtFields[18], "2.5");
    s->chkFields[13]->setChecked(true);
    s->cmbFields[2]->setCurrentText("PRESERVES");
    s->cmbFields[0]->setCurrentIndex(0); // the blank category
    QTest::keyClick(s, Qt::Key_F2);
    QVERIFY(s->IsDataChanged);
    QCOMPARE(moneyOf("500", "Price").toPlain(), QString("1234.50"));
    // Money counts in ten-thousandths: 14.676 x 10000 = 146760. All the decimals of the marked-up
    // cost are therefore kept in the store.
    QCOMPARE(moneyOf("500", "Cost").units(), 146760);
    QCOMPARE(Quantity::fromDb(one(R"(SELECT "OnHand" FROM "Inventory" WHERE "UPCCode" = '500')")).toString(),
             QString("2.5"));
    QCOMPARE(one(R"(SELECT "DeparmentID" FROM "Inventory" WHERE "UPCCode" = '500')").toString(), QString("PRESERVES"));
    // The blank first entry of the category box is stored as no category.
    QCOMPARE(one(R"(SELECT "IDCategory" FROM "Inventory" WHERE "UPCCode" = '500')").toString(), QString(""));
    QVERIFY(one(R"(SELECT "Taxed" FROM "Inventory" WHERE "UPCCode" = '500')").toBool());
    QCOMPARE(s->txtFields[0]->text(), QString(""));
    QCOMPARE(s->txtFields[3]->text(), QString("$0.00"));
    // A typed department stays in the list; Depts does not change.
    QVERIFY(s->cmbFields[2]->findText("PRESERVES") >= 0);
    QCOMPARE(count("Depts"), 2);
    // The department box completes a typed start.
    s->cmbFields[2]->setFocus();
    s->cmbFields[2]->setCurrentText("");
    // The keys go to the combo box's inner line edit, where the typed text is completed; "gr" also
    // shows that case does not matter.
    QTest::keyClicks(s->cmbFields[2]->lineEdit(), "gr");
    QCOMPARE(s->cmbFields[2]->currentText(), QString("GROCERY"));
}

void TestProducts::insertFailureKeepsTyping()
{
    Fixture f;
    smallStore();
    // The trigger comes after smallStore, whose own inserts it would refuse as well.
    failWritesOf("Inventory", "INSERT");
    auto *s = new frmInsert;
    s->Load();
    shown(s);
    s->cmbFields[2]->setCurrentText("GROCERY");
    typeInto(s->txtFields[0], "777");
    typeInto(s->txtFields[1], "KEPT");
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("The record could not be saved."));
    QCOMPARE(f.shown.back().title, Ui::kProgramTitle);
    QVERIFY(!s->IsDataChanged);
    // The typed text is still there after the failure, so the person can press F2 again without
    // entering the product anew.
    QCOMPARE(s->txtFields[1]->text(), QString("KEPT"));
    QCOMPARE(count("Inventory", R"("UPCCode" = '777')"), 0);
}

// The duplicate test cannot read the codes: the code is refused, not let
// through, on leaving the box and at F2; the person reads a plain sentence
// and nothing is saved.
void TestProducts::codeCheckThatCannotRead()
{
    Fixture f;
    smallStore();
    auto *s = new frmInsert;
    s->Load();
    shown(s);
    s->cmbFields[2]->setCurrentText("GROCERY");
    typeInto(s->txtFields[1], "JAM");
    // Refused only after the store is filled and the screen loaded, so the failure hits the
    // duplicate check and not the opening of the screen.
    refuseReadsOf("Inventory");
    const QString told = "The product codes could not be read, so this code could not be checked. The product is not "
                         "saved until it can be.";
    // The message is expected in the log twice, once for leaving the box and once for F2, and is
    // announced before either happens.
    expectLogged(told);
    expectLogged(told);
    typeInto(s->txtFields[0], "777");
    QTest::keyClick(s->txtFields[0], Qt::Key_Tab);
    QTRY_COMPARE(f.lastText(), told);
    QCOMPARE(QApplication::focusWidget(), s->txtFields[0]);
    // Both messages have the same text, so lastText alone could not tell whether F2 gave one of
    // its own. The number of messages must grow by exactly one.
    const size_t shown = f.shown.size();
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(f.shown.size(), shown + 1);
    QCOMPARE(f.lastText(), told);
    // Reads must work again before count below, which itself reads Inventory.
    refuseReadsOf(nullptr);
    QVERIFY(!s->IsDataChanged);
    QCOMPARE(count("Inventory", R"("UPCCode" = '777')"), 0);
    QCOMPARE(s->txtFields[1]->text(), QString("JAM"));
}

// --- Update --------------------------------------------------------------------------

void TestProducts::updateAfterAnotherStation()
{
    POS_ENGINE_FIXTURE(f);
    smallStore();
    auto *s = new frmUpdate;
    s->SelUPCCode = "200";
    s->Load();
    shown(s);
    QCOMPARE(s->txtFields[1]->text(), QString("CHEESE"));
    QCOMPARE(s->txtFields[3]->text(), QString("$10.00"));
    // The category box shows the name followed by the identifier.
    QCOMPARE(s->cmbFields[0]->currentText(), QString("Dairy 4"));

    // Another station changes the row after the screen read it.
    gConn().exec(R"(UPDATE "Inventory" SET "Price" = ? WHERE "UPCCode" = '200')", {Money::parse("11.00").toDb()});
    typeInto(s->txtFields[1], "GOUDA");
    QTest::keyClick(s, Qt::Key_F2);
    // The other station changed the price and this screen only the description, yet the save is
    // refused: a change to another column of the row counts as well.
    QCOMPARE(f.lastText(), RecordSet::kRowChanged);
    QVERIFY(!s->IsDataChanged);
    // Both checks are needed: the other station's price is kept, and GOUDA was not written next to
    // it.
    QCOMPARE(moneyOf("200", "Price").toPlain(), QString("11.00"));
    QCOMPARE(one(R"(SELECT "ItemDescription" FROM "Inventory" WHERE "UPCCode" = '200')").toString(), QString("CHEESE"));

    // Changing the code to one that another product has, in another case.
    auto *t = new frmUpdate;
    t->SelUPCCode = "300";
    t->Load();
    shown(t);
    typeInto(t->txtFields[0], "200");
    QTest::keyClick(t, Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("UPC Code Already Exist"));
    // A free code renames it; the other columns are kept.
    typeInto(t->txtFields[0], "301");
    QTest::keyClick(t, Qt::Key_F2);
    QVERIFY(t->IsDataChanged);
    // One row under 301 with the old description and none under 300 show that the row was renamed,
    // not copied.
    QCOMPARE(count("Inventory", R"("UPCCode" = '301' AND "ItemDescription" = 'BREAD')"), 1);
    QCOMPARE(count("Inventory", R"("UPCCode" = '300')"), 0);
}

void TestProducts::deleteOnlyRow()
{
    Fixture f;
    // smallStore is not used here, because the test needs a store with a single product.
    signOn("1");
    addItem("1", "ONLY", "GROCERY", "1.00");
    MaintenanceBrowse *b = shown(makeProductBrowse(nullptr));
    QCOMPARE(b->panel->MSHFlexGrid->model()->rowCount(), 1);
    // Queued before the screen opens; the question that F2 asks takes it as its answer.
    f.answers.push_back(Ui::Answer::Yes);
    onModal([&](QWidget *w) {
        auto *s = qobject_cast<frmDelete *>(w);
        QVERIFY(s);
        QVERIFY(s->txtFields[1]->isReadOnly());
        QTest::keyClick(s, Qt::Key_F2);
        QVERIFY(s->IsDataChanged);
        // With no other product to move to, the screen stays open and shows empty boxes after the
        // delete.
        QCOMPARE(s->txtFields[1]->text(), QString(""));
        QTest::keyClick(s, Qt::Key_Escape);
    });
    push(b, "cmdButton_3")->click();
    QCOMPARE(f.shown.front().text, QString("Are you sure you want to delete this item?"));
    QCOMPARE(count("Inventory"), 0);
    // The grid has been read again after the delete screen closed.
    QCOMPARE(b->panel->MSHFlexGrid->model()->rowCount(), 0);
}

void TestProducts::movesAndList()
{
    Fixture f;
    smallStore();
    auto *s = new frmUpdate;
    s->SelUPCCode = "100";
    s->Load();
    shown(s);
    const int beeps = beepsSoFar();
    // 100 is the first product, so F9 has nowhere to go back to: it beeps once and the row stays.
    QTest::keyClick(s, Qt::Key_F9);
    QCOMPARE(beepsSoFar(), beeps + 1);
    QCOMPARE(s->txtFields[0]->text(), QString("100"));
    // F10 drops the unsaved edit.
    typeInto(s->txtFields[1], "EDITED");
    QTest::keyClick(s, Qt::Key_F10);
    QCOMPARE(s->txtFields[0]->text(), QString("200"));
    QTest::keyClick(s, Qt::Key_F9);
    // Coming back to 100 reads MILK, so EDITED was neither saved by the move nor kept on the
    // screen.
    QCOMPARE(s->txtFields[1]->text(), QString("MILK"));
    // F8: the picker; "&Select" moves to the picked row, "Cancel" nowhere.
    onModal([](QWidget *w) {
        QCOMPARE(w->windowTitle(), QString("Items List"));
        auto *p = qobject_cast<MaintenancePicker *>(w);
        // Only 300 starts with 3, so the picker's search selects BREAD.
        QTest::keyClicks(p->panel->txtSearch, "3");
        p->cmdSelect->click();
    });
    QTest::keyClick(s, Qt::Key_F8);
    QCOMPARE(s->txtFields[1]->text(), QString("BREAD"));
    onModal([](QWidget *w) { qobject_cast<MaintenancePicker *>(w)->cmdCancel->click(); });
    QTest::keyClick(s, Qt::Key_F8);
    QCOMPARE(s->txtFields[1]->text(), QString("BREAD"));
    // F5 clears; F2 then saves what the screen shows (a blank code is refused).
    QTest::keyClick(s, Qt::Key_F5);
    QCOMPARE(s->txtFields[0]->text(), QString(""));
    QCOMPARE(s->txtFields[3]->text(), QString("$0.00"));
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("Please enter UPCCode! "));
    // A money box left with text that is no amount.
    QApplication::setActiveWindow(s);
    // setText puts in letters that typing might not allow, and moving the focus to another box is
    // what sets off the check. The window is made active first so that the focus really changes.
    s->txtFields[4]->setFocus();
    s->txtFields[4]->setText("12a");
    s->txtFields[1]->setFocus();
    QCOMPARE(f.lastText(), QString("Invalid Input!"));
}

// --- The price screen ------------------------------------------------------------

void TestProducts::priceScreen()
{
    Fixture f;
    smallStore();
    auto *s = new frmPrice;
    s->SelUPCCode = "100";
    s->Load();
    shown(s);
    QCOMPARE(s->txtUPCCode->text(), QString("100"));
    QVERIFY(s->txtFields[1]->isReadOnly());
    // The description is locked on this screen, while the price can be changed.
    QVERIFY(!s->txtFields[3]->isReadOnly());
    // "%" fills the second cost from the cost, every press the same.
    typeInto(s->txtFields[17], "10");
    s->cmdPercent->click();
    s->cmdPercent->click();
    // The result goes to another box and the cost stays 10, so the second press gives 14.676
    // again. On the insert screen the box itself grows with each press.
    QCOMPARE(s->txtFields[0]->text(), QString("14.676"));
    QCOMPARE(s->txtFields[17]->text(), QString("10"));
    // Product 100 belongs to category 4, so saving it asks whether the whole category should
    // follow.
    f.answers.push_back(Ui::Answer::No); // not for the whole category
    QTest::keyClick(s, Qt::Key_F2);
    QVERIFY(s->IsDataChanged);
    QCOMPARE(moneyOf("100", "Cost2").units(), 146760);
    QCOMPARE(moneyOf("100", "Cost").toPlain(), QString("10.00"));
    // CHEESE is in the same category, so its old cost shows that the answer No was respected.
    QCOMPARE(moneyOf("200", "Cost").toPlain(), QString("6.00"));
    // Enter finds another code; one that no product has shows no row.
    s->txtUPCCode->setText("300");
    QTest::keyClick(s->txtUPCCode, Qt::Key_Return);
    QCOMPARE(s->txtFields[1]->text(), QString("BREAD"));
    s->txtUPCCode->setText("999");
    QTest::keyClick(s->txtUPCCode, Qt::Key_Return);
    QCOMPARE(s->txtFields[1]->text(), QString(""));
    QTest::keyClick(s, Qt::Key_F2);
    // With no row loaded there is nothing to update, and F2 reports this with the same message as
    // a row that another station changed.
    QCOMPARE(f.lastText(), RecordSet::kRowChanged);
}

// --- The category-wide copy ------------------------------------------------------------

void TestProducts::categoryCopy()
{
    POS_ENGINE_FIXTURE(f);
    smallStore();
    // 55000 units are 5.50. Each product starts with this second cost, so the checks below can
    // show that the category copy leaves it alone.
    gConn().exec(R"(UPDATE "Inventory" SET "Cost2" = 55000)");
    auto *s = new frmUpdate;
    s->SelUPCCode = "100";
    s->Load();
    shown(s);
    typeInto(s->txtFields[3], "4.25");
    // Set in display form, so the save has to read past the currency sign and the thousands comma
    // to reach 1234.50.
    s->txtFields[17]->setText("$1,234.50");
    typeInto(s->txtFields[12], "9");
    f.answers.push_back(Ui::Answer::Yes);
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(f.shown.at(0).text, QString("Do you wish to update prices for all products on this category?"));
    QCOMPARE(f.lastText(), QString("All price levels(1-10) products of this category where updated."));
    // 100 is the product saved on the screen, and 200 gets its values through the copy.
    for (const QString code : {"100", "200"}) {
        QCOMPARE(moneyOf(code, "Price").toPlain(), QString("4.25"));
        QCOMPARE(moneyOf(code, "Cost").toPlain(), QString("1234.50"));
        QCOMPARE(moneyOf(code, "PriceTen").toPlain(), QString("9.00"));
        QCOMPARE(moneyOf(code, "Cost2").toPlain(), QString("5.50"));
    }
    // BREAD has no category and keeps its price.
    QCOMPARE(moneyOf("300", "Price").toPlain(), QString("3.50"));

    // A copy that fails on one product changes none and says so; no
    // closing message. The saved product keeps its own save.
    auto *t = new frmUpdate;
    t->SelUPCCode = "200";
    t->Load();
    shown(t);
    typeInto(t->txtFields[3], "7.00");
    // Only an update of 100 fails, so the save of 200 succeeds and the copy to the category
    // breaks. The trigger is created here because the first half of the test had to update 100.
    failWritesOf("Inventory", "UPDATE", R"(OLD."UPCCode" = '100')");
    const size_t before = f.shown.size();
    f.answers.push_back(Ui::Answer::Yes);
    QTest::keyClick(t, Qt::Key_F2);
    // Exactly two messages: the question about the category and the failure.
    QCOMPARE(f.shown.size(), before + 2);
    QCOMPARE(f.lastText(), QString("The prices of the category were not updated; no product of it was changed."));
    QCOMPARE(moneyOf("100", "Price").toPlain(), QString("4.25"));
    // The product's own save is not undone with the copy, so 200 has the new price while 100 above
    // still has 4.25.
    QCOMPARE(moneyOf("200", "Price").toPlain(), QString("7.00"));
    QCOMPARE(moneyOf("200", "Cost").toPlain(), QString("1234.50"));
}

// --- Sales figures ------------------------------------------------------------------

void TestProducts::salesPeriods_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("prevDay");
    QTest::addColumn<QDate>("weekFrom");
    QTest::addColumn<QDate>("prevWeekTo");
    QTest::addColumn<QDate>("prevMonthFrom");
    // Weeks run from Sunday to Saturday. 1 March 2024 is a Friday, so its week began on 25
    // February; the day before is 29 February because 2024 is a leap year.
    QTest::newRow("1 March") << QDate(2024, 3, 1) << QDate(2024, 2, 29) << QDate(2024, 2, 25) << QDate(2024, 2, 24)
                             << QDate(2024, 2, 1);
    // In January the previous month lies in the year before, so it starts on 1 December 2024.
    QTest::newRow("15 January") << QDate(2025, 1, 15) << QDate(2025, 1, 14) << QDate(2025, 1, 12)
                                << QDate(2025, 1, 11) << QDate(2024, 12, 1);
    // A Sunday begins its own week, and the week before ends the day before.
    QTest::newRow("a Sunday") << QDate(2025, 6, 8) << QDate(2025, 6, 7) << QDate(2025, 6, 8) << QDate(2025, 6, 7)
                              << QDate(2025, 5, 1);
}

void TestProducts::salesPeriods()
{
    QFETCH(QDate, today);
    QFETCH(QDate, prevDay);
    QFETCH(QDate, weekFrom);
    QFETCH(QDate, prevWeekTo);
    QFETCH(QDate, prevMonthFrom);
    // The namespace is needed because this test method has the same name as the function and would
    // hide it.
    const auto p = pos::salesPeriods(today);
    QCOMPARE(p[kPrevDay].from, prevDay);
    QCOMPARE(p[kWeekly].from, weekFrom);
    // The week is a full seven days even when today is earlier: for 1 March 2024 it runs from 25
    // February to 2 March.
    QCOMPARE(p[kWeekly].to, weekFrom.addDays(6));
    QCOMPARE(p[kPrevWeek].to, prevWeekTo);
    QCOMPARE(p[kPrevWeek].from, prevWeekTo.addDays(-6));
    QCOMPARE(p[kPrevMonth].from, prevMonthFrom);
    // One day before the first of this month, which gives the right end whatever the length of the
    // previous month: 29 February for 1 March 2024.
    QCOMPARE(p[kPrevMonth].to, QDate(today.year(), today.month(), 1).addDays(-1));
}

void TestProducts::salesFigures()
{
    POS_ENGINE_FIXTURE(f);
    smallStore();
    setBackofficeToday(QDate(2024, 3, 1)); // a Friday
    auto sale = [](const QDate &day, const QString &code, const QString &qty, const QString &price) {
        // Each sale gets an invoice of its own; the returned InvoiceID links the detail line to
        // it.
        const qint64 id = gConn().insert("Invoices", {{"Type", "Sales"}, {"OrderDate", dateToDb(day)}}, "InvoiceID");
        gConn().insert("InvoiceDetails", {{"OrderID", id}, {"ProductID", code}, {"Qty", Quantity::parse(qty).toDb()},
                                          {"UnitPrice", Money::parse(price).toDb()}});
    };
    // Two halves sold today must add up to 1 with a revenue of 0.5 x 2.00 twice, which is 2.00.
    sale(QDate(2024, 3, 1), "100", "0.5", "2.00");
    sale(QDate(2024, 3, 1), "100", "0.5", "2.00");
    sale(QDate(2024, 2, 29), "100", "2", "1.50");
    sale(QDate(2024, 2, 29), "100", "-1", "2.00"); // a return counts nowhere
    // 20 February falls in the week of 18 to 24 February, so it counts for the previous week, the
    // previous month and the year, but not for the current week.
    sale(QDate(2024, 2, 20), "100", "1.5", "2.00");
    sale(QDate(2023, 12, 31), "100", "5", "2.00"); // last year
    sale(QDate(2024, 3, 1), "200", "3", "10.00");
    // Turns the sale of 200 into one of x100, while the product added next is X100. Its 3 units
    // must not count for product 100, whose code is only a part of it.
    gConn().exec(R"(UPDATE "InvoiceDetails" SET "ProductID" = 'x100' WHERE "ProductID" = '200')");
    gConn().insert("Inventory", {{"UPCCode", "X100"}, {"ItemDescription", "CASE"}, {"DeparmentID", "GROCERY"},
                                 {"Price", Money::parse("12.00").toDb()}, {"Cost", Money::parse("9.00").toDb()}});

    const SalesFigures s = computeSalesFigures("100", Money::parse("2.00"), Money::parse("1.00"), backofficeToday());
    // Markup is the gain over the cost: (2.00 - 1.00) / 1.00 = 100 %.
    QCOMPARE(s.markup, QString("100.00%"));
    QCOMPARE(soldText(s.sold[kDaily]), QString("1"));
    QCOMPARE(amountText(s.revenue[kDaily]), QString("2.00"));
    QCOMPARE(soldText(s.sold[kPrevDay]), QString("2"));
    QCOMPARE(amountText(s.revenue[kPrevDay]), QString("3.00"));
    // The current week holds 1 sold today and 2 sold on 29 February; the returned unit is not
    // subtracted.
    QCOMPARE(soldText(s.sold[kWeekly]), QString("3"));
    QCOMPARE(soldText(s.sold[kPrevWeek]), QString("1.5"));
    QCOMPARE(soldText(s.sold[kMonthly]), QString("1"));
    // February has 2 + 1.5 = 3.5. The year below adds today's 1 and leaves out the 5 sold in
    // December 2023.
    QCOMPARE(soldText(s.sold[kPrevMonth]), QString("3.5"));
    QCOMPARE(soldText(s.sold[kYearly]), QString("4.5"));
    // The counted lines sold 4.5 for 8.00: (8 / 4.5 - 1) / (8 / 4.5) = 43.75 %.
    QCOMPARE(s.margin, QString("43.75"));
    // A code in another case on the lines.
    QCOMPARE(soldText(computeSalesFigures("X100", Money(), Money(), backofficeToday()).sold[kDaily]), QString("3"));
    // A product with no cost and no sales would have zero divisors, and both percentages read as
    // zero.
    const SalesFigures none = computeSalesFigures("300", Money::parse("3.50"), Money(), backofficeToday());
    QCOMPARE(none.markup, QString("0.00%"));
    QCOMPARE(none.margin, QString("0.00"));

    // The window on the update screen: F10 moves both to the next product.
    auto *u = new frmUpdate;
    u->SelUPCCode = "100";
    u->Load();
    shown(u);
    QString daily, next, markup;
    onModal([&](QWidget *w) {
        auto *sales = qobject_cast<frmSales *>(w);
        QVERIFY(sales);
        daily = sales->findChild<QLabel *>("lblDailySold")->text();
        // F10 is pressed in the sales window but moves the update screen behind it too, so the
        // next code is read from u while the modal window is still open.
        QTest::keyClick(sales, Qt::Key_F10);
        next = u->txtFields[0]->text();
        markup = sales->lblMarkupPercent->text();
        QTest::keyClick(sales, Qt::Key_Escape);
    });
    QTest::keyClick(u, Qt::Key_F6);
    QCOMPARE(daily, QString("1"));
    QCOMPARE(next, QString("200"));
    // The markup now belongs to CHEESE: 10.00 / 6.00 - 1 = 66.67 %.
    QCOMPARE(markup, QString("66.67%"));
}

// --- The counters' ways in ---------------------------------------------------------------

void TestProducts::countersOpenProducts()
{
    Fixture f;
    registerCounterScreens();
    signOn("1");
    // registerNumber() reads this setting, so the counter works as register 2.
    Settings::set("Current", "CHecked", "2");
    CounterBase *c = OpenCounter(CounterKind::Keyboard);
    QLineEdit *plu = c->findChild<QLineEdit *>("txtPLU");
    QString opened;
    onModal([&](QWidget *w) {
        opened = w->objectName();
        w->close();
    });
    QTest::mouseDClick(plu, Qt::LeftButton);
    settle();
    QCOMPARE(opened, QString("frmMain"));

    // An unknown code: "Add Item" opens the insert screen.
    onModal([&](QWidget *w) {
        // The second handler is set inside the first because "Add Item" opens another modal screen
        // while the first is still up. It must be waiting before the click.
        onModal([&](QWidget *insert) {
            opened = insert->objectName();
            QTest::keyClick(insert, Qt::Key_Escape);
        });
        w->findChild<QPushButton *>("cmdAddItem")->click();
    });
    // The store was given no products here, so the code is unknown.
    QTest::keyClicks(plu, "98765");
    QTest::keyClick(plu, Qt::Key_Return);
    settle();
    QCOMPARE(opened, QString("frmInsert"));
}

// The table refuses a code that another product has in another case; a
// version-6 store gets that key when it is upgraded, unless it already
// holds such a pair (its rows are kept).
void TestProducts::codeKeyUpgrade()
{
    POS_ENGINE_FIXTURE(f);
    addItem("ab", "ONE", "GROCERY", "1.00");
    QVERIFY_THROWS_EXCEPTION(DbError, addItem("AB", "TWO", "GROCERY", "1.00"));
    // The first round upgrades a store with one code, the second a store that already holds ab and
    // Ab.
    for (bool pair : {false, true}) {
        backToVersion(6); // the key, made by the step before each round, goes
        if (pair)
            addItem("Ab", "TWO", "GROCERY", "1.00");
        // Opening the file again is what runs the upgrade, so the connection is closed first.
        gConn().close();
        QString why;
        QVERIFY2(gConn().open(f.dbPath(), {}, &why), qPrintable(why));
        // The version reaches the current one in both rounds, so a pair of codes does not stop the
        // upgrade.
        QCOMPARE(one(R"(SELECT "Version" FROM "SchemaVersion")").toInt(), Schema::kVersion);
        QCOMPARE(count("Inventory"), pair ? 2 : 1);
        if (!pair)
            QVERIFY_THROWS_EXCEPTION(DbError, addItem("aB", "TWO", "GROCERY", "1.00"));
        else
            QCOMPARE(count("Inventory", R"(LOWER("UPCCode") = 'ab')"), 2);
    }
}

// Supplies main for this test program. The moc output is included after it because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(TestProducts)
#include "tst_products.moc"
