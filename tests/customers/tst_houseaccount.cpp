// The house account from the account panel: payments on account (the
// open-invoice list, the account tender, the stored documents) and
// balance adjustments.
#include "customertest.h"
#include "frmAdjAmount.h"
#include "frmManagementForm.h"
#include "frmPreviewReport.h"
#include "frmOnHold.h"
#include "frmRecall.h"
#include "frmTenderROA.h"
#include "houseaccount.h"
#include "salemodel.h"
#include "statements.h"
#include "invoicedocs.h"
#include "programstate.h"
#include "shelltest.h"
#include "settings.h"
#include "timefmt.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

using namespace pos;
using namespace pos::test;

namespace {

// A finished sale of the customer charged to the house account, in the day's copy too.
qint64 houseSale(qint64 customer, const QString &amount)
{
    // The whole amount goes into HouseAccount, OrderTotal and TenderC alike, so nothing is paid at
    // the counter. The customer's Balance is not touched here: a test sets it by itself, so 100.00
    // with a 12.34 sale means 87.66 after the payment, not 100.00 plus the sale.
    const qint64 id = gConn().insert("Invoices",
                                     {{"Type", "Sales"}, {"CustomerID", customer}, {"OrderDate", dateToDb(QDate::currentDate())},
                                      {"OrderTime", "10:00 AM"}, {"HouseAccount", Money::parse(amount).toDb()},
                                      {"OrderTotal", Money::parse(amount).toDb()}, {"TenderC", Money::parse(amount).toDb()}},
                                     "InvoiceID");
    // A payment marks the sale in Open_Shift as well as in Invoices, and payment() looks for the
    // mark in both by the same InvoiceID, so the copy has to exist before anything is paid.
    InvoiceDocs::copyToOpenShift(id);
    return id;
}

// The column name is put into the SQL text because an identifier cannot be a bound value; only the
// id is bound. Callers pass fixed column names.
Money customerMoney(qint64 id, const char *column)
{
    return Money::fromDb(one(QStringLiteral(R"(SELECT "%1" FROM "Customers" WHERE "CustomerID" = ?)").arg(column), {id}));
}

// Shift+F4 on the counter, the held sale chosen and recalled.
void recallHeld(CounterBase *c, qint64 id)
{
    QTest::keyClick(plu(c), Qt::Key_F4, Qt::ShiftModifier);
    frmRecall *list = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<frmRecall *>(w); l && l->isVisible())
            list = l;
    // A failed check here returns from this helper alone. The test is marked as failed, but the
    // caller runs on with the sale not recalled.
    QVERIFY(list);
    // Column 1 holds the invoice number as text. If no row matches, the loop selects nothing and
    // the click below works on whatever selection the list already had.
    for (int r = 0; r < list->mshInvoices->rowCount(); ++r)
        if (list->mshInvoices->item(r, 1)->text() == QString::number(id))
            list->mshInvoices->selectRow(r);
    list->cmdRecall->click();
    // deleteLater only posts an event. Sending those events now destroys the closed windows before
    // the caller goes on, instead of at some later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each test builds its own Fixture and adds its own customers and sales, so expected counts such
// as "one Roa document" start from zero. Some tests go through the screens by keys and clicks,
// others call recordPayment or recordAdjustment directly to check the storing rules without a
// screen in front.
class TestHouseAccount : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerScreens(); }
    // Qt Test runs this after every test function and data row, also when a check has returned
    // early. Both screens are found through instance(), so one left open would be picked up by the
    // next test.
    void cleanup() { closeScreens({frmTenderROA::instance(), frmAdjAmount::instance()}); }

    void payment_data() { engines(); }
    void payment();
    void heldSaleIsNoCharge();
    void paymentRefusals();
    void tenderPaysWhatItWasGiven();
    void adjustments();
    void adjustmentEntry_data();
    void adjustmentEntry();
    void adjustmentRecords();
    void remitToAddress();
    void openBalances();
};

