#pragma once
// The floor of one ring: the bare SQL of a sale line, with nothing of the
// program around it. One product lookup, the invoice line, the stock and
// the cashier's live-log row, in one transaction; the statements prepared
// once, as a hand-written program would, through the SQLite C library and
// libpq, on the same database the item entry has just used.
#include "db.h"

#include <QString>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace pos::bench {

namespace floorsql {
inline const char *kFind =
    R"(SELECT "UPCCode", "ItemDescription", "DeparmentID", "ReturnCode", "MessageID", "Price", "PriceTwo",
              "PriceThree", "PriceFour", "PriceFive", "PriceSix", "PriceSeven", "PriceEight", "PriceNine",
              "PriceTen", "OnHand", "Taxed", "FoodStamp", "PmtByWIC", "ManualPrice", "PriceEmbedded", "Scale"
       FROM "Inventory" WHERE LOWER("UPCCode") = LOWER(%1) LIMIT 1)";
inline const char *kLine = R"(INSERT INTO "InvoiceDetails" ("OrderID", "ProductID", "Qty", "UnitPrice", "DeptID",
                              "tax", "ReturnItem") VALUES (%1, %2, %3, %4, %5, %6, FALSE) RETURNING "InvoiceDetailID")";
inline const char *kStock = R"(UPDATE "Inventory" SET "OnHand" = COALESCE("OnHand", 0) - %1 WHERE "UPCCode" = %2)";
inline const char *kLive = R"(INSERT INTO "LiveCashierData" ("CashierID", "POSNumber", "OrderID", "DetailID",
                              "ProductID", "Qty", "UnitPrice", "tax", "DeptID", "CustomerID", "OrderDate",
                              "OrderTime", "Item", "ReturnItem", "OtherDescription")
                              VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, '0', '2026-01-02', '10:15 AM', TRUE,
                                      FALSE, 'Item'))";
// The statement with its placeholders: "?" for SQLite, "$n" for PostgreSQL.
inline std::string text(const char *sql, bool numbered)
{
    QString s = QString::fromUtf8(sql);
    for (int i = 1; i <= 9; ++i)
        s.replace(QStringLiteral("%%1").arg(i), numbered ? QStringLiteral("$%1").arg(i) : QStringLiteral("?"));
    return s.toStdString();
}
} // namespace floorsql

// The store's database opened bare, as a hand-written program would:
// SQLite with the store's own settings (data/db.cpp), the server through
// libpq. Throw on failure.
inline sqlite3 *openBareSqlite(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open the store file");
    }
    sqlite3_busy_timeout(db, 10000);
    for (const char *pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"})
        if (sqlite3_exec(db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            throw std::runtime_error("cannot set up the store file");
        }
    return db;
}

inline PGconn *connectBarePostgres(const DbTarget &t)
{
    const std::string conninfo =
        QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(t.host).arg(t.port).arg(t.dbname, t.user).toStdString();
    PGconn *conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string why = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error(why);
    }
    return conn;
}

class RingFloor {
public:
    virtual ~RingFloor() = default;
    // One line of the invoice for the product code; throws on failure.
    virtual void ring(const QString &code, qint64 invoiceId) = 0;
};

