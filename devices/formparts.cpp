/*
 * Builds the heading, button and button row that the setup dialogs share; the widgets start
 * without a parent and get one when the caller's layout is installed in a dialog.
 */
#include "formparts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace pos::FormParts {

QLabel *heading(const QString &text)
{
    auto *l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    l->setFont(f);
    return l;
}

QPushButton *button(const QString &name, const QString &text)
{
    auto *b = named(new QPushButton(text), name);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout *buttonRow(QPushButton *first, QPushButton *second)
{
    auto *row = new QHBoxLayout;
    // The stretch takes up the spare width, which pushes both buttons right.
    row->addStretch();
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

} // namespace pos::FormParts
