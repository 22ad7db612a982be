#include "counterworkspace.h"
#include "programstate.h"
#include "countertest.h"
#include "fixture.h"
#include "frmInvoiceEntry.h"
#include "frmItemPrice.h"
#include "frmTouchInvoiceEntry.h"
#include "invoicedocs.h"
#include "itemchecks.h"
#include "modal.h"
#include "pty.h"
#include "itementry.h"
#include "salemodel.h"
#include "salerecords.h"
#include "screens.h"
#include "session.h"
#include "settings.h"
#include "sound.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPaintEvent>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QTableView>
#include <QGroupBox>
#include <QLabel>
#include <QtTest>

using namespace pos;
using pos::test::Fixture;
using pos::test::count;
using pos::test::one;
using pos::test::addProduct;
using pos::test::box;
using pos::test::makeCounter;
using pos::test::type;

namespace {

// The store every case starts from: a cashier signed on at register 2, a
// tax rate of 8.25 %, quantities of up to 3 characters, and a few products.
void setUpStore()
{
    gConn().insert("Checkers", {{"IDNumber", "7"}, {"Name", "Ann"}, {"Level", "3"}});
    gConn().exec(R"(UPDATE "TaxInfo" SET "Percentage" = ?)", {Quantity::parse("8.25").toDb()});
    session().gCashierID = "7";
    Settings::set("Current", "CHecked", "2");
    Settings::set("Station", "Sales", "3");
    addProduct("4011", "BANANAS PER LB", "0.59", false, "10", {{"FoodStamp", true}});
    addProduct("0123456", "CANNED BEANS", "1.25", true, "5");
    addProduct("7000001", "SODA 2 LITER", "2.00", true, "4", {{"ReturnCode", "7000002"}});
    addProduct("7000002", "BOTTLE DEPOSIT", "0.10", false, "4");
    addProduct("200123", "GROUND BEEF", "0", false, "0", {{"PriceEmbedded", true}});
    addProduct("210123", "PLAIN PRODUCT", "3.00", false, "0");
    addProduct("555", "MANUAL PRICE", "0", false, "9", {{"ManualPrice", true}});
}

qint64 onHand(const QString &code)
{
    return Quantity::fromDb(one(R"(SELECT "OnHand" FROM "Inventory" WHERE "UPCCode" = ?)", {code})).units() /
           10000;
}

QStringList gridRow(CounterWorkspace &ws, int row)
{
    QStringList cells;
    for (int c = SaleTableModel::ColCode; c <= SaleTableModel::ColTotal; ++c)
        cells << ws.saleModel().cell(row, c);
    return cells;
}

} // namespace

class TestCounter : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        Sound::takePlayed();
        pole.clear();
        opened.clear();
        ItemEntryEngine::setPoleSender([this](const QString &t) { pole << t; });
        // The tender screen enables the counter again when it closes.
        Screens::provideWith(Screens::kTenderIt, [this](QWidget *w, const std::any &arg) {
            if (std::any_cast<FinishAsPaid>(&arg)) {
                // The tender screen finishes a sale of which nothing is due.
                opened << "finish";
                asWorkspace(w)->CleanGrid();
                asWorkspace(w)->setInvoiceNumber({});
                return;
            }
            const auto *t = std::any_cast<QuickTender>(&arg);
            opened << "tender " + (t ? t->tenderType + " " + t->typedAmount : QString("?"));
            w->setEnabled(true);
        });
        Screens::provide(Screens::kCustomersInvoice, [this](QWidget *w) {
            opened << "customers";
            w->setEnabled(true);
        });
    }
    void cleanup()
    {
        delete frmInvoiceEntry::instance();
        delete frmTouchInvoiceEntry::instance();
        resetProgramState();
    }

    void totalsFollowTheLines();
    void lineRoundedOnce_data();
    void lineRoundedOnce();
    void poleTexts_data();
    void poleTexts();
    void ringCases_data();
    void ringCases();
    void saleOfSeveralItemsKeepsOneInvoice();
    void refusalsWriteNothing();
    void failedWriteLeavesNothing();
    void nextSaleIsMarkedWithItsFirstLine();
    void checkThatWaitsRingsOnResume();
    void keysOfTheShell();
    void refusedScreenLeavesCounterUsable();
    void closeAndShowing();
    void screenAndPanel();
    void aNewLinePaintsItselfAlone();
    void paintedAsTheStyle();
    void lineRecordsAndDocuments();
    void scannedCodeRingsOnce();
    void keysTypedDuringAnEntryAreKept();
    void onePressRemovesOneLine();
    void codeFromTheScannerLineRingsOnce();
    void saleOnPostgreSQL();

private:
    QStringList pole;
    QStringList opened;
};

void TestCounter::totalsFollowTheLines()
{
    // 1.25 x 3 at 8.25 %: the tax 0.309375 is rounded per line.
    LineAmounts a = lineAmounts(Money::parse("1.25"), Quantity::parse("3"), Quantity::parse("8.25"));
    QCOMPARE(a.extension.toDollars(), QString("$3.75"));
    QCOMPARE(a.tax.toDollars(), QString("$0.31"));
    QCOMPARE(a.total().toDollars(), QString("$4.06"));

    Sale sale;
    QCOMPARE(computeTotals(sale).total, Money());
    auto item = [](const char *price, const char *qty, const char *rate, bool fs) {
        return SaleLine::item(1, "x", qty, "x", Money::parse(price), Quantity::parse(rate), "", fs, false);
    };
    sale.lines = {item("1.25", "3", "8.25", false), item("0.59", "1.25", "0", true), item("2.00", "2", "10", true)};
    SaleTotals t = computeTotals(sale);
    QCOMPARE(t.subTotal.toDollars(), QString("$8.49"));  // 3.75 + 0.74 + 4.00
    QCOMPARE(t.tax.toDollars(), QString("$0.71"));       // 0.31 + 0 + 0.40
    QCOMPARE(t.total.toDollars(), QString("$9.20"));
    QCOMPARE(t.foodStampTotal.toDollars(), QString("$4.74"));
    QCOMPARE(t.itemCount.toString(), QString("6.25"));

    // A cash tender lowers the total by its amount; a food-stamp tender by
    // the eligible goods; the exemption takes their tax off.
    sale.lines.push_back(SaleLine::tender(Markers::kCash, Money::parse("1.00")));
    QCOMPARE(computeTotals(sale).total.toDollars(), QString("$8.20"));
    sale.lines.push_back(SaleLine::taxExempt());
    sale.lines.push_back(SaleLine::tender(Markers::kFoodStamp, Money::parse("4.74")));
    t = computeTotals(sale);
    QCOMPARE(t.tax.toDollars(), QString("$0.31"));
    QCOMPARE(t.total.toDollars(), QString("$3.06")); // 9.20 - 1.00 - 4.74 - 0.40
    SaleTableModel model(sale);
    QCOMPARE(model.cell(3, SaleTableModel::ColTotal), QString("-$1.00"));
    QCOMPARE(model.cell(4, SaleTableModel::ColTax), QString("-$0.40"));
    QCOMPARE(model.cell(4, SaleTableModel::ColCode), Markers::kTaxExempt);
}

