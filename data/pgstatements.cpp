/*
 * Runs SQL on one libpq connection. run() turns a statement with values into a Step and sends it,
 * alone or in a pipeline behind a waiting BEGIN and the statements runLater() queued; one without
 * values goes through PQexec. roundTrip() does the pipelined sending and pairs answers with steps,
 * and runAll() and commit() decide what a failure means. The methods share the kept statements,
 * the queue, the names to deallocate and the flag for an unsent BEGIN, so each failure path has to
 * leave these in step with the server. Results come back as Rows, or wrapped as a QSqlQuery by
 * exec().
 */
#include "pgstatements.h"
#include "db.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <charconv>
#include <cmath>
#include <libpq-fe.h>
#include <limits>
#include <memory>
#include <utility>

namespace pos {

namespace {

// Type identifiers of the server's built-in types (pg_type.oid).
enum TypeOid : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kRegproc = 24, kOid = 26, kXid = 28, kCid = 29,
    kFloat4 = 700, kFloat8 = 701, kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestamptz = 1184,
    kTimetz = 1266, kNumeric = 1700,
};

// The ids returned here are the ones valueOf() switches on, so a type added here needs a case
// there too, or its values come back as strings.
int metaTypeOf(Oid type)
{
    switch (type) {
    case kBool: return QMetaType::Bool;
    case kInt8: return QMetaType::LongLong;
    case kInt2:
    case kInt4:
    case kRegproc:
    case kOid:
    case kXid:
    case kCid: return QMetaType::Int;
    case kFloat4:
    case kFloat8:
    case kNumeric: return QMetaType::Double;
    case kDate: return QMetaType::QDate;
    case kTime:
    case kTimetz: return QMetaType::QTime;
    case kTimestamp:
    case kTimestamptz: return QMetaType::QDateTime;
    case kBytea: return QMetaType::QByteArray;
    default: return QMetaType::QString;
    }
}

// A text in UTF-8, added to the values' texts.
void appendUtf8(QByteArray &out, QStringView s)
{
    // Room is made for one byte per UTF-16 unit, which is exact for ASCII. At the first other
    // character the text is cut back to where it began and converted whole: "café" starts with 4
    // bytes of room and ends as 5.
    const qsizetype at = out.size();
    out.resize(at + s.size());
    char *to = out.data() + at;
    for (const QChar c : s) {
        if (c.unicode() >= 0x80) {
            out.truncate(at);
            out += s.toUtf8();
            return;
        }
        *to++ = char(c.unicode());
    }
}

template <typename Integer> void appendNumber(QByteArray &out, Integer n)
{
    // The longest 64-bit numbers, -9223372036854775808 and 18446744073709551615, take 20
    // characters, so to_chars cannot run out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end - digits);
}

// A value as the server reads it in text form, added to the values'
// texts; false for NULL. What is NULL is what the Qt driver binds as
// NULL: a null variant, and a null text, byte array, date, time or
// timestamp.
bool appendText(QByteArray &out, const QVariant &v)
{
    // In Qt 6 a variant holding a null QString or an invalid QDate is not itself null, which is
    // why the cases below test the held value again.
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool: out += v.toBool() ? "true" : "false"; return true;
    case QMetaType::Int: appendNumber(out, v.toInt()); return true;
    case QMetaType::UInt: appendNumber(out, v.toUInt()); return true;
    case QMetaType::LongLong: appendNumber(out, v.toLongLong()); return true;
    case QMetaType::ULongLong: appendNumber(out, v.toULongLong()); return true;
    case QMetaType::Float:
    case QMetaType::Double: {
        // The shortest form that reads back as the same double is written, so 0.1 goes out as
        // "0.1". A float is widened first: 0.1f goes out as 0.10000000149011612.
        const double d = v.toDouble();
        if (std::isnan(d))
            out += "NaN";
        else if (std::isinf(d))
            out += d > 0 ? "Infinity" : "-Infinity";
        else
            out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        return true;
    }
    case QMetaType::QString: {
        const QString *s = static_cast<const QString *>(v.constData());
        if (s->isNull())
            return false;
        appendUtf8(out, *s);
        return true;
    }
    case QMetaType::QByteArray: {
        const QByteArray *b = static_cast<const QByteArray *>(v.constData());
        if (b->isNull())
            return false;
        // The server's hex form of a byte array: the bytes 01 FF become \x01ff. An empty array
        // that is not null becomes a bare \x, an empty value and not NULL.
        out += "\\x";
        out += b->toHex();
        return true;
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid())
            return false;
        out += d.toString(Qt::ISODate).toLatin1();
        return true;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid())
            return false;
        out += t.toString(Qt::ISODateWithMs).toLatin1();
        return true;
    }
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        if (!t.isValid())
            return false;
        // A UTC time carries its Z and a time with an offset carries that offset; a local time is
        // written without either.
        out += t.toString(Qt::ISODateWithMs).toLatin1();
        return true;
    }
    default: out += v.toString().toUtf8(); return true;
    }
}

