// Tendering and finishing sales on both counters, with the rows, the
// change screen, the drawers and the pole display checked.
#include "cashierday.h"
#include "checkouttest.h"
#include "counterdialogs.h"
#include "finishsale.h"
#include "frmItemPrice.h"
#include "frmQty.h"
#include "programstate.h"
#include "pty.h"
#include "report.h"
#include "salemodel.h"
#include "shellscreens.h"
#include "stationsettings.h"
#include "tender.h"

#include <QCheckBox>
#include <QFrame>
#include <QTableView>

using namespace pos;
using namespace pos::test;

namespace {

// A sale line for the rule table, made without a database or a counter. The rows pass a rate of
// "0", so the line is worth exactly its price and the due can be worked out by hand.
SaleLine item(const char *price, const char *rate, bool foodStamp)
{
    return SaleLine::item(1, "x", "1", "x", Money::parse(price), Quantity::parse(rate), "", foodStamp, false);
}

// The field must exist under this object name: the result of the search is used without a check,
// so a misspelt name crashes the test instead of failing it. A local variable called text hides
// this helper inside foodStampsPayTheirAmount().
QString text(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name)->text(); }

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data feeds
// rows to the slot of the same name. A new case has to be declared here to run at all. The cases
// that need a store build their own Fixture, so no sale carries over from one case to the next;
// the rule and text cases work on plain values alone.
class TestTender : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first case, so what is registered here serves all the cases. The
    // counter dialogs are not registered here; the cases that need them do it themselves.
    void initTestCase()
    {
        registerShellScreens(); // the login after each sale
        registerCheckoutScreens();
    }
    // Runs after each case and after each data row, also when a check failed and the case returned
    // early. The Fixture and the Pty objects are locals of the case, so they are already gone by
    // the time this runs.
    void cleanup()
    {
        delete frmTenderIt::instance();
        UnloadCounters();
        resetProgramState();
    }

    void amountEntry();
    void tenderRules_data();
    void tenderRules();
    void cashSaleWithChange_data();
    void cashSaleWithChange();
    void checkThenCash();
    void threeTendersAtMost();
    void foodStampSale();
    void evenExchangeIsFinished();
    void foodStampsPayTheirAmount_data();
    void foodStampsPayTheirAmount();
    void houseAccount();
    void houseAccountAboveTheGoods();
    void refundGivenShort();
    void keypadAndQuickCash();
    void failedFinishKeepsTheSale();
    void touchCounterBesideTheKeyboardCounter();
    void changeScreenPoleText();
    void receiptCopies();
    void reloginAfterSale();
    void saleOnPostgreSQL();
};

// The entry takes digits the way a cash register does: each one comes in at the cents and pushes
// the others left. The first digit replaces the amount offered by reset() instead of adding to it,
// so "1250" after "$12.34" reads $0.01, $0.12, $1.25, $12.50.
void TestTender::amountEntry()
{
    MoneyEntry e = MoneyEntry::tenderAmount();
    e.reset("$12.34");
    QStringList seen;
    for (QChar c : QString("1250"))
        e.digit(c), seen << e.text();
    QCOMPARE(seen, QStringList({"$0.01", "$0.12", "$1.25", "$12.50"}));
    // Backspace drops the last digit and moves the rest back to the right: $12.50 becomes $1.25.
    e.backspace();
    QCOMPARE(e.text(), QString("$1.25"));
    // digit() answers false for a character it does not take. The sign and the decimal point are
    // never typed; they follow from the starting amount and the number of digits.
    QVERIFY(!e.digit('$') && !e.digit('.') && !e.digit('-'));
    // Eight nines are typed and six are kept, so the entry stops at $9999.99. The digits beyond
    // that are dropped and do not push out the earlier ones.
    e.reset("$0.00");
    for (QChar c : QString("99999999"))
        e.digit(c);
    QCOMPARE(e.text(), QString("$9999.99")); // six digits after the opening "0"
    QCOMPARE(e.amount(), Money::parse("9999.99"));

    // A return: the entry stays negative.
    e.reset("-$5.00");
    // The first digit replaces the $5.00 but keeps its sign, and a negative entry is shown in
    // parentheses. The backspace then leaves nothing typed, and the 3 must still come out as
    // -0.03: an entry that lost its sign at zero would turn a refund into a payment.
    e.digit('5');
    QCOMPARE(e.text(), QString("($0.05)"));
    e.backspace();
    e.digit('3');
    QCOMPARE(e.text(), QString("($0.03)"));
    QCOMPARE(e.amount(), -Money::parse("0.03"));

    // Quick cash sets the amount; digits then go on from it.
    e.reset("$7.00");
    // The second call replaces the first, so $20 and then $5 gives $5.00 and not $25.00.
    e.set(Money::dollars(20));
    e.set(Money::dollars(5));
    QCOMPARE(e.text(), QString("$5.00"));
}

