/*
 * Opens, upgrades or creates a store database on SQLite or PostgreSQL and runs statements over one
 * named Qt connection. openTarget makes the connection and then sets either lite_ or pg_, and the
 * statement methods choose their path by whether pg_ is set. On SQLite a statement without values
 * goes through exec as a fresh QSqlQuery, while the one-shot methods hand a statement with values
 * to lite_. begin, commit and rollback share the counter depth_, so nested levels join the
 * outermost one; Transaction ties them to a scope.
 */
#include "db.h"
#include "pgstatements.h"
#include "schema.h"
#include "sqlitestatements.h"
#include "storefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <sqlite3.h>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>

namespace pos {

std::optional<DbTarget> DbTarget::parse(const QString &setting)
{
    QString s = setting.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    DbTarget t;
    if (!s.startsWith("postgresql://") && !s.startsWith("postgres://")) {
        t.dialect = Dialect::SQLite;
        t.path = s;
        return t;
    }
    QUrl url(s, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    t.dialect = Dialect::PostgreSQL;
    t.user = url.userName();
    t.host = url.host();
    t.port = url.port(5432);
    t.dbname = url.path().mid(1);
    QUrlQuery q(url);
    // A socket folder contains slashes, which the host part of an address cannot hold, so it comes
    // as a query item and replaces that part.
    if (q.hasQueryItem("host"))
        t.host = q.queryItemValue("host", QUrl::FullyDecoded);
    // An address without a database name falls back to the user's name, as libpq does, and to
    // "postgres" without a user.
    if (t.dbname.isEmpty())
        t.dbname = t.user.isEmpty() ? QStringLiteral("postgres") : t.user;
    return t;
}

QString DbTarget::describe() const
{
    if (dialect == Dialect::SQLite)
        return path;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(dbname);
}

Database::Database() = default;
Database::~Database() = default;

Database &Database::shared()
{
    static Database db;
    return db;
}

// The false keeps a mere lookup from opening a closed connection.
QSqlDatabase Database::qt() const { return QSqlDatabase::database(name_, false); }

bool Database::isOpen() const { return QSqlDatabase::contains(name_) && qt().isOpen(); }

void Database::close()
{
    lite_.reset(); // they belong to the connection
    pg_.reset();
    if (!QSqlDatabase::contains(name_))
        return;
    {
        // The block ends this handle's life before removeDatabase, which Qt requires: a connection
        // must not be removed while a QSqlDatabase still refers to it.
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    // A transaction still open ends with its connection, so counting starts anew.
    depth_ = 0;
}

// The identifier in double quotes, added to the text.
static void appendQuoted(QString &sql, const QString &identifier)
{
    sql += QLatin1Char('"');
    // A quote inside the name is doubled: a"b becomes "a""b", which both engines read as one
    // identifier.
    if (identifier.contains(QLatin1Char('"')))
        sql += QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\""));
    else
        sql += identifier;
    sql += QLatin1Char('"');
}

static void fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A new store file that could not be made whole is not left behind.
static void removeMadeFile(const QString &path)
{
    QFile::remove(path);
    for (const char *journal : StoreFile::kJournals)
        QFile::remove(path + journal);
}

// Serves open (mustExist true) and create (false). The previous connection is closed first, so it
// is gone even when the new target fails. On true the connection is open and lite_ or pg_ is set;
// on false neither is left.
bool Database::openTarget(const DbTarget &t, const QString &password, bool mustExist, QString *error)
{
    close();
    dialect_ = t.dialect;
    if (t.dialect == Dialect::SQLite) {
        QFileInfo fi(t.path);
        if (mustExist && !fi.isFile()) {
            foundNothing_ = true;
            fail(error, QStringLiteral("No database file at %1").arg(t.path));
            return false;
        }
        if (mustExist) {
            // Nothing is written to a file (no journal mode, no schema step)
            // before it is known to be a store.
            if (const QString why = StoreFile::problem(t.path); !why.isEmpty()) {
                fail(error, why);
                return false;
            }
            // It holds customers' names and balances and the cashiers'
            // password keys: its owner's only, its journal too (SQLite
            // gives the journal the rights of the file).
            StoreFile::narrow(t.path, "the store database");
            for (const char *journal : StoreFile::kJournals)
                StoreFile::narrow(t.path + journal, "the store database's journal");
        } else if (!StoreFile::createPrivate(t.path, error)) {
            // Nothing is removed on this way out, since a file at the path may have been there
            // before.
            return false;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
        db.setDatabaseName(t.path);
        // In milliseconds: a statement that meets another connection's lock waits up to ten
        // seconds before it fails.
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
        if (!db.open()) {
            fail(error, db.lastError().text());
            // The local handle is let go first, because close() removes the connection it refers
            // to. The other failure branches do the same.
            db = QSqlDatabase();
            close();
            // Only a file made for create is removed; one that was to be opened stays.
            if (!mustExist)
                removeMadeFile(t.path);
            return false;
        }
        // The statements with values go through the library on the
        // driver's own connection.
        QVariant h = db.driver()->handle();
        // The variant's data is the address of the driver's pointer, hence the double pointer and
        // the dereference. The type name is compared first, because the cast itself checks
        // nothing.
        sqlite3 *handle = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 **>(h.data())
                                                                                : nullptr;
        if (!handle) {
            fail(error, QStringLiteral("The SQLite driver gives no connection to %1").arg(t.path));
            db = QSqlDatabase();
            close();
            return false;
        }
        // A misspelt quoted column must be an error, never a text literal.
        sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        lite_ = std::make_unique<SqliteStatements>(handle);
        QSqlQuery q(db);
        // In WAL mode, readers can go on while another connection writes.
        q.exec("PRAGMA journal_mode=WAL");
        // A sale that was committed, printed and paid survives a power cut.
        q.exec("PRAGMA synchronous=FULL");
        return true;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name_);
    db.setDatabaseName(t.dbname);
    if (!t.host.isEmpty())
        db.setHostName(t.host);
    db.setPort(t.port);
    if (!t.user.isEmpty())
        db.setUserName(t.user);
    if (!password.isEmpty())
        db.setPassword(password); // else libpq looks in ~/.pgpass
    db.setConnectOptions("connect_timeout=10");
    if (!db.open()) {
        // Set for a refused login as well as for an unreachable server; openFoundNothing does not
        // tell them apart.
        foundNothing_ = true;
        // The driver's text names the server and user, never the password.
        QString msg = db.lastError().text();
        if (!password.isEmpty())
            msg.replace(password, "****");
        fail(error, msg);
        db = QSqlDatabase();
        close();
        return false;
    }
    // The statements go through libpq on the driver's own connection.
    QVariant h = db.driver()->handle();
    PGconn *conn = h.isValid() && qstrcmp(h.typeName(), "pg_conn*") == 0 ? *static_cast<PGconn **>(h.data()) : nullptr;
    if (!conn) {
        fail(error, QStringLiteral("The PostgreSQL driver gives no connection to %1").arg(t.describe()));
        db = QSqlDatabase();
        close();
        return false;
    }
    // From here on the statement methods take the server path, and lite_ stays null after the
    // close() above.
    pg_ = std::make_unique<PgStatements>(conn, db.driver());
    QSqlQuery q(db);
    q.exec("SET client_min_messages TO WARNING");
    return true;
}

bool Database::open(const QString &pathSetting, const QString &password, QString *error)
{
    // Both flags speak of the latest open, so they are cleared before the first return.
    newerSchema_ = false;
    foundNothing_ = false;
    auto t = DbTarget::parse(pathSetting);
    if (!t) {
        foundNothing_ = true;
        fail(error, QStringLiteral("Not a database path: %1").arg(pathSetting));
        return false;
    }
    if (!openTarget(*t, password, true, error))
        return false;
    QString why;
    // Runs at every open, over the connection just made. Any result but Done closes it again, so
    // callers do not work on tables that were not brought to the expected version.
    const Schema::Upgrade u = Schema::upgrade(*this, &why);
    if (u != Schema::Upgrade::Done) {
        newerSchema_ = u == Schema::Upgrade::Newer;
        fail(error, why);
        close();
        return false;
    }
    return true;
}

bool Database::create(const QString &pathSetting, const QString &password, QString *error)
{
    auto t = DbTarget::parse(pathSetting);
    if (!t) {
        fail(error, QStringLiteral("Not a database path: %1").arg(pathSetting));
        return false;
    }
    if (!openTarget(*t, password, false, error))
        return false;
    try {
        Schema::create(*this);
    } catch (const DbError &e) {
        fail(error, e.text());
        // The connection is closed before its file and journals are removed. On a server nothing
        // is removed here.
        close();
        if (t->dialect == Dialect::SQLite)
            removeMadeFile(t->path);
        return false;
    }
    return true;
}

// On SQLite each call makes a query of its own instead of using a kept statement, so another call
// of the same SQL cannot reset the rows the caller is still reading.
QSqlQuery Database::exec(const QString &sql, const QVariantList &params)
{
    // The caller may run other statements while it reads this one: SQLite
    // streams the rows, a server's result is fetched whole.
    if (pg_)
        return pg_->exec(sql, params);
    if (changesDefinitions(sql)) {
        // A kept statement is prepared anew after any change of the
        // tables: its record names the columns it had.
        if (lite_)
            lite_->forgetAll();
    }
    QSqlQuery q(qt());
    // Rows are not cached for going back; the caller can step through them only once, with next().
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        if (!q.exec(sql))
            throw DbError(q.lastError().text() + " [" + sql + "]");
        return q;
    }
    if (!q.prepare(sql))
        throw DbError(q.lastError().text() + " [" + sql + "]");
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw DbError(q.lastError().text() + " [" + sql + "]");
    return q;
}

// Goes by the first letters after leading blanks, in either case: " create table" gives "create",
// and "ALTER TABLE" gives "ALTER ", cut to five letters for its comparison. A statement that opens
// with an SQL comment is not recognised.
bool Database::changesDefinitions(const QString &sql)
{
    const QStringView head = QStringView(sql).trimmed().left(6);
    return head.compare(u"CREATE", Qt::CaseInsensitive) == 0 || head.left(5).compare(u"ALTER", Qt::CaseInsensitive) == 0
        || head.left(4).compare(u"DROP", Qt::CaseInsensitive) == 0;
}

// The SQL serves only for the error text.
SqliteStatements &Database::lite(const QString &sql)
{
    if (!lite_)
        throw DbError("the database is not open [" + sql + "]");
    return *lite_;
}

// firstRow, firstValues and execCount choose in the same way: the server if pg_ is set, exec for
// SQLite without values, else the kept statement. Going through exec matters for CREATE, ALTER and
// DROP, since that is where the kept statements are forgotten.
QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    if (pg_) {
        const PgStatements::Rows rows = pg_->run(sql, params);
        return rows.count() > 0 ? rows.value(0, 0) : QVariant();
    }
    if (params.isEmpty()) {
        QSqlQuery q = exec(sql, params);
        return q.next() ? q.value(0) : QVariant();
    }
    const SqliteStatements::Run r = lite(sql).run(sql, params);
    return r.hasRow() ? r.value(0) : QVariant();
}

