#pragma once
// Answering modal windows in tests: the action runs on the first modal
// window that appears after the call (other than the one up already).
// As a station's window manager does, the window is given the focus when
// it comes, and the window it belongs to gets the focus back when it goes.
//
// A window that does not come fails the test function that armed it: when
// timeoutMs pass without one, or when the test's Fixture ends first (the
// action is then never run, so it cannot act in the next test function).
// Arm it while a pos::test::Fixture is alive.
#include <QString>
#include <QWidget>
#include <functional>
#include <source_location>

class QWidget;

namespace pos::test {
void onModal(std::function<void(QWidget *)> act, int timeoutMs = 5000,
             std::source_location where = std::source_location::current());
// Where the station's keyboard types now: the focus widget of the active
// window, or that window itself; nullptr when no window is active.
QWidget *keyboardTarget();
// Finds a child widget by object name (and type).
template <class T = QWidget> T *child(QWidget *w, const QString &name) { return w ? w->template findChild<T *>(name) : nullptr; }

namespace detail {
// The Fixture's part: the modal windows awaited since it began must have
// come by its end.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;

private:
    quint64 from_;
};
} // namespace detail
}
