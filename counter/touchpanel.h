#pragma once
// The touch counter's buttons: 100 product buttons in a grid and 30 page
// buttons in a bar below it (cmdBtn_0 .. cmdBtn_129; page button 100 + k
// shows page k). The grid sizes are the station's (touchbuttons.h); the
// looks and the product codes are the tables Pages and ColumnsRows.
//
// A product button rings the product code it was loaded with, through the
// counter's item entry exactly as that code typed and entered; a button
// without a code rings nothing. A page button loads its page into the
// product buttons (repainting held until all 100 are styled). Every
// product button without a row on the loaded page shows the default look
// and rings nothing.
#include "touchbuttons.h"

#include <QWidget>
#include <vector>

class QGridLayout;

namespace pos {

class CounterWorkspace;

class TouchButtonPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kProductButtons = 100;
    static constexpr int kPageButtons = 30;
    static constexpr int kFirstPageButton = 100;
    explicit TouchButtonPanel(CounterWorkspace &counter, QWidget *parent = nullptr);

    // Lays out both groups from the settings, shows page 0 and styles the
    // page buttons.
    void Form_Resize();
    // Styles the product buttons from the rows of one page.
    void LoadButtonstwo(const QString &page);
    void LockDisplaytwo();
    void UnlockDisplaytwo();
    // A press of cmdBtn(index).
    void press(int index);
    QString currentPage() const { return currentPage_; }
    TouchButton *button(int index) const { return cmdBtn[size_t(index)]; }

private:
    void loadPageButtons();
    CounterWorkspace &counter_;
    std::vector<TouchButton *> cmdBtn;
    QWidget *productGrid_, *pageBar_;
    QString currentPage_ = QStringLiteral("0");
};

// Lays buttons out row by row in a grid of equal cells that touch: the
// first size.count() of buttons[first .. first + available - 1] shown, the
// others hidden.
void LayOutButtons(QGridLayout *grid, const std::vector<TouchButton *> &buttons, int first, int available,
                   GridSize size);
// Styles buttons[0..99] from the rows of the page (each with its product
// code); a button without a row gets the default look and no code.
void ShowPage(const std::vector<TouchButton *> &buttons, const QString &page);
// Styles buttons[first + k] from the Pages row of page k (k = 0..29); a
// page without a row gets the default look.
void ShowPageLooks(const std::vector<TouchButton *> &buttons, int first);
// Holds (or resumes, with one repaint) the repainting of buttons[0..99].
void HoldRepaint(const std::vector<TouchButton *> &buttons, bool hold);

} // namespace pos
