#include "report.h"

#include "db.h"
#include "money.h"
#include "paths.h"
#include "printers.h"
#include "settings.h"
#include "timefmt.h"

#include <kainjow/mustache.hpp>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace pos {

namespace mu = kainjow::mustache;

// ---------------------------------------------------------------- files

namespace ReportFiles {

QString folder() { return Paths::dataPath(QStringLiteral("reports")); }

QString receiptSet()
{
    const QString cols = Settings::get(QStringLiteral("Report"), QStringLiteral("Cols"), QStringLiteral("40")).trimmed();
    return cols.isEmpty() || cols == QLatin1String("40") ? QStringLiteral("40ColumnReports")
                                                         : QStringLiteral("80ColumnReports");
}

namespace {
// The file of that name in the folder, compared without regard to case.
QString findIn(const QString &dir, const QString &fileName)
{
    QDir d(dir);
    if (!d.exists())
        return {};
    if (QFileInfo(d.filePath(fileName)).isFile())
        return d.filePath(fileName);
    const QStringList entries = d.entryList(QDir::Files);
    for (const QString &e : entries)
        if (e.compare(fileName, Qt::CaseInsensitive) == 0)
            return d.filePath(e);
    return {};
}
}

QString locate(const QString &nameIn)
{
    QString name = nameIn.trimmed();
    // "\\CashReceipt.rpt", as the program's folder + name was written, is a
    // name in the reports folder; "/..." is a full path.
    while (name.startsWith('\\'))
        name.remove(0, 1);
    name.replace('\\', '/');
    if (name.isEmpty())
        return {};
    if (!name.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive))
        name += QLatin1String(".rpt");
    QFileInfo fi(name);
    if (fi.isAbsolute())
        return fi.isFile() ? fi.filePath() : QString();
    const QString root = folder();
    if (name.contains('/')) {
        const QString dir = QFileInfo(QDir(root).filePath(name)).path();
        return findIn(dir, fi.fileName());
    }
    QString p = findIn(QDir(root).filePath(receiptSet()), name);
    if (p.isEmpty())
        p = findIn(root, name);
    return p;
}

} // namespace ReportFiles

// ---------------------------------------------------------------- the file

namespace {

enum class Kind { Text, Integer, Number, Money, Quantity, Rate, Date, Time, Flag };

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

bool isFixed(Kind k) { return k == Kind::Money || k == Kind::Quantity || k == Kind::Rate || k == Kind::Number; }

struct Computed {
    QString name, left, right; // name = left * right
    Kind kind = Kind::Money;
};

struct QueryDef {
    QString name;
    QStringList when;             // parameters that select this variant
    QHash<QString, Kind> kinds;   // declared column kinds
    std::vector<Computed> computed;
    QStringList sums;
    QString group;
    bool required = false;        // no row is an error, not an empty report
    QString sql;                  // with "?" in place of the marks
    QStringList marks;            // parameter of each "?"
    int line = 0;
};

struct FileDef {
    QString title;
    bool roll = true;
    double rollWidthMm = 72;
    QPageSize paper = QPageSize(QPageSize::Letter);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{3, 3, 3, 3};
    QFont font;
    bool pageNumbers = false;
    std::vector<std::pair<QString, Kind>> parameters;
    std::vector<std::pair<QString, QString>> fields; // name, default text
    std::vector<QueryDef> queries;
    QString layout;
};

// Replaces ":Name" marks (outside quotes, not "::") with "?".
bool bindMarks(const QString &sqlIn, QueryDef &q, const QSet<QString> &declared, QString *error)
{
    QString out;
    const QString &s = sqlIn;
    QChar quote;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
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
        if (c == ':' && i + 1 < s.size() && (s[i + 1].isLetter() || s[i + 1] == '_')
            && (i == 0 || (s[i - 1] != ':' && !s[i - 1].isLetterOrNumber()))) {
            int j = i + 1;
            while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == '_'))
                ++j;
            const QString name = s.mid(i + 1, j - i - 1);
            if (!declared.contains(name)) {
                *error = QStringLiteral("line %1: the query \"%2\" uses :%3, which is not a parameter of the report.")
                             .arg(q.line).arg(q.name, name);
                return false;
            }
            q.marks << name;
            out += '?';
            i = j - 1;
            continue;
        }
        out += c;
    }
    q.sql = out.trimmed();
    return true;
}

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

// Reads a report file; "" on success, else the fault.
QString parseFile(const QString &text, FileDef &f)
{
    const QStringList lines = text.split('\n');
    static const QRegularExpression header(QStringLiteral("^\\[\\s*([^\\]]+?)\\s*\\]\\s*$"));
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

    auto finishQuery = [&] {
        if (query)
            pendingSql.push_back({size_t(query - f.queries.data()), sqlLines.join('\n')});
        query = nullptr;
        inSql = false;
        sqlLines.clear();
    };
    f.queries.reserve(lines.size());

    for (int n = 0; n < lines.size(); ++n) {
        const QString raw = lines[n].endsWith('\r') ? lines[n].chopped(1) : lines[n];
        const int lineNo = n + 1;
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
                if (kv.hasMatch() && !kv.captured(1).contains(' ')) {
                    const QString key = kv.captured(1), value = kv.captured(2);
                    if (key.compare(QLatin1String("sum"), Qt::CaseInsensitive) == 0) {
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
                        query->kinds.insert(key, *kind);
                        if (eq >= 0) {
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
                if (m.captured(1).contains(QLatin1String("mono"), Qt::CaseInsensitive))
                    f.font.setStyleHint(QFont::Monospace);
            } else if (key == QLatin1String("page numbers")) {
                f.pageNumbers = value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
            } else {
                return QStringLiteral("line %1: unknown setting \"%2\" in [report].").arg(lineNo).arg(kv.captured(1));
            }
        } else if (section == QLatin1String("parameters")) {
            auto kind = kindNamed(value);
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
    for (auto &[index, sql] : pendingSql) {
        QueryDef &q = f.queries[index];
        if (!bindMarks(sql, q, paramNames, &fault))
            return fault;
        if (!q.group.isEmpty() && !q.sums.isEmpty())
            for (const QString &s : std::as_const(q.sums))
                if (!q.kinds.contains(s))
                    return QStringLiteral("line %1: the sum of \"%2\" needs its kind (%2: money).").arg(q.line).arg(s);
        for (const QString &s : std::as_const(q.sums))
            if (!q.kinds.contains(s) || !(isFixed(q.kinds[s]) || q.kinds[s] == Kind::Integer))
                return QStringLiteral("line %1: \"%2\" is summed, so it needs a kind of money, quantity, number, rate "
                                      "or integer.").arg(q.line).arg(s);
    }
    f.layout = layoutLines.join('\n');
    return {};
}

// ---------------------------------------------------------------- values

std::string s8(const QString &s) { return s.toStdString(); }

QString formatValue(const QVariant &v, Kind k)
{
    if (v.isNull())
        return {};
    switch (k) {
    case Kind::Money: return Money::fromDb(v).toCurrency();
    case Kind::Quantity:
    case Kind::Rate:
    case Kind::Number: return Quantity::fromDb(v).toString();
    case Kind::Integer: return QString::number(v.toLongLong());
    case Kind::Date: return shortDate(dateFromDb(v));
    case Kind::Flag: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Time:
    case Kind::Text: break;
    }
    return v.toString();
}

QString formatUnits(int64_t units, Kind k)
{
    if (k == Kind::Money)
        return Money::fromUnits(units).toCurrency();
    if (k == Kind::Integer)
        return QString::number(units);
    return Quantity::fromUnits(units).toString();
}

// A parameter's value converted to its kind, as it is bound.
std::optional<QVariant> toParameter(const QVariant &v, Kind k, QString *why)
{
    auto fail = [&](const QString &expected) -> std::optional<QVariant> {
        *why = QStringLiteral("\"%1\" is not %2").arg(v.toString(), expected);
        return std::nullopt;
    };
    if (!v.isValid() || v.isNull())
        return fail(QStringLiteral("a value"));
    switch (k) {
    case Kind::Integer: {
        if (v.typeId() == QMetaType::Double)
            return fail(QStringLiteral("a whole number"));
        bool ok = false;
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("a whole number"));
        return QVariant(n);
    }
    case Kind::Money:
    case Kind::Quantity:
    case Kind::Number:
    case Kind::Rate: {
        if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>())
            return QVariant::fromValue<qlonglong>(v.value<Money>().units());
        if (v.userType() == qMetaTypeId<Quantity>())
            return QVariant::fromValue<qlonglong>(v.value<Quantity>().units());
        if (v.typeId() == QMetaType::Double)
            return fail(QStringLiteral("an exact amount"));
        auto m = Money::fromText(v.toString());
        if (!m)
            return fail(QStringLiteral("an amount"));
        return QVariant::fromValue<qlonglong>(m->units());
    }
    case Kind::Date: {
        QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().trimmed(), Qt::ISODate);
        if (!d.isValid())
            return fail(QStringLiteral("a date"));
        return dateToDb(d);
    }
    case Kind::Flag: {
        if (v.typeId() == QMetaType::Bool)
            return v;
        const QString t = v.toString().trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("-1") || t == QLatin1String("1"))
            return QVariant(true);
        if (t == QLatin1String("false") || t == QLatin1String("0"))
            return QVariant(false);
        return fail(QStringLiteral("True or False"));
    }
    case Kind::Time:
    case Kind::Text: break;
    }
    return QVariant(v.toString());
}

