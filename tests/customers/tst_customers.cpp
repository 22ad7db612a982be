// The customer account panel on both counters, attaching customers to the
// sale, the customer search, and deleting and restoring customers.
#include "customerrecords.h"
#include "customersearch.h"
#include "customertest.h"
#include "frmCustomerUndelete.h"
#include "programstate.h"
#include "shelltest.h"

#include <QGroupBox>
#include <QTableView>
#include <QTableWidget>

using namespace pos;
using namespace pos::test;

namespace {

// Rows for a test run on both counters. The column name must match the QFETCH(bool, touch) that
// reads it, and the value goes straight to openCounter().
void counters()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("keyboard") << false;
    QTest::newRow("touch") << true;
}

// Finds the counter's numbered label by its object name, so 15 gives "lblLabels_15". findChild
// returns null when no such child exists, and the callers use the result directly.
QLabel *label(QWidget *c, int i) { return c->findChild<QLabel *>(QStringLiteral("lblLabels_%1").arg(i)); }

// Every first name the search lists (all of its pages).
QStringList listedFirstNames(frmCustomerFind *find)
{
    // The model loads page by page and rowCount() counts the loaded rows, so the rest is fetched
    // before the loop.
    find->results()->fetchAll();
    QStringList names;
    for (int r = 0; r < find->results()->rowCount(); ++r)
        names << find->results()->cell(r, CustomerSearchModel::ColFirstName);
    // Sorted so that the expected lists don't depend on the order in which the engine returns the
    // rows.
    names.sort();
    return names;
}

// The row of the search's grid that shows this customer number.
void chooseNumber(frmCustomerFind *find, const QString &number)
{
    // Selects without opening anything; the caller sends F2 to pick the row. If no loaded row has
    // the number, the current row stays as it was, and if several have it, the last one wins. The
    // index is taken in column 1 because the grid hides column 0.
    find->results()->fetchAll();
    for (int r = 0; r < find->results()->rowCount(); ++r)
        if (find->results()->customerNumber(r) == number)
            find->mshResults->setCurrentIndex(find->results()->index(r, 1));
}

// Reads the whole row, so that a comparison of two snapshots covers every column of the table.
// Callers test isEmpty() to tell a missing customer.
QSqlRecord customerRow(qint64 id) { return gConn().firstRow(R"(SELECT * FROM "Customers" WHERE "CustomerID" = ?)", {id}); }

} // namespace

// QTest runs the private slots in the order declared, and a test with a _data slot once for each
// of its rows. Each test builds its own Fixture and store, so none depends on the rows another one
// wrote.
class TestCustomers : public QObject {
    Q_OBJECT
private slots:
    // The screens are registered once for the whole program, before the first test opens a
    // counter.
    void initTestCase() { registerScreens(); }
    // Runs after every test and data row, also when a failed check has left the test early. The
    // search and panel are reached through instance(), so one left open would otherwise show up in
    // the next test. The test's Fixture, a local, is already destroyed by then.
    void cleanup() { closeScreens({}); }

    void customersButton_data() { counters(); }
    void customersButton();
    void doubleClickShowsEveryBox();
    void refusals();
    void attachFromThePanel();
    void attachFromTheTouchCountersFind();
    void search_data() { engines(); }
    void search();
    void failedPageOfTheSearchIsTold();
    void failedCustomerReadOpensNoEmptyPanel_data();
    void failedCustomerReadOpensNoEmptyPanel();
    void deleteAndRestore_data() { engines(); }
    void deleteAndRestore();
    void restoreOverAReusedNumber();
    void sharedNumberDeletesTheShownCustomer();
};

