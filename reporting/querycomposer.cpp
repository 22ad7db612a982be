/*
 * Turns a query text holding xox marks into SQL with "?" placeholders and a list of values to
 * bind. expand() makes one pass from left to right, and fill() and reportQuery() differ in which
 * list marks they let it replace. When a report text has no xoxFilter, reportQuery() looks for the
 * clauses of the outer SELECT and inserts the chosen condition there. Throughout, the nth "?" must
 * belong to the nth value, so text and values are always extended at matching places. Problems are
 * returned in the error text of the result.
 */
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
// The position in this array is the operator index used by the choices, so reordering the rows
// changes what a stored index means. The blanks around each operator keep it apart from its
// neighbours in the SQL.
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
// Matching is case-sensitive and takes the first word that fits. No word here is the beginning of
// another, so the order is free; a new one that breaks this must put the longer word first.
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
    // An index outside the table gives an empty text, which expand() takes as no operator and so
    // leaves the mark in place.
    return index >= 0 && index < int(kOperators.size()) ? QString::fromLatin1(kOperators[index].op) : QString();
}

// Takes the leading digits only: "12abc" gives 12 and "2.5" gives 2. Empty text, "-3" and a number
// too large for 64 bits give 0.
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

namespace {
// Where the clauses of a query's own SELECT begin: a word outside
// parentheses, quotes and comments, whole (not a part of a longer name).
struct OwnClauses {
    // These are offsets into the scanned text, with -1 for a clause that was not found.
    int where = -1;    // WHERE
    int tail = -1;     // the first of GROUP BY, HAVING, WINDOW, ORDER BY, LIMIT, OFFSET after the FROM
    int compound = -1; // UNION, INTERSECT or EXCEPT: several selects
    int orAt = -1;     // an OR of the own WHERE's condition outside parentheses
};

bool wordAt(const QString &sql, int i, QLatin1StringView word)
{
    // A dot or double quote beside the word counts as part of a name, so i.Limit or "Order" is not
    // taken for a clause.
    const auto nameChar = [](QChar c) { return c.isLetterOrNumber() || c == '_' || c == '.' || c == '"'; };
    const int end = i + int(word.size());
    return end <= sql.size() && QStringView(sql).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0 &&
           (i == 0 || !nameChar(sql[i - 1])) && (end == sql.size() || !nameChar(sql[end]));
}

// "GROUP" followed by blanks and "BY", as one clause word.
bool byClauseAt(const QString &sql, int i, QLatin1StringView word)
{
    if (!wordAt(sql, i, word))
        return false;
    int j = i + int(word.size());
    if (j >= sql.size() || !sql[j].isSpace())
        return false;
    // Any run of blanks or line breaks may stand between the two words.
    while (j < sql.size() && sql[j].isSpace())
        ++j;
    return wordAt(sql, j, QLatin1StringView("BY"));
}

OwnClauses ownClauses(const QString &sql)
{
    OwnClauses c;
    int depth = 0;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        // Skips quoted text and names, so a keyword inside them is not seen. A doubled quote as in
        // 'it''s' reads as two literals side by side, with the same effect. An unclosed quote or
        // block comment ends the scan with what was found so far.
        if (ch == '\'' || ch == '"' || ch == '`' || ch == '[') {
            const QChar close = ch == '[' ? QChar(']') : ch;
            const int end = sql.indexOf(close, i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (ch == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const int end = sql.indexOf('\n', i);
            if (end < 0)
                break;
            i = end;
        } else if (ch == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                break;
            // Rests on the closing slash; the loop's own step then moves past it.
            i = end + 1;
        } else if (ch == '(') {
            // Words count only at depth 0, which keeps the clauses of subqueries out of the
            // result.
            ++depth;
        } else if (ch == ')') {
            --depth;
        } else if (depth == 0 && ch.isLetter()) {
            // Demands a blank right after WHERE, because reportQuery() finds the start of the
            // condition by adding 6: five letters and that blank.
            if (c.where < 0 && c.tail < 0 && wordAt(sql, i, QLatin1StringView("WHERE")) && i + 5 < sql.size() &&
                sql[i + 5].isSpace()) {
                c.where = i;
            } else if (c.where >= 0 && c.tail < 0 && c.orAt < 0 && wordAt(sql, i, QLatin1StringView("OR"))) {
                // The first OR is enough, as its presence alone decides whether the condition
                // needs parentheses. One after the tail clause does not belong to the WHERE and is
                // ignored.
                c.orAt = i;
            } else if (c.tail < 0 && (byClauseAt(sql, i, QLatin1StringView("GROUP")) ||
                                      byClauseAt(sql, i, QLatin1StringView("ORDER")) ||
                                      wordAt(sql, i, QLatin1StringView("HAVING")) ||
                                      wordAt(sql, i, QLatin1StringView("WINDOW")) ||
                                      wordAt(sql, i, QLatin1StringView("LIMIT")) ||
                                      wordAt(sql, i, QLatin1StringView("OFFSET")))) {
                c.tail = i;
            } else if (c.compound < 0 && (wordAt(sql, i, QLatin1StringView("UNION")) ||
                                          wordAt(sql, i, QLatin1StringView("INTERSECT")) ||
                                          wordAt(sql, i, QLatin1StringView("EXCEPT")))) {
                c.compound = i;
            }
            // The rest of the word is no clause of its own.
            while (i + 1 < sql.size() && (sql[i + 1].isLetterOrNumber() || sql[i + 1] == '_'))
                ++i;
        }
    }
    return c;
}

// The "?" marks of a composed text, outside quotes: the values bound before a point.
int boundMarks(QStringView sql)
{
    int n = 0;
    QChar quote;
    for (QChar ch : sql) {
        // Inside quotes only the same quote character ends the literal, so a "?" in a text
        // constant is not counted.
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == '?') {
            ++n;
        }
    }
    return n;
}
} // namespace