// Follows one payment from the list through the tender's boxes to the stored rows. The check given
// (20.00) differs from the invoice (12.34), so a mix-up of the two amounts shows in the balance:
// 87.66 is right, 80.00 would be the check.
void TestHouseAccount::payment()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    // Only this test takes its engine from the data row; the others run on the Fixture's default.
    Fixture f(postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite);
    setUpStore();
    signOnManager();
    const qint64 id = addFullCustomer("C9", "Ann", "Lee", 1, {{"Balance", Money::dollars(100).toDb()}});
    const qint64 sale = houseSale(id, "12.34");
    const qint64 paidBefore = houseSale(id, "3.00");
    // Only the Invoices row is marked as paid, not the Open_Shift copy, so the list is expected to
    // go by Invoices when it leaves this sale out.
    gConn().exec(R"(UPDATE "Invoices" SET "RoaTendered" = TRUE WHERE "InvoiceID" = ?)", {paidBefore});
    CounterBase *c = openCounter(false);
    attachCustomer(*c, id, "C9");
    frmCustomersInvoice *p = openPanel(c);

    QStringList listed;
    frmTenderROA *t = openTender(p, &listed);
    QCOMPARE(listed, QStringList{QString::number(sale) + " $12.34"}); // a paid sale is not listed again
    QVERIFY(t && t->isVisible());
    QCOMPARE(t->windowTitle(), QString("Tender ROA"));
    // The flag outlives the tender: it decides the caption of the next balance adjustment, as
    // adjustments() checks.
    QVERIFY(houseAccount().gPaymentForRoa);
    QVERIFY(!c->isEnabled() && !p->isEnabled());
    // The amount due starts in cash: "Change:" $0.00, OK on.
    QCOMPARE(t->txtCash->text(), QString("$12.34"));
    QCOMPARE(t->lblBalance->text(), QString("Change:"));
    QCOMPARE(t->txtBalance->text(), QString("$0.00"));
    // Exactly enough is enough: 12.34 given for 12.34 due counts as change of 0.00, not as an open
    // balance.
    QVERIFY(t->cmdOK->isEnabled());
    QVERIFY(t->txtCash->hasFocus());
    QCOMPARE(t->Label6->text(), QString("Cash"));
    // Down moves it to the debit box; Up brings it back.
    QTest::keyClick(t->txtCash, Qt::Key_Down);
    // The amount moves as a whole, so the total tendered stays at $12.34, and Label6 follows the
    // box that has the focus.
    QCOMPARE(t->txtCash->text(), QString("$0.00"));
    QCOMPARE(t->txtDebitCard->text(), QString("$12.34"));
    QCOMPARE(t->txtTotalTendered->text(), QString("$12.34"));
    QCOMPARE(t->Label6->text(), QString("DebitCard"));
    QTest::keyClick(t->txtDebitCard, Qt::Key_Up);
    QCOMPARE(t->txtCash->text(), QString("$12.34"));
    // Backspace first changes nothing; $5.00 cash leaves $7.34 to pay.
    keyIn(t->txtCash, "<");
    QCOMPARE(t->txtCash->text(), QString("$12.34"));
    // Digits enter as cents and the first one replaces the amount filled in at the start: 500
    // gives $5.00, not 12.34 with digits added.
    keyIn(t->txtCash, "500");
    QCOMPARE(t->txtCash->text(), QString("$5.00"));
    QCOMPARE(t->lblBalance->text(), QString("Balance:"));
    QCOMPARE(t->txtBalance->text(), QString("$7.34"));
    QVERIFY(t->txtBalance->styleSheet().contains("red"));
    QVERIFY(!t->cmdOK->isEnabled());
    keyIn(t->txtCheck, "1000");
    // The boxes are added up: 5.00 cash and 10.00 check make 15.00, less 12.34 due leaves 2.66.
    // Crossing the amount due switches label, colour and OK together.
    QCOMPARE(t->lblBalance->text(), QString("Change:"));
    QCOMPARE(t->txtBalance->text(), QString("$2.66"));
    QVERIFY(t->txtBalance->styleSheet().contains("green"));
    QVERIFY(t->cmdOK->isEnabled());
    // Paid by a $20.00 check: 0 in cash, 2000 in the check box, Enter.
    keyIn(t->txtCash, "<<<0");
    QCOMPARE(t->txtCash->text(), QString("$0.00"));
    // Four backspaces take away the digits of 1000 before 2000 is typed. With cash at zero the
    // change is 20.00 - 12.34 = 7.66.
    keyIn(t->txtCheck, "<<<<2000");
    QCOMPARE(t->txtBalance->text(), QString("$7.66"));
    // Armed before Enter, because the change screen comes up while that key is being handled and
    // its contents are read at that moment.
    ChangeScreen change;
    change.arm();
    QTest::keyClick(t->txtCheck, Qt::Key_Return);
    settle();
    QCOMPARE(change.money, QString("$7.66"));
    QVERIFY(!frmTenderROA::instance() || !frmTenderROA::instance()->isVisible());
    QVERIFY(!p->isVisible());
    QVERIFY(c->isEnabled());

    // The balance falls by the invoice amount, 100.00 - 12.34, and the change is not credited to
    // the account. LastPaymentAmount is likewise the 12.34 applied, not the 20.00 handed over.
    QCOMPARE(customerMoney(id, "Balance"), Money::parse("87.66"));
    QCOMPARE(customerMoney(id, "LastPaymentAmount"), Money::parse("12.34"));
    QCOMPARE(dateFromDb(one(R"(SELECT "LastPaymentDate" FROM "Customers" WHERE "CustomerID" = ?)", {id})),
             QDate::currentDate());
    const qint64 payment = change.payment.toLongLong();
    for (const char *table : {"Invoices", "Open_Shift"}) {
        const QSqlRecord doc =
            gConn().firstRow(QStringLiteral(R"(SELECT * FROM "%1" WHERE "InvoiceID" = ?)").arg(table), {payment});
        QCOMPARE(doc.value("Type").toString(), QString("Roa"));
        QCOMPARE(doc.value("CustomerID").toLongLong(), id);
        QCOMPARE(doc.value("CashierID").toString(), QString("7"));
        QCOMPARE(Money::fromDb(doc.value("Check")), Money::dollars(20));
        QCOMPARE(Money::fromDb(doc.value("Cash")), Money());
        // OrderTotal of a payment is what was given. The part applied to the account is OrderTotal
        // less Change: 20.00 - 7.66 = 12.34.
        QCOMPARE(Money::fromDb(doc.value("OrderTotal")), Money::dollars(20));
        QCOMPARE(Money::fromDb(doc.value("Change")), Money::parse("7.66"));
        QCOMPARE(Money::fromDb(doc.value("PreviousBalance")), Money::dollars(100));
        // A payment carries no house charge of its own. The paid mark is put on the sale, in both
        // tables.
        QVERIFY(doc.value("HouseAccount").isNull() || Money::fromDb(doc.value("HouseAccount")).isZero());
        QVERIFY(one(QStringLiteral(R"(SELECT "RoaTendered" FROM "%1" WHERE "InvoiceID" = ?)").arg(table), {sale}).toBool());
    }
}

