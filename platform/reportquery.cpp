/*
 * Turns a report file's queries into formatted cells and then into template data. runQueries picks
 * a variant of each query, resolves its computed columns, sums and grouping to column indexes in a
 * QueryStream, and has QueryStream::read append the rows to a QueryResult; fillData then copies
 * the results into the mustache tree. Products and totals are worked out on int64_t units and
 * turned into text afterwards, so no formatted value is added up. A stream may stop before its
 * last row and keeps the running totals, so a later read must go on with the same QueryResult.
 * Parameter values are bound as given, so toParameter has to convert them beforehand.
 */
#include "reportquery.h"

#include "db.h"
#include "money.h"
#include "timefmt.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace pos::reportengine {

namespace {

// Null gives an empty text whatever the kind, so a missing amount looks different from a zero one.
// Time and Text leave the switch and show the value's own text.
QString formatValue(const QVariant &v, Kind k)
{
    if (v.isNull())
        return {};
    switch (k) {
    case Kind::Money: return Money::fromDb(v).toCurrency();
    case Kind::Quantity:
    case Kind::Rate:
    case Kind::Number: return Quantity::fromDb(v).toString();
    case Kind::Integer: return QString::number(v.toLongLong());
    case Kind::Date: return shortDate(dateFromDb(v));
    case Kind::Flag: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Time:
    case Kind::Text: break;
    }
    return v.toString();
}

// For numbers worked out here rather than read from a column. An Integer's units are the number
// itself; the other kinds hold scaled units and need their class to place the decimals.
QString formatUnits(int64_t units, Kind k)
{
    if (k == Kind::Money)
        return Money::fromUnits(units).toCurrency();
    if (k == Kind::Integer)
        return QString::number(units);
    return Quantity::fromUnits(units).toString();
}

} // namespace

// Money, Quantity, Number and Rate come back as a qlonglong of units, the integer form in which
// read() also takes such columns. Null and invalid values are refused for every kind, Text
// included. *why is written only on failure.
std::optional<QVariant> toParameter(const QVariant &v, Kind k, QString *why)
{
    auto fail = [&](const QString &expected) -> std::optional<QVariant> {
        *why = QStringLiteral("\"%1\" is not %2").arg(v.toString(), expected);
        return std::nullopt;
    };
    if (!v.isValid() || v.isNull())
        return fail(QStringLiteral("a value"));
    switch (k) {
    case Kind::Integer: {
        // The double 3.0 has the text "3", which the parse below would accept, so the type is
        // refused before its text is looked at.
        if (v.typeId() == QMetaType::Double)
            return fail(QStringLiteral("a whole number"));
        bool ok = false;
        // " 42 " gives 42; "4.5", an empty text or a number beyond 64 bits leaves ok false.
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("a whole number"));
        return QVariant(n);
    }
    case Kind::Money:
    case Kind::Quantity:
    case Kind::Number:
    case Kind::Rate: {
        if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>())
            return QVariant::fromValue<qlonglong>(v.value<Money>().units());
        if (v.userType() == qMetaTypeId<Quantity>())
            return QVariant::fromValue<qlonglong>(v.value<Quantity>().units());
        // Must come before the text parse: a double's text can look like a proper amount although
        // most decimal fractions have no exact double.
        if (v.typeId() == QMetaType::Double)
            return fail(QStringLiteral("an exact amount"));
        auto m = Money::fromText(v.toString());
        if (!m)
            return fail(QStringLiteral("an amount"));
        return QVariant::fromValue<qlonglong>(m->units());
    }
    case Kind::Date: {
        // Text must be in ISO form; a day that does not exist, such as 30 February, gives an
        // invalid date and is refused.
        QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().trimmed(), Qt::ISODate);
        if (!d.isValid())
            return fail(QStringLiteral("a date"));
        return dateToDb(d);
    }
    case Kind::Flag: {
        if (v.typeId() == QMetaType::Bool)
            return v;
        // Numbers arrive here through their text, so an integer 1 or -1 is True and 0 is False,
        // while 2 or "yes" is refused.
        const QString t = v.toString().trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("-1") || t == QLatin1String("1"))
            return QVariant(true);
        if (t == QLatin1String("false") || t == QLatin1String("0"))
            return QVariant(false);
        return fail(QStringLiteral("True or False"));
    }
    case Kind::Time:
    case Kind::Text: break;
    }
    return QVariant(v.toString());
}

