#pragma once
// What the counter tests share: products, the cashier's typing into the
// code box, and opening a counter.
#include "countershell.h"
#include "db.h"
#include "frmInvoiceEntry.h"
#include "frmTouchInvoiceEntry.h"
#include "money.h"
#include "waits.h"

#include <QLineEdit>
#include <QtTest>

namespace pos::test {

// A product of the department GROCERY (taxed) or PRODUCE, with any other columns.
inline void addProduct(const QString &code, const QString &description, const QString &price, bool taxed,
                       const QString &onHand, const Row &extra = {})
{
    Row r = {{"UPCCode", code},
             {"ItemDescription", description},
             {"DeparmentID", taxed ? "GROCERY" : "PRODUCE"},
             {"Price", Money::parse(price).toDb()},
             {"OnHand", Quantity::parse(onHand).toDb()},
             {"Taxed", taxed}};
    r.insert(r.end(), extra.begin(), extra.end());
    gConn().insert("Inventory", r);
}

inline QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }

// Types the text into the code box and presses Enter; the dialogs the
// entry opens (answered by the test) close before it returns.
inline void type(QWidget *counter, const QString &text)
{
    QLineEdit *plu = box(counter, "txtPLU");
    QTest::keyClicks(plu, text);
    QTest::keyClick(plu, Qt::Key_Return);
    settle();
}

inline CounterBase *makeCounter(bool touch)
{
    return touch ? static_cast<CounterBase *>(frmTouchInvoiceEntry::open())
                 : static_cast<CounterBase *>(frmInvoiceEntry::open());
}

} // namespace pos::test
