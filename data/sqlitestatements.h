#pragma once
// The statements with values of an SQLite store, run through the SQLite
// library on the connection the Qt driver opened (its busy time-out and
// settings are the connection's own).
//
// A statement is prepared once and kept; a run binds its values, steps to
// its first row and is reset when the run ends, so that a kept statement
// never holds a read of the file open (the log's checkpoints, the other
// stations). The values go in and come out as the Qt driver binds and
// reads them, since the whole program reads them so:
//
// - bound: a null variant, a null text or byte array and an invalid date,
//   time or timestamp as NULL; bool and int as INTEGER, qlonglong and uint
//   as INTEGER, double as REAL, a byte array as a BLOB, a timestamp as its
//   ISO text with milliseconds, a time as "hh:mm:ss.zzz", anything else
//   (a date, a qulonglong ...) as its toString() text;
// - read: INTEGER a qlonglong, REAL a double, TEXT a QString, BLOB a
//   QByteArray, NULL a null QString variant; a row's record names its
//   columns as the driver does, with the types the driver gives them.
//
// Failures throw DbError with the driver's message, its words and the
// statement's text.
#include "keptstatements.h"

#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pos {

class SqliteStatements {
    // A prepared statement, and the record of its rows' columns.
    struct Kept {
        sqlite3_stmt *stmt = nullptr;
        bool definition = false; // it changes the tables: the others are let go first
        QSqlRecord shape;
        std::vector<int> shapeTypes; // the storage classes of the row it was made from
        int shapePrepared = -1;      // how often the statement had been prepared again then
        std::string ascii;           // the last run's ASCII texts, bound where they are
        Kept() = default;
        Kept(const Kept &) = delete;
        Kept &operator=(const Kept &) = delete;
        ~Kept();
    };

public:
    // The connection stays the driver's: it is neither closed nor changed here.
    explicit SqliteStatements(sqlite3 *db);
    ~SqliteStatements(); // the kept statements are let go
    SqliteStatements(const SqliteStatements &) = delete;
    SqliteStatements &operator=(const SqliteStatements &) = delete;

    // One run of a kept statement, at its first row (if it has one).
    class Run {
    public:
        ~Run(); // the statement is reset
        Run(const Run &) = delete;
        Run &operator=(const Run &) = delete;
        bool hasRow() const { return row_; }
        int columns() const;
        // A value of the current row (an invalid variant past its columns).
        QVariant value(int column) const;
        // The current row with its columns' names.
        QSqlRecord record() const;
        // Steps to the end; the rows the statement changed.
        int changes();

    private:
        friend class SqliteStatements;
        Run(SqliteStatements &owner, const QString &sql, Kept &kept, bool row)
            : owner_(owner), sql_(sql), kept_(&kept), row_(row)
        {
        }
        SqliteStatements &owner_;
        const QString &sql_;
        Kept *kept_; // none once it failed
        bool row_;
    };

    // Binds the values to the kept statement of this text (prepared now
    // when new) and steps it to its first row. Throws DbError; a statement
    // that failed is prepared anew next time.
    Run run(const QString &sql, const QVariantList &params);
    // Every kept statement is let go (the tables changed, or the
    // connection closes).
    void forgetAll();

    // The transaction on the connection: false when it could not be
    // begun, committed or rolled back; failure() says why, in the
    // driver's words.
    bool begin();
    bool commit();
    bool rollback();
    QString failure() const { return failure_; }

private:
    Kept &kept(const QString &sql);
    // The statement failed: it is reset, let go, and DbError thrown.
    [[noreturn]] void fail(const char *words, const QString &sql);
    // The library's message and the driver's words, as the driver puts them.
    QString message(const char *words) const;
    bool command(sqlite3_stmt *&s, const char *sql, const char *words);

    sqlite3 *db_;
    KeptStatements<Kept> statements_;
    sqlite3_stmt *begin_ = nullptr, *commit_ = nullptr, *rollback_ = nullptr;
    QString failure_;
};

} // namespace pos