// A sale put on hold keeps its house amount but must not count as owed until it is finished. The
// first half tries the list, the statement run and the payment on the held sale; the second half
// repeats all three after the recall and expects each to work.
void TestHouseAccount::heldSaleIsNoCharge()
{
    Fixture f;
    setUpStore();
    signOnManager();
    const qint64 id = addFullCustomer("C9", "Ann", "Lee", 1, {{"Balance", Money().toDb()}});
    CounterBase *c = openCounter(false);
    ring(c, "1001");
    ring(c, "1002");
    attachCustomer(*c, id, "C9");
    // Read while the sale is still on the counter, since the recall and the database checks below
    // find the sale by this number.
    const qint64 sale = c->invoiceNumber().toLongLong();
    tenderTyped(c, "500", Qt::Key_F5); // $5.00 of $12.34 on account
    // The two items come to 12.34, so 5.00 on account leaves 7.34 open and the sale can be held
    // half tendered.
    QCOMPARE(c->totals().total, Money::parse("7.34"));
    holdSale(c);
    QVERIFY(one(R"(SELECT "OnHold" FROM "Invoices" WHERE "InvoiceID" = ?)", {sale}).toBool());
    QCOMPARE(invoiceMoney(sale, "HouseAccount"), Money::dollars(5)); // kept for the recall

    // While held it is no charge: not offered for a payment, not billed, no
    // payment taken against it, the balance untouched.
    QVERIFY(openHouseInvoices(id).isEmpty());
    const qint64 early = storeRun(collectRun({}, {id}));
    // Only rows with an invoice number are counted, so the run may hold other rows for the
    // customer without failing this check.
    QCOMPARE(count("RunCustInvoices", R"("IDRun" = ? AND "InvoiceNumber" IS NOT NULL)", {QString::number(early)}), 0);
    // Called directly, past the list that would not have offered the sale, to show that
    // recordPayment itself refuses it.
    const PaymentResult refused = recordPayment(id, sale, Money::dollars(5), {Money::dollars(5), Money(), Money(), Money()}, "7");
    QCOMPARE(refused.outcome, PaymentResult::NotCharged);
    QCOMPARE(count("Invoices", R"("Type" = 'Roa')"), 0);
    QCOMPARE(customerMoney(id, "Balance"), Money());

    // Recalled, the $5.00 line removed and all $12.34 put on account.
    recallHeld(c, sale);
    // Two items and the 5.00 tender, which comes back from the hold as a line of its own.
    QCOMPARE(c->sale().lines.size(), size_t(3));
    auto *grid = c->findChild<QTableView *>("flxgInvoiceList");
    // Rows count from 0, so row 2 is the tender line. F7 acts on the current row, and removing
    // that line brings the total back from 7.34 to 12.34.
    grid->setCurrentIndex(grid->model()->index(2, SaleTableModel::ColDescription));
    QTest::keyClick(plu(c), Qt::Key_F7);
    QCOMPARE(c->totals().total, Money::parse("12.34"));
    ChangeSeen seen;
    seen.arm();
    tenderTyped(c, "1234", Qt::Key_F5);
    QVERIFY(seen.shown);
    // The finished sale replaces the amount kept from the hold; adding to it would give 17.34.
    QCOMPARE(invoiceMoney(sale, "HouseAccount"), Money::parse("12.34"));
    QCOMPARE(customerMoney(id, "Balance"), Money::parse("12.34"));
    // Neither the refused payment nor the early run may have left its mark on the sale, or it
    // would now be passed over as already paid or already billed.
    QVERIFY(!one(R"(SELECT "RoaTendered" FROM "Invoices" WHERE "InvoiceID" = ?)", {sale}).toBool());
    QVERIFY(!one(R"(SELECT "StatementRun" FROM "Invoices" WHERE "InvoiceID" = ?)", {sale}).toBool());

    // Now it is owed: offered for $12.34, billed once, paid once.
    const QList<OpenInvoice> open = openHouseInvoices(id);
    QCOMPARE(open.size(), 1);
    QCOMPARE(open[0].invoiceId, sale);
    QCOMPARE(open[0].houseAccount, Money::parse("12.34"));
    const qint64 run = storeRun(collectRun({}, {id}));
    QCOMPARE(Money::fromDb(one(R"(SELECT "InvoiceTotal" FROM "RunCustInvoices" WHERE "IDRun" = ? AND "InvoiceNumber" = ?)",
                               {QString::number(run), sale})),
             Money::parse("12.34"));
    QVERIFY(one(R"(SELECT "StatementRun" FROM "Invoices" WHERE "InvoiceID" = ?)", {sale}).toBool());
    // Pays 20.00 against 12.34: 7.66 is returned and the balance goes from 12.34 to zero.
    const PaymentResult paid = recordPayment(id, sale, Money::parse("12.34"), {Money::dollars(20), Money(), Money(), Money()}, "7");
    QCOMPARE(paid.outcome, PaymentResult::Stored);
    QCOMPARE(paid.change, Money::parse("7.66"));
    QCOMPARE(customerMoney(id, "Balance"), Money());
}

