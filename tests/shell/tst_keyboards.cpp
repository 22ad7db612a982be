// The on-screen keyboards of a touch station, pressed key by key: what
// reaches which box, the login typed on screen, and keyboards whose dialog
// has gone.
#include "frmBigKeyBoard.h"
#include "frmSmallKeyBoard.h"
#include "programstate.h"
#include "settings.h"
#include "shelltest.h"

#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace pos;
using pos::test::Fixture;

Q_DECLARE_METATYPE(pos::KeyboardTarget)

namespace {

// A dialog of the test's own with the controls the keyboards look for.
struct PlainDialog {
    std::unique_ptr<QDialog> dlg = std::make_unique<QDialog>();
    QLabel *label1, *label6;
    QLineEdit *box(const QString &name) { return dlg->findChild<QLineEdit *>(name); }

    PlainDialog()
    {
        dlg->setWindowTitle("Plain");
        auto *v = new QVBoxLayout(dlg.get());
        label1 = new QLabel("Label1");
        label1->setObjectName("Label1");
        label6 = new QLabel("Label1");
        label6->setObjectName("Label6");
        v->addWidget(label1);
        v->addWidget(label6);
        for (const char *name : {"txtPassword", "txtPriceCheck", "txtQty", "txtPrice", "txtDollarAmount", "txtCash",
                                 "txtCheck", "txtNumber", "txtLastName"}) {
            auto *e = new QLineEdit;
            e->setObjectName(name);
            v->addWidget(e);
        }
        dlg->show();
    }
};

// Presses keys the way a finger does: a click on each key.
void press(OnScreenKeyboard *k, std::initializer_list<int> keys)
{
    for (int i : keys)
        QTest::mouseClick(k->cmdBtnLetter[size_t(i)], Qt::LeftButton);
}

// Counts Caps Lock key presses anywhere in the program.
struct CapsLockWatch : QObject {
    int presses = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_CapsLock)
            ++presses;
        return false;
    }
};

// The cashier Ann (7, level 3, password "ann7"), signed on unless it is the login's turn.
void addAnn(bool signedOn = true)
{
    test::addCashier("7", "Ann Smith", "3", "ann7");
    if (signedOn)
        session().gCashierID = "7";
}

} // namespace

class TestKeyboards : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        test::resetShell();
        resetProgramState();
    }
    void loginTypesThePasswordThatSignsOn();
    void capsLockChoosesTheCaseItself();
    void bigKeyboardKeys();
    void smallKeypadTargets_data();
    void smallKeypadTargets();
    void keyboardOfAClosedDialogTypesNowhere();
};

void TestKeyboards::loginTypesThePasswordThatSignsOn()
{
    Fixture f;
    addAnn(false);
    ShowLogin();
    QVERIFY(!frmBigKeyBoard::instance()); // Keyboard/OnScreen missing: none
    frmPassLogin::instance()->hide();

    Settings::set("Keyboard", "OnScreen", "True");
    // Another window has the focus: the keys must still reach the login.
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    elsewhere.setFocus();
    ShowLogin();
    frmPassLogin *login = frmPassLogin::instance();
    QPointer<frmBigKeyBoard> k = frmBigKeyBoard::instance();
    QVERIFY(k && k->isVisible());
    QCOMPARE(k->parentWidget(), login); // owned: in front of the login
    QVERIFY(k->isWindow());
    QCOMPARE(k->gKeyboardTarget(), QString("Login"));
    QVERIFY(!k->cmdBtnLetter[OnScreenKeyboard::kSpace]->isEnabled());

    QTest::qWait(20); // the login has taken the activation
    elsewhere.activateWindow();
    QTRY_VERIFY(elsewhere.hasFocus());
    press(k, {10, 24, OnScreenKeyboard::kSpace, 24, 33}); // a n (space) n 7
    QCOMPARE(login->txtPassword->text(), QString("ann7"));
    QCOMPARE(elsewhere.text(), QString());
    // Enter is the login's own Enter, which signs nobody on; its touch OK does.
    press(k, {OnScreenKeyboard::kEnter});
    QVERIFY(test::loginUp());
    QTest::mouseClick(login->chameleonButton1, Qt::LeftButton);
    QCOMPARE(session().gCashierID, QString("7"));
    QVERIFY(!test::loginUp());
    // The login is gone: its keyboard serves nobody.
    QVERIFY(!k || !k->isVisible());
    QVERIFY(!k || !k->dialog());
}

