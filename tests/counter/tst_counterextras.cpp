// The counters' ways of finding a product: the type-ahead list under the
// code box and the item search; the touch counter's product and page
// buttons; and the touch layout designer that sets them up. Driven as a
// cashier or a manager does, against a real store database.
#include "countertest.h"
#include "fixture.h"
#include "frmButtonSetup.h"
#include "frmItemSearch.h"
#include "frmLoadingButtonConfig.h"
#include "frmQuickService.h"
#include "itementry.h"
#include "modal.h"
#include "productsearch.h"
#include "programstate.h"
#include "salemodel.h"
#include "screens.h"
#include "session.h"
#include "settings.h"
#include "touchpanel.h"
#include "counterscreens.h"

#include <QColorDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

using namespace pos;
using pos::test::addProduct;
using pos::test::box;
using pos::test::count;
using pos::test::Fixture;
using pos::test::makeCounter;
using pos::test::one;

namespace {

// A cashier of the level given signed on at register 2, and the products
// the searches look for.
void setUpStore(const QString &level = "3")
{
    gConn().insert("Checkers", {{"IDNumber", "7"}, {"Name", "Ann"}, {"Level", level}});
    session().gCashierID = "7";
    Settings::set("Current", "CHecked", "2");
    Settings::set("Station", "Sales", "3");
    addProduct("0123456", "CANNED BEANS", "1.25", true, "50");
    addProduct("4011", "BANANAS PER LB", "0.59", false, "50");
    addProduct("5001", "whole Milk", "3.49", false, "50");
    addProduct("5002", "MILD SALSA", "2.99", true, "50");
    addProduct("5003", "SOY MILK 1%", "2.49", false, "50");
    addProduct("5004", "SOY MILK 10", "2.59", false, "50");
    addProduct("5005", "O'BRIEN CHIPS", "1.99", true, "50");
    addProduct("5006", "100_PACK CUPS", "4.00", false, "50");
    addProduct("5007", "100XPACK PLATES", "5.00", false, "50");
    addProduct("5008", "BREAD", "2.00", false, "50");
}

QTableView *dropdown(QWidget *counter) { return counter->findChild<QTableView *>("dbgridInventoryList"); }

QStringList dropdownCodes(QWidget *counter)
{
    QStringList codes;
    QAbstractItemModel *m = dropdown(counter)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        codes << m->index(r, 3).data().toString();
    return codes;
}

// The counter, shown and made the active window.
CounterBase *openCounter(bool touch)
{
    CounterBase *c = makeCounter(touch);
    // A station's screen, larger than the offscreen one.
    c->showNormal();
    c->resize(1920, 1080);
    QApplication::setActiveWindow(c);
    QCoreApplication::processEvents();
    return c;
}

QStringList rungCodes(CounterWorkspace &ws)
{
    QStringList codes;
    for (const SaleLine &l : ws.sale().lines)
        codes << l.code;
    return codes;
}

QStringList gridRow(CounterWorkspace &ws, int row)
{
    QStringList cells;
    for (int c = SaleTableModel::ColCode; c <= SaleTableModel::ColTotal; ++c)
        cells << ws.saleModel().cell(row, c);
    return cells;
}

// Answers the item search: types into a box, then OK with F2 on the row
// whose code is `code` (the first row when empty).
void pickInSearch(const char *boxName, const QString &text, const QString &code = {})
{
    test::onModal([=](QWidget *w) {
        auto *s = qobject_cast<frmItemSearch *>(w);
        QVERIFY(s);
        QTest::keyClicks(test::child<QLineEdit>(s, boxName), text);
        for (int r = 0; r < s->results().rowCount(); ++r)
            if (code.isEmpty() || s->results().hit(r).code == code) {
                s->vsResults->setCurrentIndex(s->results().index(r, 1));
                break;
            }
        QTest::keyClick(s->vsResults, Qt::Key_F2);
    });
}

void setGrid(const QString &menuRow, const QString &menuColumn, const QString &pageRow, const QString &pageColumn)
{
    const std::pair<const char *, QString> keys[] = {
        {"MenuRow", menuRow}, {"MenuColumn", menuColumn}, {"PageRow", pageRow}, {"PageColumn", pageColumn}};
    for (const auto &[key, value] : keys) {
        if (value == "-")
            Settings::remove("QuickService", key);
        else
            Settings::set("QuickService", key, value);
    }
}

void setButton(const QString &page, int id, const Row &values)
{
    QStringList sets;
    QVariantList params;
    for (const auto &[column, value] : values) {
        sets << Database::quote(column) + " = ?";
        params << value;
    }
    params << page << id;
    gConn().exec(R"(UPDATE "ColumnsRows" SET )" + sets.join(", ") + R"( WHERE "PageNumber" = ? AND "ButtonID" = ?)",
                 params);
}

// The indexes of the shown buttons among first .. first + n - 1.
QList<int> shownButtons(TouchButtonPanel &p, int first, int n)
{
    QList<int> shown;
    for (int i = first; i < first + n; ++i)
        if (p.button(i)->isVisible())
            shown << i;
    return shown;
}

QList<int> range(int first, int n)
{
    QList<int> r;
    for (int i = 0; i < n; ++i)
        r << first + i;
    return r;
}

QSqlRecord buttonRow(const QString &page, int id)
{
    return gConn().firstRow(R"(SELECT * FROM "ColumnsRows" WHERE "PageNumber" = ? AND "ButtonID" = ?)", {page, id});
}

} // namespace