void TestCounter::lineRoundedOnce_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("tax");
    // Each figure goes from the exact product to cents in one step.
    QTest::newRow("weighed 1.99 x 0.505 = 1.00495") << "1.99" << "0.505" << "8.25" << "1.00" << "0.08";
    QTest::newRow("weighed 0.59 x 1.25 = 0.7375") << "0.59" << "1.25" << "0" << "0.74" << "0.00";
    QTest::newRow("weighed 2.49 x 0.333 = 0.82917") << "2.49" << "0.333" << "8.25" << "0.83" << "0.07";
    QTest::newRow("tax 0.309375") << "1.25" << "3" << "8.25" << "3.75" << "0.31";
    QTest::newRow("tax 2.3995 x 10% = 0.23995") << "2.3995" << "1" << "10" << "2.40" << "0.24";
    QTest::newRow("half a cent rounds away") << "0.10" << "0.05" << "10" << "0.01" << "0.00";
    QTest::newRow("return, half a cent away") << "0.10" << "-0.05" << "0" << "-0.01" << "0.00";
    QTest::newRow("return 1.99 x -0.505") << "1.99" << "-0.505" << "8.25" << "-1.00" << "-0.08";
    QTest::newRow("tax 4.995 x 8.25% = 0.4120875") << "4.995" << "1" << "8.25" << "5.00" << "0.41";
    QTest::newRow("large line") << "9999.99" << "999.999" << "8.25" << "9999980.00" << "824998.35";
}

void TestCounter::lineRoundedOnce()
{
    QFETCH(QString, price);
    QFETCH(QString, qty);
    QFETCH(QString, rate);
    QFETCH(QString, extension);
    QFETCH(QString, tax);
    const LineAmounts a = lineAmounts(Money::parse(price), Quantity::parse(qty), Quantity::parse(rate));
    QCOMPARE(a.extension.toPlain(), extension);
    QCOMPARE(a.tax.toPlain(), tax);
    // The grid line shows the same figures.
    const SaleLine l = SaleLine::item(1, "4011", qty, "x", Money::parse(price), Quantity::parse(rate), "", false, false);
    QCOMPARE(l.extension, a.extension);
    QCOMPARE(l.lineTotal, a.extension + a.tax);
}

void TestCounter::poleTexts_data()
{
    QTest::addColumn<QString>("lineTotal");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cents") << "1.77" << "$1.77" << "BANANAS PE $1.77     TOTAL:   $1.77  ";
    QTest::newRow("whole") << "5" << "$5.00" << "BANANAS PE $5.     TOTAL:   $5.00  ";
    QTest::newRow("below one") << "0.50" << "$1234.56" << "BANANAS PE $.5     TOTAL:   $1234.56";
    QTest::newRow("long total") << "-1.25" << "$12345.67" << "BANANAS PE $-1.25     TOTAL:   $12345.6";
}

void TestCounter::poleTexts()
{
    QFETCH(QString, lineTotal);
    QFETCH(QString, total);
    QFETCH(QString, expected);
    QCOMPARE(poleLineText("BANANAS PER LB", Money::parse(lineTotal), "   TOTAL:   ", total), QChar(31) + expected);
}

void TestCounter::ringCases_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("rows"); // "code|qty|description|price|ext|tax|total" per grid line
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("stock"); // "code=onhand"
    QTest::addColumn<QString>("shown");     // last message text, "" for none

    for (bool touch : {false, true}) {
        const QByteArray c = touch ? "touch: " : "keyboard: ";
        QTest::newRow(c + "plain code") << touch << QStringList{"0123456"}
                                        << QStringList{"0123456|1|CANNED BEANS|$1.25|$1.25|$0.10|$1.35"} << "$1.35"
                                        << QStringList{"0123456=4"} << "";
        QTest::newRow(c + "quantity then code")
            << touch << QStringList{"3", "0123456"} << QStringList{"0123456|3|CANNED BEANS|$1.25|$3.75|$0.31|$4.06"}
            << "$4.06" << QStringList{"0123456=2"} << "";
        QTest::newRow(c + "5@code") << touch << QStringList{"5@4011"}
                                    << QStringList{"4011|1|BANANAS PER LB|$0.59|$0.59|$0.00|$0.59"} << "$0.59"
                                    << QStringList{"4011=9"} << "";
        QTest::newRow(c + "price embedded") << touch << QStringList{"2001230059912"}
                                            << QStringList{"200123|1|GROUND BEEF|$5.99|$5.99|$0.00|$5.99"} << "$5.99"
                                            << QStringList{"200123=-1"} << "";
        QTest::newRow(c + "linked product")
            << touch << QStringList{"2", "7000001"}
            << QStringList{"7000001|2|SODA 2 LITER|$2.00|$4.00|$0.33|$4.33",
                           "7000002|2|BOTTLE DEPOSIT|$0.10|$0.20|$0.00|$0.20"}
            << "$4.53" << QStringList{"7000001=2", "7000002=2"} << "";
        QTest::newRow(c + "unknown code") << touch << QStringList{"999999"} << QStringList{} << "$0.00"
                                          << QStringList{} << "This PLU/UPC doesn't exist.";
        // Long enough to carry a price, but its prefix is no price-embedded product.
        QTest::newRow(c + "unknown long code") << touch << QStringList{"2101230059912"} << QStringList{} << "$0.00"
                                               << QStringList{"210123=0"} << "This PLU/UPC doesn't exist.";
    }
}