QString paramText(const QVariant &bound, Kind k)
{
    if (k == Kind::Flag)
        return bound.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return formatValue(bound, k);
}

// Tag names of a Mustache layout (sections, variables), without comments
// and partials.
QStringList layoutNames(const QString &layout)
{
    static const QRegularExpression tag(QStringLiteral("\\{\\{\\{?\\s*([#^/&]?)\\s*([^}\\s!>=][^}\\s]*)\\s*\\}?\\}\\}"));
    QStringList names;
    auto it = tag.globalMatch(layout);
    while (it.hasNext()) {
        auto m = it.next();
        if (m.captured(1) == QLatin1String("/"))
            continue;
        const QString name = m.captured(2);
        if (name != QLatin1String("."))
            names << name.section('.', 0, 0);
    }
    names.removeDuplicates();
    return names;
}

// ---------------------------------------------------------------- paged layout
//
// A paged report is laid out page by page, so that its cost grows with its
// rows and no more. The filled layout is cut at its list tables: top-level
// tables of kListRows rows or more whose cells hold text only (with <b>, <i>,
// <u>, <s>, <span style>, <font color>, <br> and character references).
// - The text around them is laid out by QTextDocument with the page height,
//   each piece in a document of its own that starts where the piece before
//   it ended, so its page breaks are the document's own.
// - A list table's rows are laid out one by one, a QTextLayout per cell, on
//   the columns that QTextDocument gives a sample of the table: its header
//   rows and, for each column, the rows with the widest word and the longest
//   line, which are what decide the widths of its columns. The sample also
//   gives the spacing of the rows, so the table looks as the document would
//   show it. The sample's own rows are checked against the document: when
//   the heights differ the table stays with the text around it.
// - A row never breaks across pages, unless it is taller than a page; the
//   rows of a table's <thead> repeat at the top of every page that it goes
//   on to, as the document repeats them.
// Other tables (short ones, nested ones, cells with paragraphs, images or
// borders) are laid out by the document with the text around them.

constexpr int kListRows = 20;       // body rows from which a table is a list
constexpr double kUnbounded = 1e7;  // the width of a line that is not broken

struct HtmlTag {
    int begin = 0, end = 0;  // '<' .. after '>'
    QString name;            // lower case
    bool closing = false;
    QHash<QString, QString> attrs; // lower-case names, values as written
};

// The tag at s[pos] == '<'. A comment is a tag named "!--"; false when the
// '<' starts no tag (it is text then).
bool readTag(const QString &s, int pos, HtmlTag &t)
{
    t = HtmlTag();
    t.begin = pos;
    if (s.mid(pos, 4) == QLatin1String("<!--")) {
        const int e = s.indexOf(QLatin1String("-->"), pos + 4);
        t.name = QStringLiteral("!--");
        t.end = e < 0 ? s.size() : e + 3;
        return true;
    }
    int i = pos + 1;
    if (i < s.size() && s[i] == '/') {
        t.closing = true;
        ++i;
    }
    const int nameStart = i;
    while (i < s.size() && (s[i].isLetterOrNumber()))
        ++i;
    if (i == nameStart || !s[nameStart].isLetter())
        return false;
    t.name = s.mid(nameStart, i - nameStart).toLower();
    for (;;) {
        while (i < s.size() && (s[i].isSpace() || s[i] == '/'))
            ++i;
        if (i >= s.size())
            return false;
        if (s[i] == '>') {
            t.end = i + 1;
            return true;
        }
        const int an = i;
        while (i < s.size() && !s[i].isSpace() && s[i] != '=' && s[i] != '>' && s[i] != '/')
            ++i;
        const QString attr = s.mid(an, i - an).toLower();
        while (i < s.size() && s[i].isSpace())
            ++i;
        QString value;
        if (i < s.size() && s[i] == '=') {
            ++i;
            while (i < s.size() && s[i].isSpace())
                ++i;
            if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
                const QChar q = s[i];
                const int e = s.indexOf(q, i + 1);
                if (e < 0)
                    return false;
                value = s.mid(i + 1, e - i - 1);
                i = e + 1;
            } else {
                const int vs = i;
                while (i < s.size() && !s[i].isSpace() && s[i] != '>')
                    ++i;
                value = s.mid(vs, i - vs);
            }
        }
        t.attrs.insert(attr, value);
    }
}

// The "name: value" pairs of a style attribute, names in lower case.
QHash<QString, QString> styleOf(const QString &style)
{
    QHash<QString, QString> out;
    for (const QString &decl : style.split(';', Qt::SkipEmptyParts)) {
        const int c = decl.indexOf(':');
        if (c < 0) {
            if (!decl.trimmed().isEmpty())
                out.insert(QStringLiteral("?"), decl);
            continue;
        }
        out.insert(decl.left(c).trimmed().toLower(), decl.mid(c + 1).trimmed());
    }
    return out;
}

// A background colour from bgcolor="" or style="background-color:"; false
// when the style holds anything else.
bool backgroundOf(const HtmlTag &t, QColor &bg)
{
    if (t.attrs.contains(QStringLiteral("bgcolor"))) {
        bg = QColor(t.attrs.value(QStringLiteral("bgcolor")).trimmed());
        if (!bg.isValid())
            return false;
    }
    if (t.attrs.contains(QStringLiteral("style"))) {
        const auto st = styleOf(t.attrs.value(QStringLiteral("style")));
        for (auto it = st.cbegin(); it != st.cend(); ++it) {
            if (it.key() != QLatin1String("background-color") && it.key() != QLatin1String("background"))
                return false;
            bg = QColor(it.value());
            if (!bg.isValid())
                return false;
        }
    }
    return true;
}

bool onlyAttrs(const HtmlTag &t, std::initializer_list<const char *> allowed)
{
    for (auto it = t.attrs.cbegin(); it != t.attrs.cend(); ++it) {
        bool ok = false;
        for (const char *a : allowed)
            ok = ok || it.key() == QLatin1String(a);
        if (!ok)
            return false;
    }
    return true;
}

// A character reference at s[pos] == '&'; 0 when it is not one we read.
char32_t readEntity(const QString &s, int pos, int *len)
{
    const int semi = s.indexOf(';', pos);
    if (semi < 0 || semi - pos > 10)
        return 0;
    const QString name = s.mid(pos + 1, semi - pos - 1);
    *len = semi - pos + 1;
    if (name.startsWith('#')) {
        bool ok = false;
        const uint v = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                 : name.mid(1).toUInt(&ok, 10);
        return ok && v > 0 && v < 0x110000 ? char32_t(v) : 0;
    }
    static const QHash<QString, char32_t> named = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0},
    };
    return named.value(name, 0);
}

