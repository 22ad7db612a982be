#pragma once
// What the customer tests share: the checkout tests' store (products,
// a cashier, the counter driven by keys) with a manager signed on, and
// customers with every column of their record.
#include "checkouttest.h"
#include "customerscreens.h"
#include "frmAdjAmount.h"
#include "frmCustomerFind.h"
#include "frmCustomersInvoice.h"
#include "frmPreviewReport.h"
#include "frmTenderROA.h"
#include "programstate.h"
#include "shellscreens.h"

#include <QDateEdit>
#include <QTableWidget>
#include <functional>

namespace pos::test {

// The data rows of a test run on both engines (column "postgres").
inline void engines()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}
inline Fixture::Engine engineOf(bool postgres) { return postgres ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite; }

// A customer with a value in the columns the screens show and keep.
inline qint64 addFullCustomer(const QString &number, const QString &first, const QString &last, int level = 1,
                              const Row &extra = {})
{
    Row r = {{"CustomerNumber", number},
             {"CompanyName", "Co " + last},
             {"FirstName", first},
             {"LastName", last},
             {"Contact", "Desk " + last},
             {"StreetBill", "1 Main St"},
             {"CityBill", "Springfield"},
             {"StateBill", "IL"},
             {"ZipCodeBill", "62701"},
             {"CountyBill", "Sangamon"},
             {"CountryBill", "USA"},
             {"Workphone", "555-0101"},
             {"Fax", "555-0102"},
             {"Phone", "555-0103"},
             {"PriceLevel", level},
             {"StateLicense", "SL-" + number},
             {"TobaccoLicense", "TL-" + number},
             {"CreditLimit", Money::parse("500").toDb()},
             {"Balance", Money::parse("125.50").toDb()},
             {"LastPaymentDate", QDate(2024, 3, 5)},
             {"LastPaymentAmount", Money::parse("20").toDb()},
             {"LastStatementDate", QDate(2024, 2, 29)},
             {"LastStatementBalance", Money::parse("145.50").toDb()},
             {"MSA", true},
             {"Customer1", true},
             {"Customer3", "Gold"},
             {"Payment", "Net 30"},
             {"Ship", "UPS"},
             {"CreditCardNumber", "************4242"},
             {"NameShip", "Dock " + last},
             {"StreetShip", "9 Harbor Rd"}};
    for (const auto &[column, value] : extra) {
        auto same = std::find_if(r.begin(), r.end(), [&](const auto &c) { return c.first == column; });
        if (same != r.end())
            same->second = value;
        else
            r.emplace_back(column, value);
    }
    return gConn().insert("Customers", r, "CustomerID");
}

// A manager signed on (every screen of the account is granted).
inline void signOnManager()
{
    gConn().exec(R"(UPDATE "Checkers" SET "Level" = '1' WHERE "IDNumber" = '7')");
}

// What each test program of the customer screens starts from and leaves.
inline void registerScreens()
{
    registerShellScreens(); // the viewer, the keyboards and the login
    registerCheckoutScreens();
    registerCustomerScreens();
}
inline void closeScreens(std::initializer_list<QWidget *> alsoLoaded = {})
{
    for (QWidget *w : alsoLoaded)
        delete w;
    delete frmCustomerFind::instance();
    delete frmCustomersInvoice::instance();
    UnloadCounters();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetProgramState();
}

inline frmCustomersInvoice *panel() { return frmCustomersInvoice::instance(); }

// A window shown without blocking gets the focus, as a station's window
// manager gives it (offscreen nothing does).
inline bool activate(QWidget *w)
{
    QApplication::setActiveWindow(w);
    return QApplication::activeWindow() == w;
}

// The Customers button (Shift+F1): the panel, modeless.
inline frmCustomersInvoice *openPanel(CounterBase *c)
{
    QTest::keyClick(plu(c), Qt::Key_F1, Qt::ShiftModifier);
    if (panel())
        activate(panel());
    return panel();
}
inline QString box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name)->text(); }

// F7 on the panel, the list answered: OK on its first row. The tender.
inline frmTenderROA *openTender(frmCustomersInvoice *p, QStringList *listed = nullptr)
{
    onModal([listed](QWidget *w) {
        auto *grid = child<QTableWidget>(w, "mshResults");
        if (listed)
            for (int r = 0; r < grid->rowCount(); ++r)
                *listed << (grid->item(r, 2) ? grid->item(r, 2)->text() + " " + grid->item(r, 3)->text() : QString());
        QTest::keyClick(w, Qt::Key_F2);
    });
    QTest::keyClick(p, Qt::Key_F7);
    settle();
    frmTenderROA *t = frmTenderROA::instance();
    if (t)
        activate(t);
    return t;
}

// Keys typed into a box one by one; "<" is Backspace.
inline void keyIn(QLineEdit *box, const QString &keys)
{
    for (QChar k : keys)
        if (k == '<')
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, QString(k));
}

// What the change screen showed; its OK previews the receipt (of the
// invoice previewed), which is closed.
struct ChangeScreen {
    QString money, payment, receipt, previewed;
    void arm()
    {
        onModal([this](QWidget *w) {
            money = child<QLabel>(w, "lblMoney")->text();
            payment = child<QLabel>(w, "Label1")->text();
            onModal([this](QWidget *viewer) {
                auto *v = qobject_cast<frmPreviewReport *>(viewer);
                receipt = v ? v->reportFile() : QString();
                previewed = v ? v->request().invoice : QString();
                viewer->close();
            });
            child<QPushButton>(w, "chameleonButton1")->click();
        });
    }
};

// F8 on the counter, the On Hold dialog answered with an empty note.
inline void holdSale(CounterBase *c)
{
    onModal([](QWidget *w) { child<QPushButton>(w, "cmdPutOnHold")->click(); });
    QTest::keyClick(plu(c), Qt::Key_F8);
}

// F6 on the panel: the amount keyed into the amount dialog (which `opened`
// sees first, when given), F2, the note typed into the dialog after it
// (whose caption goes to `caption`), F2, and the printout closed.
inline void adjustBalance(frmCustomersInvoice *p, const QString &keys, const QString &note, QString *caption = nullptr,
                          const std::function<void(frmAdjAmount *)> &opened = {})
{
    QTest::keyClick(p, Qt::Key_F6);
    frmAdjAmount *a = frmAdjAmount::instance();
    QVERIFY(a && a->isVisible());
    if (opened)
        opened(a);
    activate(a);
    keyIn(a->txtDollarAmount, keys);
    onModal([&](QWidget *w) {
        if (caption)
            *caption = w->windowTitle();
        QTest::keyClicks(child<QLineEdit>(w, "txtPaymentFor"), note);
        onModal([](QWidget *viewer) { viewer->close(); });
        QTest::keyClick(w, Qt::Key_F2);
    });
    QTest::keyClick(a, Qt::Key_F2);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace pos::test
