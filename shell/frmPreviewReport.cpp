#include "frmPreviewReport.h"

#include "dialogs.h"
#include "printers.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace pos {

namespace {
const QString kTitle = QStringLiteral("Report...");

// The receipt of an invoice by its kind; "" for a kind without one.
QString receiptByKind(const QString &kind)
{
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

frmPreviewReport::frmPreviewReport(QWidget *caller, const PreviewRequest &request)
    : QDialog(caller), printer_(QPrinter::HighResolution)
{
    setObjectName("frmPreviewReport");
    setWindowTitle("Preview Report");
    setAttribute(Qt::WA_DeleteOnClose, false);
    printer_.setResolution(300);

    Label3 = new QLabel("Label3", this);
    Label3->setObjectName("Label3");
    Label4 = new QLabel("Label4", this);
    Label4->setObjectName("Label4");
    Label5 = new QLabel("Label5", this);
    Label5->setObjectName("Label5");
    for (QLabel *l : {Label3, Label4, Label5})
        l->hide();
    setRequest(request);

    crPreview = new QPrintPreviewWidget(&printer_, this);
    crPreview->setObjectName("crPreview");
    crPreview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    crPreview->setEnabled(false);
    connect(crPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) {
        if (report_.hasRun())
            report_.paintLastRun(p);
    });
    connect(crPreview, &QPrintPreviewWidget::previewChanged, this, &frmPreviewReport::updatePage);

    auto *bar = new QToolBar(this);
    bar->setObjectName("tbPreview");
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
    frmPreviewReport viewer(caller, request);
    viewer.setWindowState(viewer.windowState() | Qt::WindowMaximized);
    viewer.exec();
}

void frmPreviewReport::setRequest(const PreviewRequest &request)
{
    request_ = request;
    Label3->setText(request.mode.isEmpty() ? QStringLiteral("Label3") : request.mode);
    QString key = !request.receivedId.isEmpty() ? request.receivedId : request.invoice;
    if (key.isEmpty() && request.date.isValid())
        key = request.date.toString(QStringLiteral("M/d/yyyy"));
    Label4->setText(key.isEmpty() ? QStringLiteral("Label4") : key);
    const QString second = request.wic ? QStringLiteral("Wic") : request.time;
    Label5->setText(second.isEmpty() ? QStringLiteral("Label5") : second);
}

frmPreviewReport *frmPreviewReport::ShowReport(Report report, const QString &title, QWidget *parent)
{
    if (!report.run()) {
        Ui::msgBox(report.error(), Ui::Buttons::Ok, Ui::Icon::Warning, kTitle, parent);
        return nullptr;
    }
    auto *viewer = new frmPreviewReport(parent);
    viewer->setAttribute(Qt::WA_DeleteOnClose, true);
    viewer->setModal(false);
    viewer->setWindowTitle(title);
    viewer->external_ = true;
    viewer->file_ = QFileInfo(report.path()).fileName();
    viewer->report_ = std::move(report);
    viewer->setWindowState(viewer->windowState() | Qt::WindowMaximized);
    viewer->show();
    viewer->present();
    return viewer;
}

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
    tmrIL->stop();
    tmrADJROA->stop();
    crPreview->setEnabled(false);
    report_ = Report();
    file_.clear();

    const PreviewRequest &r = request_;
    QVariantMap params;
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
    for (auto it = params.cbegin(); ok && it != params.cend(); ++it)
        ok = report_.setParameter(it.key(), it.value());
    ok = ok && report_.run();
    if (!ok) {
        const QString why = report_.error();
        report_ = Report();
        // No empty or unfiltered report: say why and close.
        QTimer::singleShot(0, this, [this, why] {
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

void frmPreviewReport::present()
{
    crPreview->setEnabled(true);
    crPreview->updatePreview();
    crPreview->setCurrentPage(1);
    updatePage();
}

void frmPreviewReport::updatePage()
{
    if (!crPreview->isEnabled() || crPreview->pageCount() == 0) {
        lblPage->setText(QString());
        return;
    }
    lblPage->setText(QStringLiteral("Page %1 of %2").arg(crPreview->currentPage()).arg(crPreview->pageCount()));
}

void frmPreviewReport::PrintReport()
{
    if (!hasReport())
        return;
    QPrinter chosen(QPrinter::HighResolution);
    const QString target = Printers::target();
    if (!target.isEmpty())
        chosen.setPrinterName(target);
    QPrintDialog dialog(&chosen, this);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PrintOutcome out = report_.print(chosen.printerName(), chosen.copyCount());
    if (!out.ok)
        Ui::msgBox(out.error, Ui::Buttons::Ok, Ui::Icon::Warning, QStringLiteral("Print..."), this);
}

} // namespace pos
