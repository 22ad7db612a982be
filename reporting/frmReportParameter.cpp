/*
 * Lays the dialog out once, in the constructor, from one catalogue row, then turns the user's
 * choices into bound query values. Clicking a link runs a picker whose result goes through
 * setChoice into values_; choices() gathers those values with the state of the widgets, and a
 * QueryComposer built from that snapshot fills both the list queries and the report queries.
 * Generate stops at the first failed check and otherwise passes a PrintRequest to Print_Document.
 * Parameter 1 also carries a row filter between runs: ChooseParameter records the condition,
 * Generate turns it into keptFilter_, and the next opening of the list uses it.
 */
#include "frmReportParameter.h"

#include "dbfailure.h"
#include "dialogs.h"
#include "frmDtRang.h"
#include "reportingcommon.h"
#include "reportprinting.h"
#include "timefmt.h"
#include "wicexport.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDebug>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pos {

namespace {
// Generate must test this number before its cut-off at 900, which would otherwise return without
// writing the export.
constexpr int kWicForm = 901;
// Heights of the form's parts, in pixels; the margin is 1000 twips.
constexpr int kTopHeight = 48, kLineHeight = 2, kDateHeight = 56, kParaHeight = 60, kNumericHeight = 52,
              kBottHeight = 48, kMargin = 67;

// The height is fixed so that each panel takes exactly the pixels that layOut() and formHeight()
// count for it.
QWidget *panel(QWidget *parent, const char *name, int height)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    w->setFixedHeight(height);
    return w;
}
} // namespace

// The base class handles the release first, then the signal goes out. The mouse button is not
// looked at, so a right click counts as well.
void ClickLabel::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    emit clicked();
}