void TestHouseAccount::paymentRefusals()
{
    Fixture f;
    setUpStore();
    signOnManager();
    const qint64 id = addFullCustomer("C9", "Ann", "Lee", 1, {{"Balance", Money::dollars(100).toDb()}});
    CounterBase *c = openCounter(false);
    attachCustomer(*c, id, "C9");

    // No open invoice: the list's OK says so.
    frmCustomersInvoice *p = openPanel(c);
    // Set up before F7, because the modal list holds up the test's own code until it closes. F2 is
    // its OK and F3 leaves it.
    onModal([](QWidget *w) {
        QTest::keyClick(w, Qt::Key_F2);
        QTest::keyClick(w, Qt::Key_F3);
    });
    QTest::keyClick(p, Qt::Key_F7);
    settle();
    QCOMPARE(f.lastText(), QString("There are no Invoices in ROA."));
    QCOMPARE(f.shown.back().title, QString("None..."));
    QVERIFY(!frmTenderROA::instance());

    // Paid from a second station meanwhile: refused, nothing stored.
    const qint64 sale = houseSale(id, "12.34");
    // The tender is opened while the sale is still unpaid and the other payment is stored behind
    // it, so the check must be made again at the moment of storing.
    frmTenderROA *t = openTender(p);
    QVERIFY(t);
    QCOMPARE(recordPayment(id, sale, Money::parse("12.34"), {Money::parse("12.34"), {}, {}, {}}, "8").outcome,
             PaymentResult::Stored);
    t->cmdOK->click();
    QCOMPARE(f.lastText(), QStringLiteral("Invoice # %1 is already paid. The payment was not stored.").arg(sale));
    // The one Roa document is the other station's, and the balance has gone down once: 100.00 -
    // 12.34 = 87.66.
    QCOMPARE(count("Invoices", R"("Type" = 'Roa')"), 1);
    QCOMPARE(customerMoney(id, "Balance"), Money::parse("87.66"));
    QVERIFY(!t->isVisible());
    // The refused tender is destroyed here, so that the next openTender cannot find the old
    // instance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // "Change" refused: the payment is stored once and the screen closes.
    const qint64 second = houseSale(id, "5.00");
    // With "Change" allowed at no level, the change screen needs the supervisor override, which is
    // rejected below.
    setLevels("Change", false, false, false, false);
    p->activateWindow();
    p->setEnabled(true);
    t = openTender(p);
    QVERIFY(t);
    bool overrideOffered = false;
    onModal([&](QWidget *w) { // the supervisor override, not given
        overrideOffered = true;
        static_cast<QDialog *>(w)->reject();
    });
    t->cmdOK->click();
    settle();
    QVERIFY(overrideOffered);
    QVERIFY(!t->isVisible());
    QCOMPARE(count("Invoices", R"("Type" = 'Roa')"), 2);
    // 87.66 - 5.00: the payment stands although the change screen was refused, because it was
    // stored first.
    QCOMPARE(customerMoney(id, "Balance"), Money::parse("82.66"));
    QVERIFY(one(R"(SELECT "RoaTendered" FROM "Invoices" WHERE "InvoiceID" = ?)", {second}).toBool());
    QVERIFY(c->isEnabled());

    // A customer that is gone stops the payment before anything is written.
    const qint64 gone = addFullCustomer("C8", "Gone", "Away");
    // The sale outlives its customer, which gives recordPayment an invoice that exists with nobody
    // to credit. The count stays at 2 and the sale stays unpaid.
    const qint64 third = houseSale(gone, "4.00");
    gConn().exec(R"(DELETE FROM "Customers" WHERE "CustomerID" = ?)", {gone});
    QCOMPARE(recordPayment(gone, third, Money::dollars(4), {Money::dollars(4), {}, {}, {}}, "7").outcome,
             PaymentResult::NoCustomer);
    QCOMPARE(count("Invoices", R"("Type" = 'Roa')"), 2);
    QVERIFY(!one(R"(SELECT "RoaTendered" FROM "Invoices" WHERE "InvoiceID" = ?)", {third}).toBool());
}

