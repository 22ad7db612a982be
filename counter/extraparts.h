#pragma once
// Small pieces of the item search and the touch layout screens.
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace pos::extra {

inline QPushButton *button(const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
inline QLineEdit *lineEdit(const char *name, const QString &text = {})
{
    auto *e = new QLineEdit(text);
    e->setObjectName(name);
    return e;
}
inline QLabel *label(const char *name, const QString &text = {})
{
    auto *l = new QLabel(text);
    l->setObjectName(name);
    return l;
}
// An F-key of a dialog acts through its button.
inline void onKey(QWidget *w, int key, QPushButton *b)
{
    QObject::connect(new QShortcut(QKeySequence(key), w), &QShortcut::activated, b, &QPushButton::click);
}
// A length in twips (1/1440 inch) on a screen of 96 dots per inch.
constexpr int twips(int t) { return (t + 7) / 15; }

} // namespace pos::extra
