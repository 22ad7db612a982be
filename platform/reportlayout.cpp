#include "reportlayout.h"

#include "reporthtml.h"
#include "reportrows.h"

#include <QAbstractTextDocumentLayout>
#include <QDeadlineTimer>
#include <QFontDatabase>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace pos::reportengine {

// A paged report is laid out page by page, so that its cost grows with its
// rows and no more. The filled layout is cut at its list tables (read by
// reporthtml.cpp): top-level tables of many rows whose cells hold text only
// (with <b>, <i>, <u>, <s>, <span style>, <font color>, <br> and character
// references).
// - The text around them is laid out by QTextDocument with the page height,
//   each piece in a document of its own that starts where the piece before
//   it ended, so its page breaks are the document's own.
// - A list table's rows are laid out one by one, a QTextLayout per cell, on
//   the columns that QTextDocument gives a sample of the table: its header
//   rows and, for each column, the rows with the widest word and the longest
//   line, which are what decide the widths of its columns. The sample also
//   gives the spacing of the rows, so the table looks as the document would
//   show it. The sample's own rows are checked against the document: when
//   the heights differ the table stays with the text around it.
// - Finding those rows does not lay out every cell: a cell of Latin text on
//   one line is first only bounded, by the advances of its characters (each
//   measured once in each format) and the height of a line of its fonts.
//   Only the cells whose bound reaches the widest width laid out so far are
//   laid out to find the widest; the others are laid out when their page
//   is painted. A laid-out cell wider than its bound (a font that kerns
//   apart, say) makes every cell of the table laid out, as it was found.
// - A row never breaks across pages, unless it is taller than a page; the
//   rows of a table's <thead> repeat at the top of every page that it goes
//   on to, as the document repeats them.
// Other tables (short ones, nested ones, cells with paragraphs, images or
// borders) are laid out by the document with the text around them.

// A cell's text laid out; cells with the same plain text share one (a
// listing repeats its quantities, prices, codes and dates). A text on one
// line that fits its column stays as it was measured, left-aligned, and is
// placed in its column by its alignment when painted; a text that breaks
// into lines is laid out again at its column's width (wrapped).
struct CellText {
    QString text;
    QList<QTextLayout::FormatRange> formats;
    QFont font;
    std::unique_ptr<QTextLayout> layout; // once laid out
    // Laid out: the widths of its widest word and of its longest line;
    // bounded only (exact false): widths it cannot exceed by more than
    // slack(), and the height of its one line.
    double minWidth = 0, maxWidth = 0, height = 0;
    double natural = 0; // the width of its one line
    bool exact = false;
    bool wrapped = false;
};

