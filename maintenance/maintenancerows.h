#pragma once
// The pieces of the maintenance screens that need no window: a family's
// parameters, the browse rows with their sorted indexes and the prefix
// search, and the mode screens' record set with its optimistic writes.
// They include no widget header, so that tests and benchmarks of them need
// none; the screens are in maintenance.h.
#include "db.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace pos {

class MaintenanceBrowse;
class MaintenanceModeScreen;

// --- Family parameters ------------------------------------------------------

struct BrowseColumn {
    QString header;     // the header cell ("No", "UPCCode" ...)
    QString expression; // what the browse query selects for it (a quoted column)
    enum class Shown { Text, Money } shown = Shown::Text; // Money: "$1,234.50"
    Qt::Alignment align = Qt::AlignLeft;
    int widthPercent = 20; // of the grid's width
};

struct IndexColumn {
    int column;    // grid column
    QString label; // "Indexed by UPCCode:"
};

enum class ModeKind { Inquiry, Update, Insert, Delete, Other };

// One button of the browse screen's tray, cmdButton_<n> in list order.
struct BrowseButton {
    QString caption;
    enum class Action { OpenMode, Index, Close, Run } action = Action::OpenMode;
    ModeKind kind = ModeKind::Other; // OpenMode: which kind of screen
    QString formName;                // the access name it asks first; empty: none
    // OpenMode: makes the mode screen (owned by the parent it is given).
    std::function<MaintenanceModeScreen *(QWidget *parent)> make;
    // Run: what the button does on the browse screen.
    std::function<void(MaintenanceBrowse *browse)> run = {};
    QString objectName = {}; // in place of cmdButton_<n>, when given
};

struct MaintenanceFamily {
    QString browseName;  // object name of the browse screen ("frmMain")
    QString pickerName;  // object name of the picker ("frmList")
    QString table;       // "Inventory"
    QString key;         // "UPCCode"
    QString rowFilter;   // SQL condition of the browse and mode row sets
    std::vector<BrowseColumn> columns;
    std::vector<IndexColumn> indexes;
    // The label shown at opening, when it is not the first index's label.
    QString openingLabel;
    std::vector<BrowseButton> buttons;
    QString pickerFormName;      // access name of the list step; empty: none
    bool enterSearches = false;  // Enter in the search box runs the search again
    bool closeHides = false;     // the closing button hides the browse screen
    QString closeCaption = QStringLiteral("&Close");
    // When given, a grid fill that fails is shown in a box of this title
    // (and the program goes on); otherwise it is only logged.
    QString fillFailureTitle;

    // The rows of a new and empty condition: a null key, or also a blank one.
    static QString keyNotNull(const QString &key);
    static QString keyNotBlank(const QString &key);
};

// --- Browse rows and the prefix search ---------------------------------------

// The rows of a browse query, with one sorted index per index column. The
// index is the order the grid shows when that column is the index: rows
// ascending by the cell trimmed and upper-cased, compared by character
// code (ties keep the key order), so the prefix search compares in the same
// order it sorts and a binary search finds the first match.
class BrowseRows {
public:
    // Runs the family's browse query (rows in key order). Throws DbError.
    void load(const MaintenanceFamily &family);
    // Rows given directly (tests and benchmarks); keys[r] is row r's key.
    void assign(std::vector<QStringList> cells, QStringList keys);

    int rowCount() const { return int(keys_.size()); }
    int columnCount() const { return columns_; }
    const QString &cell(int row, int column) const { return cells_[size_t(row)][column]; }
    const QString &key(int row) const { return keys_[size_t(row)]; }

    // The rows of that column's index, in sorted order (made on first use).
    const std::vector<int> &order(int column) const;
    // The prefix search on the column's index: the position (0-based, in
    // sorted order) of the first row whose trimmed, upper-cased cell starts
    // with the text trimmed and upper-cased; 0 when none does (and for an
    // empty text or a table of one row).
    int search(int column, const QString &text) const;

    static QString normal(const QString &text) { return text.trimmed().toUpper(); }

private:
    std::vector<QStringList> cells_;
    QStringList keys_;
    int columns_ = 0;
    mutable std::vector<std::vector<int>> orders_;
    mutable std::vector<std::vector<QString>> normals_;
};

// --- The mode screens' snapshot ---------------------------------------------

// The rows a mode screen works on: the keys of the rows in key order, read
// when the screen loads (rows that other stations add later are not seen),
// and each row's values as first read. Writes are optimistic: an update or
// a delete changes exactly the one row whose stored values still equal
// those read, or fails with RowChanged and changes nothing.
class RecordSet {
public:
    static inline const QString kRowChanged = QStringLiteral(
        "The record was changed or deleted by another station since it was read. Open the screen again to "
        "see it as it is now.");

    RecordSet(QString table, QString key, QString filter);
    void open(); // throws DbError
    int count() const { return int(keys_.size()); }
    bool empty() const { return keys_.empty(); }
    // The current row: 0 .. count()-1; -1 when there is none.
    int position() const { return pos_; }
    void moveTo(int row) { pos_ = row; }
    bool hasRow() const { return pos_ >= 0 && pos_ < count(); }
    QString currentKey() const { return hasRow() ? keys_[size_t(pos_)] : QString(); }
    // The current row's values (read on first visit); empty when none or
    // when another station deleted it meanwhile.
    QSqlRecord current();
    QVariant value(const QString &column);
    // The first row whose key equals the text exactly; -1 when none.
    int find(const QString &key) const;

    // Writes the values into the current row (optimistic), keeping the key
    // list in step when the key changes. Throws RowChanged when the row is
    // no longer as it was read, DbError when the database refuses.
    void update(const Row &values);
    // Adds a row after the last and makes it current. Throws DbError.
    void insert(const Row &values);
    // Deletes the current row (optimistic); the next row becomes current,
    // or the last when it was the last. Throws RowChanged or DbError, as
    // update() does.
    void remove();

private:
    QString where(const QSqlRecord &read, QVariantList *params) const;
    QString table_, key_, filter_;
    QStringList keys_;
    std::vector<std::optional<QSqlRecord>> rows_;
    int pos_ = -1;
};

// A row that another station changed or deleted since the screen read it:
// the update or delete changed nothing. Its text is what people are told.
class RowChanged : public DbError {
public:
    RowChanged() : DbError(RecordSet::kRowChanged) {}
};

} // namespace pos
