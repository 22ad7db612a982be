#pragma once
// Screens open each other by name across the subsystems: each subsystem
// provides the screens it owns (at start, from the program's wiring), and
// a caller opens one by its name after its access check. The names, and
// the arguments that cross from one library into another, are in
// screencontracts.h (Screens::kChange ...); every call names its screen by
// one of them.
//
// The caller is the window that asks (a counter passes itself: the screen
// works on that counter, see asWorkspace in counterworkspace.h). A screen
// that needs more from its caller takes it as a typed value in the
// argument (the quick tender of the tender screen, say) and reads it with
// std::any_cast; its result comes back as a value as well (a callback of
// the argument), never through a global or the screen's widgets.
//
// A name that nobody provides opens nothing: open() tells the person at
// the station ("This screen is not available.") and answers false;
// tryOpen() answers false without a word, for callers with a fallback of
// their own.
#include "screencontracts.h"

#include <QString>
#include <any>
#include <functional>

class QWidget;

namespace pos::Screens {
using Opener = std::function<void(QWidget *caller, const std::any &argument)>;
using PlainOpener = std::function<void(QWidget *caller)>;
inline const QString kNotAvailable = QStringLiteral("This screen is not available.");

void provide(const QString &screen, PlainOpener opener);
// A screen that takes an argument from its callers.
void provideWith(const QString &screen, Opener opener);
bool has(const QString &screen);
bool open(const QString &screen, QWidget *caller = nullptr, const std::any &argument = {});
bool tryOpen(const QString &screen, QWidget *caller = nullptr, const std::any &argument = {});
} // namespace pos::Screens