namespace {

constexpr double kUnbounded = 1e7;  // the width of a line that is not broken

// How much wider than its bound a cell's text may be laid out (kerning,
// rounding), in the layout's pixels (300 to the inch).
double slack(double bound) { return 0.02 * bound + 2.0; }

// Lays a cell's text out on unbroken lines, which gives the widths that
// decide its column's; fitCell() then fits it to the column's width.
void measureCell(CellText &c)
{
    c.layout = std::make_unique<QTextLayout>();
    QTextLayout &l = *c.layout;
    l.setText(c.text);
    l.setFont(c.font);
    l.setFormats(c.formats);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    l.setTextOption(option);
    l.setCacheEnabled(true);
    l.beginLayout();
    double y = 0;
    for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine()) {
        line.setLineWidth(kUnbounded);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    l.endLayout();
    c.minWidth = l.minimumWidth();
    c.maxWidth = l.maximumWidth();
    c.natural = l.lineCount() == 1 ? l.lineAt(0).naturalTextWidth() : 0;
    c.height = y;
    c.exact = true;
}

// The cell laid out, when it was only bounded.
CellText &laidOut(CellText &c)
{
    if (!c.layout)
        measureCell(c);
    return c;
}

using Wrapped = QHash<QString, std::shared_ptr<CellText>>; // text, alignment and width -> its lines

// The cell's text for its column's width: as measured when it fits on its
// one line, else laid out again on the lines of that width.
std::shared_ptr<CellText> fitCell(const std::shared_ptr<CellText> &c, const ListCell &cell, double width, Wrapped &wrapped)
{
    if (c->wrapped || (!c->exact && c->maxWidth + slack(c->maxWidth) <= width))
        return c;
    laidOut(*c);
    if (c->layout->lineCount() == 1 && c->maxWidth <= width)
        return c;
    const QString key = QString::number(int(cell.align)) + QChar(u'|') + QString::number(width) + QChar(u'|') + cell.text;
    const bool shareable = cell.formats.isEmpty() && !cell.header;
    if (shareable)
        if (auto it = wrapped.constFind(key); it != wrapped.cend())
            return *it;
    auto w = std::make_shared<CellText>();
    w->text = c->text;
    w->formats = c->formats;
    w->font = c->font;
    w->layout = std::make_unique<QTextLayout>();
    QTextLayout &l = *w->layout;
    l.setText(w->text);
    l.setFont(w->font);
    l.setFormats(w->formats);
    QTextOption option(cell.align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    l.setTextOption(option);
    l.setCacheEnabled(true);
    l.beginLayout();
    double y = 0;
    for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    l.endLayout();
    w->minWidth = c->minWidth;
    w->maxWidth = c->maxWidth;
    w->height = y;
    w->exact = true;
    w->wrapped = true;
    if (shareable)
        wrapped.insert(key, w);
    return w;
}

void setUpDocument(QTextDocument &doc, const QFont &font, QPaintDevice *dev)
{
    doc.documentLayout()->setPaintDevice(dev);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
}

QTextTable *lastTable(QTextDocument &doc)
{
    const QList<QTextFrame *> frames = doc.rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable *>(frames.last());
}

// For each column (by first column and span), the first body row with the
// widest word and the first with the longest line, laid out. The bounded
// cells laid out are those whose bound reaches the widest laid out so far.
// Where every column of the table has its width given (width="n%") and no
// word of a column can be wider than it, the widths of its cells decide
// nothing: the cells with the largest bounds stand for it, laid out.
void widestRows(ListTable &t, double width, QHash<int, std::pair<int, double>> &widest,
                QHash<int, std::pair<int, double>> &longest)
{
    const int first = t.headerRows, end = int(t.rows.size());
    int columns = 0;
    for (const ListRow &row : t.rows)
        for (const ListCell &c : row.cells)
            columns = qMax(columns, c.col + c.span);
    bool given = t.tablePercent > 0;
    for (int col = 0; col < columns && given; ++col)
        given = t.givenPercent.contains(col);
    // The room of a column's text: its share of the table, less its padding
    // and a margin for the document's rounding.
    auto room = [&](int col, int span) {
        double p = 0;
        for (int c = col; c < col + span; ++c)
            p += t.givenPercent.value(c);
        return p / 100 * t.tablePercent / 100 * width - 2 * t.padding * 300 / 96.0 - 8;
    };
    // The largest bound of each column, laid out: the widest so far.
    QHash<int, std::pair<int, const ListCell *>> topMin, topMax;
    for (int r = first; r < end; ++r)
        for (const ListCell &c : t.rows[size_t(r)].cells) {
            const int k = columnKey(c.col, c.span);
            auto a = topMin.find(k);
            if (a == topMin.end() || c.laid->minWidth > a.value().second->laid->minWidth)
                topMin.insert(k, {r, &c});
            auto b = topMax.find(k);
            if (b == topMax.end() || c.laid->maxWidth > b.value().second->laid->maxWidth)
                topMax.insert(k, {r, &c});
        }
    bool bounded = true; // every bound held
    auto layOut = [&](const ListCell &c) {
        if (c.laid->exact)
            return;
        const double minBound = c.laid->minWidth, maxBound = c.laid->maxWidth;
        measureCell(*c.laid);
        bounded = bounded && c.laid->minWidth <= minBound + slack(minBound) && c.laid->maxWidth <= maxBound + slack(maxBound);
    };
    // The largest bound of a column's widest word, before it is laid out.
    QHash<int, double> wordBound;
    for (auto top = topMin.cbegin(); top != topMin.cend(); ++top)
        wordBound.insert(top.key(), top.value().second->laid->minWidth + slack(top.value().second->laid->minWidth));
    for (const auto &top : std::as_const(topMin)) {
        layOut(*top.second);
        widest.insert(columnKey(top.second->col, top.second->span), {top.first, top.second->laid->minWidth});
    }
    for (const auto &top : std::as_const(topMax)) {
        layOut(*top.second);
        longest.insert(columnKey(top.second->col, top.second->span), {top.first, top.second->laid->maxWidth});
    }
    auto better = [](std::pair<int, double> &best, int r, double w) {
        if (w > best.second || (w == best.second && r < best.first))
            best = {r, w};
    };
    QSet<int> settled;
    if (given)
        for (auto top = topMin.cbegin(); top != topMin.cend(); ++top) {
            const ListCell &c = *top.value().second;
            if (wordBound.value(top.key()) <= room(c.col, c.span))
                settled.insert(top.key());
        }
    t.settled = given && settled.size() == topMin.size();
    for (int r = first; r < end && bounded; ++r)
        for (const ListCell &c : t.rows[size_t(r)].cells) {
            const int k = columnKey(c.col, c.span);
            if (settled.contains(k))
                continue;
            std::pair<int, double> &w = widest[k], &l = longest[k];
            const CellText &x = *c.laid;
            if (!x.exact && x.minWidth + slack(x.minWidth) < w.second && x.maxWidth + slack(x.maxWidth) < l.second)
                continue;
            layOut(c);
            better(w, r, x.minWidth);
            better(l, r, x.maxWidth);
        }
    if (bounded)
        return;
    // A bound that did not hold: every cell laid out, as it is found.
    widest.clear();
    longest.clear();
    for (int r = first; r < end; ++r)
        for (const ListCell &c : t.rows[size_t(r)].cells) {
            laidOut(*c.laid);
            const int k = columnKey(c.col, c.span);
            auto w = widest.find(k);
            if (w == widest.end() || c.laid->minWidth > w->second)
                widest.insert(k, {r, c.laid->minWidth});
            auto l = longest.find(k);
            if (l == longest.end() || c.laid->maxWidth > l->second)
                longest.insert(k, {r, c.laid->maxWidth});
        }
}

// The row's cells fitted to their columns, and its height; once.
const ListRow &fitRow(ListTable &t, ListRow &row, Wrapped &wrapped)
{
    if (row.height >= 0)
        return row;
    row.height = 0;
    for (ListCell &c : row.cells) {
        c.laid = fitCell(c.laid, c, t.columns.value(columnKey(c.col, c.span)).second, wrapped);
        row.height = qMax(row.height, c.laid->height);
    }
    return row;
}

// Lays a sample of the table out with QTextDocument: the columns and the
// spacing of its rows; then fits every cell to its column. False when the
// document shows the sample otherwise than the rows would be laid out.
bool sampleTable(ListTable &t, const QFont &font, QPaintDevice *dev, double width, Wrapped &wrapped)
{
    std::vector<int> pick;
    for (int r = 0; r < t.headerRows; ++r)
        pick.push_back(r);
    int sized = 0;
    for (int r = t.headerRows; r < int(t.rows.size()); ++r) {
        if (t.rows[size_t(r)].sized) {
            if (++sized > 40)
                return false;
            pick.push_back(r);
        }
    }
    QHash<int, std::pair<int, double>> widest, longest; // column -> row, width
    widestRows(t, width, widest, longest);
    for (const auto &w : std::as_const(widest))
        pick.push_back(w.first);
    for (const auto &l : std::as_const(longest))
        pick.push_back(l.first);
    for (int r = t.headerRows; r < t.headerRows + 2; ++r)
        pick.push_back(r); // two rows at least, for their spacing
    std::sort(pick.begin(), pick.end());
    pick.erase(std::unique(pick.begin(), pick.end()), pick.end());

    QString sample = t.open;
    for (int r : pick)
        sample += t.rowHtml(t.rows[size_t(r)]);
    sample += QLatin1String("</table><div>x</div>");
    QTextDocument doc;
    setUpDocument(doc, font, dev);
    doc.setTextWidth(width);
    doc.setHtml(sample);
    QTextTable *table = lastTable(doc);
    if (!table || table->rows() != int(pick.size()))
        return false;
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    std::vector<std::vector<QRectF>> rects(pick.size());
    for (size_t j = 0; j < pick.size(); ++j) {
        for (const ListCell &c : t.rows[size_t(pick[j])].cells) {
            const QTextTableCell cell = table->cellAt(int(j), c.col);
            if (!cell.isValid() || cell.column() != c.col || cell.columnSpan() != c.span)
                return false;
            const QRectF r = layout->blockBoundingRect(cell.firstCursorPosition().block());
            rects[j].push_back(r);
            const int k = columnKey(c.col, c.span);
            auto it = t.columns.find(k);
            if (it == t.columns.end())
                t.columns.insert(k, {r.x(), r.width()});
            else if (qAbs(it->first - r.x()) > 0.5 || qAbs(it->second - r.width()) > 0.5)
                return false;
        }
    }
    // Every cell has its column; the rows are fitted to them as they are
    // placed (the first page does not wait for the last row), the sample's now.
    for (ListRow &row : t.rows) {
        row.height = -1;
        for (ListCell &c : row.cells)
            if (!t.columns.contains(columnKey(c.col, c.span)))
                return false;
    }
    for (int r : pick)
        fitRow(t, t.rows[size_t(r)], wrapped);
    // The sample's rows as the document has them: the same heights, and the
    // same space between each row and the next.
    std::vector<double> tops;
    for (size_t j = 0; j < pick.size(); ++j) {
        double top = 1e18, height = 0;
        for (const QRectF &r : rects[j]) {
            top = qMin(top, r.top());
            height = qMax(height, r.height());
        }
        if (qAbs(height - t.rows[size_t(pick[j])].height) > 0.5)
            return false;
        tops.push_back(top);
    }
    bool slackSeen[3] = {true, false, false};
    for (size_t j = 0; j < pick.size(); ++j) {
        const ListRow &row = t.rows[size_t(pick[j])];
        for (size_t c = 0; c < row.cells.size(); ++c) {
            const ListCell &cell = row.cells[c];
            if (cell.valign == 0)
                continue;
            const double mine = (row.height - cell.laid->height) * (cell.valign == 1 ? 0.5 : 1.0);
            const double slack = rects[j][c].top() - tops[j] - mine;
            if (!slackSeen[cell.valign]) {
                t.slack[cell.valign] = slack;
                slackSeen[cell.valign] = true;
            } else if (qAbs(slack - t.slack[cell.valign]) > 0.5) {
                return false;
            }
        }
    }
    t.top = tops[0];
    t.pitch = tops[1] - tops[0] - t.rows[size_t(pick[0])].height;
    for (size_t j = 1; j < tops.size(); ++j)
        if (qAbs(tops[j] - tops[j - 1] - t.rows[size_t(pick[j - 1])].height - t.pitch) > 0.5)
            return false;
    t.bottom = layout->blockBoundingRect(doc.lastBlock()).top() - tops.back() - t.rows[size_t(pick.back())].height;
    t.sampleFirstRow = t.rowHtml(t.rows[size_t(pick[0])]);
    t.padding *= dev->logicalDpiY() / 96.0;
    return true;
}

struct FlowPart {
    std::unique_ptr<QTextDocument> doc;
    int firstPage = 0, lastPage = 0;
    double clipTop = -1;    // on its first page: where the table before it ends
    double clipBottom = -1; // on its last page: where the table after it starts
};

// The top of the text of a table's row in the document.
double rowTop(QTextDocument &doc, QTextTable *table, int row)
{
    double top = 1e18;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        if (cell.isValid())
            top = qMin(top, doc.documentLayout()->blockBoundingRect(cell.firstCursorPosition().block()).top());
    }
    return top;
}

// Puts a line of that height above the document's text (the block holds a
// zero-width space: the document skips an empty block before a table).
void setGap(QTextDocument &doc, double px, double scale, bool insert)
{
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::Start);
    if (insert) {
        c.insertBlock(c.blockFormat(), c.blockCharFormat());
        c.movePosition(QTextCursor::Start);
        c.insertText(QString(QChar(0x200B)), QTextCharFormat());
    }
    QTextBlockFormat gap;
    gap.setLineHeight(px / scale, QTextBlockFormat::FixedHeight);
    c.setBlockFormat(gap);
}

