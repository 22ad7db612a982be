// The report: finds and checks its file (reportfile.h), runs its queries
// (reportquery.h), fills the layout: its list tables straight from the rows
// (reportrows.h), the rest with the Mustache library; and lays it out and
// paints it on PDF, a printer or the viewer (reportlayout.h, which reads
// the list tables with reporthtml.h), a slice at a time (ReportJob).
#include "report.h"

#include "reportfile.h"
#include "reportlayout.h"
#include "reportquery.h"
#include "reportrows.h"

#include "db.h"
#include "paths.h"
#include "printers.h"
#include "settings.h"
#include "timefmt.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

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

namespace {

// A run laid out: on a PDF writer of its own that measures for it (300 to
// the inch, as every output is made); the viewer, the PDF and the print
// paint it, and the first job that needs it lays it out.
struct Laid {
    QBuffer nowhere;
    QPdfWriter measure{&nowhere};
    std::unique_ptr<LaidOutReport> layout;
    Laid(const FileDef &file, const QPageSize &paper, QPageLayout::Orientation orientation, FilledReport filled)
    {
        nowhere.open(QIODevice::WriteOnly);
        measure.setResolution(300);
        layout = std::make_unique<LaidOutReport>(file, paper, orientation, std::move(filled), &measure);
    }
};

mu::data textData(const QHash<QString, QString> &texts)
{
    mu::data root{mu::data::type::object};
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        root.set(s8(it.key()), s8(it.value()));
    return root;
}

// The layout filled from a run's data: the text around the list tables by
// the Mustache library (the lists it names there get their rows as its
// data), the regions of the list tables from the rows. *complete is false
// when a query is still being read (see RowRegions::fill).
FilledReport fillLayout(const FileDef &file, const RowRegions &regions, mu::mustache &flow,
                        const std::vector<QueryResult> &results, const QHash<QString, QString> &texts,
                        bool *complete = nullptr)
{
    FilledReport filled;
    mu::data root = textData(texts);
    const QStringList flowNames = layoutNames(regions.count() ? regions.flowLayout() : file.layout);
    fillData(results, QSet<QString>(flowNames.begin(), flowNames.end()), root);
    filled.html = QString::fromStdString(flow.render(root));
    bool all = true;
    for (int k = 0; k < regions.count(); ++k) {
        bool whole = true;
        filled.html.replace(RowRegions::regionMarker(k), regions.fill(k, results, texts, filled.tables, &whole));
        all = all && whole;
    }
    if (complete)
        *complete = all;
    return filled;
}

// Rows of a long list read and laid out before the first pages show.
constexpr int kFirstRows = 1000;
constexpr int kSliceMs = 30;

} // namespace

// A run whose long list is still being read: its first rows filled and
// laid out (`first`, whose pages before its last row are the report's), the
// rest read a slice at a time; then the whole filled and laid out (`laid`).
// It keeps what it needs, so that the report may go or run again meanwhile.
struct ReportStream {
    FileDef file;
    RowRegions regions;
    QPageSize paper;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::unique_ptr<QueryStream> query;
    std::vector<QueryResult> results;
    QHash<QString, QString> texts;
    std::shared_ptr<Laid> first, laid;
    QString error;

    bool failed() const { return !error.isEmpty(); }
    bool complete() const { return bool(laid); }
    // Reads more rows until `until`; after the last, fills the layout.
    void advance(const QDeadlineTimer &until)
    {
        if (failed() || complete())
            return;
        QueryResult &res = results[query->at];
        if (!query->read(res, -1, until, &error) || !res.complete)
            return;
        query.reset();
        mu::mustache flow(s8(regions.flowLayout()));
        laid = std::make_shared<Laid>(file, paper, orientation, fillLayout(file, regions, flow, results, texts));
    }
};

struct Report::Impl {
    QString path;
    QString error;
    bool open = false;
    FileDef file;
    std::unique_ptr<mu::mustache> tmpl, flowTmpl;
    RowRegions regions;                 // the list tables filled from the rows
    QueryInputs inputs;                 // bound values, queries and rows given by the program
    QHash<QString, QString> fields;     // texts
    std::optional<std::pair<QPageSize, QPageLayout::Orientation>> paperOverride;
    bool run(bool firstPages);
    // The last run: its data, its filled layout, laid out when first needed.
    bool ran = false;
    std::vector<QueryResult> results;
    QHash<QString, QString> texts;      // parameters, fields, printed_date ...
    FilledReport filled;
    std::shared_ptr<Laid> laid;
    mutable std::optional<QString> fullHtml;
    int pages = 0;
    QString streamed;                     // the query whose rows may be read as the pages are laid out
    std::shared_ptr<ReportStream> stream; // a run whose list is still being read