// Flags are taken out first because formatValue shows a null as nothing, while here a flag always
// reads True or False.
QString paramText(const QVariant &bound, Kind k)
{
    if (k == Kind::Flag)
        return bound.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return formatValue(bound, k);
}

// True does not mean finished: it is also returned when the limit or the time runs out, so the
// caller has to look at res.complete. Reaching the limit exactly on the last row still leaves
// complete false; the next call finds the end and sets the totals.
bool QueryStream::read(QueryResult &res, int limit, const QDeadlineTimer &until, QString *error)
{
    const int nCols = int(colKinds.size());
    const size_t width = size_t(res.columns.size());
    auto sumTexts = [&](const std::vector<int64_t> &t) {
        std::vector<QString> out;
        for (size_t i = 0; i < sums.size(); ++i)
            out.push_back(formatUnits(t[i], sums[i].kind));
        return out;
    };
    // Runs before a new group opens and once more after the last row. Setting groupTotal back to
    // zero here is what keeps one group's amounts out of the next.
    auto closeGroup = [&] {
        if (res.groups.empty())
            return;
        res.groups.back().end = res.rows;
        res.groups.back().sums = sumTexts(groupTotal);
        std::fill(groupTotal.begin(), groupTotal.end(), 0);
    };
    for (int n = 0; limit < 0 || n < limit; ++n) {
        // The clock is read once in 256 rounds, first at n = 255, and before the next row is
        // fetched, so stopping here skips no row. Even with a deadline already past, a call can
        // read 255 rows and so makes progress.
        if ((n & 255) == 255 && until.hasExpired())
            return true;
        if (!rs.next()) {
            // Without this test a broken reading would be marked complete, with totals of only
            // part of the rows. Rows held in memory have no connection to lose and skip it.
            if (!rs.rows && (rs.query.lastError().isValid() || !gConn().isOpen())) {
                // Not the end of the rows: the reading stopped (the store was closed, say).
                *error = QStringLiteral("The report %1 could not read all of its data (%2): %3")
                             .arg(QFileInfo(path).fileName(), res.name, rs.query.lastError().text());
                return false;
            }
            closeGroup();
            // res.rows counts the rows of earlier calls too, so a stream that ends on a later call
            // without new rows is not taken for empty.
            if (required && res.rows == 0) {
                *error = QStringLiteral("The report %1 found no %2 for %3.")
                             .arg(QFileInfo(path).fileName(), res.name,
                                  selection.isEmpty() ? QStringLiteral("its selection") : selection.join(", "));
                return false;
            }
            res.totals = sumTexts(total);
            res.complete = true;
            // Lets go of the statement, or of the rows in memory, as soon as the last row is in.
            rs = RowSource();
            return true;
        }
        for (int c = 0; c < nCols; ++c) {
            const QVariant v = rs.value(c);
            // The empty text holds the flag's place: text and there must both grow by one entry
            // per column, or cell() and isThere() would read the wrong column from here on.
            if (colKinds[c] == Kind::Flag) {
                res.text.emplace_back();
                res.there.push_back(!v.isNull() && v.toBool());
                continue;
            }
            QString text = formatValue(v, colKinds[c]);
            // has_X: the value is there (and, for amounts, not zero).
            res.there.push_back(isFixed(colKinds[c]) || colKinds[c] == Kind::Integer ? !v.isNull() && v.toLongLong() != 0
                                                                                     : !text.trimmed().isEmpty());
            res.text.push_back(std::move(text));
        }
        for (size_t i = 0; i < comps.size(); ++i) {
            // A null factor counts as 0, so the product is 0 and the column is not "there".
            int64_t units = fixed::mulScaled(rs.value(comps[i].a).toLongLong(), rs.value(comps[i].b).toLongLong());
            if (comps[i].kind == Kind::Money)
                units = fixed::roundTo(units, 2);
            // Kept after rounding, so a sum over a computed Money column adds the same amounts the
            // rows show.
            compValues[i] = units;
            res.text.push_back(formatUnits(units, comps[i].kind));
            res.there.push_back(units != 0);
        }
        if (groupCol >= 0) {
            // res.rows is not yet raised, so it is the index of the row just appended: with 5
            // columns, row 2 and groupCol 1, the key is text[11]. A flag's text was left empty
            // above and has to be formatted here.
            const QString &gk = colKinds[groupCol] == Kind::Flag ? formatValue(rs.value(groupCol), Kind::Flag)
                                                                 : res.text[size_t(res.rows) * width + size_t(groupCol)];
            // Only neighbouring rows are compared, so the statement must order by the group
            // column: keys A, A, B, A make three groups, covering rows 0 to 2, 2 to 3 and 3 to 4,
            // each end exclusive.
            if (res.groups.empty() || gk != res.groups.back().key) {
                closeGroup();
                res.groups.push_back({gk, res.rows, res.rows, {}});
            }
        }
        for (size_t i = 0; i < sums.size(); ++i) {
            const int64_t u = sums[i].comp >= 0 ? compValues[sums[i].comp] : rs.value(sums[i].col).toLongLong();
            total[i] = fixed::add(total[i], u);
            groupTotal[i] = fixed::add(groupTotal[i], u);
        }
        ++res.rows;
        if (!res.groups.empty())
            res.groups.back().end = res.rows; // the open group's rows so far
    }
    return true;
}