struct PlacedRow {
    int table = 0, row = 0, page = 0;
    double top = 0; // of its text, on the page
};

void paintRow(QPainter &p, const ListTable &t, const ListRow &row, double top)
{
    for (const ListCell &c : row.cells) {
        const auto [x, w] = t.columns.value(columnKey(c.col, c.span));
        if (c.background.isValid())
            p.fillRect(QRectF(x - t.padding, top - t.padding, w + 2 * t.padding, row.height + 2 * t.padding), c.background);
        if (c.text.isEmpty())
            continue;
        const CellText &text = laidOut(*c.laid);
        const double h = text.height;
        const double dy = (c.valign == 1 ? (row.height - h) / 2 : c.valign == 2 ? row.height - h : 0) + t.slack[c.valign];
        // A line as it was measured is placed by the cell's alignment.
        const double dx = text.wrapped ? 0
            : c.align & Qt::AlignRight ? w - text.natural
            : c.align & Qt::AlignHCenter ? (w - text.natural) / 2 : 0;
        text.layout->draw(&p, QPointF(x + dx, top + dy));
    }
}

QFont reportFont(const FileDef &file)
{
    QFont font = file.font;
    if (font.family().isEmpty()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(9);
    }
    return font;
}

} // namespace

// The layout, made a stage at a time: the list tables found and read, their
// cells measured, each table sampled, then the text and the rows placed page
// by page.
struct LaidOutReport::Impl {
    enum class Stage { Find, Measure, Sample, Place, Done } stage = Stage::Find;
    FilledReport filled;
    QFont font, deviceFont;
    QPagedPaintDevice *dev = nullptr;
    QPageLayout pageLayout;
    double dpi = 300;
    double width = 0, height = 0; // of a page's body
    double footer = 0;
    QSizeF pageMm;
    int pages = 0;
    std::unique_ptr<QTextDocument> roll; // a roll's one page

