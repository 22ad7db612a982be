#pragma once
// The report engine: receipts, slips, tickets and reports laid out in
// report files beside the program.
//
// A report file ("CashReceipt.rpt" ...) is a text file of sections (the
// README's "Report files" section describes it for the store):
//   [report]            title, paper ("roll 72mm", "Letter", "A4" ...),
//                       orientation, margins, font, page numbers
//   [parameters]        the typed values a caller must give ("InvoiceID: integer")
//   [fields]            named texts a caller may fill (store name, title ...)
//   [query NAME]        column kinds, sums and grouping, then one SELECT whose
//                       ":Parameter" marks are bound, never spliced
//   [query NAME when P] the variant used when parameter P is given
//   [layout]            HTML with Mustache tags: {{field}}, {{#NAME}}...{{/NAME}}
//
// Use
//     Report r;
//     if (!r.open("CashReceipt.rpt")) show(r.error());
//     r.setParameter("InvoiceID", 1234);        // typed; bound into the queries
//     r.setField("xcp", storeName);              // unknown field names are ignored
//     PrintOutcome p = r.print("Receipt", 2);   // no dialog; p.ok / p.error
//     r.writePdf(path);  r.text();  frmPreviewReport shows it on screen.
//     ReportJob *job = r.startPdf(path, this);  // a slice at a time, see ReportJob
//
// Contract
// - open() finds the file by name: in the station's receipt set first
//   ("40ColumnReports" or "80ColumnReports" by the setting Report/Cols),
//   then in the reports folder itself; a name with a folder ("Reports/x.rpt")
//   is taken from the reports folder. Names compare without regard to case
//   and ".rpt" is added when missing. open() checks the file: its sections,
//   its parameter kinds, the ":marks" of its queries and the layout's tags.
// - setParameter() refuses a name the file does not declare and a value
//   that is not of the declared kind (the error says which).
// - Every run (text, html, writePdf, print, the preview) runs the queries
//   afresh on the shared connection. A missing parameter, a failing query or
//   a layout tag that names nothing the file provides fails the run with an
//   error text; a failed run never produces output, so a selection that
//   fails never shows every record.
// - Money and quantity columns (BIGINT ten-thousandths) are shown formatted
//   ("$1,234.50", "2.5"); sums and groups are computed here, exactly.
// - A receipt roll's page is as long as its content; other papers break
//   into pages, laid out page by page (the cost grows with the rows and no
//   more): a long table's rows never break across pages (unless a row is
//   taller than a page), and the rows of its <thead> repeat at the top of
//   every page it goes on to, as QTextDocument repeats them. The rows of a
//   list ({{#lines}}...{{/lines}}) in a table of the layout are laid out
//   from the query's rows as they are, not written out as HTML first.
#include <QDate>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;

namespace pos {

// Where report files are.
namespace ReportFiles {
// The reports folder (beside the program; BRISQUELPOS_DATA_DIR/reports
// when that variable is set).
QString folder();
// "40ColumnReports" or "80ColumnReports", by Report/Cols ("40" when missing).
QString receiptSet();
// The full path of a report file, or "" when there is none (see open()).
QString locate(const QString &name);
}

struct PrintOutcome {
    bool ok = false;  // the printing system accepted the job
    int jobId = 0;
    QString error;    // what went wrong, for the caller's message
};

class ReportJob;

class Report {
public:
    Report();
    ~Report();
    Report(Report &&) noexcept;            // leaves an empty Report behind
    Report &operator=(Report &&) noexcept;

    // Opens and checks a report file; false with error() when it is missing
    // or not a valid report file.
    bool open(const QString &name);
    bool isOpen() const;
    QString error() const;
    QString path() const;
    QString title() const;        // [report] title
    QStringList parameters() const;
    QStringList fields() const;

    // A declared parameter's value: integer (int, qlonglong or digits),
    // number / money / quantity (Money, Quantity or a number text), text,
    // date (QDate or ISO text), flag (bool, "True"/"False").
    bool setParameter(const QString &name, const QVariant &value);
    void clearParameter(const QString &name);
    // A declared field's text, shown as given (no quoting of any kind);
    // false (and nothing changes) for a name the file does not declare.
    bool setField(const QString &name, const QString &text);

