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

// Versions and upgrades
//
// The one row of "SchemaVersion" holds the version of the database.
// tables() is version 1 (kBaseVersion), the schema as the first release
// created it, and stays exactly that. Every later version N is one upgrade
// step, a small function in the list of steps in schema.cpp that brings a
// database from N - 1 to N (a column, an index, a table). A change of the
// schema adds the next step at the end of that list, raises kVersion, and
// adds a test that upgrades a database made at the version before.
//
// A step runs inside the upgrade's transaction: it never commits, and uses
// only statements that may run in a transaction on both engines (no
// CREATE INDEX CONCURRENTLY). tables() never shows what the steps add.
//
// create() makes the base, runs every step and records kVersion, so a new
// database and an upgraded one are the same.
//
// upgrade(), which Database::open() runs, reads the version and:
//  - at kVersion: does nothing;
//  - older: runs every step from that version up to kVersion and records
//    kVersion, all in one transaction; the steps keep every row. The
//    version row is locked first and read again inside the transaction, so
//    that of several stations opening the same old database at once one
//    upgrades, and the others wait for it and then find nothing to do. If
//    a step fails, everything is rolled back: the database stays as it
//    was, at its version, and the reason is returned (Refused);
//  - newer than kVersion: refuses it, naming both versions (Newer);
//  - no version row, or not a store database at all: refuses it (Refused).
namespace Schema {
constexpr int kBaseVersion = 1;
constexpr int kVersion = 12;

// The tables of version 1.
const std::vector<TableDef> &tables();
const TableDef *table(const QString &name);
QString sqlType(ColType t, Dialect d);
QStringList createStatements(const TableDef &t, Dialect d);

// Creates every table at kVersion and the seed rows in one transaction.
void create(Database &db);

enum class Upgrade { Done, Refused, Newer };
// Brings the open database to kVersion, as above; *why is set unless Done.
Upgrade upgrade(Database &db, QString *why);

// The form names of the access check, in the security editor's order.
const QStringList &securityFormNames();
} // namespace Schema

} // namespace pos
