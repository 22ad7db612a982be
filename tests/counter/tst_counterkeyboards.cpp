// The counter's dialogs on a touch station (Keyboard/OnScreen "True"):
// the keyboard each one shows, typed key by key, and what is stored.
#include "counterdialogs.h"
#include "countertest.h"
#include "fixture.h"
#include "frmBigKeyBoard.h"
#include "frmItemPrice.h"
#include "frmQty.h"
#include "frmSmallKeyBoard.h"
#include "modal.h"
#include "passwords.h"
#include "programstate.h"
#include "salemodel.h"
#include "screens.h"
#include "session.h"
#include "settings.h"
#include "shellscreens.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QtTest>

using namespace pos;
using pos::test::addProduct;
using pos::test::box;
using pos::test::Fixture;
using pos::test::makeCounter;
using pos::test::one;
using pos::test::type;

namespace {

// Ann (7, level 3, password "ann7") signed on, a product and a manual-price one.
void setUpStation()
{
    // The password column takes the key that Passwords::keyFor makes on this connection, not the
    // plain text, so "ann7" can later be typed on the keyboard and matched. Level 3 matters to the
    // refused-keyboard test, which shuts out SecurityLevelThree.
    gConn().insert("Checkers", {{"IDNumber", "7"}, {"Name", "Ann"}, {"Level", "3"},
                                {"Password", Passwords::keyFor(gConn(), "ann7")}});
    session().gCashierID = "7";
    Settings::set("Current", "CHecked", "2");
    Settings::set("Keyboard", "OnScreen", "True");
    addProduct("1000001", "LEVEL ITEM", "2.00", false, "50");
    addProduct("1000005", "MANUAL", "0", false, "9", {{"ManualPrice", true}});
}

// Searches the application's top-level widgets and returns the first visible one of the wanted
// type. It returns null when none is up, so the callers check the result before they use it.
template <class T> T *shownWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<T *>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// The numbers are indexes into cmdBtnLetter, not characters, and must name existing buttons, as no
// range is checked here. Each key is a real mouse click, so the text arrives by the route a finger
// on the screen would take.
void press(OnScreenKeyboard *k, std::initializer_list<int> keys)
{
    for (int i : keys)
        QTest::mouseClick(k->cmdBtnLetter[size_t(i)], Qt::LeftButton);
}

// The numeric pad's keys of the big keyboard and the small keypad.
constexpr int k0 = 45, k1 = 41, k2 = 42, k5 = 38;

} // namespace

// Each test builds its own fixture and station. They share the dialog registrations and the
// windows' static instances, which cleanup has to clear between tests.
class TestCounterKeyboards : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerShellScreens(); } // the keyboards
    void init() { registerCounterDialogs(); }
    void cleanup()
    {
        // The price dialog goes before the counters it was opened from. deleteLater only queues a
        // deletion, so the DeferredDelete events are delivered here by hand; otherwise a window of
        // this test could still be found by the next one.
        frmItemPrice::closeIfOpen();
        // The price check and the pause screen are windows of their own.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmCheckPrices" || w->objectName() == "frmPaused")
                w->deleteLater();
        delete frmInvoiceEntry::instance();
        delete frmTouchInvoiceEntry::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetProgramState();
    }
    void priceCheckTypesAndLooksUp();
    void priceCheckRefusedShowsNoKeyboard();
    void pauseUnlocksWithTheTypedPassword();
    void quantityAndPriceOfALine();
    void manualPriceRingsTheTypedAmount();
};

void TestCounterKeyboards::priceCheckTypesAndLooksUp()
{
    Fixture f;
    setUpStation();
    CounterBase *c = makeCounter(false);
    QTest::keyClick(box(c, "txtPLU"), Qt::Key_F10);
    frmCheckPrices *check = shownWindow<frmCheckPrices>();
    QVERIFY(check);
    frmBigKeyBoard *k = frmBigKeyBoard::instance();
    QVERIFY(k && k->isVisible());
    QCOMPARE(k->parentWidget(), check);
    const QScreen *s = check->screen();
    // The keyboard's top lies 2500/1440 inch below the screen's top, converted with the screen's
    // own resolution. At 96 dots per inch that is 2500 * 96 / 1440 = 166.7, rounded to 167 pixels.
    QCOMPARE(k->y(), s->geometry().y() + qRound(2500 * s->logicalDotsPerInchY() / 1440.0));

    // 1000001 on the pad, then the keyboard's Enter: the price check's own Enter.
    press(k, {k1, k0, k0, k0, k0, k0, k1, OnScreenKeyboard::kEnter});
    QCOMPARE(check->txtPriceCheck->text(), QString("1000001"));
    QCOMPARE(check->txtDescription->text(), QString("LEVEL ITEM"));
    QCOMPARE(check->txtPrice->text(), Money::parse("2.00").toCurrency());

    // Closed, the price check takes its keyboard along.
    check->cmdClose->click();
    // The windows are deleted by queued events, which have to be delivered before instance() can
    // be expected to return null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmBigKeyBoard::instance());
    QVERIFY(c->isEnabled());
}