QSqlRecord Database::firstRow(const QString &sql, const QVariantList &params)
{
    if (pg_) {
        const PgStatements::Rows rows = pg_->run(sql, params);
        return rows.count() > 0 ? rows.record(0) : QSqlRecord();
    }
    if (params.isEmpty()) {
        QSqlQuery q = exec(sql, params);
        return q.next() ? q.record() : QSqlRecord();
    }
    const SqliteStatements::Run r = lite(sql).run(sql, params);
    return r.record();
}

QVariantList Database::firstValues(const QString &sql, const QVariantList &params)
{
    QVariantList values;
    if (pg_) {
        const PgStatements::Rows rows = pg_->run(sql, params);
        if (rows.count() > 0)
            for (int c = 0, n = rows.columns(); c < n; ++c)
                values << rows.value(0, c);
        return values;
    }
    if (params.isEmpty()) {
        QSqlQuery q = exec(sql, params);
        if (q.next())
            for (int c = 0, n = q.record().count(); c < n; ++c)
                values << q.value(c);
        return values;
    }
    const SqliteStatements::Run r = lite(sql).run(sql, params);
    if (r.hasRow())
        for (int c = 0, n = r.columns(); c < n; ++c)
            values << r.value(c);
    return values;
}

int Database::execCount(const QString &sql, const QVariantList &params)
{
    if (pg_)
        return pg_->run(sql, params).affected();
    if (params.isEmpty())
        return exec(sql, params).numRowsAffected();
    return lite(sql).run(sql, params).changes();
}