void TestCustomers::customersButton()
{
    QFETCH(bool, touch);
    Fixture f;
    setUpStore();
    // Level 3 instead of the 1 that addFullCustomer() gives by default, so the "3" expected in
    // txtPriceLevel below shows that the level is read from the walk-in row.
    gConn().exec(R"(UPDATE "Customers" SET "PriceLevel" = 3 WHERE "CID" = '1')");
    CounterBase *c = openCounter(touch);

    // A walk-in sale: the walk-in values and the walk-in row's level.
    frmCustomersInvoice *p = openPanel(c);
    // The panel isn't modal, so the counter is disabled instead while it is open; closing the
    // panel has to enable it again, which is checked after each way of closing.
    QVERIFY(p && p->isVisible() && !p->isModal());
    QVERIFY(!c->isEnabled());
    QCOMPARE(p->windowTitle(), QString());
    QCOMPARE(p->pos(), QPoint(0, 0));
    const std::pair<const char *, const char *> walkIn[] = {
        {"txtCNumber", "0"}, {"txtFirstName", "WALK-IN"}, {"txtCID", "1"}, {"txtCurBalance", "$0.00"},
        {"txtCreditLimit", "$0.00"}, {"txtPriceLevel", "3"}, {"txtLastName", ""}, {"txtCompanyName", ""}};
    for (const auto &[name, value] : walkIn)
        QCOMPARE(box(p, name), QString(value));
    // Nothing typed there would be kept: the boxes take no typing.
    QTest::keyClicks(p->txtLastName, "Smith");
    QCOMPARE(p->txtLastName->text(), QString());
    QTest::keyClick(p, Qt::Key_F12);
    QVERIFY(!p->isVisible());
    QVERIFY(c->isEnabled());
    // Runs any deletion still pending for the closed panel, so the next openPanel() doesn't meet
    // the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An attached customer: every box but the licences.
    const qint64 id = addFullCustomer("C9", "Ann", "Lee");
    // Attaches directly to the counter, without the search or a question, so only the panel's
    // display is under test.
    attachCustomer(*c, id, "C9");
    p = openPanel(c);
    QVERIFY(p);
    const std::pair<const char *, const char *> shown[] = {
        {"txtCNumber", "C9"},
        {"txtFirstName", "Ann"},     {"txtLastName", "Lee"},
        {"txtCompanyName", "Co Lee"}, {"txtContact", "Desk Lee"},
        {"txtStreet", "1 Main St"},  {"txtCity", "Springfield"},
        {"txtState", "IL"},          {"txtZipCode", "62701"},
        {"txtCounty", "Sangamon"},   {"txtCountry", "USA"},
        {"txtWorkphone", "555-0101"}, {"txtFax", "555-0102"},
        {"txtHomePhone", "555-0103"}, {"txtPriceLevel", "1"},
        {"txtCreditLimit", "$500.00"}, {"txtCurBalance", "$125.50"},
        {"txtAmount", "$20.00"},     {"txtBalance", "$145.50"},
        {"txtResellerNumber", ""},   {"txtTobaccoLicense", ""}};
    // The record does hold SL-C9 and TL-C9, yet this way of opening the panel leaves both licence
    // boxes empty. doubleClickShowsEveryBox() checks the way that fills them.
    for (const auto &[name, value] : shown)
        QCOMPARE(box(p, name), QString(value));
    // Checked apart from the table above because the database assigns the identifier during the
    // run.
    QCOMPARE(p->txtCID->text(), QString::number(id));
    // The dates are in date editors, which box() can't read because it looks for a QLineEdit.
    QCOMPARE(p->dtpLastDate->date(), QDate(2024, 3, 5));
    QCOMPARE(p->dtpDate->date(), QDate(2024, 2, 29));
    p->cmdClose->click();
    QVERIFY(c->isEnabled());
}

void TestCustomers::doubleClickShowsEveryBox()
{
    Fixture f;
    setUpStore();
    CounterBase *c = openCounter(false);
    // On a walk-in sale, the walk-in values.
    QString number, first;
    // Double-clicking opens the panel as a modal dialog, which blocks until it is closed. The
    // handler must therefore be armed before the click, copy what it needs while the panel is up,
    // and close it with F12.
    onModal([&](QWidget *w) {
        number = box(w, "txtCNumber");
        first = box(w, "txtFirstName");
        QTest::keyClick(w, Qt::Key_F12);
    });
    QTest::mouseDClick(c->findChild<QWidget *>("lblWalkIn"), Qt::LeftButton);
    settle();
    // Compared out here rather than in the handler, because a failing QCOMPARE returns only from
    // the function it stands in and would leave the dialog open.
    QCOMPARE(number, QString("0"));
    QCOMPARE(first, QString("WALK-IN"));

    const qint64 id = addFullCustomer("C9", "Ann", "Lee");
    attachCustomer(*c, id, "C9");
    QStringList seen;
    QString creditFocused, creditLeft;
    onModal([&](QWidget *w) {
        auto *p = static_cast<frmCustomersInvoice *>(w);
        seen << box(w, "txtResellerNumber") << box(w, "txtTobaccoLicense") << box(w, "txtCNumber")
             << box(w, "txtCurBalance") << box(w, "txtAmount");
        // The credit limit as a plain number while it has the focus.
        p->txtCreditLimit->setFocus();
        // Lets the focus change be handled before the text is read. With 500 as the limit, the box
        // goes from "$500.00" to "500" on entry and back to "$500.00" once txtCID takes the focus.
        QApplication::processEvents();
        creditFocused = p->txtCreditLimit->text();
        p->txtCID->setFocus();
        QApplication::processEvents();
        creditLeft = p->txtCreditLimit->text();
        QTest::keyClick(w, Qt::Key_F12);
    });
    // With a customer attached the double-click goes to the customer frame; the walk-in case above
    // used the lblWalkIn label.
    QTest::mouseDClick(c->findChild<QWidget *>("fraCust"), Qt::LeftButton);
    settle();
    QCOMPARE(seen, (QStringList{"SL-C9", "TL-C9", "C9", "$125.50", "$20.00"}));
    QCOMPARE(creditFocused, QString("500"));
    QCOMPARE(creditLeft, QString("$500.00"));
    QVERIFY(c->isEnabled());
}