// The tender pays the customer, the sale and the amount that the list gave
// it, whatever the account panel's boxes and its own labels show meanwhile;
// the change screen previews the receipt of the payment it was given.
void TestHouseAccount::tenderPaysWhatItWasGiven()
{
    Fixture f;
    setUpStore();
    signOnManager();
    const qint64 ann = addFullCustomer("C9", "Ann", "Lee", 1, {{"Balance", Money::dollars(100).toDb()}});
    const qint64 bob = addFullCustomer("C8", "Bob", "Ray", 1, {{"Balance", Money::dollars(50).toDb()}});
    const qint64 sale = houseSale(ann, "12.34");
    CounterBase *c = openCounter(false);
    // The counter and the panel show Bob while the tender is opened for Ann's sale. A tender that
    // read the panel would change Bob's 50.00.
    attachCustomer(*c, bob, "C8");
    frmCustomersInvoice *p = openPanel(c); // the panel shows Bob
    QCOMPARE(p->txtCID->text(), QString::number(bob));
    frmTenderROA *t = frmTenderROA::openFor(p, {ann, sale, Money::parse("12.34")});
    activate(t);
    QCOMPARE(t->lblInvoiceN->text(), QString::number(sale));
    QCOMPARE(t->lblROAmount->text(), QString("$12.34"));
    QCOMPARE(t->txtCash->text(), QString("$12.34"));
    t->lblInvoiceN->setText("1"); // shown, never read back
    t->lblROAmount->setText("$99.99");
    keyIn(t->txtCash, "2000");
    // 20.00 - 12.34 = 7.66. Had the altered label been read, 99.99 would be due and the tender
    // would be 79.99 short.
    QCOMPARE(t->txtBalance->text(), QString("$7.66"));
    ChangeScreen change;
    change.arm();
    t->cmdOK->click();
    settle();
    QCOMPARE(change.money, QString("$7.66"));
    QCOMPARE(customerMoney(ann, "Balance"), Money::parse("87.66"));
    QCOMPARE(customerMoney(bob, "Balance"), Money::dollars(50));
    QVERIFY(one(R"(SELECT "RoaTendered" FROM "Invoices" WHERE "InvoiceID" = ?)", {sale}).toBool());
    // The query needs no order or limit, as this is the only payment in the fresh database.
    const qint64 payment = one(R"(SELECT "InvoiceID" FROM "Invoices" WHERE "Type" = 'Roa')").toLongLong();
    QCOMPARE(one(R"(SELECT "CustomerID" FROM "Invoices" WHERE "InvoiceID" = ?)", {payment}).toLongLong(), ann);
    QCOMPARE(change.payment, QString::number(payment));
    QCOMPARE(change.receipt, QString("ROA.rpt"));
    QCOMPARE(change.previewed, QString::number(payment));
}

