#include "reportquery.h"

#include "db.h"
#include "money.h"
#include "timefmt.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace pos::reportengine {

namespace {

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

QString formatUnits(int64_t units, Kind k)
{
    if (k == Kind::Money)
        return Money::fromUnits(units).toCurrency();
    if (k == Kind::Integer)
        return QString::number(units);
    return Quantity::fromUnits(units).toString();
}

// The rows of one query: the statement's result, or rows the program
// holds in memory (in the stored forms of their kinds).
struct RowSource {
    QStringList columns;
    QSqlQuery query;
    const std::vector<QVariantList> *rows = nullptr;
    int at = -1;
    int indexOf(const QString &column) const { return int(columns.indexOf(column)); }
    bool next()
    {
        if (!rows)
            return query.next();
        return ++at < int(rows->size());
    }
    QVariant value(int c) const
    {
        if (!rows)
            return query.value(c);
        const QVariantList &row = (*rows)[size_t(at)];
        return c < row.size() ? row[c] : QVariant();
    }
};

} // namespace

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
        if (v.typeId() == QMetaType::Double)
            return fail(QStringLiteral("a whole number"));
        bool ok = false;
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
        if (v.typeId() == QMetaType::Double)
            return fail(QStringLiteral("an exact amount"));
        auto m = Money::fromText(v.toString());
        if (!m)
            return fail(QStringLiteral("an amount"));
        return QVariant::fromValue<qlonglong>(m->units());
    }
    case Kind::Date: {
        QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().trimmed(), Qt::ISODate);
        if (!d.isValid())
            return fail(QStringLiteral("a date"));
        return dateToDb(d);
    }
    case Kind::Flag: {
        if (v.typeId() == QMetaType::Bool)
            return v;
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

QString paramText(const QVariant &bound, Kind k)
{
    if (k == Kind::Flag)
        return bound.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return formatValue(bound, k);
}

bool runQueries(const FileDef &file, const QString &path, const QueryInputs &in, mu::data &root, QSet<QString> &known,
                const QSet<QString> &used, QString *error)
{
    auto fail = [error](const QString &text) {
        *error = text;
        return false;
    };
    // The variant of each query: the first whose "when" parameters are all
    // given, else the plain one.
    QStringList names;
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

        RowSource rs;
        if (memory) {
            rs.columns = memory->columns;
            rs.rows = &memory->rows;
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
        std::vector<QString> colNames(nCols);
        std::vector<Kind> colKinds(nCols);
        std::vector<std::string> colKeys(nCols), hasKeys(nCols);
        for (int c = 0; c < nCols; ++c) {
            colNames[c] = rs.columns[c];
            colKinds[c] = q.kinds.value(colNames[c], Kind::Text);
            colKeys[c] = s8(colNames[c]);
            hasKeys[c] = "has_" + colKeys[c];
            known << colNames[c] << "has_" + colNames[c];
        }
        struct Comp { std::string key; int a, b; Kind kind; };
        std::vector<Comp> comps;
        for (const auto &c : q.computed) {
            const int a = rec.indexOf(c.left), b = rec.indexOf(c.right);
            if (a < 0 || b < 0)
                return fail(QStringLiteral("The report %1: the column %2 is computed from %3 and %4, which the query "
                                           "\"%5\" does not give.").arg(QFileInfo(path).fileName(), c.name, c.left, c.right, name));
            comps.push_back({s8(c.name), a, b, c.kind});
            known << c.name << "has_" + c.name;
        }
        // Sums over the whole query and per group.
        struct Sum { std::string key; int col = -1; int comp = -1; Kind kind; };
        std::vector<Sum> sums;
        for (const QString &s : q.sums) {
            Sum sm{s8(s), rec.indexOf(s), -1, q.kinds.value(s)};
            for (size_t i = 0; i < comps.size(); ++i)
                if (comps[i].key == sm.key)
                    sm.comp = int(i);
            if (sm.col < 0 && sm.comp < 0)
                return fail(QStringLiteral("The report %1 sums %2, which the query \"%3\" does not give.")
                                .arg(QFileInfo(path).fileName(), s, name));
            sums.push_back(sm);
        }
        const int groupCol = q.group.isEmpty() ? -1 : rec.indexOf(q.group);
        if (!q.group.isEmpty() && groupCol < 0)
            return fail(QStringLiteral("The report %1 groups by %2, which the query \"%3\" does not give.")
                            .arg(QFileInfo(path).fileName(), q.group, name));

        // The lists are built in place, and only those the layout names:
        // the data library copies what it is given, and a copy of a list of
        // many rows costs as much as reading them.
        const std::string key = s8(name);
        const bool wantRows = used.contains(name), wantGroups = used.contains(name + "_groups");
        root.set(key, mu::data{mu::data::type::list});
        root.set(key + "_groups", mu::data{mu::data::type::list});
        auto *rows = const_cast<mu::data *>(root.get(key));
        auto *groups = const_cast<mu::data *>(root.get(key + "_groups"));
        auto lastGroup = [&] { return const_cast<mu::data *>(&groups->list_value().back()); };
        std::vector<int64_t> total(sums.size(), 0), groupTotal(sums.size(), 0);
        QString groupKey;
        int groupCount = 0, count = 0;
        bool inGroup = false;
        auto sumObject = [&](const std::vector<int64_t> &t) {
            mu::data o{mu::data::type::object};
            for (size_t i = 0; i < sums.size(); ++i)
                o.set(sums[i].key, s8(formatUnits(t[i], sums[i].kind)));
            return o;
        };
        auto closeGroup = [&] {
            if (!inGroup)
                return;
            if (wantGroups) {
                mu::data *g = lastGroup();
                g->set("sum", sumObject(groupTotal));
                g->set("count", s8(QString::number(groupCount)));
            }
            std::fill(groupTotal.begin(), groupTotal.end(), 0);
            groupCount = 0;
        };
        std::vector<int64_t> compValues(comps.size());
        const bool wantRowData = wantRows || (wantGroups && groupCol >= 0);
        while (rs.next()) {
            mu::data row{mu::data::type::object};
            if (wantRowData) {
                for (int c = 0; c < nCols; ++c) {
                    const QVariant v = rs.value(c);
                    if (colKinds[c] == Kind::Flag) {
                        row.set(colKeys[c], mu::data(!v.isNull() && v.toBool()));
                        continue;
                    }
                    const QString text = formatValue(v, colKinds[c]);
                    row.set(colKeys[c], s8(text));
                    // has_X: the value is there (and, for amounts, not zero).
                    row.set(hasKeys[c], mu::data(isFixed(colKinds[c]) || colKinds[c] == Kind::Integer
                                                     ? !v.isNull() && v.toLongLong() != 0
                                                     : !text.trimmed().isEmpty()));
                }
            }
            for (size_t i = 0; i < comps.size(); ++i) {
                int64_t units = fixed::mulScaled(rs.value(comps[i].a).toLongLong(), rs.value(comps[i].b).toLongLong());
                if (comps[i].kind == Kind::Money)
                    units = fixed::roundTo(units, 2);
                compValues[i] = units;
                if (wantRowData) {
                    row.set(comps[i].key, s8(formatUnits(units, comps[i].kind)));
                    row.set("has_" + comps[i].key, mu::data(units != 0));
                }
            }
            if (groupCol >= 0) {
                const QString gk = formatValue(rs.value(groupCol), colKinds[groupCol]);
                if (!inGroup || gk != groupKey) {
                    closeGroup();
                    groupKey = gk;
                    inGroup = true;
                    if (wantGroups) {
                        mu::data g{mu::data::type::object};
                        g.set("key", s8(groupKey));
                        g.set("rows", mu::data{mu::data::type::list});
                        groups->push_back(g);
                    }
                }
                if (wantGroups)
                    const_cast<mu::data *>(lastGroup()->get("rows"))->push_back(row);
                ++groupCount;
            }
            for (size_t i = 0; i < sums.size(); ++i) {
                const int64_t u = sums[i].comp >= 0 ? compValues[sums[i].comp] : rs.value(sums[i].col).toLongLong();
                total[i] = fixed::add(total[i], u);
                groupTotal[i] = fixed::add(groupTotal[i], u);
            }
            if (wantRows)
                rows->push_back(row);
            ++count;
        }
        closeGroup();
        if (q.required && count == 0) {
            QStringList sel;
            for (const QString &m : q.marks)
                if (!sel.contains(m))
                    sel << m + ' ' + paramText(in.params.value(m), file.parameterKind(m).value_or(Kind::Text));
            return fail(QStringLiteral("The report %1 found no %2 for %3.")
                            .arg(QFileInfo(path).fileName(), name, sel.isEmpty() ? QStringLiteral("its selection") : sel.join(", ")));
        }
        root.set(key + "_count", s8(QString::number(count)));
        root.set(key + "_sum", sumObject(total));
        known << name << name + "_count" << name + "_sum" << name + "_groups";
    }
    return true;
}

} // namespace pos::reportengine