void TestCounter::ringCases()
{
    QFETCH(bool, touch);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    QFETCH(QStringList, stock);
    QFETCH(QString, shown);

    Fixture f;
    setUpStore();
    CounterBase *c = makeCounter(touch);
    for (const QString &e : entries)
        type(c, e);

    QCOMPARE(c->sale().lines.size(), size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(gridRow(*c, i).join('|'), rows[i]);
    QCOMPARE(box(c, "txtTotal")->text(), total);
    QCOMPARE(box(c, "txtPLU")->text(), QString());
    QCOMPARE(box(c, "txtQty")->text(), QString("1"));
    for (const QString &s : stock)
        QCOMPARE(onHand(s.section('=', 0, 0)), s.section('=', 1).toLongLong());
    QCOMPARE(f.lastText(), shown);

    QCOMPARE(count("InvoiceDetails"), int(rows.size()));
    if (rows.isEmpty()) {
        QCOMPARE(count("Invoices"), 0);
        QCOMPARE(count("LiveCashierData"), 0);
        QCOMPARE(c->invoiceNumber(), QString());
        QCOMPARE(Sound::takePlayed(), QStringList{"badscan.wav"});
        return;
    }
    // One invoice; the live log holds the start row and one row per line.
    QCOMPARE(count("Invoices"), 1);
    const QString invoice = c->invoiceNumber();
    QCOMPARE(one(R"(SELECT "InvoiceID" FROM "Invoices")").toString(), invoice);
    QCOMPARE(one(R"(SELECT "Type" FROM "Invoices")").toString(), QString("Sales"));
    QCOMPARE(count("LiveCashierData", R"("CashierID" = '7')"), 1 + int(rows.size()));
    QCOMPARE(one(R"(SELECT "OtherDescription" FROM "LiveCashierData" WHERE "Item" = FALSE)").toString(), invoice);
    // Each stored line agrees with its grid line.
    for (int i = 0; i < rows.size(); ++i) {
        const SaleLine &l = c->sale().lines[size_t(i)];
        QSqlQuery d = gConn().exec(R"(SELECT "OrderID", "ProductID", "Qty", "UnitPrice", "tax", "ReturnItem"
                                      FROM "InvoiceDetails" WHERE "InvoiceDetailID" = ?)", {l.detailId});
        QVERIFY(d.next());
        QCOMPARE(d.value(0).toString(), invoice);
        QCOMPARE(d.value(1).toString(), l.code);
        LineAmounts a = lineAmounts(Money::fromDb(d.value(3)), Quantity::fromDb(d.value(2)), Quantity::fromDb(d.value(4)));
        QCOMPARE(a.total().toCurrency(), rows[i].section('|', 6));
        QCOMPARE(d.value(5).toBool(), i == 1);
        QCOMPARE(count("LiveCashierData", R"("DetailID" = ? AND "Item" = TRUE AND "POSNumber" = '2' AND "ProductID" = ?
                                             AND "UnitPrice" = ?)",
                       {l.detailId, l.code, l.unitPrice.toDb()}),
                 1);
    }
    // The pole display shows each line with the sale total.
    QCOMPARE(pole.size(), rows.size());
    const QString label = touch ? "     TOTAL:   " : "   TOTAL:   ";
    QVERIFY2(pole.first().contains(label), qPrintable(pole.first()));
    QVERIFY(pole.first().startsWith(QChar(31)));
}