// The text and character formats of a cell's content; false when it holds
// more than text with character formatting.
bool readCellText(const QString &s, int begin, int end, QString &text, QList<QTextLayout::FormatRange> &formats)
{
    std::vector<std::pair<QString, QTextCharFormat>> stack; // open tag, format inside it
    QTextCharFormat current;
    bool space = true; // a space here would be dropped (start of a line, after a space)
    auto append = [&](const QString &piece) {
        if (piece.isEmpty())
            return;
        if (!current.properties().isEmpty()) {
            if (!formats.isEmpty() && formats.last().format == current
                && formats.last().start + formats.last().length == text.size())
                formats.last().length += piece.size();
            else
                formats.append({int(text.size()), int(piece.size()), current});
        }
        text += piece;
    };
    int i = begin;
    while (i < end) {
        const QChar c = s[i];
        if (c == '<') {
            HtmlTag t;
            if (!readTag(s, i, t) || t.end > end)
                return false;
            i = t.end;
            if (t.name == QLatin1String("!--"))
                continue;
            if (t.name == QLatin1String("br")) {
                if (text.endsWith(' '))
                    text.chop(1);
                append(QString(QChar(QChar::LineSeparator)));
                space = true;
                continue;
            }
            if (t.closing) {
                if (stack.empty() || stack.back().first != t.name)
                    return false;
                stack.pop_back();
                current = stack.empty() ? QTextCharFormat() : stack.back().second;
                continue;
            }
            QTextCharFormat f = current;
            if (t.name == QLatin1String("b") || t.name == QLatin1String("strong")) {
                f.setFontWeight(QFont::Bold);
            } else if (t.name == QLatin1String("i") || t.name == QLatin1String("em")) {
                f.setFontItalic(true);
            } else if (t.name == QLatin1String("u")) {
                f.setFontUnderline(true);
            } else if (t.name == QLatin1String("s") || t.name == QLatin1String("strike")) {
                f.setFontStrikeOut(true);
            } else if (t.name == QLatin1String("font")) {
                if (!onlyAttrs(t, {"color"}))
                    return false;
                const QColor col(t.attrs.value(QStringLiteral("color")).trimmed());
                if (!col.isValid())
                    return false;
                f.setForeground(col);
            } else if (t.name == QLatin1String("span")) {
                if (!onlyAttrs(t, {"style"}))
                    return false;
                const auto st = styleOf(t.attrs.value(QStringLiteral("style")));
                for (auto it = st.cbegin(); it != st.cend(); ++it) {
                    const QString v = it.value().toLower();
                    if (it.key() == QLatin1String("font-weight")) {
                        if (v == QLatin1String("bold"))
                            f.setFontWeight(QFont::Bold);
                        else if (v == QLatin1String("normal"))
                            f.setFontWeight(QFont::Normal);
                        else if (v.toInt() >= 100 && v.toInt() <= 900)
                            f.setFontWeight(v.toInt() >= 600 ? QFont::Bold : QFont::Normal);
                        else
                            return false;
                    } else if (it.key() == QLatin1String("font-style")) {
                        if (v != QLatin1String("italic") && v != QLatin1String("normal"))
                            return false;
                        f.setFontItalic(v == QLatin1String("italic"));
                    } else if (it.key() == QLatin1String("font-size")) {
                        if (!v.endsWith(QLatin1String("pt")) || v.chopped(2).toDouble() <= 0)
                            return false;
                        f.setFontPointSize(v.chopped(2).toDouble());
                    } else if (it.key() == QLatin1String("color")) {
                        const QColor col(it.value());
                        if (!col.isValid())
                            return false;
                        f.setForeground(col);
                    } else {
                        return false;
                    }
                }
            } else {
                return false;
            }
            stack.emplace_back(t.name, f);
            current = f;
            continue;
        }
        // Text: runs of white space are one space, none at a line's start.
        QString piece;
        while (i < end && s[i] != '<') {
            QChar ch = s[i];
            if (ch == '&') {
                int len = 0;
                const char32_t u = readEntity(s, i, &len);
                if (!u)
                    return false;
                piece += QString::fromUcs4(&u, 1);
                i += len;
                space = false;
                continue;
            }
            ++i;
            if (ch.isSpace() && ch != QChar(QChar::Nbsp)) {
                if (!space)
                    piece += ' ';
                space = true;
                continue;
            }
            piece += ch;
            space = false;
        }
        append(piece);
    }
    if (!stack.empty())
        return false;
    while (text.endsWith(' '))
        text.chop(1);
    for (auto &f : formats)
        f.length = qMax(0, qMin(f.length, int(text.size()) - f.start));
    return true;
}

// A cell's text laid out; cells of a column with the same plain text share
// one (a listing repeats its quantities, prices, codes and dates).
struct CellText {
    QTextLayout layout;
    double minWidth = 0, maxWidth = 0, height = 0;
    bool fitted = false;
};

struct ListCell {
    int col = 0, span = 1;
    Qt::Alignment align = Qt::AlignLeft;
    int valign = 0; // 0 top, 1 middle, 2 bottom
    bool header = false;
    QColor background;
    QString text;
    QList<QTextLayout::FormatRange> formats;
    std::shared_ptr<CellText> laid;
};

struct ListRow {
    int begin = 0, end = 0; // its HTML, for the sample
    bool sized = false;     // a cell gives a width
    std::vector<ListCell> cells;
    double height = 0;      // of its tallest cell's text
};

struct ListTable {
    int begin = 0, end = 0;
    QString open;           // "<table ...>"
    std::vector<ListRow> rows;
    int headerRows = 0;     // the first rows: those of <thead>
    double padding = 0;     // cell padding in device pixels
    // From the sample: each column's text left and width (by first column
    // and span), the first row's text top below the table's top, the space
    // from a row's text to the next row's, and from the last row's text to
    // the table's bottom.
    QHash<int, std::pair<double, double>> columns;
    double top = 0, pitch = 0, bottom = 0;
    double slack[3] = {0, 0, 0}; // more space above a cell by its vertical alignment (the rows' rounding)
    QString sampleFirstRow; // the sample's first row, standing in for the table
};

int columnKey(int col, int span) { return col * 1000 + span; }

// Reads the table s[begin, end) as a list; false when it is not one.
bool readListTable(const QString &s, const HtmlTag &open, int end, ListTable &t)
{
    if (!onlyAttrs(open, {"width", "cellspacing", "cellpadding", "align", "border"}))
        return false;
    if (open.attrs.contains(QStringLiteral("border")) && open.attrs.value(QStringLiteral("border")).trimmed().toDouble() != 0)
        return false;
    t.begin = open.begin;
    t.end = end;
    t.open = s.mid(open.begin, open.end - open.begin);
    bool inHead = false, bodySeen = false;
    ListRow *row = nullptr;
    QColor rowBg;
    int cellBegin = -1;
    HtmlTag cellTag;
    int col = 0;
    auto closeCell = [&](int at) {
        if (cellBegin < 0)
            return true;
        ListCell c;
        c.col = col;
        bool ok = false;
        c.span = cellTag.attrs.value(QStringLiteral("colspan"), QStringLiteral("1")).toInt(&ok);
        if (!ok || c.span < 1 || cellTag.attrs.value(QStringLiteral("rowspan"), QStringLiteral("1")).toInt() != 1)
            return false;
        col += c.span;
        const bool th = cellTag.name == QLatin1String("th");
        const QString align = cellTag.attrs.value(QStringLiteral("align"), th ? "center" : "left").toLower();
        if (align == QLatin1String("left"))
            c.align = Qt::AlignLeft;
        else if (align == QLatin1String("right"))
            c.align = Qt::AlignRight;
        else if (align == QLatin1String("center"))
            c.align = Qt::AlignHCenter;
        else
            return false;
        const QString valign = cellTag.attrs.value(QStringLiteral("valign"), QStringLiteral("top")).toLower();
        if (valign == QLatin1String("top"))
            c.valign = 0;
        else if (valign == QLatin1String("middle"))
            c.valign = 1;
        else if (valign == QLatin1String("bottom"))
            c.valign = 2;
        else
            return false;
        c.background = rowBg;
        if (!backgroundOf(cellTag, c.background))
            return false;
        if (cellTag.attrs.contains(QStringLiteral("width")))
            row->sized = true;
        QString text;
        QList<QTextLayout::FormatRange> formats;
        if (!readCellText(s, cellBegin, at, text, formats))
            return false;
        if (th) {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            for (auto &f : formats)
                if (!f.format.hasProperty(QTextFormat::FontWeight))
                    f.format.setFontWeight(QFont::Bold);
            // The parts without a format of their own are bold as well.
            QList<QTextLayout::FormatRange> all;
            int at2 = 0;
            for (const auto &f : std::as_const(formats)) {
                if (f.start > at2)
                    all.append({at2, f.start - at2, bold});
                all.append(f);
                at2 = f.start + f.length;
            }
            if (at2 < text.size())
                all.append({at2, int(text.size()) - at2, bold});
            formats = all;
        }
        c.header = th;
        c.text = std::move(text);
        c.formats = std::move(formats);
        row->cells.push_back(std::move(c));
        cellBegin = -1;
        return true;
    };
    auto closeRow = [&](int at) {
        if (!row)
            return true;
        if (!closeCell(at))
            return false;
        row->end = at;
        if (row->cells.empty())
            return false;
        row = nullptr;
        return true;
    };
    int i = open.end;
    while (i < end) {
        const int lt = s.indexOf('<', i);
        if (lt < 0 || lt >= end)
            break;
        if (cellBegin < 0 && !s.mid(i, lt - i).trimmed().isEmpty())
            return false; // text outside the cells
        HtmlTag tag;
        if (!readTag(s, lt, tag))
            return false;
        i = tag.end;
        const QString &n = tag.name;
        const bool structural = n == QLatin1String("tr") || n == QLatin1String("td") || n == QLatin1String("th")
            || n == QLatin1String("thead") || n == QLatin1String("tbody") || n == QLatin1String("table");
        if (!structural) {
            if (cellBegin < 0 && n != QLatin1String("!--"))
                return false;
            continue; // part of the cell's text
        }
        if (n == QLatin1String("table")) {
            if (!tag.closing)
                return false; // a table in a table
            if (!closeRow(lt))
                return false;
            break;
        }
        if (n == QLatin1String("td") || n == QLatin1String("th")) {
            if (!closeCell(lt))
                return false;
            if (tag.closing)
                continue;
            if (!row || !onlyAttrs(tag, {"align", "valign", "colspan", "rowspan", "width", "bgcolor", "style"}))
                return false;
            cellTag = tag;
            cellBegin = tag.end;
            continue;
        }
        if (!closeRow(lt))
            return false;
        if (n == QLatin1String("thead")) {
            if (!tag.attrs.isEmpty() || bodySeen)
                return false;
            inHead = !tag.closing;
            continue;
        }
        if (n == QLatin1String("tbody")) {
            if (!tag.attrs.isEmpty())
                return false;
            continue;
        }
        // tr
        if (tag.closing)
            continue;
        if (!onlyAttrs(tag, {"bgcolor", "style"}))
            return false;
        rowBg = QColor();
        if (!backgroundOf(tag, rowBg))
            return false;
        t.rows.emplace_back();
        row = &t.rows.back();
        row->begin = lt;
        col = 0;
        if (inHead)
            t.headerRows = int(t.rows.size());
        else
            bodySeen = true;
    }
    if (!closeRow(end))
        return false;
    if (int(t.rows.size()) - t.headerRows < kListRows)
        return false;
    bool ok = true;
    const double pad = open.attrs.value(QStringLiteral("cellpadding"), QStringLiteral("0")).toDouble(&ok);
    if (!ok || pad < 0)
        return false;
    t.padding = pad;
    return true;
}

