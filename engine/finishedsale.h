#pragma once
// Which documents have finished: the one rule every reader of the tender
// columns goes by.
//
// A sale's tender columns (Cash ... HouseAccount, FoodStamp) are written
// while it is still rung: a partial payment is kept on the open invoice,
// so that a hold, a recall or a crash never loses it. Those amounts are
// not paid or charged until the sale is finished: stored by the tender
// that covers it (TenderC set) or by its WIC check's serial, and not on
// hold. Every other kind of document (payments on account, adjustments,
// paid-outs, drops) is complete when it is written.
//
// Readers that count money (the payments list, statement billing, the
// amount due of a payment, the report menu's sales reports, the WIC file)
// take only finished documents: the SQL condition below in their queries,
// or the predicate on a row read already.
#include <QSqlRecord>
#include <QString>

namespace pos {

// The condition "this Invoices row is finished" on the table as `alias`
// (empty: the table's own name), for a WHERE clause; it binds no value.
QString finishedSaleSql(const QString &alias = {});

// The same rule on an Invoices row read with its Type, OnHold, TenderC and
// WicSerial.
bool isFinishedSale(const QSqlRecord &invoice);

} // namespace pos
