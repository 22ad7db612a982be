#pragma once
// The report engine's reading of a report file (the README's "Report
// files"): its sections, the kinds of its parameters and columns, its
// fields and [report] settings, its query declarations with their ":Name"
// marks bound as values, and the names its layout uses.
//
// Internal to the platform library; report.h is the one public header.
#include <QFont>
#include <QHash>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace pos::reportengine {

enum class Kind { Text, Integer, Number, Money, Quantity, Rate, Date, Time, Flag };

inline bool isFixed(Kind k) { return k == Kind::Money || k == Kind::Quantity || k == Kind::Rate || k == Kind::Number; }

struct Computed {
    QString name, left, right; // name = left * right
    Kind kind = Kind::Money;
};

struct QueryDef {
    QString name;
    QStringList when;             // parameters that select this variant
    QHash<QString, Kind> kinds;   // declared column kinds
    std::vector<Computed> computed;
    QStringList sums;
    QString group;
    bool required = false;        // no row is an error, not an empty report
    QString sql;                  // with "?" in place of the marks
    QStringList marks;            // parameter of each "?"
    int line = 0;
};

struct FileDef {
    QString title;
    bool roll = true;
    double rollWidthMm = 72;
    QPageSize paper = QPageSize(QPageSize::Letter);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{3, 3, 3, 3};
    QFont font;
    bool pageNumbers = false;
    std::vector<std::pair<QString, Kind>> parameters;
    std::vector<std::pair<QString, QString>> fields; // name, default text
    std::vector<QueryDef> queries;
    QString layout;

    // The declared kind of a parameter; nullopt for a name the file lacks.
    std::optional<Kind> parameterKind(const QString &name) const;
};

// Reads a report file; "" on success, else the fault.
QString parseFile(const QString &text, FileDef &f);

// Tag names of a Mustache layout (sections, variables), without comments
// and partials.
QStringList layoutNames(const QString &layout);

} // namespace pos::reportengine
