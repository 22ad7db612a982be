#include "sqlitestatements.h"
#include "db.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QTime>
#include <QUuid>
#include <sqlite3.h>

namespace pos {

namespace {

// What the Qt driver binds as NULL: a null variant, and a null text, byte
// array or identifier, an invalid date, time or timestamp.
bool isNullValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDateTime: return !static_cast<const QDateTime *>(v.constData())->isValid();
    case QMetaType::QDate: return !static_cast<const QDate *>(v.constData())->isValid();
    case QMetaType::QTime: return !static_cast<const QTime *>(v.constData())->isValid();
    case QMetaType::QUuid: return static_cast<const QUuid *>(v.constData())->isNull();
    default: return false;
    }
}

int bindText(sqlite3_stmt *s, int i, const QString &text, void (*lifetime)(void *))
{
    return sqlite3_bind_text16(s, i, text.utf16(), int(text.size() * qsizetype(sizeof(QChar))), lifetime);
}

// One value, bound as the Qt driver binds it. A text or a byte array is
// read where the variant holds it: the values outlive the run. An ASCII
// text is bound as the UTF-8 the library would make of it, copied to
// *ascii (which has room for it).
int bind(sqlite3_stmt *s, int i, const QVariant &v, std::string *ascii)
{
    if (isNullValue(v))
        return sqlite3_bind_null(s, i);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray *b = static_cast<const QByteArray *>(v.constData());
        return sqlite3_bind_blob(s, i, b->constData(), int(b->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(s, i, v.toInt());
    case QMetaType::Double: return sqlite3_bind_double(s, i, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(s, i, v.toLongLong());
    case QMetaType::QDateTime: return bindText(s, i, v.toDateTime().toString(Qt::ISODateWithMs), SQLITE_TRANSIENT);
    case QMetaType::QTime: return bindText(s, i, v.toTime().toString(u"hh:mm:ss.zzz"), SQLITE_TRANSIENT);
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(v.constData());
        if (!QtPrivate::isAscii(text))
            return bindText(s, i, text, SQLITE_STATIC);
        const size_t at = ascii->size();
        for (const QChar c : text)
            *ascii += char(c.unicode());
        return sqlite3_bind_text(s, i, ascii->data() + at, int(text.size()), SQLITE_STATIC);
    }
    default: return bindText(s, i, v.toString(), SQLITE_TRANSIENT);
    }
}

// The type the Qt driver gives a column of this declared type.
QMetaType::Type declaredType(const QString &declared)
{
    const QString t = declared.toLower();
    if (t == u"integer" || t == u"int")
        return QMetaType::Int;
    if (t == u"double" || t == u"float" || t == u"real" || t.startsWith(u"numeric"))
        return QMetaType::Double;
    if (t == u"blob")
        return QMetaType::QByteArray;
    if (t == u"boolean" || t == u"bool")
        return QMetaType::Bool;
    return QMetaType::QString;
}

// The type the Qt driver gives a column without a declared type, from the
// storage class of its value.
QMetaType::Type storedType(int storage)
{
    switch (storage) {
    case SQLITE_INTEGER: return QMetaType::Int;
    case SQLITE_FLOAT: return QMetaType::Double;
    case SQLITE_BLOB: return QMetaType::QByteArray;
    case SQLITE_TEXT: return QMetaType::QString;
    default: return QMetaType::UnknownType;
    }
}

QString text16(const void *s) { return QString(static_cast<const QChar *>(s)); }

// A program runs a bounded set of statements; the bound keeps a runaway
// caller from holding the memory of the connection.
constexpr size_t kKept = 512;

} // namespace

SqliteStatements::Kept::~Kept() { sqlite3_finalize(stmt); }

SqliteStatements::SqliteStatements(sqlite3 *db) : db_(db) {}

SqliteStatements::~SqliteStatements()
{
    for (sqlite3_stmt *s : {begin_, commit_, rollback_})
        sqlite3_finalize(s);
}

void SqliteStatements::forgetAll() { statements_.clear(); }

QString SqliteStatements::message(const char *words) const
{
    // As the driver's error reads: the library's message, then its words.
    QString m = text16(sqlite3_errmsg16(db_));
    if (!m.isEmpty() && !m.endsWith(u'\n'))
        m += u' ';
    return m + QLatin1String(words);
}

void SqliteStatements::fail(const char *words, const QString &sql)
{
    const QString why = message(words);
    statements_.erase(sql); // prepared anew next time (the tables may have changed)
    throw DbError(why + " [" + sql + "]");
}

SqliteStatements::Kept &SqliteStatements::kept(const QString &sql)
{
    if (Kept *known = statements_.find(sql))
        return *known;
    if (statements_.size() >= kKept)
        statements_.clear();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *s = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &s, &tail)
        != SQLITE_OK) {
        sqlite3_finalize(s);
        throw DbError(message("Unable to execute statement") + " [" + sql + "]");
    }
    if (tail && !QString::fromUtf8(tail, text.constData() + text.size() - tail).trimmed().isEmpty()) {
        sqlite3_finalize(s);
        throw DbError(message("Unable to execute multiple statements at a time") + " [" + sql + "]");
    }
    Kept &k = statements_.emplace(sql);
    k.stmt = s;
    k.definition = Database::changesDefinitions(sql);
    return k;
}