// Stops at the first failure; results and known then still hold what earlier queries added.
bool runQueries(const FileDef &file, const QString &path, const QueryInputs &in, std::vector<QueryResult> &results,
                QSet<QString> &known, QString *error, const QString &firstOf, int firstRows,
                std::unique_ptr<QueryStream> *open)
{
    auto fail = [error](const QString &text) {
        *error = text;
        return false;
    };
    // The variant of each query: the first whose "when" parameters are all
    // given, else the plain one.
    QStringList names;
    // A name can stand on several variants; each is run once, in the order of first appearance.
    for (const auto &q : file.queries)
        if (!names.contains(q.name))
            names << q.name;
    for (const QString &name : std::as_const(names)) {
        const QueryDef *chosen = nullptr;
        QStringList wanted;
        for (const auto &q : file.queries) {
            if (q.name != name)
                continue;
            bool all = true;
            for (const QString &p : q.when)
                all = all && in.params.contains(p);
            // A variant with conditions wins over a plain one even if the plain one comes first.
            // With a plain variant, then one for x, then one for y, giving only y picks the third
            // and giving neither picks the plain one.
            if (all && !q.when.isEmpty()) {
                chosen = &q;
                break;
            }
            if (q.when.isEmpty() && !chosen)
                chosen = &q;
            wanted << q.when;
        }
        const QueryInputs::Given *memory = nullptr;
        if (auto g = in.given.find(name); g != in.given.end())
            memory = &*g;
        if (memory && !chosen) {
            // Rows in memory need no selection: any variant gives the kinds.
            for (const auto &q : file.queries)
                if (q.name == name && !chosen)
                    chosen = &q;
        } else if (chosen && !chosen->when.isEmpty()) {
            // already the best
        } else if (!chosen) {
            // Reached only when no variant is plain, so wanted holds the conditions of all of
            // them.
            wanted.removeDuplicates();
            return fail(QStringLiteral("The report %1 needs the value of %2 for its selection.")
                            .arg(QFileInfo(path).fileName(), wanted.join(QStringLiteral(" or "))));
        }
        const QueryDef &q = *chosen;
        QString sql = q.sql;
        QVariantList values;
        if (memory) {
            // no statement
        } else if (auto it = in.supplied.find(name); it != in.supplied.end()) {
            // The program's own statement brings its own values, so the marks of the file's query
            // need not be given.
            sql = it->sql;
            values = it->values;
        } else {
            for (const QString &m : q.marks) {
                if (!in.params.contains(m))
                    return fail(QStringLiteral("The report %1 needs the value of %2.").arg(QFileInfo(path).fileName(), m));
                values << in.params.value(m);
            }
        }
        if (sql.isEmpty() && !memory)
            return fail(QStringLiteral("The report %1 got no data for \"%2\".").arg(QFileInfo(path).fileName(), name));

        // On the heap because it may outlive this call through *open; moving the pointer leaves
        // the stream itself in place.
        auto stream = std::make_unique<QueryStream>();
        QueryStream &st = *stream;
        st.file = &file;
        st.path = path;
        st.required = q.required;
        for (const QString &m : q.marks)
            if (!st.selection.contains(m))
                st.selection << m + ' ' + paramText(in.params.value(m), file.parameterKind(m).value_or(Kind::Text));
        RowSource &rs = st.rs;
        if (memory) {
            rs.columns = memory->columns;
            // A copy of its own, so a stream read later does not depend on the caller's inputs.
            rs.rows = std::make_shared<const std::vector<QVariantList>>(memory->rows);
        } else {
            try {
                rs.query = gConn().exec(sql, values);
            } catch (const DbError &e) {
                return fail(QStringLiteral("The report %1 could not read its data (%2): %3")
                                .arg(QFileInfo(path).fileName(), name, e.text()));
            }
            const QSqlRecord r = rs.query.record();
            for (int c = 0; c < r.count(); ++c)
                rs.columns << r.fieldName(c);
        }
        const RowSource &rec = rs;
        const int nCols = int(rs.columns.size());
        st.colKinds.resize(size_t(nCols));
        for (int c = 0; c < nCols; ++c) {
            // A column without a declared kind is shown as Text.
            st.colKinds[size_t(c)] = q.kinds.value(rs.columns[c], Kind::Text);
            known << rs.columns[c] << "has_" + rs.columns[c];
        }
        for (const auto &c : q.computed) {
            // Looked up among the query's own columns, so a computed column cannot build on
            // another computed one.
            const int a = rec.indexOf(c.left), b = rec.indexOf(c.right);
            if (a < 0 || b < 0)
                return fail(QStringLiteral("The report %1: the column %2 is computed from %3 and %4, which the query "
                                           "\"%5\" does not give.").arg(QFileInfo(path).fileName(), c.name, c.left, c.right, name));
            st.comps.push_back({s8(c.name), a, b, c.kind});
            known << c.name << "has_" + c.name;
        }
        for (const QString &s : q.sums) {
            QueryStream::Sum sm{s8(s), rec.indexOf(s), -1, q.kinds.value(s)};
            // A computed column of the same name takes precedence: read() uses comp whenever it is
            // set and col otherwise.
            for (size_t i = 0; i < st.comps.size(); ++i)
                if (st.comps[i].key == sm.key)
                    sm.comp = int(i);
            if (sm.col < 0 && sm.comp < 0)
                return fail(QStringLiteral("The report %1 sums %2, which the query \"%3\" does not give.")
                                .arg(QFileInfo(path).fileName(), s, name));
            st.sums.push_back(sm);
        }
        st.groupCol = q.group.isEmpty() ? -1 : rec.indexOf(q.group);
        if (!q.group.isEmpty() && st.groupCol < 0)
            return fail(QStringLiteral("The report %1 groups by %2, which the query \"%3\" does not give.")
                            .arg(QFileInfo(path).fileName(), q.group, name));

        QueryResult res;
        res.name = name;
        res.columns = rs.columns;
        res.kinds = st.colKinds;
        // Same order as read() appends the cells: the query's columns, then the computed ones.
        for (const auto &c : st.comps) {
            res.columns << QString::fromStdString(c.key);
            res.kinds.push_back(c.kind);
        }
        for (int c = 0; c < int(res.columns.size()); ++c)
            res.index.insert(res.columns[c], c);
        for (const auto &sm : st.sums)
            res.sumNames << QString::fromStdString(sm.key);
        res.grouped = st.groupCol >= 0;
        res.complete = false;
        // read() writes to these by index and does not size them, so they must be set up before
        // the first call.
        st.total.assign(st.sums.size(), 0);
        st.groupTotal.assign(st.sums.size(), 0);
        st.compValues.assign(st.comps.size(), 0);
        const bool streamed = open && name == firstOf && firstRows > 0;
        if (!st.read(res, streamed ? firstRows : -1, QDeadlineTimer(QDeadlineTimer::Forever), error))
            return false;
        known << name << name + "_count" << name + "_sum" << name + "_groups";
        // Only a streamed query can get here: the others read with no limit and no deadline, so
        // they end complete or have already failed. That is why open is not null.
        if (!res.complete) {
            // Taken before the push_back below, so it is the index this result is about to get; an
            // index stays good when the vector grows.
            stream->at = results.size();
            *open = std::move(stream);
        }
        results.push_back(std::move(res));
    }
    return true;
}

