#pragma once
// The schema of every table of the store's database, in one place.
// The SQLite and PostgreSQL differences are the column type words only
// (see sqlType); every table and column keeps its stored name exactly.
#include "db.h"

#include <QStringList>
#include <vector>

namespace pos {

enum class ColType {
    AutoId, // autonumber key
    Text,
    Int,    // whole number
    Bool,   // yes/no
    Fixed,  // money, quantity or rate: BIGINT count of ten-thousandths
    Date,
    Time,   // the time text the screens write ("02:35 PM")
};

struct ColumnDef {
    QString name;
    ColType type;
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    QStringList primaryKey;   // empty: none (or the AutoId column)
    QStringList ciIndexes;    // columns looked up without regard to case
    bool singleRow = false;   // gets a fixed key column "OneRow" = 1
};

namespace Schema {
constexpr int kVersion = 1;

const std::vector<TableDef> &tables();
const TableDef *table(const QString &name);
QString sqlType(ColType t, Dialect d);
QStringList createStatements(const TableDef &t, Dialect d);

// Creates every table and the seed rows in one transaction.
void create(Database &db);
// True when the open database holds this program's schema at our version.
bool isCurrent(Database &db, QString *why);
// The form names of the access check, in the security editor's order.
const QStringList &securityFormNames();
} // namespace Schema

} // namespace pos
