#pragma once
// Synthesized keystrokes for the on-screen keyboards: a key text such as
// "5", "{ENTER}", "{BACKSPACE}", "{CAPSLOCK}", "+{TAB}" (Shift) is posted
// to the widget that has the focus when it is sent. Results that one
// screen hands to another go through direct calls, never through this.
#include <QString>

class QWidget;

namespace pos::Keys {
// Sends the keys to the focus widget (or to target when given). Returns
// false when nothing has the focus or a key name is unknown.
bool send(const QString &keys, QWidget *target = nullptr);
}