// Lays a cell's text out on unbroken lines, which gives the widths that
// decide its column's; fitCell() then sets the column's width.
void measureCell(CellText &c, const QString &text, const QList<QTextLayout::FormatRange> &formats, Qt::Alignment align,
                 const QFont &font)
{
    QTextLayout &l = c.layout;
    l.setText(text);
    l.setFont(font);
    l.setFormats(formats);
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    l.setTextOption(option);
    l.setCacheEnabled(true);
    l.beginLayout();
    double y = 0;
    for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine()) {
        line.setLineWidth(kUnbounded);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    c.minWidth = l.minimumWidth();
    c.maxWidth = l.maximumWidth();
    c.height = y;
}

void fitCell(CellText &c, double width)
{
    if (c.fitted)
        return;
    c.fitted = true;
    QTextLayout &l = c.layout;
    if (l.lineCount() == 1 && c.maxWidth <= width) {
        // The line stays as it is; its width places it (alignment).
        l.lineAt(0).setLineWidth(width);
        l.endLayout();
        return;
    }
    l.endLayout();
    l.beginLayout();
    double y = 0;
    for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    l.endLayout();
    c.height = y;
}

void setUpDocument(QTextDocument &doc, const QFont &font, QPaintDevice *dev)
{
    doc.documentLayout()->setPaintDevice(dev);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
}

QTextTable *lastTable(QTextDocument &doc)
{
    const QList<QTextFrame *> frames = doc.rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable *>(frames.last());
}

// Lays a sample of the table out with QTextDocument: the columns and the
// spacing of its rows; then fits every cell to its column. False when the
// document shows the sample otherwise than the rows would be laid out.
bool sampleTable(const QString &html, ListTable &t, const QFont &font, QPaintDevice *dev, double width)
{
    std::vector<int> pick;
    for (int r = 0; r < t.headerRows; ++r)
        pick.push_back(r);
    QHash<int, std::pair<int, double>> widest, longest; // column -> row, width
    int sized = 0;
    for (int r = t.headerRows; r < int(t.rows.size()); ++r) {
        const ListRow &row = t.rows[size_t(r)];
        if (row.sized) {
            if (++sized > 40)
                return false;
            pick.push_back(r);
        }
        for (const ListCell &c : row.cells) {
            const int k = columnKey(c.col, c.span);
            auto w = widest.find(k);
            if (w == widest.end() || c.laid->minWidth > w->second)
                widest.insert(k, {r, c.laid->minWidth});
            auto l = longest.find(k);
            if (l == longest.end() || c.laid->maxWidth > l->second)
                longest.insert(k, {r, c.laid->maxWidth});
        }
    }
    for (const auto &w : std::as_const(widest))
        pick.push_back(w.first);
    for (const auto &l : std::as_const(longest))
        pick.push_back(l.first);
    for (int r = t.headerRows; r < t.headerRows + 2; ++r)
        pick.push_back(r); // two rows at least, for their spacing
    std::sort(pick.begin(), pick.end());
    pick.erase(std::unique(pick.begin(), pick.end()), pick.end());

    QString sample = t.open;
    for (int r : pick)
        sample += QStringView(html).mid(t.rows[size_t(r)].begin, t.rows[size_t(r)].end - t.rows[size_t(r)].begin);
    sample += QLatin1String("</table><div>x</div>");
    QTextDocument doc;
    setUpDocument(doc, font, dev);
    doc.setTextWidth(width);
    doc.setHtml(sample);
    QTextTable *table = lastTable(doc);
    if (!table || table->rows() != int(pick.size()))
        return false;
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    std::vector<std::vector<QRectF>> rects(pick.size());
    for (size_t j = 0; j < pick.size(); ++j) {
        for (const ListCell &c : t.rows[size_t(pick[j])].cells) {
            const QTextTableCell cell = table->cellAt(int(j), c.col);
            if (!cell.isValid() || cell.column() != c.col || cell.columnSpan() != c.span)
                return false;
            const QRectF r = layout->blockBoundingRect(cell.firstCursorPosition().block());
            rects[j].push_back(r);
            const int k = columnKey(c.col, c.span);
            auto it = t.columns.find(k);
            if (it == t.columns.end())
                t.columns.insert(k, {r.x(), r.width()});
            else if (qAbs(it->first - r.x()) > 0.5 || qAbs(it->second - r.width()) > 0.5)
                return false;
        }
    }
    for (ListRow &row : t.rows) {
        row.height = 0;
        for (ListCell &c : row.cells) {
            auto it = t.columns.constFind(columnKey(c.col, c.span));
            if (it == t.columns.cend())
                return false;
            fitCell(*c.laid, it->second);
            row.height = qMax(row.height, c.laid->height);
        }
    }
    // The sample's rows as the document has them: the same heights, and the
    // same space between each row and the next.
    std::vector<double> tops;
    for (size_t j = 0; j < pick.size(); ++j) {
        double top = 1e18, height = 0;
        for (const QRectF &r : rects[j]) {
            top = qMin(top, r.top());
            height = qMax(height, r.height());
        }
        if (qAbs(height - t.rows[size_t(pick[j])].height) > 0.5)
            return false;
        tops.push_back(top);
    }
    bool slackSeen[3] = {true, false, false};
    for (size_t j = 0; j < pick.size(); ++j) {
        const ListRow &row = t.rows[size_t(pick[j])];
        for (size_t c = 0; c < row.cells.size(); ++c) {
            const ListCell &cell = row.cells[c];
            if (cell.valign == 0)
                continue;
            const double mine = (row.height - cell.laid->height) * (cell.valign == 1 ? 0.5 : 1.0);
            const double slack = rects[j][c].top() - tops[j] - mine;
            if (!slackSeen[cell.valign]) {
                t.slack[cell.valign] = slack;
                slackSeen[cell.valign] = true;
            } else if (qAbs(slack - t.slack[cell.valign]) > 0.5) {
                return false;
            }
        }
    }
    t.top = tops[0];
    t.pitch = tops[1] - tops[0] - t.rows[size_t(pick[0])].height;
    for (size_t j = 1; j < tops.size(); ++j)
        if (qAbs(tops[j] - tops[j - 1] - t.rows[size_t(pick[j - 1])].height - t.pitch) > 0.5)
            return false;
    t.bottom = layout->blockBoundingRect(doc.lastBlock()).top() - tops.back() - t.rows[size_t(pick.back())].height;
    const ListRow &first = t.rows[size_t(pick[0])];
    t.sampleFirstRow = html.mid(first.begin, first.end - first.begin);
    t.padding *= dev->logicalDpiY() / 96.0;
    return true;
}