namespace {

// Stops at the shorter of the two lists, since a group still open has names but no sums.
mu::data sumObject(const QueryResult &q, const std::vector<QString> &sums)
{
    mu::data o{mu::data::type::object};
    // None yet while the rows are still being read.
    for (int i = 0; i < int(q.sumNames.size()) && i < int(sums.size()); ++i)
        o.set(s8(q.sumNames[i]), s8(sums[size_t(i)]));
    return o;
}

} // namespace

// Every query gets its list and groups names even when the layout does not ask for the rows; they
// are then empty lists, whose sections render nothing.
void fillData(const std::vector<QueryResult> &results, const QSet<QString> &lists, mu::data &root)
{
    for (const QueryResult &q : results) {
        const std::string key = s8(q.name);
        const bool wantRows = lists.contains(q.name), wantGroups = lists.contains(q.name + "_groups");
        const int width = int(q.columns.size());
        std::vector<std::string> colKeys, hasKeys;
        for (const QString &c : q.columns) {
            colKeys.push_back(s8(c));
            hasKeys.push_back("has_" + s8(c));
        }
        auto rowData = [&](int r) {
            mu::data row{mu::data::type::object};
            for (int c = 0; c < width; ++c) {
                // A flag is set as a boolean under its own name, so the layout can use it directly
                // as a section.
                if (q.kinds[size_t(c)] == Kind::Flag) {
                    row.set(colKeys[size_t(c)], mu::data(q.isThere(r, c)));
                    continue;
                }
                row.set(colKeys[size_t(c)], s8(q.cell(r, c)));
                row.set(hasKeys[size_t(c)], mu::data(q.isThere(r, c)));
            }
            return row;
        };
        // The lists are built in place: the data library copies what it is given.
        root.set(key, mu::data{mu::data::type::list});
        root.set(key + "_groups", mu::data{mu::data::type::list});
        if (wantRows) {
            auto *rows = const_cast<mu::data *>(root.get(key));
            for (int r = 0; r < q.rows; ++r)
                rows->push_back(rowData(r));
        }
        if (wantGroups && q.grouped) {
            auto *groups = const_cast<mu::data *>(root.get(key + "_groups"));
            for (const QueryResult::Group &g : q.groups) {
                mu::data gd{mu::data::type::object};
                gd.set("key", s8(g.key));
                gd.set("rows", mu::data{mu::data::type::list});
                gd.set("sum", sumObject(q, g.sums));
                gd.set("count", s8(QString::number(g.end - g.first)));
                // Pushed while its rows are still empty, as the push copies it; the rows then go
                // into the stored copy. The pointer to them is fetched anew for each group because
                // the next push may move the groups.
                groups->push_back(gd);
                auto *rows = const_cast<mu::data *>(groups->list_value().back().get("rows"));
                for (int r = g.first; r < g.end; ++r)
                    rows->push_back(rowData(r));
            }
        }
        root.set(key + "_count", s8(QString::number(q.rows)));
        root.set(key + "_sum", sumObject(q, q.totals));
    }
}

} // namespace pos::reportengine
