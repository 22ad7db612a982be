#pragma once
// The statements of a PostgreSQL store, run through libpq on the
// connection the Qt driver opened (so its settings and its password
// handling are the connection's own).
//
// A statement with values is prepared once per connection at the protocol
// level and then run with its values bound: the server parses and plans
// it once, and a value never becomes part of the statement's text. Its
// parameters take the types the statement gives them, as a prepared
// statement's do. A statement without values runs as it stands (it may be
// a definition, or several statements).
//
// A transaction is opened with the first statement that runs in it, in the
// same round trip (as a new statement is prepared in the round trip that
// first runs it); a transaction in which nothing ran sends nothing. A
// statement of a transaction whose result the caller does not read
// (runLater) waits for the next statement or the commit and goes to the
// server in the same round trip, in the order they were asked for.
//
// Results are read whole (another statement may run while the caller
// reads one), with the values typed as the Qt driver types them: BOOLEAN a
// bool, BIGINT a qlonglong, INTEGER an int, NUMERIC and the floating types
// a double, DATE a QDate, TIME a QTime, TIMESTAMP a QDateTime, BYTEA a
// QByteArray, anything else a QString; a NULL is a null QVariant of the
// column's type.
//
// Every failure throws DbError with the server's message and the
// statement's text.
#include "keptstatements.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;
class QSqlDriver;

namespace pos {

class PgStatements {
public:
    struct Shape;

    // The whole result of one statement.
    class Rows {
    public:
        Rows() = default;
        int count() const;
        int columns() const;
        int affected() const; // rows the statement changed
        QVariant value(int row, int column) const;
        QSqlRecord record(int row) const;

    private:
        friend class PgStatements;
        Rows(PGresult *r, std::shared_ptr<const Shape> shape);
        std::shared_ptr<PGresult> r_;
        std::shared_ptr<const Shape> shape_;
    };

    // The connection stays the driver's: it is neither closed nor reset here.
    PgStatements(PGconn *conn, const QSqlDriver *driver);
    PgStatements(const PgStatements &) = delete;
    PgStatements &operator=(const PgStatements &) = delete;

    // Runs one statement with positional "?" parameters. Throws DbError.
    Rows run(const QString &sql, const QVariantList &params);
    // The same, as a query to read row by row.
    QSqlQuery exec(const QString &sql, const QVariantList &params);
    // Runs a statement with values whose result nobody reads: in a
    // transaction it is sent with the next statement or the commit, and a
    // failure of it fails that statement (DbError) or the commit, so that
    // nothing of the transaction is stored; outside one it runs at once.
    void runLater(const QString &sql, const QVariantList &params);

    // The transaction: begin() opens it with the next statement; commit()
    // is false when it failed (a statement of it failed, or the commit
    // itself), and it is over then; see failure().
    void begin();
    bool commit();
    bool rollback();
    QString failure() const { return failure_; }

    // The "?" of a statement numbered "$1", "$2" ... (never inside quoted
    // texts, quoted names or comments).
    static std::string numbered(const QString &sql);

private:
    struct Kept {
        std::string name;                   // the server's
        std::shared_ptr<const Shape> shape; // from its first result
    };
    // One statement of a round trip: a kept statement with its values
    // (prepared first when it is new), or a command without values (BEGIN,
    // COMMIT) when it has no name.
    struct Step {
        QString sql;
        std::string name;
        bool prepare = false;
        // The values' texts side by side, each ended by a nul; where each
        // starts (-1 for NULL).
        QByteArray text;
        std::vector<int> starts;
        // The values as libpq takes them (valid while the step lives).
        std::vector<const char *> values() const;
    };
    // The step of the kept statement of this text (kept now when new);
    // *kept is its entry.
    Step stepFor(const QString &sql, const QVariantList &params, Kept **kept = nullptr);
    static Step command(const char *sql);
    // The transaction's BEGIN when it waits, the statements that wait,
    // then the steps, in one round trip; *sent is the whole list. One
    // answer per step of it (a new statement's failed preparing answers
    // for it), empty when the connection failed; after a failed step the
    // server does none of those that follow.
    std::vector<PGresult *> roundTrip(std::vector<Step> steps, std::vector<Step> *sent);
    // The same, for the answer of the last step; throws DbError with the
    // first failed one.
    PGresult *runAll(std::vector<Step> steps);
    static size_t firstFailed(const std::vector<PGresult *> &answers, size_t end);
    // The steps from `from` on were not done: each is prepared anew when
    // next run.
    void letGo(const std::vector<Step> &sent, size_t from);
    // The statements that wait are dropped: nothing of them was sent.
    void dropLater();
    // Sends the BEGIN a transaction is waiting for, with the statements
    // that wait.
    void openTransaction();
    // Every kept statement is prepared anew when next run.
    void forgetAll();
    // The result's message (the connection's when there is none).
    QString failureText(PGresult *r) const;
    // Throws DbError with the result's message (and clears the result).
    [[noreturn]] void fail(PGresult *r, const QString &sql);

    PGconn *conn_;
    const QSqlDriver *driver_;
    KeptStatements<Kept> statements_;
    std::vector<std::string> stale_; // prepared on the server, no longer kept here
    std::vector<Step> later_;        // runLater's, not sent yet
    unsigned long next_ = 0;
    bool beginPending_ = false;
    QString failure_;
};

} // namespace pos
