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

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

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

    const QString &cell(int row, int col) const { return text[size_t(row) * size_t(columns.size()) + size_t(col)]; }
    bool isThere(int row, int col) const { return there[size_t(row) * size_t(columns.size()) + size_t(col)]; }
};

// Runs the file's queries (the variant of each that the parameters given
// choose) into `results`, and adds the names they provide to `known`.
// False with *error (naming the file of `path`) when a value is missing, a
// statement fails, a column it needs is not given, or a required query
// finds no row.
bool runQueries(const FileDef &file, const QString &path, const QueryInputs &in, std::vector<QueryResult> &results,
                QSet<QString> &known, QString *error);

// Sets each query's count and sums in `root`, and its list and groups as
// well where `lists` names them (the data library copies what it is given:
// a list of many rows costs as much as reading them).
void fillData(const std::vector<QueryResult> &results, const QSet<QString> &lists, mu::data &root);

} // namespace pos::reportengine
