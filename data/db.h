#pragma once
// The one shared database connection of the program and the few helpers
// every screen uses to talk to it.
//
// The station's database is either an SQLite file (the embedded default)
// or a PostgreSQL server ("postgresql://user@host:port/dbname", a Unix
// socket folder as "?host=/run/postgresql"). Every statement the program
// runs is written once and runs on both: identifiers are always quoted,
// values are always bound, booleans are written TRUE/FALSE, money and
// quantities are BIGINT counts of ten-thousandths (see money.h), dates are
// dates (ISO text on SQLite), times are the texts the screens write.
//
// Failures of a statement throw DbError with the driver's message; the
// password is never part of any message.
//
// A statement with values runs on the connection the Qt driver opened,
// through the engine's own library: SQLite's (sqlitestatements.h) or
// libpq (pgstatements.h). It is prepared once and run with its values
// bound.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QSqlRecord>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pos {

enum class Dialect { SQLite, PostgreSQL };

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &what) : std::runtime_error(what.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// What the DBPATH/PATH setting names: a file, or a server address.
struct DbTarget {
    Dialect dialect = Dialect::SQLite;
    QString path;          // SQLite file
    QString user, host, dbname;
    int port = 5432;
    static std::optional<DbTarget> parse(const QString &setting);
    // Shown to people and written to logs: never holds a password.
    QString describe() const;
};

using Row = std::vector<std::pair<QString, QVariant>>; // column, value

class PgStatements;
class SqliteStatements;

class Database {
public:
    static Database &shared();
    Database();
    ~Database();

    // Opens the store's database. An SQLite file must exist and hold this
    // program's schema, a server must accept the login; a database of an
    // older schema version is upgraded (see schema.h). On failure returns
    // false and sets *error to a text without the password. A file is
    // judged before anything is written to it (storefile.h), and a store
    // file that others may read is made its owner's only.
    bool open(const QString &pathSetting, const QString &password, QString *error = nullptr);
    // True when the last open() refused a database of a newer schema
    // version than this program knows.
    bool openFoundNewerSchema() const { return newerSchema_; }
    // True when the last open() failed for want of a database: no file at
    // the path (or no path at all), or no server that took the login.
    // When it failed otherwise, a file or database is there that cannot
    // be used, and the error text says why.
    bool openFoundNothing() const { return foundNothing_; }
    // Creates a new database (SQLite file must not exist; a server database
    // must be empty), with the full schema and the seed rows. A new file is
    // its owner's only from its first byte; one not made whole is removed.
    bool create(const QString &pathSetting, const QString &password, QString *error = nullptr);
    void close();
    bool isOpen() const;
    Dialect dialect() const { return dialect_; }
    QSqlDatabase qt() const;
    QString connectionName() const { return name_; }

    // Runs one statement with positional "?" parameters; throws DbError.
    // The query is the caller's to read as long as it likes.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {});
    // The one-shot forms read what they need at once; a statement with
    // values is prepared once per connection and kept, so the same
    // statement runs again without being parsed or planned anew.
    // First column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // The first row (an empty record when there is none).
    QSqlRecord firstRow(const QString &sql, const QVariantList &params = {});
    // The first row's values by position (none when there is no row): a
    // read of many columns that needs no names, without a record's cost.
    QVariantList firstValues(const QString &sql, const QVariantList &params = {});
    // Number of rows the statement changed.
    int execCount(const QString &sql, const QVariantList &params = {});
    // Inserts one row; returns the new autonumber of idColumn (0 if none).
    qint64 insert(const QString &table, const Row &row, const QString &idColumn = {});
    // A statement with values whose outcome the caller does not read, in
    // the current transaction: on a server it goes with the transaction's
    // next statement or its commit in one round trip, on SQLite it runs at
    // once. Its failure throws DbError from that statement or the commit,
    // and nothing of the transaction is stored. Outside a transaction it
    // runs at once.
    void execLater(const QString &sql, const QVariantList &params);
    void insertLater(const QString &table, const Row &row);

    // "LOWER(col) = LOWER(?)": product codes, department names and cashier
    // identifiers compare without regard to case on both engines.
    static QString ciEquals(const QString &quotedColumn);
    static QString quote(const QString &identifier);
    // Whether a statement creates, alters or drops a definition.
    static bool changesDefinitions(const QString &sql);

    bool begin();
    bool commit();
    bool rollback();
    bool inTransaction() const { return depth_ > 0; }

private:
    friend class Transaction;
    // Why the last begin or commit failed.
    QString transactionFailure() const;
    bool openTarget(const DbTarget &t, const QString &password, bool mustExist, QString *error);
    // The INSERT statement of a row's columns, made once for each table
    // and columns; *vals gets the row's values.
    const QString &insertStatement(const QString &table, const Row &row, const QString &idColumn, QVariantList *vals);
    struct InsertText {
        QString table, idColumn;
        std::vector<QString> columns;
        QString sql;
    };
    std::unordered_multimap<size_t, InsertText> inserts_;
    // The kept statements of the open file; throws DbError when none is open.
    SqliteStatements &lite(const QString &sql);
    std::unique_ptr<SqliteStatements> lite_; // on a file
    std::unique_ptr<PgStatements> pg_;       // on a server
    QString name_ = QStringLiteral("gConn");
    Dialect dialect_ = Dialect::SQLite;
    int depth_ = 0;
    bool newerSchema_ = false;
    bool foundNothing_ = false;
};

// The program's one connection, as every screen knows it.
inline Database &gConn() { return Database::shared(); }

// One business action's writes: begun on construction, rolled back by the
// destructor unless commit() succeeded. Nested use joins the outer one.
class Transaction {
public:
    explicit Transaction(Database &db = gConn());
    ~Transaction();
    void commit(); // throws DbError when the commit fails
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Database &db_;
    bool outer_ = false;
    bool done_ = false;
};

} // namespace pos
