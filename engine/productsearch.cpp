#include "productsearch.h"

#include "db.h"

#include <QRegularExpression>

namespace pos {

QString ContainsPattern(const QString &part)
{
    QString escaped;
    escaped.reserve(part.size() + 2);
    for (QChar c : part) {
        if (c == '%' || c == '_' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return '%' + escaped + '%';
}

bool TypeAheadApplies(const QString &text)
{
    if (text.size() <= 2 || text.contains('@'))
        return false;
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return !number.match(text).hasMatch();
}

std::vector<ProductHit> FindProducts(ProductField field, const QString &part, int limit, int offset)
{
    Database &db = gConn();
    const QString column = field == ProductField::Code ? QStringLiteral("\"UPCCode\"") : QStringLiteral("\"ItemDescription\"");
    const bool server = db.dialect() == Dialect::PostgreSQL;
    const QString order = QStringLiteral(" ORDER BY %1, \"UPCCode\" LIMIT ? OFFSET ?").arg(column);
    QString sql;
    QVariantList params;
    if (part.isEmpty()) {
        sql = R"(SELECT "UPCCode", "ItemDescription", "DeparmentID", "Price" FROM "Inventory")" + order;
    } else if (server) {
        // The server finds the part through the trigram index of the
        // lower-case description and sorts only what it found; its plain
        // ILIKE would lower every product's text.
        sql = QStringLiteral(R"(WITH found AS MATERIALIZED (
                                  SELECT "UPCCode", "ItemDescription", "DeparmentID", "Price" FROM "Inventory"
                                  WHERE LOWER(%1) LIKE LOWER(?) ESCAPE '\')
                                SELECT * FROM found)")
                  .arg(column) +
              order;
        params << ContainsPattern(part);
    } else {
        // SQLite's LIKE ignores the case of letters; in description order
        // the index stops the scan once enough rows are found.
        sql = QStringLiteral(R"(SELECT "UPCCode", "ItemDescription", "DeparmentID", "Price" FROM "Inventory"
                                WHERE %1 LIKE ? ESCAPE '\')")
                  .arg(column) +
              order;
        params << ContainsPattern(part);
    }
    params << limit << offset;
    QSqlQuery q = db.exec(sql, params);
    std::vector<ProductHit> hits;
    while (q.next())
        hits.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), Money::fromDb(q.value(3))});
    return hits;
}

} // namespace pos
