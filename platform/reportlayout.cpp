#include "reportlayout.h"

#include "reporthtml.h"

#include <QAbstractTextDocumentLayout>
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

// A cell's text laid out; cells of a column with the same plain text share
// one (a listing repeats its quantities, prices, codes and dates).
struct CellText {
    QTextLayout layout;
    double minWidth = 0, maxWidth = 0, height = 0;
    bool fitted = false;
};

namespace {

constexpr double kUnbounded = 1e7;  // the width of a line that is not broken

// Lays a cell's text out on unbroken lines, which gives the widths that
// decide its column's; fitCell() then sets the column's width.
void measureCell(CellText &c, const QString &text, const QList<QTextLayout::FormatRange> &formats, Qt::Alignment align,
                 const QFont &font)
{
    QTextLayout &l = c.layout;
    l.setText(text);
    l.setFont(font);
    l.setFormats(formats);
    QTextOption option(align);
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
    c.minWidth = l.minimumWidth();
    c.maxWidth = l.maximumWidth();
    c.height = y;
}

void fitCell(CellText &c, double width)
{
    if (c.fitted)
        return;
    c.fitted = true;
    QTextLayout &l = c.layout;
    if (l.lineCount() == 1 && c.maxWidth <= width) {
        // The line stays as it is; its width places it (alignment).
        l.lineAt(0).setLineWidth(width);
        l.endLayout();
        return;
    }
    l.endLayout();
    l.beginLayout();
    double y = 0;
    for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    l.endLayout();
    c.height = y;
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
bool sampleTable(const QString &html, ListTable &t, const QFont &font, QPaintDevice *dev, double width)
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
        sample += QStringView(html).mid(t.rows[size_t(r)].begin, t.rows[size_t(r)].end - t.rows[size_t(r)].begin);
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
    for (ListRow &row : t.rows) {
        row.height = 0;
        for (ListCell &c : row.cells) {
            auto it = t.columns.constFind(columnKey(c.col, c.span));
            if (it == t.columns.cend())
                return false;
            fitCell(*c.laid, it->second);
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
    const ListRow &first = t.rows[size_t(pick[0])];
    t.sampleFirstRow = html.mid(first.begin, first.end - first.begin);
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

struct PagedLayout {
    double width = 0, height = 0; // of a page's body
    int pages = 0;
    std::vector<FlowPart> flows;
    std::vector<ListTable> tables;
    std::vector<PlacedRow> rows; // in page order
};

void layOutPaged(const QString &html, const QFont &font, QPaintDevice *dev, double width, double height, PagedLayout &out)
{
    out = PagedLayout();
    out.width = width;
    out.height = height;
    // The list tables at the top level.
    for (int i = html.indexOf('<'); i >= 0; i = html.indexOf('<', i)) {
        HtmlTag tag;
        if (!readTag(html, i, tag)) {
            ++i;
            continue;
        }
        i = tag.end;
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
        if (readListTable(html, tag, end, t)) {
            const QFont deviceFont(font, dev);
            QHash<QString, std::shared_ptr<CellText>> same; // plain texts of a column
            for (ListRow &row : t.rows)
                for (ListCell &c : row.cells) {
                    QString key;
                    if (c.formats.isEmpty() && !c.header) {
                        key = QString::number(columnKey(c.col, c.span)) + QChar(u'|') + QString::number(int(c.align))
                            + QChar(u'|') + c.text;
                        if (auto it = same.constFind(key); it != same.cend()) {
                            c.laid = *it;
                            continue;
                        }
                    }
                    c.laid = std::make_shared<CellText>();
                    measureCell(*c.laid, c.text, c.formats, c.align, deviceFont);
                    if (!key.isEmpty())
                        same.insert(key, c.laid);
                }
            if (sampleTable(html, t, font, dev, width))
                out.tables.push_back(std::move(t));
        }
        i = end;
    }

    const double scale = dev->logicalDpiY() / 96.0;
    int page = 0;
    double y = 0;        // where the next piece starts on the page
    double lastTop = -1; // the text top of the last row of the table before, on this page
    for (size_t k = 0; k <= out.tables.size(); ++k) {
        const bool last = k == out.tables.size();
        const int from = k == 0 ? 0 : out.tables[k - 1].end;
        const int to = last ? int(html.size()) : out.tables[k].begin;
        QString text = html.mid(from, to - from);
        if (last && k > 0 && text.trimmed().isEmpty())
            break;
        // The tables on either side are in the document too, by one row
        // each: the last row of the one before, laid where it was painted,
        // and the first row of the one after. So the document places the
        // text between them as it would in the whole report.
        const ListTable *before = k > 0 ? &out.tables[k - 1] : nullptr;
        if (before) {
            const ListRow &end = before->rows.back();
            text = before->open + html.mid(end.begin, end.end - end.begin) + QLatin1String("</table>") + text;
        }
        if (!last)
            text += out.tables[k].open + out.tables[k].sampleFirstRow + QLatin1String("</table>");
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
            out.flows.push_back(std::move(part));
            break;
        }
        ListTable &t = out.tables[k];
        double frameTop = y;
        if (QTextTable *stand = lastTable(doc)) {
            const double top = rowTop(doc, stand, 0);
            if (top < 1e17)
                frameTop = qMax(0.0, top - t.top);
        }
        const int down = int(frameTop / height);
        part.lastPage = page + down;
        part.clipBottom = frameTop - down * height;
        out.flows.push_back(std::move(part));
        page += down;
        y = frameTop - down * height;

        // The rows, page by page.
        double at = y + t.top; // the next row's text top
        int onPage = 0;        // body rows on this page
        auto place = [&](int r) {
            const double h = t.rows[size_t(r)].height;
            out.rows.push_back({int(k), r, page, at});
            lastTop = at;
            // A row taller than the page goes on over the next pages.
            while (at + h > height + 0.5 && at > 0) {
                ++page;
                at -= height;
                out.rows.push_back({int(k), r, page, at});
                lastTop = at;
            }
            at += h + t.pitch;
        };
        auto headers = [&] {
            for (int r = 0; r < t.headerRows; ++r)
                place(r);
        };
        double headerHeight = 0;
        for (int r = 0; r < t.headerRows; ++r)
            headerHeight += t.rows[size_t(r)].height + t.pitch;
        if (y > 0 && at + headerHeight + t.rows[size_t(t.headerRows)].height + t.bottom > height + 0.5) {
            ++page; // not even one row fits below the text: the table starts on the next page
            at = t.top;
        }
        headers();
        for (int r = t.headerRows; r < int(t.rows.size()); ++r) {
            if (onPage > 0 && at + t.rows[size_t(r)].height + t.bottom > height + 0.5) {
                ++page;
                at = t.top;
                onPage = 0;
                headers();
            }
            place(r);
            ++onPage;
        }
        y = 0;
    }
    out.pages = page + 1;
}

void paintRow(QPainter &p, const ListTable &t, const ListRow &row, double top)
{
    for (const ListCell &c : row.cells) {
        const auto [x, w] = t.columns.value(columnKey(c.col, c.span));
        if (c.background.isValid())
            p.fillRect(QRectF(x - t.padding, top - t.padding, w + 2 * t.padding, row.height + 2 * t.padding), c.background);
        const double h = c.laid->height;
        const double dy = (c.valign == 1 ? (row.height - h) / 2 : c.valign == 2 ? row.height - h : 0) + t.slack[c.valign];
        if (!c.text.isEmpty())
            c.laid->layout.draw(&p, QPointF(x, top + dy));
    }
}

// Paints one page's share of the layout.
void paintPage(QPainter &p, const PagedLayout &lay, int page)
{
    for (const FlowPart &f : lay.flows) {
        if (page < f.firstPage || page > f.lastPage)
            continue;
        const int k = page - f.firstPage;
        QRectF view(0, k * lay.height, lay.width, lay.height);
        if (page == f.lastPage && f.clipBottom >= 0)
            view.setHeight(qMin(lay.height, f.clipBottom));
        if (k == 0 && f.clipTop >= 0)
            view.setTop(f.clipTop);
        if (view.height() <= 0)
            continue;
        p.save();
        p.translate(0, -k * lay.height);
        p.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = view;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        f.doc->documentLayout()->draw(&p, ctx);
        p.restore();
    }
    auto first = std::lower_bound(lay.rows.begin(), lay.rows.end(), page,
                                  [](const PlacedRow &r, int pg) { return r.page < pg; });
    if (first == lay.rows.end() || first->page != page)
        return;
    p.save();
    p.setClipRect(QRectF(0, 0, lay.width, lay.height));
    p.setPen(Qt::black);
    for (auto it = first; it != lay.rows.end() && it->page == page; ++it) {
        const ListTable &t = lay.tables[size_t(it->table)];
        paintRow(p, t, t.rows[size_t(it->row)], it->top);
    }
    p.restore();
}

struct Layout {
    double pageHeightPx = 0; // body height of one page
    double widthPx = 0;      // body width
    int pages = 0;
    double footerPx = 0;
    QSizeF pageMm;           // the paper laid out on
    std::unique_ptr<QTextDocument> roll; // a roll's one page
    PagedLayout paged;                   // other papers
};

void layOut(const FileDef &file, const QPageSize &paper, QPageLayout::Orientation orientation, const QString &html,
            QPagedPaintDevice *dev, Layout &out)
{
    QFont font = file.font;
    if (font.family().isEmpty()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(9);
    }
    const double dpi = dev->logicalDpiY();
    const double mmToPx = dpi / 25.4;
    const QMarginsF &m = file.marginsMm;
    if (file.roll) {
        // One strip as long as the text: laid out once at the roll's width,
        // never paged.
        out.roll = std::make_unique<QTextDocument>();
        QTextDocument &doc = *out.roll;
        setUpDocument(doc, font, dev);
        const double widthPx = (file.rollWidthMm - m.left() - m.right()) * mmToPx;
        doc.setTextWidth(widthPx);
        doc.setHtml(html);
        const double heightPx = doc.documentLayout()->documentSize().height() + 1;
        const double heightMm = heightPx / mmToPx + m.top() + m.bottom();
        dev->setPageLayout(QPageLayout(QPageSize(QSizeF(file.rollWidthMm, heightMm), QPageSize::Millimeter,
                                                 QString(), QPageSize::ExactMatch),
                                       QPageLayout::Portrait, m, QPageLayout::Millimeter));
        out.pageMm = QSizeF(file.rollWidthMm, heightMm);
        out.widthPx = widthPx;
        out.pageHeightPx = heightPx;
        out.pages = 1;
        return;
    }
    dev->setPageLayout(QPageLayout(paper, orientation, m, QPageLayout::Millimeter));
    out.pageMm = dev->pageLayout().fullRect(QPageLayout::Millimeter).size();
    const QRect body = dev->pageLayout().paintRectPixels(int(dpi));
    out.footerPx = file.pageNumbers ? QFontMetricsF(font, dev).height() * 2 : 0;
    out.pageHeightPx = body.height() - out.footerPx;
    out.widthPx = body.width();
    layOutPaged(html, font, dev, out.widthPx, out.pageHeightPx, out.paged);
    out.pages = out.paged.pages;
}

} // namespace

int layOutReport(const FileDef &file, const QPageSize &paper, QPageLayout::Orientation orientation, const QString &html,
                 QPagedPaintDevice *dev, QSizeF *pageMm)
{
    Layout lay;
    layOut(file, paper, orientation, html, dev, lay);
    *pageMm = lay.pageMm;
    return lay.pages;
}

int paintReport(const FileDef &file, const QPageSize &paper, QPageLayout::Orientation orientation, const QString &html,
                QPagedPaintDevice *dev, QPainter &p, QSizeF *pageMm)
{
    Layout lay;
    layOut(file, paper, orientation, html, dev, lay);
    *pageMm = lay.pageMm;
    if (!p.begin(dev))
        return lay.pages;
    QFont footerFont = file.font;
    if (footerFont.family().isEmpty()) {
        footerFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        footerFont.setPointSizeF(9);
    }
    for (int i = 0; i < lay.pages; ++i) {
        if (i > 0)
            dev->newPage();
        if (lay.roll) {
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = QRectF(0, 0, lay.widthPx, lay.pageHeightPx);
            ctx.palette.setColor(QPalette::Text, Qt::black);
            p.save();
            p.setClipRect(ctx.clip);
            lay.roll->documentLayout()->draw(&p, ctx);
            p.restore();
        } else {
            paintPage(p, lay.paged, i);
        }
        if (lay.footerPx > 0) {
            p.setFont(QFont(footerFont, dev));
            p.setPen(Qt::black);
            p.drawText(QRectF(0, lay.pageHeightPx, lay.widthPx, lay.footerPx), Qt::AlignRight | Qt::AlignBottom,
                       QStringLiteral("Page %1 of %2").arg(i + 1).arg(lay.pages));
        }
    }
    p.end();
    return lay.pages;
}

} // namespace pos::reportengine