struct FlowPart {
    std::unique_ptr<QTextDocument> doc;
    int firstPage = 0, lastPage = 0;
    double clipTop = -1;    // on its first page: where the table before it ends
    double clipBottom = -1; // on its last page: where the table after it starts
};

// The top of the text of a table's row in the document.
double rowTop(QTextDocument &doc, QTextTable *table, int row)
{
    double top = 1e18;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        if (cell.isValid())
            top = qMin(top, doc.documentLayout()->blockBoundingRect(cell.firstCursorPosition().block()).top());
    }
    return top;
}

// Puts a line of that height above the document's text (the block holds a
// zero-width space: the document skips an empty block before a table).
void setGap(QTextDocument &doc, double px, double scale, bool insert)
{
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::Start);
    if (insert) {
        c.insertBlock(c.blockFormat(), c.blockCharFormat());
        c.movePosition(QTextCursor::Start);
        c.insertText(QString(QChar(0x200B)), QTextCharFormat());
    }
    QTextBlockFormat gap;
    gap.setLineHeight(px / scale, QTextBlockFormat::FixedHeight);
    c.setBlockFormat(gap);
}

struct PlacedRow {
    int table = 0, row = 0, page = 0;
    double top = 0; // of its text, on the page
};

struct PagedLayout {
    double width = 0, height = 0; // of a page's body
    int pages = 0;
    std::vector<FlowPart> flows;
    std::vector<ListTable> tables;
    std::vector<PlacedRow> rows; // in page order
};

void layOutPaged(const QString &html, const QFont &font, QPaintDevice *dev, double width, double height, PagedLayout &out)
{
    out = PagedLayout();
    out.width = width;
    out.height = height;
    // The list tables at the top level.
    for (int i = html.indexOf('<'); i >= 0; i = html.indexOf('<', i)) {
        HtmlTag tag;
        if (!readTag(html, i, tag)) {
            ++i;
            continue;
        }
        i = tag.end;
        if (tag.name != QLatin1String("table") || tag.closing)
            continue;
        int depth = 1, end = -1;
        for (int j = html.indexOf('<', i); j >= 0; j = html.indexOf('<', j)) {
            HtmlTag inner;
            if (!readTag(html, j, inner)) {
                ++j;
                continue;
            }
            j = inner.end;
            if (inner.name == QLatin1String("table") && (depth += inner.closing ? -1 : 1) == 0) {
                end = j;
                break;
            }
        }
        if (end < 0)
            break;
        ListTable t;
        if (readListTable(html, tag, end, t)) {
            const QFont deviceFont(font, dev);
            QHash<QString, std::shared_ptr<CellText>> same; // plain texts of a column
            for (ListRow &row : t.rows)
                for (ListCell &c : row.cells) {
                    QString key;
                    if (c.formats.isEmpty() && !c.header) {
                        key = QString::number(columnKey(c.col, c.span)) + QChar(u'|') + QString::number(int(c.align))
                            + QChar(u'|') + c.text;
                        if (auto it = same.constFind(key); it != same.cend()) {
                            c.laid = *it;
                            continue;
                        }
                    }
                    c.laid = std::make_shared<CellText>();
                    measureCell(*c.laid, c.text, c.formats, c.align, deviceFont);
                    if (!key.isEmpty())
                        same.insert(key, c.laid);
                }
            if (sampleTable(html, t, font, dev, width))
                out.tables.push_back(std::move(t));
        }
        i = end;
    }

    const double scale = dev->logicalDpiY() / 96.0;
    int page = 0;
    double y = 0;        // where the next piece starts on the page
    double lastTop = -1; // the text top of the last row of the table before, on this page
    for (size_t k = 0; k <= out.tables.size(); ++k) {
        const bool last = k == out.tables.size();
        const int from = k == 0 ? 0 : out.tables[k - 1].end;
        const int to = last ? int(html.size()) : out.tables[k].begin;
        QString text = html.mid(from, to - from);
        if (last && k > 0 && text.trimmed().isEmpty())
            break;
        // The tables on either side are in the document too, by one row
        // each: the last row of the one before, laid where it was painted,
        // and the first row of the one after. So the document places the
        // text between them as it would in the whole report.
        const ListTable *before = k > 0 ? &out.tables[k - 1] : nullptr;
        if (before) {
            const ListRow &end = before->rows.back();
            text = before->open + html.mid(end.begin, end.end - end.begin) + QLatin1String("</table>") + text;
        }
        if (!last)
            text += out.tables[k].open + out.tables[k].sampleFirstRow + QLatin1String("</table>");
        FlowPart part;
        part.doc = std::make_unique<QTextDocument>();
        QTextDocument &doc = *part.doc;
        setUpDocument(doc, font, dev);
        doc.setHtml(text);
        if (before) {
            // The row's place: the space above it, then what the document
            // adds above a table's first row.
            const double gap = lastTop - before->top;
            if (gap > 0)
                setGap(doc, gap, scale, true);
            doc.setPageSize(QSizeF(width, height));
            QTextTable *stand = qobject_cast<QTextTable *>(doc.rootFrame()->childFrames().value(0));
            if (stand && gap > 0) {
                const double off = rowTop(doc, stand, 0) - lastTop;
                if (qAbs(off) > 0.1 && gap - off > 0)
                    setGap(doc, gap - off, scale, false);
            }
            part.clipTop = lastTop + before->rows.back().height + before->bottom;
        } else {
            doc.setPageSize(QSizeF(width, height));
        }
        part.firstPage = page;
        if (last) {
            part.lastPage = page + qMax(1, doc.pageCount()) - 1;
            page = part.lastPage;
            out.flows.push_back(std::move(part));
            break;
        }
        ListTable &t = out.tables[k];
        double frameTop = y;
        if (QTextTable *stand = lastTable(doc)) {
            const double top = rowTop(doc, stand, 0);
            if (top < 1e17)
                frameTop = qMax(0.0, top - t.top);
        }
        const int down = int(frameTop / height);
        part.lastPage = page + down;
        part.clipBottom = frameTop - down * height;
        out.flows.push_back(std::move(part));
        page += down;
        y = frameTop - down * height;

        // The rows, page by page.
        double at = y + t.top; // the next row's text top
        int onPage = 0;        // body rows on this page
        auto place = [&](int r) {
            const double h = t.rows[size_t(r)].height;
            out.rows.push_back({int(k), r, page, at});
            lastTop = at;
            // A row taller than the page goes on over the next pages.
            while (at + h > height + 0.5 && at > 0) {
                ++page;
                at -= height;
                out.rows.push_back({int(k), r, page, at});
                lastTop = at;
            }
            at += h + t.pitch;
        };
        auto headers = [&] {
            for (int r = 0; r < t.headerRows; ++r)
                place(r);
        };
        double headerHeight = 0;
        for (int r = 0; r < t.headerRows; ++r)
            headerHeight += t.rows[size_t(r)].height + t.pitch;
        if (y > 0 && at + headerHeight + t.rows[size_t(t.headerRows)].height + t.bottom > height + 0.5) {
            ++page; // not even one row fits below the text: the table starts on the next page
            at = t.top;
        }
        headers();
        for (int r = t.headerRows; r < int(t.rows.size()); ++r) {
            if (onPage > 0 && at + t.rows[size_t(r)].height + t.bottom > height + 0.5) {
                ++page;
                at = t.top;
                onPage = 0;
                headers();
            }
            place(r);
            ++onPage;
        }
        y = 0;
    }
    out.pages = page + 1;
}

