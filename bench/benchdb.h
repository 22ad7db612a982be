#pragma once
// A fresh, empty database of the benchmark's own on the test PostgreSQL
// server (BRISQUELPOS_TEST_PG, as the test command starts it).
#include "db.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>
#include <string>

namespace pos::bench {

// The address of a new empty database called `name`, or nullopt with the reason.
inline std::optional<QString> freshServerDatabase(const QString &name, std::string *why)
{
    const QString url = qEnvironmentVariable("BRISQUELPOS_TEST_PG");
    auto base = DbTarget::parse(url);
    if (!base || base->dialect != Dialect::PostgreSQL) {
        *why = "BRISQUELPOS_TEST_PG names no PostgreSQL server";
        return std::nullopt;
    }
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "bench-admin");
        admin.setDatabaseName(base->dbname);
        admin.setHostName(base->host);
        admin.setPort(base->port);
        admin.setUserName(base->user);
        if (!admin.open()) {
            *why = admin.lastError().text().toStdString();
            admin = QSqlDatabase();
            QSqlDatabase::removeDatabase("bench-admin");
            return std::nullopt;
        }
        QSqlQuery q(admin);
        q.exec("DROP DATABASE IF EXISTS " + name);
        q.exec("CREATE DATABASE " + name);
        admin.close();
    }
    QSqlDatabase::removeDatabase("bench-admin");
    QString target = url;
    target.replace(QRegularExpression("/" + QRegularExpression::escape(base->dbname) + "(\\?|$)"), "/" + name + "\\1");
    return target;
}

} // namespace pos::bench
