/*
 * Turns a request or a ready-made report into pages on screen, and prints them. A request is
 * stored first and prepared when the window shows: the report file is opened, given its parameters
 * and run, then present() starts a layout job whose progress signals feed pages into the view. A
 * ready-made report skips the preparation and goes straight to present(). Layout and print are
 * separate jobs held in guarded pointers, and the page label, progress bar and Cancel button are
 * derived from them. The enabled state of the view doubles as the mark that a report has been
 * presented, so it must change together with the job.
 */
#include "frmPreviewReport.h"

#include "dialogs.h"
#include "printers.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace pos {

namespace {
const QString kTitle = QStringLiteral("Report...");

// The receipt of an invoice by its kind; "" for a kind without one.
QString receiptByKind(const QString &kind)
{
    // The comparison is exact and case-sensitive: "Wic" finds its receipt, "WIC" falls through to
    // the empty name, which prepare() takes as nothing to show.
    if (kind == QLatin1String("Sales"))
        return QStringLiteral("CashReceipt.rpt");
    if (kind == QLatin1String("ADJ"))
        return QStringLiteral("Adjustment.rpt");
    if (kind == QLatin1String("ROA"))
        return QStringLiteral("ROA.rpt");
    if (kind == QLatin1String("Wic"))
        return QStringLiteral("WicReceipt.rpt");
    if (kind == QLatin1String("PaidIn"))
        return QStringLiteral("PaidIn.rpt");
    return {};
}

} // namespace

// The sheet of the current page, as large as the view shows it.
class ReportSheet : public QWidget {
public:
    explicit ReportSheet(ReportPageView *view) : QWidget(view), view_(view) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        ReportJob *job = view_->job_;
        // The job pointer clears itself when the job is deleted, so a repaint between two jobs
        // leaves a plain white sheet. The width test also keeps the division below from dividing
        // by zero.
        if (!job || view_->page_ < 1 || job->pageSize().width() <= 0)
            return;
        const double scale = width() / job->pageSize().width();
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
        // The shift comes after the scaling, so it is in page units: with a sheet 800 wide for a
        // page 1000 wide the scale is 0.8, and a body starting at 50 lands at pixel 40.
        p.translate(job->pageBody().topLeft());
        // The view counts pages from 1, the job from 0.
        job->paintPage(p, view_->page_ - 1);
    }

private:
    ReportPageView *view_;
};

ReportPageView::ReportPageView(QWidget *parent) : QScrollArea(parent)
{
    sheet_ = new ReportSheet(this);
    // The scroll area takes ownership of the sheet and, not being set to resize its widget, leaves
    // the sheet's size to place().
    setWidget(sheet_);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    place();
}

void ReportPageView::setJob(ReportJob *job)
{
    job_ = job;
    // A new job starts at its first page if one is ready. Otherwise the page stays 0, meaning
    // nothing to paint, until refresh() finds the first page.
    page_ = job && job->pagesReady() > 0 ? 1 : 0;
    place();
    emit previewChanged();
}

int ReportPageView::pageCount() const { return job_ ? job_->pagesReady() : 0; }

int ReportPageView::currentPage() const { return page_; }

void ReportPageView::setCurrentPage(int page)
{
    const int pages = pageCount();
    if (pages == 0)
        return;
    // Callers may pass a page out of range, as Previous and Next do at the ends: with 5 pages
    // ready, 0 becomes 1 and 6 becomes 5. During layout the upper limit is the pages laid out so
    // far.
    page_ = qBound(1, page, pages);
    verticalScrollBar()->setValue(0);
    sheet_->update();
    emit previewChanged();
}

void ReportPageView::zoomIn()
{
    // When leaving a fit mode, the zoom starts from the size now on screen, so the step does not
    // jump: a sheet 600 wide for a page 800 wide gives 0.75, and one step in gives 0.9375.
    if (fit_ != Fit::Zoom && job_ && job_->pageSize().width() > 0)
        zoom_ = sheet_->width() / job_->pageSize().width();
    fit_ = Fit::Zoom;
    zoom_ = qMin(zoom_ * 1.25, 4.0);
    place();
}