// Appends the row's values to *vals, then finds or builds the text. The returned reference points
// into inserts_, which a later call may clear, so it must be used before the next insertStatement.
const QString &Database::insertStatement(const QString &table, const Row &row, const QString &idColumn,
                                        QVariantList *vals)
{
    vals->reserve(qsizetype(row.size()));
    for (const auto &[c, v] : row)
        *vals << v;
    // A sale writes several rows a line: each table's text with its
    // columns is made once.
    const size_t key = qHashMulti(0, table, idColumn, row.size());
    // The key holds the number of columns but not their names, so different rows of one table can
    // share it; comparing the names in order decides. The size is checked first, or std::equal
    // could run past the shorter list.
    for (auto [it, end] = inserts_.equal_range(key); it != end; ++it) {
        const InsertText &t = it->second;
        if (t.table == table && t.idColumn == idColumn && t.columns.size() == row.size()
            && std::equal(row.begin(), row.end(), t.columns.begin(),
                          [](const auto &column, const QString &known) { return column.first == known; }))
            return t.sql;
    }
    QString sql = QStringLiteral("INSERT INTO ") + quote(table);
    if (row.empty()) {
        sql += QLatin1String(" DEFAULT VALUES");
    } else {
        // Columns A and B of table T with idColumn Id give INSERT INTO "T" ("A", "B") VALUES (?,
        // ?) RETURNING "Id". The placeholders follow the row's order, so the same columns in
        // another order get a text of their own.
        sql += QLatin1String(" (");
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                sql += QLatin1String(", ");
            appendQuoted(sql, row[i].first);
        }
        sql += QLatin1String(") VALUES (?");
        for (size_t i = 1; i < row.size(); ++i)
            sql += QLatin1String(", ?");
        sql += QLatin1Char(')');
    }
    if (!idColumn.isEmpty())
        sql += " RETURNING " + quote(idColumn);
    // As many as the kept statements: a runaway caller's are let go.
    if (inserts_.size() >= 512)
        inserts_.clear();
    InsertText t{table, idColumn, {}, sql};
    t.columns.reserve(row.size());
    for (const auto &column : row)
        t.columns.push_back(column.first);
    return inserts_.emplace(key, std::move(t))->second.sql;
}