// Reads the server's text form back into the type metaTypeOf() chose. NULL has to be sorted out
// before the call, since here it would look like an empty text.
QVariant valueOf(const char *text, int length, int type)
{
    // No copy is made: the bytes stay the result's, so each case has to build a value of its own
    // from them.
    const QByteArray raw = QByteArray::fromRawData(text, length);
    switch (type) {
    case QMetaType::Bool: return QVariant(length > 0 && text[0] == 't');
    case QMetaType::Int: return QVariant(raw.toInt());
    case QMetaType::LongLong: return QVariant(raw.toLongLong());
    case QMetaType::Double: {
        if (raw == "NaN")
            return QVariant(std::numeric_limits<double>::quiet_NaN());
        if (raw == "Infinity" || raw == "-Infinity")
            return QVariant((raw[0] == '-' ? -1 : 1) * std::numeric_limits<double>::infinity());
        return QVariant(raw.toDouble());
    }
    case QMetaType::QDate: return QVariant(QDate::fromString(QString::fromLatin1(raw), Qt::ISODate));
    // Twelve characters reach as far as the milliseconds, the finest a QTime holds:
    // "12:34:56.789123" is read as 12:34:56.789.
    case QMetaType::QTime: return QVariant(QTime::fromString(QString::fromLatin1(raw.left(12)), Qt::ISODateWithMs));
    case QMetaType::QDateTime: {
        QString t = QString::fromLatin1(raw);
        // The server writes a blank between date and time where the ISO form has a T.
        t.replace(' ', 'T');
        return QVariant(QDateTime::fromString(t, Qt::ISODateWithMs));
    }
    case QMetaType::QByteArray: {
        size_t n = 0;
        // libpq allocates the decoded bytes, so they are copied into the QByteArray and then
        // released with PQfreemem.
        unsigned char *b = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &n);
        QByteArray out(reinterpret_cast<const char *>(b), qsizetype(n));
        PQfreemem(b);
        return QVariant(out);
    }
    default: return QVariant(QString::fromUtf8(raw));
    }
}

} // namespace

// The columns of a result: their names and the types of their values. A
// kept statement's are read from its first result only.
struct PgStatements::Shape {
    // The record and the types run in parallel, one entry per column in the result's order. Names
    // are copied out of the result, so a Shape outlives it.
    QSqlRecord record;
    std::vector<int> types;
    explicit Shape(const PGresult *r)
    {
        const int columns = PQnfields(r);
        types.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            types.push_back(metaTypeOf(PQftype(r, c)));
            record.append(QSqlField(QString::fromUtf8(PQfname(r, c)), QMetaType(types.back())));
        }
    }
};

// Takes ownership of the result. Copies of a Rows share it, and the last one to go clears it.
PgStatements::Rows::Rows(PGresult *r, std::shared_ptr<const Shape> shape) : r_(r, PQclear), shape_(std::move(shape)) {}

int PgStatements::Rows::count() const { return r_ ? PQntuples(r_.get()) : 0; }