// Each row is one question to decideTender(): the sale's lines so far, the tender now offered and
// the customer. Values are streamed in the order of the columns below and must have their types,
// so a text column needs "" even where it does not matter.
void TestTender::tenderRules_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QStringList>("lines");   // "cash 1.00", "fs 2.00", item "12.34" ...
    QTest::addColumn<QString>("customer");    // "" walk-in, "limit" on file with that limit, "missing"
    QTest::addColumn<QString>("expected");    // "partial", "finishes" or the refusal's title

    // One line of $12.34 that food stamps cannot pay, shared by the rows that need nothing
    // special.
    const QStringList sale = {"item 12.34"};
    QTest::newRow("cash partial") << "Cash" << "5.00" << sale << "" << "partial";
    QTest::newRow("cash covers") << "Cash" << "20.00" << sale << "" << "finishes";
    // The cash line already covers the $1.00 item, so nothing is due and another tender is
    // refused, whatever its amount.
    QTest::newRow("nothing due") << "Cash" << "1.00" << QStringList{"item 1.00", "cash 1.00"} << "" << "Balance...";
    // Check and credit leave 12.34 - 2.00 = $10.34 due. A third tender of $1.00 would need a
    // fourth after it, so it is refused; the next row offers the full $10.34 and finishes.
    QTest::newRow("third must finish") << "Debit Card" << "1.00" << QStringList{"item 12.34", "check 1.00", "credit 1.00"}
                                       << "" << "Tender...";
    QTest::newRow("third finishes") << "Debit Card" << "10.34" << QStringList{"item 12.34", "check 1.00", "credit 1.00"}
                                    << "" << "finishes";
    // The $20.00 would cover the $9.34 still due, but three tenders already stand, and their
    // number decides before the amount.
    QTest::newRow("never a fourth") << "Cash" << "20.00"
                                    << QStringList{"item 12.34", "check 1.00", "credit 1.00", "debit 1.00"} << ""
                                    << "Tender Types...";
    // Half a dollar in cash stands already. Food stamps have to come before other tenders, so they
    // are refused although $2.00 of the goods is eligible.
    QTest::newRow("food stamp not first") << "Food Stamp" << "2.00" << QStringList{"fsitem 2.00", "item 1.00", "cash 0.50"}
                                          << "" << "Food stamp...";
    QTest::newRow("food stamp no eligible") << "Food Stamp" << "2.00" << sale << "" << "Not allowed...";
    // $50.00 against $2.00 of eligible goods still leaves the other item's $1.00 due. The surplus
    // does not pay for it, so the sale is not finished.
    QTest::newRow("food stamp mixed is partial") << "Food Stamp" << "50.00" << QStringList{"fsitem 2.00", "item 1.00"}
                                                 << "" << "partial";
    QTest::newRow("food stamp covers") << "Food Stamp" << "2.00" << QStringList{"fsitem 2.00"} << "" << "finishes";
    // Unlike cash, a house account gives no change: $13.00 on a due of $12.34 is refused even with
    // a limit of $100.
    QTest::newRow("house over tender") << "House Account" << "13.00" << sale << "100" << "Over tender...";
    QTest::newRow("house walk-in") << "House Account" << "5.00" << sale << "" << "BrisquelPos";
    QTest::newRow("house not on file") << "House Account" << "5.00" << sale << "missing" << "Credit Limit...";
    // The limit is inclusive: $12.00 refuses a charge of $12.34, and the next row's limit of
    // exactly $12.34 lets it through.
    QTest::newRow("house over limit") << "House Account" << "12.34" << sale << "12.00" << "Credit Limit...";
    QTest::newRow("house within limit") << "House Account" << "12.34" << sale << "12.34" << "finishes";
    // The $5.00 offered would fit the $9.00 limit alone. With the $5.00 house line already on the
    // sale it makes $10.00, and that is refused.
    QTest::newRow("earlier house lines count") << "House Account" << "5.00" << QStringList{"item 12.34", "house 5.00"}
                                               << "9.00" << "Credit Limit...";
    // Goods rung back while the house account stands: it never pays more than the goods.
    QTest::newRow("house above the goods left") << "Cash" << "-10.49"
                                                << QStringList{"item 12.34", "house 12.00", "item -10.83"} << "100"
                                                << "Over tender...";
    // The goods left are 12.34 - 10.83 = $1.51 and the house account pays $1.00 of them, so $0.51
    // in cash finishes. In the row above the same $1.51 stands against a house line of $12.00; the
    // cash of -$10.49 equals the due exactly and is refused all the same.
    QTest::newRow("house within the goods left") << "Cash" << "0.51"
                                                 << QStringList{"item 12.34", "house 1.00", "item -10.83"} << "100"
                                                 << "finishes";
    // The limit is checked again for a tender of another type: the $5.00 house line is above the
    // $4.00 limit, so even cash that covers the $7.34 due cannot finish the sale.
    QTest::newRow("cash after house over a lowered limit") << "Cash" << "10.00" << QStringList{"item 12.34", "house 5.00"}
                                                           << "4.00" << "Credit Limit...";
}

// Builds the sale from the row's words, asks decideTender() and compares one word with the answer.
// The names given to QFETCH must match the column names of tenderRules_data().
void TestTender::tenderRules()
{
    QFETCH(QString, type);
    QFETCH(QString, amount);
    QFETCH(QStringList, lines);
    QFETCH(QString, customer);
    QFETCH(QString, expected);
    Sale sale;
    for (const QString &l : lines) {
        // A row's entry is a kind and an amount with exactly one space between them; p[1] is read
        // without a check.
        const QStringList p = l.split(' ');
        const Money m = Money::parse(p[1]);
        if (p[0] == "item")
            sale.lines.push_back(item(p[1].toLatin1(), "0", false));
        else if (p[0] == "fsitem")
            sale.lines.push_back(item(p[1].toLatin1(), "0", true));
        else {
            // A kind not named here falls through to food stamp, so a new kind of tender needs its
            // own branch or its rows test the wrong thing.
            const QString marker = p[0] == "cash" ? Markers::kCash : p[0] == "check" ? Markers::kCheck
                : p[0] == "credit" ? Markers::kCreditCard : p[0] == "debit" ? Markers::kDebitCard
                : p[0] == "house" ? Markers::kHouseAccount : Markers::kFoodStamp;
            sale.lines.push_back(SaleLine::tender(marker, m));
        }
    }
    TenderCase c;
    c.tenderType = type;
    c.amount = Money::parse(amount);
    c.facts = SaleFacts::of(sale);
    c.counterTotal = computeTotals(sale).total;
    // Food stamps are measured against the eligible goods alone, other tenders against the whole
    // total. In the row "food stamp mixed is partial" the due is $2.00 while the counter's total
    // is $3.00.
    c.due = type == "Food Stamp" ? c.facts.foodStampTotal : c.counterTotal;
    // The customer is handed over as a function, not as a value, so the decision can look it up
    // when it needs it. The column's text is captured by copy. "" is the walk-in customer with
    // number "0", "missing" is attached but not on file, and a number such as "12.00" is a
    // customer on file with that credit limit.
    c.customer = [customer] {
        TenderCustomer t;
        t.attached = !customer.isEmpty();
        t.customerId = t.attached ? "5" : "0";
        t.onFile = t.attached && customer != "missing";
        t.creditLimit = Money::parse(customer);
        return t;
    };
    const TenderDecision d = decideTender(c);
    // A refusal is known by the title of its message, so one text column can hold all three
    // outcomes. Changing a title in the program breaks the rows that name it.
    const QString got = d.outcome == TenderDecision::Outcome::Partial    ? "partial"
                        : d.outcome == TenderDecision::Outcome::Finishes ? "finishes"
                                                                         : d.refusal.title;
    QCOMPARE(got, expected);
    // An accepted food-stamp tender adds two lines, and the exemption of the tax has to come
    // first. QCOMPARE leaves the function when the size is wrong, so the index after it is in
    // range.
    if (type == "Food Stamp" && d.outcome != TenderDecision::Outcome::Refused) {
        QCOMPARE(d.lines.size(), size_t(2)); // the exemption, then the food-stamp line
        QCOMPARE(d.lines[0].kind, LineKind::TaxExempt);
    }
}

// The same sale runs on both counters and must store the same rows and send the same bytes to the
// devices.
void TestTender::cashSaleWithChange_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("keyboard counter") << false;
    QTest::newRow("touch counter") << true;
}