class TestCounterExtras : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ItemEntryEngine::setPoleSender([](const QString &) {});
        registerCounterScreens();
    }
    void cleanup()
    {
        delete frmQuickService::instance();
        delete frmInvoiceEntry::instance();
        delete frmTouchInvoiceEntry::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetProgramState();
    }

    void literalCaseBlindMatch_data();
    void literalCaseBlindMatch();
    void typeAheadFollowsTheTyping_data();
    void typeAheadFollowsTheTyping();
    void typeAheadRingsAPick_data();
    void typeAheadRingsAPick();
    void itemSearchGivesThePickToItsOpener();
    void touchLayout_data();
    void touchLayout();
    void touchButtonsRingAndPagesLoad();
    void loadingNotice();
    void designerBoxesAndGrid();
    void designerStoresAButton();
    void designerDeleteCancelAndPageSetup();
};

void TestCounterExtras::literalCaseBlindMatch_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

// The part means itself, whatever its case, on both engines; rows come in
// description order.
void TestCounterExtras::literalCaseBlindMatch()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    setUpStore();
    auto codes = [](ProductField field, const QString &part, int limit = 50, int offset = 0) {
        QStringList out;
        for (const ProductHit &h : FindProducts(field, part, limit, offset))
            out << h.code;
        return out;
    };
    const ProductField D = ProductField::Description;
    QCOMPARE(codes(D, "mil"), QStringList({"5002", "5003", "5004", "5001"}));
    QCOMPARE(codes(D, "MIL", 2, 1), QStringList({"5003", "5004"}));
    QCOMPARE(codes(D, "k 1%"), QStringList({"5003"}));
    QCOMPARE(codes(D, "0_p"), QStringList({"5006"}));
    QCOMPARE(codes(D, "o'b"), QStringList({"5005"}));
    QCOMPARE(codes(D, "\\"), QStringList());
    QCOMPARE(codes(D, "zzz"), QStringList());
    QCOMPARE(codes(ProductField::Code, "012"), QStringList({"0123456"}));
    QCOMPARE(codes(ProductField::Code, "").size(), 10);
    const ProductHit h = FindProducts(D, "bread", 1).front();
    QCOMPARE(h.dept, QString("PRODUCE"));
    QCOMPARE(h.price.toPlain(), QString("2.00"));

    QVERIFY(!TypeAheadApplies("mi"));
    QVERIFY(TypeAheadApplies("mil"));
    QVERIFY(!TypeAheadApplies("4011"));
    QVERIFY(!TypeAheadApplies("2.50"));
    QVERIFY(!TypeAheadApplies("2@mil"));
    QVERIFY(TypeAheadApplies("7up"));
}

