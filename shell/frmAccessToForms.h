#pragma once
// The security level editor: which of the four cashier levels may open
// each protected screen and counter action.
#include <QDialog>
#include <QList>
#include <vector>

class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;

namespace pos {

class frmAccessToForms : public QDialog {
    Q_OBJECT
public:
    static inline const QString kNeedOne = QStringLiteral("All forms must have at least one level checked.");

    explicit frmAccessToForms(QWidget *parent = nullptr);

    // Four boxes per row, rows in the editor's order (see SecurityLevelTable).
    std::vector<QCheckBox *> chkLevel;
    std::vector<QLabel *> Label2;
    QScrollArea *picOuter;
    QWidget *picInner;
    QScrollBar *VScroll1;
    QGroupBox *fraInvoiceentry, *fraRestTouch;
    QFrame *fraManagement;
    QRadioButton *optPlus, *optNegative, *Option1, *Option2;
    QPushButton *cmdUpdate, *cmdCancel;

    // The box of a form name's level (1 to 4); nullptr for an unknown name.
    QCheckBox *box(const QString &formName, int level) const;

    // Puts back what is stored (once per opening, when the editor loads).
    void FillLevelBoxes();
    void Update();

private:
    // Puts row `index` of the editor into line `line` of a grid of the
    // level columns; gives the widgets it made.
    QList<QWidget *> makeRow(int index, QGridLayout *grid, int line, bool inFrame = false);
    // The frame under a counter's row, with that counter's four actions:
    // it lies in the lines of the list's grid from `line` on and shows and
    // hides their widgets with itself. Gives the line after it.
    int makeActionFrame(QGroupBox *frame, int firstIndex, QGridLayout *grid, int line);
};

} // namespace pos