void ReportPageView::zoomOut()
{
    if (fit_ != Fit::Zoom && job_ && job_->pageSize().width() > 0)
        zoom_ = sheet_->width() / job_->pageSize().width();
    fit_ = Fit::Zoom;
    // The lower limit is the same as in place(), so the stored factor does not sink below what is
    // shown and the next step in has a visible effect.
    zoom_ = qMax(zoom_ / 1.25, 0.02);
    place();
}

void ReportPageView::fitToWidth()
{
    fit_ = Fit::Width;
    place();
}

void ReportPageView::fitInView()
{
    fit_ = Fit::Page;
    place();
}

void ReportPageView::refresh()
{
    // Only a view without a page moves to page 1; a reader already on a later page stays there
    // while more pages arrive.
    if (page_ == 0 && pageCount() > 0)
        page_ = 1;
    place();
    emit previewChanged();
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    // The base class goes first; the fit modes then measure the viewport anew.
    QScrollArea::resizeEvent(event);
    place();
}

// Sizes the sheet for the current fit mode; the painting derives its scale from that width.
// Everything that changes the mode, zoom, job or window size must end here.
void ReportPageView::place()
{
    const QSizeF page = job_ && page_ > 0 ? job_->pageSize() : QSizeF();
    if (page.width() <= 0 || page.height() <= 0) {
        sheet_->resize(0, 0);
        return;
    }
    // Leaves 16 pixels free each way. A viewport of 816 by 616 gives room for 800 by 600: a page
    // of 1000 by 1500 is scaled by 0.8 to fit the width, but by 0.4, the smaller ratio, to show
    // whole.
    const QSize room = viewport()->size() - QSize(16, 16);
    double scale = zoom_;
    if (fit_ == Fit::Width)
        scale = room.width() / page.width();
    else if (fit_ == Fit::Page)
        scale = qMin(room.width() / page.width(), room.height() / page.height());
    // A viewport smaller than the margin makes the room zero or negative; the floor keeps the
    // scale positive.
    scale = qMax(scale, 0.02);
    sheet_->resize(qMax(1, qRound(page.width() * scale)), qMax(1, qRound(page.height() * scale)));
    sheet_->update();
}