void TestCounter::saleOfSeveralItemsKeepsOneInvoice()
{
    Fixture f;
    setUpStore();
    CounterBase *c = makeCounter(false);
    type(c, "0123456");
    const QString invoice = c->invoiceNumber();
    QVERIFY(!c->actionEnabled(CounterWorkspace::Action::TenderIt));
    QVERIFY(c->quickTenderEnabled("Cash"));
    type(c, "4011");
    QCOMPARE(c->invoiceNumber(), invoice);
    QCOMPARE(count("Invoices"), 1);
    QCOMPARE(count("InvoiceDetails", R"("OrderID" = ?)", {invoice.toLongLong()}), 2);
    QCOMPARE(box(c, "txtSubTotal")->text(), QString("$1.84"));
    QCOMPARE(box(c, "txtTax")->text(), QString("$0.10"));
    QCOMPARE(box(c, "txtTotal")->text(), QString("$1.94"));
    QCOMPARE(box(c, "txtTotalFS")->text(), QString("$0.59"));
    QCOMPARE(box(c, "txtQtyItems")->text(), QString("2"));

    // A return that brings the total to zero enables Tender It; Tender It
    // then has the sale finished (by the tender screen), which clears the
    // counter for the next sale.
    c->findChild<QCheckBox *>("chkReturn")->setChecked(true);
    QCOMPARE(box(c, "txtQty")->text(), QString("-1"));
    type(c, "0123456");
    QCOMPARE(box(c, "txtQty")->text(), QString("1"));
    QVERIFY(!c->returnsChecked());
    QCOMPARE(onHand("0123456"), 5);
    QCOMPARE(box(c, "txtTotal")->text(), QString("$0.59"));
    QVERIFY(!c->actionEnabled(CounterWorkspace::Action::TenderIt));
    c->findChild<QCheckBox *>("chkReturn")->setChecked(true);
    type(c, "4011");
    QCOMPARE(box(c, "txtTotal")->text(), QString("$0.00"));
    QVERIFY(c->actionEnabled(CounterWorkspace::Action::TenderIt));
    QTest::keyClick(box(c, "txtPLU"), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(opened.back(), QString("finish"));
    QCOMPARE(c->sale().lines.size(), size_t(0));
    QCOMPARE(c->invoiceNumber(), QString());

    // The next sale opens a new invoice and leaves only its own start row.
    type(c, "4011");
    QCOMPARE(count("Invoices"), 2);
    QCOMPARE(count("LiveCashierData"), 2);
}

void TestCounter::refusalsWriteNothing()
{
    Fixture f;
    setUpStore();
    Settings::set("Registers", "Sales", "False");
    CounterBase *c = makeCounter(false);

    type(c, "abc"); // short and not a number
    QCOMPARE(f.lastText(), QString("Please enter a numeric value for Quantity."));
    QCOMPARE(box(c, "txtPLU")->text(), QString("abc"));
    box(c, "txtPLU")->clear();
    QTest::keyClick(box(c, "txtPLU"), Qt::Key_Return);
    QCOMPARE(f.lastText(), QString("Please ring up an item!"));

    type(c, "9");
    type(c, "0123456"); // 9 wanted, 5 in stock
    QCOMPARE(f.lastText(), QString("Qty is greater than amount available!"));
    QCOMPARE(box(c, "txtPLU")->text(), QString("5"));
    box(c, "txtPLU")->clear();
    box(c, "txtQty")->setText("1");

    type(c, "555@555x"); // unknown after "@"
    QCOMPARE(f.lastText(), QString("This PLU/UPC doesn't exist."));
    type(c, "@555"); // no amount: the manual price dialog opens and nothing is written yet
    QVERIFY(frmItemPrice::instance());
    frmItemPrice::instance()->Cancel();
    QVERIFY(c->isEnabled());

    QCOMPARE(count("InvoiceDetails"), 0);
    QCOMPARE(count("Invoices"), 0);
    QCOMPARE(onHand("0123456"), 5);
    QCOMPARE(c->sale().lines.size(), size_t(0));
}

void TestCounter::failedWriteLeavesNothing()
{
    Fixture f;
    setUpStore();
    CounterBase *c = makeCounter(false);
    type(c, "4011");
    // The live-log row of the next line cannot be written.
    gConn().exec(R"(CREATE TRIGGER "fail_live" BEFORE INSERT ON "LiveCashierData"
                    WHEN NEW."OtherDescription" = 'Item' BEGIN SELECT RAISE(ABORT, 'disk full'); END)");
    type(c, "0123456");
    QCOMPARE(f.shown.back().title, QString("Failed..."));
    QCOMPARE(c->sale().lines.size(), size_t(1));
    QCOMPARE(box(c, "txtTotal")->text(), QString("$0.59"));
    QCOMPARE(count("InvoiceDetails"), 1);
    QCOMPARE(count("LiveCashierData"), 2);
    QCOMPARE(onHand("0123456"), 5);
    QCOMPARE(pole.size(), 1);
}

void TestCounter::nextSaleIsMarkedWithItsFirstLine()
{
    // A sale is finished (a return brings it to zero), and the next sale's
    // first line cannot write the register's open-sale mark: the line is
    // not stored either, so a crash can never leave an unmarked sale.
    Fixture f;
    setUpStore();
    CounterBase *c = makeCounter(false);
    type(c, "4011");
    c->findChild<QCheckBox *>("chkReturn")->setChecked(true);
    type(c, "4011");
    QTest::keyClick(box(c, "txtPLU"), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(opened.back(), QString("finish"));
    QCOMPARE(count("OpenSales"), 0);
    gConn().exec(R"(CREATE TRIGGER "fail_mark" BEFORE INSERT ON "OpenSales"
                    BEGIN SELECT RAISE(ABORT, 'disk full'); END)");
    type(c, "0123456");
    QVERIFY(!f.shown.empty());
    QCOMPARE(f.shown.back().title, QString("Failed..."));
    QCOMPARE(c->sale().lines.size(), size_t(0));
    QCOMPARE(count("Invoices"), 1);
    QCOMPARE(count("InvoiceDetails"), 2);
    QCOMPARE(onHand("0123456"), 5);

    // Once the mark can be written, the line and its mark are stored.
    gConn().exec(R"(DROP TRIGGER "fail_mark")");
    QTest::keyClick(box(c, "txtPLU"), Qt::Key_Return);
    const qint64 id = c->invoiceNumber().toLongLong();
    QCOMPARE(count("Invoices"), 2);
    QCOMPARE(count("OpenSales", R"("POSNumber" = '2' AND "Counter" = 'Keyboard' AND "InvoiceID" = ?)", {id}), 1);
}

void TestCounter::checkThatWaitsRingsOnResume()
{
    // A check that asks for a price: it waits the first time and rings at
    // the typed price when the entry is resumed.
    struct PriceAsked : ItemChecks {
        CheckResult check(const CheckRequest &r) override
        {
            if (!r.answers.price)
                return CheckResult::waiting();
            return CheckResult::ring(*r.answers.price, {});
        }
    };
    Fixture f;
    setUpStore();
    setItemChecks(std::make_unique<PriceAsked>());
    CounterBase *c = makeCounter(true);
    type(c, "2@555");
    QCOMPARE(count("InvoiceDetails"), 0);
    QVERIFY(c->itemEntry().waiting());
    c->itemEntry().resumeWithPrice(Money::parse("1.50"));
    setItemChecks(nullptr);
    QCOMPARE(gridRow(*c, 0).join('|'), QString("555|1|MANUAL PRICE|$1.50|$1.50|$0.00|$1.50"));
    QCOMPARE(onHand("555"), 8);
    QVERIFY(!c->itemEntry().waiting());
    // The price went with its line: the next entry asks again.
    setItemChecks(std::make_unique<PriceAsked>());
    type(c, "1@555");
    QVERIFY(c->itemEntry().waiting());
    c->itemEntry().cancelWaiting();
    QCOMPARE(count("InvoiceDetails"), 1);
}

void TestCounter::keysOfTheShell()
{
    Fixture f;
    setUpStore();
    for (bool touch : {false, true}) {
        opened.clear();
        CounterBase *c = makeCounter(touch);
        QLineEdit *plu = box(c, "txtPLU");
        QTest::keyClick(plu, Qt::Key_F1); // quick tenders are off before a line
        QVERIFY(opened.isEmpty());
        type(c, "4011");
        QTest::keyClick(plu, Qt::Key_F1, Qt::ControlModifier); // not exactly Shift: the cash tender
        QTest::keyClick(plu, Qt::Key_F1, Qt::ShiftModifier);   // exactly Shift: the customer panel
        plu->setText("20");
        QTest::keyClick(plu, Qt::Key_F2); // the typed amount goes to the tender screen
        QCOMPARE(opened, (QStringList{"tender Cash ", "customers", "tender Credit Card 20"}));
        QCOMPARE(plu->text(), QString());
        QVERIFY(c->isEnabled());

        QTest::keyClick(plu, Qt::Key_F6, Qt::ShiftModifier);
        QVERIFY(c->returnsChecked());
        QTest::keyClick(plu, Qt::Key_F6, Qt::ShiftModifier);
        QVERIFY(!c->returnsChecked());

        const size_t before = f.shown.size();
        f.answers = {Ui::Answer::No, Ui::Answer::No};
        QTest::keyClick(plu, Qt::Key_F8);
        QTest::keyClick(plu, Qt::Key_F5, Qt::ShiftModifier);
        QCOMPARE(f.shown.size(), before + 2);
        QCOMPARE(f.shown.back().text, QString("Put this item(s) on hold now?"));
        QTest::keyClick(plu, Qt::Key_F9, Qt::ShiftModifier); // nothing
        QCOMPARE(f.shown.size(), before + 2);

        // Recall with a sale rung here says to finish it first.
        QTest::keyClick(plu, Qt::Key_F4, Qt::ShiftModifier);
        QVERIFY(f.lastText().startsWith("You must complete the current invoice"));
        QCOMPARE(opened.size(), 3);
    }
}

void TestCounter::refusedScreenLeavesCounterUsable()
{
    Fixture f;
    setUpStore();
    gConn().exec(R"(UPDATE "SecurityLevels" SET "SecurityLevelThree" = FALSE WHERE "FormName" = 'Check Prices')");
    bool priceCheck = false;
    Screens::provide(Screens::kCheckPrices, [&](QWidget *) { priceCheck = true; });
    CounterBase *c = makeCounter(false);
    bool overrideOffered = false;
    test::onModal([&](QWidget *w) {
        overrideOffered = true;
        QTest::keyClick(w, Qt::Key_Escape); // no supervisor at hand
    });
    QTest::keyClick(box(c, "txtPLU"), Qt::Key_F10);
    QVERIFY(overrideOffered);
    QVERIFY(!priceCheck);
    QVERIFY(c->isEnabled());
    type(c, "4011");
    QCOMPARE(c->sale().lines.size(), size_t(1));

    // A screen that nothing provides says so; the counter stays usable.
    QVERIFY(!Screens::has(Screens::kCustomerFind));
    QTest::keyClick(box(c, "txtPLU"), Qt::Key_F12);
    QCOMPARE(f.lastText(), Screens::kNotAvailable);
    QVERIFY(c->isEnabled());
    type(c, "4011");
    QCOMPARE(c->sale().lines.size(), size_t(2));
}

void TestCounter::screenAndPanel()
{
    Fixture f;
    setUpStore();
    for (bool touch : {false, true}) {
        CounterBase *c = makeCounter(touch);
        QVERIFY(c->isMaximized());
        QCOMPARE(c->findChild<QLabel *>("lblWalkIn")->text(), QString("WALK-IN"));
        const std::pair<const char *, const char *> frames[] = {{"fraCustomerBill", "Customer Bill To:"},
                                                                {"fraCust", "Customer Information"},
                                                                {"fraCustShipTo", "Customer ShipTo:"}};
        for (auto [name, caption] : frames)
            QCOMPARE(c->findChild<QGroupBox *>(name)->title(), QString(caption));
        bool qtyCaption = false;
        for (QLabel *l : c->findChildren<QLabel *>())
            qtyCaption |= l->text() == "Enter Qty:";
        QVERIFY(qtyCaption);
        // The touch counter shows its own panel: the company and its button.
        QCOMPARE(c->findChild<QGroupBox *>("fraInfoCust")->isVisible(), !touch);
        if (touch) {
            QVERIFY(c->findChild<QWidget *>("fraBack")->isVisible());
            opened.clear();
            c->findChild<QPushButton *>("cmdCompanyName")->click();
            QCOMPARE(opened, QStringList{"customers"});
        }
        // The line just rung stays in view, however long the sale: whenever
        // the window paints the grid, and once it has processed its events
        // (the grid moves to it then, not within the ring).
        auto *grid = c->findChild<QTableView *>("flxgInvoiceList");
        struct LastLineInView : QObject {
            QTableView *grid = nullptr;
            int paints = 0;
            QStringList hidden;
            bool inView() const
            {
                const int last = grid->model()->rowCount() - 1;
                return last < 0 || grid->viewport()->rect().contains(
                                       grid->visualRect(grid->model()->index(last, SaleTableModel::ColDescription)));
            }
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint && !inView())
                    hidden << QString::number(grid->model()->rowCount());
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } painted;
        painted.grid = grid;
        grid->viewport()->installEventFilter(&painted);
        for (int i = 0; i < 30; ++i) {
            type(c, "4011");
            QCoreApplication::processEvents();
            QVERIFY2(painted.inView(), qPrintable(QString::number(i)));
        }
        QVERIFY(painted.paints >= 30);
        QVERIFY2(painted.hidden.isEmpty(), qPrintable("painted without the last line: " + painted.hidden.join(' ')));
        delete c;
    }
}

void TestCounter::aNewLinePaintsItselfAlone()
{
    // What the window paints for a line rung at the end of the sale: that
    // line, and none of the lines above it, on a grid that has room for it
    // and on one that has to move up for it.
    struct Painted : QObject {
        QRegion region;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                region += static_cast<QPaintEvent *>(e)->region();
            return false;
        }
    };
    Fixture f;
    setUpStore();
    for (bool touch : {false, true}) {
        CounterBase *c = makeCounter(touch);
        QVERIFY(QTest::qWaitForWindowExposed(c));
        auto *grid = c->findChild<QTableView *>("flxgInvoiceList");
        Painted painted;
        grid->viewport()->installEventFilter(&painted);
        QTest::qWait(50); // the counter painted as it opens
        for (int i = 0; i < 24; ++i) {
            const QSize before = grid->viewport()->size();
            painted.region = QRegion();
            type(c, i % 2 ? "4011" : "0123456");
            QCoreApplication::sendPostedEvents();
            if (grid->viewport()->size() != before)
                continue; // the scroll bar came: the grid is laid out anew, once
            const int last = grid->model()->rowCount() - 1;
            const QRect row(0, grid->rowViewportPosition(last), grid->viewport()->width(), grid->rowHeight(last));
            QVERIFY2(!painted.region.isEmpty(), qPrintable(QString::number(last)));
            QVERIFY2((painted.region - row).isEmpty(), qPrintable(QString::number(last)));
        }
        QVERIFY(grid->verticalScrollBar()->value() > 0);
        delete c;
    }
}

