// Customer maintenance: the browse with its prefix search and the picker,
// the Insert, Update, Delete and Inquiry screens, and the shipping methods
// and payment terms.
#include "customermaintenance.h"
#include "customertest.h"
#include "frmShipPayment.h"
#include "houseaccount.h"
#include "otherstation.h"
#include "programstate.h"
#include "screens.h"
#include "shelltest.h"
#include "timefmt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>

using namespace pos;
using namespace pos::test;

namespace {

qint64 addNamed(const QString &number, const QString &company, const Row &extra = {})
{
    Row r{{"CustomerNumber", number}, {"CompanyName", company}, {"PriceLevel", 2}};
    r.insert(r.end(), extra.begin(), extra.end());
    return gConn().insert("Customers", r, "CustomerID");
}

// Blank numbers (never listed), mixed-case company names, a shared number.
void fillCustomers()
{
    addNamed("", "Hidden Empty");
    addNamed("   ", "Hidden Blanks");
    addNamed("300", "bravo Foods", {{"Phone", "555-3"}, {"CityShip", "Peoria"}});
    addNamed("100", "ACME", {{"Phone", "555-1"}, {"CardType", "Visa"}});
    addNamed("200", "Baker Inc", {{"CardType", "Visa"}});
    addNamed("250", "bakery two", {{"CardType", " "}});
    addNamed("100", "Second Hundred");
}

// The cell of the grid's selected row.
QString selectedCell(QTableView *grid, int column = 0)
{
    const QModelIndexList rows = grid->selectionModel()->selectedRows(column);
    return rows.size() == 1 ? rows.front().data().toString() : QStringLiteral("<%1 rows>").arg(rows.size());
}

QString gridCell(QTableView *grid, int row, int column) { return grid->model()->index(row, column).data().toString(); }

QStringList column0(QTableView *grid)
{
    QStringList l;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        l << gridCell(grid, r, 0);
    return l;
}

frmCustomerMain *browse()
{
    frmCustomerMain *b = frmCustomerMain::instance();
    b->show();
    QApplication::setActiveWindow(b);
    return b;
}

template <class T> T *mode(const QString &number = {})
{
    auto *s = new T(nullptr);
    s->SelCustomerNumber = number;
    s->LoadCustomer();
    s->show();
    QApplication::setActiveWindow(s);
    return s;
}

void type(QWidget *box, const QString &text)
{
    box->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(box))
        e->selectAll();
    QTest::keyClicks(box, text);
}

QLineEdit *box(CustomerModeScreen *s, const char *column) { return s->text(column); }
QSqlRecord customer(qint64 id) { return gConn().firstRow(R"(SELECT * FROM "Customers" WHERE "CustomerID" = ?)", {id}); }
QStringList items(QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

} // namespace

class TestMaintenance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerScreens(); }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<CustomerModeScreen *>(w) || qobject_cast<frmShipPayment *>(w))
                delete w;
        closeScreens({});
    }

    void browseAndSearch();
    void browseColumnsFillTheGrid();
    void exitKeepsTheBrowse();
    void picker();
    void insert();
    void amountAndLevelBoxes();
    void update_data() { engines(); }
    void update();
    void saveRefused();
    void remove();
    void inquiry();
    void shipPayment();
};

