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
#include <QTextDocument>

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

struct Layout {
    double pageHeightPx = 0; // body height of one page
    int pages = 0;
    double footerPx = 0;
};

} // namespace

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
    bool runQueries(mu::data &root, QSet<QString> &known);
    void layoutOn(QPagedPaintDevice *dev, QTextDocument &doc, Layout &out);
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

void Report::setPaper(const QPageSize &size, QPageLayout::Orientation orientation)
{
    d->paperOverride = std::make_pair(size, orientation);
}

bool Report::Impl::runQueries(mu::data &root, QSet<QString> &known)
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
        if (chosen && !chosen->when.isEmpty()) {
            // already the best
        } else if (!chosen) {
            wanted.removeDuplicates();
            return fail(QStringLiteral("The report %1 needs the value of %2 for its selection.")
                            .arg(QFileInfo(path).fileName(), wanted.join(QStringLiteral(" or "))));
        }
        const QueryDef &q = *chosen;
        QString sql = q.sql;
        QVariantList values;
        if (auto it = supplied.find(name); it != supplied.end()) {
            sql = it->sql;
            values = it->values;
        } else {
            for (const QString &m : q.marks) {
                if (!params.contains(m))
                    return fail(QStringLiteral("The report %1 needs the value of %2.").arg(QFileInfo(path).fileName(), m));
                values << params.value(m);
            }
        }
        if (sql.isEmpty())
            return fail(QStringLiteral("The report %1 got no data for \"%2\".").arg(QFileInfo(path).fileName(), name));

        QSqlQuery rs;
        try {
            rs = gConn().exec(sql, values);
        } catch (const DbError &e) {
            return fail(QStringLiteral("The report %1 could not read its data (%2): %3")
                            .arg(QFileInfo(path).fileName(), name, e.text()));
        }
        const QSqlRecord rec = rs.record();
        const int nCols = rec.count();
        std::vector<QString> colNames(nCols);
        std::vector<Kind> colKinds(nCols);
        std::vector<std::string> colKeys(nCols), hasKeys(nCols);
        for (int c = 0; c < nCols; ++c) {
            colNames[c] = rec.fieldName(c);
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

        mu::data rows{mu::data::type::list};
        mu::data groups{mu::data::type::list};
        std::vector<int64_t> total(sums.size(), 0), groupTotal(sums.size(), 0);
        mu::data groupRows{mu::data::type::list};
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
            mu::data g{mu::data::type::object};
            g.set("key", s8(groupKey));
            g.set("rows", groupRows);
            g.set("sum", sumObject(groupTotal));
            g.set("count", s8(QString::number(groupCount)));
            groups.push_back(g);
            groupRows = mu::data{mu::data::type::list};
            std::fill(groupTotal.begin(), groupTotal.end(), 0);
            groupCount = 0;
        };
        std::vector<int64_t> compValues(comps.size());
        while (rs.next()) {
            mu::data row{mu::data::type::object};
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
            for (size_t i = 0; i < comps.size(); ++i) {
                int64_t units = fixed::mulScaled(rs.value(comps[i].a).toLongLong(), rs.value(comps[i].b).toLongLong());
                if (comps[i].kind == Kind::Money)
                    units = fixed::roundTo(units, 2);
                compValues[i] = units;
                row.set(comps[i].key, s8(formatUnits(units, comps[i].kind)));
                row.set("has_" + comps[i].key, mu::data(units != 0));
            }
            if (groupCol >= 0) {
                const QString key = formatValue(rs.value(groupCol), colKinds[groupCol]);
                if (!inGroup || key != groupKey) {
                    closeGroup();
                    groupKey = key;
                    inGroup = true;
                }
                groupRows.push_back(row);
                ++groupCount;
            }
            for (size_t i = 0; i < sums.size(); ++i) {
                const int64_t u = sums[i].comp >= 0 ? compValues[sums[i].comp] : rs.value(sums[i].col).toLongLong();
                total[i] = fixed::add(total[i], u);
                groupTotal[i] = fixed::add(groupTotal[i], u);
            }
            rows.push_back(row);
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
        const std::string key = s8(name);
        root.set(key, rows);
        root.set(key + "_count", s8(QString::number(count)));
        root.set(key + "_sum", sumObject(total));
        root.set(key + "_groups", groups);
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
    if (!d->runQueries(root, known))
        return false;
    QStringList unknown;
    for (const QString &n : layoutNames(d->file.layout))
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

void Report::Impl::layoutOn(QPagedPaintDevice *dev, QTextDocument &doc, Layout &out)
{
    doc.documentLayout()->setPaintDevice(dev);
    QFont font = file.font;
    if (font.family().isEmpty()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(9);
    }
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    const double dpi = dev->logicalDpiY();
    const double mmToPx = dpi / 25.4;
    const QMarginsF &m = file.marginsMm;
    if (file.roll) {
        // One strip as long as the text: laid out once at the roll's width,
        // never paged.
        const double widthPx = (file.rollWidthMm - m.left() - m.right()) * mmToPx;
        doc.setTextWidth(widthPx);
        doc.setHtml(html);
        const double heightPx = doc.documentLayout()->documentSize().height() + 1;
        const double heightMm = heightPx / mmToPx + m.top() + m.bottom();
        dev->setPageLayout(QPageLayout(QPageSize(QSizeF(file.rollWidthMm, heightMm), QPageSize::Millimeter,
                                                 QString(), QPageSize::ExactMatch),
                                       QPageLayout::Portrait, m, QPageLayout::Millimeter));
        pageMm = QSizeF(file.rollWidthMm, heightMm);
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
    doc.setPageSize(QSizeF(body.width(), out.pageHeightPx));
    doc.setHtml(html);
    out.pages = doc.pageCount();
}

void Report::Impl::paintOn(QPagedPaintDevice *dev, QPainter &p)
{
    QTextDocument doc;
    Layout lay;
    layoutOn(dev, doc, lay);
    pages = lay.pages;
    if (!p.begin(dev))
        return;
    const double width = doc.textWidth() > 0 ? doc.textWidth() : doc.pageSize().width();
    for (int i = 0; i < lay.pages; ++i) {
        if (i > 0)
            dev->newPage();
        p.save();
        const QRectF view(0, i * lay.pageHeightPx, width, lay.pageHeightPx);
        p.translate(0, -view.top());
        p.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = view;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&p, ctx);
        p.restore();
        if (lay.footerPx > 0) {
            QFont f = doc.defaultFont();
            p.setFont(QFont(f, dev));
            p.drawText(QRectF(0, lay.pageHeightPx, width, lay.footerPx), Qt::AlignRight | Qt::AlignBottom,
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
    QTextDocument doc;
    Layout lay;
    d->layoutOn(&w, doc, lay);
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