void TestCounterExtras::typeAheadFollowsTheTyping_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("keyboard") << false;
    QTest::newRow("touch") << true;
}

void TestCounterExtras::typeAheadFollowsTheTyping()
{
    QFETCH(bool, touch);
    Fixture f;
    setUpStore();
    CounterBase *c = openCounter(touch);
    QLineEdit *plu = box(c, "txtPLU");
    QTest::keyClick(plu, Qt::Key_M);
    QVERIFY(!dropdown(c)->isVisible());
    QTest::keyClick(plu, Qt::Key_I);
    QVERIFY(!dropdown(c)->isVisible());
    QTest::keyClick(plu, Qt::Key_L);
    QVERIFY(dropdown(c)->isVisible());
    QCOMPARE(dropdownCodes(c), QStringList({"5002", "5003", "5004", "5001"}));
    QCOMPARE(dropdown(c)->model()->index(0, 0).data().toString(), QString("MILD SALSA"));
    QCOMPARE(dropdown(c)->model()->index(0, 2).data().toString(), QString("GROCERY"));
    QCOMPARE(c->focusWidget(), plu);
    QCOMPARE(c->findChild<QLabel *>("lblGround")->text(), QString("PLU"));

    // A text that matches nothing empties the list.
    QTest::keyClicks(plu, "zz");
    QVERIFY(dropdown(c)->isVisible());
    QCOMPARE(dropdownCodes(c), QStringList());

    // Numbers and "N@code" never show it; a quote is searched for.
    for (const QString &text : {QString("4011"), QString("2@mil")}) {
        plu->clear();
        QTest::keyClicks(plu, text);
        QVERIFY2(!dropdown(c)->isVisible(), qPrintable(text));
    }
    plu->clear();
    QTest::keyClicks(plu, "o'b");
    QCOMPARE(dropdownCodes(c), QStringList({"5005"}));
    QCOMPARE(count("InvoiceDetails"), 0);
}

void TestCounterExtras::typeAheadRingsAPick_data() { typeAheadFollowsTheTyping_data(); }

void TestCounterExtras::typeAheadRingsAPick()
{
    QFETCH(bool, touch);
    Fixture f;
    setUpStore();
    CounterBase *c = openCounter(touch);
    QLineEdit *plu = box(c, "txtPLU");

    // Escape goes back with the typed text as it was.
    QTest::keyClicks(plu, "bre");
    QTest::keyClick(plu, Qt::Key_Down);
    QCOMPARE(c->focusWidget(), dropdown(c));
    QTest::keyClick(dropdown(c), Qt::Key_Escape);
    QVERIFY(!dropdown(c)->isVisible());
    QCOMPARE(c->focusWidget(), plu);
    QCOMPARE(plu->text(), QString("bre"));

    // Down, Down, Enter: the second row is rung, once.
    plu->clear();
    QTest::keyClicks(plu, "soy");
    QTest::keyClick(plu, Qt::Key_Down);
    QTest::keyClick(dropdown(c), Qt::Key_Down);
    QTest::keyClick(dropdown(c), Qt::Key_Return);
    test::settle();
    QVERIFY(!dropdown(c)->isVisible());
    QCOMPARE(rungCodes(*c), QStringList({"5004"}));
    QCOMPARE(count("InvoiceDetails", R"("ProductID" = '5004')"), 1);
    QCOMPARE(plu->text(), QString());
    QCOMPARE(c->focusWidget(), plu);

    // A click on a row rings it; a press on the sale grid hides the list.
    QTest::keyClicks(plu, "chi");
    QTableView *list = dropdown(c);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    test::settle();
    QCOMPARE(rungCodes(*c), QStringList({"5004", "5005"}));
    QTest::keyClicks(plu, "chi");
    QVERIFY(list->isVisible());
    auto *grid = c->findChild<QTableView *>("flxgInvoiceList");
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 4)).center());
    QVERIFY(!list->isVisible());
    // Enter in the code box rings what stands there (not found) and hides it.
    test::onModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_F2); });
    QTest::keyClicks(plu, "p");
    QVERIFY(list->isVisible());
    QTest::keyClick(plu, Qt::Key_Return);
    test::settle();
    QVERIFY(!list->isVisible());
    QCOMPARE(rungCodes(*c), QStringList({"5004", "5005"}));
}

