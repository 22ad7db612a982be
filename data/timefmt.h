#pragma once
// The date and time texts the store's rows and screens use.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace pos {
// "Medium Time": "02:35 PM".
inline QString mediumTime(const QTime &t) { return t.toString(QStringLiteral("hh:mm AP")); }
// "Long Time": "2:05:31 PM".
inline QString longTime(const QTime &t) { return t.toString(QStringLiteral("h:mm:ss AP")); }
// "Short Date": "12/21/2026".
inline QString shortDate(const QDate &d) { return d.toString(QStringLiteral("M/d/yyyy")); }
// Reads a date column of either engine (ISO text on SQLite, DATE on PostgreSQL).
inline QDate dateFromDb(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}
inline QVariant dateToDb(const QDate &d) { return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(QMetaType::fromType<QString>()); }
}