void TestCustomers::refusals()
{
    Fixture f;
    setUpStore();
    // With every account screen granted, the refusals below can come only from the walk-in
    // customer or the open sale, not from missing rights.
    signOnManager();
    OpenedScreens screens;
    // Names the screens whose opening is noted in screens.opened, which stays empty as long as the
    // keys are refused.
    screens.record({"frmAdjAmount", "frmInvoicePayment", "frmCustomerMain"});
    CounterBase *c = openCounter(false);

    // The walk-in customer.
    frmCustomersInvoice *p = openPanel(c);
    // One refused key with the text, title and icon of the message it must bring.
    struct Refusal {
        Qt::Key key;
        const char *text, *title;
        Ui::Icon icon;
    };
    const Refusal walkIn[] = {
        {Qt::Key_F3, "It is not advisable to edit default customer.", "Warning", Ui::Icon::Warning},
        {Qt::Key_F4, "It is not advisable to delete default customer.", "Warning", Ui::Icon::Warning},
        {Qt::Key_F6, "You must chose a customer first.", "BrisquelPos", Ui::Icon::Information},
        {Qt::Key_F7, "You must chose a customer first.", "BrisquelPos", Ui::Icon::Information},
    };
    for (const Refusal &r : walkIn) {
        // f.shown gathers the messages of the whole test, so the count before the key is needed to
        // prove that exactly one was added.
        const size_t before = f.shown.size();
        QTest::keyClick(p, r.key);
        QCOMPARE(f.shown.size(), before + 1); // the delete asks nothing after its warning
        QCOMPARE(f.shown.back().text, QString(r.text));
        QCOMPARE(f.shown.back().title, QString(r.title));
        QCOMPARE(f.shown.back().icon, r.icon);
    }
    QVERIFY(screens.opened.isEmpty());
    // The store starts with the walk-in row alone; a count of 1 shows that F4 didn't delete it.
    QCOMPARE(count("Customers"), 1);
    p->close();

    // During a sale: "Please finish Current Transaction." comes first,
    // also for the walk-in customer.
    ring(c, "1001");
    // The walk-in pass has to come first, since the second pass attaches C9 and the loop never
    // detaches it. C9 also stays attached for the last part of the test.
    for (bool attached : {false, true}) {
        if (attached)
            attachCustomer(*c, addFullCustomer("C9", "Ann", "Lee"), "C9");
        p = openPanel(c);
        for (Qt::Key k : {Qt::Key_F6, Qt::Key_F7}) {
            QTest::keyClick(p, k);
            QCOMPARE(f.lastText(), QString("Please finish Current Transaction."));
            QCOMPARE(f.shown.back().title, QString("Finish..."));
        }
        p->close();
    }
    QVERIFY(screens.opened.isEmpty());

    // No sale and a customer: Adj, Roa and Edit open their screens.
    c->CleanGrid();
    c->setInvoiceNumber({});
    p = openPanel(c);
    for (Qt::Key k : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F3})
        QTest::keyClick(p, k);
    // The names stand in the order of the keys: F6 opens frmAdjAmount, F7 frmInvoicePayment and F3
    // frmCustomerMain.
    QCOMPARE(screens.opened, (QStringList{"frmAdjAmount", "frmInvoicePayment", "frmCustomerMain"}));
}