// Each opener of the item search gets the pick, and only it.
void TestCounterExtras::itemSearchGivesThePickToItsOpener()
{
    Fixture f;
    setUpStore();
    CounterBase *keyboard = openCounter(false);
    CounterBase *touch = openCounter(true);

    // The keyboard counter's F11: picked by description, rung there.
    QApplication::setActiveWindow(keyboard);
    pickInSearch("Text1", "bread");
    QTest::keyClick(box(keyboard, "txtPLU"), Qt::Key_F11);
    test::settle();
    QCOMPARE(rungCodes(*keyboard), QStringList({"5008"}));
    QCOMPARE(rungCodes(*touch), QStringList());

    // The touch counter's Products button: by code; rung once, whatever
    // gets the focus afterwards.
    pickInSearch("txtItemCode", "012");
    QApplication::setActiveWindow(touch);
    QTest::mouseClick(touch->findChild<QPushButton *>("cmdProduct"), Qt::LeftButton);
    test::settle();
    touch->findChild<QPushButton *>("cmdProduct")->setFocus();
    box(touch, "txtPLU")->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(rungCodes(*touch), QStringList({"0123456"}));
    QCOMPARE(rungCodes(*keyboard), QStringList({"5008"}));
    QCOMPARE(count("InvoiceDetails"), 2);

    // OK without a result row does nothing; Close hands nothing back.
    test::onModal([](QWidget *w) {
        auto *s = qobject_cast<frmItemSearch *>(w);
        QTest::keyClicks(s->txtItemCode, "nothing like it");
        QCOMPARE(s->results().rowCount(), 0);
        QTest::keyClick(s->vsResults, Qt::Key_F2);
        QVERIFY(s->isVisible());
        QTest::keyClicks(s->Text1, "'");
        QCOMPARE(s->results().rowCount(), 1);
        QVERIFY(s->optIDesc->isChecked());
        QTest::keyClick(s, Qt::Key_F11);
    });
    QApplication::setActiveWindow(keyboard);
    QTest::keyClick(box(keyboard, "txtPLU"), Qt::Key_F11);
    test::settle();
    QCOMPARE(count("InvoiceDetails"), 2);

    // An opener that names no target (nor is a counter) gets nothing, and
    // no counter rings.
    QWidget other;
    pickInSearch("Text1", "bread");
    Screens::open(Screens::kItemSearch, &other);
    test::settle();
    QCOMPARE(count("InvoiceDetails"), 2);

    // The designer's button editor: code and description, focus on its
    // look-up button; no counter rings.
    frmTouchInvoiceEntry *t = frmTouchInvoiceEntry::instance();
    frmButtonSetup editor(frmButtonSetup::Kind::ProductButton, t->buttons().button(0), 0, "0", nullptr);
    editor.show();
    QApplication::setActiveWindow(&editor);
    pickInSearch("txtItemCode", "4011");
    editor.cmdLookup->click();
    test::settle();
    QCOMPARE(editor.txtPLU->text(), QString("4011"));
    QCOMPARE(editor.Text1->text(), QString("BANANAS PER LB"));
    QCOMPARE(editor.cmdSample->text(), QString("BANANAS PER LB"));
    QCOMPARE(editor.focusWidget(), editor.cmdLookup);
    QCOMPARE(count("InvoiceDetails"), 2);
}