    // A run still being read is read to its end (`wait`) or taken when done;
    // false when its reading failed.
    bool settle(bool wait)
    {
        if (!stream)
            return true;
        if (wait)
            stream->advance(QDeadlineTimer(QDeadlineTimer::Forever));
        if (stream->failed()) {
            const QString why = stream->error;
            return fail(why);
        }
        if (!stream->complete())
            return true;
        results = std::move(stream->results);
        laid = stream->laid;
        ran = true;
        stream.reset();
        return true;
    }

    // Forgets the last run (its layout stays with the jobs that use it).
    void forget()
    {
        ran = false;
        results.clear();
        filled = FilledReport();
        laid.reset();
        fullHtml.reset();
        pages = 0;
        stream.reset();
    }
    bool fail(const QString &text)
    {
        error = text;
        forget();
        return false;
    }
    QPageSize paper() const { return paperOverride ? paperOverride->first : file.paper; }
    QPageLayout::Orientation orientation() const { return paperOverride ? paperOverride->second : file.orientation; }
    std::shared_ptr<Laid> layout()
    {
        if (!laid) {
            FilledReport f;
            f.html = filled.html;
            f.tables = std::move(filled.tables);
            laid = std::make_shared<Laid>(file, paper(), orientation(), std::move(f));
        }
        return laid;
    }
    // The filled layout as HTML, list tables and all (for html() and text()).
    const QString &html() const
    {
        if (!fullHtml) {
            if (regions.count() == 0) {
                fullHtml = filled.html;
            } else {
                mu::data root = textData(texts);
                const QStringList names = layoutNames(file.layout);
                fillData(results, QSet<QString>(names.begin(), names.end()), root);
                fullHtml = QString::fromStdString(tmpl->render(root));
            }
        }
        return *fullHtml;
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
    if (!d->file.roll) {
        QStringList queries;
        for (const auto &q : d->file.queries)
            queries << q.name;
        d->regions.compile(d->file.layout, queries);
    }
    d->flowTmpl = d->regions.count() == 0 ? nullptr : std::make_unique<mu::mustache>(s8(d->regions.flowLayout()));
    // One list region whose query the text before it does not name (nor its
    // count or sums): its first rows can be laid out before the rest is read.
    if (d->regions.count() == 1 && !d->regions.listOf(0).isEmpty()) {
        const QString &list = d->regions.listOf(0);
        const QString &flow = d->regions.flowLayout();
        const QStringList before = layoutNames(flow.left(flow.indexOf(RowRegions::regionMarker(0))));
        bool named = false;
        for (const QString &n : before)
            named = named || n == list || (n.startsWith(list) && n.mid(list.size()).startsWith('_'));
        if (!named)
            d->streamed = list;
    }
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

bool Report::run() { return d->run(false); }

bool Report::runFirstPages() { return d->run(true); }

bool Report::Impl::run(bool firstPages)
{
    Impl *d = this;
    if (!d->open)
        return d->fail(d->error.isEmpty() ? QStringLiteral("No report file is open.") : d->error);
    d->error.clear();
    if (!gConn().isOpen())
        return d->fail(QStringLiteral("The report %1 cannot read its data: the store database is not open.")
                           .arg(QFileInfo(d->path).fileName()));
    QHash<QString, QString> runTexts;
    QSet<QString> known;
    for (const auto &[n, k] : d->file.parameters) {
        known.insert(n);
        if (d->inputs.params.contains(n))
            runTexts.insert(n, paramText(d->inputs.params.value(n), k));
    }
    for (auto it = d->fields.cbegin(); it != d->fields.cend(); ++it) {
        known.insert(it.key());
        runTexts.insert(it.key(), it.value());
    }
    const QDateTime now = QDateTime::currentDateTime();
    runTexts.insert(QStringLiteral("printed_date"), shortDate(now.date()));
    runTexts.insert(QStringLiteral("printed_time"), mediumTime(now.time()));
    runTexts.insert(QStringLiteral("report_title"), d->file.title);
    known << "printed_date" << "printed_time" << "report_title" << "key" << "rows" << "sum" << "count";
    const QStringList names = layoutNames(d->file.layout);
    QString fault;
    std::vector<QueryResult> read;
    std::unique_ptr<QueryStream> rest;
    const bool streams = firstPages && !d->streamed.isEmpty();
    if (!runQueries(d->file, d->path, d->inputs, read, known, &fault, streams ? d->streamed : QString(), kFirstRows,
                    streams ? &rest : nullptr))
        return d->fail(fault);
    QStringList unknown;
    for (const QString &n : names)
        if (!known.contains(n))
            unknown << n;
    if (!unknown.isEmpty())
        return d->fail(QStringLiteral("The layout of %1 names %2, which the report does not provide.")
                           .arg(QFileInfo(d->path).fileName(), unknown.join(QStringLiteral(", "))));
    d->forget();
    d->texts = std::move(runTexts);
    mu::mustache &flow = *(d->flowTmpl ? d->flowTmpl : d->tmpl);
    if (rest) {
        // The first rows laid out now, the rest read as the pages are.
        auto st = std::make_shared<ReportStream>();
        st->file = d->file;
        st->regions = d->regions;
        st->paper = d->paper();
        st->orientation = d->orientation();
        st->query = std::move(rest);
        st->texts = d->texts;
        st->first = std::make_shared<Laid>(d->file, st->paper, st->orientation,
                                           fillLayout(d->file, d->regions, flow, read, d->texts));
        st->first->layout->leaveUnnumbered(); // its count of pages is not the report's
        st->results = std::move(read);
        d->stream = std::move(st);
        return true;
    }
    d->results = std::move(read);
    d->filled = fillLayout(d->file, d->regions, flow, d->results, d->texts);
    d->ran = true;
    return true;
}

QString Report::html()
{
    return run() ? d->html() : QString();
}

QString Report::text()
{
    return run() ? lastRunText() : QString();
}

int Report::pageCount()
{
    if (!run())
        return 0;
    std::unique_ptr<ReportJob> job(startLayout(nullptr));
    job->runToEnd();
    return d->pages = job->pageCount();
}

bool Report::writePdf(const QString &file)
{
    if (!run())
        return false;
    std::unique_ptr<ReportJob> job(startPdf(file, nullptr));
    job->runToEnd();
    if (!job->ok())
        return d->fail(job->error());
    d->pages = job->pageCount();
    return true;
}

bool Report::paint(QPrinter *printer)
{
    return run() && paintLastRun(printer);
}

bool Report::paintLastRun(QPrinter *printer)
{
    if (!d->settle(true) || !d->ran)
        return false;
    const std::shared_ptr<Laid> laid = d->layout();
    laid->layout->layOutSome(-1);
    printer->setPageLayout(laid->layout->pageLayout());
    QPainter p;
    if (!p.begin(printer))
        return false;
    const double scale = printer->logicalDpiY() / laid->layout->dpi();
    p.scale(scale, scale);
    for (int i = 0; i < laid->layout->pageCount(); ++i) {
        if (i > 0)
            printer->newPage();
        laid->layout->paintPage(p, i);
    }
    p.end();
    d->pages = laid->layout->pageCount();
    return true;
}

bool Report::hasRun() const { return d->ran || d->stream; }

QString Report::lastRunText() const
{
    if (!d->settle(true) || !d->ran)
        return {};
    QTextDocument doc;
    doc.setHtml(d->html());
    QString t = doc.toPlainText();
    t.replace(QChar(0x00A0), ' ');
    return t;
}

namespace {
// Why nothing can be printed there; "" when the printer is installed.
QString printerFault(const QString &printer)
{
    if (Printers::isInstalled(printer))
        return {};
    return printer.trimmed().isEmpty() ? QStringLiteral("No printer is set up for this document.")
                                       : QStringLiteral("The printer \"%1\" is not installed on this station.").arg(printer);
}
} // namespace

PrintOutcome Report::print(const QString &printer, int copies)
{
    PrintOutcome out;
    out.error = printerFault(printer);
    if (!out.error.isEmpty()) {
        d->error = out.error;
        return out;
    }
    if (!run()) {
        out.error = d->error;
        return out;
    }
    std::unique_ptr<ReportJob> job(startPrint(printer, copies, nullptr));
    job->runToEnd();
    out = job->outcome();
    if (!out.ok)
        d->error = out.error;
    return out;
}

// ---------------------------------------------------------------- ReportJob

struct ReportJob::Impl {
    Kind kind = Kind::Layout;
    std::shared_ptr<Laid> laid;
    // A run still being read: its first pages shown from its first rows
    // until the whole is laid out as far.
    std::shared_ptr<ReportStream> stream;
    int firstPages() const { return stream ? stream->first->layout->pagesBeforeLastListRow() : 0; }
    const LaidOutReport &shown() const
    {
        if (laid && (laid->layout->done() || laid->layout->pagesReady() >= firstPages()))
            return *laid->layout;
        return *stream->first->layout;
    }
    QString title, fileName;      // the document's title; the PDF's file
    QString printer, media;
    int copies = 1;
    bool finished = false, cancelled = false, ok = false;
    QString error;
    PrintOutcome outcome;
    // Writing: into a file beside the PDF's (put in its place when whole),
    // or a temporary one for a print.
    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<QSaveFile> file;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    int written = 0;
    QTimer *timer = nullptr;

    bool writes() const { return kind != Kind::Layout; }
    bool openWriter()
    {
        const QString target = kind == Kind::Pdf ? fileName : tmp->filePath(QStringLiteral("report.pdf"));
        file = std::make_unique<QSaveFile>(target);
        if (!file->open(QIODevice::WriteOnly)) {
            error = QStringLiteral("The PDF file %1 could not be written: %2").arg(target, file->errorString());
            return false;
        }
        writer = std::make_unique<QPdfWriter>(file.get());
        writer->setResolution(300);
        writer->setTitle(title);
        writer->setCreator(QStringLiteral("BrisquelPOS"));
        writer->setPageLayout(laid->layout->pageLayout());
        if (!painter.begin(writer.get())) {
            error = QStringLiteral("The PDF file %1 could not be written.").arg(target);
            return false;
        }
        return true;
    }
    void discard()
    {
        if (painter.isActive())
            painter.end();
        writer.reset();
        if (file)
            file->cancelWriting();
        file.reset();
        tmp.reset();
    }
    // The written file put in place (a PDF) or handed to the printing system.
    bool finishWriting()
    {
        painter.end();
        writer.reset();
        if (!file->commit()) {
            error = QStringLiteral("The PDF file %1 could not be written: %2").arg(file->fileName(), file->errorString());
            file.reset();
            return false;
        }
        const QString path = file->fileName();
        file.reset();
        if (kind == Kind::Pdf)
            return true;
        const Printers::Job job = Printers::submitPdf(printer, path, title, copies, media);
        outcome.ok = job.accepted;
        outcome.jobId = job.id;
        outcome.error = job.error;
        tmp.reset();
        if (!job.accepted)
            error = job.error;
        return job.accepted;
    }
};

ReportJob *Report::startLayout(QObject *parent)
{
    if (d->stream && !d->stream->complete() && !d->stream->failed()) {
        auto impl = std::make_unique<ReportJob::Impl>();
        impl->stream = d->stream;
        impl->title = d->file.title.isEmpty() ? QFileInfo(d->path).baseName() : d->file.title;
        return new ReportJob(std::move(impl), parent);
    }
    d->settle(false);
    if (!d->ran) {
        d->error = d->error.isEmpty() ? QStringLiteral("The report has not been made.") : d->error;
        return nullptr;
    }
    auto impl = std::make_unique<ReportJob::Impl>();
    impl->laid = d->layout();
    impl->title = d->file.title.isEmpty() ? QFileInfo(d->path).baseName() : d->file.title;
    return new ReportJob(std::move(impl), parent);
}

ReportJob *Report::startPdf(const QString &file, QObject *parent)
{
    if (!d->settle(true))
        return nullptr;
    ReportJob *job = startLayout(parent);
    if (job) {
        job->d->kind = ReportJob::Kind::Pdf;
        job->d->fileName = file;
        job->d->title = d->file.title;
    }
    return job;
}

ReportJob *Report::startPrint(const QString &printer, int copies, QObject *parent)
{
    if (const QString fault = printerFault(printer); !fault.isEmpty()) {
        d->error = fault;
        return nullptr;
    }
    if (!d->settle(true))
        return nullptr;
    ReportJob *job = startLayout(parent);
    if (job) {
        job->d->kind = ReportJob::Kind::Print;
        job->d->printer = printer;
        job->d->copies = copies;
        job->d->tmp = std::make_unique<QTemporaryDir>();
        job->d->media = d->file.roll ? QString() : d->paper().key(); // a roll's once it is laid out
    }
    return job;
}

ReportJob::ReportJob(std::unique_ptr<Impl> impl, QObject *parent) : QObject(parent), d(std::move(impl)) {}

ReportJob::~ReportJob()
{
    d->discard();
}

ReportJob::Kind ReportJob::kind() const { return d->kind; }

void ReportJob::start()
{
    if (d->timer || d->finished)
        return;
    // The first slice now: a short report is done at once.
    slice();
    if (d->finished)
        return;
    d->timer = new QTimer(this);
    d->timer->setInterval(0);
    connect(d->timer, &QTimer::timeout, this, &ReportJob::slice);
    d->timer->start();
}

void ReportJob::runToEnd()
{
    if (d->timer)
        d->timer->stop();
    while (!d->finished)
        slice();
}

void ReportJob::cancel()
{
    if (d->finished)
        return;
    d->discard();
    d->cancelled = true;
    d->finished = true;
    d->error = QStringLiteral("Cancelled.");
    if (d->timer)
        d->timer->stop();
    emit finished();
}

// One slice: more of the layout, then of the pages written; the last one
// puts the file in place or hands it to the printing system.
void ReportJob::slice()
{
    if (d->finished)
        return;
    const QDeadlineTimer until(kSliceMs);
    if (d->stream && !d->laid) {
        // The first rows' pages, then the rest of the rows read.
        LaidOutReport &first = *d->stream->first->layout;
        if (!first.done())
            first.layOutSome(kSliceMs);
        else
            d->stream->advance(until);
        if (d->stream->failed()) {
            d->error = d->stream->error;
            d->finished = true;
            if (d->timer)
                d->timer->stop();
            emit progressed();
            emit finished();
            return;
        }
        d->laid = d->stream->laid;
        emit progressed();
        return;
    }
    LaidOutReport &layout = *d->laid->layout;
    bool end = false;
    if (!layout.done()) {
        end = layout.layOutSome(kSliceMs) && !d->writes();
    } else if (!d->writes()) {
        end = true;
    } else {
        if (!d->writer && !d->openWriter()) {
            d->discard();
            end = true;
        } else {
            if (d->kind == Kind::Print && d->media.isEmpty()) {
                // The page of a roll is as long as what it holds.
                const QSizeF mm = layout.pageMm();
                d->media = QStringLiteral("Custom.%1x%2mm").arg(qRound(mm.width())).arg(qCeil(mm.height()));
            }
            for (; d->written < layout.pageCount() && !until.hasExpired(); ++d->written) {
                if (d->written > 0)
                    d->writer->newPage();
                layout.paintPage(d->painter, d->written);
            }
            if (d->written == layout.pageCount()) {
                d->ok = d->finishWriting();
                if (!d->ok)
                    d->discard();
                end = true;
            }
        }
    }
    if (end) {
        if (!d->writes())
            d->ok = true;
        d->finished = true;
        if (d->timer)
            d->timer->stop();
    }
    emit progressed();
    if (end)
        emit finished();
}

bool ReportJob::isFinished() const { return d->finished; }
bool ReportJob::ok() const { return d->ok; }
bool ReportJob::cancelled() const { return d->cancelled; }
QString ReportJob::error() const { return d->error; }
PrintOutcome ReportJob::outcome() const { return d->outcome; }

double ReportJob::progress() const
{
    if (!d->laid)
        return 0.05; // reading the rows: how many there are is not known yet
    const double lay = d->stream ? 0.1 + 0.9 * d->laid->layout->progress() : d->laid->layout->progress();
    if (!d->writes())
        return lay;
    const int pages = d->laid->layout->pageCount();
    return 0.5 * lay + (pages ? 0.5 * d->written / pages : 0);
}

bool ReportJob::laidOut() const { return d->laid && d->laid->layout->done(); }
int ReportJob::pagesReady() const
{
    const LaidOutReport &l = d->shown();
    return d->laid && &l == d->laid->layout.get() ? l.pagesReady() : d->firstPages();
}
int ReportJob::pageCount() const { return d->laid ? d->laid->layout->pageCount() : 0; }
int ReportJob::pagesWritten() const { return d->written; }

QSizeF ReportJob::pageSize() const
{
    return d->shown().pageLayout().fullRectPixels(int(d->shown().dpi())).size();
}

QRectF ReportJob::pageBody() const
{
    return d->shown().pageLayout().paintRectPixels(int(d->shown().dpi()));
}

double ReportJob::dpi() const { return d->shown().dpi(); }

void ReportJob::paintPage(QPainter &p, int page) const
{
    if (page >= 0 && page < pagesReady())
        d->shown().paintPage(p, page);
}

} // namespace pos