void TestCustomers::attachFromThePanel()
{
    Fixture f;
    setUpStore();
    // Item 1002 gets 1.00 as its fourth price, against the 1.51 it rings at on a walk-in sale, so
    // a line's price tells which level was used.
    gConn().exec(R"(UPDATE "Inventory" SET "PriceFour" = ? WHERE "UPCCode" = '1002')", {Money::parse("1.00").toDb()});
    const qint64 id = addFullCustomer("C4", "Dan", "Four", 4);
    CounterBase *c = openCounter(false);
    // Rung before the customer is attached, to have a line whose price must survive the change of
    // customer.
    ring(c, "1002");

    // The panel's search (F9) finds C4 and fills the panel; F11 attaches it.
    frmCustomersInvoice *p = openPanel(c);
    QString caller;
    bool numberFocused = false;
    // Opened from the panel, the search is modal, so it is answered from a handler armed before
    // F9. The counters' own search button opens it modeless, as the next test checks.
    onModal([&](QWidget *w) {
        auto *find = static_cast<frmCustomerFind *>(w);
        caller = find->gSearchCaller;
        numberFocused = find->txtNumber->hasFocus(); // the first focus moves on to the Number box
        QTest::keyClicks(find->txtNumber, "C4");
        QTest::keyClick(find, Qt::Key_F2);
    });
    QTest::keyClick(p, Qt::Key_F9);
    settle();
    QCOMPARE(caller, QString("CustomerInvoice"));
    QVERIFY(numberFocused);
    // Picking a customer only fills the panel; the sale takes the customer at F11, after the
    // question. Here the licence boxes are filled as well.
    QCOMPARE(p->txtCID->text(), QString::number(id));
    QCOMPARE(p->txtResellerNumber->text(), QString("SL-C4"));
    QCOMPARE(p->dtpDate->date(), QDate(2024, 2, 29));
    QCOMPARE(p->txtBalance->text(), QString("$145.50"));
    QVERIFY(p->isEnabled());
    // No answer is queued in f.answers, and the question then counts as answered Yes.
    QTest::keyClick(p, Qt::Key_F11);
    QCOMPARE(f.lastText(), QString("Convert Current Invoice to this customer (No: C4)?"));
    QCOMPARE(f.shown.back().title, QString("Confirm"));
    QVERIFY(!p->isVisible());
    QVERIFY(c->isEnabled());
    QCOMPARE(c->customerId(), QString::number(id));
    QCOMPARE(label(c, 15)->text(), QString("C4"));
    // The counter's labels show plain numbers, 125.5 and 500, where the panel shows $145.50 for an
    // amount.
    QCOMPARE(label(c, 17)->text(), QString("125.5"));
    QCOMPARE(label(c, 19)->text(), QString("500"));
    QVERIFY(label(c, 15)->isVisibleTo(c) && !label(c, 23)->isVisibleTo(c));
    QVERIFY(!c->findChild<QLabel *>("lblWalkIn")->isVisibleTo(c));
    QCOMPARE(count("Invoices", R"("CustomerID" = ?)", {id}), 0); // attaching writes nothing

    // The next line at the customer's level; the first keeps its price.
    ring(c, "1002");
    QCOMPARE(c->sale().lines.size(), size_t(2));
    // A line is priced when it is rung: the first keeps 1.51 from the walk-in sale, the second
    // gets 1.00 from level 4.
    QCOMPARE(c->sale().lines[0].unitPrice, Money::parse("1.51"));
    QCOMPARE(c->sale().lines[1].unitPrice, Money::parse("1.00"));

    // No closes the panel and leaves the sale as it was.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    p = openPanel(c);
    onModal([](QWidget *w) {
        auto *find = static_cast<frmCustomerFind *>(w);
        chooseNumber(find, "0");
        QTest::keyClick(find, Qt::Key_F2);
    });
    QTest::keyClick(p, Qt::Key_F9);
    settle();
    QCOMPARE(p->txtCNumber->text(), QString("0"));
    // Queued before the key, because the question is asked and answered while the key is being
    // handled.
    f.answers.push_back(Ui::Answer::No);
    QTest::keyClick(p, Qt::Key_Escape);
    QVERIFY(!p->isVisible());
    // The panel was showing the walk-in customer when No was given, so the unchanged identifier
    // proves that only Yes carries the panel's customer over to the sale.
    QCOMPARE(c->customerId(), QString::number(id));
    QCOMPARE(c->sale().lines.size(), size_t(2));

    // Yes with the walk-in customer: back to walk-in, label 15 as it was.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    p = openPanel(c);
    onModal([](QWidget *w) {
        chooseNumber(static_cast<frmCustomerFind *>(w), "0");
        QTest::keyClick(w, Qt::Key_F2);
    });
    QTest::keyClick(p, Qt::Key_F9);
    settle();
    QTest::keyClick(p, Qt::Key_F11);
    // Same steps as before but with no answer queued, so it counts as Yes and the sale drops C4.
    QVERIFY(c->walkIn());
    QVERIFY(c->findChild<QLabel *>("lblWalkIn")->isVisibleTo(c));
    QCOMPARE(label(c, 15)->text(), QString("C4"));
}

