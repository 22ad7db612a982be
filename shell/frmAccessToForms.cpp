/*
 * Shows a tick box for each form name and each of four levels, and stores them all together. The
 * index of a name in SecurityLevelTable::formNames() ties everything together: its label is
 * Label2[index] and its boxes start at chkLevel[index * 4]. The constructor makes the rows,
 * FillLevelBoxes then ticks them from the stored levels, and Update collects, checks and saves
 * them. Ticks live only in the boxes until Update, so Cancel has nothing to undo.
 */
#include "frmAccessToForms.h"

#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "general.h"
#include "securitylevels.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace pos {

namespace {
// Indexes into formNames(): 0 to 68 are the list, 69 to 72 and 73 to 76 the two action frames, 77
// the row below the list. FillLevelBoxes and Update use the boxes of every name without a null
// check, so a name added to the table needs a row made here, and a changed order needs these
// numbers changed.
constexpr int kListRows = 69;
constexpr int kKeyboardActions = 69; // Paused, Close, Remove, Cancel
constexpr int kTouchActions = 73;    // PausedT, CloseT, RemoveT, CancelT
constexpr int kManagement = 77;      // Employee Management

// The columns shared by the headings, the list and the Employee Management
// row: each lays them out in a grid of its own, all starting at the same x,
// so a row's boxes stand under the headings whatever the row holds.
enum Column { kNameColumn, kPairColumn, kRuleColumn, kFirstLevelColumn, kStretchColumn = kFirstLevelColumn + 4 };
// With the left margin of 4, the first level's boxes start at x = 4 + 240 + 80 + 12 = 336 and the
// fourth ends at 336 + 4 * 70 = 616, within the window's initial width of 700.
constexpr int kNameWidth = 240;
constexpr int kPairWidth = 80;
constexpr int kRuleWidth = 12;
constexpr int kLevelWidth = 70;
constexpr int kRowHeight = 24;
constexpr int kFrameIndent = 14;

// Installs the grid as the layout of parent, which must not have one yet; makeRow gets that widget
// back through parentWidget().
QGridLayout *levelGrid(QWidget *parent)
{
    auto *g = new QGridLayout(parent);
    g->setContentsMargins(4, 0, 0, 0);
    g->setHorizontalSpacing(0);
    g->setVerticalSpacing(0);
    g->setColumnMinimumWidth(kNameColumn, kNameWidth);
    g->setColumnMinimumWidth(kPairColumn, kPairWidth);
    g->setColumnMinimumWidth(kRuleColumn, kRuleWidth);
    for (int i = 0; i < 4; ++i)
        g->setColumnMinimumWidth(kFirstLevelColumn + i, kLevelWidth);
    // The empty last column takes all spare width; without it the grid would spread the surplus
    // over the other columns, and the separate grids could drift apart.
    g->setColumnStretch(kStretchColumn, 1);
    return g;
}

QGroupBox *actionFrame(const char *name, QWidget *parent)
{
    auto *g = new QGroupBox("Actions Restrictions", parent);
    g->setObjectName(name);
    // The frame spans lines sized by other widgets; ignoring its own size hint keeps it from
    // stretching them.
    g->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return g;
}

// The widgets of a frame's lines follow the frame's own showing and hiding
// (they lie in the list's grid, over the frame, not inside it).
class FrameMembers : public QObject {
public:
    // Being a child of the frame, the object is deleted with it, so nobody needs to keep a
    // pointer. The frame must already be in its starting state, because the members copy it here.
    // isHidden is asked rather than isVisible, which is false for every widget until the dialog
    // itself is shown.
    FrameMembers(QWidget *frame, QList<QWidget *> members) : QObject(frame), members_(std::move(members))
    {
        frame->installEventFilter(this);
        for (QWidget *w : members_)
            w->setVisible(!frame->isHidden());
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // These two events report the frame's own show and hide calls, even while the dialog is
        // not on screen; plain Show and Hide would also arrive when the whole window appears or
        // goes.
        if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
            for (QWidget *w : members_)
                w->setVisible(e->type() == QEvent::ShowToParent);
        return false;
    }

private:
    QList<QWidget *> members_;
};
} // namespace

