#pragma once
// The key-box mode screens: the form of the maintenance mode screens that
// departments, categories, item messages, cashiers and vendors share. The
// key box is not bound: Enter finds the typed number ("No record found!"),
// the insert screen saves a new row only under a number no row has
// ("Record already exist!", read afresh at every F2) and starts the next
// new row, and the update screen renumbers the shown row to a free number.
// A family gives its key box's name and its field boxes; the pattern is
// here once.
#include "maintenance.h"

#include <map>

class QGridLayout;
class QLineEdit;
class QToolButton;

namespace pos {

// The parameters of a key-box family: `prefix` names its screens
// ("Depts": frmDeptsMain, frmDeptsList, frmDeptsInsert ...), `keyBox` its
// key box ("txtDeptsID").
struct KeyBoxFamily {
    MaintenanceFamily family;
    QString prefix;
    QString keyBox;
    QString formName; // the access name of the browse screen
    QString keyLabel = QStringLiteral("ID No.:");
};

// The browse family of a key-box table: its key (IDNumber) under "No" (right),
// the further columns, rows with a blank key invisible, index labels
// "Indexed by No.:" ... (opening "Indexed by No. :"), buttons In&Quiry,
// &Update, &Insert, de&Lete, Inde&X, E&xit (which hides), Enter searching
// again, no access checks on the buttons.
KeyBoxFamily keyBoxFamily(const QString &prefix, const QString &table, const QString &keyBox,
                          const std::vector<BrowseColumn> &more, const QString &formName,
                          std::function<MaintenanceModeScreen *(ModeKind, QWidget *)> make,
                          const QString &key = QStringLiteral("IDNumber"));

class KeyBoxModeScreen : public MaintenanceModeScreen {
    Q_OBJECT
public:
    KeyBoxModeScreen(const KeyBoxFamily &family, ModeKind kind, QWidget *parent);

    QLineEdit *keyBox = nullptr;
    QWidget *udScroll = nullptr;
    std::map<int, QLineEdit *> txtFields;
    std::map<int, QCheckBox *> chkFields;

    void Save() override;
    // Enter in the key box.
    void FindByNumber();
    // Does a row (with a non-blank key) have exactly this key? Read afresh.
    bool exists(const QString &key) const;

protected:
    // The family's boxes, in their order on the screen.
    QLineEdit *addText(int index, const QString &column, const QString &label);
    QCheckBox *addCheck(int index, const QString &column, const QString &label);
    // A box that takes only digits and Backspace (any other key beeps).
    void digitsOnly(QLineEdit *box);
    // Lays the boxes and buttons out; the family calls it last.
    void finish();

    QString shownKey() const override;
    void showKeyBox(const QString &key) override;
    void clearKeyBox() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString messageTitle() const;
    void refuseExisting();
    // A number that another station saved after the existence test is
    // refused by the table's key: told as the test tells it.
    void saveFailed(const DbError &error) override;

    const KeyBoxFamily &keyFamily_;
    QGridLayout *grid_ = nullptr;
    int rows_ = 0;
    std::vector<QLineEdit *> digitBoxes_;
};

// --- The families ---------------------------------------------------------------

const KeyBoxFamily &departmentFamily();
const KeyBoxFamily &categoryFamily();
const KeyBoxFamily &itemMessageFamily();
const KeyBoxFamily &cashierFamily();
const KeyBoxFamily &vendorFamily();

// A key-box family's browse screen: one instance, hidden by "E&xit" and
// shown again as it was left.
MaintenanceBrowse *keyBoxBrowse(const KeyBoxFamily &family);

// The chooser "Departments/Category".
class frmDeptCat : public QDialog {
    Q_OBJECT
public:
    explicit frmDeptCat(QWidget *parent = nullptr);
    QPushButton *cmdDepartments = nullptr;
    QPushButton *cmdCategories = nullptr;
    QPushButton *cmdClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void open(const QString &formName, const KeyBoxFamily &family);
};

// Shows a key-box browse screen modally after its access check.
void OpenKeyBoxBrowse(const KeyBoxFamily &family, QWidget *caller, bool check = true);

} // namespace pos
