/*
 * Draws a cartoon face in a frameless window that stays on top, with a speech bubble beside it.
 * play() checks a name against the animations() list and has characterPicture() turn it into a
 * still picture; speak() fills the bubble on its own, so pose and text change independently until
 * stop() resets both. No timer runs here, so the caller sets the pace. theOne holds the shared
 * window that shown() and instance() hand out.
 */
#include "assistant.h"

#include "singlewindow.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace pos {

namespace {
SingleWindow<Assistant> theOne("assistant", OnReset::Delete);

// The character: a round friendly face, drawn so the program needs no
// file; a few families of animations have a pose of their own.
QPixmap characterPicture(const QString &animation)
{
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen outline(QColor(120, 80, 0), 2), arm(QColor(120, 80, 0), 4);
    p.setBrush(QColor(255, 214, 102));
    p.setPen(outline);
    p.drawEllipse(8, 8, 80, 80);

    // Eyes: where it looks; shut while it blinks.
    QPoint look(0, 0);
    // Matched by prefix, so a whole family shares one look: "LookLeftReturn" also looks left, and
    // "Writ" takes both "Write" and "Writing".
    if (animation.startsWith("LookLeft")) look = {-3, 0};
    else if (animation.startsWith("LookRight")) look = {3, 0};
    else if (animation.startsWith("LookUp") || animation.startsWith("Think")) look = {0, -3};
    else if (animation.startsWith("LookDown") || animation.startsWith("Read") || animation.startsWith("Writ"))
        look = {0, 3};
    // Shut eyes are plain lines and ignore the look, so "LookLeftBlink" draws the same as "Blink".
    if (animation == "Blink" || animation.endsWith("Blink")) {
        p.drawLine(30, 40, 38, 40);
        p.drawLine(58, 40, 66, 40);
    } else {
        p.setBrush(Qt::black);
        p.drawEllipse(QRect(QPoint(30, 34) + look, QSize(8, 10)));
        p.drawEllipse(QRect(QPoint(58, 34) + look, QSize(8, 10)));
    }

    // Mouth: glad, sad or surprised.
    p.setBrush(Qt::NoBrush);
    // These names must match exactly: "GetAttentionContinued" is in neither list and gets the
    // smile.
    static const QStringList sad = {"Sad", "Decline", "Confused", "Uncertain", "DontRecognize"};
    static const QStringList surprised = {"Surprised", "Alert", "GetAttention"};
    if (sad.contains(animation)) {
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock: 20 to
        // 160 degrees passes over the top and turns the mouth down, while the smile's 200 to 340
        // passes under the bottom.
        p.drawArc(32, 60, 32, 18, 20 * 16, 140 * 16);
    } else if (surprised.contains(animation)) {
        p.setBrush(QColor(120, 40, 0));
        p.drawEllipse(42, 58, 12, 14);
    } else {
        p.drawArc(28, 44, 40, 26, 200 * 16, 140 * 16);
    }

    // Arms: a gesture points, a greeting waves.
    p.setPen(arm);
    if (animation == "GestureLeft") p.drawLine(12, 60, 0, 48);
    else if (animation == "GestureRight") p.drawLine(84, 60, 95, 48);
    else if (animation == "GestureUp" || animation == "Greet" || animation == "Wave") p.drawLine(84, 50, 92, 18);
    else if (animation == "GestureDown") p.drawLine(84, 70, 92, 94);
    return pm;
}
} // namespace

Assistant::Assistant(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("Agent1");
    // Showing the assistant must not take the keyboard focus from the window being worked in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    picture_ = new QLabel(this);
    picture_->setObjectName("picCharacter");
    picture_->setPixmap(characterPicture({}));
    bubble_ = new QLabel(this);
    bubble_->setObjectName("lblBubble");
    bubble_->setWordWrap(true);
    bubble_->setMinimumWidth(220);
    bubble_->setStyleSheet("background: #ffffe8; border: 1px solid #888; border-radius: 10px; padding: 8px;");
    // Hidden explicitly, as otherwise the bubble would appear empty when the window is first
    // shown.
    bubble_->hide();
    auto *lay = new QHBoxLayout(this);
    lay->addWidget(picture_);
    lay->addWidget(bubble_);
    // An assistant made directly registers itself too, but does not displace one already
    // registered.
    if (!theOne)
        theOne.set(this);
}

Assistant::~Assistant() = default;

Assistant *Assistant::shown()
{
    // Asks only for an existing assistant, unlike instance(), which supplies a way to make one.
    Assistant *a = theOne.get();
    return a && a->isVisible() ? a : nullptr;
}

Assistant *Assistant::instance()
{
    return theOne.load([] { return new Assistant; });
}

const QStringList &Assistant::animations()
{
    static const QStringList names = {
        "Acknowledge", "Alert", "Announce", "Blink", "Confused", "Congratulate", "Congratulate_2", "Decline",
        "DoMagic1", "DoMagic2", "DontRecognize", "Explain", "GestureDown", "GestureLeft", "GestureRight",
        "GestureUp", "GetAttention", "GetAttentionContinued", "GetAttentionReturn", "Greet", "Hearing_1",
        "Hearing_2", "Hearing_3", "Hearing_4", "Hide", "Idle1_1", "Idle1_2", "Idle1_3", "Idle1_4", "Idle1_5",
        "Idle1_6", "Idle2_1", "Idle2_2", "Idle2_3", "Idle3_1", "Idle3_2", "LookDown", "LookDownBlink",
        "LookDownReturn", "LookLeft", "LookLeftBlink", "LookLeftReturn", "LookRight", "LookRightBlink",
        "LookRightReturn", "LookUp", "LookUpBlink", "LookUpReturn", "MoveDown", "MoveLeft", "MoveRight", "MoveUp",
        "Pleased", "Process", "Processing", "Read", "ReadContinued", "ReadReturn", "Reading", "RestPose", "Sad",
        "Search", "Searching", "Show", "StartListening", "StopListening", "Suggest", "Surprised", "Think",
        "Thinking", "Uncertain", "Wave", "Write", "WriteContinued", "WriteReturn", "Writing",
    };
    return names;
}

void Assistant::stop()
{
    animation_.clear();
    picture_->setPixmap(characterPicture({}));
    bubble_->clear();
    bubble_->hide();
}

void Assistant::moveBy(int dx, int dy) { move(pos() + QPoint(dx, dy)); }

void Assistant::moveTo(int x, int y) { move(x, y); }

bool Assistant::play(const QString &animation)
{
    // The match is exact and case-sensitive, and an empty name is refused. "Show" and "Hide" are
    // only poses here: they leave the window's visibility alone.
    if (!animations().contains(animation))
        return false;
    animation_ = animation;
    picture_->setPixmap(characterPicture(animation));
    return true;
}

void Assistant::speak(const QString &text)
{
    bubble_->setText(text);
    bubble_->setVisible(!text.isEmpty());
    // Comes after the visibility change because the layout leaves a hidden bubble out of the size.
    adjustSize();
}

QString Assistant::bubbleText() const { return bubble_->text(); }

// One second plus 60 ms a character: 50 characters give 4000 ms, an empty text 1000.
int Assistant::readingTimeMs(const QString &text) { return 1000 + 60 * int(text.size()); }

void Assistant::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu menu(this);
    // Only hides the window: pose and text stay, but shown() then returns nullptr.
    menu.addAction("Hide", this, &QWidget::hide);
    menu.exec(e->globalPos());
}

} // namespace pos