void Database::execLater(const QString &sql, const QVariantList &params)
{
    if (pg_)
        pg_->runLater(sql, params);
    else
        execCount(sql, params);
}

// A row without columns has nothing to bind and becomes DEFAULT VALUES, which on SQLite goes
// through exec.
void Database::insertLater(const QString &table, const Row &row)
{
    QVariantList vals;
    const QString &sql = insertStatement(table, row, {}, &vals);
    if (pg_)
        pg_->runLater(sql, vals);
    else if (vals.isEmpty())
        exec(sql);
    else
        lite(sql).run(sql, vals);
}

// The key comes back from the INSERT itself through RETURNING, so no second query is needed. If
// idColumn is given but no row returns, that is an error rather than a key of 0.
qint64 Database::insert(const QString &table, const Row &row, const QString &idColumn)
{
    QVariantList vals;
    const QString &sql = insertStatement(table, row, idColumn, &vals);
    if (pg_) {
        const PgStatements::Rows rows = pg_->run(sql, vals);
        if (idColumn.isEmpty())
            return 0;
        if (rows.count() == 0)
            throw DbError("insert returned no key [" + sql + "]");
        return rows.value(0, 0).toLongLong();
    }
    if (vals.isEmpty()) {
        // DEFAULT VALUES: nothing to bind, nothing to keep.
        QSqlQuery q = exec(sql);
        if (idColumn.isEmpty())
            return 0;
        if (!q.next())
            throw DbError("insert returned no key [" + sql + "]");
        return q.value(0).toLongLong();
    }
    const SqliteStatements::Run r = lite(sql).run(sql, vals);
    if (idColumn.isEmpty())
        return 0;
    if (!r.hasRow())
        throw DbError("insert returned no key [" + sql + "]");
    return r.value(0).toLongLong();
}