void TestMaintenance::browseAndSearch()
{
    Fixture f;
    fillCustomers();
    frmCustomerMain *b = browse();
    QCOMPARE(b->windowTitle(), QString("Maintenance"));
    QTableView *grid = b->panel->MSHFlexGrid;
    // Only non-blank numbers, in number order; the shared number twice.
    QCOMPARE(column0(grid), QStringList({"0", "100", "100", "200", "250", "300"}));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QString("Company Name"));
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(b->panel->lblLabel->text(), QString("Indexed by Customer Number:"));

    // Index by company name; "b" finds the first company beginning with B
    // whatever its case, the first of several in sorted order.
    QTest::mouseClick(b->cmdButton[4], Qt::LeftButton);
    QCOMPARE(b->panel->lblLabel->text(), QString("Indexed by Company Name:"));
    QLineEdit *search = b->panel->txtSearch;
    QTest::keyClicks(search, "b");
    QCOMPARE(selectedCell(grid, 1), QString("Baker Inc"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    QTest::keyClicks(search, "r");
    QCOMPARE(selectedCell(grid, 1), QString("bravo Foods"));
    QTest::keyClick(search, Qt::Key_Backspace);
    QTest::keyClicks(search, "akery");
    QCOMPARE(selectedCell(grid, 1), QString("bakery two"));
    // No match: the first row. Down moves one row; Enter searches again.
    search->setText("zzz");
    QCOMPARE(selectedCell(grid, 1), QString("ACME"));
    QTest::keyClick(search, Qt::Key_Down);
    QCOMPARE(selectedCell(grid, 1), QString("Baker Inc"));
    QVERIFY(search->hasFocus());
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(selectedCell(grid, 1), QString("ACME"));
    // Four presses of the index come back to the number.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(b->cmdButton[4], Qt::LeftButton);
    QCOMPARE(b->panel->lblLabel->text(), QString("Indexed by Customer Number:"));
    search->setText("25");
    QCOMPARE(selectedCell(grid, 0), QString("250"));
}

// The four columns share the grid (20, 45, 15 and 15 %) as soon as the
// browse is up, not once it is reloaded.
void TestMaintenance::browseColumnsFillTheGrid()
{
    Fixture f;
    fillCustomers();
    frmCustomerMain *b = browse();
    QVERIFY(QTest::qWaitForWindowExposed(b));
    checkColumnShares(b->panel->MSHFlexGrid, {20, 45, 15, 15});
}

void TestMaintenance::exitKeepsTheBrowse()
{
    Fixture f;
    fillCustomers();
    frmCustomerMain *b = browse();
    QTest::mouseClick(b->cmdButton[4], Qt::LeftButton);
    b->panel->txtSearch->setText("ba");
    QTest::mouseClick(b->cmdButton[5], Qt::LeftButton); // E&xit
    QVERIFY(!b->isVisible());
    QCOMPARE(frmCustomerMain::instance(), b);
    QCOMPARE(b->panel->txtSearch->text(), QString("ba"));
    QCOMPARE(selectedCell(b->panel->MSHFlexGrid, 1), QString("Baker Inc"));
    QCOMPARE(b->panel->lblLabel->text(), QString("Indexed by Company Name:"));

    // Loads again (twice) keep each list entry once, blank card types out.
    b->Reload();
    b->Reload();
    QCOMPARE(customerLists().gCardTypes, QStringList({"Visa"}));
    QVERIFY(customerLists().gCountries.contains("Canada"));
    QCOMPARE(customerLists().gCountries.count("Canada"), 1);
    std::unique_ptr<frmCustomerUpdate> u(mode<frmCustomerUpdate>("200"));
    QCOMPARE(items(u->cboCardType), QStringList({"Visa"}));
    QCOMPARE(items(u->cboCountryBill).count("Canada"), 1);
    // The countries in alphabetical order.
    QStringList sorted = items(u->cboCountryShip);
    std::sort(sorted.begin(), sorted.end(), [](const QString &x, const QString &y) { return x.localeAwareCompare(y) < 0; });
    QCOMPARE(items(u->cboCountryShip), sorted);
}

void TestMaintenance::picker()
{
    Fixture f;
    fillCustomers();
    {
        frmCustomerList p;
        p.show();
        QCOMPARE(p.windowTitle(), QString("Items List"));
        p.panel->txtSearch->setText("2");
        QTest::keyClick(p.panel->txtSearch, Qt::Key_Return); // "&Select" is the default
        QCOMPARE(p.SelCustomerNumber, QString("200"));
    }
    {
        frmCustomerList p;
        p.show();
        p.panel->txtSearch->setText("3");
        QTest::keyClick(p.panel->txtSearch, Qt::Key_Escape);
        QCOMPARE(p.SelCustomerNumber, QString());
    }
    // F8 on a mode screen: the pick goes to the first customer of the number.
    std::unique_ptr<frmCustomerInquiry> s(mode<frmCustomerInquiry>("300"));
    onModal([](QWidget *w) {
        auto *p = qobject_cast<frmCustomerList *>(w);
        p->panel->txtSearch->setText("100");
        p->cmdSelect->click();
    });
    QTest::keyClick(s.get(), Qt::Key_F8);
    QCOMPARE(box(s.get(), "CompanyName")->text(), QString("ACME"));
    // A cancelled pick leaves the screen where it was.
    onModal([](QWidget *w) { qobject_cast<frmCustomerList *>(w)->cmdCancel->click(); });
    QTest::keyClick(s.get(), Qt::Key_F8);
    QCOMPARE(box(s.get(), "CompanyName")->text(), QString("ACME"));
}

void TestMaintenance::insert()
{
    Fixture f;
    fillCustomers();
    LoadCustomerLists();
    std::unique_ptr<frmCustomerInsert> s(mode<frmCustomerInsert>());
    QCOMPARE(s->windowTitle(), QString("Insert Mode"));
    QVERIFY(s->dtpExpirationDate->font().bold());
    QVERIFY(s->optTaxableYes->isChecked());
    QCOMPARE(s->cboCustomer1->currentText(), QString("No"));

    // A first customer: card of sixteen digits, a new card type, the
    // bill-to address copied, no level given, the expiry left bold.
    type(box(s.get(), "CustomerNumber"), "500");
    type(box(s.get(), "CompanyName"), "Delta");
    type(box(s.get(), "CreditCardNumber"), "4111222233334444");
    s->cboCardType->setCurrentText("Amex ");
    type(box(s.get(), "StateBill"), "WI");
    type(box(s.get(), "CityBill"), "Madison");
    s->cboCustomer1->setCurrentText("Yes");
    s->optTaxableNo->setChecked(true);
    QTest::mouseClick(s->cmdSame, Qt::LeftButton);
    QTest::keyClick(s.get(), Qt::Key_F2);
    QVERIFY(s->IsDataChanged);
    QCOMPARE(box(s.get(), "CompanyName")->text(), QString()); // a new entry
    qint64 id = one(R"(SELECT "CustomerID" FROM "Customers" WHERE "CustomerNumber" = '500')").toLongLong();
    QSqlRecord r = customer(id);
    QCOMPARE(r.value("CreditCardNumber").toString(), QString("************4444"));
    QCOMPARE(r.value("StateShip").toString(), QString("WI"));
    QCOMPARE(r.value("CityShip").toString(), QString("Madison"));
    QVERIFY(r.value("ExpirationDate").isNull());
    QCOMPARE(r.value("PriceLevel").toInt(), 1);
    QCOMPARE(r.value("Taxable").toBool(), false);
    QCOMPARE(r.value("Customer1").toBool(), true);
    QVERIFY(r.value("CVVTwo").isNull());
    // A second with a three-digit card, a shared number (warned, saved) and
    // an expiry chosen.
    type(box(s.get(), "CustomerNumber"), "100");
    type(box(s.get(), "CreditCardNumber"), "123");
    s->dtpExpirationDate->setDate(QDate(2031, 5, 1));
    QTest::keyClick(s.get(), Qt::Key_F2);
    QCOMPARE(f.shown.back().title, QString("Insert"));
    QVERIFY(f.lastText().contains("already has the customer number 100"));
    r = gConn().firstRow(R"(SELECT * FROM "Customers" ORDER BY "CustomerID" DESC)");
    QCOMPARE(r.value("CustomerNumber").toString(), QString("100"));
    QCOMPARE(r.value("CreditCardNumber").toString(), QString("123"));
    QCOMPARE(dateFromDb(r.value("ExpirationDate")), QDate(2031, 5, 1));
    // F9 from the new entry shows the customer just saved.
    QTest::keyClick(s.get(), Qt::Key_F9);
    QCOMPARE(box(s.get(), "CustomerNumber")->text(), QString("100"));
    QCOMPARE(s->txtCustomerID->text(), r.value("CustomerID").toString());
    s.reset();

    // The new card type is offered once by the next screen.
    QCOMPARE(customerLists().gCardTypes.count("Amex"), 1);
    std::unique_ptr<frmCustomerUpdate> u(mode<frmCustomerUpdate>("500"));
    QCOMPARE(items(u->cboCardType).count("Amex"), 1);
    QCOMPARE(u->cboCardType->currentText(), QString("Amex "));
}

void TestMaintenance::amountAndLevelBoxes()
{
    Fixture f;
    std::unique_ptr<frmCustomerInsert> s(mode<frmCustomerInsert>());
    // 1, 2, point, 5, point, 3: the second point is dropped.
    s->txtBalance->setFocus();
    s->txtBalance->clear();
    QTest::keyClicks(s->txtBalance, "12.5.3x");
    QCOMPARE(s->txtBalance->text(), QString("12.53"));
    type(box(s.get(), "CustomerNumber"), "42");
    // Levels 0 and 11 refused when left and on F2, 10 taken.
    for (const QString level : {"0", "11"}) {
        const size_t before = f.shown.size();
        s->cboPriceLevel->setCurrentText(QString());
        type(s->cboPriceLevel, level);
        box(s.get(), "CompanyName")->setFocus();
        QCOMPARE(f.shown.size(), before + 1);
        QCOMPARE(f.lastText(), QString("Invalid Input!"));
        QCOMPARE(f.shown.back().title, QString("Insert"));
        QTest::keyClick(s.get(), Qt::Key_F2);
        QCOMPARE(count("Customers", R"("CustomerNumber" = '42')"), 0);
    }
    s->cboPriceLevel->setCurrentText(QString());
    type(s->cboPriceLevel, "1a0"); // the letter is dropped
    QCOMPARE(s->cboPriceLevel->currentText(), QString("10"));
    QTest::keyClick(s.get(), Qt::Key_F2);
    QCOMPARE(one(R"(SELECT "PriceLevel" FROM "Customers" WHERE "CustomerNumber" = '42')").toInt(), 10);
    QCOMPARE(Money::fromDb(one(R"(SELECT "Balance" FROM "Customers" WHERE "CustomerNumber" = '42')")),
             Money::parse("12.53"));
    // An amount that is no number is refused, titled by the screen.
    s->txtCreditLimit->setFocus();
    s->txtCreditLimit->setText("1-2");
    box(s.get(), "CompanyName")->setFocus();
    QCOMPARE(f.lastText(), QString("Invalid Input!"));
    QCOMPARE(f.shown.back().title, QString("Insert"));
}

void TestMaintenance::update()
{
    QFETCH(bool, postgres);
    if (postgres)
        POS_REQUIRE_POSTGRES();
    Fixture f(engineOf(postgres));
    setUpStore();
    const qint64 id = addFullCustomer("700", "Eve", "Stone", 3, {{"Taxable", true}, {"CreditCardNumber", "5500111122223333"}});
    std::unique_ptr<frmCustomerUpdate> s(mode<frmCustomerUpdate>("700"));
    QCOMPARE(s->windowTitle(), QString("Update Mode"));
    QCOMPARE(s->txtBalance->text(), QString("$125.50"));
    QCOMPARE(s->cboCustomer1->currentText(), QString("Yes"));
    QVERIFY(!s->dtpLastStatementDate->font().bold());
    QVERIFY(s->dtpExpirationDate->font().bold());

    // Another station adjusts the balance while the screen is open.
    QVERIFY(recordAdjustment(id, Money::parse("-30"), "Goods", "7").stored); // raises it by 30
    type(box(s.get(), "Phone"), "555-9999");
    s->optTaxableNo->setChecked(true);
    QTest::keyClick(s.get(), Qt::Key_F2);
    QVERIFY(s->IsDataChanged);
    QSqlRecord r = customer(id);
    QCOMPARE(r.value("Phone").toString(), QString("555-9999"));
    QCOMPARE(r.value("Taxable").toBool(), false);
    QCOMPARE(Money::fromDb(r.value("Balance")), Money::parse("155.50"));
    // A number kept in the clear is masked at the save; the rest stays.
    QCOMPARE(r.value("CreditCardNumber").toString(), QString("************3333"));
    QCOMPARE(r.value("PriceLevel").toInt(), 3);
    QCOMPARE(dateFromDb(r.value("LastStatementDate")), QDate(2024, 2, 29));
    QVERIFY(r.value("ExpirationDate").isNull());
    QCOMPARE(s->txtBalance->text(), QString("$155.50"));

    // A level outside 1 to 10 is refused on this screen too.
    s->cboPriceLevel->setCurrentText(QString());
    type(s->cboPriceLevel, "0");
    QTest::keyClick(s.get(), Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("Invalid Input!"));
    QCOMPARE(f.shown.back().title, QString("Update"));
    QCOMPARE(customer(id).value("PriceLevel").toInt(), 3);
    // F9 and F10 drop unsaved edits; F9 on the first row beeps and stays.
    QTest::keyClick(s.get(), Qt::Key_F9);
    QCOMPARE(box(s.get(), "CustomerNumber")->text(), QString("0"));
    const int beeps = beepsSoFar();
    QTest::keyClick(s.get(), Qt::Key_F9);
    QCOMPARE(beepsSoFar(), beeps + 1);
    QTest::keyClick(s.get(), Qt::Key_F10);
    QCOMPARE(s->cboPriceLevel->currentText(), QString("3"));
}

// A customer that another station deleted while the screen showed it is
// not written; a save that the database refuses is told in the program's
// words (the driver's text goes to the log).
void TestMaintenance::saveRefused()
{
    Fixture f;
    const qint64 gone = addNamed("400", "Gone Co");
    const qint64 kept = addNamed("500", "Kept Co");
    std::unique_ptr<frmCustomerUpdate> s(mode<frmCustomerUpdate>("400"));
    test::OtherStation().exec(R"(DELETE FROM "Customers" WHERE "CustomerID" = ?)", {gone});
    type(box(s.get(), "Phone"), "555-0000");
    QTest::keyClick(s.get(), Qt::Key_F2);
    QCOMPARE(f.lastText(), RecordSet::kRowChanged);
    QCOMPARE(f.shown.back().title, Ui::kProgramTitle);
    QVERIFY(!s->IsDataChanged);
    QCOMPARE(count("Customers", R"("CustomerNumber" = '400')"), 0);

    gConn().exec(R"(CREATE TRIGGER "full_disk" BEFORE UPDATE ON "Customers" BEGIN SELECT RAISE(ABORT, 'disk full'); END)");
    std::unique_ptr<frmCustomerUpdate> t(mode<frmCustomerUpdate>("500"));
    type(box(t.get(), "Phone"), "555-1111");
    QTest::keyClick(t.get(), Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("The record could not be saved."));
    QCOMPARE(f.shown.back().title, Ui::kProgramTitle);
    QVERIFY(!t->IsDataChanged);
    QVERIFY(customer(kept).value("Phone").isNull());
}

void TestMaintenance::remove()
{
    Fixture f;
    fillCustomers();
    frmCustomerMain *b = browse();
    QCOMPARE(selectedCell(b->panel->MSHFlexGrid), QString("0"));
    // The walk-in customer: asked, refused, and still the browse reloads.
    addNamed("999", "Added meanwhile");
    onModal([](QWidget *w) {
        auto *s = qobject_cast<frmCustomerDelete *>(w);
        QCOMPARE(s->windowTitle(), QString("Delete Mode"));
        QVERIFY(!s->button(ModeAction::Clear)->isEnabled());
        QTest::keyClick(s, Qt::Key_F2);
        QTest::keyClick(s, Qt::Key_Escape);
    });
    QTest::mouseClick(b->cmdButton[3], Qt::LeftButton);
    QCOMPARE(f.shown.at(f.shown.size() - 2).text, QString("Are you sure you want to delete this item?"));
    QCOMPARE(f.lastText(), QString("Default customer can not be deleted"));
    QCOMPARE(count("Customers", R"("CustomerID" = 1)"), 1);
    QVERIFY(column0(b->panel->MSHFlexGrid).contains("999"));

    // Another customer goes for good: nothing to restore.
    b->panel->txtSearch->setText("200");
    onModal([](QWidget *w) {
        auto *s = qobject_cast<frmCustomerDelete *>(w);
        QCOMPARE(s->text("CompanyName")->text(), QString("Baker Inc"));
        QTest::keyClick(s, Qt::Key_F2);
        QCOMPARE(s->text("CompanyName")->text(), QString("bakery two")); // the next row
        QTest::keyClick(s, Qt::Key_Escape);
    });
    QTest::mouseClick(b->cmdButton[3], Qt::LeftButton);
    QCOMPARE(count("Customers", R"("CustomerNumber" = '200')"), 0);
    QCOMPARE(count("DeletedCustomers"), 0);
    QVERIFY(!column0(b->panel->MSHFlexGrid).contains("200"));
}

void TestMaintenance::inquiry()
{
    Fixture f;
    setUpStore();
    signOnManager();
    fillCustomers();
    const qint64 id = addFullCustomer("800", "Finn", "Lake");
    std::unique_ptr<frmCustomerInquiry> s(mode<frmCustomerInquiry>("300"));
    QCOMPARE(s->windowTitle(), QString("Inquiry Mode"));
    QVERIFY(box(s.get(), "CompanyName")->isReadOnly());
    QCOMPARE(box(s.get(), "CompanyName")->text(), QString("bravo Foods"));
    // An identifier and Enter; an unknown one keeps the customer shown.
    type(s->txtCustomerID, QString::number(id));
    QTest::keyClick(s->txtCustomerID, Qt::Key_Return);
    QCOMPARE(box(s.get(), "CompanyName")->text(), QString("Co Lake"));
    QCOMPARE(s->txtBalance->text(), QString("$125.50"));
    QCOMPARE(s->txtLastStatementDate->text(), QString("2/29/2024"));
    type(s->txtCustomerID, "9999");
    QTest::keyClick(s.get(), Qt::Key_F2);
    QCOMPARE(f.lastText(), QString("No record found!"));
    QCOMPARE(f.shown.back().title, QString("Update"));
    QCOMPARE(box(s.get(), "CompanyName")->text(), QString("Co Lake"));
    QCOMPARE(s->txtCustomerID->text(), QString::number(id));

    // History hands over the customer's values.
    HistoryCustomerValues handed;
    Screens::provideWith(Screens::kHistoryCustomer, [&](QWidget *, const std::any &a) {
        handed = std::any_cast<HistoryCustomerValues>(a);
    });
    QTest::mouseClick(s->cmdHistory, Qt::LeftButton);
    QCOMPARE(handed.txtCID, QString::number(id));
    QCOMPARE(handed.txtCNumber, QString("800"));
    QCOMPARE(handed.txtCurBal, QString("$125.50"));
    QCOMPARE(handed.txtLastPay, QString("03/05/2024"));
    QCOMPARE(handed.Text3, QString("$145.50"));
    registerScreens();

    // A past expiry shows its caption in red; F9 on the first row stays.
    gConn().exec(R"(UPDATE "Customers" SET "ExpirationDate" = ? WHERE "CustomerID" = 1)",
                 {dateToDb(QDate::currentDate().addDays(-1))});
    s.reset(mode<frmCustomerInquiry>("0"));
    QCOMPARE(s->lblExpirationDate->palette().color(QPalette::WindowText), QColor(Qt::red));
    const int beeps = beepsSoFar();
    QTest::keyClick(s.get(), Qt::Key_F9);
    QCOMPARE(beepsSoFar(), beeps + 1);
    QCOMPARE(s->txtCustomerID->text(), QString("1"));
    QTest::keyClick(s.get(), Qt::Key_F10);
    QCOMPARE(s->lblExpirationDate->palette().color(QPalette::WindowText), QColor(Qt::black));
}

void TestMaintenance::shipPayment()
{
    Fixture f;
    fillCustomers();
    frmCustomerMain *b = browse();
    QVERIFY(customerLists().gPaymentTerms.isEmpty()); // the seeded row holds no values
    {
        frmShipPayment s;
        s.show();
        QCOMPARE(s.windowTitle(), QString("Shipment and Payment"));
        type(s.txtTermsTwo, "Net 60");
        type(s.txtShipping, "FedEx");
        QTest::keyClick(&s, Qt::Key_Escape); // closes without saving
    }
    QCOMPARE(one(R"(SELECT "PaymentTwo" FROM "ShipPay")").toString(), QString());
    {
        frmShipPayment s;
        s.show();
        type(s.txtTermsTwo, "Net 60");
        QTest::keyClick(s.txtTermsTwo, Qt::Key_F4);
        QVERIFY(!s.isVisible());
    }
    QCOMPARE(one(R"(SELECT "PaymentTwo" FROM "ShipPay")").toString(), QString("Net 60"));
    // Not while the browse stays open; at its next load.
    QVERIFY(!customerLists().gPaymentTerms.contains("Net 60"));
    onModal([](QWidget *w) {
        auto *s = qobject_cast<frmCustomerUpdate *>(w);
        type(s->text("Phone"), "1");
        QTest::keyClick(s, Qt::Key_F2);
        QTest::keyClick(s, Qt::Key_Escape);
    });
    QTest::mouseClick(b->cmdButton[1], Qt::LeftButton);
    QVERIFY(customerLists().gPaymentTerms.contains("Net 60"));
    std::unique_ptr<frmCustomerInsert> s(mode<frmCustomerInsert>());
    QVERIFY(items(s->cboPayment).contains("Net 60"));
}

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
