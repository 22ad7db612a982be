/*
 * Paints the start-up picture and opens the login once, after the timer runs out or on Enter. Both
 * routes end in handOver, where handedOver_ keeps the second from opening another login. Closing
 * the window in any other way stops the timer and opens no login.
 */
#include "frmSplash.h"
#include "general.h"
#include "startup.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

namespace pos {

frmSplash::frmSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("frmSplash");
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(599, 299); // 8985 x 4485 twips
    tmrSplash_.setObjectName("tmrSplash");
    tmrSplash_.setInterval(3500);
    tmrSplash_.setSingleShot(true);
    connect(&tmrSplash_, &QTimer::timeout, this, &frmSplash::handOver);
    CenterFormOnScreen(this);
}

void frmSplash::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Showing the window again before the handover starts the full wait anew.
    if (!handedOver_)
        tmrSplash_.start();
    // Enter reaches keyPressEvent only if the window is active and has the focus.
    activateWindow();
    setFocus();
}

void frmSplash::closeEvent(QCloseEvent *e)
{
    tmrSplash_.stop();
    QWidget::closeEvent(e);
}

void frmSplash::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        handOver();
}

void frmSplash::handOver()
{
    if (handedOver_)
        return;
    // Set before close(), so that events raised by closing cannot hand over again.
    // WA_DeleteOnClose deletes later, from the event loop, so the object still exists while the
    // login opens.
    handedOver_ = true;
    tmrSplash_.stop();
    close();
    Startup::openLogin();
}

void frmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(24, 62, 110));
    g.setColorAt(1, QColor(10, 28, 54));
    p.fillRect(rect(), g);
    p.setPen(QColor(255, 255, 255));
    QFont f = font();
    f.setPointSize(30);
    f.setBold(true);
    p.setFont(f);
    // Cutting 60 pixels off the bottom raises the centred name by 30; the line below starts 80
    // lower and so sinks by 40, which keeps the two apart.
    p.drawText(rect().adjusted(0, 0, 0, -60), Qt::AlignCenter, "BrisquelPOS");
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(190, 210, 235));
    p.drawText(rect().adjusted(0, 80, 0, 0), Qt::AlignCenter, "Point of sale for grocery, tobacco and general merchandise");
    p.drawText(rect().adjusted(0, 0, -16, -12), Qt::AlignRight | Qt::AlignBottom, "Starting...");
}

} // namespace pos