void TestCounterExtras::touchLayout_data()
{
    QTest::addColumn<QStringList>("settings"); // MenuRow MenuColumn PageRow PageColumn ("-": missing)
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("pages");
    QTest::newRow("5 x 4, 1 x 5") << QStringList{"5", "4", "1", "5"} << 5 << 4 << 5;
    QTest::newRow("10 x 10, 3 x 10") << QStringList{"10", "10", "3", "10"} << 10 << 10 << 30;
    QTest::newRow("3 columns") << QStringList{"2", "3", "2", "2"} << 2 << 3 << 4;
    QTest::newRow("zero") << QStringList{"0", "0", "0", "0"} << 1 << 1 << 1;
    QTest::newRow("empty") << QStringList{"", "", "", ""} << 5 << 5 << 5;
    QTest::newRow("missing") << QStringList{"-", "-", "-", "-"} << 5 << 5 << 5;
    QTest::newRow("not a number") << QStringList{"abc", "abc", "abc", "abc"} << 5 << 5 << 5;
    QTest::newRow("above the limits") << QStringList{"12", "12", "4", "12"} << 10 << 10 << 30;
    QTest::newRow("negative, fractional") << QStringList{"-3", "2.6", "1.4", "-1"} << 1 << 3 << 1;
}

// The buttons the settings ask for are shown, in rows of equal buttons
// that touch; the others stay hidden.
void TestCounterExtras::touchLayout()
{
    QFETCH(QStringList, settings);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, pages);
    Fixture f;
    setUpStore();
    setGrid(settings[0], settings[1], settings[2], settings[3]);
    auto *c = static_cast<frmTouchInvoiceEntry *>(openCounter(true));
    TouchButtonPanel &p = c->buttons();
    QCOMPARE(shownButtons(p, 0, 100), range(0, rows * columns));
    QCOMPARE(shownButtons(p, 100, 30), range(100, pages));
    for (int i = 0; i < rows * columns; ++i) {
        const QRect r = p.button(i)->geometry();
        const QRect first = p.button(0)->geometry();
        QVERIFY(std::abs(r.width() - first.width()) <= 1);
        QVERIFY(std::abs(r.height() - first.height()) <= 1);
        if (i % columns) // touching its left neighbour
            QCOMPARE(r.left(), p.button(i - 1)->geometry().right() + 1);
        else
            QCOMPARE(r.left(), first.left());
    }
    // The buttons take the larger part of the width, the grid the larger
    // part of the height.
    QVERIFY(p.width() > c->width() / 2);
    QVERIFY(p.button(0)->height() * rows > p.button(100)->height() * 3);
}

