// The engine's rules on their own: this program links the engine and the
// libraries below it, no screen.
//
// - pricing: the price and tax of a product on its way to a line;
// - finishing: the totals and the stored amounts of a sale that food
//   stamps pay in part, with the tax they forgive;
// - hold and recall: a sale held as plain data and taken back off hold.
#include "db.h"
#include "finishsale.h"
#include "holdsale.h"
#include "pricing.h"
#include "programstate.h"
#include "sale.h"
#include "salerecords.h"
#include "settings.h"
#include "tender.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace pos;

namespace {

Money dollars(const char *text) { return Money::parse(QString::fromLatin1(text)); }
Quantity qty(const char *text) { return Quantity::parse(QString::fromLatin1(text)); }

// A store database of its own in a temporary folder, with its settings.
class Store {
public:
    Store()
    {
        qputenv("BRISQUELPOS_CONFIG_DIR", QDir(dir_.path()).filePath("config").toUtf8());
        Settings::reset();
        QString why;
        if (!gConn().create(QDir(dir_.path()).filePath("store.db"), QString(), &why))
            qFatal("no store database: %s", qPrintable(why));
    }
    ~Store() { gConn().close(); }

private:
    QTemporaryDir dir_;
};

void addProduct(const QString &code, const char *price, bool taxed, bool foodStamp)
{
    gConn().insert("Inventory", {{"UPCCode", code},
                                 {"ItemDescription", code + " item"},
                                 {"DeparmentID", QStringLiteral("Grocery")},
                                 {"Price", dollars(price).toDb()},
                                 {"OnHand", Quantity::whole(100).toDb()},
                                 {"Taxed", taxed},
                                 {"FoodStamp", foodStamp}});
}

// A line rung as the item entry rings it, with its InvoiceDetails row.
SaleLine ring(Sale &sale, const QString &code, const char *price, const char *rate, bool foodStamp)
{
    LineToWrite w;
    w.invoiceId = sale.invoiceNumber.toLongLong();
    w.startsSale = w.invoiceId == 0;
    w.cashierId = "7";
    w.registerNumber = "1";
    w.productCode = code;
    w.qtyText = "1";
    w.qty = Quantity::whole(1);
    w.unitPrice = dollars(price);
    w.taxRate = qty(rate);
    w.dept = "Grocery";
    w.date = QDate(2026, 12, 1);
    w.time = QTime(10, 15);
    const LineWritten written = writeSaleLine(w);
    sale.invoiceNumber = QString::number(written.invoiceId);
    SaleLine l = SaleLine::item(written.detailId, code, "1", code + " item", w.unitPrice, w.taxRate, "Grocery",
                                foodStamp, false);
    sale.lines.push_back(l);
    return l;
}

} // namespace

class TestEngine : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgramState(); }

    void pricing_data();
    void pricing();
    void foodStampFinish_data();
    void foodStampFinish();
    void holdAndRecall();
};

void TestEngine::pricing_data()
{
    QTest::addColumn<QString>("product");  // flags: t taxed, w WIC, m manual price
    QTest::addColumn<QString>("onHand");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("embedded"); // "" when the code carried no price
    QTest::addColumn<QString>("typed");    // "" when nothing was typed
    QTest::addColumn<bool>("wicMode");
    QTest::addColumn<bool>("sellBelowZero");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");

    using O = PricingResult::Outcome;
    // Level 1 is $2.00, level 3 $1.50; the store's rate is 8.25 %.
    QTest::newRow("level 1, taxed") << "t" << "5" << "1" << 1 << "" << "" << false << false << int(O::Priced) << "2.00" << "8.25";
    QTest::newRow("level 3, untaxed") << "" << "5" << "1" << 3 << "" << "" << false << false << int(O::Priced) << "1.50" << "0";
    QTest::newRow("level 11 prices at 1") << "" << "5" << "1" << 11 << "" << "" << false << false << int(O::Priced) << "2.00" << "0";
    QTest::newRow("level 0 prices at 1") << "" << "5" << "1" << 0 << "" << "" << false << false << int(O::Priced) << "2.00" << "0";
    QTest::newRow("more than on hand") << "t" << "1" << "2" << 1 << "" << "" << false << false << int(O::NotEnoughStock) << "0" << "0";
    QTest::newRow("more than on hand, sold below zero") << "t" << "1" << "2" << 1 << "" << "" << false << true << int(O::Priced) << "2.00" << "8.25";
    QTest::newRow("not WIC in WIC mode") << "" << "5" << "1" << 1 << "" << "" << true << false << int(O::NotWic) << "0" << "0";
    QTest::newRow("WIC in WIC mode") << "w" << "5" << "1" << 1 << "" << "" << true << false << int(O::Priced) << "2.00" << "0";
    QTest::newRow("embedded price") << "t" << "5" << "1" << 3 << "5.99" << "" << false << false << int(O::Priced) << "5.99" << "8.25";
    QTest::newRow("embedded zero") << "" << "5" << "1" << 1 << "0.00" << "" << false << false << int(O::NoPrice) << "0" << "0";
    QTest::newRow("no price") << "0" << "5" << "1" << 1 << "" << "" << false << false << int(O::NoPrice) << "0" << "0";
    QTest::newRow("manual price asked") << "m0" << "5" << "1" << 1 << "" << "" << false << false << int(O::AskPrice) << "0" << "0";
    QTest::newRow("manual price typed") << "mt0" << "5" << "1" << 1 << "" << "4.25" << false << false << int(O::Priced) << "4.25" << "8.25";
    QTest::newRow("manual price of zero asked again") << "m0" << "5" << "1" << 1 << "" << "0.00" << false << false << int(O::AskPrice) << "0" << "0";
}