// Builds every widget before layOut() runs, because layOut() shows, fills and styles them through
// the member pointers. The window size comes last, since formHeight() needs the panel sum that
// layOut() adds up.
frmReportParameter::frmReportParameter(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmReportParameter");
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    picTop = panel(this, "picTop", kTopHeight);
    auto *top = new QVBoxLayout(picTop);
    lblTitle = new QLabel(picTop);
    lblTitle->setObjectName("lblTitle");
    QFont bold = lblTitle->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lblTitle->setFont(bold);
    lblInfo = new QLabel(picTop);
    lblInfo->setObjectName("lblInfo");
    top->addWidget(lblTitle);
    top->addWidget(lblInfo);
    lineTop = panel(this, "lineTop", kLineHeight);

    picDateRange = panel(this, "picDateRange", kDateHeight);
    auto *dl = new QVBoxLayout(picDateRange);
    lblDateRange = new ClickLabel("Date Range", picDateRange);
    lblDateRange->setObjectName("lblDateRange");
    PictureDate = new QWidget(picDateRange);
    PictureDate->setObjectName("PictureDate");
    auto *pd = new QHBoxLayout(PictureDate);
    pd->setContentsMargins(0, 0, 0, 0);
    msk1 = new QDateEdit(QDate::currentDate(), PictureDate);
    msk1->setObjectName("msk1");
    msk2 = new QDateEdit(QDate::currentDate(), PictureDate);
    msk2->setObjectName("msk2");
    for (QDateEdit *e : {msk1, msk2}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat("MM/dd/yyyy");
    }
    pd->addWidget(msk1);
    pd->addWidget(new QLabel("To", PictureDate));
    pd->addWidget(msk2);
    pd->addStretch();
    dl->addWidget(lblDateRange);
    dl->addWidget(PictureDate);
    connect(lblDateRange, &ClickLabel::clicked, this, &frmReportParameter::GetDate);

    // Builds one "All or Specific" panel. The reference parameters are the form's own members, so
    // each call fills in the pointers for parameter 1 or 2, and the connections below can only be
    // made after both calls.
    auto listPanel = [&](const char *name, int n, QLabel *&title, QRadioButton *&all, QRadioButton *&specific,
                         ClickLabel *&link) {
        QWidget *p = panel(this, name, kParaHeight);
        auto *pl = new QVBoxLayout(p);
        title = new QLabel(p);
        title->setObjectName(QStringLiteral("lblParameter%1Title").arg(n));
        auto *row = new QHBoxLayout;
        all = new QRadioButton("All", p);
        all->setObjectName(QStringLiteral("optPara%1_All").arg(n));
        specific = new QRadioButton("Specific", p);
        specific->setObjectName(QStringLiteral("optPara%1_Specific").arg(n));
        auto *group = new QButtonGroup(p);
        group->addButton(all);
        group->addButton(specific);
        all->setChecked(true);
        link = new ClickLabel(p);
        link->setObjectName(QStringLiteral("lblParameter%1_Type").arg(n));
        row->addWidget(all);
        row->addWidget(specific);
        row->addWidget(link, 1);
        pl->addWidget(title);
        pl->addLayout(row);
        return p;
    };
    picPara1 = listPanel("picPara1", 1, lblParameter1Title, optPara1_All, optPara1_Specific, lblParameter1_Type);
    picPara2 = listPanel("picPara2", 2, lblParameter2Title, optPara2_All, optPara2_Specific, lblParameter2_Type);
    connect(lblParameter1_Type, &ClickLabel::clicked, this, [this] { ChooseParameter(1); });
    connect(lblParameter2_Type, &ClickLabel::clicked, this, [this] { ChooseParameter(2); });
    // The link with the chosen value is of use only with "Specific", so it hides when "All" is
    // switched on and returns when it is switched off. The chosen values stay in values_
    // meanwhile.
    connect(optPara1_All, &QRadioButton::toggled, this, [this](bool on) { lblParameter1_Type->setVisible(!on); });
    connect(optPara2_All, &QRadioButton::toggled, this, [this](bool on) { lblParameter2_Type->setVisible(!on); });
    // Uses clicked, not toggled, so that only the user's click opens the list; checking the button
    // from code does not.
    connect(optPara1_Specific, &QRadioButton::clicked, this, [this] { ChooseParameter(1); });

    picPara3 = panel(this, "picPara3", kNumericHeight);
    auto *nl = new QHBoxLayout(picPara3);
    lblParameter3Title = new QLabel(picPara3);
    lblParameter3Title->setObjectName("lblParameter3Title");
    cboPara3NumericOperator = new QComboBox(picPara3);
    cboPara3NumericOperator->setObjectName("cboPara3NumericOperator");
    txtPara3Numeric = new QLineEdit(picPara3);
    txtPara3Numeric->setObjectName("txtPara3Numeric");
    // Sends the box's key presses through eventFilter(), which lets only digits be typed.
    txtPara3Numeric->installEventFilter(this);
    nl->addWidget(lblParameter3Title);
    nl->addWidget(cboPara3NumericOperator);
    nl->addWidget(txtPara3Numeric);

    linebott = panel(this, "linebott", kLineHeight);
    picBott = panel(this, "picBott", kBottHeight);
    picBott->installEventFilter(this);
    auto *bl = new QHBoxLayout(picBott);
    picCmd = new QWidget(picBott);
    picCmd->setObjectName("picCmd");
    auto *cl = new QHBoxLayout(picCmd);
    cmdPrint = new QPushButton("&Generate Report", picCmd);
    cmdPrint->setObjectName("cmdPrint");
    cmdPrint->setToolTip("Print [Alt + P]");
    cmdCancel = new QPushButton("&Close", picCmd);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setToolTip("Close [ALT+C]");
    cl->addWidget(cmdPrint);
    cl->addWidget(cmdCancel);
    bl->addStretch();
    bl->addWidget(picCmd);
    bl->addStretch();
    connect(cmdPrint, &QPushButton::clicked, this, &frmReportParameter::Generate);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    for (QWidget *w : {picTop, lineTop, picDateRange, picPara1, picPara2, picPara3, linebott, picBott})
        lay->addWidget(w);

    // From here on the order matters: layOut() sets row_ and the panel sum, the saved range then
    // replaces today's date in both boxes, and the size is fixed from the finished layout.
    layOut();
    const DateSpan saved = LoadDateRange();
    msk1->setDate(saved.from);
    msk2->setDate(saved.to);
    setFixedSize(qMax(460, sizeHint().width()), formHeight());
}

