#pragma once
// The two selection lists of the report front-end, one component:
//   fsPop  ShowLookupList       one row, optionally starting on the row
//                               chosen last time in a list of that title
//                               for that report
//   fmPop  ShowMultiLookupList  one row or several
// Each call opens a new window over one query (bound values only), shows it
// modally and returns what was chosen as a ListResult: the text of the
// return column of the current row, that of its display column, and the
// rows chosen in the multi list. Cancel, Escape and the window's close box
// all cancel: the result is cancelled, with no texts and no rows.
#include <QDialog>
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;

namespace pos {

// A record-set filter of the list: the rows whose field holds the value.
struct RowFilter {
    QString field;
    QString value;
    bool isEmpty() const { return field.isEmpty(); }
};

struct LookupRequest {
    // Either the parts of the statement ...
    QString TableName;       // a table name (quoted as it must be)
    QString FieldNames;      // the select list, as written
    QString strCondition;    // without WHERE; blank: none
    QString OrderField;      // without ORDER BY; empty: none
    // ... or the whole statement.
    bool UseSQLDirect = false;
    QVariantList values;     // the values of the statement's "?" marks
    QString title;
    QString CaptionString;   // header texts separated by "," (not trimmed)
    bool HideRetuCol = false;
    QString HideFieldList;   // multi: field names to hide (never column 0)
    int ReturnCol = 0;
    int ReturnCol_1 = 0;
    bool MultySelect = false;          // multi: several rows
    bool RememberLastFocusRow = false; // single
    RowFilter FilterCondition;         // multi
    QString info;            // shown above the grid (the raw-SQL mode's query and values)
};

// What a selection list hands its caller.
struct ListResult {
    bool cancelled = true;
    QString returned{}; // the return column's text of the current row
    QString shown{};    // the display column's (ReturnCol_1) text of that row
    // Multi list with MultySelect: the chosen rows, top to bottom; of the
    // columns 0 to 2 of each only the return and display columns are filled.
    std::vector<std::array<QString, 3>> rows{};
};

class PopupList : public QDialog {
    Q_OBJECT
public:
    PopupList(const LookupRequest &request, bool multi, QWidget *parent = nullptr);
    ~PopupList() override;

    QLabel *lblTitle = nullptr;
    QLabel *lblInfo = nullptr;
    QPlainTextEdit *txtSql = nullptr;
    QTableView *Fg = nullptr;
    QPushButton *cmd[2] = {nullptr, nullptr};
    QMenu *mnuPrint = nullptr;

    QString Sqlstring;     // the statement run
    QString varReturned;   // the return column's text when OK was given
    bool cancelled() const { return result_.cancelled; }
    // What OK chose (cancelled until OK is given).
    const ListResult &result() const { return result_; }
    bool queryFailed() const { return failed_; }

    // The grid as shown (after filters), for the menu and for tests.
    int rowCount() const;
    QString cellText(int row, int column) const;
    QString headerText(int column) const;
    bool isColumnHidden(int column) const;
    void setCurrentRow(int row);

    void FilterBySelection();
    void ClearFilter();
    void Reload();
    void PrintList();

    void accept() override;
    void reject() override; // Cancel, Escape and the close box

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runQuery();
    void present();
    void applyFilter(const RowFilter &f);
    void fetchAll();
    int columnOfField(const QString &field) const;

    LookupRequest r_;
    bool multi_;
    ListResult result_;
    bool failed_ = false;
    QSqlQueryModel *model_ = nullptr;
    QSortFilterProxyModel *proxy_ = nullptr;
};

ListResult ShowLookupList(const LookupRequest &request, QWidget *parent = nullptr);
ListResult ShowMultiLookupList(const LookupRequest &request, QWidget *parent = nullptr);
// The chosen rows' texts of a column joined with ", ", quoted ('O''Neil')
// when quote is set and noQuote is not; "" after a cancelled list.
QString JoinMultiSelection(const ListResult &result, int column, bool quote, bool noQuote);

} // namespace pos