void TestHouseAccount::adjustments()
{
    Fixture f;
    setUpStore();
    signOnManager();
    const qint64 id = addFullCustomer("C9", "Ann", "Lee", 1, {{"Balance", Money::dollars(100).toDb()}});
    CounterBase *c = openCounter(false);
    attachCustomer(*c, id, "C9");
    frmCustomersInvoice *p = openPanel(c);
    // Makes one adjustment through the screen and checks each time that it starts at 0.00 with
    // panel and counter locked. The caption is handed back only if asked for.
    auto adjust = [&](const QString &keys, const QString &note, QString *caption = nullptr) {
        adjustBalance(p, keys, note, caption, [&](frmAdjAmount *a) {
            QCOMPARE(a->windowTitle(), QString("Enter $$ Amount"));
            QCOMPARE(a->txtDollarAmount->text(), QString("0.00"));
            QVERIFY(!p->isEnabled() && !c->isEnabled());
        });
    };
    QString caption;
    adjust("2500", "Returned goods", &caption);
    QCOMPARE(caption, QString("ADJ"));
    // A positive adjustment is in the customer's favour: 2500 is 25.00, and 100.00 becomes 75.00.
    QCOMPARE(customerMoney(id, "Balance"), Money::dollars(75));
    QCOMPARE(p->txtCurBalance->text(), QString("$75.00"));
    const qint64 doc = one(R"(SELECT MAX("InvoiceID") FROM "Invoices" WHERE "Type" = 'ADJ')").toLongLong();
    for (const char *table : {"Invoices", "Open_Shift"}) {
        const QSqlRecord r = gConn().firstRow(QStringLiteral(R"(SELECT * FROM "%1" WHERE "InvoiceID" = ?)").arg(table), {doc});
        QCOMPARE(Money::fromDb(r.value("ADJAmount")), Money::dollars(25));
        QCOMPARE(Money::fromDb(r.value("OrderTotal")), Money::dollars(25));
        QCOMPARE(Money::fromDb(r.value("PreviousBalance")), Money::dollars(100));
        QCOMPARE(r.value("ADJPaymentFor").toString(), QString("Returned goods"));
        QCOMPARE(r.value("CustomerID").toLongLong(), id);
    }
    // A negative amount raises the balance; after a payment the caption is "ROA" once.
    houseAccount().gPaymentForRoa = true;
    // 75.00 - (-10.00) = 85.00. This adjustment uses up the flag set above, so the next one is
    // "ADJ" again.
    adjust("-1000", "Charge", &caption);
    QCOMPARE(caption, QString("ROA"));
    QCOMPARE(customerMoney(id, "Balance"), Money::dollars(85));
    adjust("1", "Cent", &caption);
    QCOMPARE(caption, QString("ADJ"));

    // Not a number: refused, nothing written.
    QTest::keyClick(p, Qt::Key_F6);
    frmAdjAmount *a = frmAdjAmount::instance();
    // setText puts the letters straight into the box, past the handling of single keys, so that F2
    // has to judge the text.
    a->txtDollarAmount->setText("abc");
    QTest::keyClick(a, Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("Please enter a numeric value for price."));
    QCOMPARE(f.shown.back().title, QString("Price..."));
    QVERIFY(a->isVisible());
    QTest::keyClick(a, Qt::Key_F3);
    // The three stored are 2500, -1000 and 1; the refused entry adds none.
    QCOMPARE(count("Invoices", R"("Type" = 'ADJ')"), 3);
}