    std::vector<ListTable> found;  // the list tables, before their sample
    std::vector<FlowPart> flows;
    std::vector<ListTable> tables; // sampled, in the order of the layout
    std::vector<PlacedRow> rows;   // in page order
    Wrapped wrapped;               // the cells' texts wrapped to their columns' widths
    size_t rowsToMeasure = 0, rowsMeasured = 0, rowsPlaced = 0, rowsToPlace = 0;

    // Where the stages are.
    size_t table = 0, row = 0;
    QHash<QString, std::shared_ptr<CellText>> same; // the texts measured, by formatsKey() and text
    std::vector<QTextCharFormat> charFormats;        // those of the cells, each once
    // The formats of a cell as a text that tells them apart ("" for none);
    // the number of each range's format in `formats`.
    QString formatsKey(const ListCell &c, std::vector<int> &formats)
    {
        QString key;
        formats.clear();
        for (const QTextLayout::FormatRange &f : c.formats) {
            size_t i = 0;
            while (i < charFormats.size() && !(charFormats[i] == f.format))
                ++i;
            if (i == charFormats.size())
                charFormats.push_back(f.format);
            formats.push_back(int(i));
            key += QString::number(f.start) + QChar(u',') + QString::number(f.length) + QChar(u',') + QString::number(i)
                + QChar(u';');
        }
        return key + QChar(u'\x1f');
    }
    // Bounding a cell: the advance of a character in a format (-1: not yet
    // measured, -2: not one that is bounded), by the format's number + 1;
    // the height of a line in a set of formats.
    static constexpr int kBoundedChars = 0x250; // Latin
    std::vector<std::vector<double>> advances;
    QHash<QString, double> lineHeights;
    std::optional<QRawFont> raw; // the font itself, without the fonts that stand in for it
    const QRawFont &rawFont()
    {
        if (!raw)
            raw = QRawFont::fromFont(deviceFont);
        return *raw;
    }
    double advance(int format, QChar ch);
    bool bound(CellText &c, const std::vector<int> &formats);
    // Placing: the piece of text or the table k, the page and where on it.
    size_t k = 0;
    bool inRows = false;
    int page = 0;
    double y = 0, lastTop = -1, at = 0;
    int onPage = 0;
    bool firstShown = false;
    int lastListPage = 0; // of the last row placed of a list filled from the rows
    bool numbered = true;
    bool unsettledList = false; // a list filled from the rows whose columns its cells decide