void paintRow(QPainter &p, const ListTable &t, const ListRow &row, double top)
{
    for (const ListCell &c : row.cells) {
        const auto [x, w] = t.columns.value(columnKey(c.col, c.span));
        if (c.background.isValid())
            p.fillRect(QRectF(x - t.padding, top - t.padding, w + 2 * t.padding, row.height + 2 * t.padding), c.background);
        const double h = c.laid->height;
        const double dy = (c.valign == 1 ? (row.height - h) / 2 : c.valign == 2 ? row.height - h : 0) + t.slack[c.valign];
        if (!c.text.isEmpty())
            c.laid->layout.draw(&p, QPointF(x, top + dy));
    }
}

// Paints one page's share of the layout.
void paintPage(QPainter &p, const PagedLayout &lay, int page)
{
    for (const FlowPart &f : lay.flows) {
        if (page < f.firstPage || page > f.lastPage)
            continue;
        const int k = page - f.firstPage;
        QRectF view(0, k * lay.height, lay.width, lay.height);
        if (page == f.lastPage && f.clipBottom >= 0)
            view.setHeight(qMin(lay.height, f.clipBottom));
        if (k == 0 && f.clipTop >= 0)
            view.setTop(f.clipTop);
        if (view.height() <= 0)
            continue;
        p.save();
        p.translate(0, -k * lay.height);
        p.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = view;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        f.doc->documentLayout()->draw(&p, ctx);
        p.restore();
    }
    auto first = std::lower_bound(lay.rows.begin(), lay.rows.end(), page,
                                  [](const PlacedRow &r, int pg) { return r.page < pg; });
    if (first == lay.rows.end() || first->page != page)
        return;
    p.save();
    p.setClipRect(QRectF(0, 0, lay.width, lay.height));
    p.setPen(Qt::black);
    for (auto it = first; it != lay.rows.end() && it->page == page; ++it) {
        const ListTable &t = lay.tables[size_t(it->table)];
        paintRow(p, t, t.rows[size_t(it->row)], it->top);
    }
    p.restore();
}

struct Layout {
    double pageHeightPx = 0; // body height of one page
    double widthPx = 0;      // body width
    int pages = 0;
    double footerPx = 0;
    std::unique_ptr<QTextDocument> roll; // a roll's one page
    PagedLayout paged;                   // other papers
};

} // namespace

// The rows of one query: the statement's result, or rows the program
// holds in memory (in the stored forms of their kinds).
struct RowSource {
    QStringList columns;
    QSqlQuery query;
    const std::vector<QVariantList> *rows = nullptr;
    int at = -1;
    int indexOf(const QString &column) const { return int(columns.indexOf(column)); }
    bool next()
    {
        if (!rows)
            return query.next();
        return ++at < int(rows->size());
    }
    QVariant value(int c) const
    {
        if (!rows)
            return query.value(c);
        const QVariantList &row = (*rows)[size_t(at)];
        return c < row.size() ? row[c] : QVariant();
    }
};

// ---------------------------------------------------------------- Report

struct Report::Impl {
    QString path;
    QString error;
    bool open = false;
    FileDef file;
    std::unique_ptr<mu::mustache> tmpl;
    QHash<QString, QVariant> params;    // bound values
    QHash<QString, QString> fields;     // texts
    struct Supplied { QString sql; QVariantList values; };
    QHash<QString, Supplied> supplied;  // queries given by the program
    struct Given { QStringList columns; std::vector<QVariantList> rows; };
    QHash<QString, Given> given;        // rows given by the program, in place of a query
    std::optional<std::pair<QPageSize, QPageLayout::Orientation>> paperOverride;
    QString html;
    int pages = 0;
    QSizeF pageMm; // the paper of the last layout

    std::optional<Kind> paramKind(const QString &name) const
    {
        for (const auto &[n, k] : file.parameters)
            if (n == name)
                return k;
        return std::nullopt;
    }
    bool fail(const QString &text)
    {
        error = text;
        html.clear();
        pages = 0;
        return false;
    }
    bool runQueries(mu::data &root, QSet<QString> &known, const QSet<QString> &used);
    void layoutOn(QPagedPaintDevice *dev, Layout &out);
    void paintOn(QPagedPaintDevice *dev, QPainter &p);
};

Report::Report() : d(std::make_unique<Impl>()) {}
Report::~Report() = default;
// A moved-from report is an empty one, never a dangling one.
Report::Report(Report &&other) noexcept : d(std::exchange(other.d, std::make_unique<Impl>())) {}
Report &Report::operator=(Report &&other) noexcept
{
    if (this != &other)
        d = std::exchange(other.d, std::make_unique<Impl>());
    return *this;
}

bool Report::open(const QString &name)
{
    *d = Impl();
    const QString path = ReportFiles::locate(name);
    if (path.isEmpty())
        return d->fail(QStringLiteral("The report file \"%1\" was not found in %2.")
                           .arg(name.trimmed(), QDir::toNativeSeparators(ReportFiles::folder())));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return d->fail(QStringLiteral("The report file %1 cannot be read: %2").arg(path, f.errorString()));
    d->path = path;
    const QString fault = parseFile(QString::fromUtf8(f.readAll()), d->file);
    if (!fault.isEmpty())
        return d->fail(QStringLiteral("The report file %1 is not valid: %2").arg(QFileInfo(path).fileName(), fault));
    d->tmpl = std::make_unique<mu::mustache>(s8(d->file.layout));
    if (!d->tmpl->is_valid())
        return d->fail(QStringLiteral("The layout of %1 is not valid: %2")
                           .arg(QFileInfo(path).fileName(), QString::fromStdString(d->tmpl->error_message())));
    for (const auto &[n, def] : d->file.fields)
        d->fields.insert(n, def);
    d->open = true;
    return true;
}

bool Report::isOpen() const { return d->open; }
QString Report::error() const { return d->error; }
QString Report::path() const { return d->path; }
QString Report::title() const { return d->file.title; }

QStringList Report::parameters() const
{
    QStringList out;
    for (const auto &p : d->file.parameters)
        out << p.first;
    return out;
}

QStringList Report::fields() const
{
    QStringList out;
    for (const auto &p : d->file.fields)
        out << p.first;
    return out;
}

bool Report::setParameter(const QString &name, const QVariant &value)
{
    if (!d->open)
        return d->fail(QStringLiteral("No report file is open."));
    auto kind = d->paramKind(name);
    if (!kind)
        return d->fail(QStringLiteral("The report %1 has no parameter \"%2\".").arg(QFileInfo(d->path).fileName(), name));
    QString why;
    auto bound = toParameter(value, *kind, &why);
    if (!bound) {
        d->params.remove(name);
        return d->fail(QStringLiteral("The parameter %1 of %2: %3.").arg(name, QFileInfo(d->path).fileName(), why));
    }
    d->params.insert(name, *bound);
    return true;
}

void Report::clearParameter(const QString &name) { d->params.remove(name); }

bool Report::setField(const QString &name, const QString &text)
{
    if (!d->fields.contains(name))
        return false;
    d->fields.insert(name, text);
    return true;
}

bool Report::setQuery(const QString &name, const QString &sql, const QVariantList &values)
{
    for (const auto &q : d->file.queries)
        if (q.name == name) {
            d->supplied.insert(name, {sql, values});
            return true;
        }
    return d->fail(QStringLiteral("The report %1 has no query \"%2\".").arg(QFileInfo(d->path).fileName(), name));
}

bool Report::setRows(const QString &name, const QStringList &columns, std::vector<QVariantList> rows)
{
    for (const auto &q : d->file.queries)
        if (q.name == name) {
            d->given.insert(name, {columns, std::move(rows)});
            return true;
        }
    return d->fail(QStringLiteral("The report %1 has no query \"%2\".").arg(QFileInfo(d->path).fileName(), name));
}

void Report::setPaper(const QPageSize &size, QPageLayout::Orientation orientation)
{
    d->paperOverride = std::make_pair(size, orientation);
}

QPageSize Report::paper() const { return d->paperOverride ? d->paperOverride->first : d->file.paper; }

QPageLayout::Orientation Report::orientation() const
{
    return d->paperOverride ? d->paperOverride->second : d->file.orientation;
}