    // The data of one query supplied by the program (the report menu builds
    // its own selection): the file declares [query NAME] with the column
    // kinds and no SELECT; the values are bound like parameters.
    bool setQuery(const QString &name, const QString &sql, const QVariantList &values = {});

    // Rows the program holds in memory, in place of the query of that name
    // (any of its variants, which then needs no parameter): the values in
    // the stored form of the declared kinds (money and quantities as
    // ten-thousandths), in the order of `columns`; computed columns, sums
    // and groups apply as to rows read. Nothing is read or written.
    bool setRows(const QString &name, const QStringList &columns, std::vector<QVariantList> rows);

    // Paper of a paged report, in place of the file's (the report menu's
    // catalogue sets it); a roll keeps its width.
    void setPaper(const QPageSize &size, QPageLayout::Orientation orientation);
    // The paper the report is laid out on: the file's, or the one set.
    QPageSize paper() const;
    QPageLayout::Orientation orientation() const;

    // Runs the queries and fills the layout; false with error().
    bool run();
    // As run(), for the viewer: a long list shown in one table of the
    // layout (with no mention of it in the text before) is read only as far
    // as its first pages, and startLayout()'s job lays those out at once,
    // then reads the rest a slice at a time and lays the whole out, its
    // group totals and sums at the end of their groups. Its pages are those
    // of run() (its first ones shown early only where the table gives its
    // columns' widths, which more rows do not change). Everything else that needs the data (text, print, PDF)
    // reads the rest first.
    bool runFirstPages();
    QString html();           // the filled layout ("" after a failed run)
    QString text();           // the filled layout as plain text, for tests and logs
    int pageCount();          // pages of the last run (0 after a failed one)

    bool writePdf(const QString &file);
    // Prints on the printer of that name with copies, without a dialog.
    PrintOutcome print(const QString &printer, int copies);
    // Lays the filled report out on a printer or PDF writer and paints it
    // (the viewer's preview and print use it). False when the run fails.
    bool paint(QPrinter *printer);
    // The last successful run again, without reading the data anew (the
    // viewer prepares once and pages and zooms on that); false when there
    // was none.
    bool paintLastRun(QPrinter *printer);
    QString lastRunText() const;
    bool hasRun() const;

    // The last successful run's output, made a slice at a time from the
    // event loop (see ReportJob), owned by `parent`; nullptr when there was
    // no successful run (error() says why). The job keeps what it needs:
    // the report may go, or run again, meanwhile.
    ReportJob *startLayout(QObject *parent);       // the pages, for the viewer
    ReportJob *startPdf(const QString &file, QObject *parent);
    ReportJob *startPrint(const QString &printer, int copies, QObject *parent);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The output of a run made a slice at a time from the event loop, so that
// the window that asked for it stays responsive and shows how far it is:
// the layout alone (the viewer paints each page as soon as it is laid
// out), a PDF file, or a print. A slice takes some 30 ms, and the one that
// lays out the first page ends there; progressed() follows each slice,
// finished() the last. cancel() stops it: a cancelled
// PDF leaves no file (not even a part of one), a cancelled print sends
// nothing to the printer. The job never runs an event loop of its own.
class ReportJob : public QObject {
    Q_OBJECT
public:
    enum class Kind { Layout, Pdf, Print };
    ~ReportJob() override;

    Kind kind() const;
    void start();          // the first slice now, the others from the event loop
    void runToEnd();       // all of it now, without the event loop
    void cancel();         // finished() follows; nothing more is done
    bool isFinished() const;
    bool ok() const;       // done, written or accepted by the printing system
    bool cancelled() const;
    QString error() const;
    PrintOutcome outcome() const; // of a print

    double progress() const;      // 0 .. 1
    bool laidOut() const;         // every page is laid out
    int pagesReady() const;       // pages laid out whole so far
    int pageCount() const;        // 0 until every page is laid out
    int pagesWritten() const;     // of a PDF or print
    // The sheet and its body (within the margins, where paintPage()
    // paints) in the layout's pixels, dpi() to the inch; for the viewer.
    QSizeF pageSize() const;
    QRectF pageBody() const;
    double dpi() const;
    void paintPage(QPainter &p, int page) const;

signals:
    void progressed();
    void finished();

private:
    friend class Report;
    struct Impl;
    explicit ReportJob(std::unique_ptr<Impl> impl, QObject *parent);
    void slice();
    std::unique_ptr<Impl> d;
};

} // namespace pos
