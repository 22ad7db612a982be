#include "frmAccessToForms.h"

#include "db.h"
#include "dbfailure.h"
#include "dialogs.h"
#include "securitylevels.h"

#include <QCheckBox>
#include <QFrame>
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
constexpr int kNameWidth = 260;
constexpr int kBoxWidth = 70;
constexpr int kListRows = 69;
constexpr int kKeyboardActions = 69; // Paused, Close, Remove, Cancel
constexpr int kTouchActions = 73;    // PausedT, CloseT, RemoveT, CancelT
constexpr int kManagement = 77;      // Employee Management

QHBoxLayout *levelColumns(QWidget *parent, QWidget *first)
{
    auto *h = new QHBoxLayout(parent);
    h->setContentsMargins(4, 2, 4, 2);
    first->setFixedWidth(kNameWidth);
    h->addWidget(first);
    return h;
}

QGroupBox *actionFrame(const char *name, QWidget *parent)
{
    auto *g = new QGroupBox("Actions Restrictions", parent);
    g->setObjectName(name);
    new QVBoxLayout(g);
    g->layout()->setContentsMargins(12, 4, 0, 4);
    g->hide();
    return g;
}
} // namespace

frmAccessToForms::frmAccessToForms(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmAccessToForms");
    setWindowTitle("Security Levels...");
    resize(700, 640);
    const QStringList &names = SecurityLevelTable::formNames();
    chkLevel.resize(names.size() * 4, nullptr);
    Label2.resize(names.size(), nullptr);

    auto *v = new QVBoxLayout(this);
    auto *head = new QWidget(this);
    auto *form = new QLabel("Form", head);
    form->setObjectName("Label1_0");
    auto *hh = levelColumns(head, form);
    for (int i = 1; i <= 4; ++i) {
        auto *l = new QLabel(QStringLiteral("Level %1").arg(i), head);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        l->setFixedWidth(kBoxWidth);
        hh->addWidget(l);
    }
    hh->addStretch();
    v->addWidget(head);

    picOuter = new QScrollArea(this);
    picOuter->setObjectName("picOuter");
    picOuter->setWidgetResizable(true);
    picOuter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VScroll1 = picOuter->verticalScrollBar();
    VScroll1->setObjectName("VScroll1");
    picInner = new QWidget;
    picInner->setObjectName("picInner");
    auto *rows = new QVBoxLayout(picInner);
    rows->setSpacing(0);
    rows->setContentsMargins(0, 0, 0, 0);

    fraInvoiceentry = actionFrame("fraInvoiceentry", picInner);
    fraRestTouch = actionFrame("fraRestTouch", picInner);
    for (int r = 0; r < kListRows; ++r) {
        rows->addWidget(makeRow(r, picInner));
        if (names[r] == "Invoice Entry")
            rows->addWidget(fraInvoiceentry);
        else if (names[r] == "Touch Invoice Entry")
            rows->addWidget(fraRestTouch);
    }
    for (int r = kKeyboardActions; r < kKeyboardActions + 4; ++r)
        fraInvoiceentry->layout()->addWidget(makeRow(r, fraInvoiceentry));
    for (int r = kTouchActions; r < kTouchActions + 4; ++r)
        fraRestTouch->layout()->addWidget(makeRow(r, fraRestTouch));
    rows->addStretch();
    picOuter->setWidget(picInner);
    v->addWidget(picOuter, 1);

    fraManagement = new QGroupBox(this);
    fraManagement->setObjectName("fraManagement");
    fraManagement->setFlat(true);
    auto *mv = new QVBoxLayout(fraManagement);
    mv->setContentsMargins(0, 0, 0, 0);
    mv->addWidget(makeRow(kManagement, fraManagement));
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

    connect(optPlus, &QRadioButton::clicked, fraInvoiceentry, &QWidget::show);
    connect(optNegative, &QRadioButton::clicked, fraInvoiceentry, &QWidget::hide);
    connect(Option1, &QRadioButton::clicked, fraRestTouch, &QWidget::show);
    connect(Option2, &QRadioButton::clicked, fraRestTouch, &QWidget::hide);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmAccessToForms::Update);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    FillLevelBoxes();
}

QWidget *frmAccessToForms::makeRow(int index, QWidget *parent)
{
    const QString name = SecurityLevelTable::formNames()[index];
    auto *row = new QFrame(parent);
    row->setFrameShape(QFrame::NoFrame);
    row->setStyleSheet("QFrame { border-bottom: 1px solid #c8c8c8; }");
    auto *label = new QLabel(SecurityLevelTable::labelFor(name), row);
    label->setObjectName(QStringLiteral("Label2_%1").arg(index));
    label->setStyleSheet("border: none;");
    Label2[index] = label;
    auto *h = levelColumns(row, label);
    if (name == "Invoice Entry" || name == "Touch Invoice Entry") {
        // The plus and minus buttons sit right after the name.
        const bool keyboard = name == "Invoice Entry";
        auto *plus = new QRadioButton("+", row);
        auto *minus = new QRadioButton("-", row);
        plus->setObjectName(keyboard ? "optPlus" : "Option1");
        minus->setObjectName(keyboard ? "optNegative" : "Option2");
        minus->setChecked(true);
        for (QRadioButton *b : {plus, minus})
            b->setStyleSheet("border: none;");
        (keyboard ? optPlus : Option1) = plus;
        (keyboard ? optNegative : Option2) = minus;
        label->setFixedWidth(kNameWidth - 100);
        auto *pair = new QHBoxLayout;
        pair->addWidget(plus);
        pair->addWidget(minus);
        h->addLayout(pair);
    }
    for (int i = 0; i < 4; ++i) {
        auto *c = new QCheckBox(row);
        c->setObjectName(QStringLiteral("chkLevel_%1").arg(index * 4 + i));
        c->setFixedWidth(kBoxWidth);
        c->setStyleSheet("border: none;");
        chkLevel[index * 4 + i] = c;
        h->addWidget(c);
    }
    h->addStretch();
    return row;
}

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
    for (int r = 0; r < names.size(); ++r) {
        SecurityLevelTable::Levels l{};
        for (int i = 0; i < 4; ++i)
            l[i] = chkLevel[r * 4 + i]->isChecked();
        entries.emplace_back(names[r], l);
    }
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
    accept();
}

} // namespace pos