SqliteStatements::Run SqliteStatements::run(const QString &sql, const QVariantList &params)
{
    Kept *k = &kept(sql);
    if (k->definition) {
        forgetAll(); // what the others read may change; itself is prepared again
        k = &kept(sql);
    }
    sqlite3_stmt *s = k->stmt;
    if (sqlite3_bind_parameter_count(s) != params.size()) {
        statements_.erase(sql);
        throw DbError("Parameter count mismatch [" + sql + "]");
    }
    // Room for every text, so that none moves while the others are bound.
    size_t texts = 0;
    for (const QVariant &p : params)
        if (p.typeId() == QMetaType::QString)
            texts += size_t(static_cast<const QString *>(p.constData())->size());
    k->ascii.clear();
    k->ascii.reserve(texts);
    for (int i = 0; i < params.size(); ++i)
        if (bind(s, i + 1, params[i], &k->ascii) != SQLITE_OK)
            fail("Unable to bind parameters", sql);
    switch (sqlite3_step(s)) {
    case SQLITE_ROW: return Run(*this, sql, *k, true);
    case SQLITE_DONE: return Run(*this, sql, *k, false);
    default: fail("Unable to fetch row", sql);
    }
}

SqliteStatements::Run::~Run()
{
    if (kept_)
        sqlite3_reset(kept_->stmt);
}

int SqliteStatements::Run::columns() const { return kept_ ? sqlite3_column_count(kept_->stmt) : 0; }

QVariant SqliteStatements::Run::value(int column) const
{
    sqlite3_stmt *s = kept_ ? kept_->stmt : nullptr;
    if (!row_ || column < 0 || column >= sqlite3_column_count(s))
        return {};
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(s, column)), sqlite3_column_bytes(s, column));
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(s, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, column));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    default: {
        // ASCII reads the same either way; any other text as the driver
        // has the library convert it.
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
        const int n = sqlite3_column_bytes(s, column);
        if (QtPrivate::isAscii(QLatin1StringView(t, n)))
            return QString::fromLatin1(t, n);
        const void *t16 = sqlite3_column_text16(s, column);
        return QString(static_cast<const QChar *>(t16), sqlite3_column_bytes16(s, column) / qsizetype(sizeof(QChar)));
    }
    }
}

QSqlRecord SqliteStatements::Run::record() const
{
    if (!row_ || !kept_)
        return {};
    sqlite3_stmt *s = kept_->stmt;
    const int columns = sqlite3_column_count(s);
    // The driver names and types the columns from each run's first row;
    // the record is made again only when that would differ.
    bool same = kept_->shapeTypes.size() == size_t(columns)
        && kept_->shapePrepared == sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0);
    for (int c = 0; same && c < columns; ++c)
        same = kept_->shapeTypes[size_t(c)] == sqlite3_column_type(s, c);
    if (!same) {
        QSqlRecord shape;
        kept_->shapeTypes.clear();
        for (int c = 0; c < columns; ++c) {
            const int storage = sqlite3_column_type(s, c);
            const QString declared = text16(sqlite3_column_decltype16(s, c));
            QSqlField f(text16(sqlite3_column_name16(s, c)).remove(u'"'),
                        QMetaType(declared.isEmpty() ? storedType(storage) : declaredType(declared)),
                        text16(sqlite3_column_table_name16(s, c)).remove(u'"'));
            f.setSqlType(storage);
            shape.append(f);
            kept_->shapeTypes.push_back(storage);
        }
        kept_->shape = shape;
        kept_->shapePrepared = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0);
    }
    QSqlRecord r = kept_->shape;
    for (int c = 0; c < columns; ++c)
        r.setValue(c, value(c));
    return r;
}

int SqliteStatements::Run::changes()
{
    while (row_ && kept_) {
        const int rc = sqlite3_step(kept_->stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            kept_ = nullptr;
            owner_.fail("Unable to fetch row", sql_);
        }
    }
    row_ = false;
    return sqlite3_changes(owner_.db_);
}

bool SqliteStatements::command(sqlite3_stmt *&s, const char *sql, const char *words)
{
    if (!s && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        failure_ = message(words);
        sqlite3_finalize(s);
        s = nullptr;
        return false;
    }
    const bool done = sqlite3_step(s) == SQLITE_DONE;
    if (!done)
        failure_ = message(words);
    sqlite3_reset(s);
    return done;
}

bool SqliteStatements::begin() { return command(begin_, "BEGIN", "Unable to begin transaction"); }
bool SqliteStatements::commit() { return command(commit_, "COMMIT", "Unable to commit transaction"); }
bool SqliteStatements::rollback() { return command(rollback_, "ROLLBACK", "Unable to rollback transaction"); }

} // namespace pos
