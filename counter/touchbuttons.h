#pragma once
// The touch buttons: their look as the tables Pages and ColumnsRows keep it,
// the button that draws that look, and the grid sizes of the station.
//
// A look column that is null (or holds a value of the wrong kind) gives
// the default: style 2, colour scheme 2, back colours 15591915 (EDE9EB:
// red 235, green 233, blue 237), text colours 0, "MS Sans Serif" 8 points,
// plain, no picture, no caption. Colours are stored with red in the low
// byte, green in the next and blue in the third.
#include "stationsettings.h"

#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <map>

class QSqlRecord;

namespace pos {

QColor colorFromStored(qint64 stored);
qint64 storedFromColor(const QColor &color);

struct ButtonLook {
    static constexpr qint64 kDefaultBack = 15591915;
    int style = 2;        // ButtonType: 0 flat, any other raised
    int colorScheme = 2;  // ColorScheme: kept, drawn alike
    qint64 backColor = kDefaultBack, backOver = kDefaultBack;
    qint64 textColor = 0, foreOver = 0;
    QString picturePath;  // Graphic (the button's Tag)
    QString fontName = QStringLiteral("MS Sans Serif");
    bool bold = false, italic = false, underline = false;
    int fontSize = 8;     // TextSize, points
    QString caption;      // Description
    // The look of a Pages or ColumnsRows row.
    static ButtonLook fromRecord(const QSqlRecord &row);
    QFont font() const;
    bool operator==(const ButtonLook &) const = default;
};

// The picture of a path: an empty pixmap when the file cannot be loaded.
QPixmap ButtonPicture(const QString &path);

// A push button drawn in its look: back colour (the other one under the
// pointer), the picture above the caption, the caption in its font and
// colour. It rings nothing itself; its owner acts on clicked().
class TouchButton : public QPushButton {
    Q_OBJECT
public:
    explicit TouchButton(QWidget *parent = nullptr);
    // Takes the look; a picture that cannot be loaded leaves the button
    // without one, the path kept as its Tag.
    void setLook(const ButtonLook &look);
    // The picture alone (the setup dialogs' sample), the Tag unchanged.
    void setPicture(const QPixmap &picture) { picture_ = picture; update(); }
    const ButtonLook &look() const { return look_; }
    QString tag() const { return look_.picturePath; }
    const QPixmap &picture() const { return picture_; }
    // The product code the button rings (product buttons; "" rings nothing).
    QString plu;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ButtonLook look_;
    QPixmap picture_;
};

// One ColumnsRows row as a button of a page shows it.
struct PageButton {
    ButtonLook look;
    QString plu;
};
// The rows of a page by ButtonID (rows without ButtonID, or outside 0..99,
// are left out). Throws DbError.
std::map<int, PageButton> LoadPageRows(const QString &page);
// The Pages rows by page number 0..29 (rows without a page number, or
// another text, are left out). Throws DbError.
std::map<int, ButtonLook> LoadPageLooks();

// The station's grid sizes (section QuickService). A value that is missing,
// empty or not a number counts as the default; a fraction is rounded to
// the nearest whole number; below 1 is 1, above the limit the limit.
struct GridSize {
    int rows = 1, columns = 1;
    int count() const { return rows * columns; }
};
struct GridSetting {
    const StationSettings::Key &key;
    int limit;
    int byDefault;
};
inline const GridSetting kMenuRowSetting{StationSettings::kMenuRows, 10, 5};
inline const GridSetting kMenuColumnSetting{StationSettings::kMenuColumns, 10, 5};
inline const GridSetting kPageRowSetting{StationSettings::kPageRows, 3, 1};
inline const GridSetting kPageColumnSetting{StationSettings::kPageColumns, 10, 5};
int GridValue(const GridSetting &setting, const QString &text);
int GridValue(const GridSetting &setting);
GridSize ProductGridSize();
GridSize PageBarSize();

} // namespace pos
