#pragma once
// The one instance of a screen: the window that is loaded, or none.
//
// Screens are single instances, loaded on first use and unloaded on close.
// Each keeps its instance in a SingleWindow defined beside it, which
// registers its own reset step under the name it is made with:
//
//     SingleWindow<frmTenderIt> theScreen("tender screen", OnReset::Delete);
//
//     frmTenderIt *frmTenderIt::load() { return theScreen.load([] { return new frmTenderIt; }); }
//
// The window is held by a QPointer, so a window that is destroyed is
// forgotten by itself. A window that sets itself as the instance in its
// constructor forgets itself in its destructor (forget(this)): the pointer
// is cleared only once the QObject part goes, and code that runs in the
// destructor must not find a half-destroyed window.
//
// resetProgramState() brings the slot back to the program's start, where
// no window is loaded: OnReset::Forget only lets go of the window (it is
// owned elsewhere: its opener, its parent or the window system closes
// it); OnReset::Delete unloads it.
//
// Define a SingleWindow at namespace scope (or as a function's static): the
// reset step refers to it for the rest of the program.
#include "programstate.h"

#include <QPointer>

namespace pos {

enum class OnReset { Forget, Delete };

template <class T> class SingleWindow {
public:
    explicit SingleWindow(const char *what, OnReset onReset = OnReset::Forget)
        : reset_(what, [this, onReset] {
              if (onReset == OnReset::Delete)
                  delete window_.data();
              window_.clear();
          })
    {
    }
    SingleWindow(const SingleWindow &) = delete;
    SingleWindow &operator=(const SingleWindow &) = delete;

    // The loaded window, nullptr when none is.
    T *get() const { return window_.data(); }
    explicit operator bool() const { return !window_.isNull(); }
    T *operator->() const { return window_.data(); }

    void set(T *window) { window_ = window; }
    // The loaded window, made with make() (which returns a new T) when
    // none is loaded.
    template <class Make> T *load(Make make)
    {
        if (!window_)
            window_ = make();
        return window_.data();
    }
    // Lets go of the window without closing it.
    void clear() { window_.clear(); }
    // Lets go of the window when it is this one (its destructor, its close).
    void forget(const T *window)
    {
        if (window_.data() == window)
            window_.clear();
    }

private:
    QPointer<T> window_;
    ResetStep reset_;
};

} // namespace pos
