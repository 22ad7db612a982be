/*
 * Performs the database work of one counter ring against a filled store, in two interchangeable
 * forms, one for each engine. Both classes share the SQL texts below, which text() turns into the
 * engine's own placeholders. Each opens its own connection and prepares its statements in the
 * constructor, so ring() compiles none of them again. An object remembers the invoice of its open
 * sale: the first ring() must start a sale, and later calls without a start add lines to that
 * invoice. Failures surface as std::runtime_error.
 */
#pragma once
// The floor of one ring: the bare SQL of a sale line, with nothing of the
// program around it. One product lookup, the invoice line, the stock and
// the cashier's live-log row, in one transaction; a sale's first line also
// adds the invoice, starts the cashier's live log afresh and marks the
// sale open on the register, in the same transaction, as the counter does.
// The statements are prepared once, as a hand-written program would, and
// run one at a time, through the SQLite C library and libpq, on the same
// database the item entry uses.
#include "db.h"

#include <QString>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <utility>

namespace pos::bench {

namespace floorsql {
// Both ring() methods read this row by position, counted from 0: 2 is "DeparmentID", 5 is "Price"
// and 16 is "Taxed". A change to the column list must keep these positions or change both readers.
inline const char *kFind =
    R"(SELECT "UPCCode", "ItemDescription", "DeparmentID", "ReturnCode", "MessageID", "Price", "PriceTwo",
              "PriceThree", "PriceFour", "PriceFive", "PriceSix", "PriceSeven", "PriceEight", "PriceNine",
              "PriceTen", "OnHand", "Taxed", "FoodStamp", "PmtByWIC", "ManualPrice", "PriceEmbedded", "Scale"
       FROM "Inventory" WHERE LOWER("UPCCode") = LOWER(%1) LIMIT 1)";
// RETURNING gives the new key in the same call; ring() needs it as the "DetailID" of the live-log
// row.
inline const char *kLine = R"(INSERT INTO "InvoiceDetails" ("OrderID", "ProductID", "Qty", "UnitPrice", "DeptID",
                              "tax", "ReturnItem") VALUES (%1, %2, %3, %4, %5, %6, FALSE) RETURNING "InvoiceDetailID")";
// A NULL "OnHand" counts as 0, since NULL minus a number would stay NULL: with 10000 sold it
// becomes -10000.
inline const char *kStock = R"(UPDATE "Inventory" SET "OnHand" = COALESCE("OnHand", 0) - %1 WHERE "UPCCode" = %2)";
// Takes nine parameters, as many as text() can replace; the other values are fixed in the
// statement.
inline const char *kLive = R"(INSERT INTO "LiveCashierData" ("CashierID", "POSNumber", "OrderID", "DetailID",
                              "ProductID", "Qty", "UnitPrice", "tax", "DeptID", "CustomerID", "OrderDate",
                              "OrderTime", "Item", "ReturnItem", "OtherDescription")
                              VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, '0', '2026-01-02', '10:15 AM', TRUE,
                                      FALSE, 'Item'))";
// A sale's first line.
inline const char *kInvoice = R"(INSERT INTO "Invoices" ("Type", "CashierID", "OrderDate", "OrderTime", "CustomerID")
                                 VALUES ('Sales', %1, '2026-01-02', '10:15 AM', 0) RETURNING "InvoiceID")";
// Runs before kLiveStart, which would otherwise lose its own new row; afterwards the log holds the
// start row and one row for each ring of the sale.
inline const char *kLiveReset = R"(DELETE FROM "LiveCashierData" WHERE "CashierID" = %1)";
inline const char *kLiveStart = R"(INSERT INTO "LiveCashierData" ("OtherDescription", "OrderTime", "OrderDate",
                                   "CashierID") VALUES (%1, '10:15 AM', '2026-01-02', %2))";
// The upsert needs a unique key on "POSNumber" and "Counter". Starting invoice 6 after invoice 5
// on the same register and counter changes the one row from 5 to 6 instead of adding a second.
inline const char *kMark = R"(INSERT INTO "OpenSales" ("POSNumber", "Counter", "InvoiceID") VALUES (%1, %2, %3)
                              ON CONFLICT ("POSNumber", "Counter") DO UPDATE SET "InvoiceID" = excluded."InvoiceID")";
