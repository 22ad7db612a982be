#pragma once
// The report parameter form: one window for every report of the report
// menu, laid out from the [~ReportPopup] row of the current form number
// (gFormID): a date range, two list parameters ("All" or "Specific" values
// chosen from a selection list) and a number with an operator. "&Generate
// Report" composes the report's query with the choices as bound values,
// lets the user choose the report's layout file and shows the report in the
// viewer; form 901 writes the WIC export file instead.
#include "catalogue.h"
#include "querycomposer.h"
#include "selectionlist.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pos {

// A label that reacts to a click, as the form's links do.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

class frmReportParameter : public QDialog {
    Q_OBJECT
public:
    explicit frmReportParameter(QWidget *parent = nullptr);
    ~frmReportParameter() override;

    QWidget *picTop = nullptr, *lineTop = nullptr, *picDateRange = nullptr, *PictureDate = nullptr;
    QWidget *picPara1 = nullptr, *picPara2 = nullptr, *picPara3 = nullptr, *linebott = nullptr;
    QWidget *picBott = nullptr, *picCmd = nullptr;
    QLabel *lblTitle = nullptr, *lblInfo = nullptr;
    ClickLabel *lblDateRange = nullptr;
    QDateEdit *msk1 = nullptr, *msk2 = nullptr;
    QLabel *lblParameter1Title = nullptr, *lblParameter2Title = nullptr, *lblParameter3Title = nullptr;
    QRadioButton *optPara1_All = nullptr, *optPara1_Specific = nullptr;
    QRadioButton *optPara2_All = nullptr, *optPara2_Specific = nullptr;
    ClickLabel *lblParameter1_Type = nullptr, *lblParameter2_Type = nullptr;
    QComboBox *cboPara3NumericOperator = nullptr;
    QLineEdit *txtPara3Numeric = nullptr;
    QPushButton *cmdPrint = nullptr, *cmdCancel = nullptr;

    // The date-range dialog; the date boxes take an accepted range.
    void GetDate();
    // Parameter 1 or 2: its selection list.
    void ChooseParameter(int which);
    // "&Generate Report".
    void Generate();

    const std::optional<ReportPopupRow> &row() const { return row_; }
    int panelHeightSum() const { return panelHeights_; }
    // The height the form keeps: title bar, line bars, shown panels, bottom bar and a margin.
    int formHeight() const;
    QString bottomInfo() const;
    ComposeChoices choices() const;
    RowFilter keptFilter() const { return keptFilter_; }
    // The viewer of the last report shown (nullptr once it is closed).
    QWidget *lastPreview() const { return lastPreview_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void setChoice(int which, const QString &caption, const QString &tag, const QVariantList &values, bool chosen);
    void browse(const Composed &q);
    void writeWic();
    QString filledFilterText(const QueryComposer &qc) const;

    std::optional<ReportPopupRow> row_;
    int panelHeights_ = 0;
    QVariantList values_[2];     // the chosen values of parameters 1 and 2
    QString keptCondition_;      // parameter 1's filter condition at its last opening
    RowFilter keptFilter_;
    QPointer<QWidget> lastPreview_;
};

} // namespace pos
