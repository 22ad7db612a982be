#pragma once
// The store and the supervisor's hands for the back-office tests.
#include "db.h"
#include "fixture.h"
#include "maintenance.h"
#include "modal.h"
#include "money.h"
#include "passwords.h"
#include "session.h"
#include "waits.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace pos::test {

// Each engine a test runs on: SQLite always, PostgreSQL when the test
// command started a server.
inline void engines()
{
    QTest::addColumn<bool>("pg");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}
#define POS_ENGINE_FIXTURE(f)                                                                                   \
    QFETCH(bool, pg);                                                                                          \
    if (pg)                                                                                                    \
        POS_REQUIRE_POSTGRES();                                                                                \
    Fixture f(pg ? Fixture::Engine::PostgreSQL : Fixture::Engine::SQLite)

inline void addItem(const QString &code, const QString &description, const QString &dept, const QString &price,
                    const QString &cost = "0", const QString &category = QString())
{
    gConn().insert("Inventory", {{"UPCCode", code},
                                 {"ItemDescription", description},
                                 {"DeparmentID", dept},
                                 {"IDCategory", category},
                                 {"Price", Money::parse(price).toDb()},
                                 {"Cost", Money::parse(cost).toDb()},
                                 {"OnHand", Quantity::whole(10).toDb()}});
}

inline Money moneyOf(const QString &code, const QString &column)
{
    return Money::fromDb(one(QStringLiteral(R"(SELECT "%1" FROM "Inventory" WHERE "UPCCode" = ?)").arg(column), {code}));
}

// A cashier of that level signed on.
inline void signOn(const QString &level)
{
    gConn().insert("Checkers", {{"IDNumber", "9"}, {"Name", "Tester"}, {"Level", level},
                                {"Supervisor", level == "1" || level == "2"}});
    session().gCashierID = "9";
    session().gSupervisor = level == "1" || level == "2";
}

// Every window a test case left open goes.
inline void closeAllScreens()
{
    QList<QPointer<QWidget>> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog *>(w) || w->objectName().startsWith("frm"))
            open << w;
    for (const QPointer<QWidget> &w : open)
        delete w.data();
}

// Shows a screen without waiting for it, with the focus, as a station does.
template <class T> T *shown(T *screen)
{
    screen->show();
    QApplication::setActiveWindow(screen);
    return screen;
}

inline QLineEdit *edit(QWidget *w, const QString &name) { return w->findChild<QLineEdit *>(name); }
inline QPushButton *push(QWidget *w, const QString &name) { return w->findChild<QPushButton *>(name); }

// The key column of the grid's selected row, by the panel.
inline QString selectedCell(QTableView *grid, int column = 0)
{
    const QModelIndexList rows = grid->selectionModel()->selectedRows(column);
    return rows.size() == 1 ? rows.front().data().toString() : QStringLiteral("<%1 rows>").arg(rows.size());
}

// A trigger that makes every change of the table fail, as a full disk or
// a lost server would.
// `condition` (on OLD or NEW) limits it to some rows.
inline void failWritesOf(const QString &table, const QString &when = "UPDATE", const QString &condition = "TRUE")
{
    if (gConn().dialect() == Dialect::SQLite) {
        gConn().exec(QStringLiteral(R"(CREATE TRIGGER "fail_%1" BEFORE %2 ON "%1" WHEN %3
                                       BEGIN SELECT RAISE(ABORT, 'disk full'); END)")
                         .arg(table, when, condition));
    } else {
        gConn().exec(R"(CREATE OR REPLACE FUNCTION fail_write() RETURNS trigger AS $$
                        BEGIN RAISE EXCEPTION 'disk full'; END $$ LANGUAGE plpgsql)");
        gConn().exec(QStringLiteral(R"(CREATE TRIGGER "fail_%1" BEFORE %2 ON "%1" FOR EACH ROW WHEN (%3)
                                       EXECUTE FUNCTION fail_write())")
                         .arg(table, when, condition));
    }
}

} // namespace pos::test
