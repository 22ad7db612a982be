#pragma once
// The report engine's queries: a parameter's value bound in its declared
// kind; each query's statement run on the shared connection with its values
// bound (or the program's own statement, or rows the program holds in
// memory); its columns shown by kind, its computed columns, sums and groups
// worked out exactly; all of it filled into the layout's data.
//
// Internal to the platform library; report.h is the one public header.
#include "reportfile.h"

#include <kainjow/mustache.hpp>

#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pos::reportengine {

namespace mu = kainjow::mustache;

inline std::string s8(const QString &s) { return s.toStdString(); }

// A parameter's value converted to its kind, as it is bound; nullopt (and
// *why) when it is not a value of that kind.
std::optional<QVariant> toParameter(const QVariant &v, Kind k, QString *why);
// The text of a bound parameter value, as the layout shows it.
QString paramText(const QVariant &bound, Kind k);

// What the program gives a run besides the file.
struct QueryInputs {
    QHash<QString, QVariant> params;    // bound values
    struct Supplied { QString sql; QVariantList values; };
    QHash<QString, Supplied> supplied;  // queries given by the program
    struct Given { QStringList columns; std::vector<QVariantList> rows; };
    QHash<QString, Given> given;        // rows given by the program, in place of a query
};

// One query's rows as the layout shows them: each value formatted by its
// kind (computed columns after the query's own), whether it is "there"
// (has_Column; a flag's own value), its groups and its sums.
struct QueryResult {
    QString name;
    QStringList columns;              // the query's, then the computed ones
    std::vector<Kind> kinds;          // of each column
    QHash<QString, int> index;        // column -> its place
    int rows = 0;
    std::vector<QString> text;        // rows x columns
    std::vector<bool> there;          // rows x columns: has_Column, or the flag
    struct Group {
        QString key;
        int first = 0, end = 0;       // its rows
        std::vector<QString> sums;
    };
    std::vector<Group> groups;        // when the query groups its rows
    QStringList sumNames;
    std::vector<QString> totals;      // of each sum
    bool grouped = false;
    // False while the rows are still being read (QueryStream): the last
    // group may grow, and the sums, totals and count are not known yet.
    bool complete = true;

    const QString &cell(int row, int col) const { return text[size_t(row) * size_t(columns.size()) + size_t(col)]; }
    bool isThere(int row, int col) const { return there[size_t(row) * size_t(columns.size()) + size_t(col)]; }
};

// The rows of one query: the statement's result, or rows the program
// holds in memory (in the stored forms of their kinds).
struct RowSource {
    QStringList columns;
    QSqlQuery query;
    std::shared_ptr<const std::vector<QVariantList>> rows;
    int at = -1;
    int indexOf(const QString &column) const { return int(columns.indexOf(column)); }
    bool next() { return rows ? ++at < int(rows->size()) : query.next(); }
    QVariant value(int c) const
    {
        if (!rows)
            return query.value(c);
        const QVariantList &row = (*rows)[size_t(at)];
        return c < row.size() ? row[c] : QVariant();
    }
};

// A query whose rows are read a part at a time into its QueryResult (at
// `at` in the results): SQLite steps its statement as it goes, a server's
// result is fetched whole by the data layer before the first row, so the
// connection may run other statements meanwhile either way.
struct QueryStream {
    const FileDef *file = nullptr;
    QString path;
    size_t at = 0;
    RowSource rs;
    std::vector<Kind> colKinds;
    struct Comp { std::string key; int a, b; Kind kind; };
    std::vector<Comp> comps;
    struct Sum { std::string key; int col = -1; int comp = -1; Kind kind; };
    std::vector<Sum> sums;
    int groupCol = -1;
    bool required = false;
    QStringList selection; // its marks and their values, for the error of a required query
    std::vector<int64_t> total, groupTotal, compValues;
    // Reads up to `limit` more rows (all when negative) until `until`
    // expires; sets res.complete after the last row, with its sums. False
    // with *error when the reading fails or a required query has no row.
    bool read(QueryResult &res, int limit, const QDeadlineTimer &until, QString *error);
};

// Runs the file's queries (the variant of each that the parameters given
// choose) into `results`, and adds the names they provide to `known`.
// False with *error (naming the file of `path`) when a value is missing, a
// statement fails, a column it needs is not given, or a required query
// finds no row. With `open`, the query `firstOf` reads only its first
// `firstRows` rows; when there are more, *open is where the rest is read.
bool runQueries(const FileDef &file, const QString &path, const QueryInputs &in, std::vector<QueryResult> &results,
                QSet<QString> &known, QString *error, const QString &firstOf = {}, int firstRows = 0,
                std::unique_ptr<QueryStream> *open = nullptr);

// Sets each query's count and sums in `root`, and its list and groups as
// well where `lists` names them (the data library copies what it is given:
// a list of many rows costs as much as reading them).
void fillData(const std::vector<QueryResult> &results, const QSet<QString> &lists, mu::data &root);

} // namespace pos::reportengine