frmReportParameter::~frmReportParameter() = default;

// Reads the row of the current form number and shows just the panels it asks for. It is meant to
// run once per form: panelHeights_ is added to and never reset, so a second call would count the
// panels twice.
void frmReportParameter::layOut()
{
    const int form = reporting().gFormID;
    picBott->setProperty("Tag", QStringLiteral("Voucher List ID :%1").arg(form));
    try {
        // A form number of zero or less has no row to read. If the read throws, row_ stays empty
        // and the form still opens, with the four parameter panels hidden unless it is the WIC
        // form.
        if (form > 0)
            row_ = ReadReportPopup(form);
    } catch (const DbError &e) {
        ShowDbFailure(QStringLiteral("The report's parameters could not be read."), e, this, "Report...");
    }
    // All four start hidden, and the code below shows the needed ones. choices() and Generate()
    // later take this hidden state as the sign that a parameter is not in use.
    for (QWidget *p : {picDateRange, picPara1, picPara2, picPara3})
        p->hide();
    if (row_) {
        const ReportPopupRow &r = *row_;
        setWindowTitle(r.FormDescr);
        lblTitle->setText(r.FormTitle);
        if (r.ParaDate) {
            picDateRange->show();
            lblDateRange->setText(r.ParaDateCaption);
            panelHeights_ += kDateHeight;
        }
        if (r.Para1.Required) {
            picPara1->show();
            lblParameter1Title->setText(r.Para1.Caption);
            lblParameter1_Type->setText(r.Para1.DefaultValue);
            panelHeights_ += kParaHeight;
        }
        if (r.Para2.Required) {
            picPara2->show();
            lblParameter2Title->setText(r.Para2.Caption);
            lblParameter2_Type->setText(r.Para2.DefaultValue);
            panelHeights_ += kParaHeight;
        }
        if (r.ParaNumeric1) {
            picPara3->show();
            lblParameter3Title->setText(r.ParaNumeric1_Caption);
            panelHeights_ += kNumericHeight;
        }
    } else if (form == kWicForm) {
        picDateRange->show();
        lblDateRange->setText(QStringLiteral("Date Range"));
        panelHeights_ += kDateHeight;
    }
    ApplyFormLook(this);
    // The links are styled after the form as a whole, so that their own look is applied last.
    for (ClickLabel *l : {lblDateRange, lblParameter1_Type, lblParameter2_Type})
        SetLinkLook(l);
    if (row_ && row_->ParaNumeric1) {
        for (int i = 0; i < 6; ++i)
            cboPara3NumericOperator->addItem(QueryComposer::operatorListText(i));
        const int op = row_->ParaNumeric1_DefaltOperatorNumber;
        // The list has six operators, numbered 0 to 5. A stored number outside that range, such as
        // 6, gives index -1, which leaves the box with nothing selected.
        cboPara3NumericOperator->setCurrentIndex(op >= 0 && op < 6 ? op : -1);
        txtPara3Numeric->setText(QString::number(row_->ParaNumeric1_DefaltValue));
    }
}

// The fixed parts come to 48 + 2 + 48 + 2 + 67 = 167 pixels. A form with a date range and one list
// parameter adds 56 + 60, giving 283; the WIC form without a row adds only 56, giving 223.
int frmReportParameter::formHeight() const
{
    return kTopHeight + kLineHeight + panelHeights_ + kBottHeight + kLineHeight + kMargin;
}

QString frmReportParameter::bottomInfo() const { return picBott->property("Tag").toString(); }

// Takes a snapshot of the form for the composer. It tests isHidden() and not isVisible(), because
// a child of a dialog not yet on screen is never visible, while isHidden() still tells which
// panels were put away.
ComposeChoices frmReportParameter::choices() const
{
    ComposeChoices c;
    c.dateShown = !picDateRange->isHidden();
    c.from = msk1->date();
    c.to = msk2->date();
    c.numericShown = !picPara3->isHidden();
    c.operatorIndex = cboPara3NumericOperator->currentIndex();
    c.numberText = txtPara3Numeric->text();
    if (row_) {
        // The braces fill ListChoice by position, so the order must match its fields. Values are
        // passed even while "All" is checked; the specific flag beside them tells the two cases
        // apart. Without a row both parameters keep their defaults.
        auto list = [&](const ListParameter &p, QWidget *panel, QRadioButton *specific, const QVariantList &values) {
            return ListChoice{!panel->isHidden(), specific->isChecked(), p.IsMultiSelect, p.IsIDString,
                              p.DatabaseField, values};
        };
        c.para1 = list(row_->Para1, picPara1, optPara1_Specific, values_[0]);
        c.para2 = list(row_->Para2, picPara2, optPara2_Specific, values_[1]);
    }
    return c;
}

