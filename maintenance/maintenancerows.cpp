/*
 * Builds and runs the SQL behind the maintenance screens on the connection gConn() and keeps the
 * results in memory. BrowseRows reads a whole grid as display text, then sorts a column when it is
 * first asked for and binary-searches that order. RecordSet reads just the keys at open() and
 * fetches a full row when it is visited. That kept copy later becomes the WHERE clause of an
 * update or delete, so the write misses a row that has changed since. Its keys, kept rows and
 * position describe one list and have to change together.
 */
#include "maintenancerows.h"

#include "dbfailure.h"
#include "money.h"

#include <QSqlQuery>
#include <algorithm>

namespace pos {

QString MaintenanceFamily::keyNotNull(const QString &key) { return Database::quote(key) + " IS NOT NULL"; }
QString MaintenanceFamily::keyNotBlank(const QString &key)
{
    const QString k = Database::quote(key);
    return k + " IS NOT NULL AND TRIM(" + k + ") <> ''";
}

// --- BrowseRows ---------------------------------------------------------------

void BrowseRows::load(const MaintenanceFamily &family)
{
    // The key is selected ahead of the grid columns, so grid column c is query value c + 1.
    QStringList select{Database::quote(family.key)};
    for (const BrowseColumn &c : family.columns)
        select << c.expression;
    QString sql = "SELECT " + select.join(", ") + " FROM " + Database::quote(family.table);
    if (!family.rowFilter.isEmpty())
        sql += " WHERE " + family.rowFilter;
    sql += " ORDER BY " + Database::quote(family.key);
    QSqlQuery q = gConn().exec(sql);
    std::vector<QStringList> cells;
    QStringList keys;
    const int n = int(family.columns.size());
    while (q.next()) {
        keys << q.value(0).toString();
        QStringList row;
        row.reserve(n);
        for (int c = 0; c < n; ++c) {
            const QVariant v = q.value(c + 1);
            // Cells hold the text shown, and the index sorts that text: "$1,234.50" comes before
            // "$9.00".
            row << (family.columns[size_t(c)].shown == BrowseColumn::Shown::Money ? Money::fromDb(v).toCurrency()
                                                                                  : v.toString());
        }
        cells.push_back(std::move(row));
    }
    assign(std::move(cells), std::move(keys));
    // With no rows assign() keeps the earlier column count, so the family's own count is set after
    // it.
    columns_ = n;
}

void BrowseRows::assign(std::vector<QStringList> cells, QStringList keys)
{
    cells_ = std::move(cells);
    keys_ = std::move(keys);
    columns_ = cells_.empty() ? columns_ : int(cells_.front().size());
    // The orders hold row numbers of the old cells, so they go with them.
    orders_.clear();
    normals_.clear();
}

const std::vector<int> &BrowseRows::order(int column) const
{
    // An index of a column the rows lack (a fill that failed) is empty.
    const size_t columns = std::max(size_t(columns_), size_t(column) + 1);
    if (orders_.size() < columns) {
        orders_.resize(columns);
        normals_.resize(columns);
    }
    std::vector<int> &o = orders_[size_t(column)];
    // assign() empties the orders, so a size other than the row count means this one is not built
    // yet.
    if (o.size() != size_t(rowCount())) {
        // The normalized texts stay in row order; just the row numbers in o are sorted. search()
        // reads both.
        std::vector<QString> &n = normals_[size_t(column)];
        n.resize(size_t(rowCount()));
        for (int r = 0; r < rowCount(); ++r)
            n[size_t(r)] = normal(cells_[size_t(r)][column]);
        o.resize(size_t(rowCount()));
        for (int r = 0; r < rowCount(); ++r)
            o[size_t(r)] = r;
        // QString's operator< compares UTF-16 code units: the character-code
        // order the search compares in.
        std::stable_sort(o.begin(), o.end(), [&n](int a, int b) { return n[size_t(a)] < n[size_t(b)]; });
    }
    return o;
}

int BrowseRows::search(int column, const QString &text) const
{
    if (rowCount() <= 1 || column < 0 || column >= columns_)
        return 0;
    const std::vector<int> &o = order(column);
    const std::vector<QString> &n = normals_[size_t(column)];
    const QString s = normal(text);
    if (s.isEmpty())
        return 0;
    // Cells "beta", " Alpha", "alto" give the order 1, 2, 0. "alt" passes ALPHA and stops at ALTO,
    // position 1; "am" stops at BETA, which lacks the prefix, so the answer is 0.
    auto it = std::lower_bound(o.begin(), o.end(), s, [&n](int row, const QString &v) { return n[size_t(row)] < v; });
    if (it == o.end() || !n[size_t(*it)].startsWith(s))
        return 0;
    return int(it - o.begin());
}
// --- RecordSet ----------------------------------------------------------------

RecordSet::RecordSet(QString table, QString key, QString filter)
    : table_(std::move(table)), key_(std::move(key)), filter_(std::move(filter))
{
}

void RecordSet::open()
{
    QString sql = "SELECT " + Database::quote(key_) + " FROM " + Database::quote(table_);
    if (!filter_.isEmpty())
        sql += " WHERE " + filter_;
    sql += " ORDER BY " + Database::quote(key_);
    QSqlQuery q = gConn().exec(sql);
    // Cleared after the query has run, so a DbError leaves the earlier set usable.
    keys_.clear();
    while (q.next())
        keys_ << q.value(0).toString();
    // One unset slot per key; current() fills it on the first visit.
    rows_.assign(size_t(keys_.size()), std::nullopt);
    pos_ = keys_.isEmpty() ? -1 : 0;
}

QSqlRecord RecordSet::current()
{
    if (!hasRow())
        return {};
    std::optional<QSqlRecord> &r = rows_[size_t(pos_)];
    if (!r) {
        try {
            r = gConn().firstRow("SELECT * FROM " + Database::quote(table_) + " WHERE " + Database::quote(key_) +
                                     " = ?",
                                 {keys_[pos_]});
        } catch (const DbError &e) {
            // The slot stays unset, so the next call tries the read again.
            LogDbFailure("a row of " + table_ + " was not read", e);
            return {};
        }
    }
    return *r;
}

QVariant RecordSet::value(const QString &column) { return current().value(column); }

int RecordSet::find(const QString &key) const { return int(keys_.indexOf(key)); }

QString RecordSet::where(const QSqlRecord &read, QVariantList *params) const
{
    // Every column as it was read, nulls included: a row another station
    // changed since no longer matches.
    const QString same = gConn().dialect() == Dialect::SQLite ? QStringLiteral(" IS ?") : QStringLiteral(" IS NOT DISTINCT FROM ?");
    QStringList parts{Database::quote(key_) + " = ?"};
    *params << keys_[pos_];
    for (int i = 0; i < read.count(); ++i) {
        if (read.fieldName(i) == key_)
            continue;
        parts << Database::quote(read.fieldName(i)) + same;
        *params << read.value(i);
    }
    return parts.join(" AND ");
}

void RecordSet::update(const Row &values)
{
    const QSqlRecord read = current();
    // Without a row as read there is nothing to compare with. The check also keeps keys_[pos_]
    // from being used at position -1.
    if (read.isEmpty())
        throw RowChanged();
    QStringList sets;
    QVariantList params;
    QString newKey = keys_[pos_];
    for (const auto &[column, value] : values) {
        sets << Database::quote(column) + " = ?";
        params << value;
        if (column == key_)
            newKey = value.toString();
    }
    if (sets.isEmpty())
        return;
    // where() appends its parameters behind the SET values, in placeholder order. Two changed
    // columns in a table of four bind 2 + 1 key + 3 compared values, six in all.
    const QString sql = "UPDATE " + Database::quote(table_) + " SET " + sets.join(", ") + " WHERE " + where(read, &params);
    if (gConn().execCount(sql, params) != 1)
        throw RowChanged();
    // The new key keeps its old place in the list, even if it would sort elsewhere. Dropping the
    // kept row makes the next current() read what the database stored.
    keys_[pos_] = newKey;
    rows_[size_t(pos_)].reset();
}

void RecordSet::insert(const Row &values)
{
    gConn().insert(table_, values);
    // The values must include the key column, since the list takes the new row's key from them.
    QString key;
    for (const auto &[column, value] : values)
        if (column == key_)
            key = value.toString();
    keys_ << key;
    rows_.push_back(std::nullopt);
    pos_ = count() - 1;
}

void RecordSet::remove()
{
    const QSqlRecord read = current();
    if (read.isEmpty())
        throw RowChanged();
    QVariantList params;
    const QString sql = "DELETE FROM " + Database::quote(table_) + " WHERE " + where(read, &params);
    if (gConn().execCount(sql, params) != 1)
        throw RowChanged();
    keys_.removeAt(pos_);
    rows_.erase(rows_.begin() + pos_);
    // After the removal pos_ already points at the next row. Deleting the last of three moves it
    // from 2 to 1; deleting a sole row leaves -1.
    if (pos_ >= count())
        pos_ = count() - 1;
}

} // namespace pos
