#include "querycomposer.h"

#include "finishedsale.h"
#include "timefmt.h"

#include <array>

namespace pos {

namespace {
struct Operator {
    const char *list;
    const char *op;
};
constexpr std::array<Operator, 6> kOperators = {{
    {"=  (Equal To)", " = "},
    {"<= (Less Than Equal To)", " <= "},
    {"<  (Less Than)", " < "},
    {">= (Greater Than Equal To)", " >= "},
    {">  (Greater Than)", " > "},
    {"<> (Not Equal To)", " <> "},
}};

enum class Mark { FromDate, ToDate, Operator, Number, Para1, Para2, Filter, FinishedSale };
struct MarkDef {
    QLatin1StringView word;
    Mark mark;
};
const MarkDef kMarks[] = {
    {QLatin1StringView("xoxPassFromDate"), Mark::FromDate}, {QLatin1StringView("xoxPassToDate"), Mark::ToDate},
    {QLatin1StringView("xoxParaOperator"), Mark::Operator}, {QLatin1StringView("xoxPassNumericPara"), Mark::Number},
    {QLatin1StringView("xoxPassPara1"), Mark::Para1},       {QLatin1StringView("xoxPassPara2"), Mark::Para2},
    {QLatin1StringView("xoxFilter"), Mark::Filter},         {QLatin1StringView("xoxFinishedSale"), Mark::FinishedSale},
};
} // namespace

QString QueryComposer::operatorListText(int index)
{
    return index >= 0 && index < int(kOperators.size()) ? QString::fromLatin1(kOperators[index].list) : QString();
}

QString QueryComposer::operatorText(int index)
{
    return index >= 0 && index < int(kOperators.size()) ? QString::fromLatin1(kOperators[index].op) : QString();
}

qint64 QueryComposer::numberOf(const QString &text)
{
    QString digits;
    for (QChar ch : text.trimmed()) {
        if (!ch.isDigit())
            break;
        digits += ch;
    }
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    return ok ? n : 0;
}

bool QueryComposer::hasOwnWhere(const QString &sql)
{
    int depth = 0;
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == '(') {
            ++depth;
        } else if (ch == ')') {
            --depth;
        } else if (depth == 0 && sql.mid(i, 5).compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0 &&
                   (i == 0 || !sql[i - 1].isLetterOrNumber()) && i + 5 < sql.size() && sql[i + 5].isSpace()) {
            return true;
        }
    }
    return false;
}

QString QueryComposer::condition(const ListChoice &p, QVariantList &values, QString &error) const
{
    if (!p.shown || !p.specific || p.values.isEmpty())
        return {};
    // A field compared without regard to case (written LOWER(...)) takes
    // its values through LOWER too, on both engines alike.
    const bool folded = p.field.trimmed().startsWith(QLatin1String("LOWER("), Qt::CaseInsensitive);
    const QString mark = folded ? QStringLiteral("LOWER(?)") : QStringLiteral("?");
    QStringList marks;
    const QVariantList chosen = p.multi ? p.values : p.values.mid(0, 1);
    for (const QVariant &v : chosen) {
        if (p.isString) {
            values << v.toString();
        } else {
            bool ok = false;
            const qlonglong n = v.toString().trimmed().toLongLong(&ok);
            if (!ok) {
                error = QStringLiteral("\"%1\" is not a number.").arg(v.toString());
                return {};
            }
            values << n;
        }
        marks << mark;
    }
    if (p.multi)
        return QStringLiteral("(%1 IN (%2))").arg(p.field, marks.join(", "));
    return QStringLiteral("(%1 = %2)").arg(p.field, mark);
}

QString QueryComposer::filter(QVariantList &values, QString &error) const
{
    QStringList parts;
    for (const ListChoice *p : {&c_.para1, &c_.para2}) {
        QVariantList mine;
        const QString c = condition(*p, mine, error);
        if (!c.isEmpty()) {
            parts << c;
            values << mine;
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

Composed QueryComposer::expand(const QString &text, bool reportQuery) const
{
    Composed out;
    QString &sql = out.sql;
    sql.reserve(text.size() + 32);
    int i = 0;
    while (i < text.size()) {
        const MarkDef *found = nullptr;
        if (text[i] == 'x') {
            for (const MarkDef &m : kMarks)
                if (QStringView(text).mid(i).startsWith(m.word)) {
                    found = &m;
                    break;
                }
        }
        if (!found) {
            sql += text[i++];
            continue;
        }
        const int after = i + int(found->word.size());
        // 'xoxPassFromDate' or #xoxPassFromDate#: the marks go with the value.
        const bool wrapped = !sql.isEmpty() && after < text.size() && (sql.back() == '\'' || sql.back() == '#') &&
                             text[after] == sql.back();
        auto bind = [&](const QVariant &v) {
            if (wrapped)
                sql.chop(1);
            sql += '?';
            out.values << v;
            return wrapped ? after + 1 : after;
        };
        auto keep = [&] {
            sql += QString(found->word);
            return after;
        };
        switch (found->mark) {
        case Mark::FromDate:
            i = c_.dateShown ? bind(dateToDb(c_.from)) : keep();
            break;
        case Mark::ToDate:
            i = c_.dateShown ? bind(dateToDb(c_.to)) : keep();
            break;
        case Mark::Number:
            i = c_.numericShown ? bind(QVariant::fromValue<qlonglong>(numberOf(c_.numberText))) : keep();
            break;
        case Mark::Operator:
            if (c_.numericShown && !operatorText(c_.operatorIndex).isEmpty()) {
                sql += operatorText(c_.operatorIndex);
                i = after;
            } else {
                i = keep();
            }
            break;
        case Mark::Para1:
        case Mark::Para2: {
            const ListChoice &p = found->mark == Mark::Para1 ? c_.para1 : c_.para2;
            if (reportQuery || !p.shown) {
                i = keep();
                break;
            }
            QVariantList values;
            const QString c = condition(p, values, out.error);
            sql += c.isEmpty() ? QStringLiteral("1 = 1") : c;
            out.values << values;
            i = after;
            break;
        }
        case Mark::FinishedSale:
            // The one rule of a finished document, on the invoices as "i".
            sql += finishedSaleSql(QStringLiteral("i"));
            i = after;
            break;
        case Mark::Filter: {
            if (!reportQuery) {
                i = keep();
                break;
            }
            QVariantList values;
            const QString f = filter(values, out.error);
            sql += f.isEmpty() ? QStringLiteral("1 = 1") : f;
            out.values << values;
            i = after;
            break;
        }
        }
    }
    return out;
}

Composed QueryComposer::fill(const QString &text) const { return expand(text, false); }

Composed QueryComposer::reportQuery(const QString &text) const
{
    Composed q = expand(text, true);
    if (text.contains(QLatin1String("xoxFilter")))
        return q;
    QVariantList values;
    const QString f = filter(values, q.error);
    q.sql += ' ';
    if (!f.isEmpty()) {
        q.sql += (hasOwnWhere(q.sql) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + f;
        q.values << values;
    }
    return q;
}

QString QueryComposer::subHeading(bool printCriteria, const QString &numericCaption) const
{
    QString h;
    if (c_.dateShown)
        h = shortDate(c_.from) + QStringLiteral(" - ") + shortDate(c_.to);
    if (c_.numericShown && printCriteria)
        h += QStringLiteral(" Criteria : ") + numericCaption + QStringLiteral(" : ") +
             operatorListText(c_.operatorIndex) + ' ' + c_.numberText.trimmed();
    return h;
}

} // namespace pos
