#include "assistant.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace pos {

namespace {
QPointer<Assistant> &theOne()
{
    static QPointer<Assistant> a;
    return a;
}

// The character: a round friendly face, drawn so the program needs no file.
QPixmap characterPicture(const QString &animation)
{
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 214, 102));
    p.setPen(QPen(QColor(120, 80, 0), 2));
    p.drawEllipse(8, 8, 80, 80);
    p.setBrush(Qt::black);
    p.drawEllipse(30, 34, 8, 10);
    p.drawEllipse(58, 34, 8, 10);
    p.setBrush(Qt::NoBrush);
    p.drawArc(28, 44, 40, 26, 200 * 16, 140 * 16);
    if (animation == "GestureLeft") { // an arm pointing left
        p.setPen(QPen(QColor(120, 80, 0), 4));
        p.drawLine(12, 60, 0, 48);
    }
    return pm;
}
}

Assistant::Assistant(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("Agent1");
    picture_ = new QLabel(this);
    picture_->setObjectName("picCharacter");
    picture_->setPixmap(characterPicture({}));
    bubble_ = new QLabel(this);
    bubble_->setObjectName("lblBubble");
    bubble_->setWordWrap(true);
    bubble_->setMinimumWidth(220);
    bubble_->setStyleSheet("background: #ffffe8; border: 1px solid #888; border-radius: 10px; padding: 8px;");
    bubble_->hide();
    auto *lay = new QHBoxLayout(this);
    lay->addWidget(picture_);
    lay->addWidget(bubble_);
    if (!theOne())
        theOne() = this;
}

Assistant::~Assistant() = default;

Assistant *Assistant::shown()
{
    Assistant *a = theOne();
    return a && a->isVisible() ? a : nullptr;
}

Assistant *Assistant::instance()
{
    if (!theOne())
        theOne() = new Assistant;
    return theOne();
}

void Assistant::stop()
{
    animation_.clear();
    picture_->setPixmap(characterPicture({}));
    bubble_->clear();
    bubble_->hide();
}

void Assistant::moveBy(int dx, int dy) { move(pos() + QPoint(dx, dy)); }

void Assistant::play(const QString &animation)
{
    animation_ = animation;
    picture_->setPixmap(characterPicture(animation));
}

void Assistant::speak(const QString &text)
{
    bubble_->setText(text);
    bubble_->setVisible(!text.isEmpty());
    adjustSize();
}

QString Assistant::bubbleText() const { return bubble_->text(); }

} // namespace pos
