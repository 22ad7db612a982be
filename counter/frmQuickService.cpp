/*
 * Sets the four grid sizes of the touch counter and previews them in a designer window. Each
 * completed box value goes to the station settings; TouchScreen() builds the designer grid and its
 * page bar from the boxes, and a press on the bar loads that page into the grid. Event filters
 * turn a right-click into a setup dialog, provided the button or page has its database row.
 * Closing the settings window commits typed values first, then lets an open touch counter lay
 * itself out again, and deletes the designer.
 */
#include "frmQuickService.h"

#include "db.h"
#include "dbfailure.h"
#include "extraparts.h"
#include "frmButtonSetup.h"
#include "frmTouchInvoiceEntry.h"
#include "general.h"
#include "screens.h"
#include "security.h"
#include "singlewindow.h"
#include "touchpanel.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace pos {

namespace {
SingleWindow<frmQuickService> gQuickService("touch designer's sizes", OnReset::Delete);

bool rightPress(QEvent *event)
{
    // The type is tested first, so the cast is reached only for a real mouse event.
    return event->type() == QEvent::MouseButtonPress &&
           static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
}

// The index of a button of the list, -1 when it is none of them.
int indexOf(const std::vector<TouchButton *> &buttons, QObject *o)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == o)
            return int(i);
    return -1;
}

// The buttons start hidden and belong to parent. A button's place in the list is also its number
// in the object name and its index in the setup look-ups, so the order must be kept.
std::vector<TouchButton *> makeButtons(QWidget *parent, int count, QObject *watcher)
{
    std::vector<TouchButton *> out;
    for (int i = 0; i < count; ++i) {
        auto *b = new TouchButton(parent);
        b->setObjectName(QStringLiteral("cmdBtn_%1").arg(i));
        b->hide();
        b->installEventFilter(watcher);
        out.push_back(b);
    }
    return out;
}
} // namespace

// --- The boxes -----------------------------------------------------------------