void TestCounter::paintedAsTheStyle()
{
    // What the window shows after each ring (its backing store, painted by
    // the grid's own delegate and scroll bar a line at a time, and by the
    // code and quantity boxes' style) is what the style itself paints: the
    // same texts, alignment, eliding, selection, bar and boxes, pixel for
    // pixel.
    Fixture f;
    setUpStore();
    addProduct("8000001", "A DESCRIPTION FAR TOO LONG FOR THE DESCRIPTION COLUMN OF EITHER COUNTER'S GRID, SO THAT IT "
                          "IS ELIDED, AS THE STYLE ELIDES IT, AT THE RIGHT EDGE OF ITS COLUMN, WHEREVER THAT IS",
               "1234.56", true, "5");
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0); // the code box's cursor does not blink between two pictures
    auto restoreFlash = qScopeGuard([&] { QApplication::setCursorFlashTime(flashTime); });
    for (bool touch : {false, true}) {
        CounterBase *c = makeCounter(touch);
        QVERIFY(QTest::qWaitForWindowExposed(c));
        auto *grid = c->findChild<QTableView *>("flxgInvoiceList");
        // The style's own grid, a child of the same window (active, the same
        // palette and font), out of sight.
        auto *styled = new QTableView(c);
        styled->setModel(grid->model());
        styled->setSelectionModel(grid->selectionModel());
        styled->verticalHeader()->hide();
        styled->move(-4000, -4000);
        styled->show();
        auto place = [&](QWidget *w) { return QRect(w->mapTo(c, QPoint()), w->size()); };
        QImage window;
        auto shown = [&](QWidget *w) { return window.copy(place(w)).convertToFormat(QImage::Format_RGB32); };
        auto styledGrid = [&] {
            styled->resize(grid->size());
            for (int col = 0; col < grid->model()->columnCount(); ++col) {
                styled->setColumnHidden(col, grid->isColumnHidden(col));
                styled->setColumnWidth(col, grid->columnWidth(col));
            }
            QTest::qWait(1); // laid out
            styled->verticalScrollBar()->setValue(grid->verticalScrollBar()->value());
            if (styled->verticalScrollBar()->value() != grid->verticalScrollBar()->value())
                qWarning("the style's grid is not where the counter's is");
            return styled->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        auto styledBox = [&](QLineEdit *box) {
            QStyle *own = box->style();
            box->setStyle(QApplication::style());
            const QImage picture = c->grab(place(box)).toImage().convertToFormat(QImage::Format_RGB32);
            box->setStyle(own);
            return picture;
        };
        auto same = [&](const QImage &got, const QImage &want, const QString &what) {
            if (got == want)
                return true;
            want.save(QDir::temp().filePath("paintedAsTheStyle-expected.png"));
            got.save(QDir::temp().filePath("paintedAsTheStyle-shown.png"));
            qWarning("%s (%s) differs: see %s", qPrintable(what), touch ? "touch" : "keyboard",
                     qPrintable(QDir::temp().filePath("paintedAsTheStyle-*.png")));
            return false;
        };
        for (int i = 0; i < 26; ++i) {
            type(c, i % 5 == 3 ? "8000001" : i % 2 ? "4011" : "0123456");
            if (i == 8) { // the cashier picks a line: it is shown selected
                const QModelIndex picked = grid->model()->index(2, SaleTableModel::ColDescription);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(picked).center());
                QVERIFY(grid->selectionModel()->isRowSelected(2));
            }
            if (i == 12)
                QTest::keyClicks(box(c, "txtPLU"), "40"); // a code half typed
            QTest::qWait(1); // the window has processed its events and painted
            QCoreApplication::sendPostedEvents();
            window = c->screen()->grabWindow(c->winId()).toImage();
            const QString line = QString("line %1").arg(i);
            QVERIFY(same(shown(grid), styledGrid(), line + ", grid"));
            for (const char *name : {"txtPLU", "txtQty"})
                QVERIFY(same(shown(box(c, name)), styledBox(box(c, name)), line + ", " + name));
            if (i == 12)
                box(c, "txtPLU")->clear();
        }
        QVERIFY(grid->verticalScrollBar()->isVisible());
        QVERIFY(box(c, "txtPLU")->hasFocus());
        delete c;
    }
}