int PgStatements::Rows::columns() const { return shape_ ? int(shape_->types.size()) : 0; }

// libpq gives the count as text, "3" after an UPDATE of three rows, and an empty text for a
// command that counts none, which reads as 0.
int PgStatements::Rows::affected() const { return r_ ? QByteArray(PQcmdTuples(r_.get())).toInt() : 0; }

QVariant PgStatements::Rows::value(int row, int column) const
{
    // A place outside the result gives an invalid variant, whereas a NULL inside it gives a null
    // variant of the column's type. r_ is tested first because an empty Rows has no shape either.
    if (!r_ || row < 0 || row >= count() || column < 0 || column >= int(shape_->types.size()))
        return {};
    const int type = shape_->types[size_t(column)];
    if (PQgetisnull(r_.get(), row, column))
        return QVariant(QMetaType(type));
    return valueOf(PQgetvalue(r_.get(), row, column), PQgetlength(r_.get(), row, column), type);
}

QSqlRecord PgStatements::Rows::record(int row) const
{
    if (!shape_)
        return {};
    // Starts from a copy of the shape's record, so the field names are there even when the row is
    // out of range and the values are invalid.
    QSqlRecord rec = shape_->record;
    for (int c = 0; c < rec.count(); ++c)
        rec.setValue(c, value(row, c));
    return rec;
}

namespace {

// A whole result as a QSqlQuery result set.
class PgResult final : public QSqlResult {
public:
    PgResult(const QSqlDriver *driver, const PgStatements::Rows &rows, const QString &sql, bool select,
             const QSqlRecord &columns)
        : QSqlResult(driver), rows_(rows), columns_(columns)
    {
        setQuery(sql);
        setSelect(select);
        // QSqlQuery moves only through an active result, and its first next() calls fetchFirst()
        // only from the position before the first row.
        setActive(true);
        setAt(QSql::BeforeFirstRow);
    }

protected:
    QVariant data(int c) override { return rows_.value(at(), c); }
    bool isNull(int c) override { return rows_.value(at(), c).isNull(); }
    // Qt calls this to run a new text on the same result. It always refuses, since the rows were
    // read before the object was made.
    bool reset(const QString &) override
    {
        setLastError(QSqlError(QStringLiteral("a result of the store's database runs no further statement"),
                               QString(), QSqlError::StatementError));
        return false;
    }
    bool fetch(int i) override
    {
        // A refused move leaves the position as it was. With no rows, fetchLast() asks for row -1
        // and is refused here as well.
        if (i < 0 || i >= rows_.count())
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(rows_.count() - 1); }
    int size() override { return isSelect() ? rows_.count() : -1; }
    int numRowsAffected() override { return rows_.affected(); }
    QSqlRecord record() const override { return columns_; }
    // A finished query lets its rows go at once.
    void detachFromResultSet() override { rows_ = {}; }

private:
    PgStatements::Rows rows_;
    QSqlRecord columns_;
};

// No result at all counts as a failure, and so does the "aborted" status the server's skipped
// pipeline steps get. An empty statement text counts as a success.
bool succeeded(const PGresult *r)
{
    if (!r)
        return false;
    const ExecStatusType s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
}

// A definition may change what a kept statement reads.
bool isDefinition(const QString &sql)
{
    const QString s = sql.trimmed();
    for (const char *word : {"CREATE", "ALTER", "DROP"})
        if (s.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// A program runs a bounded set of statements; the bound keeps a runaway
// caller from holding the server's memory.
constexpr size_t kKept = 512;

} // namespace

PgStatements::PgStatements(PGconn *conn, const QSqlDriver *driver) : conn_(conn), driver_(driver) {}

// Turns "a = ? AND b = '?' AND c = ?" into "a = $1 AND b = '?' AND c = $2". Working on the UTF-8
// bytes is sound because no byte of a multi-byte character equals an ASCII one.
std::string PgStatements::numbered(const QString &sql)
{
    const QByteArray in = sql.toUtf8();
    std::string out;
    out.reserve(size_t(in.size()) + 16);
    int n = 0;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // Copies from the opening mark through the closing one, or to the end of the text when
        // none follows. It leaves i on the last byte copied, so that the loop's ++i steps past it.
        auto copyUntil = [&](const char *end) {
            const qsizetype stop = in.indexOf(end, i + 1);
            const qsizetype last = stop < 0 ? in.size() : stop + qsizetype(qstrlen(end));
            out.append(in.constData() + i, size_t(last - i));
            i = last - 1;
        };
        if (c == '\'')
            copyUntil("'"); // a doubled quote is two quoted texts side by side
        else if (c == '"')
            copyUntil("\"");
        else if (c == '-' && i + 1 < in.size() && in[i + 1] == '-')
            copyUntil("\n");
        else if (c == '/' && i + 1 < in.size() && in[i + 1] == '*')
            copyUntil("*/");
        else if (c == '?')
            out += '$' + std::to_string(++n);
        else
            out += c;
    }
    return out;
}

// Adds the server's error code when there is one, as in "... (23505)" for a broken unique key.
QString PgStatements::failureText(PGresult *r) const
{
    QString why = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn_)).trimmed();
    if (r)
        if (const char *state = PQresultErrorField(r, PG_DIAG_SQLSTATE))
            why += QStringLiteral(" (%1)").arg(QString::fromLatin1(state));
    if (why.isEmpty())
        why = QStringLiteral("the server gave no answer");
    return why;
}