    void find();
    bool measure(const QDeadlineTimer &until);
    void sample();
    bool place(const QDeadlineTimer &until);
    void placeFlow();
    void placeRow(ListTable &t, int r);
    void headers(ListTable &t);
};

double LaidOutReport::Impl::advance(int format, QChar ch)
{
    if (ch.unicode() >= kBoundedChars)
        return -2;
    if (advances.size() <= size_t(format + 1))
        advances.resize(size_t(format + 2));
    std::vector<double> &a = advances[size_t(format + 1)];
    if (a.empty())
        a.assign(kBoundedChars, -1);
    double &w = a[ch.unicode()];
    if (w == -1) {
        if (!ch.isPrint() || ch == QChar::LineSeparator || !rawFont().supportsCharacter(ch)) {
            w = -2;
        } else {
            // As the cell's layout measures it.
            QTextLayout l(QString(ch), deviceFont);
            if (format >= 0)
                l.setFormats({{0, 1, charFormats[size_t(format)]}});
            l.beginLayout();
            QTextLine line = l.createLine();
            line.setLineWidth(kUnbounded);
            l.endLayout();
            w = line.naturalTextWidth();
        }
    }
    return w;
}

// Bounds the cell's widths by its characters' advances, and takes the
// height of a line of its formats; false when it is not a cell that is
// bounded (empty, not Latin, more than a line) or no line of its formats
// is laid out yet.
bool LaidOutReport::Impl::bound(CellText &c, const std::vector<int> &formats)
{
    const QString &text = c.text;
    if (text.isEmpty())
        return false;
    double line = 0, word = 0, widestWord = 0;
    bool plain = false;
    QVarLengthArray<int, 4> used;
    qsizetype range = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        while (range < c.formats.size() && c.formats[range].start + c.formats[range].length <= i)
            ++range;
        const bool inRange = range < c.formats.size() && c.formats[range].start <= i;
        const int format = inRange ? formats[size_t(range)] : -1;
        if (format < 0)
            plain = true;
        else if (!used.contains(format))
            used.append(format);
        const QChar ch = text[i];
        const double a = advance(format, ch);
        if (a < 0)
            return false;
        line += a;
        if (ch == ' ') {
            widestWord = qMax(widestWord, word);
            word = 0;
        } else {
            word += a;
        }
    }
    std::sort(used.begin(), used.end());
    QString fonts = plain ? QStringLiteral("p") : QString();
    for (int f : used)
        fonts += QChar(u',') + QString::number(f);
    const auto h = lineHeights.constFind(fonts);
    if (h == lineHeights.cend()) {
        // The first of its formats is laid out: its line's height is theirs.
        measureCell(c);
        if (c.layout->lineCount() == 1)
            lineHeights.insert(fonts, c.height);
        return true;
    }
    c.minWidth = qMax(widestWord, word) + advance(-1, QChar(u' '));
    c.maxWidth = line;
    c.height = *h;
    return true;
}