// In the keys column "<" stands for backspace; the other characters are typed as they are.
void TestHouseAccount::adjustmentEntry_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("digits") << "1250" << "12.50";
    QTest::newRow("negative") << "-1250" << "-12.50";
    // The second minus takes the sign off again, and the text then loses its trailing zero: 12.5,
    // not 12.50.
    QTest::newRow("minus twice") << "1250--" << "12.5";
    // The digits behind the shortened text are still 1250, so a 3 makes 12503, shown as 125.03.
    QTest::newRow("a digit after the sign's text") << "1250--3" << "125.03";
    // The sign is kept before there is any digit, which is what lets -1250 be typed from the left.
    QTest::newRow("minus on nothing") << "-" << "-0.00";
    // The 8 and the 9 are ignored: 1234567 in cents is 12345.67.
    QTest::newRow("seven digits at most") << "123456789" << "12345.67";
    QTest::newRow("backspace") << "125<" << "0.12";
}

void TestHouseAccount::adjustmentEntry()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    MoneyEntry e = MoneyEntry::adjustment();
    for (QChar k : keys)
        k == '<' ? e.backspace() : e.key(k);
    QCOMPARE(e.text(), shown);
}

void TestHouseAccount::adjustmentRecords()
{
    Fixture f;
    setUpStore();
    // An empty balance counts as 0.
    const qint64 id = addFullCustomer("C9", "Ann", "Lee", 1, {{"Balance", QVariant()}});
    AdjustmentResult r = recordAdjustment(id, Money::dollars(5), "Fee", "7");
    QVERIFY(r.stored);
    QCOMPARE(r.previousBalance, Money());
    // 0 - 5.00: a fee of positive sign leaves the account in credit, by the same rule as on the
    // screen.
    QCOMPARE(customerMoney(id, "Balance"), Money::dollars(-5));
    // A missing customer stores nothing.
    r = recordAdjustment(id + 100, Money::dollars(5), "Fee", "7");
    QVERIFY(!r.stored);
    // Both counts come from the first adjustment alone, so the refused one left no document in
    // either table.
    QCOMPARE(count("Invoices"), 1);
    QCOMPARE(count("Open_Shift"), 1);
}

