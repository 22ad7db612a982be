#pragma once
// The touch layout designer: the settings dialog "Quick Service" with the
// four grid sizes of the touch counter, the designer grid "Touch Screen"
// (frmTouchScreen, one page of 100 buttons over the page bar
// frmButtonsBottom of 30) and, by a right-click on a button, its setup
// dialog (frmButtonSetup.h). Closing the dialog lays the touch counter out
// again with the new sizes.
#include "touchbuttons.h"

#include <QPointer>
#include <QSpinBox>
#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;

namespace pos {

// A grid-size box with its up-down arrows: any whole number may be typed;
// leaving the box (or Enter) corrects it to 1..its limit, and only then is
// it saved.
class GridSizeBox : public QSpinBox {
    Q_OBJECT
public:
    GridSizeBox(const char *name, int limit);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};

class frmButtonsBottom;

class frmTouchScreen : public QWidget {
    Q_OBJECT
public:
    frmTouchScreen(GridSize grid, GridSize bar);
    std::vector<TouchButton *> cmdBtn; // 0..99
    QLabel *lblPageNum;
    QPushButton *cmdClose;
    frmButtonsBottom *bottom;
    void LoadButtons(const QString &page);
    void LockDisplay();
    void UnlockDisplay();
    // A right-click on designer button i: its setup dialog, when its row is there.
    void SetUpButton(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The designer's page bar: page button k shows page k.
class frmButtonsBottom : public QWidget {
    Q_OBJECT
public:
    frmButtonsBottom(frmTouchScreen &grid, GridSize bar);
    std::vector<TouchButton *> cmdBtn; // 0..29
    QLabel *Label1;
    void LoadPageButtons();
    void Form_Resize(GridSize bar);
    // A press on page button k: the grid shows page k.
    void press(int page);
    // A right-click on page button k: its setup dialog, after the access
    // check "Page Setup", when its row is there.
    void SetUpPage(int page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmTouchScreen &grid_;
};

class frmQuickService : public QWidget {
    Q_OBJECT
public:
    frmQuickService();
    static frmQuickService *instance();
    GridSizeBox *txtMenuRow, *txtMenuColumn, *txtPageRow, *txtPageColumn;
    QPushButton *cmdQuickServ, *cmdClose;
    // "Touch Screen": the designer grid and its page bar, shown afresh.
    void TouchScreen();
    frmTouchScreen *designer() const { return designer_; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void fillBoxes();
    QPointer<frmTouchScreen> designer_;
};

// Provides "frmQuickService".
void registerTouchDesigner();

} // namespace pos
