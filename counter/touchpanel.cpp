/*
 * Keeps product and page buttons in one vector and lays them out, styles them and answers their
 * presses. The free functions take that vector, and where needed an offset, so the same layout
 * code serves the product grid from 0 and the page bar from 100. The constructor leaves the
 * buttons hidden until Form_Resize places them. A press then either restyles the products from
 * another page or hands the button's stored code to the counter.
 */
#include "touchpanel.h"

#include "counterworkspace.h"
#include "dbfailure.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace pos {

void LayOutButtons(QGridLayout *grid, const std::vector<TouchButton *> &buttons, int first, int available,
                   GridSize size)
{
    // The whole group leaves the grid first, so a smaller size than last time keeps no button from
    // the old layout.
    for (int i = 0; i < available; ++i) {
        grid->removeWidget(buttons[size_t(first + i)]);
        buttons[size_t(first + i)]->hide();
    }
    // A QGridLayout does not shrink its row and column counts. Stretches left from a larger layout
    // would go on claiming space as empty bands.
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->setRowStretch(r, 0);
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnStretch(c, 0);
    const int shown = std::min(size.count(), available);
    for (int i = 0; i < shown; ++i) {
        // Row by row: with 5 columns, i = 7 lands in row 1, column 2.
        grid->addWidget(buttons[size_t(first + i)], i / size.columns, i % size.columns);
        buttons[size_t(first + i)]->show();
    }
    for (int r = 0; r < size.rows; ++r)
        grid->setRowStretch(r, 1);
    for (int c = 0; c < size.columns; ++c)
        grid->setColumnStretch(c, 1);
}

TouchButtonPanel::TouchButtonPanel(CounterWorkspace &counter, QWidget *parent) : QWidget(parent), counter_(counter)
{
    setObjectName("fraTouchButtons");
    setMinimumSize(360, 300);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    productGrid_ = new QWidget;
    pageBar_ = new QWidget;
    // The grid over the bar, as 8520 twips over 1800.
    v->addWidget(productGrid_, 852);
    v->addWidget(pageBar_, 180);
    for (QWidget *w : {productGrid_, pageBar_}) {
        auto *g = new QGridLayout(w);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(0);
    }
    for (int i = 0; i < kProductButtons + kPageButtons; ++i) {
        auto *b = new TouchButton(i < kProductButtons ? productGrid_ : pageBar_);
        b->setObjectName(QStringLiteral("cmdBtn_%1").arg(i));
        b->hide();
        // The index is captured by value, so the button reports its own place in cmdBtn to
        // press().
        connect(b, &QPushButton::clicked, this, [this, i] { press(i); });
        cmdBtn.push_back(b);
    }
}

void TouchButtonPanel::Form_Resize()
{
    LayOutButtons(static_cast<QGridLayout *>(productGrid_->layout()), cmdBtn, 0, kProductButtons, ProductGridSize());
    // A new layout goes back to page 0, whichever page was shown before.
    LoadButtonstwo(QStringLiteral("0"));
    currentPage_ = QStringLiteral("0");
    LayOutButtons(static_cast<QGridLayout *>(pageBar_->layout()), cmdBtn, kFirstPageButton, kPageButtons,
                  PageBarSize());
    loadPageButtons();
}

void ShowPage(const std::vector<TouchButton *> &buttons, const QString &page)
{
    // Stays empty when the read fails. The loop below then clears the buttons instead of leaving
    // the products of the previous page on them.
    std::map<int, PageButton> rows;
    try {
        rows = LoadPageRows(page);
    } catch (const DbError &e) {
        LogDbFailure("touch page " + page, e);
    }
    for (int i = 0; i < TouchButtonPanel::kProductButtons; ++i) {
        auto it = rows.find(i);
        // A button must never show a product it does not ring.
        const PageButton shown = it != rows.end() ? it->second : PageButton{};
        buttons[size_t(i)]->setLook(shown.look);
        buttons[size_t(i)]->plu = shown.plu;
    }
}

void ShowPageLooks(const std::vector<TouchButton *> &buttons, int first)
{
    std::map<int, ButtonLook> looks;
    try {
        looks = LoadPageLooks();
    } catch (const DbError &e) {
        LogDbFailure("touch page buttons", e);
    }
    for (int k = 0; k < TouchButtonPanel::kPageButtons; ++k) {
        auto it = looks.find(k);
        buttons[size_t(first + k)]->setLook(it != looks.end() ? it->second : ButtonLook());
    }
}

void HoldRepaint(const std::vector<TouchButton *> &buttons, bool hold)
{
    for (int i = 0; i < TouchButtonPanel::kProductButtons; ++i)
        buttons[size_t(i)]->setUpdatesEnabled(!hold); // resuming repaints
}

void TouchButtonPanel::LoadButtonstwo(const QString &page) { ShowPage(cmdBtn, page); }
void TouchButtonPanel::loadPageButtons() { ShowPageLooks(cmdBtn, kFirstPageButton); }
void TouchButtonPanel::LockDisplaytwo() { HoldRepaint(cmdBtn, true); }
void TouchButtonPanel::UnlockDisplaytwo() { HoldRepaint(cmdBtn, false); }

void TouchButtonPanel::press(int index)
{
    if (index >= kFirstPageButton) {
        // Button 103 gives page "3".
        currentPage_ = QString::number(index - kFirstPageButton);
        // ShowPage catches a DbError itself, so a failed read still reaches the unlock and the
        // buttons do not stay frozen.
        LockDisplaytwo();
        LoadButtonstwo(currentPage_);
        UnlockDisplaytwo();
        return;
    }
    const QString code = cmdBtn[size_t(index)]->plu;
    if (code.isEmpty())
        return;
    // EnterCode takes no argument, so the code has to be in the box first.
    counter_.setCodeText(code);
    counter_.focusCode();
    counter_.EnterCode();
}

} // namespace pos