bool Report::Impl::runQueries(mu::data &root, QSet<QString> &known, const QSet<QString> &used)
{
    // The variant of each query: the first whose "when" parameters are all
    // given, else the plain one.
    QStringList names;
    for (const auto &q : file.queries)
        if (!names.contains(q.name))
            names << q.name;
    for (const QString &name : std::as_const(names)) {
        const QueryDef *chosen = nullptr;
        QStringList wanted;
        for (const auto &q : file.queries) {
            if (q.name != name)
                continue;
            bool all = true;
            for (const QString &p : q.when)
                all = all && params.contains(p);
            if (all && !q.when.isEmpty()) {
                chosen = &q;
                break;
            }
            if (q.when.isEmpty() && !chosen)
                chosen = &q;
            wanted << q.when;
        }
        const Given *memory = nullptr;
        if (auto g = given.find(name); g != given.end())
            memory = &*g;
        if (memory && !chosen) {
            // Rows in memory need no selection: any variant gives the kinds.
            for (const auto &q : file.queries)
                if (q.name == name && !chosen)
                    chosen = &q;
        } else if (chosen && !chosen->when.isEmpty()) {
            // already the best
        } else if (!chosen) {
            wanted.removeDuplicates();
            return fail(QStringLiteral("The report %1 needs the value of %2 for its selection.")
                            .arg(QFileInfo(path).fileName(), wanted.join(QStringLiteral(" or "))));
        }
        const QueryDef &q = *chosen;
        QString sql = q.sql;
        QVariantList values;
        if (memory) {
            // no statement
        } else if (auto it = supplied.find(name); it != supplied.end()) {
            sql = it->sql;
            values = it->values;
        } else {
            for (const QString &m : q.marks) {
                if (!params.contains(m))
                    return fail(QStringLiteral("The report %1 needs the value of %2.").arg(QFileInfo(path).fileName(), m));
                values << params.value(m);
            }
        }
        if (sql.isEmpty() && !memory)
            return fail(QStringLiteral("The report %1 got no data for \"%2\".").arg(QFileInfo(path).fileName(), name));

        RowSource rs;
        if (memory) {
            rs.columns = memory->columns;
            rs.rows = &memory->rows;
        } else {
            try {
                rs.query = gConn().exec(sql, values);
            } catch (const DbError &e) {
                return fail(QStringLiteral("The report %1 could not read its data (%2): %3")
                                .arg(QFileInfo(path).fileName(), name, e.text()));
            }
            const QSqlRecord r = rs.query.record();
            for (int c = 0; c < r.count(); ++c)
                rs.columns << r.fieldName(c);
        }
        const RowSource &rec = rs;
        const int nCols = int(rs.columns.size());
        std::vector<QString> colNames(nCols);
        std::vector<Kind> colKinds(nCols);
        std::vector<std::string> colKeys(nCols), hasKeys(nCols);
        for (int c = 0; c < nCols; ++c) {
            colNames[c] = rs.columns[c];
            colKinds[c] = q.kinds.value(colNames[c], Kind::Text);
            colKeys[c] = s8(colNames[c]);
            hasKeys[c] = "has_" + colKeys[c];
            known << colNames[c] << "has_" + colNames[c];
        }
        struct Comp { std::string key; int a, b; Kind kind; };
        std::vector<Comp> comps;
        for (const auto &c : q.computed) {
            const int a = rec.indexOf(c.left), b = rec.indexOf(c.right);
            if (a < 0 || b < 0)
                return fail(QStringLiteral("The report %1: the column %2 is computed from %3 and %4, which the query "
                                           "\"%5\" does not give.").arg(QFileInfo(path).fileName(), c.name, c.left, c.right, name));
            comps.push_back({s8(c.name), a, b, c.kind});
            known << c.name << "has_" + c.name;
        }
        // Sums over the whole query and per group.
        struct Sum { std::string key; int col = -1; int comp = -1; Kind kind; };
        std::vector<Sum> sums;
        for (const QString &s : q.sums) {
            Sum sm{s8(s), rec.indexOf(s), -1, q.kinds.value(s)};
            for (size_t i = 0; i < comps.size(); ++i)
                if (comps[i].key == sm.key)
                    sm.comp = int(i);
            if (sm.col < 0 && sm.comp < 0)
                return fail(QStringLiteral("The report %1 sums %2, which the query \"%3\" does not give.")
                                .arg(QFileInfo(path).fileName(), s, name));
            sums.push_back(sm);
        }
        const int groupCol = q.group.isEmpty() ? -1 : rec.indexOf(q.group);
        if (!q.group.isEmpty() && groupCol < 0)
            return fail(QStringLiteral("The report %1 groups by %2, which the query \"%3\" does not give.")
                            .arg(QFileInfo(path).fileName(), q.group, name));

        // The lists are built in place, and only those the layout names:
        // the data library copies what it is given, and a copy of a list of
        // many rows costs as much as reading them.
        const std::string key = s8(name);
        const bool wantRows = used.contains(name), wantGroups = used.contains(name + "_groups");
        root.set(key, mu::data{mu::data::type::list});
        root.set(key + "_groups", mu::data{mu::data::type::list});
        auto *rows = const_cast<mu::data *>(root.get(key));
        auto *groups = const_cast<mu::data *>(root.get(key + "_groups"));
        auto lastGroup = [&] { return const_cast<mu::data *>(&groups->list_value().back()); };
        std::vector<int64_t> total(sums.size(), 0), groupTotal(sums.size(), 0);
        QString groupKey;
        int groupCount = 0, count = 0;
        bool inGroup = false;
        auto sumObject = [&](const std::vector<int64_t> &t) {
            mu::data o{mu::data::type::object};
            for (size_t i = 0; i < sums.size(); ++i)
                o.set(sums[i].key, s8(formatUnits(t[i], sums[i].kind)));
            return o;
        };
        auto closeGroup = [&] {
            if (!inGroup)
                return;
            if (wantGroups) {
                mu::data *g = lastGroup();
                g->set("sum", sumObject(groupTotal));
                g->set("count", s8(QString::number(groupCount)));
            }
            std::fill(groupTotal.begin(), groupTotal.end(), 0);
            groupCount = 0;
        };
        std::vector<int64_t> compValues(comps.size());
        const bool wantRowData = wantRows || (wantGroups && groupCol >= 0);
        while (rs.next()) {
            mu::data row{mu::data::type::object};
            if (wantRowData) {
                for (int c = 0; c < nCols; ++c) {
                    const QVariant v = rs.value(c);
                    if (colKinds[c] == Kind::Flag) {
                        row.set(colKeys[c], mu::data(!v.isNull() && v.toBool()));
                        continue;
                    }
                    const QString text = formatValue(v, colKinds[c]);
                    row.set(colKeys[c], s8(text));
                    // has_X: the value is there (and, for amounts, not zero).
                    row.set(hasKeys[c], mu::data(isFixed(colKinds[c]) || colKinds[c] == Kind::Integer
                                                     ? !v.isNull() && v.toLongLong() != 0
                                                     : !text.trimmed().isEmpty()));
                }
            }
            for (size_t i = 0; i < comps.size(); ++i) {
                int64_t units = fixed::mulScaled(rs.value(comps[i].a).toLongLong(), rs.value(comps[i].b).toLongLong());
                if (comps[i].kind == Kind::Money)
                    units = fixed::roundTo(units, 2);
                compValues[i] = units;
                if (wantRowData) {
                    row.set(comps[i].key, s8(formatUnits(units, comps[i].kind)));
                    row.set("has_" + comps[i].key, mu::data(units != 0));
                }
            }
            if (groupCol >= 0) {
                const QString gk = formatValue(rs.value(groupCol), colKinds[groupCol]);
                if (!inGroup || gk != groupKey) {
                    closeGroup();
                    groupKey = gk;
                    inGroup = true;
                    if (wantGroups) {
                        mu::data g{mu::data::type::object};
                        g.set("key", s8(groupKey));
                        g.set("rows", mu::data{mu::data::type::list});
                        groups->push_back(g);
                    }
                }
                if (wantGroups)
                    const_cast<mu::data *>(lastGroup()->get("rows"))->push_back(row);
                ++groupCount;
            }
            for (size_t i = 0; i < sums.size(); ++i) {
                const int64_t u = sums[i].comp >= 0 ? compValues[sums[i].comp] : rs.value(sums[i].col).toLongLong();
                total[i] = fixed::add(total[i], u);
                groupTotal[i] = fixed::add(groupTotal[i], u);
            }
            if (wantRows)
                rows->push_back(row);
            ++count;
        }
        closeGroup();
        if (q.required && count == 0) {
            QStringList sel;
            for (const QString &m : q.marks)
                if (!sel.contains(m))
                    sel << m + ' ' + paramText(params.value(m), paramKind(m).value_or(Kind::Text));
            return fail(QStringLiteral("The report %1 found no %2 for %3.")
                            .arg(QFileInfo(path).fileName(), name, sel.isEmpty() ? QStringLiteral("its selection") : sel.join(", ")));
        }
        root.set(key + "_count", s8(QString::number(count)));
        root.set(key + "_sum", sumObject(total));
        known << name << name + "_count" << name + "_sum" << name + "_groups";
    }
    return true;
}