void TestCounterExtras::touchButtonsRingAndPagesLoad()
{
    Fixture f;
    setUpStore();
    setGrid("5", "4", "1", "10");
    QTemporaryDir pictures;
    const QString picture = pictures.filePath("beans.png");
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::green);
    QVERIFY(img.save(picture));
    setButton("0", 3, {{"PLU", "0123456"}, {"Description", "BEANS"}, {"Graphic", picture}});
    setButton("0", 4, {{"Description", "NOTHING"}});
    setButton("7", 0, {{"PLU", "4011"}, {"Description", "BANANAS"}, {"BackgroundColor", 255}, {"TextColor", 0xff0000},
                       {"Graphic", pictures.filePath("gone.jpg")}});
    gConn().exec(R"(DELETE FROM "ColumnsRows" WHERE "PageNumber" = '7' AND "ButtonID" = 3)");
    gConn().exec(R"(UPDATE "Pages" SET "Description" = 'FRUIT' WHERE "PageNumber" = '7')");
    gConn().exec(R"(UPDATE "Pages" SET "Description" = 'TEN' WHERE "PageNumber" = '10')");
    auto *c = static_cast<frmTouchInvoiceEntry *>(openCounter(true));
    TouchButtonPanel &p = c->buttons();
    QCOMPARE(p.currentPage(), QString("0"));
    QCOMPARE(p.button(3)->text(), QString("BEANS"));
    QVERIFY(!p.button(3)->picture().isNull());
    QCOMPARE(p.button(107)->text(), QString("FRUIT"));
    QCOMPARE(p.button(102)->text(), QString()); // page 2, not page "10"
    QCOMPARE(p.button(110)->text(), QString("TEN"));

    // A product button rings its code as the code typed would.
    QTest::mouseClick(p.button(3), Qt::LeftButton);
    test::settle();
    test::type(c, "0123456");
    QCOMPARE(rungCodes(*c), QStringList({"0123456", "0123456"}));
    QCOMPARE(gridRow(*c, 0), gridRow(*c, 1));
    QCOMPARE(count("InvoiceDetails", R"("ProductID" = '0123456')"), 2);
    QCOMPARE(count("LiveCashierData", R"("ProductID" = '0123456')"), 2);

    // A button without a code rings nothing and leaves the code box.
    box(c, "txtPLU")->setText("12");
    QTest::mouseClick(p.button(4), Qt::LeftButton);
    QCOMPARE(box(c, "txtPLU")->text(), QString("12"));
    QCOMPARE(c->sale().lines.size(), size_t(2));
    box(c, "txtPLU")->clear();

    // Page button 107 loads page 7: no button keeps page 0's look or code.
    QTest::mouseClick(p.button(107), Qt::LeftButton);
    QCOMPARE(p.currentPage(), QString("7"));
    QCOMPARE(p.button(0)->text(), QString("BANANAS"));
    QCOMPARE(colorFromStored(p.button(0)->look().backColor), QColor(Qt::red));
    QCOMPARE(colorFromStored(p.button(0)->look().textColor), QColor(Qt::blue));
    QVERIFY(p.button(0)->picture().isNull()); // the file is gone; its path is kept
    QCOMPARE(p.button(0)->tag(), pictures.filePath("gone.jpg"));
    QCOMPARE(p.button(3)->text(), QString()); // no row on page 7: the default look
    QVERIFY(p.button(3)->look() == ButtonLook());
    QVERIFY(p.button(3)->picture().isNull());
    QTest::mouseClick(p.button(3), Qt::LeftButton);
    QCOMPARE(c->sale().lines.size(), size_t(2));
    QTest::mouseClick(p.button(0), Qt::LeftButton);
    test::settle();
    QCOMPARE(rungCodes(*c).last(), QString("4011"));
    QVERIFY(p.button(0)->updatesEnabled());
}

void TestCounterExtras::loadingNotice()
{
    Fixture f;
    QString shown;
    test::onModal([&](QWidget *w) {
        auto *n = qobject_cast<frmLoadingButtonConfig *>(w);
        QVERIFY(n);
        shown = n->lblLoading->text();
        QVERIFY(n->tmrUnload.isActive());
        QCOMPARE(n->tmrUnload.interval(), 2500);
    });
    QVERIFY(Screens::open(Screens::kLoadingButtonConfig));
    QCOMPARE(shown, QString("Loading Button Configuration..."));
    QVERIFY(!QApplication::activeModalWidget()); // it closed by itself
}