// A cancelled dialog returns no range, and both date boxes then keep what they had.
void frmReportParameter::GetDate()
{
    const std::optional<DateSpan> range = DateRange(lblTitle->text() + QStringLiteral("[Select Date Range]"), this);
    if (!range)
        return;
    msk1->setDate(range->from);
    msk2->setDate(range->to);
}

// Keeps the three traces of a choice together: the caption on the link, the tag shown as its
// tooltip, and the values. Only the values reach the queries; the tag is text for the reader. The
// parameter number is 1 or 2 and maps to values_[0] or values_[1].
void frmReportParameter::setChoice(int which, const QString &caption, const QString &tag, const QVariantList &values,
                                   bool chosen)
{
    ClickLabel *link = which == 1 ? lblParameter1_Type : lblParameter2_Type;
    link->setText(caption);
    link->setProperty("Tag", tag);
    link->setToolTip(tag);
    values_[which - 1] = values;
    if (chosen)
        SetSelectedLinkLook(link);
    else
        SetLinkLook(link);
}

// Parameter 1's filter condition with its values written in, as the list's
// row filter compares it (never query text).
QString frmReportParameter::filledFilterText(const QueryComposer &qc) const
{
    // Each "?" takes the next value in order, so "Dept = ?" with the value 5 becomes "Dept = 5".
    // Once the values run out, a further "?" stays as it is. The caller must have checked row_
    // first, as it is read here without a test.
    const Composed c = qc.fill(row_->Para1.FilterCondition);
    QString out;
    int next = 0;
    for (QChar ch : c.sql) {
        if (ch == '?' && next < c.values.size())
            out += c.values[next++].toString();
        else
            out += ch;
    }
    return out;
}

// Opens the list for parameter 1 or 2 and stores the outcome through setChoice(). Without a row or
// a list query a click does nothing; a compose error, a database error or an empty list ends the
// call with the earlier choice untouched.
void frmReportParameter::ChooseParameter(int which)
{
    if (!row_)
        return;
    const ListParameter &p = which == 1 ? row_->Para1 : row_->Para2;
    if (p.SQL.isEmpty())
        return;
    // The list query is filled from the form's present choices, so what it offers can depend on
    // the dates or on the other parameter.
    const QueryComposer qc(choices());
    const Composed list = qc.fill(p.SQL);
    if (!list.ok()) {
        genMsg(list.error, QString(), this);
        return;
    }
    // Recorded before the list is shown, so even a cancelled list updates it. It has no effect on
    // this opening: Generate() has to turn it into keptFilter_ first.
    if (which == 1)
        keptCondition_ = filledFilterText(qc);
    if (reporting().rawSqlMode)
        browse(list);
    int rows = 0;
    try {
        // The rows are counted beforehand so that an empty result gives a message instead of an
        // empty list window.
        rows = CountQueryRows(list.sql, list.values);
    } catch (const DbError &e) {
        ShowDbFailure(QStringLiteral("The list of %1 could not be read.").arg(p.Caption), e, this, "Report...");
        return;
    }
    if (rows == 0) {
        genMsg(QStringLiteral("No Recrods Found for") + p.Caption, QStringLiteral("No Records"), this);
        return;
    }
    LookupRequest r;
    r.UseSQLDirect = true;
    r.TableName = list.sql;
    r.values = list.values;
    r.ReturnCol = 0;
    r.ReturnCol_1 = p.IDColumn;
    r.MultySelect = p.IsMultiSelect;
    r.HideRetuCol = p.HideIDInPopup;
    r.CaptionString = p.ColCaptions;
    r.HideFieldList = p.HideColumns;
    r.title = QStringLiteral("Select ") + p.Caption;
    // Only parameter 1 is filtered, with the filter left by the last Generate() that got far
    // enough to set it.
    if (which == 1)
        r.FilterCondition = keptFilter_;
    const ListResult chosen = ShowMultiLookupList(r, this);
    if (p.IsMultiSelect) {
        // Cancelling clears the choice instead of keeping the earlier one: values_ becomes empty,
        // which a compulsory parameter set to "Specific" will not pass.
        if (chosen.cancelled) {
            setChoice(which, QStringLiteral("<Please Select>"), QString(), {}, false);
            return;
        }
        QString joined = JoinMultiSelection(chosen, 0, true, false);
        // Number IDs are shown without quotes, so '12' reads 12. This changes only the tooltip
        // text; the values below come straight from the chosen rows.
        if (!p.IsIDString)
            joined.remove('\'');
        QVariantList values;
        for (const auto &e : chosen.rows)
            values << e[0];
        setChoice(which, QStringLiteral("<Selected : %1 Records >").arg(values.size()), joined, values, true);
        return;
    }
    // A cancelled single choice goes back to the row's default caption, also with no values.
    if (chosen.cancelled) {
        setChoice(which, p.DefaultValue, QString(), {}, false);
        return;
    }
    const QString &returned = chosen.returned;
    // The quoted form is for the tag only. The value itself is kept unquoted because it is bound
    // to the query, where added quotes would become part of the text compared.
    setChoice(which, chosen.shown, p.IsIDString ? SqlQuote(returned, "'") : returned, {returned}, true);
}

