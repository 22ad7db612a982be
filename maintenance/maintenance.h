#pragma once
// The maintenance screens: one browse screen, one list picker and four mode
// screens over one table keyed by one text column, for every family of the
// back office (products, departments, categories, item messages, cashiers,
// vendors) and the customers.
//
// A family is described by a MaintenanceFamily value: the table and its key
// (which need not be a grid column), the browse query's columns with their
// headers, widths and alignments, the index columns and their labels, the
// browse buttons with the access name each one asks (or none), and the few
// variation points (Enter in the search box, "&Close" or a hiding "E&xit").
// The family's mode screens derive from MaintenanceModeScreen and add their
// fields and their own rules; nothing of the pattern is copied.
//
//     MaintenanceFamily f = ...;                 // the parameters
//     auto *b = new MaintenanceBrowse(f, owner); // "Maintenance"
//     b->exec();                                 // or show()
//
// The pieces that need no window (the family's parameters, the browse rows
// and their sorted indexes with the prefix search, the mode screens'
// snapshot with its optimistic writes) are plain classes of their own, in
// maintenancerows.h.
#include "maintenancerows.h"
#include "money.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace pos {

// The grid's model: the rows in the order of the chosen index (key order
// until the first search), header cell of the index column white on red.
class BrowseModel : public QAbstractTableModel {
    Q_OBJECT
public:
    BrowseModel(std::shared_ptr<const MaintenanceFamily> family, QObject *parent);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    BrowseRows &rows() { return rows_; }
    // Reads the rows again (key order, header of column 0 marked). A failure
    // leaves the grid empty, is logged and answers false (*why: its text).
    bool reload(QString *why = nullptr);
    // Shows the rows in that column's sorted order and marks its header.
    void sortBy(int column);
    void showKeyOrder();
    // The key of the row shown at that grid row.
    QString keyAt(int gridRow) const;
    int markedColumn() const { return marked_; }

private:
    int dataRow(int gridRow) const;
    std::shared_ptr<const MaintenanceFamily> familyKept_;
    const MaintenanceFamily &family_;
    BrowseRows rows_;
    int sortedBy_ = -1; // -1: key order
    int marked_ = 0;
};

// The grid, search box, label and index button of the browse screen and
// the picker.
class BrowsePanel : public QWidget {
    Q_OBJECT
public:
    BrowsePanel(std::shared_ptr<const MaintenanceFamily> family, QWidget *parent);

    QLineEdit *txtSearch = nullptr;  // tag (property "tag"): the index column
    QLabel *lblLabel = nullptr;
    QTableView *MSHFlexGrid = nullptr;
    QWidget *picTray1 = nullptr;     // label and search box

    BrowseModel &model() { return *model_; }
    void LoadGrid();
    // The prefix search with the box's text on the tag's column.
    void Search();
    // "Inde&X": the next index column, then the search.
    void NextIndex();
    int indexColumn() const;
    // The key of the row where the selection ends ("" when none).
    QString selectedKey() const;
    int selectedRow() const;

signals:
    void activated(); // Enter or a double-click on the grid

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectRow(int row);
    void fitColumns();
    std::shared_ptr<const MaintenanceFamily> familyKept_;
    const MaintenanceFamily &family_;
    BrowseModel *model_ = nullptr;
};

// The browse screen, caption "Maintenance".
class MaintenanceBrowse : public QDialog {
    Q_OBJECT
public:
    MaintenanceBrowse(const MaintenanceFamily &family, QWidget *parent = nullptr);

    BrowsePanel *panel = nullptr;
    QWidget *picTray0 = nullptr;     // the buttons
    std::vector<QPushButton *> cmdButton;

