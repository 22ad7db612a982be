/*
 * Turns rows of the button tables into looks and draws buttons from them, and works out how many
 * buttons the station's grids hold. Loading starts each look from its defaults and overwrites only
 * the columns that hold a usable value. A TouchButton keeps its look and loaded picture, and
 * paints itself entirely from these and its current text, so a change of look or hover state has
 * to request a repaint.
 */
#include "touchbuttons.h"

#include "db.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmapCache>
#include <QSqlRecord>
#include <cmath>

namespace pos {

QColor colorFromStored(qint64 stored)
{
    // Bits above the third byte are ignored: 255 is pure red and 65280 pure green.
    return QColor(int(stored & 0xff), int((stored >> 8) & 0xff), int((stored >> 16) & 0xff));
}

qint64 storedFromColor(const QColor &color)
{
    // The reverse packing, without alpha: red 1, green 2, blue 3 gives 1 + 512 + 196608 = 197121.
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}

namespace {
// A column's value when it is there and of its kind.
template <class T> void take(const QSqlRecord &row, const char *column, T &into)
{
    const int i = row.indexOf(column);
    if (i < 0 || row.isNull(i))
        return;
    const QVariant v = row.value(i);
    if constexpr (std::is_same_v<T, QString>) {
        into = v.toString();
    } else if constexpr (std::is_same_v<T, bool>) {
        into = v.toBool();
    } else {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (ok)
            into = T(n);
    }
}
} // namespace

ButtonLook ButtonLook::fromRecord(const QSqlRecord &row)
{
    ButtonLook l;
    take(row, "ButtonType", l.style);
    take(row, "BackgroundColor", l.backColor);
    take(row, "BackOver", l.backOver);
    take(row, "ColorScheme", l.colorScheme);
    take(row, "Graphic", l.picturePath);
    take(row, "TextColor", l.textColor);
    // Both columns feed the same field, so FontName wins when a row has both.
    take(row, "Font", l.fontName);
    take(row, "FontName", l.fontName);
    take(row, "FontBold", l.bold);
    take(row, "FontItalic", l.italic);
    take(row, "TextSize", l.fontSize);
    take(row, "FontUnderline", l.underline);
    take(row, "ForeOver", l.foreOver);
    take(row, "Description", l.caption);
    return l;
}

QFont ButtonLook::font() const
{
    QFont f(fontName);
    // Qt rejects point sizes of 0 or less, so a stored 0 becomes 1.
    f.setPointSize(std::max(1, fontSize));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

QPixmap ButtonPicture(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    if (!file.isFile())
        return {};
    // Pages are loaded again and again with the same pictures.
    const QString key = QStringLiteral("touchbutton:%1:%2").arg(file.absoluteFilePath()).arg(file.lastModified().toMSecsSinceEpoch());
    QPixmap p;
    if (QPixmapCache::find(key, &p))
        return p;
    // Only a successful load is cached; a file that failed is tried again on the next call.
    if (p.load(path))
        QPixmapCache::insert(key, p);
    return p;
}

TouchButton::TouchButton(QWidget *parent) : QPushButton(parent)
{
    // A touch must not take keyboard focus from the field in use. The ignored size policy stops
    // long captions from widening their grid cells.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void TouchButton::setLook(const ButtonLook &look)
{
    picture_ = ButtonPicture(look.picturePath);
    look_ = look;
    setText(look.caption);
    // Needed because setText does not repaint for an unchanged caption, although colours or
    // picture may differ.
    update();
}

void TouchButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    update();
}

void TouchButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    update();
}

// The base class is not called, so no native button is drawn underneath. The caption comes from
// text(), so a later setText shows without a new look.
void TouchButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool over = underMouse();
    QColor back = colorFromStored(over ? look_.backOver : look_.backColor);
    if (isDown())
        back = back.darker(120);
    QRect r = rect();
    p.fillRect(r, back);
    if (look_.style != 0) { // raised: light above and left, dark below and right
        p.setPen(back.lighter(140));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(back.darker(160));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    // Keeps picture and caption clear of the raised edge.
    r.adjust(3, 3, -3, -3);
    const QString caption = text();
    if (!picture_.isNull()) {
        QRect area = r;
        // The picture gets the upper two thirds. In a button 60 high, r starts at 3 and is 54
        // high, so the picture area ends at 3 + 36 = 39 and the caption starts there.
        if (!caption.isEmpty())
            area.setBottom(r.top() + r.height() * 2 / 3);
        const QPixmap scaled = picture_.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap(area.x() + (area.width() - scaled.width()) / 2, area.y() + (area.height() - scaled.height()) / 2,
                     scaled);
        if (!caption.isEmpty())
            r.setTop(area.bottom());
    }
    if (!caption.isEmpty()) {
        QColor ink = colorFromStored(over ? look_.foreOver : look_.textColor);
        if (!isEnabled())
            ink.setAlpha(110);
        p.setPen(ink);
        p.setFont(look_.font());
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, caption);
    }
}

// --- The tables ----------------------------------------------------------------

std::map<int, PageButton> LoadPageRows(const QString &page)
{
    std::map<int, PageButton> rows;
    QSqlQuery q = gConn().exec(R"(SELECT * FROM "ColumnsRows" WHERE "PageNumber" = ?)", {page});
    while (q.next()) {
        const QSqlRecord r = q.record();
        // Checked before converting, since a null number can convert to 0 and would pass as button
        // 0.
        if (r.isNull("ButtonID"))
            continue;
        bool ok = false;
        const int id = r.value("ButtonID").toInt(&ok);
        if (!ok || id < 0 || id > 99)
            continue;
        // A repeated ButtonID replaces the earlier row; the query sets no order between them.
        rows[id] = {ButtonLook::fromRecord(r), r.value("PLU").toString().trimmed()};
    }
    return rows;
}

std::map<int, ButtonLook> LoadPageLooks()
{
    std::map<int, ButtonLook> looks;
    QSqlQuery q = gConn().exec(R"(SELECT * FROM "Pages")");
    while (q.next()) {
        const QSqlRecord r = q.record();
        bool ok = false;
        // Read as text and trimmed, so " 7 " counts as page 7.
        const int page = r.value("PageNumber").toString().trimmed().toInt(&ok);
        if (!ok || r.isNull("PageNumber") || page < 0 || page > 29)
            continue;
        looks[page] = ButtonLook::fromRecord(r);
    }
    return looks;
}

// --- Grid sizes -------------------------------------------------------------------

int GridValue(const GridSetting &setting, const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return setting.byDefault;
    // Limits are compared while the value is still a double, so a huge number cannot overflow int.
    // With limit 10 and default 5, "2.6" gives 3, "0" gives 1, "25" gives 10 and "abc" gives 5.
    const double whole = std::round(v);
    if (whole < 1)
        return 1;
    return whole > setting.limit ? setting.limit : int(whole);
}

int GridValue(const GridSetting &setting) { return GridValue(setting, StationSettings::value(setting.key)); }

// The limits fit the loaders' ranges: at most 10 x 10 product buttons for ids 0 to 99, and 3 x 10
// page buttons for pages 0 to 29.
GridSize ProductGridSize() { return {GridValue(kMenuRowSetting), GridValue(kMenuColumnSetting)}; }
GridSize PageBarSize() { return {GridValue(kPageRowSetting), GridValue(kPageColumnSetting)}; }

} // namespace pos