// Follows one plain sale through all it touches: invoice, cashier's log, last invoice, the day's
// copy, counter, drawers, pole display and shift count. Item 1001 comes to $10.83 with tax and
// 1002 to $1.51, together $12.34; $20.00 in cash gives $7.66 back.
void TestTender::cashSaleWithChange()
{
    QFETCH(bool, touch);
    Fixture f;
    setUpStore();
    Pty usbDrawer, serialDrawer, pole;
    // Declared after the Pty objects on purpose: locals are destroyed in reverse order, so this
    // one goes first, while the terminals still exist.
    PortsClosedFirst closeFirst;
    StationSettings::set(StationSettings::kUsbDrawerPort, usbDrawer.path());
    StationSettings::set(StationSettings::kSerialDrawerPort, serialDrawer.path());
    StationSettings::set(StationSettings::kPoleDisplayPort, pole.path());
    CounterBase *c = openCounter(touch);
    ring(c, "1001");
    ring(c, "1002");
    QCOMPARE(c->totals().total.toDollars(), QString("$12.34"));
    const qint64 id = c->invoiceNumber().toLongLong();
    // The shift count is compared with its value before the sale, so the case does not depend on
    // where the count starts.
    const int salesBefore = shift().gShiftQtyNumSales;
    // Takes away what ringing the items wrote to the pole display. The comparison further down is
    // exact and expects the change text alone.
    pole.drain();

    ChangeSeen seen;
    // Has to come before the tender: the change screen has come and gone by the time tenderTyped()
    // returns, and its amounts are read from here afterwards.
    seen.arm();
    // Amounts are typed without a decimal point: "2000" is $20.00.
    tenderTyped(c, "2000", Qt::Key_F1);
    QVERIFY(seen.shown);
    QCOMPARE(seen.change, QString("$7.66"));
    QCOMPARE(seen.foodStampChange, QString());
    QVERIFY(f.shown.empty());

    QCOMPARE(invoiceMoney(id, "Change"), Money::parse("7.66"));
    QCOMPARE(invoiceMoney(id, "Cash"), Money::dollars(20));
    // TenderC is what the customer handed over, $20.00, and TenderAmount further down is what the
    // sale cost him, $12.34. Their difference is the change of $7.66.
    QCOMPARE(invoiceMoney(id, "TenderC"), Money::dollars(20));
    QCOMPARE(invoiceMoney(id, "OrderTotal"), Money::parse("12.34"));
    QCOMPARE(invoiceMoney(id, "OrderSubTotal"), Money::parse("11.51"));
    QCOMPARE(invoiceMoney(id, "OrderTax"), Money::parse("0.83"));
    QCOMPARE(invoiceMoney(id, "TenderAmount"), Money::parse("12.34"));
    // Each tender's name is followed by three asterisks, also when there is just one.
    QCOMPARE(one(R"(SELECT "MethodPayment" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toString(), QString("Cash***"));
    QCOMPARE(one(R"(SELECT "ItemQty" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toInt(), 2);
    QCOMPARE(one(R"(SELECT "CustomerID" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toInt(), 0);
    QCOMPARE(count("LiveCashierData", R"("OtherDescription" = 'Tender' AND "CashierID" = '7' AND "Cash" = ?)",
                   {Money::dollars(20).toDb()}),
             1);
    QCOMPARE(one(R"(SELECT "LastInvoice" FROM "LastInv")").toString(), QString::number(id));
    QCOMPARE(one(R"(SELECT "WicOrCash" FROM "LastInv")").toString(), QString("Cash"));
    QCOMPARE(count("Open_Shift", R"("InvoiceID" = ? AND "Cash" = ? AND "MethodPayment" = 'Cash***')",
                   {id, Money::dollars(20).toDb()}),
             1);

    // The counter is clear, for the next sale; the drawers opened and the
    // customer read the change.
    QVERIFY(c->sale().lines.empty());
    QCOMPARE(c->invoiceNumber(), QString());
    QCOMPARE(text(c, "txtTotal"), QString("$0.00"));
    QVERIFY(c->isEnabled());
    // With no lines on the counter there is nothing to pay, so the quick tender keys are off until
    // the next item is rung.
    QVERIFY(!c->quickTenderEnabled("Cash") && !c->quickTenderEnabled("Check"));
    QCOMPARE(c->customerId(), QString("0"));
    QVERIFY(!frmTenderIt::instance()->isVisible());
    QCOMPARE(usbDrawer.received(), QByteArray("\x07\x08"));
    QCOMPARE(serialDrawer.received(), QByteArray("Z\r\n"));
    QCOMPARE(pole.received(), (QChar(31) + QString("CHANGE:  $7.66           THANK YOU")).toLatin1());
    // The count goes up both in memory and, one line down, in the stored settings of cashier 7.
    // One without the other would show a different count after a restart.
    QCOMPARE(shift().gShiftQtyNumSales, salesBefore + 1);
    QCOMPARE(Settings::get("7", "QtyNumSales"), QString::number(salesBefore + 1));

    // The next item starts a new invoice.
    ring(c, "1002");
    // An invoice number is taken by the first item and not at the end of the last sale: the field
    // was empty above and gets a higher number here.
    QVERIFY(c->invoiceNumber().toLongLong() > id);
}

// A payment in two parts. The $5.00 check leaves $7.34 of the $12.34, and $10.00 in cash then
// finishes with $2.66 change.
void TestTender::checkThenCash()
{
    Fixture f;
    setUpStore();
    CounterBase *c = openCounter(false);
    ring(c, "1001");
    ring(c, "1002");
    const qint64 id = c->invoiceNumber().toLongLong();
    tenderTyped(c, "500", Qt::Key_F3);
    // Partial: a tender line, the check key off, $7.34 still due.
    QCOMPARE(c->sale().lines.size(), size_t(3));
    // Rows 0 and 1 are the items, so the tender is row 2. Its total is negative, which is how the
    // sum of the lines becomes the amount still due.
    QCOMPARE(c->saleModel().cell(2, SaleTableModel::ColCode), Markers::kCheck);
    QCOMPARE(c->saleModel().cell(2, SaleTableModel::ColTotal), QString("-$5.00"));
    QVERIFY(!c->quickTenderEnabled("Check"));
    QVERIFY(c->quickTenderEnabled("Cash"));
    QCOMPARE(text(c, "txtTotal"), QString("$7.34"));
    QVERIFY(c->isEnabled());
    // A partial payment writes no tender row for the cashier yet; that waits for the tender that
    // finishes the sale.
    QCOMPARE(count("LiveCashierData", R"("OtherDescription" = 'Tender')"), 0);

    // The cash key without an amount: the screen offers the $7.34 due.
    QTest::keyClick(plu(c), Qt::Key_F1);
    frmTenderIt *t = frmTenderIt::instance();
    QVERIFY(t->isVisible());
    QCOMPARE(t->lblTenderType->text(), QString("Cash"));
    QCOMPARE(t->txtAmount->text(), QString("$7.34"));
    // The counter is disabled while the tender screen is open, so no item can change the due under
    // it.
    QVERIFY(!c->isEnabled());
    // The first digit replaces the $7.34 offered, so "1000" reads $10.00.
    QTest::keyClicks(t->txtAmount, "1000");
    QCOMPARE(t->txtAmount->text(), QString("$10.00"));
    ChangeSeen seen;
    seen.arm();
    QTest::keyClick(t->txtAmount, Qt::Key_Return);
    QCOMPARE(seen.change, QString("$2.66"));
    QCOMPARE(invoiceMoney(id, "Check"), Money::dollars(5));
    QCOMPARE(invoiceMoney(id, "Cash"), Money::dollars(10));
    QCOMPARE(invoiceMoney(id, "Change"), Money::parse("2.66"));
    // The names are stored in a fixed order and not in the order taken: the check came first here
    // but stands after the cash.
    QCOMPARE(one(R"(SELECT "MethodPayment" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toString(),
             QString("Cash***Check***"));
}

// $1.00 by check and $2.00 by credit card leave $9.34. The refused third tender of $3.00 must
// leave lines and due as they were, so that the same key with the full $9.34 then finishes the
// sale.
void TestTender::threeTendersAtMost()
{
    Fixture f;
    setUpStore();
    CounterBase *c = openCounter(true);
    ring(c, "1001");
    ring(c, "1002");
    const qint64 id = c->invoiceNumber().toLongLong();
    tenderTyped(c, "100", Qt::Key_F3);
    tenderTyped(c, "200", Qt::Key_F2);
    QCOMPARE(c->sale().lines.size(), size_t(4));
    // A third tender must finish the sale.
    tenderTyped(c, "300", Qt::Key_F4);
    QCOMPARE(f.shown.back().title, QString("Tender..."));
    QCOMPARE(c->sale().lines.size(), size_t(4));
    QCOMPARE(text(c, "txtTotal"), QString("$9.34"));
    ChangeSeen seen;
    seen.arm();
    tenderTyped(c, "934", Qt::Key_F4);
    QCOMPARE(seen.change, QString("$0.00"));
    // Taken as check, credit card, debit card; stored with the check last.
    QCOMPARE(one(R"(SELECT "MethodPayment" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toString(),
             QString("Credit Card***Debit Card***Check***"));
    QCOMPARE(invoiceMoney(id, "DebitCard"), Money::parse("9.34"));
}

// Food stamps pay for eligible goods without tax. Item 2001 costs $9.75 and $0.80 tax; food stamps
// need only the $9.75, so $10.00 gives $0.25 back. That is food-stamp change and is kept apart
// from cash change, on the screen and on the invoice.
void TestTender::foodStampSale()
{
    Fixture f;
    setUpStore();
    CounterBase *c = openCounter(false);
    ring(c, "2001");
    const qint64 id = c->invoiceNumber().toLongLong();
    QCOMPARE(c->totals().total.toDollars(), QString("$10.55")); // 9.75 and 0.80 tax

    // The food-stamp screen asks for the eligible goods only.
    QTest::keyClick(plu(c), Qt::Key_F6);
    frmTenderIt *t = frmTenderIt::instance();
    QCOMPARE(t->txtTotal->text(), QString("$9.75"));
    QTest::keyClicks(t->txtAmount, "1000");
    ChangeSeen seen;
    seen.arm();
    t->cmdOk->click();
    QCOMPARE(seen.change, QString("$0.00"));
    QCOMPARE(seen.foodStampChange, QString("$0.25"));
    QCOMPARE(invoiceMoney(id, "FoodStamp"), Money::dollars(10));
    QCOMPARE(invoiceMoney(id, "FSChange"), Money::parse("0.25"));
    QCOMPARE(invoiceMoney(id, "Change"), Money());
    // The tax taken off is stored as a negative amount and OrderTotal keeps the full $10.55.
    // TenderAmount is the sum of the two: 10.55 - 0.80 = $9.75.
    QCOMPARE(invoiceMoney(id, "TaxExempt"), -Money::parse("0.80"));
    QCOMPARE(invoiceMoney(id, "OrderTotal"), Money::parse("10.55"));
    QCOMPARE(invoiceMoney(id, "TenderAmount"), Money::parse("9.75"));
    QCOMPARE(one(R"(SELECT "MethodPayment" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toString(),
             QString("Food Stamp***"));

    // On a sale that also holds other goods, food stamps pay the eligible
    // part and the rest is still due, with the food-stamp change kept for
    // the finishing tender.
    ring(c, "2002");
    ring(c, "1002");
    const qint64 second = c->invoiceNumber().toLongLong();
    tenderTyped(c, "500", Qt::Key_F6);
    // Two items, then the exemption and the food-stamp line, in that order.
    QCOMPARE(c->sale().lines.size(), size_t(4));
    QCOMPARE(c->saleModel().cell(2, SaleTableModel::ColCode), Markers::kTaxExempt);
    QCOMPARE(c->saleModel().cell(3, SaleTableModel::ColCode), Markers::kFoodStamp);
    QVERIFY(!c->quickTenderEnabled("Food Stamp"));
    // $5.00 in food stamps paid the $2.00 of item 2002. The $3.00 over is not set against the
    // $1.51 of item 1002, which stays due in full and is paid with $2.00 in cash.
    QCOMPARE(text(c, "txtTotal"), QString("$1.51"));
    seen.arm();
    tenderTyped(c, "200", Qt::Key_F1);
    QCOMPARE(seen.change, QString("$0.49"));
    QCOMPARE(seen.foodStampChange, QString("$3.00"));
    QCOMPARE(invoiceMoney(second, "FSChange"), Money::dollars(3));
    QCOMPARE(invoiceMoney(second, "FoodStamp"), Money::dollars(5));
    QCOMPARE(invoiceMoney(second, "Cash"), Money::dollars(2));
}

void TestTender::evenExchangeIsFinished()
{
    // A return and a sale of the same amount: nothing is due, and Tender It
    // finishes the sale like any other.
    Fixture f;
    setUpStore();
    // Both counters run on the same store, one after the other, so the second pass also shows that
    // the first left nothing in its way.
    for (bool touch : {false, true}) {
        CounterBase *c = openCounter(touch);
        ring(c, "1002");
        // Returns is ticked for the second item, so it counts as -$1.51 against the $1.51 rung
        // before.
        QTest::keyClick(plu(c), Qt::Key_F6, Qt::ShiftModifier); // Returns
        ring(c, "1002");
        QCOMPARE(c->totals().total, Money());
        const qint64 id = c->invoiceNumber().toLongLong();
        ChangeSeen seen;
        seen.arm();
        QTest::keyClick(plu(c), Qt::Key_F3, Qt::ShiftModifier); // Tender It
        QVERIFY(seen.shown);
        QCOMPARE(seen.change, QString("$0.00"));
        QVERIFY(c->sale().lines.empty());
        QVERIFY(c->isEnabled());
        // The amount is zero, so comparing amounts would not show whether the column was written.
        // The test asks for null instead.
        QCOMPARE(one(R"(SELECT "TenderC" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).isNull(), false);
        QCOMPARE(invoiceMoney(id, "OrderTotal"), Money());
        QCOMPARE(one(R"(SELECT "LastInvoice" FROM "LastInv")").toLongLong(), id);
        QCOMPARE(count("Open_Shift", R"("InvoiceID" = ?)", {id}), 1);
        // This counts over the whole table and is 1 on the second pass too, so the tender rows
        // must not pile up from sale to sale.
        QCOMPARE(count("LiveCashierData", R"("OtherDescription" = 'Tender')"), 1);
        // The counter goes before the next one is opened, so just one is loaded at a time.
        delete c;
    }
}

void TestTender::foodStampsPayTheirAmount_data()
{
    // 2001: $9.75 eligible, taxed (0.80); 1002: $1.51 not eligible.
    QTest::addColumn<QStringList>("codes");
    // The tax comes off in proportion to the goods paid. With $1.00 of the $9.75 eligible, 0.80 x
    // 1.00 / 9.75 is $0.08 after rounding, so the due falls by $1.08: from $10.55 to $9.47, or
    // from $12.06 to $10.98 with item 1002 on the sale.
    QTest::addColumn<QString>("foodStamps"); // typed before F6
    QTest::addColumn<QString>("dueAfter");   // the counter's total after the food stamps
    QTest::addColumn<QString>("cash");       // typed before F1, "" when food stamps finish the sale
    // FoodStamp, Cash, TaxExempt, OrderTotal, TenderAmount, FSChange, Change; the change screen's two amounts
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("changeScreen");
    QTest::newRow("partial $1.00 of $10.55")
        << QStringList{"2001"} << "100" << "$9.47" << "947"
        << QStringList{"1.00", "9.47", "-0.08", "10.55", "10.47", "0.00", "0.00"} << QStringList{"$0.00", ""};
    QTest::newRow("mixed $12.06") << QStringList{"2001", "1002"} << "100" << "$10.98" << "2000"
                                  << QStringList{"1.00", "20.00", "-0.08", "12.06", "11.98", "0.00", "9.02"}
                                  << QStringList{"$9.02", ""};
    // The food stamps finish the sale, so there is no due to check afterwards: dueAfter and cash
    // stay empty, and the empty cash column makes the test skip the second tender.
    QTest::newRow("exact") << QStringList{"2001"} << "975" << "" << ""
                           << QStringList{"9.75", "0.00", "-0.80", "10.55", "9.75", "0.00", "0.00"}
                           << QStringList{"$0.00", ""};
    QTest::newRow("over by $0.25") << QStringList{"2001"} << "1000" << "" << ""
                                   << QStringList{"10.00", "0.00", "-0.80", "10.55", "9.75", "0.25", "0.00"}
                                   << QStringList{"$0.00", "$0.25"};
    QTest::newRow("mixed, all eligible paid") << QStringList{"2001", "1002"} << "975" << "$1.51" << "151"
                                              << QStringList{"9.75", "1.51", "-0.80", "12.06", "11.26", "0.00", "0.00"}
                                              << QStringList{"$0.00", ""};
}

// Pays with food stamps, then with cash if the row has any, and compares the change screen, the
// stored invoice and the printed receipt with the same row, so the three cannot drift apart.
void TestTender::foodStampsPayTheirAmount()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, foodStamps);
    QFETCH(QString, dueAfter);
    QFETCH(QString, cash);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, changeScreen);
    Fixture f;
    setUpStore();
    CounterBase *c = openCounter(false);
    for (const QString &code : codes)
        ring(c, code);
    const qint64 id = c->invoiceNumber().toLongLong();
    ChangeSeen seen;
    // The watch is set just before the tender that finishes the sale. For a row with cash that is
    // the second one, and the first must show no change screen.
    if (cash.isEmpty())
        seen.arm();
    tenderTyped(c, foodStamps, Qt::Key_F6);
    if (!cash.isEmpty()) {
        // A partial payment: the due falls by what was tendered and the
        // tax of the share paid.
        QCOMPARE(c->totals().total.toDollars(), dueAfter);
        QVERIFY(!seen.shown);
        // Nothing is added while the food stamps stand: no item, no quantity.
        const size_t lines = c->sale().lines.size();
        // The exemption was worked out from the goods on the sale. Another item would change the
        // share that was paid, so the line count must stay the same.
        ring(c, "2002");
        QCOMPARE(c->sale().lines.size(), lines);
        QCOMPARE(f.shown.back().title, QString("Add items..."));
        auto *grid = c->findChild<QTableView *>("flxgInvoiceList");
        grid->setCurrentIndex(grid->model()->index(0, SaleTableModel::ColDescription));
        // The dialogs are registered so that the quantity dialog could open. Without this, finding
        // no frmQty would prove nothing about the refusal.
        registerCounterDialogs();
        const size_t shown = f.shown.size();
        // The signal is sent directly, as a double-click on the first line would send it. One more
        // message and no dialog is the refusal.
        emit grid->doubleClicked(grid->currentIndex());
        QVERIFY(!frmQty::instance());
        QCOMPARE(f.shown.size(), shown + 1);
        QCOMPARE(c->totals().total.toDollars(), dueAfter);
        plu(c)->clear(); // the refused code stays in the box until the cashier clears it
        seen.arm();
        tenderTyped(c, cash, Qt::Key_F1);
    }
    QVERIFY(seen.shown);
    QCOMPARE(QStringList({seen.change, seen.foodStampChange}), changeScreen);
    // In the order of the row's stored column; the two lists have to change together.
    const QStringList columns{"FoodStamp", "Cash", "TaxExempt", "OrderTotal", "TenderAmount", "FSChange", "Change"};
    QStringList got;
    for (const QString &column : columns)
        got << invoiceMoney(id, column).toPlain();
    QCOMPARE(got, stored);
    QVERIFY(c->sale().lines.empty());

    // The receipt's change lines are the change screen's; the net total after the exemption shows.
    Report r;
    QVERIFY2(r.open("CashReceipt.rpt"), qPrintable(r.error()));
    QVERIFY(r.setParameter("InvoiceID", id));
    // Runs of spaces and line breaks become single spaces, so a label and its amount can be
    // searched for as one text, whatever the layout puts between them.
    const QString text = r.text().simplified();
    // The search minds upper and lower case, so "Change" does not match the "change" in "Food
    // stamp change".
    QVERIFY2(text.contains("Change " + changeScreen[0]), qPrintable(text));
    QCOMPARE(text.contains("Food stamp change"), !changeScreen[1].isEmpty());
    if (!changeScreen[1].isEmpty())
        QVERIFY2(text.contains("Food stamp change " + changeScreen[1]), qPrintable(text));
    // stored[4] is TenderAmount, the total less the exempted tax: $10.47 in the first row, 10.55 -
    // 0.08.
    QVERIFY2(text.contains("Total after exemption " + Money::parse(stored[4]).toCurrency()), qPrintable(text));
}

// Goes through a house-account sale of $12.34 in three tries: as a walk-in, with a limit that is
// too low, and with one that is high enough. The two refusals must leave the two items as they
// are.
void TestTender::houseAccount()
{
    Fixture f;
    setUpStore();
    // Two customers share a number: the sale's CustomerID decides.
    addCustomer("C100", "100", "1.00");
    // The limit comes before the balance: this customer may owe $10.00 and owes $5.00. The other
    // one with the same number has a limit of $100, which would have let the sale through.
    const qint64 id = addCustomer("C100", "10.00", "5.00");
    CounterBase *c = openCounter(false);
    ring(c, "1001");
    ring(c, "1002");
    const qint64 invoice = c->invoiceNumber().toLongLong();

    // Walk-in: refused, and hold, cancel and remove are given back.
    tenderTyped(c, "1234", Qt::Key_F5);
    QCOMPARE(f.shown.back().title, QString("BrisquelPos"));
    QVERIFY(c->actionEnabled(CounterWorkspace::Action::Cancel));
    QCOMPARE(c->sale().lines.size(), size_t(2));

    attachCustomer(*c, id, "C100");
    tenderTyped(c, "1234", Qt::Key_F5);
    QCOMPARE(f.shown.back().title, QString("Credit Limit..."));
    QVERIFY(f.shown.back().text.contains("Customer Credit Limit is $10.00"));
    QCOMPARE(c->sale().lines.size(), size_t(2));

    // The limit is raised in the database while the customer is already attached, so the next try
    // passes only if the tender reads it afresh.
    gConn().exec(R"(UPDATE "Customers" SET "CreditLimit" = ? WHERE "CustomerID" = ?)", {Money::dollars(50).toDb(), id});
    ChangeSeen seen;
    seen.arm();
    tenderTyped(c, "1234", Qt::Key_F5);
    QVERIFY(seen.shown);
    QCOMPARE(seen.change, QString("$0.00"));
    // The charge is added to what was owed: 5.00 + 12.34 = $17.34. The namesake's $1.00 must not
    // move, which shows that the update goes by CustomerID and not by the number.
    QCOMPARE(Money::fromDb(one(R"(SELECT "Balance" FROM "Customers" WHERE "CustomerID" = ?)", {id})),
             Money::parse("17.34"));
    QCOMPARE(Money::fromDb(one(R"(SELECT "Balance" FROM "Customers" WHERE "CustomerID" <> ? AND "CustomerNumber" = 'C100')",
                               {id})),
             Money::dollars(1));
    QCOMPARE(invoiceMoney(invoice, "HouseAccount"), Money::parse("12.34"));
    QCOMPARE(one(R"(SELECT "CustomerID" FROM "Invoices" WHERE "InvoiceID" = ?)", {invoice}).toLongLong(), id);
    QCOMPARE(count("LiveCashierData", R"("OtherDescription" = 'Tender' AND "CustomerID" = ?)", {QString::number(id)}), 1);
    QCOMPARE(c->customerId(), QString("0")); // back to the walk-in customer
}

// A house-account tender stands; the cashier ticks Returns and rings an item
// back: refused, the account is never charged above the goods.
void TestTender::houseAccountAboveTheGoods()
{
    Fixture f;
    setUpStore();
    const qint64 id = addCustomer("C7", "100");
    CounterBase *c = openCounter(false);
    ring(c, "1001");
    ring(c, "1002");
    attachCustomer(*c, id, "C7");
    tenderTyped(c, "1200", Qt::Key_F5);
    // 12.34 - 12.00 leaves $0.34. Taking back item 1001 for $10.83 would leave $1.51 of goods
    // under a charge of $12.00.
    QCOMPARE(c->totals().total, Money::parse("0.34"));
    c->findChild<QCheckBox *>("chkReturn")->click();
    ring(c, "1001");
    QCOMPARE(f.shown.back().text, QString("You cannot over-tender in house account."));
    QCOMPARE(c->sale().lines.size(), size_t(3));
    QCOMPARE(c->totals().total, Money::parse("0.34"));
    // The two items are the only detail rows. The house-account line is the third line on the
    // counter but no row of its own here, and the refused return has left none.
    QCOMPARE(count("InvoiceDetails", R"("OrderID" = ?)", {c->invoiceNumber().toLongLong()}), 2);
}

// A return of $1.51 refunded with $1.00 and $0.51 in change: the invoice
// keeps what the change screen said, and the drawer is $1.51 down.
void TestTender::refundGivenShort()
{
    Fixture f;
    setUpStore();
    CounterBase *c = openCounter(false);
    c->findChild<QCheckBox *>("chkReturn")->click();
    ring(c, "1002");
    const qint64 id = c->invoiceNumber().toLongLong();
    QCOMPARE(c->totals().total, -Money::parse("1.51"));
    QTest::keyClick(plu(c), Qt::Key_F1);
    frmTenderIt *t = frmTenderIt::instance();
    QTest::keyClicks(t->txtAmount, "100");
    // The screen opened on a negative due, so the digits typed stay negative.
    QCOMPARE(t->txtAmount->text(), QString("($1.00)"));
    ChangeSeen seen;
    seen.arm();
    t->cmdOk->click();
    QCOMPARE(seen.change, QString("$0.51"));
    QCOMPARE(invoiceMoney(id, "Cash"), -Money::dollars(1));
    QCOMPARE(invoiceMoney(id, "Change"), Money::parse("0.51"));
    // Both the refund and the change leave the drawer: -1.00 - 0.51 = -$1.51, the full value of
    // the returned item.
    QCOMPARE(shiftTotals("7").cash, -Money::parse("1.51"));
}

void TestTender::keypadAndQuickCash()
{
    Fixture f;
    setUpStore();
    StationSettings::setOn(StationSettings::kOnScreenKeyboard, true);
    CounterBase *c = openCounter(false);
    ring(c, "1001");
    ring(c, "1002");
    const qint64 id = c->invoiceNumber().toLongLong();
    QTest::keyClick(plu(c), Qt::Key_F1);
    frmTenderIt *t = frmTenderIt::instance();
    QVERIFY(t->fraButt->isVisible());
    // Presses a keypad button by its place in the array, so a new order of the buttons breaks the
    // numbers below.
    auto key = [t](int index) { t->cmdBtnLetter.at(index)->click(); };
    key(41); // 1
    key(42); // 2
    QCOMPARE(t->txtAmount->text(), QString("$0.12"));
    key(31); // backspace
    QCOMPARE(t->txtAmount->text(), QString("$0.01"));
    key(7);  // $5
    key(9);  // $20: the amount is $20.00, never "$5.0020.00"
    QCOMPARE(t->txtAmount->text(), QString("$20.00"));
    key(9);
    QCOMPARE(t->txtAmount->text(), QString("$20.00"));
    ChangeSeen seen;
    seen.arm();
    key(5);  // Enter
    QCOMPARE(seen.change, QString("$7.66"));
    QCOMPARE(invoiceMoney(id, "Cash"), Money::dollars(20));

    // Without the on-screen keyboard the keypad is hidden.
    StationSettings::setOn(StationSettings::kOnScreenKeyboard, false);
    // The same screen object is opened a second time, so the setting has to be read at each
    // opening and not once when the screen is built.
    ring(c, "1002");
    QTest::keyClick(plu(c), Qt::Key_F1);
    QVERIFY(!t->fraButt->isVisible());
    // Escape leaves without a tender: the counter is enabled again and the item is still on it.
    QTest::keyClick(t->txtAmount, Qt::Key_Escape);
    QVERIFY(!t->isVisible());
    QVERIFY(c->isEnabled());
    QCOMPARE(c->sale().lines.size(), size_t(1));
}

// Finishing is all or nothing. The sale has $7.34 left after a check of $5.00; the house account
// is to pay that, but the write of the day's copy is made to fail, and the writes before it must
// be undone with it.
void TestTender::failedFinishKeepsTheSale()
{
    Fixture f;
    setUpStore();
    Pty drawer;
    PortsClosedFirst closeFirst;
    StationSettings::set(StationSettings::kSerialDrawerPort, drawer.path());
    const qint64 customer = addCustomer("C7", "100");
    CounterBase *c = openCounter(false);
    ring(c, "1001");
    ring(c, "1002");
    attachCustomer(*c, customer, "C7");
    const qint64 id = c->invoiceNumber().toLongLong();
    tenderTyped(c, "500", Qt::Key_F3);
    // The day's copy is the last write of the finishing: it fails.
    gConn().exec(R"(CREATE TRIGGER "fail_shift" BEFORE INSERT ON "Open_Shift"
                    BEGIN SELECT RAISE(ABORT, 'disk full'); END)");
    // The driver's text goes to the log; the cashier reads a plain sentence.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not finished.*disk full"));
    // The warning announced above must really appear in the log during this tender, or Qt Test
    // fails the case.
    tenderTyped(c, "734", Qt::Key_F5);
    QCOMPARE(f.shown.back().title, QString("Failed..."));
    QVERIFY(!f.shown.back().text.contains("disk full"));
    QVERIFY(f.shown.back().text.contains("still on the counter"));

    // Nothing half written; the sale as it was, ready for another try (the
    // partial check payment stands on the invoice, as it was taken).
    QCOMPARE(invoiceMoney(id, "HouseAccount"), Money());
    QCOMPARE(invoiceMoney(id, "Check"), Money::dollars(5));
    QVERIFY(one(R"(SELECT "MethodPayment" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toString().isEmpty());
    QCOMPARE(count("LiveCashierData", R"("OtherDescription" = 'Tender')"), 0);
    // The customer started at zero and must still be there. A balance charged by a sale that was
    // not finished would be charged again by the next try.
    QCOMPARE(Money::fromDb(one(R"(SELECT "Balance" FROM "Customers" WHERE "CustomerID" = ?)", {customer})), Money());
    QCOMPARE(one(R"(SELECT "LastInvoice" FROM "LastInv")").toString(), QString());
    QCOMPARE(count("Open_Shift"), 0);
    QCOMPARE(c->sale().lines.size(), size_t(3));
    QCOMPARE(c->invoiceNumber(), QString::number(id));
    QCOMPARE(text(c, "txtTotal"), QString("$7.34"));
    QVERIFY(c->actionEnabled(CounterWorkspace::Action::Cancel));
    QVERIFY(c->isEnabled());
    // The drawer stays shut: it may open only once the sale is stored.
    QCOMPARE(drawer.received(200), QByteArray());

    gConn().exec(R"(DROP TRIGGER "fail_shift")");
    ChangeSeen seen;
    seen.arm();
    // The same tender again, on the same invoice. A balance of $7.34 and not $14.68, and a single
    // row in Open_Shift, show that the failed try left nothing to add to.
    tenderTyped(c, "734", Qt::Key_F5);
    QVERIFY(seen.shown);
    QCOMPARE(Money::fromDb(one(R"(SELECT "Balance" FROM "Customers" WHERE "CustomerID" = ?)", {customer})),
             Money::parse("7.34"));
    QCOMPARE(count("Open_Shift"), 1);
    QCOMPARE(drawer.received(), QByteArray("Z\r\n"));
}

void TestTender::touchCounterBesideTheKeyboardCounter()
{
    // Both counters are loaded, each with a sale. The screens the touch
    // counter opens (quantity, manual price, tender) act on its sale only.
    Fixture f;
    setUpStore();
    registerCounterDialogs();
    gConn().insert("Inventory", {{"UPCCode", "3001"}, {"ItemDescription", "BY WEIGHT"}, {"DeparmentID", "GROCERY"},
                                 {"Price", 0}, {"OnHand", Quantity::whole(10).toDb()}, {"ManualPrice", true}});
    // This counter stays loaded with its $10.83 sale to the end. After each step on the touch
    // counter its lines and total are checked again.
    CounterBase *keyboard = openCounter(false);
    ring(keyboard, "1001");
    const qint64 keyboardInvoice = keyboard->invoiceNumber().toLongLong();
    CounterBase *touch = openCounter(true);
    ring(touch, "1002");
    const qint64 touchInvoice = touch->invoiceNumber().toLongLong();
    QVERIFY(touchInvoice != keyboardInvoice);

    // The quantity dialog, from a double-click on the touch counter's line.
    auto *grid = touch->findChild<QTableView *>("flxgInvoiceList");
    grid->setCurrentIndex(grid->model()->index(0, SaleTableModel::ColDescription));
    // The current line is set first, then the signal is sent as a double-click would send it.
    emit grid->doubleClicked(grid->currentIndex());
    QVERIFY(frmQty::instance());
    frmQty::instance()->txtQty->setText("2");
    frmQty::instance()->cmdOK->click();
    QCOMPARE(touch->sale().lines[0].qtyText, QString("2"));
    // 2 x 1.51 = $3.02 on the touch counter, while the other counter's line keeps its quantity of
    // 1, both on screen and in the database.
    QCOMPARE(touch->totals().total.toDollars(), QString("$3.02"));
    QCOMPARE(keyboard->sale().lines[0].qtyText, QString("1"));
    QCOMPARE(keyboard->totals().total.toDollars(), QString("$10.83"));
    QCOMPARE(Quantity::fromDb(one(R"(SELECT "Qty" FROM "InvoiceDetails" WHERE "OrderID" = ?)", {keyboardInvoice})),
             Quantity::whole(1));

    // The manual price dialog rings on the touch counter.
    ring(touch, "3001");
    frmItemPrice *price = frmItemPrice::instance();
    QVERIFY(price);
    // Digits fill from the cents here too: "150" is $1.50.
    price->typeDigits("150");
    price->OK();
    QCOMPARE(touch->sale().lines.size(), size_t(2));
    QCOMPARE(touch->sale().lines[1].unitPrice, Money::parse("1.50"));
    QCOMPARE(keyboard->sale().lines.size(), size_t(1));
    QCOMPARE(count("InvoiceDetails", R"("OrderID" = ?)", {touchInvoice}), 2);

    // The tender finishes the touch counter's sale; the keyboard's waits.
    ChangeSeen seen;
    seen.arm();
    tenderTyped(touch, "2000", Qt::Key_F1);
    QVERIFY(seen.shown);
    // 3.02 + 1.50 = $4.52, and 20.00 - 4.52 = $15.48.
    QCOMPARE(seen.change, QString("$15.48"));
    QCOMPARE(invoiceMoney(touchInvoice, "Cash"), Money::dollars(20));
    QCOMPARE(invoiceMoney(touchInvoice, "OrderTotal"), Money::parse("4.52"));
    QVERIFY(touch->sale().lines.empty());
    QCOMPARE(invoiceMoney(keyboardInvoice, "Cash"), Money());
    // The order total reaches the invoice when a sale is finished, so the waiting sale still reads
    // zero here although its counter shows $10.83.
    QCOMPARE(invoiceMoney(keyboardInvoice, "OrderTotal"), Money());
    QCOMPARE(keyboard->sale().lines.size(), size_t(1));
    QCOMPARE(keyboard->invoiceNumber().toLongLong(), keyboardInvoice);
    QCOMPARE(keyboard->totals().total.toDollars(), QString("$10.83"));
}

// The amount is set flush right: $7.66 has two spaces before it and $10.25 has one, so THANK YOU
// starts at the same place in both. The text is made without a display, so no port is needed.
void TestTender::changeScreenPoleText()
{
    QCOMPARE(frmChange::poleText("$7.66"), QChar(31) + QString("CHANGE:  $7.66           THANK YOU"));
    QCOMPARE(frmChange::poleText("$10.25"), QChar(31) + QString("CHANGE: $10.25           THANK YOU"));
}

void TestTender::receiptCopies()
{
    // Missing or unreadable: one copy; a value that reads as 0: none.
    const QList<QPair<QString, int>> cases = {{"", 1}, {"  ", 1}, {"two", 1}, {"0", 0}, {"0.0", 0},
                                              {"00", 0}, {"2", 2}, {" 3 ", 3}};
    // QVERIFY2 names the setting that failed, which a plain comparison of the two numbers would
    // not.
    for (const auto &[setting, copies] : cases)
        QVERIFY2(copiesToPrint(setting) == copies, qPrintable(setting));
}

// With this setting on, the counter is hidden after the change screen and the login comes up in
// its place. The session has to remember which counter to return to, here the touch counter.
void TestTender::reloginAfterSale()
{
    Fixture f;
    setUpStore();
    StationSettings::setOn(StationSettings::kLogOnEachSale, true);
    CounterBase *c = openCounter(true);
    ring(c, "1002");
    ChangeSeen seen;
    seen.arm();
    tenderTyped(c, "151", Qt::Key_F1);
    QVERIFY(seen.shown);
    QVERIFY(!c->isVisible());
    QVERIFY(session().gReloginAfterSale);
    QCOMPARE(session().gLoginReturnCounter, int(kTouchInvoiceEntry));
    QWidget *login = nullptr;
    // The login is searched for among the open windows by its object name, and it must be visible:
    // one that was merely created does not count.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmPassLogin" && w->isVisible())
            login = w;
    QVERIFY(login);
    // cleanup() has no call of its own for the login screen, so it is removed here, before the
    // next case looks at the open windows.
    delete login;
    session().gReloginAfterSale = false;
}

void TestTender::saleOnPostgreSQL()
{
    // Comes before the Fixture, so that nothing tries to connect when there is no server to test
    // against.
    POS_REQUIRE_POSTGRES();
    Fixture f(Fixture::Engine::PostgreSQL);
    setUpStore();
    const qint64 customer = addCustomer("C9", "100", "2.50");
    CounterBase *c = openCounter(false);
    ring(c, "1001");
    ring(c, "1002");
    attachCustomer(*c, customer, "C9");
    const qint64 id = c->invoiceNumber().toLongLong();
    tenderTyped(c, "500", Qt::Key_F3);
    ChangeSeen seen;
    seen.arm();
    tenderTyped(c, "734", Qt::Key_F5);
    QVERIFY(seen.shown);
    QCOMPARE(invoiceMoney(id, "Check"), Money::dollars(5));
    QCOMPARE(invoiceMoney(id, "HouseAccount"), Money::parse("7.34"));
    QCOMPARE(one(R"(SELECT "MethodPayment" FROM "Invoices" WHERE "InvoiceID" = ?)", {id}).toString(),
             QString("House Account***Check***"));
    // 2.50 owed before and 7.34 charged now make $9.84; the $5.00 paid by check is not part of it.
    QCOMPARE(Money::fromDb(one(R"(SELECT "Balance" FROM "Customers" WHERE "CustomerID" = ?)", {customer})),
             Money::parse("9.84"));
    QCOMPARE(count("Open_Shift", R"("InvoiceID" = ?)", {id}), 1);
    QCOMPARE(one(R"(SELECT "LastInvoice" FROM "LastInv")").toString(), QString::number(id));

    // A failure on the server leaves nothing behind either.
    ring(c, "1002");
    const qint64 second = c->invoiceNumber().toLongLong();
    // PostgreSQL runs a trigger through a function, so that has to exist first. The exception
    // stops the insert into Open_Shift, as RAISE(ABORT) does in the SQLite case.
    gConn().exec(R"(CREATE FUNCTION fail_shift() RETURNS trigger LANGUAGE plpgsql AS
                    $$ BEGIN RAISE EXCEPTION 'disk full'; END $$)");
    gConn().exec(R"(CREATE TRIGGER fail_shift BEFORE INSERT ON "Open_Shift" FOR EACH ROW EXECUTE FUNCTION fail_shift())");
    // $2.00 would cover the $1.51, so the trigger is the only thing in the way of this sale.
    tenderTyped(c, "200", Qt::Key_F1);
    QCOMPARE(f.shown.back().title, QString("Failed..."));
    QCOMPARE(invoiceMoney(second, "Cash"), Money());
    // The last invoice is still the first sale's, and the item stays on the counter for another
    // try.
    QCOMPARE(one(R"(SELECT "LastInvoice" FROM "LastInv")").toString(), QString::number(id));
    QCOMPARE(c->sale().lines.size(), size_t(1));
}

// Supplies main() with a QApplication, which the screens need. The moc file has to be included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestTender)
#include "tst_tender.moc"