[[noreturn]] void PgStatements::fail(PGresult *r, const QString &sql)
{
    // The message lives in the result, so it is read before the result is cleared. PQclear accepts
    // null, the case of a lost connection.
    failure_ = failureText(r);
    PQclear(r);
    throw DbError(failure_ + " [" + sql + "]");
}

void PgStatements::forgetAll()
{
    // With nothing prepared the round trip is spared. next_ is not reset, so a name is not given
    // out twice on a connection.
    if (statements_.empty() && stale_.empty())
        return;
    statements_.clear();
    stale_.clear();
    PQclear(PQexec(conn_, "DEALLOCATE ALL"));
}

PgStatements::Step PgStatements::command(const char *sql)
{
    // The name stays empty, which is how roundTrip() and letGo() tell a command from a kept
    // statement.
    Step s;
    s.sql = QString::fromLatin1(sql);
    return s;
}

// The values 42, NULL and "ab" are stored as the text "42", nul, "ab", nul with starts 0, -1 and
// 3. Offsets are kept because the text may move in memory while it grows; pointers are made only
// once it is complete.
std::vector<const char *> PgStatements::Step::values() const
{
    std::vector<const char *> v;
    v.reserve(starts.size());
    for (const int at : starts)
        v.push_back(at < 0 ? nullptr : text.constData() + at);
    return v;
}

PgStatements::Step PgStatements::stepFor(const QString &sql, const QVariantList &params, Kept **kept)
{
    Kept *k = statements_.find(sql);
    const bool isNew = !k;
    if (isNew) {
        if (statements_.size() >= kKept) {
            // The statements that wait may name kept ones: they go first.
            if (!later_.empty())
                openTransaction();
            forgetAll();
        } else if (!stale_.empty() && !beginPending_ && later_.empty() && PQtransactionStatus(conn_) == PQTRANS_IDLE) {
            // Outside a transaction, which a name the server does not
            // know would fail.
            for (const std::string &name : stale_)
                PQclear(PQexec(conn_, ("DEALLOCATE " + name).c_str()));
            stale_.clear();
        }
        // The entry exists before the server has prepared anything. Each path on which the step is
        // not sent or fails has to take it out again, or a later run would name a statement the
        // server lacks.
        k = &statements_.emplace(sql);
        k->name = "brisquel_" + std::to_string(++next_);
    }
    if (kept)
        *kept = k;
    Step s;
    s.sql = sql;
    s.name = k->name;
    // True only for the step that made the entry. If the same text is queued twice, the second
    // step relies on the first one preparing it earlier in the same round trip.
    s.prepare = isNew;
    s.starts.reserve(size_t(params.size()));
    s.text.reserve(params.size() * 16);
    for (const QVariant &p : params) {
        const int at = int(s.text.size());
        if (appendText(s.text, p)) {
            // An empty text still gets its own nul and start, which keeps it apart from NULL.
            s.text += '\0';
            s.starts.push_back(at);
        } else {
            s.starts.push_back(-1);
        }
    }
    return s;
}