void LaidOutReport::Impl::find()
{
    const QString &html = filled.html;
    for (int i = html.indexOf('<'); i >= 0; i = html.indexOf('<', i)) {
        HtmlTag tag;
        if (!readTag(html, i, tag)) {
            ++i;
            continue;
        }
        i = tag.end;
        if (const int m = RowRegions::markerOf(html, tag); m >= 0 && m < int(filled.tables.size())) {
            ListTable t = std::move(filled.tables[size_t(m)]);
            t.begin = tag.begin;
            t.end = tag.end;
            t.fromRows = true;
            found.push_back(std::move(t));
            continue;
        }
        if (tag.name != QLatin1String("table") || tag.closing)
            continue;
        int depth = 1, end = -1;
        for (int j = html.indexOf('<', i); j >= 0; j = html.indexOf('<', j)) {
            HtmlTag inner;
            if (!readTag(html, j, inner)) {
                ++j;
                continue;
            }
            j = inner.end;
            if (inner.name == QLatin1String("table") && (depth += inner.closing ? -1 : 1) == 0) {
                end = j;
                break;
            }
        }
        if (end < 0)
            break;
        ListTable t;
        auto tags = std::make_shared<std::deque<HtmlTag>>();
        cutHtml(html, tag.begin, end, *tags, t.pieces);
        t.tags = tags;
        t.begin = tag.begin;
        t.end = end;
        if (readListTable(t))
            found.push_back(std::move(t));
        i = end;
    }
    filled.tables.clear();
    for (const ListTable &t : found)
        rowsToMeasure += t.rows.size();
}

bool LaidOutReport::Impl::measure(const QDeadlineTimer &until)
{
    std::vector<int> formats;
    for (; table < found.size(); ++table, row = 0) {
        ListTable &t = found[table];
        for (; row < t.rows.size(); ++row) {
            if ((row & 255) == 0 && until.hasExpired())
                return false;
            for (ListCell &c : t.rows[row].cells) {
                const QString key = c.formats.isEmpty() ? c.text : formatsKey(c, formats) + c.text;
                if (c.formats.isEmpty())
                    formats.clear();
                if (auto it = same.constFind(key); it != same.cend()) {
                    c.laid = *it;
                    continue;
                }
                c.laid = std::make_shared<CellText>();
                c.laid->text = c.text;
                c.laid->formats = c.formats;
                c.laid->font = deviceFont;
                if (!bound(*c.laid, formats) && !c.laid->exact)
                    measureCell(*c.laid);
                same.insert(key, c.laid);
            }
            ++rowsMeasured;
        }
    }
    table = 0;
    return true;
}

void LaidOutReport::Impl::sample()
{
    ListTable &t = found[table];
    if (sampleTable(t, font, dev, width, wrapped)) {
        // A list whose columns its cells could widen may look otherwise with
        // more rows: its pages are not those of the whole report.
        unsettledList = unsettledList || (t.fromRows && !t.settled);
        rowsToPlace += t.rows.size();
        tables.push_back(std::move(t));
    } else if (t.fromRows) {
        // The document lays it out with the text around it: its HTML goes
        // in place of its marker, and the tables after it move along.
        const QString html = writeHtml(t.pieces.data(), t.pieces.data() + t.pieces.size());
        filled.html.replace(t.begin, t.end - t.begin, html);
        const int moved = int(html.size()) - (t.end - t.begin);
        for (size_t later = table + 1; later < found.size(); ++later) {
            found[later].begin += moved;
            found[later].end += moved;
        }
    }
    if (++table == found.size())
        found.clear();
}

// The text from the end of the table before to the start of table k (or to
// the end): a document of its own, which starts where that table ended.
void LaidOutReport::Impl::placeFlow()
{
    const QString &html = filled.html;
    const double scale = dev->logicalDpiY() / 96.0;
    const bool last = k == tables.size();
    const int from = k == 0 ? 0 : tables[k - 1].end;
    const int to = last ? int(html.size()) : tables[k].begin;
    QString text = html.mid(from, to - from);
    if (last && k > 0 && text.trimmed().isEmpty()) {
        stage = Stage::Done;
        return;
    }
    // The tables on either side are in the document too, by one row each:
    // the last row of the one before, laid where it was painted, and the
    // first row of the one after. So the document places the text between
    // them as it would in the whole report.
    const ListTable *before = k > 0 ? &tables[k - 1] : nullptr;
    if (before)
        text = before->open + before->rowHtml(before->rows.back()) + QLatin1String("</table>") + text;
    if (!last)
        text += tables[k].open + tables[k].sampleFirstRow + QLatin1String("</table>");
    FlowPart part;
    part.doc = std::make_unique<QTextDocument>();
    QTextDocument &doc = *part.doc;
    setUpDocument(doc, font, dev);
    doc.setHtml(text);
    if (before) {
        // The row's place: the space above it, then what the document
        // adds above a table's first row.
        const double gap = lastTop - before->top;
        if (gap > 0)
            setGap(doc, gap, scale, true);
        doc.setPageSize(QSizeF(width, height));
        QTextTable *stand = qobject_cast<QTextTable *>(doc.rootFrame()->childFrames().value(0));
        if (stand && gap > 0) {
            const double off = rowTop(doc, stand, 0) - lastTop;
            if (qAbs(off) > 0.1 && gap - off > 0)
                setGap(doc, gap - off, scale, false);
        }
        part.clipTop = lastTop + before->rows.back().height + before->bottom;
    } else {
        doc.setPageSize(QSizeF(width, height));
    }
    part.firstPage = page;
    if (last) {
        part.lastPage = page + qMax(1, doc.pageCount()) - 1;
        page = part.lastPage;
        flows.push_back(std::move(part));
        stage = Stage::Done;
        return;
    }
    ListTable &t = tables[k];
    double frameTop = y;
    if (QTextTable *stand = lastTable(doc)) {
        const double top = rowTop(doc, stand, 0);
        if (top < 1e17)
            frameTop = qMax(0.0, top - t.top);
    }
    const int down = int(frameTop / height);
    part.lastPage = page + down;
    part.clipBottom = frameTop - down * height;
    flows.push_back(std::move(part));
    page += down;
    y = frameTop - down * height;

    // Its rows follow, page by page.
    at = y + t.top; // the next row's text top
    onPage = 0;
    double headerHeight = 0;
    for (int r = 0; r < t.headerRows; ++r)
        headerHeight += t.rows[size_t(r)].height + t.pitch;
    if (y > 0 && at + headerHeight + t.rows[size_t(t.headerRows)].height + t.bottom > height + 0.5) {
        ++page; // not even one row fits below the text: the table starts on the next page
        at = t.top;
    }
    headers(t);
    row = size_t(t.headerRows);
    inRows = true;
}

