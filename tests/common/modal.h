#pragma once
// Answering modal windows in tests: the action runs on the first modal
// window that appears after the call (other than the one up already).
#include <QString>
#include <QWidget>
#include <functional>

class QWidget;

namespace pos::test {
void onModal(std::function<void(QWidget *)> act, int timeoutMs = 5000);
// Finds a child widget by object name (and type).
template <class T = QWidget> T *child(QWidget *w, const QString &name) { return w ? w->template findChild<T *>(name) : nullptr; }
}