frmPreviewReport::frmPreviewReport(QWidget *caller, const PreviewRequest &request)
    : QDialog(caller)
{
    setObjectName("frmPreviewReport");
    setWindowTitle("Preview Report");
    setAttribute(Qt::WA_DeleteOnClose, false);

    Label3 = new QLabel("Label3", this);
    Label3->setObjectName("Label3");
    Label4 = new QLabel("Label4", this);
    Label4->setObjectName("Label4");
    Label5 = new QLabel("Label5", this);
    Label5->setObjectName("Label5");
    for (QLabel *l : {Label3, Label4, Label5})
        l->hide();
    // Writes into the three labels, so they must exist by now.
    setRequest(request);

    crPreview = new ReportPageView(this);
    crPreview->setObjectName("crPreview");
    // Disabled means no report is presented yet; hasReport() and updatePage() rely on it, and
    // present() enables it.
    crPreview->setEnabled(false);
    connect(crPreview, &ReportPageView::previewChanged, this, &frmPreviewReport::updatePage);

    auto *bar = new QToolBar(this);
    bar->setObjectName("tbPreview");
    // The object name matters beyond looks: updateProgress() finds the print action by it.
    auto act = [&](const QString &name, const QString &text, const QKeySequence &key, auto fn) {
        QAction *a = bar->addAction(text, this, fn);
        a->setObjectName(name);
        a->setShortcut(key);
        return a;
    };
    act("actFirst", "|< First", QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { crPreview->setCurrentPage(1); updatePage(); });
    act("actPrevious", "< Previous", QKeySequence(Qt::Key_PageUp), [this] { crPreview->setCurrentPage(crPreview->currentPage() - 1); updatePage(); });
    act("actNext", "Next >", QKeySequence(Qt::Key_PageDown), [this] { crPreview->setCurrentPage(crPreview->currentPage() + 1); updatePage(); });
    act("actLast", "Last >|", QKeySequence(Qt::CTRL | Qt::Key_End), [this] { crPreview->setCurrentPage(crPreview->pageCount()); updatePage(); });
    lblPage = new QLabel(this);
    lblPage->setObjectName("lblPage");
    lblPage->setMinimumWidth(90);
    lblPage->setAlignment(Qt::AlignCenter);
    bar->addWidget(lblPage);
    bar->addSeparator();
    act("actZoomIn", "Zoom +", QKeySequence(Qt::Key_Plus), [this] { crPreview->zoomIn(); });
    act("actZoomOut", "Zoom -", QKeySequence(Qt::Key_Minus), [this] { crPreview->zoomOut(); });
    act("actFitWidth", "Page width", QKeySequence(), [this] { crPreview->fitToWidth(); });
    act("actWholePage", "Whole page", QKeySequence(), [this] { crPreview->fitInView(); });
    bar->addSeparator();
    act("actPrint", "Print...", QKeySequence(Qt::CTRL | Qt::Key_P), [this] { PrintReport(); });
    prgReport = new QProgressBar(this);
    prgReport->setObjectName("prgReport");
    prgReport->setRange(0, 100);
    prgReport->setMaximumWidth(220);
    prgReport->setVisible(false);
    bar->addWidget(prgReport);
    actCancel = act("actCancel", "Cancel print", QKeySequence(), [this] {
        // This asks the job to stop; printing_ itself is cleared by the finished handler in
        // PrintReport().
        if (printing_)
            printing_->cancel();
    });
    actCancel->setVisible(false);
    act("actClose", "Close (F11)", QKeySequence(Qt::Key_F11), [this] { close(); });

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(bar);
    lay->addWidget(crPreview, 1);
    resize(900, 700);

    tmrIL = new QTimer(this);
    tmrIL->setObjectName("tmrIL");
    tmrADJROA = new QTimer(this);
    tmrADJROA->setObjectName("tmrADJROA");
    // Both timers lead to present() after half a second, and prepare() starts at most one of them.
    // Single shot, so one preparation is presented once.
    for (QTimer *t : {tmrIL, tmrADJROA}) {
        t->setInterval(500);
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, &frmPreviewReport::present);
    }
    updatePage();
}

frmPreviewReport::~frmPreviewReport() = default;

void frmPreviewReport::Preview(QWidget *caller, const PreviewRequest &request)
{
    // The viewer lives on the stack, so it must not delete itself on closing. Running the dialog
    // shows it, and showEvent() then prepares the request.
    frmPreviewReport viewer(caller, request);
    viewer.setWindowState(viewer.windowState() | Qt::WindowMaximized);
    viewer.exec();
}

void frmPreviewReport::setRequest(const PreviewRequest &request)
{
    request_ = request;
    Label3->setText(request.mode.isEmpty() ? QStringLiteral("Label3") : request.mode);
    // The first value present wins: the receiving, then the invoice, then the date, so 5 March
    // 2024 reads "3/5/2024". With none of them the label keeps its own name.
    QString key = !request.receivedId.isEmpty() ? request.receivedId : request.invoice;
    if (key.isEmpty() && request.date.isValid())
        key = request.date.toString(QStringLiteral("M/d/yyyy"));
    Label4->setText(key.isEmpty() ? QStringLiteral("Label4") : key);
    const QString second = request.wic ? QStringLiteral("Wic") : request.time;
    Label5->setText(second.isEmpty() ? QStringLiteral("Label5") : second);
}

frmPreviewReport *frmPreviewReport::ShowReport(Report report, const QString &title, QWidget *parent)
{
    // Run before any window exists, so a failure leaves nothing to close.
    if (!report.runFirstPages()) {
        Ui::msgBox(report.error(), Ui::Buttons::Ok, Ui::Icon::Warning, kTitle, parent);
        return nullptr;
    }
    auto *viewer = new frmPreviewReport(parent);
    // The viewer deletes itself when closed, so the returned pointer must not be used after that.
    viewer->setAttribute(Qt::WA_DeleteOnClose, true);
    viewer->setModal(false);
    viewer->setWindowTitle(title);
    // Must be set before show(): otherwise showEvent() would prepare the empty request and replace
    // the report handed over here.
    viewer->external_ = true;
    viewer->file_ = QFileInfo(report.path()).fileName();
    viewer->report_ = std::move(report);
    viewer->setWindowState(viewer->windowState() | Qt::WindowMaximized);
    viewer->show();
    viewer->present();
    return viewer;
}