GridSizeBox::GridSizeBox(const char *name, int limit)
{
    setObjectName(name);
    setRange(1, limit);
    setKeyboardTracking(false); // a value counts once it is complete
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

// A number outside the limits is Intermediate, not Invalid, so it can stand in the box until
// fixup() corrects it. Empty text is Intermediate too, so the box can be cleared before typing.
// Letters, or a number too large for an int, are Invalid and the keystroke is rejected.
QValidator::State GridSizeBox::validate(QString &input, int &) const
{
    if (input.isEmpty())
        return QValidator::Intermediate;
    bool ok = false;
    const int v = input.toInt(&ok);
    if (!ok)
        return QValidator::Invalid;
    return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void GridSizeBox::fixup(QString &input) const
{
    // Text that is no number reads as 0 and so ends at the minimum. With a limit of 10, "25"
    // becomes 10, while "0" and an empty box become 1.
    const int v = input.toInt();
    input = QString::number(v > maximum() ? maximum() : std::max(v, minimum()));
}

// --- Designer grid and page bar --------------------------------------------------

frmTouchScreen::frmTouchScreen(GridSize grid, GridSize bar) : QWidget(nullptr, Qt::Window)
{
    setObjectName("frmTouchScreen");
    setWindowTitle("Touch Screen");
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lblPageNum = extra::label("lblPageNum", "0");
    cmdClose = extra::button("&Close", "cmdClose");
    top->addWidget(new QLabel("Page:"));
    top->addWidget(lblPageNum);
    top->addStretch();
    top->addWidget(cmdClose);
    v->addLayout(top);
    auto *area = new QWidget;
    area->setObjectName("fraGrid");
    auto *g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(0);
    // The full set of buttons is made whatever the grid size; the size only steers how
    // LayOutButtons() places them.
    cmdBtn = makeButtons(area, TouchButtonPanel::kProductButtons, this);
    LayOutButtons(g, cmdBtn, 0, TouchButtonPanel::kProductButtons, grid);
    // The stretch factors 852 and 180 share the height in the same ratio as the 8520 and 1800
    // twips in resize() below, so the page bar gets about 17 percent.
    v->addWidget(area, 852);
    bottom = new frmButtonsBottom(*this, bar);
    v->addWidget(bottom, 180);
    // The Close button only hides the window, so WA_DeleteOnClose does not act. The designer is
    // then destroyed when the next one is built or the settings window closes.
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::hide);
    resize(extra::twips(10635) + 24, extra::twips(8520 + 1800) + 60);
}

void frmTouchScreen::LoadButtons(const QString &page) { ShowPage(cmdBtn, page); }
void frmTouchScreen::LockDisplay() { HoldRepaint(cmdBtn, true); }
void frmTouchScreen::UnlockDisplay() { HoldRepaint(cmdBtn, false); }

bool frmTouchScreen::eventFilter(QObject *watched, QEvent *event)
{
    const int i = indexOf(cmdBtn, watched);
    if (i >= 0 && rightPress(event)) {
        SetUpButton(i);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmTouchScreen::SetUpButton(int index)
{
    // The page comes from the label, which press() keeps equal to the page on show; a label out of
    // step would open the setup of another page's button.
    const QString page = lblPageNum->text();
    try {
        // scalar() yields an invalid value when there is no row, and the right-click then does
        // nothing. A database error is logged without a message to the user.
        if (!gConn().scalar(R"(SELECT 1 FROM "ColumnsRows" WHERE "ButtonID" = ? AND "PageNumber" = ?)", {index, page})
                 .isValid())
            return;
    } catch (const DbError &e) {
        LogDbFailure("touch button set-up", e);
        return;
    }
    frmButtonSetup dlg(frmButtonSetup::Kind::ProductButton, cmdBtn[size_t(index)], index, page, this);
    dlg.exec();
}

frmButtonsBottom::frmButtonsBottom(frmTouchScreen &grid, GridSize bar) : grid_(grid)
{
    setObjectName("frmButtonsBottom");
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    Label1 = extra::label("Label1", "0");
    Label1->hide();
    v->addWidget(Label1);
    auto *area = new QWidget;
    auto *g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(0);
    v->addWidget(area, 1);
    cmdBtn = makeButtons(area, TouchButtonPanel::kPageButtons, this);
    // k is captured by value, so each button keeps its own page number after the loop ends.
    for (int k = 0; k < TouchButtonPanel::kPageButtons; ++k)
        connect(cmdBtn[size_t(k)], &QPushButton::clicked, this, [this, k] { press(k); });
    Form_Resize(bar);
}

void frmButtonsBottom::Form_Resize(GridSize bar)
{
    // The layout is found through the first button's parent, so cmdBtn must be filled before this
    // runs; front() on an empty list is undefined.
    auto *g = static_cast<QGridLayout *>(cmdBtn.front()->parentWidget()->layout());
    LayOutButtons(g, cmdBtn, 0, TouchButtonPanel::kPageButtons, bar);
}

void frmButtonsBottom::LoadPageButtons() { ShowPageLooks(cmdBtn, 0); }

void frmButtonsBottom::press(int page)
{
    Label1->setText(QString::number(page));
    // The grid's label changes along with the buttons, since SetUpButton() reads the page from it.
    grid_.lblPageNum->setText(QString::number(page));
    grid_.LockDisplay();
    grid_.LoadButtons(QString::number(page));
    grid_.UnlockDisplay();
}

bool frmButtonsBottom::eventFilter(QObject *watched, QEvent *event)
{
    const int k = indexOf(cmdBtn, watched);
    if (k >= 0 && rightPress(event)) {
        SetUpPage(k);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmButtonsBottom::SetUpPage(int page)
{
    try {
        // The row is looked up before the access check, so nobody is asked for access to a page
        // that cannot be set up.
        if (!gConn().scalar(R"(SELECT 1 FROM "Pages" WHERE "PageNumber" = ?)", {QString::number(page)}).isValid())
            return;
    } catch (const DbError &e) {
        LogDbFailure("touch page set-up", e);
        return;
    }
    if (!AccessAllowed("Page Setup"))
        return;
    frmButtonSetup dlg(frmButtonSetup::Kind::PageButton, cmdBtn[size_t(page)], page, QString::number(page), this);
    dlg.exec();
}

// --- Settings dialog ----------------------------------------------------------------

frmQuickService::frmQuickService() : QWidget(nullptr, Qt::Window)
{
    setObjectName("frmQuickService");
    setWindowTitle("Quick Service");
    FitTitle(this);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    auto *frame = new QGroupBox("Quick Service");
    auto *g = new QGridLayout(frame);
    txtMenuRow = new GridSizeBox("txtMenuRow", kMenuRowSetting.limit);
    txtMenuColumn = new GridSizeBox("txtMenuColumn", kMenuColumnSetting.limit);
    txtPageRow = new GridSizeBox("txtPageRow", kPageRowSetting.limit);
    txtPageColumn = new GridSizeBox("txtPageColumn", kPageColumnSetting.limit);
    const std::pair<const char *, GridSizeBox *> boxes[] = {
        {"Menu Row:", txtMenuRow}, {"Menu Column:", txtMenuColumn},
        {"Page Row:", txtPageRow}, {"Page Column:", txtPageColumn}};
    // Must stay in the same order as boxes above: the loop pairs them by index, and a swap would
    // save a size under the wrong setting.
    const GridSetting *settings[] = {&kMenuRowSetting, &kMenuColumnSetting, &kPageRowSetting, &kPageColumnSetting};
    for (int i = 0; i < 4; ++i) {
        auto [caption, box] = boxes[i];
        g->addWidget(new QLabel(caption), i, 0);
        g->addWidget(box, i, 1);
        g->addWidget(new QLabel(QStringLiteral("***Max: %1").arg(box->maximum())), i, 2);
        const GridSetting *s = settings[i];
        // Saved once the value is complete and within its limits.
        connect(box, &QSpinBox::valueChanged, this,
                [s](int value) { StationSettings::set(s->key, QString::number(value)); });
    }
    v->addWidget(frame);
    auto *h = new QHBoxLayout;
    cmdQuickServ = extra::button("Touch Screen", "cmdQuickServ");
    cmdClose = extra::button("&Close", "cmdClose");
    h->addWidget(cmdQuickServ);
    h->addWidget(cmdClose);
    v->addLayout(h);
    connect(cmdQuickServ, &QPushButton::clicked, this, &frmQuickService::TouchScreen);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    fillBoxes();
}

frmQuickService *frmQuickService::instance() { return gQuickService.get(); }

void frmQuickService::fillBoxes()
{
    const std::pair<GridSizeBox *, const GridSetting *> boxes[] = {{txtMenuRow, &kMenuRowSetting},
                                                                  {txtMenuColumn, &kMenuColumnSetting},
                                                                  {txtPageRow, &kPageRowSetting},
                                                                  {txtPageColumn, &kPageColumnSetting}};
    for (auto [box, setting] : boxes) {
        // The box being edited is left alone, or a refresh would overwrite a value still being
        // typed.
        if (box->hasFocus())
            continue;
        QSignalBlocker quiet(box); // showing the setting stores nothing
        box->setValue(GridValue(*setting));
    }
}

bool frmQuickService::event(QEvent *event)
{
    // The settings are read again whenever the window becomes active, so changes made elsewhere in
    // the meantime show up.
    if (event->type() == QEvent::WindowActivate)
        fillBoxes();
    return QWidget::event(event);
}

void frmQuickService::TouchScreen()
{
    // Without keyboard tracking, typed text may not have reached value() yet; interpretText()
    // commits it before the sizes are read below.
    for (GridSizeBox *box : {txtMenuRow, txtMenuColumn, txtPageRow, txtPageColumn})
        box->interpretText();
    // An earlier designer goes first, so only one exists at a time. The QPointer is null if it was
    // already destroyed, and deleting null does nothing.
    delete designer_.data();
    designer_ = new frmTouchScreen({txtMenuRow->value(), txtMenuColumn->value()},
                                   {txtPageRow->value(), txtPageColumn->value()});
    designer_->bottom->LoadPageButtons();
    // The new designer's page label already reads "0", so it matches this page without being set.
    designer_->LoadButtons("0");
    designer_->show();
}

// The order matters: the boxes are committed first, so that their change signals store the sizes
// before the touch counter reads them.
void frmQuickService::closeEvent(QCloseEvent *event)
{
    for (GridSizeBox *box : {txtMenuRow, txtMenuColumn, txtPageRow, txtPageColumn})
        box->interpretText(); // a value still being typed is corrected and saved
    // The touch counter takes the new sizes (it reads them when it loads).
    if (frmTouchInvoiceEntry *touch = frmTouchInvoiceEntry::instance())
        touch->Form_Resize();
    // The designer is a top-level window without a parent, so it would outlive this one if it were
    // not deleted here.
    delete designer_.data();
    QWidget::closeEvent(event);
}

void registerTouchDesigner()
{
    Screens::provide(Screens::kQuickService, [](QWidget *) {
        frmQuickService *w = gQuickService.load([] { return new frmQuickService; });
        w->show();
        w->raise();
        w->activateWindow();
    });
}

} // namespace pos