void TestEngine::pricing()
{
    QFETCH(QString, product);
    QFETCH(QString, onHand);
    QFETCH(QString, qty);
    QFETCH(int, level);
    QFETCH(QString, embedded);
    QFETCH(QString, typed);
    QFETCH(bool, wicMode);
    QFETCH(bool, sellBelowZero);
    QFETCH(int, outcome);
    QFETCH(QString, price);
    QFETCH(QString, rate);

    Product p;
    p.code = "4011";
    p.taxed = product.contains('t');
    p.wic = product.contains('w');
    p.manualPrice = product.contains('m');
    if (!product.contains('0')) {
        p.prices[0] = Money::parse("2.00");
        p.prices[2] = Money::parse("1.50");
    }
    p.onHand = Quantity::parse(onHand);
    std::optional<Money> typedPrice;
    if (!typed.isEmpty())
        typedPrice = Money::parse(typed);
    const PricingInput in{p,           Quantity::parse(qty), false,         !embedded.isEmpty(), Money::parse(embedded),
                          level,       typedPrice,           wicMode,       sellBelowZero,       Quantity::parse("8.25")};

    const PricingResult r = priceLine(in);
    QCOMPARE(int(r.outcome), outcome);
    if (r.outcome != PricingResult::Outcome::Priced)
        return;
    QCOMPARE(r.unitPrice, Money::parse(price));
    QCOMPARE(r.taxRate, Quantity::parse(rate));
    QCOMPARE(r.manualPrice, !typed.isEmpty());
}

// Two items: $9.75 food-stamp eligible and taxed at 8.25 % ($0.80 tax), and
// $3.00 not eligible, untaxed. Food stamps pay part or all of the $9.75;
// the tax they forgive is the eligible tax in the share they paid, rounded
// to cents; cash pays the rest.
void TestEngine::foodStampFinish_data()
{
    QTest::addColumn<QString>("foodStamps");
    QTest::addColumn<QString>("exempted");  // the tax forgiven
    QTest::addColumn<QString>("dueAfter");  // still due after the food stamps
    QTest::addColumn<QString>("tenderAmount");

    // 9.75 + 0.80 + 3.00 = 13.55 of goods and tax.
    QTest::newRow("all of the eligible goods") << "9.75" << "0.80" << "3.00" << "12.75";
    QTest::newRow("more than the eligible goods") << "10.00" << "0.80" << "3.00" << "12.75";
    // 0.80 x 5.00 / 9.75 = 0.41025...: $0.41 forgiven; 13.55 - 5.00 - 0.41.
    QTest::newRow("about half") << "5.00" << "0.41" << "8.14" << "13.14";
    // 0.80 x 0.01 / 9.75 = 0.00082...: nothing forgiven.
    QTest::newRow("one cent") << "0.01" << "0.00" << "13.54" << "13.55";
}

