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

// Runs the file's queries (the variant of each that the parameters given
// choose) and sets each query's list, count, sums and groups in `root`; the
// lists only of the names the layout uses. Adds the names it provides to
// `known`. False with *error (naming the file of `path`) when a value is
// missing, a statement fails, a column it needs is not given, or a
// required query finds no row.
bool runQueries(const FileDef &file, const QString &path, const QueryInputs &in, mu::data &root, QSet<QString> &known,
                const QSet<QString> &used, QString *error);

} // namespace pos::reportengine
