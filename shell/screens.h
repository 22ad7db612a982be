#pragma once
// Screens open each other by name across the subsystems: each subsystem
// provides the screens it owns (at start, from the program's wiring), and
// a caller opens one by its name after its access check. A name nobody
// provides opens nothing.
#include <QString>
#include <functional>

class QWidget;

namespace pos::Screens {
using Opener = std::function<void(QWidget *caller)>;
void provide(const QString &screen, Opener opener);
bool has(const QString &screen);
// False when no subsystem provides the screen.
bool open(const QString &screen, QWidget *caller = nullptr);
}