// The column goes into the text as it stands, so the caller must have quoted it; the one
// placeholder takes one value.
QString Database::ciEquals(const QString &quotedColumn)
{
    return QStringLiteral("LOWER(%1) = LOWER(?)").arg(quotedColumn);
}

QString Database::quote(const QString &identifier)
{
    QString s;
    appendQuoted(s, identifier);
    return s;
}

bool Database::begin()
{
    // Only the step from 0 to 1 reaches the engine. For begin, begin, commit, commit the depth
    // runs 1, 2, 1, 0, and the last commit is the one that stores.
    if (depth_++ > 0)
        return true;
    if (pg_) {
        pg_->begin();
        return true;
    }
    if (lite_ && lite_->begin())
        return true;
    // The failed begin was already counted; left at 1, it would make the next begin look nested
    // and succeed without a transaction.
    depth_ = 0;
    return false;
}

bool Database::commit()
{
    if (depth_ == 0)
        return false;
    if (--depth_ > 0)
        return true;
    if (pg_)
        return pg_->commit();
    if (!lite_)
        return false;
    if (lite_->commit())
        return true;
    // depth_ is already 0, so the engine's transaction must end as well, or the next begin would
    // meet it still open.
    lite_->rollback(); // the commit's failure is the one told
    return false;
}

QString Database::transactionFailure() const
{
    if (pg_)
        return pg_->failure();
    return lite_ ? lite_->failure() : QStringLiteral("the database is not open");
}

// Ends the whole transaction at whatever depth it is called. A commit of an outer level then finds
// depth_ at 0 and returns false.
bool Database::rollback()
{
    if (depth_ == 0)
        return false;
    depth_ = 0;
    if (pg_)
        return pg_->rollback();
    return lite_ && lite_->rollback();
}

Transaction::Transaction(Database &db) : db_(db)
{
    // Only the object that finds no transaction running begins one and later ends it; an inner one
    // leaves both to the outer.
    outer_ = !db_.inTransaction();
    if (outer_ && !db_.begin())
        throw DbError(db_.transactionFailure());
}

Transaction::~Transaction()
{
    // An inner object left without commit undoes nothing itself. An exception that passes through
    // both reaches the outer destructor, which rolls everything back.
    if (outer_ && !done_)
        db_.rollback();
}

void Transaction::commit()
{
    // Nothing is stored yet at this point; the inner writes last only if the outer commit
    // succeeds.
    if (!outer_) {
        done_ = true;
        return;
    }
    // Also throws if the transaction was rolled back in the meantime, since commit then returns
    // false. done_ stays false, and the destructor's rollback finds depth_ at 0 and does nothing.
    if (!db_.commit())
        throw DbError(QStringLiteral("commit failed: ") + db_.transactionFailure());
    done_ = true;
}

} // namespace pos
