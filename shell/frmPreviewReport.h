#pragma once
// The report viewer: the one window in which the program shows a report
// on screen, to page through, zoom and print from.
//
// A caller of another subsystem opens it by name with its request as a
// value (screencontracts.h), and it shows modally (maximized):
//     Screens::open(Screens::kPreviewReport, this, PreviewRequest{.mode = "ROA", .invoice = id});
// or, with a report the caller prepared itself, beside the caller:
//     Screens::open(Screens::kPreviewReport, this, ReportPreview{report, "Report Preview"});
//
// Modes, their values and files:
//   "Received"          date and time of the receiving                RecWO_PO.rpt
//   "ReceivedHistory"   receivedId                                     RecWO_PO.rpt
//   "ElectronicJournal" invoice; wic asks for the WIC receipt, else
//                       by kind
//   "Management"        none                                           ManagementBalances.rpt
//   "ROA" / "ADJ"       invoice                                        ROA.rpt / Adjustment.rpt
//   "InvoiceLookUp"     invoice; by kind
//   "CustHistory"       invoice; by kind
// By kind: "Sales" CashReceipt.rpt, "ADJ" Adjustment.rpt, "ROA" ROA.rpt,
// "Wic" WicReceipt.rpt, "PaidIn" PaidIn.rpt (paid-outs and drops); another
// kind or another mode shows an empty viewer. The viewer looks at no
// window of its caller: what it shows is in the request.
//
// The report is prepared once per request (not at every activation). A
// missing file or a failed selection shows a message and closes the
// viewer: it never shows an empty or unfiltered report.
//
// The pages are laid out a slice at a time while the viewer stays usable:
// the first page shows as soon as it is laid out, the bar shows how far the
// layout (or a print) is, and Cancel stops a print before anything reaches
// the printer. One print at a time.
#include "report.h"
#include "screencontracts.h"

#include <QDialog>
#include <QPointer>
#include <QScrollArea>
#include <optional>

class QAction;
class QLabel;
class QProgressBar;
class QTimer;

namespace pos {

// The pages of a report, one at a time, scaled to the window's width, to
// the whole page or by a zoom factor; painted from the report's layout as
// they are laid out.
class ReportPageView : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget *parent = nullptr);
    void setJob(ReportJob *job);   // nullptr: no pages
    int pageCount() const;         // the pages laid out so far
    int currentPage() const;       // from 1; 0 without pages
    void setCurrentPage(int page);
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void fitInView();
    void refresh();                // more pages laid out, or all of them

signals:
    void previewChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    QPointer<ReportJob> job_;
    QWidget *sheet_ = nullptr;
    int page_ = 0;
    enum class Fit { Width, Page, Zoom } fit_ = Fit::Width;
    double zoom_ = 1; // screen pixels per layout pixel, when Zoom
    friend class ReportSheet;
};

class frmPreviewReport : public QDialog {
    Q_OBJECT
public:
    explicit frmPreviewReport(QWidget *caller = nullptr, const PreviewRequest &request = {});
    ~frmPreviewReport() override;

    // Loads a viewer for the request and shows it modally (maximized);
    // returns when the user closes it.
    static void Preview(QWidget *caller, const PreviewRequest &request);
    // A report the caller prepared itself (the report menu), shown in a
    // viewer of its own that does not block the caller and goes when it
    // is closed. When the report cannot be made the error is shown and no
    // window opens (nullptr).
    static frmPreviewReport *ShowReport(Report report, const QString &title, QWidget *parent = nullptr);

    // The request; a new one is prepared at the next showing.
    const PreviewRequest &request() const { return request_; }
    void setRequest(const PreviewRequest &request);
    // The request's mode (Label3), key (Label4: the invoice, the receiving
    // or its date) and second key (Label5: the time, or "Wic"), shown
    // hidden for whoever looks; nothing reads them back.
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;

    ReportPageView *crPreview = nullptr;
    QTimer *tmrIL = nullptr;
    QTimer *tmrADJROA = nullptr;
    QLabel *lblPage = nullptr;
    QProgressBar *prgReport = nullptr; // the layout's or the print's progress
    QAction *actCancel = nullptr;      // stops the print under way

    bool hasReport() const;        // a report is in the preview
    QString reportFile() const;    // the file of the request ("" when none)
    QString shownText() const;     // the shown report as plain text
    int preparations() const { return preparations_; }

    void PrintReport();            // the print button: print dialog, then the chosen printer
    ReportJob *layoutJob() const { return layout_; }
    ReportJob *printJob() const { return printing_; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void prepare();
    void present();
    void updatePage();
    void updateProgress();

    Report report_;
    QPointer<ReportJob> layout_, printing_;
    QString file_;
    PreviewRequest request_;
    std::optional<PreviewRequest> preparedFor_;
    bool external_ = false; // a report given by ShowReport, not a mode
    int preparations_ = 0;
};

} // namespace pos
