#pragma once
// Another station on the same store database, for the tests of work that
// crosses stations: a connection of its own, its statements run as that
// station's program would run them.
#include "db.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtGlobal>

namespace pos::test {

class OtherStation {
public:
    OtherStation() : db_(QSqlDatabase::cloneDatabase(gConn().qt(), "otherStation"))
    {
        if (!db_.open())
            qFatal("the other station's connection did not open: %s", qPrintable(db_.lastError().text()));
    }
    ~OtherStation()
    {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase("otherStation");
    }
    OtherStation(const OtherStation &) = delete;
    OtherStation &operator=(const OtherStation &) = delete;

    // Runs one statement; a failure ends the test program.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db_);
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("the other station's statement failed: %s", qPrintable(q.lastError().text()));
        return q;
    }

private:
    QSqlDatabase db_;
};

} // namespace pos::test