// The boxes are corrected before anything is saved; the designer grid
// follows them.
void TestCounterExtras::designerBoxesAndGrid()
{
    Fixture f;
    setUpStore("1");
    setGrid("-", "4", "1", "5");
    QVERIFY(Screens::open(Screens::kQuickService));
    frmQuickService *q = frmQuickService::instance();
    QVERIFY(q);
    QApplication::setActiveWindow(q);
    QCOMPARE(q->txtMenuRow->value(), 5); // missing: the default
    QCOMPARE(q->txtMenuColumn->value(), 4);

    auto typeInto = [](QSpinBox *b, const QString &text) {
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, text);
    };
    typeInto(q->txtMenuColumn, "12");
    QCOMPARE(Settings::get("QuickService", "MenuColumn"), QString("4")); // nothing saved while typing
    typeInto(q->txtPageRow, "4");
    QCOMPARE(Settings::get("QuickService", "MenuColumn"), QString("10"));
    typeInto(q->txtMenuRow, "0");
    QCOMPARE(Settings::get("QuickService", "PageRow"), QString("3"));
    QTest::keyClick(q->txtMenuRow, Qt::Key_Return);
    QCOMPARE(Settings::get("QuickService", "MenuRow"), QString("1"));
    typeInto(q->txtMenuRow, "4");
    typeInto(q->txtMenuColumn, "5");
    q->cmdQuickServ->setFocus();
    QCOMPARE(Settings::get("QuickService", "MenuRow"), QString("4"));

    q->cmdQuickServ->click();
    frmTouchScreen *d = q->designer();
    QVERIFY(d && d->isVisible());
    int shown = 0;
    for (TouchButton *b : d->cmdBtn)
        shown += b->isVisible();
    QCOMPARE(shown, 20);
    QVERIFY(d->cmdBtn[19]->isVisible() && !d->cmdBtn[20]->isVisible());
    shown = 0;
    for (TouchButton *b : d->bottom->cmdBtn)
        shown += b->isVisible();
    QCOMPARE(shown, 15);

    // Closing the dialog lays the touch counter out with the new sizes.
    auto *c = static_cast<frmTouchInvoiceEntry *>(openCounter(true));
    QCOMPARE(shownButtons(c->buttons(), 0, 100), range(0, 20));
    QTest::mouseClick(c->buttons().button(105), Qt::LeftButton);
    typeInto(q->txtMenuColumn, "2");
    q->close();
    QCoreApplication::processEvents();
    QCOMPARE(shownButtons(c->buttons(), 0, 100), range(0, 8));
    QCOMPARE(c->buttons().currentPage(), QString("0"));
    QVERIFY(!frmQuickService::instance());
}

// OK on a product button stores its row; the counter rings the new code
// once it has loaded the page again.
void TestCounterExtras::designerStoresAButton()
{
    Fixture f;
    setUpStore("1");
    setGrid("5", "5", "1", "5");
    auto *c = static_cast<frmTouchInvoiceEntry *>(openCounter(true));
    Screens::open(Screens::kQuickService);
    frmQuickService *q = frmQuickService::instance();
    q->cmdQuickServ->click();
    frmTouchScreen *d = q->designer();
    d->bottom->press(2);
    QCOMPARE(d->lblPageNum->text(), QString("2"));

    test::onModal([](QWidget *w) {
        auto *s = qobject_cast<frmButtonSetup *>(w);
        QVERIFY(s);
        QCOMPARE(s->objectName(), QString("frmDetails"));
        QCOMPARE(s->lblButtonID->text(), QString("6"));
        QCOMPARE(s->txtPageNumber->text(), QString("2"));
        s->txtPLU->setText("5008");
        QTest::keyClicks(s->Text1, "FRESH BREAD");
        QCOMPARE(s->cmdSample->text(), QString("FRESH BREAD"));
        test::onModal([](QWidget *cd) {
            auto *dlg = qobject_cast<QColorDialog *>(cd);
            QVERIFY(dlg);
            dlg->setCurrentColor(QColor(10, 20, 30));
            dlg->accept();
        });
        s->qdButtons_H1->click();
        s->cmdOK->click();
    });
    QTest::mouseClick(d->cmdBtn[6], Qt::RightButton);
    test::settle();
    const QSqlRecord r = buttonRow("2", 6);
    QCOMPARE(r.value("PLU").toString(), QString("5008"));
    QCOMPARE(r.value("Description").toString(), QString("FRESH BREAD"));
    QCOMPARE(r.value("BackgroundColor").toLongLong(), 10 + (20 << 8) + (30 << 16));
    QCOMPARE(r.value("BackOver").toLongLong(), 10 + (20 << 8) + (30 << 16));
    QCOMPARE(r.value("PicturePosition").toInt(), 4);
    QCOMPARE(r.value("TextSize").toInt(), 8);
    QCOMPARE(r.value("FontName").toString(), QString("MS Sans Serif"));
    QCOMPARE(d->cmdBtn[6]->text(), QString("FRESH BREAD"));

    // The counter's page 2 still shows (and rings) what it loaded; after
    // its next page load, the new code.
    QTest::mouseClick(c->buttons().button(102), Qt::LeftButton);
    QTest::mouseClick(c->buttons().button(6), Qt::LeftButton);
    test::settle();
    QCOMPARE(rungCodes(*c), QStringList({"5008"}));
    QCOMPARE(c->buttons().button(6)->text(), QString("FRESH BREAD"));
}

