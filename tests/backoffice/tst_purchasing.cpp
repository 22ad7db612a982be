// Quick price changes and the back office's pick lists.
#include "backofficescreens.h"
#include "backofficetest.h"
#include "frmChangePrices.h"
#include "otherstation.h"
#include "picklists.h"
#include "programstate.h"

#include <QTableView>

using namespace pos;
using namespace pos::test;

class TestPurchasing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerBackofficeScreens(); }
    void cleanup()
    {
        closeAllScreens();
        resetProgramState();
    }
    void pickLists_data() { engines(); }
    void pickLists();
    void changeOne_data() { engines(); }
    void changeOne();
    void changeCategory_data() { engines(); }
    void changeCategory();
    void changeOneAnyCaseAndMeanwhile_data() { engines(); }
    void changeOneAnyCaseAndMeanwhile();
};

void TestPurchasing::pickLists()
{
    POS_ENGINE_FIXTURE(f);
    addItem("100", "Milk 50% off", "DAIRY", "2.00");
    addItem("101", "Milk 500 ml", "DAIRY", "1.50");
    addItem("102", "MILK_X", "DAIRY", "1.00");
    gConn().exec(R"(UPDATE "Inventory" SET "PriceThree" = ? WHERE "UPCCode" = '101')", {Money::parse("1.33").toDb()});
    QVERIFY(!PickSearchApplies("mi"));
    QVERIFY(!PickSearchApplies("12345"));
    QVERIFY(PickSearchApplies("50%"));
    PickListModel m({"", "Description", "Price", "Department"}, nullptr);
    SearchProducts(m, "50%");
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.key(0), QString("100"));
    SearchProducts(m, "k_x");
    QCOMPARE(m.rowCount(), 1);
    SearchProducts(m, "milk"); // any case
    QCOMPARE(m.rowCount(), 3);
    gConn().exec(R"(DELETE FROM "Customers")");
    SearchProducts(m, "milk");
    QCOMPARE(m.index(1, 2).data().toString(), QString("$1.50")); // no customers: level 1
    gConn().insert("Customers", {{"CustomerNumber", "A"}, {"PriceLevel", 3}});
    gConn().insert("Customers", {{"CustomerNumber", "B"}, {"PriceLevel", 5}});
    SearchProducts(m, "milk");
    QCOMPARE(m.index(1, 2).data().toString(), QString("$1.33"));
    gConn().exec(R"(UPDATE "Customers" SET "PriceLevel" = 11 WHERE "CustomerNumber" = 'A')");
    SearchProducts(m, "milk");
    QCOMPARE(m.index(1, 2).data().toString(), QString());
    // Pages: every match, fetched as the list is scrolled to them.
    Transaction tx;
    for (int i = 0; i < 250; ++i)
        addItem(QStringLiteral("9%1").arg(i, 4, 10, QChar('0')), "Bulk item", "BULK", "1.00");
    tx.commit();
    SearchProducts(m, "bulk");
    QCOMPARE(m.rowCount(), PickListModel::kPage);
    while (m.canFetchMore({}))
        m.fetchMore({});
    QCOMPARE(m.rowCount(), 250);
}

void TestPurchasing::changeOne()
{
    POS_ENGINE_FIXTURE(f);
    addItem("4011", "BANANAS", "PRODUCE", "0.59", "0.30");
    gConn().exec(R"(UPDATE "Inventory" SET "PriceTwo" = 77, "Cost2" = 88 WHERE "UPCCode" = '4011')");
    auto *s = shown(new frmChangePrices);
    QVERIFY(!s->txtPrice->isEnabled());
    // Update with no product: nothing asked, nothing written.
    QTest::keyClick(s, Qt::Key_F3);
    QVERIFY(f.shown.empty());
    // Two letters hide the list, the third shows it.
    QTest::keyClicks(s->txtPriceCheck, "ba");
    QVERIFY(!s->mshInvoiceList->isVisible());
    QTest::keyClicks(s->txtPriceCheck, "n");
    QVERIFY(s->mshInvoiceList->isVisible());
    QCOMPARE(s->mshInvoiceList->model()->rowCount(), 1);
    QTest::keyClick(s->txtPriceCheck, Qt::Key_Down);
    QTest::keyClick(s->mshInvoiceList, Qt::Key_Return);
    QCOMPARE(s->txtPlu->text(), QString("4011"));
    QCOMPARE(s->txtPrice->text(), QString("$0.59"));
    QVERIFY(s->txtPrice->isEnabled());
    // A new price, an empty cost box: the price only; no question.
    s->txtPrice->setText("0.69");
    s->txtCost->clear();
    QTest::keyClick(s, Qt::Key_F3);
    QVERIFY(f.shown.empty());
    QCOMPARE(moneyOf("4011", "Price"), Money::parse("0.69"));
    QCOMPARE(moneyOf("4011", "Cost"), Money::parse("0.30"));
    QCOMPARE(one(R"(SELECT "PriceTwo" FROM "Inventory" WHERE "UPCCode" = '4011')").toLongLong(), 77);
    QCOMPARE(s->txtPriceCheck->text(), QString());
    // A code not found.
    s->txtCost->setText("$1.00");
    QTest::keyClicks(s->txtPriceCheck, "999");
    QTest::keyClick(s->txtPriceCheck, Qt::Key_Return);
    QCOMPARE(f.lastText(), QString("Item was not found."));
    QCOMPARE(f.shown.back().title, QString("Not Found..."));
    QVERIFY(!s->txtPrice->isEnabled());
    QCOMPARE(s->txtCost->text(), QString("$1.00"));
    // A failing write is shown.
    QTest::keyClicks(s->txtPriceCheck, "4011");
    QTest::keyClick(s->txtPriceCheck, Qt::Key_Return);
    failWritesOf("Inventory");
    s->txtPrice->setText("0.79");
    QTest::keyClick(s, Qt::Key_F3);
    QCOMPARE(f.lastText(), QString("The price was not changed."));
    QCOMPARE(moneyOf("4011", "Price"), Money::parse("0.69"));
}

