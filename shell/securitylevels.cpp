/*
 * Reads and writes the permission rows of form names as arrays of four flags, index 0 being level
 * 1. load returns the stored rows as a hash, and save writes a list of entries back inside one
 * transaction. save does not call withoutLevel, so a caller that wants to refuse entries with no
 * level set runs that check first.
 */
#include "securitylevels.h"

#include "db.h"
#include "schema.h"

#include <QSqlQuery>

namespace pos::SecurityLevelTable {

const QStringList &formNames() { return Schema::securityFormNames(); }

QString labelFor(const QString &formName)
{
    static const QHash<QString, QString> labels = {
        {"Departments/Categories", "Deparments/Categories"},
        {"Drivers Licence Scan", "Drivers License Scan"},
        {"Report Setup", "Reports Setup"},
        {"Paused", "Pause"},
        {"PausedT", "Pause"},
        {"CloseT", "Close"},
        {"RemoveT", "Remove"},
        {"CancelT", "Cancel"},
        {"Employee Management", "Employee Management (Current Form)"},
    };
    // A name without an entry in the table is its own label.
    return labels.value(formName, formName);
}

QHash<QString, Levels> load()
{
    QHash<QString, Levels> out;
    QSqlQuery q = gConn().exec(R"(SELECT "FormName", "SecurityLevelOne", "SecurityLevelTwo", "SecurityLevelThree",
                                  "SecurityLevelFour" FROM "SecurityLevels" ORDER BY "FormName")");
    while (q.next()) {
        Levels l{};
        // Query column 0 holds the form name, so flag i comes from column i + 1: l[0] is
        // SecurityLevelOne.
        for (int i = 0; i < 4; ++i)
            l[i] = !q.value(i + 1).isNull() && q.value(i + 1).toBool();
        out.insert(q.value(0).toString(), l);
    }
    return out;
}

QStringList withoutLevel(const std::vector<Entry> &entries)
{
    QStringList out;
    for (const auto &[name, l] : entries)
        if (!l[0] && !l[1] && !l[2] && !l[3])
            out << name;
    return out;
}

void save(const std::vector<Entry> &entries)
{
    Transaction tx;
    for (const auto &[name, l] : entries) {
        const int changed = gConn().execCount(
            R"(UPDATE "SecurityLevels" SET "SecurityLevelOne" = ?, "SecurityLevelTwo" = ?, "SecurityLevelThree" = ?,
               "SecurityLevelFour" = ? WHERE "FormName" = ?)",
            {l[0], l[1], l[2], l[3], name});
        // No row matched the name, so it has none yet and is inserted; this keeps an entry from
        // being lost silently.
        if (changed == 0)
            gConn().insert("SecurityLevels", {{"FormName", name},
                                              {"SecurityLevelOne", l[0]},
                                              {"SecurityLevelTwo", l[1]},
                                              {"SecurityLevelThree", l[2]},
                                              {"SecurityLevelFour", l[3]}});
    }
    tx.commit();
}

} // namespace pos::SecurityLevelTable