void TestCounterKeyboards::priceCheckRefusedShowsNoKeyboard()
{
    Fixture f;
    setUpStation();
    // Ann has level 3, so this refuses her the keyboard form while the price check itself stays
    // open to her.
    gConn().exec(R"(UPDATE "SecurityLevels" SET "SecurityLevelThree" = FALSE WHERE "FormName" = 'Big Keyboard')");
    CounterBase *c = makeCounter(true);
    // The answer is set up before F10 is sent: the override window is modal and holds up the key
    // call until something closes it.
    test::onModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); }); // no supervisor overrides it
    QTest::keyClick(box(c, "txtPLU"), Qt::Key_F10);
    QVERIFY(shownWindow<frmCheckPrices>());
    QVERIFY(!frmBigKeyBoard::instance());
}

void TestCounterKeyboards::pauseUnlocksWithTheTypedPassword()
{
    Fixture f;
    setUpStation();
    CounterBase *c = makeCounter(false);
    QTest::keyClick(box(c, "txtPLU"), Qt::Key_F8, Qt::ShiftModifier);
    frmPaused *paused = shownWindow<frmPaused>();
    QVERIFY(paused);
    frmBigKeyBoard *k = frmBigKeyBoard::instance();
    QVERIFY(k && k->isVisible() && k->parentWidget() == paused);
    press(k, {10, 24, 24, 33, OnScreenKeyboard::kEnter}); // a n n 7, Enter
    QVERIFY(!paused->isVisible());
    QVERIFY(c->isEnabled());
}

void TestCounterKeyboards::quantityAndPriceOfALine()
{
    Fixture f;
    setUpStation();
    CounterBase *c = makeCounter(false);
    type(c, "1000001");
    auto *grid = c->findChild<QTableView *>("flxgInvoiceList");
    grid->setCurrentIndex(grid->model()->index(0, SaleTableModel::ColDescription));
    // The detail's identifier is noted before the dialog changes the line, so the stored row can
    // be read back by it afterwards.
    const qint64 detail = c->sale().lines[0].detailId;
    QVERIFY(Screens::open(Screens::kQty, c));
    frmQty *dlg = frmQty::instance();
    frmSmallKeyBoard *k = frmSmallKeyBoard::instance();
    QVERIFY(k && k->isVisible() && k->parentWidget() == dlg);
    QVERIFY(!k->signColumn->isVisible());

    // The quantity box holds 1 (selected): keys 1 and 2 make it 112.
    QTRY_COMPARE(dlg->Label1->text(), QString("Qty"));
    press(k, {k1, k2});
    QCOMPARE(dlg->txtQty->text(), QString("112"));
    // The price box takes the keys as the register does: $0.01, $0.12, $1.25.
    dlg->txtPrice->setFocus();
    // The label follows the focused box. Waiting for "Price" makes sure that the keys go to the
    // price and not still to the quantity.
    QTRY_COMPARE(dlg->Label1->text(), QString("Price"));
    press(k, {k1, k2, k5});
    QCOMPARE(dlg->txtPrice->text(), QString("$1.25"));
    // Backspace drops the last digit, $1.25 to $0.12, and the 5 shifts in again to give $1.25.
    press(k, {OnScreenKeyboard::kBackspace, k5});
    QCOMPARE(dlg->txtPrice->text(), QString("$1.25"));

    dlg->cmdOK->click();
    // Read back from the table and not from the grid, which shows that OK stored the typed values.
    QCOMPARE(Quantity::fromDb(one(R"(SELECT "Qty" FROM "InvoiceDetails" WHERE "InvoiceDetailID" = ?)", {detail}))
                 .toString(),
             QString("112"));
    QCOMPARE(Money::fromDb(one(R"(SELECT "UnitPrice" FROM "InvoiceDetails" WHERE "InvoiceDetailID" = ?)", {detail})),
             Money::parse("1.25"));
}

void TestCounterKeyboards::manualPriceRingsTheTypedAmount()
{
    Fixture f;
    setUpStation();
    CounterBase *c = makeCounter(true);
    type(c, "1000005");
    frmItemPrice *dlg = frmItemPrice::instance();
    QVERIFY(dlg);
    frmSmallKeyBoard *k = frmSmallKeyBoard::instance();
    QVERIFY(k && k->isVisible() && k->parentWidget() == dlg);
    // The digits shift in from the right as cents: $0.02, $0.25, $2.50.
    press(k, {k2, k5, k0});
    QCOMPARE(dlg->txtDollarAmount->text(), QString("$2.50"));
    dlg->cmdOK->click();
    QCOMPARE(c->sale().lines.size(), size_t(1));
    QCOMPARE(c->sale().lines[0].unitPrice, Money::parse("2.50"));
}

QTEST_MAIN(TestCounterKeyboards)
#include "tst_counterkeyboards.moc"