void LaidOutReport::Impl::placeRow(ListTable &t, int r)
{
    const double h = fitRow(t, t.rows[size_t(r)], wrapped).height;
    if (t.fromRows)
        lastListPage = page;
    rows.push_back({int(k), r, page, at});
    lastTop = at;
    // A row taller than the page goes on over the next pages.
    while (at + h > height + 0.5 && at > 0) {
        ++page;
        at -= height;
        rows.push_back({int(k), r, page, at});
        lastTop = at;
    }
    at += h + t.pitch;
}

void LaidOutReport::Impl::headers(ListTable &t)
{
    for (int r = 0; r < t.headerRows; ++r)
        placeRow(t, r);
}

bool LaidOutReport::Impl::place(const QDeadlineTimer &until)
{
    // The first page is shown as soon as it is laid out: a slice ends
    // there (the first one in the viewer, for a report of a few pages).
    auto firstPageDone = [&] {
        if (page == 0 || firstShown || until.isForever())
            return false;
        firstShown = true;
        return true;
    };
    while (stage == Stage::Place) {
        if (!inRows) {
            placeFlow();
            if (stage == Stage::Place && firstPageDone())
                return false;
            continue;
        }
        ListTable &t = tables[k];
        for (; row < t.rows.size(); ++row) {
            if (((row & 127) == 0 && until.hasExpired()) || firstPageDone())
                return false;
            if (onPage > 0 && at + fitRow(t, t.rows[row], wrapped).height + t.bottom > height + 0.5) {
                ++page;
                at = t.top;
                onPage = 0;
                headers(t);
            }
            placeRow(t, int(row));
            ++onPage;
            ++rowsPlaced;
        }
        inRows = false;
        y = 0;
        ++k;
    }
    return true;
}

LaidOutReport::LaidOutReport(const FileDef &file, const QPageSize &paper, QPageLayout::Orientation orientation,
                             FilledReport filled, QPagedPaintDevice *dev)
    : d(std::make_unique<Impl>())
{
    d->filled = std::move(filled);
    d->font = reportFont(file);
    d->deviceFont = QFont(d->font, dev);
    d->dev = dev;
    d->dpi = dev->logicalDpiY();
    const double mmToPx = d->dpi / 25.4;
    const QMarginsF &m = file.marginsMm;
    if (file.roll) {
        // One strip as long as the text: laid out once at the roll's width,
        // never paged.
        d->roll = std::make_unique<QTextDocument>();
        QTextDocument &doc = *d->roll;
        setUpDocument(doc, d->font, dev);
        d->width = (file.rollWidthMm - m.left() - m.right()) * mmToPx;
        doc.setTextWidth(d->width);
        doc.setHtml(d->filled.html);
        d->height = doc.documentLayout()->documentSize().height() + 1;
        const double heightMm = d->height / mmToPx + m.top() + m.bottom();
        d->pageLayout = QPageLayout(QPageSize(QSizeF(file.rollWidthMm, heightMm), QPageSize::Millimeter, QString(),
                                              QPageSize::ExactMatch),
                                    QPageLayout::Portrait, m, QPageLayout::Millimeter);
        dev->setPageLayout(d->pageLayout);
        d->pageMm = QSizeF(file.rollWidthMm, heightMm);
        d->pages = 1;
        d->stage = Impl::Stage::Done;
        return;
    }
    d->pageLayout = QPageLayout(paper, orientation, m, QPageLayout::Millimeter);
    dev->setPageLayout(d->pageLayout);
    d->pageMm = d->pageLayout.fullRect(QPageLayout::Millimeter).size();
    const QRect body = d->pageLayout.paintRectPixels(int(d->dpi));
    d->footer = file.pageNumbers ? QFontMetricsF(d->font, dev).height() * 2 : 0;
    d->height = body.height() - d->footer;
    d->width = body.width();
}