bool QueryComposer::hasOwnWhere(const QString &sql) { return ownClauses(sql).where >= 0; }

// Builds the condition for one list and appends its values. An empty result without an error means
// no restriction; with an error set, the caller must not run the query.
QString QueryComposer::condition(const ListChoice &p, QVariantList &values, QString &error) const
{
    if (!p.shown || !p.specific || p.values.isEmpty())
        return {};
    // A field compared without regard to case (written LOWER(...)) takes
    // its values through LOWER too, on both engines alike.
    const bool folded = p.field.trimmed().startsWith(QLatin1String("LOWER("), Qt::CaseInsensitive);
    const QString mark = folded ? QStringLiteral("LOWER(?)") : QStringLiteral("?");
    QStringList marks;
    // A single-choice list uses its first value only, even if more are held.
    const QVariantList chosen = p.multi ? p.values : p.values.mid(0, 1);
    for (const QVariant &v : chosen) {
        if (p.isString) {
            values << v.toString();
        } else {
            // Numbers are bound as integers, not as text, and blanks around them are accepted. One
            // bad value gives up the whole condition.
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
    // With field X and the values 3 and 7 this gives (X IN (?, ?)); a single choice gives (X = ?).
    if (p.multi)
        return QStringLiteral("(%1 IN (%2))").arg(p.field, marks.join(", "));
    return QStringLiteral("(%1 = %2)").arg(p.field, mark);
}

QString QueryComposer::filter(QVariantList &values, QString &error) const
{
    QStringList parts;
    for (const ListChoice *p : {&c_.para1, &c_.para2}) {
        // Collected separately, so values enter the shared list only together with the condition
        // that holds their marks.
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
        // Every mark begins with a small x, so other characters skip the search through the table.
        if (text[i] == 'x') {
            for (const MarkDef &m : kMarks)
                if (QStringView(text).mid(i).startsWith(m.word)) {
                    found = &m;
                    break;
                }
        }
        if (!found) {
            // Replacements go into sql while the scan goes on in text, so inserted text is never
            // searched for marks.
            sql += text[i++];
            continue;
        }
        const int after = i + int(found->word.size());
        // 'xoxPassFromDate' or #xoxPassFromDate#: the marks go with the value.
        const bool wrapped = !sql.isEmpty() && after < text.size() && (sql.back() == '\'' || sql.back() == '#') &&
                             text[after] == sql.back();
        // Returns where the scan goes on. For 'xoxPassFromDate' the opening quote, already copied,
        // is removed and the closing one is skipped, leaving a bare "?"; inside quotes it would be
        // a literal and not a placeholder.
        auto bind = [&](const QVariant &v) {
            if (wrapped)
                sql.chop(1);
            sql += '?';
            out.values << v;
            return wrapped ? after + 1 : after;
        };
        // Leaves the mark in the result as it stands, for a parameter that is not shown or that
        // this kind of query does not fill.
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
            // In a report query the lists act through the filter instead, so their own marks stay.
            if (reportQuery || !p.shown) {
                i = keep();
                break;
            }
            QVariantList values;
            const QString c = condition(p, values, out.error);
            // A condition that is always true keeps the surrounding WHERE or AND valid when
            // nothing was chosen.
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
            // The reverse of the list marks: only a report query fills xoxFilter, with both lists
            // joined.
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
    // Tests the original text, since expand() has already replaced the mark. The filter is then in
    // place and must not be added again.
    if (text.contains(QLatin1String("xoxFilter")))
        return q;
    QVariantList values;
    const QString f = filter(values, q.error);
    // Reached when nothing is chosen and also when a value was faulty; q.error tells the two
    // apart.
    if (f.isEmpty()) {
        q.sql += ' ';
        return q;
    }
    // The condition goes where the query's own WHERE ends: before its
    // GROUP BY, HAVING, ORDER BY or LIMIT, or at the end when it has none.
    const OwnClauses own = ownClauses(q.sql);
    // The condition would apply to only one of the joined selects, so the query is refused.
    if (own.compound >= 0) {
        q.error = QStringLiteral("The report's query joins several selects: the choice of the list cannot be "
                                 "placed in it. Mark its place with xoxFilter in the report's catalogue row.");
        return q;
    }
    const int at = own.tail >= 0 ? own.tail : int(q.sql.size());
    QString head = q.sql.left(at);
    const QString tail = q.sql.mid(at);
    if (own.tail < 0)
        head += ' ';
    if (own.where < 0) {
        head += QStringLiteral(" WHERE ") + f;
    } else if (own.orAt >= 0) {
        // WHERE a OR b: the choice narrows the whole condition, not its last part.
        const int cond = own.where + 6;
        // "WHERE a = 1 OR b = 2" becomes "WHERE (a = 1 OR b = 2)  AND " and the filter. Without
        // the parentheses AND would bind to b = 2 alone, and rows with a = 1 would escape the
        // choice.
        head = head.left(cond) + '(' + head.mid(cond).trimmed() + QStringLiteral(")  AND ") + f;
    } else {
        head += QStringLiteral(" AND ") + f;
    }
    // Counted in q.sql, as head already holds the new marks. With two marks before GROUP BY and
    // one in a HAVING, the filter's values go in after the second, so the HAVING value stays last.
    const int before = boundMarks(QStringView(q.sql).left(at));
    QVariantList all = q.values.mid(0, before);
    all << values << q.values.mid(before);
    q.values = all;
    q.sql = tail.isEmpty() ? head : head + ' ' + tail + ' ';
    return q;
}

// The criteria text follows the dates directly and shows the number as typed, without outer
// blanks, whereas the query binds what numberOf() makes of it.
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