void TestKeyboards::capsLockChoosesTheCaseItself()
{
    Fixture f;
    addAnn();
    Settings::set("Keyboard", "OnScreen", "True");
    PlainDialog d;
    QLineEdit *box = d.box("txtPriceCheck");
    frmBigKeyBoard *k = frmBigKeyBoard::showFor(d.dlg.get(), KeyboardTarget::CheckPrice, box, 2500);
    QVERIFY(k);
    CapsLockWatch watch;
    qApp->installEventFilter(&watch);
    QVERIFY(!k->chkCapsLock->isChecked()); // cleared when loaded
    // Q, 7, /, # with Caps Lock ticked, then cleared.
    QTest::mouseClick(k->chkCapsLock, Qt::LeftButton);
    press(k, {0, 33, 26, 28});
    QTest::mouseClick(k->chkCapsLock, Qt::LeftButton);
    press(k, {0, 33, 26, 28});
    qApp->removeEventFilter(&watch);
    QCOMPARE(box->text(), QString("Q7/#q7/#"));
    QCOMPARE(watch.presses, 0); // the system's Caps Lock is never pressed
}

void TestKeyboards::bigKeyboardKeys()
{
    Fixture f;
    addAnn();
    Settings::set("Keyboard", "OnScreen", "True");
    PlainDialog d;
    frmBigKeyBoard *k = frmBigKeyBoard::showFor(d.dlg.get(), KeyboardTarget::Login, d.box("txtPassword"));
    QVERIFY(!k->cmdBtnLetter[OnScreenKeyboard::kSpace]->isEnabled());

    // The customer search: the space bar is on again; the keys go to the box
    // that Label1 names, with any other name to the dialog's focused box.
    QVERIFY(frmBigKeyBoard::showFor(d.dlg.get(), KeyboardTarget::Customers) == k);
    QVERIFY(k->cmdBtnLetter[OnScreenKeyboard::kSpace]->isEnabled());
    QLineEdit *last = d.box("txtLastName");
    d.label1->setText("LastName");
    last->setText("SMITH");
    last->setCursorPosition(0);
    press(k, {OnScreenKeyboard::kSpace}); // at the end, wherever the caret is
    QCOMPARE(last->text(), QString("SMITH "));
    last->setCursorPosition(0);
    press(k, {6}); // "u" at the caret, then the caret at the end
    QCOMPARE(last->text(), QString("uSMITH "));
    QCOMPARE(last->cursorPosition(), int(last->text().size()));
    press(k, {OnScreenKeyboard::kBackspace, OnScreenKeyboard::kBackspace});
    QCOMPARE(last->text(), QString("uSMIT"));
    d.label1->setText("Label1");
    d.box("txtNumber")->setFocus();
    press(k, {41});
    QCOMPARE(d.box("txtNumber")->text(), QString("1"));

    // Enter is the dialog's own Enter.
    bool entered = false;
    connect(d.box("txtNumber"), &QLineEdit::returnPressed, [&] { entered = true; });
    press(k, {OnScreenKeyboard::kEnter});
    QVERIFY(entered);

    // Refused "Big Keyboard", and no supervisor overrides it: none is
    // shown, and the one loaded is unloaded.
    test::setLevels("Big Keyboard", true, true, false, false);
    test::onModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    QVERIFY(!frmBigKeyBoard::showFor(d.dlg.get(), KeyboardTarget::CheckPrice, d.box("txtPriceCheck")));
    QVERIFY(!frmBigKeyBoard::instance());
    // The login asks nobody.
    QVERIFY(frmBigKeyBoard::showFor(d.dlg.get(), KeyboardTarget::Login, d.box("txtPassword")));
}

void TestKeyboards::smallKeypadTargets_data()
{
    QTest::addColumn<KeyboardTarget>("target");
    QTest::addColumn<QString>("label");   // Label1 / Label6
    QTest::addColumn<QString>("boxName"); // where the keys should go
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("after");
    using T = KeyboardTarget;
    const int bs = OnScreenKeyboard::kBackspace, minus = frmSmallKeyBoard::kMinus, plus = frmSmallKeyBoard::kPlus;
    // The quantity box takes digits at its end, even with its text selected.
    QTest::newRow("quantity 1, keys 1 2") << T::ItemQty << "Qty" << "txtQty" << "1" << QList{41, 42} << "112";
    QTest::newRow("quantity backspace") << T::ItemQty << "Qty" << "txtQty" << "1" << QList{41, 42, bs} << "11";
    QTest::newRow("quantity's price box") << T::ItemQty << "Price" << "txtPrice" << "" << QList{43} << "3";
    QTest::newRow("quantity, no box named") << T::ItemQty << "Label1" << "txtQty" << "1" << QList{42} << "1";
    QTest::newRow("receiving quantity") << T::ReceiveQty << "" << "txtQty" << "1" << QList{45, 37} << "104";
    QTest::newRow("account tender named") << T::TenderRoa << "Check" << "txtCheck" << "" << QList{41, 45} << "10";
    QTest::newRow("account tender, none named") << T::TenderRoa << "Label1" << "txtCash" << "" << QList{41} << "";
    QTest::newRow("adjustment minus") << T::Adjustment << "" << "txtDollarAmount" << "25.00" << QList{minus} << "-25";
    QTest::newRow("adjustment plus") << T::Adjustment << "" << "txtDollarAmount" << "-25" << QList{plus} << "25";
    QTest::newRow("adjustment there and back")
        << T::Adjustment << "" << "txtDollarAmount" << "$1,234.50" << QList{minus, minus, plus} << "1234.5";
    QTest::newRow("adjustment empty minus") << T::Adjustment << "" << "txtDollarAmount" << "" << QList{minus} << "";
    QTest::newRow("adjustment empty plus") << T::Adjustment << "" << "txtDollarAmount" << "" << QList{plus} << "";
    QTest::newRow("adjustment not a number")
        << T::Adjustment << "" << "txtDollarAmount" << "12a" << QList{minus} << "12a";
    QTest::newRow("sign keys are the adjustment's")
        << T::ItemPrice << "" << "txtDollarAmount" << "25.00" << QList{minus} << "25.00";
}