void TestCounter::closeAndShowing()
{
    Fixture f;
    setUpStore();
    Settings::set("FS", "Visible", "True");
    for (bool touch : {false, true}) {
        pole.clear();
        CounterBase *c = makeCounter(touch);
        QVERIFY(box(c, "txtTotalFS")->isVisibleTo(c));
        // With a sale on screen and no supervisor to cancel it, Close keeps it.
        type(c, "4011");
        test::onModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        QTest::keyClick(box(c, "txtPLU"), Qt::Key_F7, Qt::ShiftModifier);
        QVERIFY(c->isVisible());
        QCOMPARE(c->sale().lines.size(), size_t(1));
        c->TenderIt(); // total not zero: the keyboard counter keeps the sale, the touch counter clears
        QCOMPARE(c->sale().lines.size(), size_t(touch ? 0 : 1));
        CounterBase::setSaleActions({}, [](CounterBase &counter) {
            counter.CleanGrid();
            return true;
        });
        pole.clear();
        c->CloseCounter();
        CounterBase::setSaleActions({}, {});
        QVERIFY(!c->isVisible());
        QCOMPARE(pole, touch ? QStringList{} : QStringList{QChar(31) + QString("  REGISTER CLOSED")});
    }
    // Shown again, the touch counter reads the setting again.
    Settings::set("FS", "Visible", "False");
    CounterBase *t = makeCounter(true);
    QVERIFY(!box(t, "txtTotalFS")->isVisibleTo(t));
}

