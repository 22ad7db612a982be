#include "modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace pos::test {

void onModal(std::function<void(QWidget *)> act, int timeoutMs)
{
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, before, act = std::move(act), timeoutMs]() {
        QWidget *m = QApplication::activeModalWidget();
        if (m && m != before.data() && m->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            act(m);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            qWarning("onModal: no modal window appeared");
        }
    });
    timer->start();
}

} // namespace pos::test
