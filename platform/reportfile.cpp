/*
 * Turns the text of a report file into a FileDef and checks it on the way. parseFile() walks the
 * lines once, with the current section deciding how each line is read, and puts settings,
 * parameters, fields and query headings straight into the FileDef. SQL text is held back until the
 * last line is read, since only then are all parameter names known; bindMarks() then swaps the
 * named marks for "?" and records their order. The first fault ends the parse with a message, and
 * an empty message means success. layoutNames() works separately, on the layout text alone.
 */
#include "reportfile.h"

#include <QRegularExpression>
#include <QSet>

namespace pos::reportengine {

// Compares names exactly, case included. If a name is declared twice the first declaration wins,
// and an undeclared name gives nullopt.
std::optional<Kind> FileDef::parameterKind(const QString &name) const
{
    for (const auto &[n, k] : parameters)
        if (n == name)
            return k;
    return std::nullopt;
}

namespace {

// Ignores case and surrounding blanks, so the "money " cut from "money = A * B" is still
// recognised. An unknown word gives nullopt, which callers turn into their own message.
std::optional<Kind> kindNamed(const QString &word)
{
    static const QHash<QString, Kind> kinds = {
        {"text", Kind::Text},         {"integer", Kind::Integer}, {"number", Kind::Number},
        {"money", Kind::Money},       {"quantity", Kind::Quantity}, {"rate", Kind::Rate},
        {"date", Kind::Date},         {"time", Kind::Time},       {"flag", Kind::Flag},
    };
    auto it = kinds.find(word.trimmed().toLower());
    if (it == kinds.end())
        return std::nullopt;
    return *it;
}

// Replaces ":Name" marks (outside quotes, not "::") with "?".
bool bindMarks(const QString &sqlIn, QueryDef &q, const QSet<QString> &declared, QString *error)
{
    QString out;
    const QString &s = sqlIn;
    // The quote character that opened the current quoted stretch; null means outside quotes.
    QChar quote;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // Quoted text is copied untouched, so a colon in a literal is no mark. A doubled quote
        // ('it''s') closes and at once reopens the stretch, which leaves the rest of the literal
        // protected.
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        // Both colons of a "::" cast fail this test: the first is not followed by a letter or
        // underscore, the second has a colon before it. A colon right after a letter or digit is
        // not a mark either.
        if (c == ':' && i + 1 < s.size() && (s[i + 1].isLetter() || s[i + 1] == '_')
            && (i == 0 || (s[i - 1] != ':' && !s[i - 1].isLetterOrNumber()))) {
            int j = i + 1;
            while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == '_'))
                ++j;
            // With ":InvoiceID" starting at i = 10, j stops at 20 and the name is the 9 characters
            // from 11.
            const QString name = s.mid(i + 1, j - i - 1);
            if (!declared.contains(name)) {
                *error = QStringLiteral("line %1: the query \"%2\" uses :%3, which is not a parameter of the report.")
                             .arg(q.line).arg(q.name, name);
                return false;
            }
            // One entry per occurrence, in the order of the "?" signs. A parameter used twice is
            // listed twice, so values can be bound by position.
            q.marks << name;
            out += '?';
            // Steps back one because the loop's ++i then lands on the first character after the
            // name.
            i = j - 1;
            continue;
        }
        out += c;
    }
    q.sql = out.trimmed();
    return true;
}

// Reads a length into millimetres; a bare number counts as millimetres. "0.5in" and "36pt" both
// give 12.7. A sign does not match, so negative lengths are refused, and *mm stays unchanged on
// failure.
bool parseMm(const QString &text, double *mm)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]+)?)\\s*(mm|in|pt)?\\s*$"));
    auto m = re.match(text.toLower());
    if (!m.hasMatch())
        return false;
    double v = m.captured(1).toDouble();
    if (m.captured(2) == QLatin1String("in"))
        v *= 25.4;
    else if (m.captured(2) == QLatin1String("pt"))
        v *= 25.4 / 72.0;
    *mm = v;
    return true;
}

