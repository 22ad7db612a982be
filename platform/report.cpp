// The report: finds and checks its file (reportfile.h), runs its queries
// into the layout's data (reportquery.h), fills the layout, and lays it out
// and paints it on PDF or a printer (reportlayout.h, which reads the list
// tables of the filled layout with reporthtml.h).
#include "report.h"

#include "reportfile.h"
#include "reportlayout.h"
#include "reportquery.h"

#include "db.h"
#include "paths.h"
#include "printers.h"
#include "settings.h"
#include "timefmt.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <optional>
#include <utility>

namespace pos {

using namespace reportengine;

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

// ---------------------------------------------------------------- Report

struct Report::Impl {
    QString path;
    QString error;
    bool open = false;
    FileDef file;
    std::unique_ptr<mu::mustache> tmpl;
    QueryInputs inputs;                 // bound values, queries and rows given by the program
    QHash<QString, QString> fields;     // texts
    std::optional<std::pair<QPageSize, QPageLayout::Orientation>> paperOverride;
    QString html;
    int pages = 0;
    QSizeF pageMm; // the paper of the last layout

    bool fail(const QString &text)
    {
        error = text;
        html.clear();
        pages = 0;
        return false;
    }
    QPageSize paper() const { return paperOverride ? paperOverride->first : file.paper; }
    QPageLayout::Orientation orientation() const { return paperOverride ? paperOverride->second : file.orientation; }
    void paintOn(QPagedPaintDevice *dev, QPainter &p)
    {
        pages = paintReport(file, paper(), orientation(), html, dev, p, &pageMm);
    }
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
    auto kind = d->file.parameterKind(name);
    if (!kind)
        return d->fail(QStringLiteral("The report %1 has no parameter \"%2\".").arg(QFileInfo(d->path).fileName(), name));
    QString why;
    auto bound = toParameter(value, *kind, &why);
    if (!bound) {
        d->inputs.params.remove(name);
        return d->fail(QStringLiteral("The parameter %1 of %2: %3.").arg(name, QFileInfo(d->path).fileName(), why));
    }
    d->inputs.params.insert(name, *bound);
    return true;
}

void Report::clearParameter(const QString &name) { d->inputs.params.remove(name); }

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
            d->inputs.supplied.insert(name, {sql, values});
            return true;
        }
    return d->fail(QStringLiteral("The report %1 has no query \"%2\".").arg(QFileInfo(d->path).fileName(), name));
}

bool Report::setRows(const QString &name, const QStringList &columns, std::vector<QVariantList> rows)
{
    for (const auto &q : d->file.queries)
        if (q.name == name) {
            d->inputs.given.insert(name, {columns, std::move(rows)});
            return true;
        }
    return d->fail(QStringLiteral("The report %1 has no query \"%2\".").arg(QFileInfo(d->path).fileName(), name));
}

void Report::setPaper(const QPageSize &size, QPageLayout::Orientation orientation)
{
    d->paperOverride = std::make_pair(size, orientation);
}

QPageSize Report::paper() const { return d->paper(); }

QPageLayout::Orientation Report::orientation() const { return d->orientation(); }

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
        if (d->inputs.params.contains(n))
            root.set(s8(n), s8(paramText(d->inputs.params.value(n), k)));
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
    QString fault;
    if (!runQueries(d->file, d->path, d->inputs, root, known, QSet<QString>(names.begin(), names.end()), &fault))
        return d->fail(fault);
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

int Report::pageCount()
{
    if (!run())
        return 0;
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QPdfWriter w(&buf);
    w.setResolution(300);
    d->pages = layOutReport(d->file, d->paper(), d->orientation(), d->html, &w, &d->pageMm);
    return d->pages;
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
        media = d->paper().key();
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