std::vector<PGresult *> PgStatements::roundTrip(std::vector<Step> steps, std::vector<Step> *sent)
{
    sent->clear();
    sent->reserve(later_.size() + steps.size() + 1);
    // The flag is cleared as the BEGIN is listed, so it is sent once even if the trip fails.
    if (std::exchange(beginPending_, false))
        sent->push_back(command("BEGIN"));
    for (Step &s : later_)
        sent->push_back(std::move(s));
    later_.clear();
    for (Step &s : steps)
        sent->push_back(std::move(s));

    std::vector<PGresult *> answers;
    bool ok = PQenterPipelineMode(conn_);
    // Counts the answers due: one for a command or an already prepared statement, two for a new
    // one. BEGIN, a new INSERT and COMMIT are 3 steps with 4 answers.
    size_t expected = 0;
    for (size_t i = 0; ok && i < sent->size(); ++i) {
        const Step &s = (*sent)[i];
        if (s.name.empty()) {
            // PQexec is not allowed in pipeline mode, so commands too go through the extended
            // protocol, which takes one statement at a time.
            ok = PQsendQueryParams(conn_, s.sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
            ++expected;
            continue;
        }
        if (s.prepare) {
            // No parameter types are given, so the server infers them from the statement.
            ok = PQsendPrepare(conn_, s.name.c_str(), numbered(s.sql).c_str(), 0, nullptr);
            ++expected;
            if (!ok)
                break;
        }
        const std::vector<const char *> values = s.values();
        // Null lengths and formats tell libpq that the values are nul-terminated texts; the last 0
        // asks for results as text, which valueOf() expects.
        ok = PQsendQueryPrepared(conn_, s.name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0);
        ++expected;
    }
    std::vector<PGresult *> raw;
    if (PQpipelineStatus(conn_) == PQ_PIPELINE_ON) {
        // The sync makes the server deliver its answers, and it is the point up to which steps are
        // skipped after a failure.
        PQpipelineSync(conn_);
        // Each step's answer is followed by a null, the sync's ends them
        // all; two nulls in a row mean the connection has nothing more to give.
        for (int nulls = 0; nulls < 2;) {
            PGresult *a = PQgetResult(conn_);
            if (!a) {
                ++nulls;
                continue;
            }
            nulls = 0;
            if (PQresultStatus(a) == PGRES_PIPELINE_SYNC) {
                PQclear(a);
                break;
            }
            raw.push_back(a);
        }
        // The connection has to leave pipeline mode before PQexec or PQexecPrepared can be used on
        // it again.
        PQexitPipelineMode(conn_);
    }
    // With fewer answers than expected they cannot be matched to steps, so all are dropped, and
    // the empty list tells the caller that the trip itself failed.
    if (!ok || raw.size() != expected) {
        for (PGresult *a : raw)
            PQclear(a);
        // The new ones may not have been prepared.
        for (const Step &s : *sent)
            if (s.prepare)
                statements_.erase(s.sql);
        return answers;
    }
    // A failed preparing answers for its statement. After a failure the
    // server did none of the steps that follow.
    answers.reserve(sent->size());
    size_t k = 0;
    for (const Step &s : *sent) {
        if (s.prepare) {
            PGresult *prepared = raw[k++];
            if (!succeeded(prepared)) {
                // The run that followed the failed preparing was only skipped; its answer has no
                // message of use, so the preparing's answer stands for the step.
                PQclear(raw[k++]);
                answers.push_back(prepared);
                continue;
            }
            PQclear(prepared);
        }
        answers.push_back(raw[k++]);
    }
    return answers;
}

// Returns end when none failed, so callers compare the result with end.
size_t PgStatements::firstFailed(const std::vector<PGresult *> &answers, size_t end)
{
    for (size_t i = 0; i < end; ++i)
        if (!succeeded(answers[i]))
            return i;
    return end;
}

void PgStatements::letGo(const std::vector<Step> &sent, size_t from)
{
    // These were not done: each is prepared anew when next run (the
    // schema may have changed); the server may hold it.
    for (size_t j = from; j < sent.size(); ++j) {
        const Kept *k = statements_.find(sent[j].sql);
        // The names are compared because the entry may already be gone, or made anew under another
        // name. The server's copy is only noted in stale_: a DEALLOCATE inside a failed
        // transaction would be refused.
        if (!sent[j].name.empty() && k && k->name == sent[j].name) {
            stale_.push_back(sent[j].name);
            statements_.erase(sent[j].sql);
        }
    }
}

PGresult *PgStatements::runAll(std::vector<Step> steps)
{
    std::vector<Step> sent;
    // The steps are moved away, so sent is what later links an answer to its statement's text.
    std::vector<PGresult *> answers = roundTrip(std::move(steps), &sent);
    if (answers.empty())
        fail(nullptr, sent.empty() ? QString() : sent.back().sql);
    const size_t bad = firstFailed(answers, answers.size());
    // The answer handed on is the first failed one, or the last when all went well. The others are
    // cleared here, and the caller owns the one returned.
    PGresult *kept = answers[bad < answers.size() ? bad : answers.size() - 1];
    for (PGresult *a : answers)
        if (a != kept)
            PQclear(a);
    if (bad < answers.size()) {
        letGo(sent, bad);
        fail(kept, sent[bad].sql);
    }
    return kept;
}

void PgStatements::dropLater()
{
    // The server never saw these, so their entries are erased without a place in stale_.
    // Statements prepared earlier keep theirs.
    for (const Step &s : later_)
        if (s.prepare)
            statements_.erase(s.sql);
    later_.clear();
}

// Something has to be waiting, a BEGIN or a queued statement: an empty trip brings no answers,
// which runAll() takes for a failure.
void PgStatements::openTransaction() { PQclear(runAll({})); }

void PgStatements::begin()
{
    // Nothing is sent yet; the flag makes the next trip start with BEGIN.
    beginPending_ = true;
    dropLater();
    failure_.clear();
}

// Sends nothing for a transaction in which nothing ran, a plain COMMIT when no statement waits,
// and otherwise the waiting ones with the COMMIT behind them.
bool PgStatements::commit()
{
    if (later_.empty() && (beginPending_ || PQtransactionStatus(conn_) == PQTRANS_IDLE)) {
        beginPending_ = false; // nothing ran in it
        return true;
    }
    PGresult *r = nullptr;
    if (later_.empty()) {
        r = PQexec(conn_, "COMMIT");
    } else {
        // The statements that wait and the COMMIT, in one round trip.
        std::vector<Step> steps;
        steps.push_back(command("COMMIT"));
        std::vector<Step> sent;
        std::vector<PGresult *> answers = roundTrip(std::move(steps), &sent);
        // The last answer is the COMMIT's and is judged further down. When the INSERT of BEGIN,
        // INSERT, COMMIT fails, bad is 1 and the limit 2, so the branch below is taken.
        const size_t bad = answers.empty() ? 0 : firstFailed(answers, answers.size() - 1);
        if (!answers.empty() && bad < answers.size() - 1) {
            letGo(sent, bad);
            failure_ = failureText(answers[bad]) + " [" + sent[bad].sql + "]";
            for (PGresult *a : answers)
                PQclear(a);
            // The server skipped the COMMIT along with the rest, so the failed transaction is
            // still open and has to be ended here.
            if (PQtransactionStatus(conn_) != PQTRANS_IDLE)
                PQclear(PQexec(conn_, "ROLLBACK"));
            return false;
        }
        if (!answers.empty()) {
            // Taken off the list so that the loop below does not clear it. With no answers r stays
            // null, which libpq reports as a fatal error, and the message then comes from the
            // connection.
            r = answers.back();
            answers.pop_back();
        }
        for (PGresult *a : answers)
            PQclear(a);
    }
    // A failed transaction's COMMIT rolls it back.
    const bool done = PQresultStatus(r) == PGRES_COMMAND_OK && qstrcmp(PQcmdStatus(r), "COMMIT") == 0;
    // The server answers such a COMMIT with a success status but the tag "ROLLBACK", so the status
    // alone would pass for a stored transaction.
    if (!done)
        failure_ = PQresultStatus(r) == PGRES_COMMAND_OK
            ? QStringLiteral("a statement of the transaction failed, so nothing of it was stored")
            : failureText(r);
    PQclear(r);
    if (!done && PQtransactionStatus(conn_) != PQTRANS_IDLE)
        PQclear(PQexec(conn_, "ROLLBACK"));
    return done;
}

bool PgStatements::rollback()
{
    // Queued statements are dropped first, as they must not reach the server after the rollback.
    // If the BEGIN was not sent either, there is nothing to undo.
    dropLater();
    if (beginPending_ || PQtransactionStatus(conn_) == PQTRANS_IDLE) {
        beginPending_ = false;
        return true;
    }
    PGresult *r = PQexec(conn_, "ROLLBACK");
    const bool done = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return done;
}

PgStatements::Rows PgStatements::run(const QString &sql, const QVariantList &params)
{
    if (params.isEmpty()) {
        // PQexec cannot carry the waiting steps, so they go ahead in a trip of their own; this
        // keeps the order and puts the statement inside the transaction.
        if (beginPending_ || !later_.empty())
            openTransaction();
        PGresult *r = PQexec(conn_, sql.toUtf8().constData());
        if (!succeeded(r))
            fail(r, sql);
        if (isDefinition(sql))
            forgetAll();
        return Rows(r, std::make_shared<const Shape>(r));
    }
    Kept *kept = nullptr;
    Step step = stepFor(sql, params, &kept);
    PGresult *r = nullptr;
    // Already prepared and with nothing waiting, the statement needs one plain call; otherwise it
    // goes by pipeline with whatever has to precede it.
    if (!step.prepare && !beginPending_ && later_.empty()) {
        const std::vector<const char *> values = step.values();
        r = PQexecPrepared(conn_, step.name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0);
        if (!succeeded(r)) {
            // The entry is let go on any failure, since the prepared form itself may be the cause,
            // for instance after a table's columns changed.
            letGo({step}, 0);
            fail(r, sql);
        }
    } else {
        std::vector<Step> steps;
        steps.push_back(std::move(step));
        r = runAll(std::move(steps));
    }
    // Its entry stays: only a failure lets a statement go.
    if (!kept->shape)
        kept->shape = std::make_shared<const Shape>(r);
    return Rows(r, kept->shape);
}

void PgStatements::runLater(const QString &sql, const QVariantList &params)
{
    // Outside a transaction there is no later trip to wait for. A statement without values cannot
    // be queued as a kept one, so it runs at once, after those already waiting.
    if (params.isEmpty() || (!beginPending_ && PQtransactionStatus(conn_) == PQTRANS_IDLE)) {
        run(sql, params);
        return;
    }
    later_.push_back(stepFor(sql, params));
}

QSqlQuery PgStatements::exec(const QString &sql, const QVariantList &params)
{
    const Rows rows = run(sql, params);
    // Decided by the result and not by the text, so an INSERT with RETURNING is readable row by
    // row too.
    const bool select = rows.r_ && PQresultStatus(rows.r_.get()) == PGRES_TUPLES_OK;
    // QSqlQuery takes ownership of the PgResult, which holds its own share of the rows.
    return QSqlQuery(new PgResult(driver_, rows, sql, select, rows.shape_->record));
}

} // namespace pos
