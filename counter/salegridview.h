#pragma once
// The sale grid's view (flxgInvoiceList). A line rung at the end of the
// sale paints that line alone: the rows above it and the columns' widths
// stay as they are, so the grid is not laid out and painted anew. Any other
// change of the lines (a removal, a reset, a new font) lays it out whole.
//
// The description column takes the width the other shown columns leave,
// worked out when the grid's width changes, never on a new line.
//
// The grid paints what the style would, for less: its plain text cells
// from text laid out once (SaleGridDelegate), its scroll bar's groove from
// a picture made once per size and its handle in bands (salegridview.cpp).
// A cell or a bar in any other state is painted by the style itself.
#include <QCache>
#include <QStyledItemDelegate>
#include <QTableView>

namespace pos {

// The sale grid's cells. A cell of plain text, not selected, not current
// and not being edited, whose text fits its width on one line (wrapped or
// not), on the Fusion style, is drawn as the style draws it: the same text
// rectangle, alignment, colour and layout, the layout made once per text
// and width. Every other cell goes to QStyledItemDelegate.
class SaleGridDelegate : public QStyledItemDelegate {
public:
    explicit SaleGridDelegate(QObject *parent = nullptr);
    ~SaleGridDelegate() override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    struct Line;
    struct LineKey {
        QString text;
        int width = 0, alignment = 0;
        bool operator==(const LineKey &) const = default;
        friend size_t qHash(const LineKey &k, size_t seed = 0) { return qHashMulti(seed, k.text, k.width, k.alignment); }
    };
    const Line *lineFor(const QStyleOptionViewItem &option, int width) const;
    mutable QCache<LineKey, Line> lines_;
    mutable QFont font_;
};

class SaleGridView : public QTableView {
    Q_OBJECT
public:
    explicit SaleGridView(int fillColumn, QWidget *parent = nullptr);
    // The last line current, and in view; from 14 lines on the last six
    // are at the top. The grid scrolls at most once, and on a shown grid
    // just before the window paints (or its events have been processed):
    // lines rung one after another (a scanner's burst, keys typed ahead)
    // scroll the grid once, and a ring does not wait for the grid to move.
    void showLastLine();
    // The line the counter acts on: the one the cashier picked, else the
    // last line once showLastLine made it current; -1 when none.
    int currentLine() const;

protected:
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void reset() override;
    void doItemsLayout() override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillWidth();
    // Where showLastLine puts the grid, now.
    void placeLastLine();
    bool placePending_ = false;
    int fillColumn_;
    // The first line added at the end since the grid was last laid out;
    // kNone when none, kWhole when it must be laid out whole.
    static constexpr int kNone = -1, kWhole = -2;
    int appendedFrom_ = kNone;
    int rowsLaidOut_ = 0;
    bool lastLineCurrent_ = false;
};

} // namespace pos