// Shows a composed query's rows with its text and values beside them. The list's result is
// dropped, so nothing picked here changes the form's choices.
void frmReportParameter::browse(const Composed &q)
{
    QStringList values;
    for (const QVariant &v : q.values)
        values << v.toString();
    LookupRequest r;
    r.UseSQLDirect = true;
    r.TableName = q.sql;
    r.values = q.values;
    r.MultySelect = true;
    r.ReturnCol = 0;
    r.ReturnCol_1 = 1;
    r.title = bottomInfo();
    r.info = q.sql + QStringLiteral("\nValues: ") + values.join(", ");
    ShowMultiLookupList(r, this);
}

// Exports the days in the two date boxes; Generate() has already checked their order. A failure is
// both logged and shown, and ends the call before the offer to open the file.
void frmReportParameter::writeWic()
{
    const ExportOutcome o = WriteWicExport(msk1->date(), msk2->date());
    if (!o.ok) {
        qWarning().noquote() << "WIC export:" << o.error;
        Ui::msgBox(o.error, Ui::Buttons::Ok, Ui::Icon::Warning, QStringLiteral("Wic..."), this);
        return;
    }
    // The && runs the editor only after a Yes, so the last message appears only when the user
    // asked for the file and no editor started.
    if (Ui::msgBox(QStringLiteral("Would you like to open the Wic report?"), Ui::Buttons::YesNo, Ui::Icon::Question,
                   QStringLiteral("Wic..."), this) == Ui::Answer::Yes &&
        !OpenInTextEditor(o.path))
        Ui::msgBox(QStringLiteral("No text editor could be started for %1.").arg(o.path), Ui::Buttons::Ok,
                   Ui::Icon::Warning, QStringLiteral("Wic..."), this);
}