void TestEngine::foodStampFinish()
{
    QFETCH(QString, foodStamps);
    QFETCH(QString, exempted);
    QFETCH(QString, dueAfter);
    QFETCH(QString, tenderAmount);

    Sale sale;
    sale.invoiceNumber = "12";
    sale.lines.push_back(SaleLine::item(1, "4011", "1", "Bread", dollars("9.75"), qty("8.25"), "Grocery", true, false));
    sale.lines.push_back(SaleLine::item(2, "5000", "1", "Soap", dollars("3.00"), Quantity(), "Household", false, false));
    QCOMPARE(computeTotals(sale).total, dollars("13.55"));

    // The food-stamp tender: partial, it adds its tax-exempt line and itself.
    TenderCase fs;
    fs.tenderType = "Food Stamp";
    fs.amount = Money::parse(foodStamps);
    fs.facts = SaleFacts::of(sale);
    fs.due = fs.facts.foodStampTotal;
    fs.counterTotal = computeTotals(sale).total;
    fs.customer = [] { return TenderCustomer{}; };
    const TenderDecision first = decideTender(fs);
    QCOMPARE(int(first.outcome), int(TenderDecision::Outcome::Partial));
    sale.lines.insert(sale.lines.end(), first.lines.begin(), first.lines.end());
    const SaleTotals after = computeTotals(sale);
    QCOMPARE(after.taxExempted, Money::parse(exempted));
    QCOMPARE(after.tax, dollars("0.80") - Money::parse(exempted));
    QCOMPARE(after.total, Money::parse(dueAfter));

    // Cash covers the rest and finishes the sale.
    TenderCase cash;
    cash.tenderType = "Cash";
    cash.amount = after.total;
    cash.due = after.total;
    cash.counterTotal = after.total;
    cash.facts = SaleFacts::of(sale);
    cash.customer = [] { return TenderCustomer{}; };
    const TenderDecision last = decideTender(cash);
    QCOMPARE(int(last.outcome), int(TenderDecision::Outcome::Finishes));
    const FinishedSale f = prepareFinish(sale, cash, last.lines, TenderCustomer{});
    QCOMPARE(f.subTotal, dollars("12.75"));
    QCOMPARE(f.tax, dollars("0.80"));
    QCOMPARE(f.total, dollars("13.55"));
    QVERIFY(f.taxExempt.has_value());
    QCOMPARE(*f.taxExempt, -Money::parse(exempted));
    QCOMPARE(f.tenderAmount, Money::parse(tenderAmount));
    QCOMPARE(f.sums.foodStamp, Money::parse(foodStamps));
    QCOMPARE(f.sums.cash, Money::parse(dueAfter));
    QCOMPARE(f.methodPayment.isEmpty(), false);
}

void TestEngine::holdAndRecall()
{
    Store store;
    gConn().exec(R"(UPDATE "TaxInfo" SET "Percentage" = ?)", {qty("8.25").toDb()});
    addProduct("4011", "9.75", true, true);
    addProduct("5000", "3.00", false, false);

    // $9.75 taxed ($0.80) and $3.00: $13.55, of which $5.00 on account.
    Sale sale;
    sale.customerId = "0";
    ring(sale, "4011", "9.75", "8.25", true);
    ring(sale, "5000", "3.00", "0", false);
    sale.lines.push_back(SaleLine::tender(Markers::kCash, dollars("5.00")));
    const qint64 id = sale.invoiceNumber.toLongLong();
    QVERIFY(id > 0);

    holdSaleRecords(sale, "Back at noon", "7");
    const QSqlRecord held = gConn().firstRow(R"(SELECT * FROM "Invoices" WHERE "InvoiceID" = ?)", {id});
    QVERIFY(held.value("OnHold").toBool());
    QCOMPARE(Money::fromDb(held.value("OrderSubTotal")), dollars("12.75"));
    QCOMPARE(Money::fromDb(held.value("OrderTax")), dollars("0.80"));
    QCOMPARE(Money::fromDb(held.value("OrderTotal")), dollars("8.55"));
    QCOMPARE(Money::fromDb(held.value("Cash")), dollars("5.00"));
    QCOMPARE(heldSaleNote(id), QString("Back at noon"));
    QCOMPARE(gConn().scalar(R"(SELECT COUNT(*) FROM "LiveCashierData" WHERE "CashierID" = '7')").toInt(), 1);

    // A sale without an invoice stores nothing.
    Sale none;
    QVERIFY_THROWS_EXCEPTION(DbError, holdSaleRecords(none, "x", "7"));

    // The recall takes it off hold with its lines, at today's rate, and
    // its payment.
    gConn().exec(R"(UPDATE "TaxInfo" SET "Percentage" = ?)", {qty("9").toDb()});
    const std::optional<StoredSale> back = recallSaleRecords(id, "8", "2");
    QVERIFY(back.has_value());
    QCOMPARE(back->lines.size(), size_t(2));
    QCOMPARE(back->lines[0].taxRate, qty("9"));
    QCOMPARE(back->lines[0].tax, dollars("0.88")); // 9.75 x 9 % = 0.8775
    QCOMPARE(back->lines[1].taxRate, Quantity());
    QCOMPARE(back->tenders.cash, dollars("5.00"));
    QVERIFY(!gConn().scalar(R"(SELECT "OnHold" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toBool());
    QCOMPARE(Quantity::fromDb(gConn().scalar(R"(SELECT "tax" FROM "InvoiceDetails" WHERE "InvoiceDetailID" = ?)",
                                             {back->lines[0].detailId})),
             qty("9"));
    // The recalling cashier's live log: the recall and one row a line.
    QCOMPARE(gConn().scalar(R"(SELECT COUNT(*) FROM "LiveCashierData" WHERE "CashierID" = '8')").toInt(), 3);

    // Recalled once only.
    QVERIFY(!recallSaleRecords(id, "9", "3").has_value());
    QCOMPARE(gConn().scalar(R"(SELECT COUNT(*) FROM "LiveCashierData" WHERE "CashierID" = '9')").toInt(), 0);
}

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