void TestPurchasing::changeCategory()
{
    POS_ENGINE_FIXTURE(f);
    addItem("1", "COLA", "SODA", "1.00", "0.50", "7");
    addItem("2", "LEMON", "SODA", "1.10", "0.55", "7");
    addItem("3", "WATER", "SODA", "0.90", "0.40", "8");
    auto *s = shown(new frmChangePrices);
    auto change = [&](const QString &price, const QString &cost, Ui::Answer answer) {
        QTest::keyClicks(s->txtPriceCheck, "1");
        QTest::keyClick(s->txtPriceCheck, Qt::Key_Return);
        s->txtPrice->setText(price);
        s->txtCost->setText(cost);
        f.answers.push_back(answer);
        QTest::keyClick(s, Qt::Key_F3);
    };
    change("1.25", "0.60", Ui::Answer::No);
    QCOMPARE(f.lastText(), QString("Do you wish to update prices for all products on this category?"));
    QCOMPARE(moneyOf("1", "Price"), Money::parse("1.25"));
    QCOMPARE(moneyOf("2", "Price"), Money::parse("1.10"));
    change("1.50", "$0.70", Ui::Answer::Yes);
    QCOMPARE(f.lastText(), QString("All prices for this category where updated."));
    for (const char *code : {"1", "2"}) {
        QCOMPARE(moneyOf(code, "Price"), Money::parse("1.50"));
        QCOMPARE(moneyOf(code, "Cost"), Money::parse("0.70"));
    }
    QCOMPARE(moneyOf("3", "Price"), Money::parse("0.90"));
    // The cost statement fails: neither column of the category changes,
    // and no success is claimed.
    failWritesOf("Inventory", "UPDATE", "NEW.\"Cost\" = 9000");
    change("2.00", "0.90", Ui::Answer::Yes);
    QCOMPARE(f.lastText(), QString("The prices of the category were not changed."));
    QCOMPARE(moneyOf("2", "Price"), Money::parse("1.50"));
}

// A code is found whatever its case. The one product's write changes the
// row only as the search read it: a change by another station since then is
// told, and neither station's values are lost to the other.
void TestPurchasing::changeOneAnyCaseAndMeanwhile()
{
    POS_ENGINE_FIXTURE(f);
    addItem("abc1", "BANANAS", "PRODUCE", "0.59", "0.30");
    OtherStation other;
    auto *s = shown(new frmChangePrices);
    auto search = [&](const QString &typed) {
        QTest::keyClicks(s->txtPriceCheck, typed);
        QTest::keyClick(s->txtPriceCheck, Qt::Key_Return);
    };
    search("ABC1");
    QCOMPARE(s->txtPlu->text(), QString("abc1"));
    QCOMPARE(s->txtPrice->text(), QString("$0.59"));

    other.exec(R"(UPDATE "Inventory" SET "Cost" = ? WHERE "UPCCode" = 'abc1')", {Money::parse("0.35").toDb()});
    QTest::keyClicks(s->txtPrice, "0.69"); // over the selected price
    QTest::keyClick(s, Qt::Key_F3);
    QCOMPARE(f.lastText(), RecordSet::kRowChanged);
    QCOMPARE(f.shown.back().title, Ui::kProgramTitle);
    QCOMPARE(moneyOf("abc1", "Price"), Money::parse("0.59"));
    QCOMPARE(moneyOf("abc1", "Cost"), Money::parse("0.35"));

    // Searched again, the row as it is now is changed; a further update of
    // it, with nothing read in between, meets only this station's own write.
    const size_t told = f.shown.size();
    search("Abc1");
    QCOMPARE(s->txtCost->text(), QString("$0.35"));
    QTest::keyClicks(s->txtPrice, "0.69");
    QTest::keyClick(s, Qt::Key_F3);
    QCOMPARE(moneyOf("abc1", "Price"), Money::parse("0.69"));
    s->txtPrice->setText("0.75");
    QTest::keyClick(s, Qt::Key_F3);
    QCOMPARE(f.shown.size(), told);
    QCOMPARE(moneyOf("abc1", "Price"), Money::parse("0.75"));
    QCOMPARE(moneyOf("abc1", "Cost"), Money::parse("0.35"));
}

QTEST_MAIN(TestPurchasing)
#include "tst_purchasing.moc"