// Runs its checks in order, each ending the call with nothing printed: dates, special form
// numbers, compulsory values, layout file, composed queries. An equal first and second date passes
// as a range of one day.
void frmReportParameter::Generate()
{
    // The date boxes may be typed into: their range is checked as the
    // date-range dialog checks it, before anything is printed or written.
    if (!picDateRange->isHidden() && msk2->date() < msk1->date()) {
        genMsg(kSecondDateLower, QString(), this);
        msk2->setFocus();
        return;
    }
    const int form = reporting().gFormID;
    if (form == kWicForm) {
        writeWic();
        return;
    }
    if (form >= 900)
        return;
    if (row_) {
        const std::pair<const ListParameter *, std::pair<QWidget *, QRadioButton *>> checks[] = {
            {&row_->Para1, {picPara1, optPara1_Specific}}, {&row_->Para2, {picPara2, optPara2_Specific}}};
        for (int i = 0; i < 2; ++i) {
            const auto &[p, controls] = checks[i];
            // A compulsory parameter is demanded only when its panel is shown and "Specific" is
            // checked; "All" passes without values. A multiple choice accepted with no rows counts
            // as empty here.
            if (!controls.first->isHidden() && controls.second->isChecked() && p->Compulsory && values_[i].isEmpty()) {
                Ui::msgBox(QStringLiteral("Please Select ") + p->Caption, Ui::Buttons::Ok, Ui::Icon::None, QString(), this);
                return;
            }
        }
    }
    const QString name = ChooseReportFile(form, lblTitle->text(), this);
    if (name.trimmed().isEmpty()) {
        Ui::msgBox(QStringLiteral("No Report Selected"), Ui::Buttons::Ok, Ui::Icon::Information,
                   QStringLiteral("No Selection"), this);
        return;
    }
    // The form number is filled in first, then both file names in a single arg() call, so a "%3"
    // inside the first name is not mistaken for a placeholder.
    picBott->setProperty("Tag", QStringLiteral("Voucher List ID :%1\r\nReport : %2\r\nTTX File :%3")
                                    .arg(form)
                                    .arg(reportFileSettings().gReportFile, reportFileSettings().gTTXFile));
    // A missing row becomes a default one, so the reads below need no further test of row_.
    const ReportPopupRow r = row_.value_or(ReportPopupRow());
    const QueryComposer qc(choices());
    PrintRequest request;
    request.main = qc.reportQuery(r.PrintButtonSQL);
    const Composed sub = qc.fill(r.SubReportSQL);
    // Both queries must compose before anything is shown. If both fail, the main query's error is
    // the one reported.
    if (!request.main.ok() || !sub.ok()) {
        genMsg(request.main.ok() ? sub.error : request.main.error, QString(), this);
        return;
    }
    if (reporting().rawSqlMode) {
        const Ui::Answer a = Ui::msgBox(QStringLiteral("Press YES to View Header \nPress No To View Subreport\nCancel to exit"),
                                        Ui::Buttons::YesNoCancel, Ui::Icon::None, QStringLiteral("Input"), this);
        if (a == Ui::Answer::Yes)
            browse(request.main);
        else if (a == Ui::Answer::No)
            browse(sub);
    }
    // The subreport goes along only when the row requires it and its query is not blank; otherwise
    // request.sub keeps its default.
    if (r.RequiredSubReport && !sub.sql.trimmed().isEmpty())
        request.sub = sub;
    request.reportFileName = name;
    request.reportTitle = lblTitle->text();
    request.subHeading = qc.subHeading(r.ParaNumeric1_PrintCriteriaInReport, r.ParaNumeric1_Caption);
    // Prepares the filter for the next opening of parameter 1's list, not for this report. With no
    // values chosen it is reset, so that list opens unfiltered; a row that needs no filter leaves
    // it alone.
    if (r.Para1.FilterRequired)
        keptFilter_ = values_[0].isEmpty() ? RowFilter()
                                           : RowFilter{r.Para1.FilterFieldName.trimmed(), keptCondition_};
    // Held in a QPointer, which turns null by itself when the viewer is destroyed, so
    // lastPreview() does not return a dangling pointer.
    lastPreview_ = Print_Document(request, this);
}

// Returning true swallows the event. Keys without text, such as the arrows, pass the digit test
// and still move the cursor; a double click on the bottom bar shows the form number and, once
// chosen, the report files.
bool frmReportParameter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPara3Numeric && event->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent *>(event)->text();
        // Only the digits are typed; every other character, Backspace too, is dropped.
        if (!t.isEmpty() && !(t.size() == 1 && t[0].isDigit()))
            return true;
    }
    if (watched == picBott && event->type() == QEvent::MouseButtonDblClick) {
        Ui::msgBox(bottomInfo(), Ui::Buttons::Ok, Ui::Icon::None, QString(), this);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pos
