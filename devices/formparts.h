#pragma once
// Small pieces the station setup screens are built from.
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace pos::FormParts {

// Gives a widget its control name, so that callers and tests find it.
template <class W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}
// The screen's heading in large bold type.
QLabel *heading(const QString &text);
// A right-aligned row with the screen's two buttons (neither is a default
// button, so Enter in a box does not press them).
QHBoxLayout *buttonRow(QPushButton *first, QPushButton *second);
QPushButton *button(const QString &name, const QString &text);

} // namespace pos::FormParts
