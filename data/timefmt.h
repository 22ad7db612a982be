#pragma once
// The date and time texts the store's rows and screens use.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace pos {
namespace timefmt {
// Two digits of a number below 100.
inline void twoDigits(char *at, int n)
{
    at[0] = char('0' + n / 10);
    at[1] = char('0' + n % 10);
}
} // namespace timefmt

// "Medium Time": "02:35 PM" (Qt's "hh:mm AP", made here: a sale writes
// it with every line).
inline QString mediumTime(const QTime &t)
{
    if (!t.isValid())
        return {};
    char text[] = "00:00 AM";
    const int hour = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    timefmt::twoDigits(text, hour);
    timefmt::twoDigits(text + 3, t.minute());
    if (t.hour() >= 12)
        text[6] = 'P';
    return QString::fromLatin1(text, 8);
}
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
// A date as a date column stores it: ISO text, a null text when invalid
// (the text Qt's ISO form gives, made here for the years 1 to 9999: a
// sale writes it with every line).
inline QVariant dateToDb(const QDate &d)
{
    if (!d.isValid())
        return QVariant(QMetaType::fromType<QString>());
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return QVariant(d.toString(Qt::ISODate));
    char text[] = "0000-00-00";
    timefmt::twoDigits(text, year / 100);
    timefmt::twoDigits(text + 2, year % 100);
    timefmt::twoDigits(text + 5, month);
    timefmt::twoDigits(text + 8, day);
    return QVariant(QString::fromLatin1(text, 10));
}
}
