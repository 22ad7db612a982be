#pragma once
// A fresh, empty database of the benchmark's own on the test PostgreSQL
// server (BRISQUELPOS_TEST_PG, as the test command starts it).
#include "db.h"
#include "settings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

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

// A numbers table 1..n for INSERT ... SELECT (%1 is n), on both engines.
inline QString numbersUpTo(int n)
{
    return QStringLiteral("(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i FROM n) AS s")
        .arg(n);
}

// Sales invoices 1 .. n, 300 a day from 2020-01-01, each of $32.48.
// Runs inside the caller's transaction.
inline void fillDatedInvoices(Database &db, int n)
{
    const QString day = db.dialect() == Dialect::PostgreSQL
                            ? QStringLiteral("DATE '2020-01-01' + i / 300")
                            : QStringLiteral("DATE('2020-01-01', '+' || CAST(i / 300 AS TEXT) || ' days')");
    db.exec(QStringLiteral(R"(INSERT INTO "Invoices" ("Type", "CashierID", "CustomerID", "OnHold", "WIC",
                              "RoaTendered", "StatementRun", "OrderDate", "OrderTotal")
                              SELECT 'Sales', '7', 0, FALSE, FALSE, FALSE, FALSE, %1, 324800 FROM )")
                .arg(day) +
            numbersUpTo(n));
}

// A catalogue of products "41" .. "4<n>", a tax rate of 8.25 % and the
// benchmark cashier "7". Runs inside the caller's transaction.
inline void fillCatalogue(Database &db, int products)
{
    db.exec(QStringLiteral(R"(INSERT INTO "Inventory" ("UPCCode", "ItemDescription", "DeparmentID", "Price", "OnHand",
                              "Taxed", "FoodStamp", "PmtByWIC", "ManualPrice", "PriceEmbedded", "Scale", "TX")
                              SELECT '4' || CAST(i AS TEXT), 'PRODUCT ' || CAST(i AS TEXT), 'GROCERY',
                                     10000 + (i % 500) * 100, 1000000000, (i % 2) = 0, (i % 3) = 0,
                                     FALSE, FALSE, FALSE, FALSE, FALSE FROM )") +
            numbersUpTo(products));
    db.exec(R"(UPDATE "TaxInfo" SET "Percentage" = 82500)");
    db.insert("Checkers", {{"IDNumber", "7"}, {"Name", "Bench"}, {"Level", "3"}});
}

// The median and 99th percentile of the measured times, as counters.
inline void reportLatencies(benchmark::State &state, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
}

// Makes a new store database at the target, with the settings in a folder
// of the run's own, runs the body on it and closes it.
inline void runOnNewStore(benchmark::State &state, const QString &target, const QTemporaryDir &dir,
                          const std::function<void()> &body)
{
    qputenv("BRISQUELPOS_CONFIG_DIR", dir.filePath("config").toUtf8());
    Settings::reset();
    QString why;
    if (!gConn().create(target, QString(), &why)) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    body();
    gConn().close();
}

// The body on a new SQLite store in a temporary folder.
inline void onSqlite(benchmark::State &state, void (*body)(benchmark::State &))
{
    QTemporaryDir dir;
    runOnNewStore(state, dir.filePath("store.db"), dir, [&] { body(state); });
}

// The body on a new database `name` of the test PostgreSQL server (skipped
// with the reason when there is none).
inline void onPostgres(benchmark::State &state, const char *name, void (*body)(benchmark::State &))
{
    std::string why;
    auto target = freshServerDatabase(name, &why);
    if (!target) {
        state.SkipWithError(why.c_str());
        return;
    }
    QTemporaryDir dir;
    runOnNewStore(state, *target, dir, [&] { body(state); });
}

// The main of a benchmark program: the window system offscreen, then the
// benchmarks the command line selects.
inline int runBenchmarks(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

} // namespace pos::bench
