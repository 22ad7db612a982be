#pragma once
// The store and the cashier's hands for the checkout tests: a cashier
// signed on at register 2, a tax rate of 8.25 %, a few products, and the
// counter driven by keys (codes and Enter in the code box, tender keys, the
// tender screen's amount box, the change screen's OK).
#include "checkoutscreens.h"
#include "counterworkspace.h"
#include "db.h"
#include "fixture.h"
#include "frmChange.h"
#include "counterscreens.h"
#include "countershell.h"
#include "frmTenderIt.h"
#include "modal.h"
#include "session.h"
#include "settings.h"
#include "waits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace pos::test {

inline void addProduct(const QString &code, const QString &price, bool taxed, bool foodStamp)
{
    gConn().insert("Inventory", {{"UPCCode", code},
                                 {"ItemDescription", "ITEM " + code},
                                 {"DeparmentID", "GROCERY"},
                                 {"Price", Money::parse(price).toDb()},
                                 {"OnHand", Quantity::whole(100).toDb()},
                                 {"Taxed", taxed},
                                 {"FoodStamp", foodStamp}});
}

// 1001: $10.00 taxed (10.83 with tax); 1002: $1.51 untaxed; so the two
// ring $12.34. 2001: $9.75 food-stamp eligible and taxed (tax 0.80).
inline void setUpStore()
{
    gConn().insert("Checkers", {{"IDNumber", "7"}, {"Name", "Ann"}, {"Level", "3"}});
    gConn().exec(R"(UPDATE "TaxInfo" SET "Percentage" = ?)", {Quantity::parse("8.25").toDb()});
    session().gCashierID = "7";
    Settings::set("Current", "CHecked", "2");
    Settings::set("Station", "Sales", "3");
    addProduct("1001", "10.00", true, false);
    addProduct("1002", "1.51", false, false);
    addProduct("2001", "9.75", true, true);
    addProduct("2002", "2.00", false, true);
}

inline qint64 addCustomer(const QString &number, const QString &creditLimit, const QString &balance = "0")
{
    return gConn().insert("Customers",
                          {{"CustomerNumber", number}, {"CompanyName", "Customer " + number},
                           {"CreditLimit", Money::parse(creditLimit).toDb()}, {"Balance", Money::parse(balance).toDb()}},
                          "CustomerID");
}

inline CounterBase *openCounter(bool touch)
{
    return OpenCounter(touch ? CounterKind::Touch : CounterKind::Keyboard);
}

inline QLineEdit *plu(QWidget *counter) { return counter->findChild<QLineEdit *>("txtPLU"); }

inline void ring(QWidget *counter, const QString &code)
{
    QTest::keyClicks(plu(counter), code);
    QTest::keyClick(plu(counter), Qt::Key_Return);
    settle();
}

inline void attachCustomer(CounterWorkspace &ws, qint64 id, const QString &number)
{
    ws.setCustomerLabel(23, QString::number(id));
    ws.setCustomerLabel(15, number);
    ws.showCustomerPanel(true);
}

// What the change screen showed; closes it with OK.
struct ChangeSeen {
    bool shown = false;
    QString change, foodStampChange;
    void arm()
    {
        onModal([this](QWidget *w) {
            shown = true;
            change = w->findChild<QLabel *>("lblMoney")->text();
            auto *fs = w->findChild<QWidget *>("Picture1");
            foodStampChange = fs && !fs->isHidden() ? w->findChild<QLabel *>("Label2")->text() : QString();
            w->findChild<QPushButton *>("chameleonButton1")->click();
        });
    }
};

// A tender key with an amount typed first in the code box, as a cashier
// does it ("2000" F1 tenders $20.00 cash at once).
inline void tenderTyped(QWidget *counter, const QString &amount, Qt::Key key)
{
    QTest::keyClicks(plu(counter), amount);
    QTest::keyClick(plu(counter), key);
}

// The money column of one invoice.
inline Money invoiceMoney(qint64 id, const QString &column)
{
    return Money::fromDb(one(QStringLiteral(R"(SELECT "%1" FROM "Invoices" WHERE "InvoiceID" = ?)").arg(column), {id}));
}

} // namespace pos::test