frmAccessToForms::frmAccessToForms(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmAccessToForms");
    setWindowTitle("Security Levels...");
    resize(700, 640);
    const QStringList &names = SecurityLevelTable::formNames();
    // Sized beforehand and filled by index, because rows are not made in index order: 69 to 72
    // follow directly after "Invoice Entry".
    chkLevel.resize(names.size() * 4, nullptr);
    Label2.resize(names.size(), nullptr);

    auto *v = new QVBoxLayout(this);
    auto *head = new QWidget(this);
    auto *hg = levelGrid(head);
    auto *form = new QLabel("Form", head);
    form->setObjectName("Label1_0");
    hg->addWidget(form, 0, kNameColumn);
    for (int i = 1; i <= 4; ++i) {
        auto *l = new QLabel(QStringLiteral("Level %1").arg(i), head);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        l->setFixedWidth(kLevelWidth);
        hg->addWidget(l, 0, kFirstLevelColumn + i - 1);
    }
    v->addWidget(head);

    // No frame around the list: its rows start at the x of the headings.
    picOuter = new QScrollArea(this);
    picOuter->setObjectName("picOuter");
    picOuter->setFrameShape(QFrame::NoFrame);
    picOuter->setWidgetResizable(true);
    picOuter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VScroll1 = picOuter->verticalScrollBar();
    VScroll1->setObjectName("VScroll1");
    picInner = new QWidget;
    picInner->setObjectName("picInner");
    auto *rows = levelGrid(picInner);
    auto *rule = new QFrame(picInner);
    rule->setFrameShape(QFrame::VLine);
    rule->setFrameShadow(QFrame::Sunken);

    // Made before the rows on purpose: later siblings are stacked above earlier ones, so a frame
    // created after its lines would cover their boxes and take the clicks.
    fraInvoiceentry = actionFrame("fraInvoiceentry", picInner);
    fraRestTouch = actionFrame("fraRestTouch", picInner);
    int line = 0;
    for (int r = 0; r < kListRows; ++r) {
        makeRow(r, rows, line++);
        if (names[r] == "Invoice Entry")
            line = makeActionFrame(fraInvoiceentry, kKeyboardActions, rows, line);
        else if (names[r] == "Touch Invoice Entry")
            line = makeActionFrame(fraRestTouch, kTouchActions, rows, line);
    }
    rows->addWidget(rule, 0, kRuleColumn, line, 1, Qt::AlignHCenter);
    // The unused line below the last row takes spare height, so the rows stay packed at the top.
    rows->setRowStretch(line, 1);
    picOuter->setWidget(picInner);
    v->addWidget(picOuter, 1);

    fraManagement = new QFrame(this);
    fraManagement->setObjectName("fraManagement");
    fraManagement->setFrameShape(QFrame::NoFrame);
    makeRow(kManagement, levelGrid(fraManagement), 0);
    v->addWidget(fraManagement);

    cmdUpdate = new QPushButton("&Update", this);
    cmdUpdate->setObjectName("cmdUpdate");
    cmdUpdate->setDefault(true);
    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdCancel);
    v->addLayout(buttons);

    // The radio buttons exist only once the loop above has made both invoice rows, so these
    // connections must come after it.
    connect(optPlus, &QRadioButton::clicked, fraInvoiceentry, &QWidget::show);
    connect(optNegative, &QRadioButton::clicked, fraInvoiceentry, &QWidget::hide);
    connect(Option1, &QRadioButton::clicked, fraRestTouch, &QWidget::show);
    connect(Option2, &QRadioButton::clicked, fraRestTouch, &QWidget::hide);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmAccessToForms::Update);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    FillLevelBoxes();
    FitTitle(this);
}

// Makes one line of the list at the given grid line and files its label and boxes under index. All
// widgets of the line are returned, so that makeActionFrame can show and hide them together; other
// callers ignore the list.
QList<QWidget *> frmAccessToForms::makeRow(int index, QGridLayout *grid, int line, bool inFrame)
{
    QWidget *parent = grid->parentWidget();
    const QString name = SecurityLevelTable::formNames()[index];
    // The line's rule under it, behind the line's controls.
    auto *back = new QFrame(parent);
    back->setObjectName(QStringLiteral("lineBack_%1").arg(index));
    back->setMinimumHeight(kRowHeight);
    back->setStyleSheet("border: none; border-bottom: 1px solid #c8c8c8;");
    grid->addWidget(back, line, 0, 1, kStretchColumn + 1);
    QList<QWidget *> made{back};

    auto *label = new QLabel(SecurityLevelTable::labelFor(name), parent);
    label->setObjectName(QStringLiteral("Label2_%1").arg(index));
    label->setFixedWidth(kNameWidth);
    if (inFrame)
        label->setIndent(kFrameIndent);
    Label2[index] = label;
    grid->addWidget(label, line, kNameColumn);
    made << label;
    if (name == "Invoice Entry" || name == "Touch Invoice Entry") {
        // The plus and minus buttons sit right after the name; a pair of
        // their own, so that the two pairs do not exclude each other.
        const bool keyboard = name == "Invoice Entry";
        auto *pair = new QWidget(parent);
        auto *h = new QHBoxLayout(pair);
        h->setContentsMargins(0, 0, 0, 0);
        auto *plus = new QRadioButton("+", pair);
        auto *minus = new QRadioButton("-", pair);
        plus->setObjectName(keyboard ? "optPlus" : "Option1");
        minus->setObjectName(keyboard ? "optNegative" : "Option2");
        // Matches the frame, which makeActionFrame leaves hidden.
        minus->setChecked(true);
        h->addWidget(plus);
        h->addWidget(minus);
        h->addStretch();
        (keyboard ? optPlus : Option1) = plus;
        (keyboard ? optNegative : Option2) = minus;
        pair->setFixedWidth(kPairWidth);
        grid->addWidget(pair, line, kPairColumn);
        made << pair;
    }
    for (int i = 0; i < 4; ++i) {
        auto *c = new QCheckBox(parent);
        // Index 69 gives chkLevel_276 to chkLevel_279, index 77 gives chkLevel_308 to
        // chkLevel_311.
        c->setObjectName(QStringLiteral("chkLevel_%1").arg(index * 4 + i));
        c->setFixedWidth(kLevelWidth);
        chkLevel[index * 4 + i] = c;
        grid->addWidget(c, line, kFirstLevelColumn + i);
        made << c;
    }
    return made;
}