// Both tests are needed: during the half-second delay the report has already run, but the preview
// is still disabled.
bool frmPreviewReport::hasReport() const { return crPreview->isEnabled() && report_.hasRun(); }

QString frmPreviewReport::reportFile() const { return file_; }

QString frmPreviewReport::shownText() const { return hasReport() ? report_.lastRunText() : QString(); }

void frmPreviewReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (external_)
        return;
    // One preparation per request: showing or activating the window again
    // with the same request keeps the report (and its page) as it is.
    if (preparedFor_ == request_)
        return;
    // Noted before preparing, so a request that failed is not tried again when the same one is
    // shown. The empty initial value differs from any request, even a default one.
    preparedFor_ = request_;
    prepare();
}

void frmPreviewReport::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F11) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPreviewReport::prepare()
{
    ++preparations_;
    // A timer still waiting from the previous request would present the new report too early. The
    // view then lets go of the old job before it is deleted, and the job goes before its report is
    // replaced.
    tmrIL->stop();
    tmrADJROA->stop();
    crPreview->setEnabled(false);
    crPreview->setJob(nullptr);
    delete layout_;
    report_ = Report();
    file_.clear();

    const PreviewRequest &r = request_;
    QVariantMap params;
    // Stays null for the modes that present at once; the receipt modes choose one of the two
    // timers.
    QTimer *delay = nullptr;
    if (r.mode == QLatin1String("Received")) {
        file_ = "RecWO_PO.rpt";
        params.insert("Date", r.date);
        params.insert("Time", r.time);
    } else if (r.mode == QLatin1String("ReceivedHistory")) {
        file_ = "RecWO_PO.rpt";
        params.insert("ReceivedID", r.receivedId);
    } else if (r.mode == QLatin1String("ElectronicJournal")) {
        file_ = r.wic ? QStringLiteral("WicReceipt.rpt") : receiptByKind(r.kind);
        params.insert("InvoiceID", r.invoice);
        delay = tmrIL;
    } else if (r.mode == QLatin1String("Management")) {
        file_ = "ManagementBalances.rpt";
    } else if (r.mode == QLatin1String("ROA") || r.mode == QLatin1String("ADJ")) {
        file_ = r.mode == QLatin1String("ROA") ? QStringLiteral("ROA.rpt") : QStringLiteral("Adjustment.rpt");
        params.insert("InvoiceID", r.invoice);
        delay = tmrADJROA;
    } else if (r.mode == QLatin1String("InvoiceLookUp") || r.mode == QLatin1String("CustHistory")) {
        file_ = receiptByKind(r.kind);
        params.insert("InvoiceID", r.invoice);
        delay = tmrIL;
    }
    if (file_.isEmpty()) {
        updatePage();
        return; // nothing asked for: an empty viewer
    }

    bool ok = report_.open(file_);
    // Stops at the first parameter refused, so the error read below belongs to the step that
    // failed.
    for (auto it = params.cbegin(); ok && it != params.cend(); ++it)
        ok = report_.setParameter(it.key(), it.value());
    ok = ok && report_.run();
    if (!ok) {
        // Taken before the report is replaced, which would lose the text.
        const QString why = report_.error();
        report_ = Report();
        // No empty or unfiltered report: say why and close.
        QTimer::singleShot(0, this, [this, why] {
            // This runs from the event loop, once showEvent() has returned, so the window is not
            // closed in the middle of being shown. It is dropped if the viewer is destroyed first.
            Ui::msgBox(why, Ui::Buttons::Ok, Ui::Icon::Warning, kTitle, this);
            reject();
        });
        return;
    }
    if (delay)
        delay->start();
    else
        present();
}