// The statement with its placeholders: "?" for SQLite, "$n" for PostgreSQL.
inline std::string text(const char *sql, bool numbered)
{
    QString s = QString::fromUtf8(sql);
    // "%%1" with 3 gives "%3", so "(%1, %2)" becomes "($1, $2)" or "(?, ?)". SQLite numbers plain
    // "?" marks by where they stand, so a statement must use its placeholders once each and in
    // rising order. A "%10" would be damaged by the pass for "%1".
    for (int i = 1; i <= 9; ++i)
        s.replace(QStringLiteral("%%1").arg(i), numbered ? QStringLiteral("$%1").arg(i) : QStringLiteral("?"));
    return s.toStdString();
}
} // namespace floorsql

// The bare programs' calls, each throwing with the library's message.
inline sqlite3_stmt *prepareBare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *s = nullptr;
    // The translated text may go away on return, because a prepared statement keeps what it needs
    // of it.
    const std::string t = floorsql::text(sql, false);
    if (sqlite3_prepare_v2(db, t.c_str(), -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return s;
}
// A statement that returns no row, made ready for its next run.
inline void stepBare(sqlite3 *db, sqlite3_stmt *s)
{
    // A statement with RETURNING yields SQLITE_ROW first and would throw here, so ring() steps
    // those itself.
    if (sqlite3_step(s) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
    // SQLite refuses new bindings on a statement that has been stepped but not reset. The old
    // bindings survive the reset until they are replaced.
    sqlite3_reset(s);
}
// Takes the SQL as it is, without placeholders; ring() uses it for BEGIN and COMMIT.
inline void execBare(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}
// A result that must have the status expected; cleared either way.
inline void commandBare(PGconn *conn, PGresult *r, ExecStatusType expected)
{
    // The status must be read before the result is freed, while the error text belongs to the
    // connection and outlives it. A null result, which libpq gives when it runs out of memory,
    // reads as a fatal error and so throws too.
    const bool ok = PQresultStatus(r) == expected;
    PQclear(r);
    if (!ok)
        throw std::runtime_error(PQerrorMessage(conn));
}
// The null type list lets the server infer each parameter's type from its place in the statement.
// A name can be prepared only once on a connection.
inline void prepareBare(PGconn *conn, const char *name, const char *sql, int params)
{
    commandBare(conn, PQprepare(conn, name, floorsql::text(sql, true).c_str(), params, nullptr), PGRES_COMMAND_OK);
}

// The store's database opened bare, as a hand-written program would:
// SQLite with the store's own settings (data/db.cpp), the server through
// libpq. Throw on failure.
inline sqlite3 *openBareSqlite(const QString &file)
{
    sqlite3 *db = nullptr;
    // Without the create flag a missing file is an error instead of a new, empty database.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle behind that has to be closed; closing null does
        // nothing.
        sqlite3_close(db);
        throw std::runtime_error("cannot open the store file");
    }
    // Waits up to 10 seconds for a lock held by another connection before a call fails as busy.
    sqlite3_busy_timeout(db, 10000);
    // The WAL mode is stored in the file, but synchronous belongs to the connection and has to be
    // set on each one. With FULL, every commit waits for the log to reach the disk.
    for (const char *pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"})
        if (sqlite3_exec(db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            throw std::runtime_error("cannot set up the store file");
        }
    return db;
}

inline PGconn *connectBarePostgres(const DbTarget &t)
{
    // No password is given here, so if the server asks for one, libpq takes it from its
    // environment variable or password file.
    const std::string conninfo =
        QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(t.host).arg(t.port).arg(t.dbname, t.user).toStdString();
    PGconn *conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message is copied first because PQfinish() frees it. A failed connection still
        // returns an object that must be finished.
        const std::string why = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error(why);
    }
    return conn;
}

class RingFloor {
public:
    // Deleting through the base must reach the derived destructor, which closes the connection.
    virtual ~RingFloor() = default;
    // One line for the product code, on the sale the floor has open, or
    // on a new one (with its start); throws on failure.
    virtual void ring(const QString &code, bool startsSale) = 0;
};

class SqliteRingFloor : public RingFloor {
public:
    explicit SqliteRingFloor(const QString &file) : db_(openBareSqlite(file))
    {
        // Pairs each member with its text; a statement added here must also be added to the
        // destructor's list.
        for (auto [statement, sql] : {std::pair{&find_, floorsql::kFind}, {&line_, floorsql::kLine},
                                      {&stock_, floorsql::kStock}, {&live_, floorsql::kLive},
                                      {&invoice_, floorsql::kInvoice}, {&liveReset_, floorsql::kLiveReset},
                                      {&liveStart_, floorsql::kLiveStart}, {&mark_, floorsql::kMark}})
            *statement = prepare(sql);
    }
    ~SqliteRingFloor() override
    {
        // Statements go before the connection: sqlite3_close() refuses to close while one is not
        // finalized.
        for (sqlite3_stmt *s : {find_, line_, stock_, live_, invoice_, liveReset_, liveStart_, mark_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    void ring(const QString &code, bool startsSale) override
    {
        const QByteArray c = code.toUtf8();
        // All statements up to COMMIT share one transaction, so a ring pays for one disk sync and
        // not one per statement.
        run("BEGIN");
        sqlite3_bind_text(find_, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(find_) != SQLITE_ROW)
            throw std::runtime_error("no product");
        // The text pointer is valid only until the statement is reset, hence the copy.
        const std::string dept = reinterpret_cast<const char *>(sqlite3_column_text(find_, 2));
        const sqlite3_int64 price = sqlite3_column_int64(find_, 5);
        const bool taxed = sqlite3_column_int(find_, 16) != 0;
        sqlite3_reset(find_);
        if (startsSale) {
            sqlite3_bind_text(invoice_, 1, "7", -1, SQLITE_STATIC);
            // An INSERT with RETURNING makes its change in the first step, before it hands out the
            // row, so one step is enough. The key is read before the reset discards the row.
            if (sqlite3_step(invoice_) != SQLITE_ROW)
                throw std::runtime_error(sqlite3_errmsg(db_));
            invoiceId_ = sqlite3_column_int64(invoice_, 0);
            sqlite3_reset(invoice_);
            sqlite3_bind_text(liveReset_, 1, "7", -1, SQLITE_STATIC);
            step(liveReset_);
            const std::string invoice = std::to_string(invoiceId_);
            // The number is a local string that ends with this block, so SQLite must copy it; the
            // literals live for the whole program and are bound without a copy.
            sqlite3_bind_text(liveStart_, 1, invoice.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(liveStart_, 2, "7", -1, SQLITE_STATIC);
            step(liveStart_);
        }
        // A NULL "Taxed" reads as 0 and so gives rate 0.
        const sqlite3_int64 rate = taxed ? 82500 : 0;
        sqlite3_bind_int64(line_, 1, invoiceId_);
        sqlite3_bind_text(line_, 2, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(line_, 3, 10000);
        sqlite3_bind_int64(line_, 4, price);
        sqlite3_bind_text(line_, 5, dept.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(line_, 6, rate);
        if (sqlite3_step(line_) != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(db_));
        const sqlite3_int64 detail = sqlite3_column_int64(line_, 0);
        // COMMIT fails while a writing statement is still in progress, so this one is reset even
        // though its row has been read.
        sqlite3_reset(line_);
        sqlite3_bind_int64(stock_, 1, 10000);
        sqlite3_bind_text(stock_, 2, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        step(stock_);
        sqlite3_bind_text(live_, 1, "7", -1, SQLITE_STATIC);
        sqlite3_bind_text(live_, 2, "1", -1, SQLITE_STATIC);
        sqlite3_bind_int64(live_, 3, invoiceId_);
        sqlite3_bind_int64(live_, 4, detail);
        sqlite3_bind_text(live_, 5, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(live_, 6, 10000);
        sqlite3_bind_int64(live_, 7, price);
        sqlite3_bind_int64(live_, 8, rate);
        sqlite3_bind_text(live_, 9, dept.c_str(), -1, SQLITE_TRANSIENT);
        step(live_);
        if (startsSale) {
            sqlite3_bind_text(mark_, 1, "1", -1, SQLITE_STATIC);
            sqlite3_bind_text(mark_, 2, "Floor", -1, SQLITE_STATIC);
            sqlite3_bind_int64(mark_, 3, invoiceId_);
            step(mark_);
        }
        run("COMMIT");
    }

private:
    sqlite3_stmt *prepare(const char *sql) { return prepareBare(db_, sql); }
    void step(sqlite3_stmt *s) { stepBare(db_, s); }
    void run(const char *sql) { execBare(db_, sql); }
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *find_ = nullptr, *line_ = nullptr, *stock_ = nullptr, *live_ = nullptr;
    sqlite3_stmt *invoice_ = nullptr, *liveReset_ = nullptr, *liveStart_ = nullptr, *mark_ = nullptr;
    // Set by a ring that starts a sale and used by the rings after it; 0 until then.
    sqlite3_int64 invoiceId_ = 0;
};

// Passes every value as text and waits for each reply, so a later line takes 6 round trips (BEGIN,
// four statements, COMMIT) and the first line of a sale takes 10.
class PostgresRingFloor : public RingFloor {
public:
    explicit PostgresRingFloor(const DbTarget &t) : conn_(connectBarePostgres(t))
    {
        prepare("find", floorsql::kFind, 1);
        prepare("line", floorsql::kLine, 6);
        prepare("stock", floorsql::kStock, 2);
        prepare("live", floorsql::kLive, 9);
        prepare("invoice", floorsql::kInvoice, 1);
        prepare("livereset", floorsql::kLiveReset, 1);
        prepare("livestart", floorsql::kLiveStart, 2);
        prepare("mark", floorsql::kMark, 3);
    }
    // The prepared statements belong to the server session and end with it.
    ~PostgresRingFloor() override { PQfinish(conn_); }
    void ring(const QString &code, bool startsSale) override
    {
        const std::string c = code.toStdString(), qty = "10000";
        command(PQexec(conn_, "BEGIN"), PGRES_COMMAND_OK);
        PGresult *p = exec("find", {c.c_str()});
        if (PQresultStatus(p) != PGRES_TUPLES_OK || PQntuples(p) != 1)
            throw std::runtime_error("no product");
        // PQgetvalue() points into the result, so the values are copied before PQclear().
        const std::string dept = PQgetvalue(p, 0, 2), price = PQgetvalue(p, 0, 5);
        // In text form a boolean arrives as "t" or "f". NULL arrives as an empty string, whose
        // first character is the terminator, and gives "0".
        const std::string rate = PQgetvalue(p, 0, 16)[0] == 't' ? "82500" : "0";
        PQclear(p);
        if (startsSale) {
            invoiceId_ = value(exec("invoice", {"7"}));
            command(exec("livereset", {"7"}), PGRES_COMMAND_OK);
            command(exec("livestart", {invoiceId_.c_str(), "7"}), PGRES_COMMAND_OK);
        }
        const std::string detail = value(exec("line", {invoiceId_.c_str(), c.c_str(), qty.c_str(), price.c_str(),
                                                      dept.c_str(), rate.c_str()}));
        command(exec("stock", {qty.c_str(), c.c_str()}), PGRES_COMMAND_OK);
        command(exec("live", {"7", "1", invoiceId_.c_str(), detail.c_str(), c.c_str(), qty.c_str(), price.c_str(),
                              rate.c_str(), dept.c_str()}),
                PGRES_COMMAND_OK);
        if (startsSale)
            command(exec("mark", {"1", "Floor", invoiceId_.c_str()}), PGRES_COMMAND_OK);
        command(PQexec(conn_, "COMMIT"), PGRES_COMMAND_OK);
    }

private:
    void prepare(const char *name, const char *sql, int params) { prepareBare(conn_, name, sql, params); }
    PGresult *exec(const char *name, std::initializer_list<const char *> args)
    {
        // The null lengths and formats mean zero-terminated text parameters, and the last 0 asks
        // for text results. The argument order must follow the numbers in the SQL.
        return PQexecPrepared(conn_, name, int(args.size()), std::data(args), nullptr, nullptr, 0);
    }
    // The one value of a statement's one row (a new key).
    std::string value(PGresult *r)
    {
        if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1) {
            PQclear(r);
            throw std::runtime_error(PQerrorMessage(conn_));
        }
        std::string v = PQgetvalue(r, 0, 0);
        PQclear(r);
        return v;
    }
    void command(PGresult *r, ExecStatusType expected) { commandBare(conn_, r, expected); }
    PGconn *conn_ = nullptr;
    // Kept as text, the form in which the server returns it and takes it back.
    std::string invoiceId_;
};

} // namespace pos::bench