void TestHouseAccount::remitToAddress()
{
    Fixture f;
    {
        // Each inner block ends the life of its form, so the next one is built from what was
        // stored and not from what was left on the screen.
        frmRemitAddress remit(nullptr);
        QVERIFY(!remit.chkEdit->isChecked() && remit.txtName->isReadOnly() && !remit.cmdApplyRemit->isEnabled());
        QCOMPARE(remit.txtName->text(), QString());
        remit.chkEdit->click();
        QVERIFY(!remit.txtName->isReadOnly() && remit.cmdApplyRemit->isEnabled());
        remit.txtName->setText("Corner Market");
        remit.txtCity->setText("Springfield");
        remit.cmdApplyRemit->click();
    }
    QCOMPARE(count("RemitToAddress"), 1);
    QCOMPARE(one(R"(SELECT "Name" FROM "RemitToAddress")").toString(), QString("Corner Market"));
    // Applying leaves the setting at "0", and the next form opens locked.
    QCOMPARE(Settings::get("REMITTO", "Address"), QString("0"));
    {
        // Reopened: read-only, showing the address; closed unlocked, it opens unlocked.
        frmRemitAddress remit(nullptr);
        QVERIFY(!remit.chkEdit->isChecked() && remit.txtName->isReadOnly());
        QCOMPARE(remit.txtCity->text(), QString("Springfield"));
        remit.chkEdit->click();
        remit.txtName->setText("Not stored");
        // F2 closes without applying: the name typed above is dropped, but the unlocked state is
        // remembered for the next form.
        QTest::keyClick(&remit, Qt::Key_F2);
    }
    frmRemitAddress again(nullptr);
    QVERIFY(again.chkEdit->isChecked() && !again.txtName->isReadOnly());
    QCOMPARE(again.txtName->text(), QString("Corner Market"));
    again.cmdErase->click();
    QCOMPARE(f.lastText(), QString("Do you really wish to clear all Remit Information?"));
    // Erasing takes effect at once, in the table and in the boxes, without another Apply.
    QCOMPARE(count("RemitToAddress"), 0);
    QCOMPARE(again.txtName->text(), QString());
}

// The three customers stand for the cases above, at and below zero. Only a balance above zero is
// open, so both the list and the printed report leave out the settled account and the one in
// credit.
void TestHouseAccount::openBalances()
{
    Fixture f;
    const qint64 owes = addFullCustomer("C1", "Owes", "One", 1, {{"Balance", Money::dollars(10).toDb()}});
    addFullCustomer("C2", "Zero", "Two", 1, {{"Balance", Money().toDb()}});
    addFullCustomer("C3", "Credit", "Three", 1, {{"Balance", Money::dollars(-5).toDb()}});
    // Built after the customers are added, because the list is read straight away with no refresh
    // in between.
    frmManagementForm form(nullptr);
    QCOMPARE(form.lstCustomers->topLevelItemCount(), 1);
    QCOMPARE(form.lstCustomers->topLevelItem(0)->text(0), QString::number(owes));
    QCOMPARE(form.lstCustomers->topLevelItem(0)->text(6), QString("10.00"));
    QString shown;
    onModal([&](QWidget *w) {
        // The text is copied out before the preview closes, as the checks run after the window has
        // gone.
        shown = static_cast<frmPreviewReport *>(w)->shownText();
        w->close();
    });
    QTest::keyClick(&form, Qt::Key_F3);
    settle();
    QVERIFY2(shown.contains("Co One") && !shown.contains("Co Two") && !shown.contains("Co Three"), qPrintable(shown));
}

QTEST_MAIN(TestHouseAccount)
#include "tst_houseaccount.moc"