void TestKeyboards::smallKeypadTargets()
{
    QFETCH(KeyboardTarget, target);
    QFETCH(QString, label);
    QFETCH(QString, boxName);
    QFETCH(QString, before);
    QFETCH(QList<int>, keys);
    QFETCH(QString, after);
    Fixture f;
    Settings::set("Keyboard", "OnScreen", "True");
    PlainDialog d;
    (target == KeyboardTarget::TenderRoa ? d.label6 : d.label1)->setText(label);
    QLineEdit *box = d.box(boxName);
    box->setText(before);
    box->selectAll();
    const bool singleBox = target == KeyboardTarget::ReceiveQty || target == KeyboardTarget::Adjustment ||
                           target == KeyboardTarget::ItemPrice;
    frmSmallKeyBoard *k = frmSmallKeyBoard::showFor(d.dlg.get(), target, singleBox ? box : nullptr);
    QVERIFY(k);
    QCOMPARE(k->signColumn->isVisible(), target == KeyboardTarget::Adjustment);
    for (int i : keys)
        k->cmdBtnLetter_Click(i); // the sign keys are off screen but for the adjustment
    QCOMPARE(box->text(), after);
    for (QLineEdit *other : d.dlg->findChildren<QLineEdit *>())
        if (other != box)
            QCOMPARE(other->text(), QString());
}

void TestKeyboards::keyboardOfAClosedDialogTypesNowhere()
{
    Fixture f;
    addAnn();
    Settings::set("Keyboard", "OnScreen", "True");
    auto first = std::make_unique<PlainDialog>();
    PlainDialog second;
    QLineEdit *firstBig = first->box("txtPriceCheck"), *firstSmall = first->box("txtDollarAmount");
    frmBigKeyBoard *big = frmBigKeyBoard::showFor(first->dlg.get(), KeyboardTarget::CheckPrice, firstBig);
    frmSmallKeyBoard *small = frmSmallKeyBoard::showFor(first->dlg.get(), KeyboardTarget::ItemPrice, firstSmall);
    QVERIFY(big && small);
    big->cmdBtnLetter_Click(41);
    small->cmdBtnLetter_Click(41);
    QCOMPARE(firstBig->text() + firstSmall->text(), QString("11"));

    // Closed: the keyboards hide and type into nothing, neither into the
    // closed dialog nor into the box that has the focus now.
    first->dlg->close();
    QVERIFY(!big->isVisible() && !small->isVisible());
    second.dlg->activateWindow();
    second.box("txtPriceCheck")->setFocus();
    QTRY_VERIFY(second.box("txtPriceCheck")->hasFocus());
    for (OnScreenKeyboard *k : std::initializer_list<OnScreenKeyboard *>{big, small}) {
        QCOMPARE(k->dialog(), nullptr);
        k->cmdBtnLetter_Click(42);
        k->cmdBtnLetter_Click(OnScreenKeyboard::kBackspace);
    }
    QCOMPARE(firstBig->text() + firstSmall->text(), QString("11"));
    for (QLineEdit *e : second.dlg->findChildren<QLineEdit *>())
        QCOMPARE(e->text(), QString());

    // Shown again for the first dialog, then taken over by the second: each
    // types only into the box of the dialog it serves now.
    first->dlg->show();
    QVERIFY(frmBigKeyBoard::showFor(first->dlg.get(), KeyboardTarget::CheckPrice, firstBig) == big);
    QVERIFY(frmBigKeyBoard::showFor(second.dlg.get(), KeyboardTarget::CheckPrice, second.box("txtPriceCheck")) == big);
    QCOMPARE(big->parentWidget(), second.dlg.get());
    big->cmdBtnLetter_Click(43);
    QCOMPARE(second.box("txtPriceCheck")->text(), QString("3"));
    QCOMPARE(firstBig->text(), QString("1"));

    // A keyboard goes together with the dialog that owns it.
    first.reset();
    QVERIFY(!frmSmallKeyBoard::instance());
    QVERIFY(frmBigKeyBoard::instance() == big);
}

QTEST_MAIN(TestKeyboards)
#include "tst_keyboards.moc"