LaidOutReport::~LaidOutReport() = default;

bool LaidOutReport::layOutSome(int ms)
{
    const QDeadlineTimer until(ms < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(ms));
    using Stage = Impl::Stage;
    while (d->stage != Stage::Done) {
        switch (d->stage) {
        case Stage::Find:
            d->find();
            d->stage = Stage::Measure;
            break;
        case Stage::Measure:
            if (!d->measure(until))
                return false;
            d->stage = d->found.empty() ? Stage::Place : Stage::Sample;
            break;
        case Stage::Sample:
            d->sample();
            if (d->found.empty())
                d->stage = Stage::Place;
            break;
        case Stage::Place:
            if (!d->place(until))
                return false;
            break;
        case Stage::Done:
            break;
        }
        if (d->stage != Stage::Done && until.hasExpired())
            return false;
    }
    if (!d->roll)
        d->pages = d->page + 1;
    d->same.clear();
    d->wrapped.clear();
    return true;
}

bool LaidOutReport::done() const { return d->stage == Impl::Stage::Done; }
int LaidOutReport::pageCount() const { return done() ? d->pages : 0; }
int LaidOutReport::pagesReady() const { return done() ? d->pages : d->stage == Impl::Stage::Place ? d->page : 0; }

void LaidOutReport::leaveUnnumbered() { d->numbered = false; }

int LaidOutReport::pagesBeforeLastListRow() const
{
    return d->unsettledList ? 0 : qMin(pagesReady(), d->lastListPage);
}

double LaidOutReport::progress() const
{
    if (done())
        return 1;
    // Measuring is about two thirds of the work, placing the rest.
    const double all = double(qMax<size_t>(1, d->rowsToMeasure));
    if (d->stage == Impl::Stage::Place)
        return 0.67 + 0.33 * double(d->rowsPlaced) / double(qMax<size_t>(1, d->rowsToPlace));
    return 0.67 * double(d->rowsMeasured) / all;
}

QPageLayout LaidOutReport::pageLayout() const { return d->pageLayout; }
QSizeF LaidOutReport::pageMm() const { return d->pageMm; }
double LaidOutReport::dpi() const { return d->dpi; }

void LaidOutReport::paintPage(QPainter &p, int pageNo) const
{
    const Impl &lay = *d;
    if (lay.roll) {
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, 0, lay.width, lay.height);
        ctx.palette.setColor(QPalette::Text, Qt::black);
        p.save();
        p.setClipRect(ctx.clip);
        lay.roll->documentLayout()->draw(&p, ctx);
        p.restore();
        return;
    }
    for (const FlowPart &f : lay.flows) {
        if (pageNo < f.firstPage || pageNo > f.lastPage)
            continue;
        const int n = pageNo - f.firstPage;
        QRectF view(0, n * lay.height, lay.width, lay.height);
        if (pageNo == f.lastPage && f.clipBottom >= 0)
            view.setHeight(qMin(lay.height, f.clipBottom));
        if (n == 0 && f.clipTop >= 0)
            view.setTop(f.clipTop);
        if (view.height() <= 0)
            continue;
        p.save();
        p.translate(0, -n * lay.height);
        p.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = view;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        f.doc->documentLayout()->draw(&p, ctx);
        p.restore();
    }
    auto first = std::lower_bound(lay.rows.begin(), lay.rows.end(), pageNo,
                                  [](const PlacedRow &r, int pg) { return r.page < pg; });
    if (first != lay.rows.end() && first->page == pageNo) {
        p.save();
        p.setClipRect(QRectF(0, 0, lay.width, lay.height));
        p.setPen(Qt::black);
        for (auto it = first; it != lay.rows.end() && it->page == pageNo; ++it) {
            const ListTable &t = lay.tables[size_t(it->table)];
            paintRow(p, t, t.rows[size_t(it->row)], it->top);
        }
        p.restore();
    }
    if (lay.footer > 0 && done() && lay.numbered) {
        // At the foot of the page, on the right; in the font measured on
        // the page's device, so that it keeps its size in the viewer.
        QTextLayout number(QStringLiteral("Page %1 of %2").arg(pageNo + 1).arg(lay.pages), lay.deviceFont);
        number.beginLayout();
        QTextLine line = number.createLine();
        line.setLineWidth(kUnbounded);
        number.endLayout();
        p.setPen(Qt::black);
        // Its bottom on the page's: the line's own height, not rounded up.
        number.draw(&p, QPointF(lay.width - line.naturalTextWidth(),
                                lay.height + lay.footer - (line.ascent() + line.descent())));
    }
}

} // namespace pos::reportengine
