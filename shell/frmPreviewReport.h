#pragma once
// The report viewer: the one window in which the program shows a report
// on screen, to page through, zoom and print from.
//
// The caller fills the request and shows the viewer modally:
//     frmPreviewReport::Preview(this, "ROA", QString::number(invoiceId));
// or, where a mode reads shared values or the caller's own list,
//     previewValues().gPreviewInvoiceType = "Sales";
//     previewValues().gPreviewInvoiceID = id;
//     frmPreviewReport::Preview(this, "CustHistory");
//
// Modes (Label3), their keys and files:
//   "Received"          Label4 receiving date, Label5 receiving time  RecWO_PO.rpt
//   "ReceivedHistory"   Label4 receiving identifier                    RecWO_PO.rpt
//   "ElectronicJournal" the caller's grid mshInvoices, current row,
//                       column 2; Label5 changed ("Wic") asks for the
//                       WIC receipt, else by gPreviewInvoiceType
//   "Management"        none                                           ManagementBalances.rpt
//   "ROA" / "ADJ"       Label4 invoice number                          ROA.rpt / Adjustment.rpt
//   "InvoiceLookUp"     the caller's list lstInvoices, selected item;
//                       by gPreviewInvoiceType
//   "CustHistory"       gPreviewInvoiceID; by gPreviewInvoiceType
// By gPreviewInvoiceType: "Sales" CashReceipt.rpt, "ADJ" Adjustment.rpt,
// "ROA" ROA.rpt, "Wic" WicReceipt.rpt, "PaidIn" PaidIn.rpt (paid-outs and
// drops); another kind or another mode shows an empty viewer.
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

#include <QDialog>
#include <QPointer>
#include <QScrollArea>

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

// Values that callers set before they open the viewer on an invoice.
struct PreviewValues {
    QString gPreviewInvoiceType;  // "Sales", "ADJ", "ROA", "Wic" or "PaidIn"
    double gPreviewInvoiceID = 0; // the invoice of mode "CustHistory"
};
PreviewValues &previewValues();

class frmPreviewReport : public QDialog {
    Q_OBJECT
public:
    explicit frmPreviewReport(QWidget *caller = nullptr);
    ~frmPreviewReport() override;

    // Loads a viewer, writes the mode and keys and shows it modally
    // (maximized); returns when the user closes it.
    static void Preview(QWidget *caller, const QString &mode, const QString &key = QString(),
                        const QString &key2 = QString());
    // A report the caller prepared itself (the report menu), shown in a
    // viewer of its own that does not block the caller and goes when it
    // is closed. When the report cannot be made the error is shown and no
    // window opens (nullptr).
    static frmPreviewReport *ShowReport(Report report, const QString &title, QWidget *parent = nullptr);

    // The request, as the caller fills it.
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
    QString callerSelection(const QString &name) const;

    QWidget *caller_ = nullptr;
    Report report_;
    QPointer<ReportJob> layout_, printing_;
    QString file_;
    QString preparedFor_;
    bool external_ = false; // a report given by ShowReport, not a mode
    int preparations_ = 0;
};

} // namespace pos
