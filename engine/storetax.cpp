/*
 * Reads the store's tax rate and checks a typed one, giving nullopt for text it does not accept.
 */
#include "storetax.h"

#include "db.h"

#include <QRegularExpression>

namespace pos {

std::optional<Quantity> parseTaxRate(const QString &text)
{
    static const QRegularExpression plain(R"(^\s*(\d{1,3}(\.\d{0,4})?|\.\d{1,4})\s*%?\s*$)");
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    QString t = text.trimmed();
    if (t.endsWith('%'))
        t.chop(1);
    // "8.25 %" arrives here as "8.25 " and is trimmed again; "250" fits the pattern but fails the
    // upper bound.
    auto q = Quantity::fromText(t.trimmed());
    if (!q || q->isNegative() || *q > Quantity::whole(100))
        return std::nullopt;
    return q;
}

Quantity storeTaxRate()
{
    return Quantity::fromDb(gConn().scalar(R"(SELECT "Percentage" FROM "TaxInfo" ORDER BY "OneRow")"));
}

} // namespace pos