void TestCustomers::attachFromTheTouchCountersFind()
{
    Fixture f;
    setUpStore();
    gConn().exec(R"(UPDATE "Inventory" SET "PriceFour" = ? WHERE "UPCCode" = '1002')", {Money::parse("1.00").toDb()});
    addFullCustomer("C1", "Zed", "One");
    // The null replaces the "Co Four" that addFullCustomer() would store. Picked after Zed, this
    // customer must empty the company label rather than leave "Co One" in it.
    const qint64 plain = addFullCustomer("C4", "Yan", "Four", 4, {{"CompanyName", QVariant()}});
    CounterBase *c = openCounter(true);
    ring(c, "1002");
    // One full search by keyboard: type the first name, go Down into the grid, press Return. The
    // typed names are in lower case and still find "Zed" and "Yan". A failed check in here leaves
    // only this lambda, not the test.
    auto findFor = [&](const QString &first) {
        c->findChild<QPushButton *>("cmdCustFind")->click();
        frmCustomerFind *find = frmCustomerFind::instance();
        QVERIFY(find && find->isVisible() && !find->isModal());
        // The focus check on the grid further down needs an active window, and offscreen nothing
        // activates one by itself.
        QVERIFY(activate(find));
        QCOMPARE(find->gSearchCaller, QString("InvoiceEntry"));
        QVERIFY(!c->isEnabled());
        find->txtFirstName->setFocus();
        QTest::keyClicks(find->txtFirstName, first);
        QCOMPARE(find->results()->rowCount(), 1);
        QTest::keyClick(find->txtFirstName, Qt::Key_Down);
        QVERIFY(find->mshResults->hasFocus());
        QTest::keyClick(find->mshResults, Qt::Key_Return);
        QVERIFY(!find->isVisible());
        QVERIFY(c->isEnabled());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    findFor("zed");
    QCOMPARE(c->findChild<QLabel *>("lblCompanyName")->text(), QString("Co One"));
    findFor("yan");
    QCOMPARE(c->customerId(), QString::number(plain));
    QCOMPARE(c->findChild<QLabel *>("lblCompanyName")->text(), QString());
    ring(c, "1002");
    // The first line was rung on the walk-in sale and keeps 1.51 through two changes of customer;
    // the second is rung at Yan's level 4 and costs 1.00.
    QCOMPARE(c->sale().lines[0].unitPrice, Money::parse("1.51"));
    QCOMPARE(c->sale().lines[1].unitPrice, Money::parse("1.00"));
    QVERIFY(f.shown.empty()); // no question from a counter's search
}

// Run on both engines because their LIKE differs: SQLite ignores the case of ASCII letters and
// PostgreSQL doesn't. The search must give the same rows on either.
void TestCustomers::search()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(engineOf(postgres));
    setUpStore();
    // "an" must be found at the start, in the middle and in capitals: Anna, Brian, Hans and DIANE
    // match, Bob doesn't.
    for (const char *first : {"Anna", "DIANE", "Brian", "Bob", "Hans"})
        addFullCustomer(QString("N") + first, first, "Plain");
    // The apostrophe would end a string literal if the typed text were pasted into the SQL.
    addFullCustomer("OB", "Pat", "O'Brien");
    // % and _ are wildcards in LIKE. Typed into the search they must stand for themselves, so "%"
    // may list only "100% Pure" and not every customer with a company name.
    addFullCustomer("P1", "Per", "Cent", 1, {{"CompanyName", "100% Pure"}});
    addFullCustomer("P2", "Und", "Score", 1, {{"CompanyName", "100x_Pure"}});
    const qint64 someone = addFullCustomer("S1", "Sam", "Other");
    CounterBase *c = openCounter(false);
    // Gives the sale a customer, so that picking the walk-in one at the end has something to undo.
    attachCustomer(*c, someone, "S1");
    c->findChild<QPushButton *>("cmdCustFind")->click();
    frmCustomerFind *find = frmCustomerFind::instance();
    QVERIFY(find && activate(find));
    // Five first names, O'Brien, the two companies, Sam and the walk-in customer make 10.
    QCOMPARE(find->results()->rowCount(), 10); // every customer, the walk-in one too
    QCOMPARE(find->results()->headerData(1, Qt::Horizontal).toString(), QString("Customer Name"));
    QVERIFY(find->mshResults->isColumnHidden(0));

    find->txtFirstName->setFocus();
    QCOMPARE(find->Label1->text(), QString("FirstName"));
    QTest::keyClicks(find->txtFirstName, "an");
    QCOMPARE(listedFirstNames(find), (QStringList{"Anna", "Brian", "DIANE", "Hans"}));
    // Another box: the first is emptied, and lists who has a last name.
    find->txtLastName->setFocus();
    QCOMPARE(find->txtFirstName->text(), QString());
    QCOMPARE(find->Label1->text(), QString("LastName"));
    // The 10 customers less the walk-in one, whose last name is empty.
    QCOMPARE(find->results()->rowCount(), 9);
    QTest::keyClicks(find->txtLastName, "o'brien");
    QCOMPARE(listedFirstNames(find), QStringList{"Pat"});
    find->txtCompanyName->setFocus();
    QTest::keyClicks(find->txtCompanyName, "%");
    QCOMPARE(listedFirstNames(find), QStringList{"Per"});
    // Set from code rather than typed: the search follows the box's text, not the key presses.
    find->txtCompanyName->setText("x_");
    QCOMPARE(listedFirstNames(find), QStringList{"Und"});
    find->txtCompanyName->setText("nobody");
    QCOMPARE(find->results()->rowCount(), 0);
    QTest::keyClick(find, Qt::Key_F3);
    QCOMPARE(find->results()->rowCount(), 10);

    // The walk-in customer picked: the counter is walk-in again, and enabled.
    chooseNumber(find, "0");
    // The search is modeless here, so F2 is sent directly, with no handler armed.
    QTest::keyClick(find, Qt::Key_F2);
    QVERIFY(c->walkIn());
    QVERIFY(c->isEnabled());
    QVERIFY(c->findChild<QLabel *>("lblWalkIn")->isVisibleTo(c));
}

