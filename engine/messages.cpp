/*
 * Writes, lists, deletes and hands out the rows of Messages. sendMessage() stores a row per
 * cashier once checkMessage() finds nothing to refuse, and takeImmediateMessage() removes a row as
 * it delivers it. pendingMessages() supplies the identifiers that deleteMessages() takes.
 */
#include "messages.h"

#include "timefmt.h"

#include <QSqlQuery>

namespace pos {

// The first failing test gives the reason, so a blank text is reported even when no cashier is
// chosen. The dates count only for a sign-on message, and the same day for both is accepted.
SendRefusal checkMessage(const OutgoingMessage &message, const QStringList &cashierIds)
{
    if (message.text.trimmed().isEmpty())
        return SendRefusal::EmptyText;
    if (cashierIds.isEmpty())
        return SendRefusal::NoCashier;
    if (!message.immediate && message.from > message.to)
        return SendRefusal::DatesReversed;
    return SendRefusal::None;
}

SendRefusal sendMessage(const OutgoingMessage &message, const QStringList &cashierIds)
{
    const SendRefusal refusal = checkMessage(message, cashierIds);
    if (refusal != SendRefusal::None)
        return refusal;
    const QVariant sender = gConn().scalar(R"(SELECT "Name" FROM "Checkers" WHERE "IDNumber" = ?)", {message.senderId});
    Transaction tx;
    for (const QString &cashier : cashierIds) {
        Row row = {{"Message", message.text}, {"CashierID", cashier}, {"Inmediate", message.immediate}};
        // An invalid variant means that no Checkers row was found; SenderName is then left out of
        // the insert.
        if (sender.isValid())
            row.emplace_back("SenderName", sender);
        // An immediate message is stored without DateFrom and DateTo.
        if (!message.immediate) {
            row.emplace_back("DateFrom", dateToDb(message.from));
            row.emplace_back("DateTo", dateToDb(message.to));
        }
        gConn().insert("Messages", row);
    }
    // Reached only when every insert succeeded; an exception in the loop leaves before the commit.
    tx.commit();
    return SendRefusal::None;
}

std::vector<PendingMessage> pendingMessages()
{
    // The name and the existence of the cashier are asked separately, because a Null name alone
    // would look like a missing cashier. A cashier 12 without a name is still listed as "12 ".
    QSqlQuery q = gConn().exec(
        R"(SELECT m."MessageID", m."Message", m."CashierID",
                  (SELECT MIN(c."Name") FROM "Checkers" c WHERE c."IDNumber" = m."CashierID"),
                  EXISTS (SELECT 1 FROM "Checkers" c WHERE c."IDNumber" = m."CashierID"),
                  m."Inmediate", m."DateFrom", m."DateTo"
           FROM "Messages" m ORDER BY m."MessageID")");
    std::vector<PendingMessage> out;
    while (q.next()) {
        PendingMessage m;
        m.id = q.value(0).toLongLong();
        m.text = q.value(1).toString();
        if (q.value(4).toBool())
            m.receiver = q.value(2).toString() + u' ' + q.value(3).toString();
        m.immediate = q.value(5).toBool();
        m.from = dateFromDb(q.value(6));
        m.to = dateFromDb(q.value(7));
        out.push_back(std::move(m));
    }
    return out;
}

// An identifier whose row is already gone adds 0: three identifiers with one deleted elsewhere
// give 2.
int deleteMessages(const QList<qint64> &ids)
{
    int gone = 0;
    Transaction tx;
    for (qint64 id : ids)
        gone += gConn().execCount(R"(DELETE FROM "Messages" WHERE "MessageID" = ?)", {id});
    tx.commit();
    return gone;
}

std::optional<QString> takeImmediateMessage(const QString &cashierId)
{
    const QString sql = QStringLiteral(R"(SELECT "MessageID", "Message" FROM "Messages"
                                          WHERE %1 AND "Inmediate" = TRUE ORDER BY "MessageID" LIMIT 1)")
                            .arg(Database::ciEquals(QStringLiteral(R"("CashierID")")));
    // A row another station took between the read and the delete is
    // gone: the next one is tried.
    for (;;) {
        QSqlRecord r = gConn().firstRow(sql, {cashierId});
        if (r.isEmpty())
            return std::nullopt;
        // A count of 1 proves that this station removed the row, so only then is the text given
        // out.
        if (gConn().execCount(R"(DELETE FROM "Messages" WHERE "MessageID" = ?)", {r.value(0)}) == 1)
            return r.value(1).toString();
    }
}

} // namespace pos
