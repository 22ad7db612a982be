/*
 * Draws a line edit's frame panel once into a cached pixmap and copies it on later paints;
 * anything else goes straight to the base style. The style object is built on the first request
 * and shared by its callers after that, so a QApplication must already exist.
 */
#include "counterstyle.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace pos {

namespace {

class CounterBoxStyle : public QProxyStyle {
public:
    explicit CounterBoxStyle(QStyle *base)
        : QProxyStyle(base), fusion_(isFusion(base))
    {
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        // The cache serves only a framed Fusion panel under a plain translation; a scaled or
        // rotated painter would stretch the pixmap, so the base style draws directly there.
        if (element != PE_PanelLineEdit || !fusion_ || !frame || frame->lineWidth <= 0 || option->rect.isEmpty() ||
            painter->transform().type() > QTransform::TxTranslate) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QStyle::State state = option->state & (State_Enabled | State_HasFocus | State_ReadOnly |
                                                     State_MouseOver | State_Active | State_Sunken);
        // Whatever changes the picture must be in the key, or a stale frame would show. Position
        // is left out, so equal boxes share one picture. The ratio is kept in hundredths: 1.25
        // gives 125.
        const QString key = QStringLiteral("pos-counterbox-%1x%2-%3-%4-%5-%6")
                                .arg(option->rect.width())
                                .arg(option->rect.height())
                                .arg(int(state))
                                .arg(option->palette.cacheKey())
                                .arg(frame->lineWidth)
                                .arg(qRound(dpr * 100));
        QPixmap picture;
        if (!QPixmapCache::find(key, &picture)) {
            picture = QPixmap(option->rect.size() * dpr);
            picture.setDevicePixelRatio(dpr);
            picture.fill(Qt::transparent);
            QPainter p(&picture);
            QStyleOptionFrame at = *frame;
            // The pixmap has its own origin, so the frame is drawn at 0,0 and moved into place by
            // drawPixmap.
            at.rect = QRect(QPoint(), option->rect.size());
            QProxyStyle::drawPrimitive(element, &at, &p, widget);
            p.end();
            QPixmapCache::insert(key, picture);
        }
        painter->drawPixmap(option->rect.topLeft(), picture);
    }

private:
    const bool fusion_;
};

} // namespace

bool isFusion(const QStyle *style)
{
    return style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

QStyle *counterBoxStyle()
{
    static QStyle *style = [] {
        // A style of the application's kind: a proxy owns its base style.
        QStyle *base = QStyleFactory::create(QApplication::style()->name());
        auto *s = new CounterBoxStyle(base);
        // QWidget::setStyle takes no ownership, so the application object is made the owner.
        s->setParent(qApp);
        return s;
    }();
    return style;
}

} // namespace pos