// Lays the pages out a slice at a time; the first shows once it is laid
// out (at once for a short report).
void frmPreviewReport::present()
{
    // Enabled before the job is set, because setJob() triggers updatePage(), which leaves the
    // label blank for a disabled view.
    crPreview->setEnabled(true);
    delete layout_;
    layout_ = report_.startLayout(this);
    if (!layout_)
        return;
    // Connected before start(), so that progress made during the start itself is not missed.
    connect(layout_, &ReportJob::progressed, this, [this] {
        crPreview->refresh();
        updateProgress();
    });
    ReportJob *job = layout_;
    connect(layout_, &ReportJob::finished, this, [this, job] {
        // The rest of a long list could not be read: no report that looks whole.
        if (!job->ok() && !job->cancelled()) {
            // The pages are withdrawn before the message, which would otherwise stand in front of
            // a partial list.
            crPreview->setJob(nullptr);
            Ui::msgBox(job->error(), Ui::Buttons::Ok, Ui::Icon::Warning, kTitle, this);
        }
    });
    crPreview->setJob(layout_);
    layout_->start();
    updatePage();
    updateProgress();
}

void frmPreviewReport::updatePage()
{
    if (!crPreview->isEnabled() || crPreview->pageCount() == 0) {
        lblPage->setText(QString());
        return;
    }
    // While the layout goes on, the pages so far.
    const bool all = layout_ && layout_->laidOut();
    // With 7 pages laid out so far, the second reads "Page 2 of 7+"; once the layout ends at 9 it
    // reads "Page 2 of 9".
    lblPage->setText(QStringLiteral("Page %1 of %2%3")
                         .arg(crPreview->currentPage())
                         .arg(crPreview->pageCount())
                         .arg(all ? QString() : QStringLiteral("+")));
}

void frmPreviewReport::updateProgress()
{
    // A print takes the bar over from a layout still running; when the print ends, the bar falls
    // back to the layout.
    ReportJob *job = printing_ ? printing_.data() : layout_.data();
    const bool busy = job && !job->isFinished();
    prgReport->setVisible(busy);
    if (busy) {
        // The job reports a fraction: 0.42 shows as 42 on the bar's 0 to 100 range.
        prgReport->setValue(qRound(job->progress() * 100));
        prgReport->setFormat(printing_ ? QStringLiteral("Printing %p%") : QStringLiteral("Laying out %p%"));
    }
    actCancel->setVisible(bool(printing_));
    findChild<QAction *>("actPrint")->setEnabled(!printing_);
}

void frmPreviewReport::PrintReport()
{
    if (!hasReport())
        return;
    QPrinter chosen(QPrinter::HighResolution);
    const QString target = Printers::target();
    // Without a configured printer, the dialog starts from the system's default.
    if (!target.isEmpty())
        chosen.setPrinterName(target);
    QPrintDialog dialog(&chosen, this);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    // The dialog runs its own event loop, so a print may have started meanwhile; that is why
    // printing_ is tested after it and not before.
    if (dialog.exec() != QDialog::Accepted || printing_)
        return;
    // One print at a time, a slice at a time: the viewer stays usable and
    // Cancel stops it before anything reaches the printer.
    printing_ = report_.startPrint(chosen.printerName(), chosen.copyCount(), this);
    if (!printing_) {
        Ui::msgBox(report_.error(), Ui::Buttons::Ok, Ui::Icon::Warning, QStringLiteral("Print..."), this);
        return;
    }
    ReportJob *job = printing_;
    connect(job, &ReportJob::progressed, this, &frmPreviewReport::updateProgress);
    connect(job, &ReportJob::finished, this, [this, job] {
        // printing_ is still set while the message is open, so no second print can start behind
        // it.
        if (!job->ok() && !job->cancelled())
            Ui::msgBox(job->error(), Ui::Buttons::Ok, Ui::Icon::Warning, QStringLiteral("Print..."), this);
        printing_ = nullptr;
        // Deleted later because the job is still emitting this very signal.
        job->deleteLater();
        updateProgress();
    });
    job->start();
    updateProgress();
}

} // namespace pos