// A page of the search that cannot be read is not the end of the list:
// the cashier is told, and the next search reads every page again.
void TestCustomers::failedPageOfTheSearchIsTold()
{
    Fixture f;
    setUpStore();
    // With the walk-in customer that makes 151 rows, more than one page, so a second page is left
    // to fail.
    for (int i = 1; i <= 150; ++i)
        addFullCustomer(QStringLiteral("P%1").arg(i), "Pat", QStringLiteral("Page%1").arg(i));
    CounterBase *c = openCounter(false);
    c->findChild<QPushButton *>("cmdCustFind")->click();
    frmCustomerFind *find = frmCustomerFind::instance();
    QVERIFY(find && activate(find));
    QCOMPARE(find->results()->rowCount(), CustomerSearchModel::kPage);
    QVERIFY(find->results()->canFetchMore());

    // The grid scrolled to its end asks for the next page, which fails.
    const QString sentence = "The customers could not be read; please search again.";
    // Hidden only after the first page has been read, so the failure falls on the next one. The
    // log entry is announced before the read that causes it.
    hideTable("Customers");
    expectLogged(sentence);
    // Ctrl+End goes from the first row to the last one loaded, which brings the grid to its end
    // and makes it ask for more. That happens in the event loop, hence the QTRY_COMPARE.
    find->mshResults->setCurrentIndex(find->results()->index(0, 1));
    QTest::keyClick(find->mshResults, Qt::Key_End, Qt::ControlModifier);
    QTRY_COMPARE(f.shown.size(), size_t(1));
    QCOMPARE(f.lastText(), sentence);
    // A failed further page leaves the rows already listed in place; the failed new search below
    // leaves none, since older rows wouldn't answer it.
    QCOMPARE(find->results()->rowCount(), CustomerSearchModel::kPage);
    QVERIFY(!find->results()->canFetchMore()); // no storm of tries while it fails
    // A search while the table is away: told too, and nothing listed.
    expectLogged(sentence);
    find->txtFirstName->setFocus();
    QTest::keyClicks(find->txtFirstName, "p");
    QTRY_COMPARE(f.shown.size(), size_t(2));
    QCOMPARE(find->results()->rowCount(), 0);
    hideTable("Customers", false);

    // F3 starts a new search, which lifts the stop on fetching that the failure set. The message
    // count staying at 2 shows that all 151 rows were then read without another failure.
    QTest::keyClick(find, Qt::Key_F3);
    find->results()->fetchAll();
    QCOMPARE(find->results()->rowCount(), 151); // every customer, the walk-in one too
    QCOMPARE(f.shown.size(), size_t(2));
    QVERIFY(c->walkIn());
    QCOMPARE(count("Customers"), 151);
}

