#pragma once
// Waiting in tests for what the program does without blocking.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

namespace pos::test {

// Lets the events run while a modal window is up (a dialog the item entry
// opened and a test answers with onModal), at most timeoutMs.
inline void settle(int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (QApplication::activeModalWidget() && clock.elapsed() < timeoutMs)
        QTest::qWait(5);
}

} // namespace pos::test
