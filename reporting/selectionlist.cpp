/*
 * Shows the rows of a query in a modal popup and hands back the chosen ones as a ListResult. The
 * constructor does the whole setup: it builds the widgets, runs the query, applies a starting
 * filter and selects a row, so the list is complete before exec(). Rows pass from the query model
 * through a filter proxy to the table, and row numbers in this class are proxy rows. accept()
 * fills the result and remembers the choice under the current form and list title, while reject()
 * resets the result. After runQuery or a change of filter, present() must follow to restore
 * headings, hidden columns and the current row.
 */
#include "selectionlist.h"

#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "reportingcommon.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

namespace pos {

namespace {
// The section of the remembered choices of the current report.
QString rememberSection() { return QStringLiteral("FG%1").arg(reporting().gFormID); }
} // namespace

// The request is copied into r_, as Reload, the filters and accept() go on using it after
// construction.
PopupList::PopupList(const LookupRequest &request, bool multi, QWidget *parent)
    : QDialog(parent), r_(request), multi_(multi)
{
    setObjectName(multi ? "fmPop" : "fsPop");
    setWindowTitle(multi ? "Multi Selection Popup" : "Selection Popup");
    setModal(true);

    auto *lay = new QVBoxLayout(this);
    auto *picTop = new QWidget(this);
    picTop->setObjectName("picTop");
    auto *top = new QVBoxLayout(picTop);
    lblTitle = new QLabel("Entry", picTop);
    lblTitle->setObjectName("lblTitle");
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblInfo = new QLabel("[Info]", picTop);
    lblInfo->setObjectName("lblInfo");
    top->addWidget(lblTitle);
    top->addWidget(lblInfo);
    lay->addWidget(picTop);

    txtSql = new QPlainTextEdit(this);
    txtSql->setObjectName("txtSql");
    txtSql->setReadOnly(true);
    txtSql->setMaximumHeight(90);
    txtSql->setVisible(!r_.info.isEmpty());
    txtSql->setPlainText(r_.info);
    lay->addWidget(txtSql);

    Fg = new QTableView(this);
    Fg->setObjectName("Fg");
    Fg->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be chosen only when the popup is the multiple kind and the request allows
    // it; accept() uses the same pair of conditions.
    Fg->setSelectionMode(multi_ && r_.MultySelect ? QAbstractItemView::MultiSelection
                                                  : QAbstractItemView::SingleSelection);
    Fg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Fg->verticalHeader()->hide();
    Fg->horizontalHeader()->setFixedHeight(20);
    Fg->setFont(QFont("Verdana", 8));
    QFont header("Verdana", 8);
    header.setBold(true);
    Fg->horizontalHeader()->setFont(header);
    Fg->setContextMenuPolicy(Qt::CustomContextMenu);
    // The table usually has the focus and would handle Enter and Ctrl+C itself, so eventFilter has
    // to see the keys first.
    Fg->installEventFilter(this);
    lay->addWidget(Fg, 1);

    auto *picBott = new QWidget(this);
    picBott->setObjectName("picBott");
    auto *bott = new QHBoxLayout(picBott);
    bott->addStretch();
    cmd[0] = new QPushButton("&OK", picBott);
    cmd[0]->setObjectName("cmd_0");
    cmd[0]->setToolTip("OK [ALT+O]");
    cmd[0]->setDefault(true);
    cmd[1] = new QPushButton("&Cancel", picBott);
    cmd[1]->setObjectName("cmd_1");
    cmd[1]->setToolTip("Cancel [ALT+C]");
    bott->addWidget(cmd[0]);
    bott->addWidget(cmd[1]);
    bott->addStretch();
    lay->addWidget(picBott);
    connect(cmd[0], &QPushButton::clicked, this, &PopupList::accept);
    connect(cmd[1], &QPushButton::clicked, this, &PopupList::reject);

    mnuPrint = new QMenu("Print", this);
    mnuPrint->setObjectName("mnuPrint");
    mnuPrint->addAction("Print List", this, &PopupList::PrintList)->setObjectName("mnuPrintList");
    mnuPrint->addSeparator();
    mnuPrint->addAction("Filter By Selection", this, &PopupList::FilterBySelection)->setObjectName("mnuFilterBySelection");
    mnuPrint->addAction("Clear Filter", this, &PopupList::ClearFilter)->setObjectName("mnuFilterBySelection_Clear");
    connect(Fg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { mnuPrint->popup(Fg->viewport()->mapToGlobal(p)); });
    connect(Fg, &QAbstractItemView::doubleClicked, this, &PopupList::accept);

    model_ = new QSqlQueryModel(this);
    proxy_ = new QSortFilterProxyModel(this);
    // The proxy changes which rows are shown but not the columns, so a column number means the
    // same in the model, the proxy and the request.
    proxy_->setSourceModel(model_);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    Fg->setModel(proxy_);

    // This must come before the titles are set: it takes the caption from lblTitle, which still
    // reads "Entry", and it empties the inputs.
    ApplyFormLook(this);
    lblTitle->setText(r_.title);
    setWindowTitle(r_.title.isEmpty() ? ReportingTitle() : r_.title);
    runQuery();
    // The filter goes on before present(), so the row that present() selects is one that passes
    // it.
    if (multi_ && !r_.FilterCondition.isEmpty())
        applyFilter(r_.FilterCondition);
    present();

    // The row chosen last time in a list of this title for this report.
    if (!multi_ && r_.RememberLastFocusRow) {
        const QString last = ReportingSettings::get(rememberSection(), r_.title);
        if (!last.isEmpty()) {
            // The model may have loaded only the first block of rows, and the remembered one can
            // lie further down. When no row matches, the first row chosen by present() stays
            // current.
            fetchAll();
            for (int row = 0; row < rowCount(); ++row)
                if (cellText(row, r_.ReturnCol).compare(last, Qt::CaseInsensitive) == 0) {
                    setCurrentRow(row);
                    break;
                }
        }
    }
    // The width is the columns plus 60, kept between 300 and 800: columns of 200 give 300, of 500
    // give 560, of 900 give 800. Centring follows because it depends on the final size.
    resize(qBound(300, Fg->horizontalHeader()->length() + 60, 800), 420);
    CenterObject(this);
}

PopupList::~PopupList() = default;

// With UseSQLDirect, TableName holds the complete statement and the field, condition and order
// settings are ignored. In both forms the request's texts go into the statement as written; only
// r_.values are bound, so they must match the "?" marks in number and order.
void PopupList::runQuery()
{
    if (r_.UseSQLDirect) {
        Sqlstring = r_.TableName;
    } else {
        Sqlstring = QStringLiteral("SELECT ") + r_.FieldNames + QStringLiteral(" FROM ") + r_.TableName;
        if (!r_.strCondition.trimmed().isEmpty())
            Sqlstring += QStringLiteral(" WHERE ") + r_.strCondition;
        if (!r_.OrderField.isEmpty())
            Sqlstring += QStringLiteral(" ORDER BY ") + r_.OrderField;
    }
    QSqlQuery q(gConn().qt());
    // When prepare() fails, exec() is skipped, so lastError() below still describes the first
    // failure.
    failed_ = !q.prepare(Sqlstring);
    if (!failed_) {
        for (const QVariant &v : r_.values)
            q.addBindValue(v);
        failed_ = !q.exec();
    }
    if (failed_) {
        const DbError e(q.lastError().text() + " [" + Sqlstring + "]");
        // Emptying the model removes the rows of an earlier run. With no current row left,
        // accept() then ends as a cancel.
        model_->clear();
        ShowDbFailure(QStringLiteral("The list could not be read."), e, this, QStringLiteral("List..."));
        return;
    }
    model_->setQuery(std::move(q));
}

void PopupList::present()
{
    lblInfo->clear();
    // The captions are matched to the columns by position, so a caption cannot contain a comma.
    // Columns beyond the last caption keep their field names.
    const QStringList captions = r_.CaptionString.isEmpty() ? QStringList() : r_.CaptionString.split(',');
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (c < captions.size())
            model_->setHeaderData(c, Qt::Horizontal, captions[c]);
        // Each column is shown again first, so the hidden ones follow from the request alone
        // however often this runs.
        Fg->setColumnHidden(c, false);
    }
    if (multi_)
        for (const QString &name : r_.HideFieldList.split(',', Qt::SkipEmptyParts)) {
            const int c = columnOfField(name.trimmed());
            // The test leaves out both -1, a name the query does not have, and column 0, which
            // HideFieldList therefore cannot hide.
            if (c > 0)
                Fg->setColumnHidden(c, true);
        }
    if (r_.HideRetuCol)
        Fg->setColumnHidden(r_.ReturnCol, true);
    Fg->resizeColumnsToContents();
    // A filter or a reload can change which rows exist, so the current row goes back to the first
    // one.
    if (proxy_->rowCount() > 0)
        setCurrentRow(0);
}