// The double-click row belongs to the keyboard counter alone, so there are three rows and not
// four.
void TestCustomers::failedCustomerReadOpensNoEmptyPanel_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<bool>("doubleClick"); // on the keyboard counter's panel, else the Customers button
    QTest::newRow("Customers button, keyboard") << false << false;
    QTest::newRow("Customers button, touch") << true << false;
    QTest::newRow("double-click on the panel") << false << true;
}

// The sale's customer that cannot be read is not a customer without a
// row: no empty account panel opens, the cashier is told, and the sale
// keeps its customer.
void TestCustomers::failedCustomerReadOpensNoEmptyPanel()
{
    QFETCH(bool, touch);
    QFETCH(bool, doubleClick);
    Fixture f;
    setUpStore();
    CounterBase *c = openCounter(touch);
    const qint64 id = addFullCustomer("C9", "Ann", "Lee");
    // Attached while the table can still be read; only the panel's own read is meant to fail.
    attachCustomer(*c, id, "C9");
    const QString sentence = "The customer could not be read; please try again.";
    hideTable("Customers");
    expectLogged(sentence);
    // No modal handler is armed, since neither way may open a panel here.
    if (doubleClick) {
        QTest::mouseDClick(c->findChild<QWidget *>("fraCust"), Qt::LeftButton);
        settle();
    } else {
        QTest::keyClick(plu(c), Qt::Key_F1, Qt::ShiftModifier);
    }
    // Brought back before the checks, because a failing one leaves the test at once and would skip
    // this.
    hideTable("Customers", false);
    QCOMPARE(f.shown.size(), size_t(1));
    QCOMPARE(f.lastText(), sentence);
    // Stronger than being hidden: no panel instance may exist at all.
    QVERIFY(!panel());
    QVERIFY(c->isEnabled());
    QCOMPARE(c->customerId(), QString::number(id));
    QCOMPARE(c->customerLabel(15), QString("C9"));
}

void TestCustomers::deleteAndRestore()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(engineOf(postgres));
    setUpStore();
    signOnManager();
    addFullCustomer("C1", "Zed", "One");
    const qint64 id = addFullCustomer("C9", "Ann", "Lee", 3);
    // Two invoices that point to the customer by identifier, so they belong to it after the
    // restore only if it comes back under the same one.
    for (int i = 0; i < 2; ++i)
        gConn().insert("Invoices", {{"Type", "Sales"}, {"CustomerID", id}});
    // Taken before the deletion, to compare with both the deleted copy and the restored row.
    const QSqlRecord before = customerRow(id);
    CounterBase *c = openCounter(false);
    attachCustomer(*c, id, "C9");

    frmCustomersInvoice *p = openPanel(c);
    // Both messages appear during this key press: the question, which counts as answered Yes, and
    // then the notice.
    QTest::keyClick(p, Qt::Key_F4);
    QCOMPARE(f.shown.size(), size_t(2));
    QCOMPARE(f.shown[0].text, QString("Really want to delete customer C9?"));
    QCOMPARE(f.shown[0].title, QString("Confirm"));
    QCOMPARE(f.shown[1].text, QString("Customer # C9 deleted."));
    QCOMPARE(f.shown[1].title, QString("Deleted..."));
    QCOMPARE(count("Customers", R"("CustomerID" = ?)", {id}), 0);
    // The copy has an identifier of its own in CustomerID and keeps the customer's former one in
    // PastID, which the restore needs. CVVTwo must be null in it.
    const QSqlRecord gone = gConn().firstRow(R"(SELECT * FROM "DeletedCustomers")");
    QCOMPARE(gone.value("PastID").toLongLong(), id);
    for (const QString &column : customerCopyColumns())
        QVERIFY2(gone.value(column) == before.value(column), qPrintable(column));
    QVERIFY(gone.value("CVVTwo").isNull());
    // The walk-in row is shown now, its amounts as plain numbers.
    QCOMPARE(p->txtCNumber->text(), QString("0"));
    QCOMPARE(p->txtCID->text(), QString("1"));
    QCOMPARE(p->txtCurBalance->text(), QString("0"));

    QStringList listed;
    // Column 2 of the list is the copy's own CustomerID, not the PastID. F2 restores the selected
    // row after a question.
    onModal([&](QWidget *w) {
        auto *u = static_cast<frmCustomerUndelete *>(w);
        QCOMPARE(u->windowTitle(), QString("Undelete a Customer?"));
        QCOMPARE(u->mshResults->rowCount(), 1);
        for (int col = 1; col <= 6; ++col)
            listed << u->mshResults->item(0, col)->text();
        QTest::keyClick(u, Qt::Key_F2);
    });
    QTest::keyClick(p, Qt::Key_F5);
    settle();
    QCOMPARE(listed, (QStringList{"C9", gone.value("CustomerID").toString(), "Co Lee", "Ann", "Lee", "Desk Lee"}));
    QCOMPARE(f.lastText(), QString("Undelete customer #C9?"));
    QCOMPARE(count("DeletedCustomers"), 0);
    const QSqlRecord after = customerRow(id);
    QVERIFY(!after.isEmpty());
    // Goes through the columns of the earlier row by name, so a column lost or changed on the way
    // there and back fails with its name.
    for (int i = 0; i < before.count(); ++i)
        QVERIFY2(after.value(before.fieldName(i)) == before.value(i), qPrintable(before.fieldName(i)));
    QCOMPARE(count("Invoices", R"("CustomerID" = ?)", {id}), 2);
    // A new customer gets an identifier of its own after the restored one.
    QVERIFY(addFullCustomer("C10", "New", "One") > id);
}