class SqliteRingFloor : public RingFloor {
public:
    explicit SqliteRingFloor(const QString &file) : db_(openBareSqlite(file))
    {
        find_ = prepare(floorsql::kFind);
        line_ = prepare(floorsql::kLine);
        stock_ = prepare(floorsql::kStock);
        live_ = prepare(floorsql::kLive);
    }
    ~SqliteRingFloor() override
    {
        for (sqlite3_stmt *s : {find_, line_, stock_, live_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    void ring(const QString &code, qint64 invoiceId) override
    {
        const QByteArray c = code.toUtf8();
        run("BEGIN");
        sqlite3_bind_text(find_, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(find_) != SQLITE_ROW)
            throw std::runtime_error("no product");
        const std::string dept = reinterpret_cast<const char *>(sqlite3_column_text(find_, 2));
        const sqlite3_int64 price = sqlite3_column_int64(find_, 5);
        const bool taxed = sqlite3_column_int(find_, 16) != 0;
        sqlite3_reset(find_);
        const sqlite3_int64 rate = taxed ? 82500 : 0;
        sqlite3_bind_int64(line_, 1, invoiceId);
        sqlite3_bind_text(line_, 2, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(line_, 3, 10000);
        sqlite3_bind_int64(line_, 4, price);
        sqlite3_bind_text(line_, 5, dept.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(line_, 6, rate);
        if (sqlite3_step(line_) != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(db_));
        const sqlite3_int64 detail = sqlite3_column_int64(line_, 0);
        sqlite3_reset(line_);
        sqlite3_bind_int64(stock_, 1, 10000);
        sqlite3_bind_text(stock_, 2, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        step(stock_);
        sqlite3_bind_text(live_, 1, "7", -1, SQLITE_STATIC);
        sqlite3_bind_text(live_, 2, "1", -1, SQLITE_STATIC);
        sqlite3_bind_int64(live_, 3, invoiceId);
        sqlite3_bind_int64(live_, 4, detail);
        sqlite3_bind_text(live_, 5, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(live_, 6, 10000);
        sqlite3_bind_int64(live_, 7, price);
        sqlite3_bind_int64(live_, 8, rate);
        sqlite3_bind_text(live_, 9, dept.c_str(), -1, SQLITE_TRANSIENT);
        step(live_);
        run("COMMIT");
    }

private:
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        const std::string t = floorsql::text(sql, false);
        if (sqlite3_prepare_v2(db_, t.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return s;
    }
    void step(sqlite3_stmt *s)
    {
        if (sqlite3_step(s) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(s);
    }
    void run(const char *sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *find_ = nullptr, *line_ = nullptr, *stock_ = nullptr, *live_ = nullptr;
};

class PostgresRingFloor : public RingFloor {
public:
    explicit PostgresRingFloor(const DbTarget &t) : conn_(connectBarePostgres(t))
    {
        prepare("find", floorsql::kFind, 1);
        prepare("line", floorsql::kLine, 6);
        prepare("stock", floorsql::kStock, 2);
        prepare("live", floorsql::kLive, 9);
    }
    ~PostgresRingFloor() override { PQfinish(conn_); }
    void ring(const QString &code, qint64 invoiceId) override
    {
        const std::string c = code.toStdString(), inv = std::to_string(invoiceId), qty = "10000";
        command(PQexec(conn_, "BEGIN"), PGRES_COMMAND_OK);
        const char *findArgs[] = {c.c_str()};
        PGresult *p = PQexecPrepared(conn_, "find", 1, findArgs, nullptr, nullptr, 0);
        if (PQresultStatus(p) != PGRES_TUPLES_OK || PQntuples(p) != 1)
            throw std::runtime_error("no product");
        const std::string dept = PQgetvalue(p, 0, 2), price = PQgetvalue(p, 0, 5);
        const std::string rate = PQgetvalue(p, 0, 16)[0] == 't' ? "82500" : "0";
        PQclear(p);
        const char *lineArgs[] = {inv.c_str(), c.c_str(), qty.c_str(), price.c_str(), dept.c_str(), rate.c_str()};
        PGresult *l = PQexecPrepared(conn_, "line", 6, lineArgs, nullptr, nullptr, 0);
        if (PQresultStatus(l) != PGRES_TUPLES_OK)
            throw std::runtime_error(PQerrorMessage(conn_));
        const std::string detail = PQgetvalue(l, 0, 0);
        PQclear(l);
        const char *stockArgs[] = {qty.c_str(), c.c_str()};
        command(PQexecPrepared(conn_, "stock", 2, stockArgs, nullptr, nullptr, 0), PGRES_COMMAND_OK);
        const char *liveArgs[] = {"7", "1", inv.c_str(), detail.c_str(), c.c_str(),
                                  qty.c_str(), price.c_str(), rate.c_str(), dept.c_str()};
        command(PQexecPrepared(conn_, "live", 9, liveArgs, nullptr, nullptr, 0), PGRES_COMMAND_OK);
        command(PQexec(conn_, "COMMIT"), PGRES_COMMAND_OK);
    }

private:
    void prepare(const char *name, const char *sql, int params)
    {
        command(PQprepare(conn_, name, floorsql::text(sql, true).c_str(), params, nullptr), PGRES_COMMAND_OK);
    }
    void command(PGresult *r, ExecStatusType expected)
    {
        const bool ok = PQresultStatus(r) == expected;
        PQclear(r);
        if (!ok)
            throw std::runtime_error(PQerrorMessage(conn_));
    }
    PGconn *conn_ = nullptr;
};

} // namespace pos::bench