void TestCounter::lineRecordsAndDocuments()
{
    Fixture f;
    setUpStore();
    CounterBase *c = makeCounter(false);
    type(c, "0123456");
    type(c, "4011");
    const qint64 invoice = c->invoiceNumber().toLongLong();
    const qint64 first = c->sale().lines[0].detailId, second = c->sale().lines[1].detailId;
    // Another cashier's sale at the same time.
    gConn().insert("LiveCashierData", {{"CashierID", "8"}, {"OtherDescription", "Item"}, {"OrderID", 999}});

    // A double-click on a line opens the quantity dialog; its confirmed
    // change rewrites the line and its own live-log row only.
    bool dialog = false;
    Quantity lineRate;
    Screens::provide(Screens::kQty, [&](QWidget *w) {
        dialog = true;
        if (CounterWorkspace *ws = asWorkspace(w))
            lineRate = ws->sale().lines[size_t(ws->currentRow())].taxRate;
    });
    auto *grid = c->findChild<QTableView *>("flxgInvoiceList");
    grid->setCurrentIndex(grid->model()->index(0, SaleTableModel::ColDescription));
    emit grid->doubleClicked(grid->currentIndex());
    QVERIFY(dialog);
    QCOMPARE(lineRate, Quantity::parse("8.25"));
    c->UpdateGrid("3", Money::parse("2.00"));
    QCOMPARE(gridRow(*c, 0).join('|'), QString("0123456|3|CANNED BEANS|$2.00|$6.00|$0.50|$6.50"));
    QCOMPARE(box(c, "txtQtyItems")->text(), QString("4"));
    QCOMPARE(box(c, "txtTotal")->text(), QString("$7.09"));
    rewriteSaleLine(second, invoice, "7", Quantity::parse("2.5"), Money::parse("0.50"));
    QCOMPARE(Quantity::fromDb(one(R"(SELECT "Qty" FROM "InvoiceDetails" WHERE "InvoiceDetailID" = ?)", {second})).toString(),
             QString("2.5"));
    QCOMPARE(count("LiveCashierData", R"("DetailID" = ? AND "Qty" = ? AND "UnitPrice" = ?)",
                   {second, Quantity::parse("2.5").toDb(), Money::parse("0.50").toDb()}),
             1);
    QCOMPARE(count("LiveCashierData", R"("DetailID" = ? AND "Qty" = ?)", {first, Quantity::whole(1).toDb()}), 1);

    // A removal adds its row; a hold starts the cashier's log afresh.
    LiveLog::lineRemoved({"7", "2", "0", invoice, first, "0123456", Quantity::whole(1), Money::parse("1.25"), "GROCERY"},
                         QDateTime::currentDateTime());
    QCOMPARE(count("LiveCashierData", R"("Deleted" = TRUE AND "tax" = ?)", {Quantity::parse("8.25").toDb()}), 1);
    LiveLog::restart("7", LiveLog::kOnHold, invoice);
    QCOMPARE(count("LiveCashierData", R"("CashierID" = '7')"), 1);
    QCOMPARE(count("LiveCashierData", R"("CashierID" = '8')"), 1);
    QVERIFY(InvoiceDocs::setOnHold(invoice, true));
    QVERIFY(!InvoiceDocs::setOnHold(invoice + 100, true));

    // A finished sale is in the shift once, however often it is copied.
    QVERIFY(InvoiceDocs::update(invoice, {{"OnHold", false}, {"OrderTotal", Money::parse("2.00").toDb()},
                                          {"MethodPayment", InvoiceDocs::methodPayment(Money::parse("1"), {}, {}, {}, {},
                                                                                       Money::parse("1"))}}));
    InvoiceDocs::copyToOpenShift(invoice);
    InvoiceDocs::copyToOpenShift(invoice);
    QCOMPARE(count("Open_Shift", R"("InvoiceID" = ?)", {invoice}), 1);
    QCOMPARE(one(R"(SELECT "MethodPayment" FROM "Open_Shift")").toString(), QString("Cash***Check***"));
    InvoiceDocs::setLastInvoice(invoice, "Cash");
    QCOMPARE(count("LastInv"), 1);
    QCOMPARE(InvoiceDocs::lastInvoice()->number, QString::number(invoice));

    const qint64 paidOut = InvoiceDocs::add(InvoiceDocs::kPaidOut, "7", QDateTime::currentDateTime(),
                                            {{"PaidOut", Money::parse("5").toDb()}, {"Comments", "ice"}});
    QVERIFY(paidOut > invoice);
    QCOMPARE(one(R"(SELECT "Type" FROM "Invoices" WHERE "InvoiceID" = ?)", {paidOut}).toString(), QString("Paid Out"));
}

void TestCounter::scannedCodeRingsOnce()
{
    Fixture f;
    setUpStore();
    CounterBase *c = makeCounter(true);
    QCOMPARE(DeviceHost::scanTarget(), static_cast<DeviceHost::ScanTarget *>(c));
    QVERIFY(DeviceHost::scanTarget()->takeScannedCode("0123456"));
    QCOMPARE(c->sale().lines.size(), size_t(1));
    QCOMPARE(count("InvoiceDetails"), 1);
    QCOMPARE(onHand("0123456"), 4);

    // A code scanned while an entry waits on a message rings after it.
    size_t linesWhileWaiting = 0;
    Ui::setHandler([&](const Ui::Shown &) {
        DeviceHost::scanTarget()->takeScannedCode("4011");
        linesWhileWaiting = c->sale().lines.size();
        return Ui::Answer::Ok;
    });
    type(c, "999999");
    QCOMPARE(linesWhileWaiting, size_t(1));
    QCOMPARE(c->sale().lines.size(), size_t(2));
    QCOMPARE(c->sale().lines.back().code, QString("4011"));
    QCOMPARE(count("InvoiceDetails"), 2);
}