void TestCustomers::restoreOverAReusedNumber()
{
    Fixture f;
    setUpStore();
    signOnManager();
    const qint64 id = addFullCustomer("C9", "Ann", "Lee");
    // Deleted directly, without the panel, so that the number C9 is free for the next customer.
    QVERIFY(deleteCustomer(id));
    addFullCustomer("C9", "Other", "Person");
    CounterBase *c = openCounter(false);
    frmCustomersInvoice *p = openPanel(c);
    // Restores with no answer queued, so both questions count as answered Yes and the dialog needs
    // no further key.
    auto undelete = [&] {
        onModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_F2); });
        QTest::keyClick(p, Qt::Key_F5);
        settle();
    };
    // Warned; No keeps it deleted.
    f.answers = {Ui::Answer::Yes, Ui::Answer::No};
    // The first Yes accepts the usual question and the No refuses the warning about the number.
    // The dialog is then still open, so F11 has to close it or F5 wouldn't return.
    onModal([](QWidget *w) {
        QTest::keyClick(w, Qt::Key_F2);
        QTest::keyClick(w, Qt::Key_F11);
    });
    QTest::keyClick(p, Qt::Key_F5);
    settle();
    QCOMPARE(f.lastText(), QString("Another customer already has the number C9. Undelete customer #C9 anyway?"));
    QCOMPARE(f.shown.back().icon, Ui::Icon::Warning);
    QCOMPARE(count("DeletedCustomers"), 1);
    // Yes restores it beside the other.
    undelete();
    QCOMPARE(count("DeletedCustomers"), 0);
    // CustomerNumber needn't be unique: both customers now have C9, and only CustomerID tells them
    // apart.
    QCOMPARE(count("Customers", R"("CustomerNumber" = 'C9')"), 2);
    QCOMPARE(count("Customers", R"("CustomerID" = ?)", {id}), 1);
}

void TestCustomers::sharedNumberDeletesTheShownCustomer()
{
    Fixture f;
    setUpStore();
    // Two customers with the same number, of whom the later one is attached. A lookup by number
    // could find the first, or a deletion by number could take both.
    const qint64 first = addFullCustomer("C7", "First", "Seven");
    const qint64 second = addFullCustomer("C7", "Second", "Seven");
    CounterBase *c = openCounter(false);
    attachCustomer(*c, second, "C7");
    frmCustomersInvoice *p = openPanel(c);
    QCOMPARE(p->txtFirstName->text(), QString("Second"));
    QTest::keyClick(p, Qt::Key_F4);
    QCOMPARE(count("Customers", R"("CustomerID" = ?)", {first}), 1);
    QCOMPARE(count("Customers", R"("CustomerID" = ?)", {second}), 0);
    // The deleted copy must name the second customer too, or a restore would bring back the wrong
    // identifier.
    QCOMPARE(one(R"(SELECT "PastID" FROM "DeletedCustomers")").toLongLong(), second);
}

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TestCustomers)
#include "tst_customers.moc"
