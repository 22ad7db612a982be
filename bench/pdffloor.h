#pragma once
// The bare PDF floor of a report: its lines of text (each a row of cells)
// drawn with QPainter::drawText on as many pages of a QPdfWriter as the
// report has, with "Page n of m" under each; nothing of the report engine.
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <functional>
#include <vector>

namespace pos::bench {

using FloorLines = std::vector<QStringList>;

// `x` gives a cell's left edge from its column and the page body's width.
inline void drawFloorPages(const FloorLines &lines, int pages, const QPageLayout &layout, double points,
                           const std::function<double(int column, double width)> &x, const QString &pdf)
{
    QPdfWriter w(pdf);
    w.setResolution(300);
    w.setPageLayout(layout);
    const QRect body = w.pageLayout().paintRectPixels(300);
    QPainter p(&w);
    QFont font("DejaVu Sans");
    font.setPointSizeF(points);
    p.setFont(QFont(font, &w));
    const int perPage = int((lines.size() + size_t(qMax(1, pages)) - 1) / size_t(qMax(1, pages)));
    const double pitch = double(body.height() - 100) / qMax(1, perPage);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            w.newPage();
        for (int l = 0; l < perPage && size_t(page * perPage + l) < lines.size(); ++l) {
            const QStringList &cells = lines[size_t(page * perPage + l)];
            for (int c = 0; c < cells.size(); ++c)
                p.drawText(QPointF(x(c, body.width()), (l + 1) * pitch), cells[c]);
        }
        p.drawText(QPointF(body.width() - 300, body.height() - 20), QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
    }
}

} // namespace pos::bench