bool Report::run()
{
    if (!d->open)
        return d->fail(d->error.isEmpty() ? QStringLiteral("No report file is open.") : d->error);
    d->error.clear();
    if (!gConn().isOpen())
        return d->fail(QStringLiteral("The report %1 cannot read its data: the store database is not open.")
                           .arg(QFileInfo(d->path).fileName()));
    mu::data root{mu::data::type::object};
    QSet<QString> known;
    for (const auto &[n, k] : d->file.parameters) {
        known.insert(n);
        if (d->params.contains(n))
            root.set(s8(n), s8(paramText(d->params.value(n), k)));
    }
    for (auto it = d->fields.cbegin(); it != d->fields.cend(); ++it) {
        known.insert(it.key());
        root.set(s8(it.key()), s8(it.value()));
    }
    const QDateTime now = QDateTime::currentDateTime();
    root.set("printed_date", s8(shortDate(now.date())));
    root.set("printed_time", s8(mediumTime(now.time())));
    root.set("report_title", s8(d->file.title));
    known << "printed_date" << "printed_time" << "report_title" << "key" << "rows" << "sum" << "count";
    const QStringList names = layoutNames(d->file.layout);
    if (!d->runQueries(root, known, QSet<QString>(names.begin(), names.end())))
        return false;
    QStringList unknown;
    for (const QString &n : names)
        if (!known.contains(n))
            unknown << n;
    if (!unknown.isEmpty())
        return d->fail(QStringLiteral("The layout of %1 names %2, which the report does not provide.")
                           .arg(QFileInfo(d->path).fileName(), unknown.join(QStringLiteral(", "))));
    d->html = QString::fromStdString(d->tmpl->render(root));
    return true;
}

QString Report::html()
{
    return run() ? d->html : QString();
}

QString Report::text()
{
    return run() ? lastRunText() : QString();
}

void Report::Impl::layoutOn(QPagedPaintDevice *dev, Layout &out)
{
    QFont font = file.font;
    if (font.family().isEmpty()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(9);
    }
    const double dpi = dev->logicalDpiY();
    const double mmToPx = dpi / 25.4;
    const QMarginsF &m = file.marginsMm;
    if (file.roll) {
        // One strip as long as the text: laid out once at the roll's width,
        // never paged.
        out.roll = std::make_unique<QTextDocument>();
        QTextDocument &doc = *out.roll;
        setUpDocument(doc, font, dev);
        const double widthPx = (file.rollWidthMm - m.left() - m.right()) * mmToPx;
        doc.setTextWidth(widthPx);
        doc.setHtml(html);
        const double heightPx = doc.documentLayout()->documentSize().height() + 1;
        const double heightMm = heightPx / mmToPx + m.top() + m.bottom();
        dev->setPageLayout(QPageLayout(QPageSize(QSizeF(file.rollWidthMm, heightMm), QPageSize::Millimeter,
                                                 QString(), QPageSize::ExactMatch),
                                       QPageLayout::Portrait, m, QPageLayout::Millimeter));
        pageMm = QSizeF(file.rollWidthMm, heightMm);
        out.widthPx = widthPx;
        out.pageHeightPx = heightPx;
        out.pages = 1;
        return;
    }
    QPageSize size = file.paper;
    QPageLayout::Orientation orientation = file.orientation;
    if (paperOverride) {
        size = paperOverride->first;
        orientation = paperOverride->second;
    }
    dev->setPageLayout(QPageLayout(size, orientation, m, QPageLayout::Millimeter));
    pageMm = dev->pageLayout().fullRect(QPageLayout::Millimeter).size();
    const QRect body = dev->pageLayout().paintRectPixels(int(dpi));
    out.footerPx = file.pageNumbers ? QFontMetricsF(font, dev).height() * 2 : 0;
    out.pageHeightPx = body.height() - out.footerPx;
    out.widthPx = body.width();
    layOutPaged(html, font, dev, out.widthPx, out.pageHeightPx, out.paged);
    out.pages = out.paged.pages;
}

void Report::Impl::paintOn(QPagedPaintDevice *dev, QPainter &p)
{
    Layout lay;
    layoutOn(dev, lay);
    pages = lay.pages;
    if (!p.begin(dev))
        return;
    QFont footerFont = file.font;
    if (footerFont.family().isEmpty()) {
        footerFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        footerFont.setPointSizeF(9);
    }
    for (int i = 0; i < lay.pages; ++i) {
        if (i > 0)
            dev->newPage();
        if (lay.roll) {
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = QRectF(0, 0, lay.widthPx, lay.pageHeightPx);
            ctx.palette.setColor(QPalette::Text, Qt::black);
            p.save();
            p.setClipRect(ctx.clip);
            lay.roll->documentLayout()->draw(&p, ctx);
            p.restore();
        } else {
            paintPage(p, lay.paged, i);
        }
        if (lay.footerPx > 0) {
            p.setFont(QFont(footerFont, dev));
            p.setPen(Qt::black);
            p.drawText(QRectF(0, lay.pageHeightPx, lay.widthPx, lay.footerPx), Qt::AlignRight | Qt::AlignBottom,
                       QStringLiteral("Page %1 of %2").arg(i + 1).arg(lay.pages));
        }
    }
    p.end();
}

int Report::pageCount()
{
    if (!run())
        return 0;
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QPdfWriter w(&buf);
    w.setResolution(300);
    Layout lay;
    d->layoutOn(&w, lay);
    d->pages = lay.pages;
    return lay.pages;
}

bool Report::writePdf(const QString &file)
{
    if (!run())
        return false;
    QPdfWriter w(file);
    w.setResolution(300);
    w.setTitle(d->file.title);
    w.setCreator(QStringLiteral("BrisquelPOS"));
    QPainter p;
    d->paintOn(&w, p);
    if (d->pages == 0 || !QFileInfo(file).isFile())
        return d->fail(QStringLiteral("The PDF file %1 could not be written.").arg(file));
    return true;
}

bool Report::paint(QPrinter *printer)
{
    if (!run())
        return false;
    QPainter p;
    d->paintOn(printer, p);
    return true;
}

bool Report::paintLastRun(QPrinter *printer)
{
    if (d->html.isEmpty())
        return false;
    QPainter p;
    d->paintOn(printer, p);
    return true;
}

bool Report::hasRun() const { return !d->html.isEmpty(); }

QString Report::lastRunText() const
{
    QTextDocument doc;
    doc.setHtml(d->html);
    QString t = doc.toPlainText();
    t.replace(QChar(0x00A0), ' ');
    return t;
}

PrintOutcome Report::print(const QString &printer, int copies)
{
    PrintOutcome out;
    if (!Printers::isInstalled(printer)) {
        out.error = printer.trimmed().isEmpty()
            ? QStringLiteral("No printer is set up for this document.")
            : QStringLiteral("The printer \"%1\" is not installed on this station.").arg(printer);
        d->error = out.error;
        return out;
    }
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath(QStringLiteral("report.pdf"));
    if (!writePdf(pdf)) {
        out.error = d->error;
        return out;
    }
    QString media;
    if (d->file.roll) {
        // The page of a roll is as long as what it holds.
        const QSizeF mm = d->pageMm;
        media = QStringLiteral("Custom.%1x%2mm").arg(qRound(mm.width())).arg(qCeil(mm.height()));
    } else {
        media = (d->paperOverride ? d->paperOverride->first : d->file.paper).key();
    }
    const Printers::Job job = Printers::submitPdf(printer, pdf, d->file.title.isEmpty() ? QFileInfo(d->path).baseName()
                                                                                         : d->file.title,
                                                  copies, media);
    out.ok = job.accepted;
    out.jobId = job.id;
    out.error = job.error;
    if (!job.accepted)
        d->error = job.error;
    return out;
}

} // namespace pos
