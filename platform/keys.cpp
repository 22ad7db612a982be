/*
 * Turns a key string into Qt press and release events and queues them on a widget. send() walks
 * the string once, gathers modifier prefixes, resolves each key to a code and text, and hands both
 * to post(). Delivery waits for the event loop, so the widget has not reacted when send() returns.
 */
#include "keys.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QWidget>

namespace pos::Keys {

namespace {
const QHash<QString, int> &named()
{
    static const QHash<QString, int> k = {
        {"ENTER", Qt::Key_Return}, {"~", Qt::Key_Return}, {"BACKSPACE", Qt::Key_Backspace},
        {"BS", Qt::Key_Backspace}, {"BKSP", Qt::Key_Backspace}, {"TAB", Qt::Key_Tab},
        {"ESC", Qt::Key_Escape}, {"ESCAPE", Qt::Key_Escape}, {"DEL", Qt::Key_Delete},
        {"DELETE", Qt::Key_Delete}, {"INSERT", Qt::Key_Insert}, {"HOME", Qt::Key_Home}, {"END", Qt::Key_End},
        {"LEFT", Qt::Key_Left}, {"RIGHT", Qt::Key_Right}, {"UP", Qt::Key_Up}, {"DOWN", Qt::Key_Down},
        {"CAPSLOCK", Qt::Key_CapsLock}, {"SPACE", Qt::Key_Space}, {"PGUP", Qt::Key_PageUp},
        {"PGDN", Qt::Key_PageDown},
    };
    return k;
}

void post(QWidget *w, int key, Qt::KeyboardModifiers mods, const QString &text)
{
    // postEvent takes ownership, so each event must be its own heap object.
    QApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, mods, text));
    QApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
}
}

bool send(const QString &keys, QWidget *target)
{
    QWidget *w = target ? target : QApplication::focusWidget();
    if (!w)
        return false;
    // Modifiers gather here and apply to the next key only: in "+{TAB}a", Tab gets Shift and "a"
    // gets none.
    Qt::KeyboardModifiers mods;
    for (int i = 0; i < keys.size(); ++i) {
        QChar c = keys[i];
        if (c == '+') { mods |= Qt::ShiftModifier; continue; }
        if (c == '^') { mods |= Qt::ControlModifier; continue; }
        if (c == '%') { mods |= Qt::AltModifier; continue; }
        if (c == '{') {
            // Searching from i + 2 lets the brace itself be a key: in "{}}" the closing brace
            // found is at index 2, so the name is "}".
            int end = keys.indexOf('}', i + 2);
            if (end < 0)
                return false;
            QString name = keys.mid(i + 1, end - i - 1).toUpper();
            i = end;
            int key = 0;
            QString text;
            if (named().contains(name)) {
                key = named().value(name);
                if (key == Qt::Key_Return) text = "\r";
                else if (key == Qt::Key_Backspace) text = "\b";
                else if (key == Qt::Key_Space) text = " ";
                else if (key == Qt::Key_Tab) text = "\t";
            } else if (name.size() > 1 && name[0] == 'F' && name.mid(1).toInt() >= 1 && name.mid(1).toInt() <= 12) {
                key = Qt::Key_F1 + name.mid(1).toInt() - 1;
            } else if (name.size() == 1) { // {+} {^} {%} {{} {}}
                key = name[0].unicode();
                text = name;
            } else {
                // Keys before the unknown name are already posted and stay queued.
                return false;
            }
            post(w, key, mods, text);
            mods = {};
            continue;
        }
        // The key code ignores case while the text keeps it: "a" gives Key_A with text "a".
        int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
        post(w, key, mods, QString(c));
        mods = {};
    }
    return true;
}

} // namespace pos::Keys