std::optional<QPageSize> paperNamed(const QString &name)
{
    static const QHash<QString, QPageSize::PageSizeId> papers = {
        {"letter", QPageSize::Letter}, {"legal", QPageSize::Legal}, {"a4", QPageSize::A4},
        {"a5", QPageSize::A5},         {"executive", QPageSize::Executive}, {"ledger", QPageSize::Ledger},
        {"tabloid", QPageSize::Tabloid},
    };
    auto it = papers.find(name.trimmed().toLower());
    if (it == papers.end())
        return std::nullopt;
    return QPageSize(*it);
}

} // namespace

// Returns an empty string on success, otherwise the message for the first fault. After a fault f
// may be partly filled, so its contents should not be used.
QString parseFile(const QString &text, FileDef &f)
{
    const QStringList lines = text.split('\n');
    // The bracket must be in the first column; an indented one is ordinary text of its section.
    static const QRegularExpression header(QStringLiteral("^\\[\\s*([^\\]]+?)\\s*\\]\\s*$"));
    // The key cannot hold a colon, so the split is at the first one and the value may contain
    // more. Keys may hold blanks, as "page numbers" does.
    static const QRegularExpression keyValue(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_ ]*?)\\s*:\\s*(.*?)\\s*$"));
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));

    QString section;
    QueryDef *query = nullptr;
    bool inSql = false;
    QStringList sqlLines;
    QStringList layoutLines;
    bool sawReport = false, sawLayout = false;
    QSet<QString> paramNames;
    QString fault;
    std::vector<std::pair<size_t, QString>> pendingSql; // query index, sql

    // Closes the open query, if there is one, and resets the SQL state. It has to run before
    // another query is added, because it works out the index from the query pointer. A query
    // without SQL lines is stored with an empty text and is not an error.
    auto finishQuery = [&] {
        if (query)
            pendingSql.push_back({size_t(query - f.queries.data()), sqlLines.join('\n')});
        query = nullptr;
        inSql = false;
        sqlLines.clear();
    };
    f.queries.reserve(lines.size());

    for (int n = 0; n < lines.size(); ++n) {
        // Drops the carriage return of files with Windows line ends, which would otherwise end up
        // in the SQL and the layout.
        const QString raw = lines[n].endsWith('\r') ? lines[n].chopped(1) : lines[n];
        const int lineNo = n + 1;
        // Once [layout] has begun, every later line belongs to it, even one that looks like a
        // heading or a "#" comment. The layout therefore has to be the last section.
        if (sawLayout) {
            layoutLines << raw;
            continue;
        }
        auto h = header.match(raw);
        if (h.hasMatch()) {
            finishQuery();
            const QStringList words = h.captured(1).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
            section = words.value(0).toLower();
            if (section == QLatin1String("report")) {
                sawReport = true;
            } else if (section == QLatin1String("layout")) {
                sawLayout = true;
            } else if (section == QLatin1String("query")) {
                if (words.size() < 2 || !identifier.match(words[1]).hasMatch())
                    return QStringLiteral("line %1: a query needs a name ([query lines]).").arg(lineNo);
                QueryDef q;
                q.name = words[1];
                q.line = lineNo;
                if (words.size() > 2) {
                    if (words[2].toLower() != QLatin1String("when") || words.size() < 4)
                        return QStringLiteral("line %1: write [query %2 when Parameter].").arg(lineNo).arg(q.name);
                    // Several parameters may follow "when". They are checked at once, unlike the
                    // marks in the SQL, so [parameters] must come before a query that uses "when".
                    q.when = words.mid(3);
                    for (const QString &p : std::as_const(q.when))
                        if (!paramNames.contains(p))
                            return QStringLiteral("line %1: \"%2\" is not a parameter of the report.").arg(lineNo).arg(p);
                }
                f.queries.push_back(q);
                query = &f.queries.back();
            } else if (section != QLatin1String("parameters") && section != QLatin1String("fields")) {
                return QStringLiteral("line %1: unknown section [%2].").arg(lineNo).arg(h.captured(1));
            }
            continue;
        }
        const QString trimmed = raw.trimmed();
        if (section == QLatin1String("query") && query) {
            if (!inSql) {
                if (trimmed.isEmpty() || trimmed.startsWith('#'))
                    continue;
                auto kv = keyValue.match(raw);
                // A key with a blank in it is taken as SQL: "SELECT x::text" matches the pattern
                // with the key "SELECT x". The first line that is not a declaration switches to
                // SQL until the next heading.
                if (kv.hasMatch() && !kv.captured(1).contains(' ')) {
                    const QString key = kv.captured(1), value = kv.captured(2);
                    if (key.compare(QLatin1String("sum"), Qt::CaseInsensitive) == 0) {
                        // Names may be parted by blanks or commas, and repeated "sum" lines add
                        // up. A repeated "group" line replaces the earlier one.
                        query->sums << value.split(QRegularExpression("[\\s,]+"), Qt::SkipEmptyParts);
                    } else if (key.compare(QLatin1String("group"), Qt::CaseInsensitive) == 0) {
                        query->group = value;
                    } else if (key.compare(QLatin1String("required"), Qt::CaseInsensitive) == 0) {
                        query->required = value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
                    } else {
                        // Column: kind   or   Column: kind = A * B
                        const int eq = value.indexOf('=');
                        auto kind = kindNamed(eq < 0 ? value : value.left(eq));
                        if (!kind)
                            return QStringLiteral("line %1: \"%2\" is not a column kind (text, integer, number, money, "
                                                  "quantity, rate, date, time, flag).").arg(lineNo).arg(value);
                        // Computed columns are entered here as well, which lets them pass the
                        // later check on sums.
                        query->kinds.insert(key, *kind);
                        if (eq >= 0) {
                            // For "money = Qty * Price", the kind is what stands left of "=" and
                            // the operands are "Qty" and "Price". Exactly one "*" is accepted.
                            const QStringList ops = value.mid(eq + 1).split('*');
                            if (ops.size() != 2 || ops[0].trimmed().isEmpty() || ops[1].trimmed().isEmpty())
                                return QStringLiteral("line %1: a computed column is written \"Name: money = A * B\".").arg(lineNo);
                            query->computed.push_back({key, ops[0].trimmed(), ops[1].trimmed(), *kind});
                        }
                    }
                    continue;
                }
                inSql = true;
            }
            // A comment line is a comment here too (no statement line starts with "#").
            if (!trimmed.startsWith('#'))
                sqlLines << raw;
            continue;
        }
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        auto kv = keyValue.match(raw);
        if (section.isEmpty())
            return QStringLiteral("line %1: text before the first section.").arg(lineNo);
        if (!kv.hasMatch())
            return QStringLiteral("line %1: expected \"name: value\".").arg(lineNo);
        const QString key = kv.captured(1).toLower(), value = kv.captured(2);
        if (section == QLatin1String("report")) {
            if (key == QLatin1String("title")) {
                f.title = value;
            } else if (key == QLatin1String("paper")) {
                const QStringList w = value.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
                if (w.value(0).toLower() == QLatin1String("roll")) {
                    // The width must be joined to its unit: "roll 72 mm" splits into three words
                    // and is refused. So is any width under 20 mm.
                    if (w.size() != 2 || !parseMm(w[1], &f.rollWidthMm) || f.rollWidthMm < 20)
                        return QStringLiteral("line %1: write \"paper: roll 72mm\".").arg(lineNo);
                    f.roll = true;
                } else if (auto p = paperNamed(value)) {
                    f.roll = false;
                    f.paper = *p;
                } else {
                    return QStringLiteral("line %1: unknown paper \"%2\" (roll 72mm, Letter, Legal, A4 ...).").arg(lineNo).arg(value);
                }
            } else if (key == QLatin1String("orientation")) {
                if (value.toLower() == QLatin1String("landscape"))
                    f.orientation = QPageLayout::Landscape;
                else if (value.toLower() == QLatin1String("portrait"))
                    f.orientation = QPageLayout::Portrait;
                else
                    return QStringLiteral("line %1: orientation is portrait or landscape.").arg(lineNo);
            } else if (key == QLatin1String("margins")) {
                double mm = 0;
                if (!parseMm(value, &mm))
                    return QStringLiteral("line %1: write \"margins: 3mm\".").arg(lineNo);
                f.marginsMm = QMarginsF(mm, mm, mm, mm);
            } else if (key == QLatin1String("font")) {
                // "Family 9pt"
                static const QRegularExpression fre(QStringLiteral("^(.*?)\\s+([0-9]+(?:\\.[0-9]+)?)\\s*pt$"));
                auto m = fre.match(value);
                if (!m.hasMatch())
                    return QStringLiteral("line %1: write \"font: DejaVu Sans Mono 9pt\".").arg(lineNo);
                f.font = QFont(m.captured(1));
                f.font.setPointSizeF(m.captured(2).toDouble());
                // The hint asks Qt for another fixed-width font when the named family is not
                // installed.
                if (m.captured(1).contains(QLatin1String("mono"), Qt::CaseInsensitive))
                    f.font.setStyleHint(QFont::Monospace);
            } else if (key == QLatin1String("page numbers")) {
                f.pageNumbers = value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
            } else {
                return QStringLiteral("line %1: unknown setting \"%2\" in [report].").arg(lineNo).arg(kv.captured(1));
            }
        } else if (section == QLatin1String("parameters")) {
            auto kind = kindNamed(value);
            // Names keep their case here, although the keys of [report] are compared in lower
            // case. Time and rate are column kinds only.
            if (!identifier.match(kv.captured(1)).hasMatch() || !kind || *kind == Kind::Time || *kind == Kind::Rate)
                return QStringLiteral("line %1: a parameter is \"Name: integer\" (integer, number, money, quantity, "
                                      "text, date or flag).").arg(lineNo);
            f.parameters.push_back({kv.captured(1), *kind});
            paramNames.insert(kv.captured(1));
        } else if (section == QLatin1String("fields")) {
            if (!identifier.match(kv.captured(1)).hasMatch())
                return QStringLiteral("line %1: a field name is one word.").arg(lineNo);
            f.fields.push_back({kv.captured(1), value});
        }
    }
    finishQuery();
    if (!sawReport)
        return QStringLiteral("the file has no [report] section.");
    if (!sawLayout)
        return QStringLiteral("the file has no [layout] section.");
    // Runs after the whole file is read, so a mark may name a parameter declared further down than
    // its query.
    for (auto &[index, sql] : pendingSql) {
        QueryDef &q = f.queries[index];
        if (!bindMarks(sql, q, paramNames, &fault))
            return fault;
        if (!q.group.isEmpty() && !q.sums.isEmpty())
            for (const QString &s : std::as_const(q.sums))
                if (!q.kinds.contains(s))
                    return QStringLiteral("line %1: the sum of \"%2\" needs its kind (%2: money).").arg(q.line).arg(s);
        // The contains() test comes first so that the kind is looked up only for a declared
        // column. Text, dates, times and flags cannot be summed.
        for (const QString &s : std::as_const(q.sums))
            if (!q.kinds.contains(s) || !(isFixed(q.kinds[s]) || q.kinds[s] == Kind::Integer))
                return QStringLiteral("line %1: \"%2\" is summed, so it needs a kind of money, quantity, number, rate "
                                      "or integer.").arg(q.line).arg(s);
    }
    f.layout = layoutLines.join('\n');
    return {};
}

// Lists each name once, in order of first appearance. Comment, partial and delimiter tags do not
// match, because the name may not begin with "!", ">" or "=".
QStringList layoutNames(const QString &layout)
{
    static const QRegularExpression tag(QStringLiteral("\\{\\{\\{?\\s*([#^/&]?)\\s*([^}\\s!>=][^}\\s]*)\\s*\\}?\\}\\}"));
    QStringList names;
    auto it = tag.globalMatch(layout);
    while (it.hasNext()) {
        auto m = it.next();
        // A closing tag only repeats the name of its opening tag.
        if (m.captured(1) == QLatin1String("/"))
            continue;
        const QString name = m.captured(2);
        // "lines.Total" is listed as "lines", since only the first part has to be found at the top
        // level. A lone "." means the current item and names nothing.
        if (name != QLatin1String("."))
            names << name.section('.', 0, 0);
    }
    names.removeDuplicates();
    return names;
}

} // namespace pos::reportengine