void TestCounterExtras::designerDeleteCancelAndPageSetup()
{
    Fixture f;
    setUpStore("3");
    setGrid("5", "5", "1", "5");
    setButton("0", 1, {{"PLU", "4011"}, {"Description", "BANANAS"}, {"BackgroundColor", 255}});
    gConn().exec(R"(DELETE FROM "Pages" WHERE "PageNumber" = '4')");
    Screens::open(Screens::kQuickService);
    frmQuickService *q = frmQuickService::instance();
    q->cmdQuickServ->click();
    frmTouchScreen *d = q->designer();

    // Delete, then Cancel: the row stays as it was.
    const QSqlRecord before = buttonRow("0", 1);
    test::onModal([](QWidget *w) {
        auto *s = qobject_cast<frmButtonSetup *>(w);
        QCOMPARE(s->txtPLU->text(), QString("4011"));
        s->cmdDelete->click();
        QCOMPARE(s->txtPLU->text(), QString());
        QCOMPARE(s->Text1->text(), QString());
        QVERIFY(s->sample().backColor == ButtonLook::kDefaultBack);
        s->cmdCancel->click();
    });
    QTest::mouseClick(d->cmdBtn[1], Qt::RightButton);
    test::settle();
    const QSqlRecord after = buttonRow("0", 1);
    for (int i = 0; i < before.count(); ++i)
        QCOMPARE(after.value(i), before.value(i));

    // A cashier may not set up pages; a page without its row opens nothing.
    test::onModal([](QWidget *w) { // the supervisor override, declined
        QCOMPARE(w->objectName(), QString("frmRestricted"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(d->bottom->cmdBtn[0], Qt::RightButton);
    test::settle();
    const int shownBefore = int(QApplication::topLevelWidgets().size());
    QTest::mouseClick(d->bottom->cmdBtn[4], Qt::RightButton);
    QCOMPARE(int(QApplication::topLevelWidgets().size()), shownBefore);
    QVERIFY(!QApplication::activeModalWidget());

    // A manager stores a page button's look.
    gConn().exec(R"(UPDATE "Checkers" SET "Level" = '1')");
    test::onModal([](QWidget *w) {
        auto *s = qobject_cast<frmButtonSetup *>(w);
        QCOMPARE(s->objectName(), QString("frmPageSetup"));
        QVERIFY(!s->txtPLU);
        s->Text1->setText("DRINKS");
        s->cmdOK->click();
    });
    QTest::mouseClick(d->bottom->cmdBtn[0], Qt::RightButton);
    test::settle();
    QCOMPARE(one(R"(SELECT "Description" FROM "Pages" WHERE "PageNumber" = '0')").toString(), QString("DRINKS"));
    QCOMPARE(one(R"(SELECT "PicturePosition" FROM "Pages" WHERE "PageNumber" = '0')").toInt(), 4);
    QCOMPARE(d->bottom->cmdBtn[0]->text(), QString("DRINKS"));
}

QTEST_MAIN(TestCounterExtras)
#include "tst_counterextras.moc"
