/*
 * States one rule twice, as SQL text and as a test on a fetched row, so a change to either form
 * must be made in the other.
 */
#include "finishedsale.h"

#include "invoicedocs.h"

namespace pos {

QString finishedSaleSql(const QString &alias)
{
    // A NULL Type reads as '' and so passes as finished.
    const QString a = alias.isEmpty() ? QStringLiteral(R"("Invoices")") : alias;
    return QStringLiteral(R"((COALESCE(%1."Type", '') <> '%2' OR (%1."OnHold" = FALSE AND )"
                          R"((%1."TenderC" IS NOT NULL OR COALESCE(%1."WicSerial", '') <> ''))))")
        .arg(a, InvoiceDocs::kSales);
}

bool isFinishedSale(const QSqlRecord &invoice)
{
    if (invoice.value("Type").toString() != InvoiceDocs::kSales)
        return true;
    return !invoice.value("OnHold").toBool() &&
           (!invoice.value("TenderC").isNull() || !invoice.value("WicSerial").toString().trimmed().isEmpty());
}

} // namespace pos