void TestCounter::keysTypedDuringAnEntryAreKept()
{
    // A keyboard-wedge scanner types a code a key every 2 ms, then Enter.
    // The pole display lets window events run while it writes (as the real
    // one does), so the next code's keys arrive while an entry runs.
    Fixture f;
    setUpStore();
    ItemEntryEngine::setPoleSender([this](const QString &t) {
        pole << t;
        QCoreApplication::processEvents();
    });
    CounterBase *c = makeCounter(false);
    QLineEdit *plu = box(c, "txtPLU");
    QStringList codes;
    for (int i = 0; i < 20; ++i)
        codes << (i % 2 ? "4011" : "0123456");
    for (const QString &code : codes) {
        for (QChar ch : code)
            QCoreApplication::postEvent(plu, new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + ch.digitValue(),
                                                           Qt::NoModifier, QString(ch)));
        QCoreApplication::postEvent(plu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(c->sale().lines.size(), size_t(20), 5000);
    QStringList rung;
    for (const SaleLine &l : c->sale().lines)
        rung << l.code;
    QCOMPARE(rung, codes);
    QCOMPARE(plu->text(), QString());
    QCOMPARE(count("InvoiceDetails"), 20);
}

void TestCounter::onePressRemovesOneLine()
{
    // A device that lets window events run while the counter acts on F7
    // (here the pole display, as the removal tells it the new total): the
    // key's release comes in the middle of the press, which still removes
    // one line.
    Fixture f;
    setUpStore();
    gConn().exec(R"(UPDATE "Checkers" SET "Level" = '1' WHERE "IDNumber" = '7')"); // may remove lines
    ItemEntryEngine::setPoleSender([this](const QString &t) {
        pole << t;
        QCoreApplication::processEvents();
    });
    CounterBase *c = makeCounter(false);
    for (const char *code : {"0123456", "4011", "0123456"})
        type(c, code);
    QLineEdit *plu = box(c, "txtPLU");
    for (size_t left : {2, 1, 0}) {
        QCoreApplication::postEvent(plu, new QKeyEvent(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier));
        QCoreApplication::postEvent(plu, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F7, Qt::NoModifier));
        QTRY_VERIFY_WITH_TIMEOUT(c->sale().lines.size() <= left, 2000);
        QTest::qWait(20);
        QCOMPARE(c->sale().lines.size(), left);
    }
    QCOMPARE(count("InvoiceDetails"), 0);
    QCOMPARE(count("DeletedItems"), 3);
    QCOMPARE(onHand("0123456"), 5);
}

void TestCounter::codeFromTheScannerLineRingsOnce()
{
    Fixture f;
    setUpStore();
    test::Pty scanner, display;
    test::PortsClosedFirst closeFirst;
    ItemEntryEngine::setPoleSender({}); // the real pole display, on a line of its own
    Settings::set("PoleDisplay", "COMPORT", display.path());
    Settings::set("Scanner", "UseScanner", "True");
    Settings::set("ComPortScanner", "Port", scanner.path());
    Settings::set("SettingsScanner", "ComSettings", "9600,n,8,1");
    CounterBase *c = makeCounter(false); // starts the scanner as it loads
    QVERIFY(DeviceHost::scannerPollActive());
    scanner.send("S110123456\r");
    QTRY_COMPARE_WITH_TIMEOUT(c->sale().lines.size(), size_t(1), 3000);
    QTest::qWait(1200); // two more polls
    QCOMPARE(c->sale().lines.size(), size_t(1));
    QCOMPARE(count("InvoiceDetails"), 1);
    QCOMPARE(onHand("0123456"), 4);
    QCOMPARE(box(c, "txtPLU")->text(), QString());
    QCOMPARE(display.received(), QByteArray("\x1f" "CANNED BEA $1.35     TOTAL:   $1.35  "));
}

void TestCounter::saleOnPostgreSQL()
{
    POS_REQUIRE_POSTGRES();
    Fixture f(Fixture::Engine::PostgreSQL);
    setUpStore();
    CounterBase *c = makeCounter(false);
    type(c, "3");
    type(c, "0123456");
    type(c, "7000001");
    type(c, "2001230059912");
    QCOMPARE(box(c, "txtTotal")->text(), QString("$12.32")); // 4.06 + 2.17 + 0.10 + 5.99
    QCOMPARE(count("Invoices"), 1);
    QCOMPARE(count("InvoiceDetails"), 4);
    QCOMPARE(count("LiveCashierData"), 5);
    QCOMPARE(onHand("0123456"), 2);
    QCOMPARE(onHand("7000002"), 3);
    QCOMPARE(count("InvoiceDetails", R"("ReturnItem" = TRUE AND "ProductID" = '7000002')"), 1);

    // A line whose live-log row the server refuses leaves nothing behind.
    gConn().exec(R"(CREATE FUNCTION fail_live() RETURNS trigger LANGUAGE plpgsql AS
                    $$ BEGIN RAISE EXCEPTION 'disk full'; END $$)");
    gConn().exec(R"(CREATE TRIGGER fail_live BEFORE INSERT ON "LiveCashierData" FOR EACH ROW
                    WHEN (NEW."OtherDescription" = 'Item') EXECUTE FUNCTION fail_live())");
    type(c, "4011");
    QCOMPARE(f.shown.back().title, QString("Failed..."));
    QCOMPARE(count("InvoiceDetails"), 4);
    QCOMPARE(onHand("4011"), 10);
    QCOMPARE(c->sale().lines.size(), size_t(4));
    // The code stays in the box: once the server takes rows again, Enter
    // rings it.
    QCOMPARE(box(c, "txtPLU")->text(), QString("4011"));
    gConn().exec("DROP TRIGGER fail_live ON \"LiveCashierData\"");
    const size_t shown = f.shown.size();
    QTest::keyClick(box(c, "txtPLU"), Qt::Key_Return);
    QCOMPARE(f.shown.size(), shown);
    QCOMPARE(count("InvoiceDetails"), 5);
}

QTEST_MAIN(TestCounter)
#include "tst_counter.moc"
