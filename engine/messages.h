#pragma once
// Messages to cashiers (table Messages, one row per message and cashier):
// sent from the send screen, delivered by the main window of the station
// where the cashier is signed on, immediately (the 1-second poll) or at
// sign-on within a date range. No widgets here.
#include "db.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pos {

// What the pending list shows for an immediate message's dates.
inline const QString kImmediateDates = QStringLiteral("Inmediately After Sign On");

struct OutgoingMessage {
    QString text;
    bool immediate = true;
    QDate from, to;       // a sign-on message's first and last day
    QString senderId;     // the session cashier
};

enum class SendRefusal { None, EmptyText, NoCashier, DatesReversed };
// Why the message cannot be sent to these cashiers (None: it can).
SendRefusal checkMessage(const OutgoingMessage &message, const QStringList &cashierIds);

// One row per cashier, in the order given, all in one transaction with the
// sender's name (when the sender's row is found). Throws DbError and
// writes nothing when any row fails; refuses (returns the reason, writes
// nothing) what checkMessage refuses.
SendRefusal sendMessage(const OutgoingMessage &message, const QStringList &cashierIds);

struct PendingMessage {
    qint64 id = 0;
    QString text;
    QString receiver; // "IDNumber Name", "" when the cashier's row is gone
    bool immediate = false;
    QDate from, to;
};
// Every stored message, in MessageID order. Throws DbError.
std::vector<PendingMessage> pendingMessages();

// Deletes the messages; returns how many went. Throws DbError.
int deleteMessages(const QList<qint64> &ids);

// The cashier's first immediate message, taken: its row is deleted before
// the text is given, by a delete that must remove exactly that row, so two
// stations where the cashier is signed on never both take it. nullopt
// when there is none. Throws DbError.
std::optional<QString> takeImmediateMessage(const QString &cashierId);

} // namespace pos
