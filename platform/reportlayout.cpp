#include "reportlayout.h"

#include "reporthtml.h"
#include "reportrows.h"

#include <QAbstractTextDocumentLayout>
#include <QDeadlineTimer>
#include <QFontDatabase>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <memory>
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
    QTextLayout layout;
    double minWidth = 0, maxWidth = 0, height = 0;
    double natural = 0; // the width of its one line
    bool wrapped = false;
};

namespace {

constexpr double kUnbounded = 1e7;  // the width of a line that is not broken

// Lays a cell's text out on unbroken lines, which gives the widths that
// decide its column's; fitCell() then fits it to the column's width.
void measureCell(CellText &c, const QString &text, const QList<QTextLayout::FormatRange> &formats, const QFont &font)
{
    QTextLayout &l = c.layout;
    l.setText(text);
    l.setFont(font);
    l.setFormats(formats);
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
}

using Wrapped = QHash<QString, std::shared_ptr<CellText>>; // text, alignment and width -> its lines

// The cell's text for its column's width: as measured when it fits on its
// one line, else laid out again on the lines of that width.
std::shared_ptr<CellText> fitCell(const std::shared_ptr<CellText> &c, const ListCell &cell, double width, Wrapped &wrapped)
{
    if (c->wrapped || (c->layout.lineCount() == 1 && c->maxWidth <= width))
        return c;
    const QString key = QString::number(int(cell.align)) + QChar(u'|') + QString::number(width) + QChar(u'|') + cell.text;
    const bool shareable = cell.formats.isEmpty() && !cell.header;
    if (shareable)
        if (auto it = wrapped.constFind(key); it != wrapped.cend())
            return *it;
    auto w = std::make_shared<CellText>();
    QTextLayout &l = w->layout;
    l.setText(c->layout.text());
    l.setFont(c->layout.font());
    l.setFormats(c->layout.formats());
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

// Lays a sample of the table out with QTextDocument: the columns and the
// spacing of its rows; then fits every cell to its column. False when the
// document shows the sample otherwise than the rows would be laid out.
bool sampleTable(ListTable &t, const QFont &font, QPaintDevice *dev, double width)
{
    std::vector<int> pick;
    for (int r = 0; r < t.headerRows; ++r)
        pick.push_back(r);
    QHash<int, std::pair<int, double>> widest, longest; // column -> row, width
    int sized = 0;
    for (int r = t.headerRows; r < int(t.rows.size()); ++r) {
        const ListRow &row = t.rows[size_t(r)];
        if (row.sized) {
            if (++sized > 40)
                return false;
            pick.push_back(r);
        }
        for (const ListCell &c : row.cells) {
            const int k = columnKey(c.col, c.span);
            auto w = widest.find(k);
            if (w == widest.end() || c.laid->minWidth > w->second)
                widest.insert(k, {r, c.laid->minWidth});
            auto l = longest.find(k);
            if (l == longest.end() || c.laid->maxWidth > l->second)
                longest.insert(k, {r, c.laid->maxWidth});
        }
    }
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
    Wrapped wrapped;
    for (ListRow &row : t.rows) {
        row.height = 0;
        for (ListCell &c : row.cells) {
            auto it = t.columns.constFind(columnKey(c.col, c.span));
            if (it == t.columns.cend())
                return false;
            c.laid = fitCell(c.laid, c, it->second, wrapped);
            row.height = qMax(row.height, c.laid->height);
        }
    }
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
        const CellText &text = *c.laid;
        const double h = text.height;
        const double dy = (c.valign == 1 ? (row.height - h) / 2 : c.valign == 2 ? row.height - h : 0) + t.slack[c.valign];
        // A line as it was measured is placed by the cell's alignment.
        const double dx = text.wrapped ? 0
            : c.align & Qt::AlignRight ? w - text.natural
            : c.align & Qt::AlignHCenter ? (w - text.natural) / 2 : 0;
        if (!c.text.isEmpty())
            text.layout.draw(&p, QPointF(x + dx, top + dy));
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
    size_t rowsToMeasure = 0, rowsMeasured = 0, rowsPlaced = 0, rowsToPlace = 0;

    // Where the stages are.
    size_t table = 0, row = 0;
    QHash<QString, std::shared_ptr<CellText>> same; // the texts measured, by formatsKey() and text
    std::vector<QTextCharFormat> charFormats;        // those of the cells, each once
    // The formats of a cell as a text that tells them apart ("" for none).
    QString formatsKey(const ListCell &c)
    {
        QString key;
        for (const QTextLayout::FormatRange &f : c.formats) {
            size_t i = 0;
            while (i < charFormats.size() && !(charFormats[i] == f.format))
                ++i;
            if (i == charFormats.size())
                charFormats.push_back(f.format);
            key += QString::number(f.start) + QChar(u',') + QString::number(f.length) + QChar(u',') + QString::number(i)
                + QChar(u';');
        }
        return key + QChar(u'\x1f');
    }
    // Placing: the piece of text or the table k, the page and where on it.
    size_t k = 0;
    bool inRows = false;
    int page = 0;
    double y = 0, lastTop = -1, at = 0;
    int onPage = 0;
    bool firstShown = false;

    void find();
    bool measure(const QDeadlineTimer &until);
    void sample();
    bool place(const QDeadlineTimer &until);
    void placeFlow();
    void placeRow(ListTable &t, int r);
    void headers(ListTable &t);
};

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
    for (; table < found.size(); ++table, row = 0) {
        ListTable &t = found[table];
        for (; row < t.rows.size(); ++row) {
            if ((row & 255) == 0 && until.hasExpired())
                return false;
            for (ListCell &c : t.rows[row].cells) {
                const QString key = c.formats.isEmpty() ? c.text : formatsKey(c) + c.text;
                if (auto it = same.constFind(key); it != same.cend()) {
                    c.laid = *it;
                    continue;
                }
                c.laid = std::make_shared<CellText>();
                measureCell(*c.laid, c.text, c.formats, deviceFont);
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
    if (sampleTable(t, font, dev, width)) {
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
    const double h = t.rows[size_t(r)].height;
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
            if (onPage > 0 && at + t.rows[row].height + t.bottom > height + 0.5) {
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
    return true;
}

bool LaidOutReport::done() const { return d->stage == Impl::Stage::Done; }
int LaidOutReport::pageCount() const { return done() ? d->pages : 0; }
int LaidOutReport::pagesReady() const { return done() ? d->pages : d->stage == Impl::Stage::Place ? d->page : 0; }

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
    if (lay.footer > 0 && done()) {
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