    // Opens the mode screen of that button as the pattern says: access
    // check, handover of the selected key, modal, reload after a change.
    void OpenMode(const BrowseButton &button);
    const MaintenanceFamily &family() const { return *family_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::shared_ptr<const MaintenanceFamily> family_;
};

// The list picker, caption "Items List": the browse grid again; "&Select"
// hands the key of the selected row back, "Cancel" nothing.
class MaintenancePicker : public QDialog {
    Q_OBJECT
public:
    MaintenancePicker(const MaintenanceFamily &family, QWidget *parent = nullptr);
    BrowsePanel *panel = nullptr;
    QPushButton *cmdSelect = nullptr;
    QPushButton *cmdIndex = nullptr;
    QPushButton *cmdCancel = nullptr;
    QString SelKey; // the picked key; empty when cancelled
};

// --- Money boxes ------------------------------------------------------------

// An amount typed into a text box: digits, one minus and one point (other
// keys are dropped); "#,##0.00" when it gets the focus; "Invalid Input!"
// when it is left with text that is not an amount; "$1,234.50" when it
// shows a stored amount.
namespace MoneyBox {
void install(QLineEdit *box);
void show(QLineEdit *box, Money amount);
// The amount the box holds as money text; nullopt when it is blank or no
// amount.
std::optional<Money> read(const QLineEdit *box);
}

// --- Mode screens -----------------------------------------------------------

// What a mode screen's button does; the function keys press them
// (F2 Save, F5 Clear, F6 Extra, F8 List, F9 Prev, F10 Next).
enum class ModeAction { Save, Clear, Extra, List, Prev, Next };

// The base of every mode screen (insert, update, delete, inquiry; the
// products' price screen). The family adds its fields with addField and
// its checks and follow-up steps by overriding the hooks.
class MaintenanceModeScreen : public QDialog {
    Q_OBJECT
public:
    MaintenanceModeScreen(const MaintenanceFamily &family, ModeKind kind, const QString &name,
                          const QString &caption, QWidget *parent);

    // The key handed in by the opener (products: SelUPCCode).
    QString SelKey;
    bool IsDataChanged = false;

    ModeKind kind() const { return kind_; }
    RecordSet &records() { return rs_; }
    bool bound() const { return bound_; }
    bool newRow() const { return newRow_; }

    // Builds the buttons (cmdButton_<n> in this order, then cmdCancel).
    void addButtons(const std::vector<std::pair<ModeAction, QString>> &buttons);
    QPushButton *button(ModeAction action) const;
    QPushButton *cmdCancel = nullptr;

    // Runs the load (record set, lists, the handed key's row).
    void Load();
    // The buttons' actions.
    virtual void Save();
    void Clear();
    void ListStep();
    void Move(bool forward);

    // The field of a column: shows and reads one control.
    struct Field {
        QString column;
        QWidget *widget = nullptr;
        enum class Kind { Text, Money, Quantity, Check, Combo } kind = Kind::Text;
        bool readOnly = false;
    };
    void addField(Field f);
    const std::vector<Field> &fields() const { return fields_; }

protected:
    // Hooks of the family.
    virtual void fillLists() {}
    // After the fields show a row (or the new row): the family's extra boxes.
    virtual void rowShown() {}
    virtual void clearExtras() {}
    // The family's checks before a save; false stops it (the hook says why).
    virtual bool checkSave() { return true; }
    // The family's checks before a delete is asked; false stops it.
    virtual bool checkDelete() { return true; }
    // Columns the family computes, added to the values written.
    virtual void computedColumns(Row &) {}
    // Further writes of the family in the save's transaction (after the row).
    virtual void alsoWrite(const Row &) {}
    // Writes the values (a new row or the current one) in one transaction
    // with alsoWrite; a failure is shown (tellRowChanged, saveFailed) and
    // answers false.
    bool writeRow(const Row &values);
    // After a completed save (the row is written).
    virtual void afterSave() {}
    virtual void extraAction() {}
    // The key the screen shows for the current row (its key box or field).
    virtual QString shownKey() const;
    virtual void showKeyBox(const QString &) {}
    // "[F5) CLEAR" also empties an unbound key box.
    virtual void clearKeyBox() {}
    // A save that the database refused: the family may put it in its words.
    // (A row that another station changed meanwhile is told by
    // tellRowChanged, not here.)
    virtual void saveFailed(const DbError &error);
    // "The record was changed or deleted by another station ...".
    void tellRowChanged();
    // Starts a new row (insert screen) and clears the fields.
    void startNewRow();
    void showCurrent();
    // The current row, or empty fields when there is none.
    void showCurrentOrNothing();
    // Finds the row of the trimmed key (a blank one: nothing); none found:
    // no row is shown.
    void FindKey(const QString &typed);
    void clearFields();
    Row fieldValues(bool *ok) const;
    // The family's picker (the list step), made afresh each time.
    virtual QString pick();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

    const MaintenanceFamily &family_;
    ModeKind kind_;
    RecordSet rs_;
    std::vector<Field> fields_;
    std::vector<std::pair<ModeAction, QPushButton *>> buttons_;
    bool bound_ = false;
    bool newRow_ = false;
    bool loaded_ = false;
};

// The beep at either end of a record set (tests count them).
void Beep();
int beepsSoFar();

} // namespace pos