// Lays a top spacer, four action rows and a bottom spacer into the list's grid, spans the frame
// over these six lines and returns the next free line.
int frmAccessToForms::makeActionFrame(QGroupBox *frame, int firstIndex, QGridLayout *grid, int line)
{
    QWidget *parent = grid->parentWidget();
    const int first = line;
    // Room for the frame's caption above its lines, and a little below.
    auto *top = new QWidget(parent);
    top->setFixedHeight(fontMetrics().height() + 6);
    grid->addWidget(top, line++, 0, 1, kStretchColumn + 1);
    QList<QWidget *> members{top};
    for (int r = firstIndex; r < firstIndex + 4; ++r)
        members << makeRow(r, grid, line++, true);
    auto *bottom = new QWidget(parent);
    bottom->setFixedHeight(6);
    grid->addWidget(bottom, line++, 0, 1, kStretchColumn + 1);
    members << bottom;
    grid->addWidget(frame, first, 0, line - first, kStretchColumn + 1);
    // Hidden before FrameMembers is made, which takes the members' first state from the frame.
    frame->hide();
    new FrameMembers(frame, members);
    return line;
}

// Levels count from 1: level 3 of the name at index 10 is chkLevel[10 * 4 + 3 - 1], that is 42. An
// unknown name or a level outside 1 to 4 gives nullptr, so callers must check.
QCheckBox *frmAccessToForms::box(const QString &formName, int level) const
{
    const int r = SecurityLevelTable::formNames().indexOf(formName);
    if (r < 0 || level < 1 || level > 4)
        return nullptr;
    return chkLevel[r * 4 + level - 1];
}

void frmAccessToForms::FillLevelBoxes()
{
    QHash<QString, SecurityLevelTable::Levels> stored;
    try {
        stored = SecurityLevelTable::load();
    } catch (const DbError &e) {
        ShowDbFailure("The security levels could not be read.", e, this);
        return;
    }
    const QStringList &names = SecurityLevelTable::formNames();
    for (int r = 0; r < names.size(); ++r) {
        auto it = stored.constFind(names[r]);
        if (it == stored.constEnd())
            continue; // a name without a row keeps its boxes as they are
        for (int i = 0; i < 4; ++i)
            chkLevel[r * 4 + i]->setChecked((*it)[i]);
    }
}

void frmAccessToForms::Update()
{
    const QStringList &names = SecurityLevelTable::formNames();
    std::vector<SecurityLevelTable::Entry> entries;
    entries.reserve(names.size());
    // Rows inside a closed action frame are collected too: hiding a box does not change its tick.
    for (int r = 0; r < names.size(); ++r) {
        SecurityLevelTable::Levels l{};
        for (int i = 0; i < 4; ++i)
            l[i] = chkLevel[r * 4 + i]->isChecked();
        entries.emplace_back(names[r], l);
    }
    // A single entry reported here stops the whole save, and the window stays open with its ticks.
    if (!SecurityLevelTable::withoutLevel(entries).isEmpty()) {
        Ui::msgBox(kNeedOne, Ui::Buttons::Ok, Ui::Icon::Information, "Verify...", this);
        return;
    }
    try {
        SecurityLevelTable::save(entries);
    } catch (const DbError &e) {
        // Nothing was written; the ticks stay for another try.
        ShowDbFailure("The security levels could not be saved; nothing was changed.", e, this);
        return;
    }
    // Reached only after a successful save, so an accepted dialog means the levels were stored.
    accept();
}

} // namespace pos
