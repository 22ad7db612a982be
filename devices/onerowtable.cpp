/*
 * Writes named columns into a table that holds a single row, adding a bare row first if the count
 * is zero.
 */
#include "onerowtable.h"

#include <QStringList>

namespace pos {

void writeOneRow(const QString &table, const Row &values)
{
    Transaction tx;
    const QString t = Database::quote(table);
    if (gConn().scalar("SELECT COUNT(*) FROM " + t).toInt() == 0)
        gConn().exec("INSERT INTO " + t + R"( ("OneRow") VALUES (1))");
    QStringList sets;
    QVariantList params;
    for (const auto &[column, value] : values) {
        sets << Database::quote(column) + " = ?";
        params << value;
    }
    // No WHERE clause is needed, as there is just one row.
    gConn().exec("UPDATE " + t + " SET " + sets.join(", "), params);
    tx.commit();
}

} // namespace pos