// Compares without regard to case and gives the first match; -1 means the query has no such field.
int PopupList::columnOfField(const QString &field) const
{
    const QSqlRecord rec = model_->record();
    for (int c = 0; c < rec.count(); ++c)
        if (rec.fieldName(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// QSqlQueryModel loads rows in blocks when the driver does not report the result's size. Work that
// must cover the whole list calls this first.
void PopupList::fetchAll()
{
    while (model_->canFetchMore())
        model_->fetchMore();
}

int PopupList::rowCount() const { return proxy_->rowCount(); }

// A row or column out of range gives an invalid index and so an empty text.
QString PopupList::cellText(int row, int column) const
{
    return proxy_->index(row, column).data().toString();
}

QString PopupList::headerText(int column) const { return proxy_->headerData(column, Qt::Horizontal).toString(); }

bool PopupList::isColumnHidden(int column) const { return Fg->isColumnHidden(column); }

void PopupList::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // When column 0 is the hidden return column, the current cell goes to column 1, so that the
    // focus is on a visible cell. A list with a single column falls back to 0 below.
    int column = r_.ReturnCol == 0 && r_.HideRetuCol ? 1 : 0;
    if (column >= proxy_->columnCount())
        column = 0;
    // The current row of a multiple list is not a chosen one.
    Fg->selectionModel()->setCurrentIndex(proxy_->index(row, column),
                                          Fg->selectionMode() == QAbstractItemView::MultiSelection
                                              ? QItemSelectionModel::NoUpdate
                                              : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PopupList::applyFilter(const RowFilter &f)
{
    const int c = columnOfField(f.field);
    if (c < 0)
        return; // a field the list does not have: the rows stay unfiltered
    fetchAll();
    proxy_->setFilterKeyColumn(c);
    // The value is escaped and anchored, so only the whole cell matches: "A.1" finds "a.1" but
    // neither "AB1" nor "A.10". The proxy holds one column and one pattern, so a new filter
    // replaces the former one instead of narrowing it.
    proxy_->setFilterRegularExpression(
        QRegularExpression("^" + QRegularExpression::escape(f.value) + "$", QRegularExpression::CaseInsensitiveOption));
}

void PopupList::FilterBySelection()
{
    const QModelIndex cur = Fg->currentIndex();
    if (!cur.isValid())
        return;
    // The filter takes the cell that is current, not the whole row. An empty cell gives the
    // pattern ^$, which keeps the rows where that column is empty.
    applyFilter({model_->record().fieldName(cur.column()), cur.data().toString()});
    present();
}

void PopupList::ClearFilter()
{
    // An empty pattern lets every row through, so the filter the request started with is removed
    // as well.
    proxy_->setFilterRegularExpression(QRegularExpression());
    present();
}

// The same statement runs again with the same bound values. The proxy is not touched, so a filter
// in force also applies to the new rows.
void PopupList::Reload()
{
    runQuery();
    present();
}

void PopupList::PrintList()
{
    const Ui::Answer a = Ui::msgBox(QStringLiteral("Print in Portal Size (No = Landscape)   ?"), Ui::Buttons::YesNo,
                                    Ui::Icon::Question, QStringLiteral("Print Portal"), this);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("List"));
    // This only presets the direction: the print dialog opens afterwards on the same printer and
    // can still change it.
    printer.setPageOrientation(a == Ui::Answer::Yes ? QPageLayout::Portrait : QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName("dlgPrintList");
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Without this the printout would end at the last row loaded so far. The table is then built
    // from proxy rows and visible columns, so it follows the filter and the hidden columns on
    // screen.
    fetchAll();
    QString html = QStringLiteral("<p><b>%1</b></p><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>")
                       .arg(r_.title.toHtmlEscaped());
    for (int c = 0; c < proxy_->columnCount(); ++c)
        if (!Fg->isColumnHidden(c))
            html += "<th>" + headerText(c).toHtmlEscaped() + "</th>";
    html += "</tr>";
    for (int row = 0; row < rowCount(); ++row) {
        html += "<tr>";
        for (int c = 0; c < proxy_->columnCount(); ++c)
            if (!Fg->isColumnHidden(c))
                html += "<td>" + cellText(row, c).toHtmlEscaped() + "</td>";
        html += "</tr>";
    }
    QTextDocument doc;
    doc.setHtml(html + "</table>");
    doc.print(&printer);
}

// The OK button, a double click and Enter in the table all end here, so the result is put together
// in one place.
void PopupList::accept()
{
    const QModelIndex cur = Fg->currentIndex();
    if (!cur.isValid()) {
        reject(); // nothing to take: an empty list is left as a cancel
        return;
    }
    const int row = cur.row();
    ListResult chosen;
    if (multi_ && r_.MultySelect) {
        QList<int> rows;
        for (const QModelIndex &i : Fg->selectionModel()->selectedRows())
            rows << i.row();
        // With nothing marked, the current row counts as the choice, so a multiple list never
        // returns an empty set of rows from here.
        if (rows.isEmpty())
            rows << row;
        // The selection model gives the rows in no promised order; sorting puts them in the order
        // shown in the list.
        std::sort(rows.begin(), rows.end());
        for (int r : rows) {
            // Each slot has the number of the column it came from, so only columns 0 to 2 can be
            // carried. ReturnCol 0 and ReturnCol_1 2 fill slots 0 and 2 and leave slot 1 empty;
            // JoinMultiSelection must be asked for a filled slot.
            std::array<QString, 3> e;
            if (r_.ReturnCol >= 0 && r_.ReturnCol <= 2)
                e[r_.ReturnCol] = cellText(r, r_.ReturnCol);
            if (r_.ReturnCol_1 >= 0 && r_.ReturnCol_1 <= 2)
                e[r_.ReturnCol_1] = cellText(r, r_.ReturnCol_1);
            chosen.rows.push_back(e);
        }
    }
    varReturned = cellText(row, r_.ReturnCol);
    // The choice is saved whether or not the request uses RememberLastFocusRow; that setting only
    // decides if a single list reads it back. The section comes from the form number, so form 12
    // writes to [FG12].
    ReportingSettings::set(rememberSection(), r_.title, varReturned);
    chosen.cancelled = false;
    // In a multiple list too, returned and shown come from the current row; the marked rows are in
    // chosen.rows.
    chosen.returned = varReturned;
    chosen.shown = cellText(row, r_.ReturnCol_1);
    // The result is stored before QDialog::accept(), which closes the dialog and lets exec()
    // return to the caller.
    result_ = std::move(chosen);
    QDialog::accept();
}

// Cancel, Escape and closing the window arrive here, as does accept() on an empty list. The
// default result replaces anything stored earlier.
void PopupList::reject()
{
    result_ = ListResult();
    QDialog::reject();
}

bool PopupList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Fg && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            accept();
            // Returning true stops the key here; otherwise it could go on to the table or the
            // dialog's default button.
            return true;
        }
        if (ctrl && k->key() == Qt::Key_C) {
            QApplication::clipboard()->clear();
            // Only the text of the current cell is copied, even when several rows are marked.
            QApplication::clipboard()->setText(Fg->currentIndex().data().toString());
            return true;
        }
        if (ctrl && k->key() == Qt::Key_Insert && !multi_) {
            Reload();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {
ListResult openList(const LookupRequest &request, bool multi, QWidget *parent)
{
    PopupList list(request, multi, parent);
    list.exec();
    // This result() is the popup's own and gives the ListResult, not QDialog's integer code. It is
    // read before the popup goes out of scope.
    return list.result();
}
} // namespace

ListResult ShowLookupList(const LookupRequest &request, QWidget *parent) { return openList(request, false, parent); }
ListResult ShowMultiLookupList(const LookupRequest &request, QWidget *parent)
{
    return openList(request, true, parent);
}

// Quoting needs quote to be true and noQuote false, so noQuote wins. Rows holding A1 and it's in
// the column give 'A1', 'it''s' when quoted and A1, it's when not. A cancelled result or a column
// outside 0 to 2 gives an empty text.
QString JoinMultiSelection(const ListResult &result, int column, bool quote, bool noQuote)
{
    if (result.cancelled || column < 0 || column > 2)
        return {};
    QStringList parts;
    for (const auto &row : result.rows)
        parts << (quote && !noQuote ? SqlQuote(row[column], "'") : row[column]);
    return parts.join(", ");
}

} // namespace pos
