#pragma once
// The report engine's layout of a filled report on paper, and its painting
// on a PDF writer or a printer. A receipt roll is one page as long as its
// text; other papers break into pages, laid out page by page: a list
// table's row never breaks across pages, the rows of its <thead> repeat at
// the top of every page it goes on to, and "Page n of m" stands under every
// page when the file asks for page numbers.
//
// Internal to the platform library; report.h is the one public header.
#include "reportfile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace pos::reportengine {

// Lays the filled layout `html` out on the device by the file's [report]
// settings, on that paper (a roll keeps its own width and is as long as its
// text), and gives the number of pages; *pageMm: the paper's size.
int layOutReport(const FileDef &file, const QPageSize &paper, QPageLayout::Orientation orientation, const QString &html,
                 QPagedPaintDevice *dev, QSizeF *pageMm);
// Lays it out as layOutReport() does and paints every page on the device.
int paintReport(const FileDef &file, const QPageSize &paper, QPageLayout::Orientation orientation, const QString &html,
                QPagedPaintDevice *dev, QPainter &p, QSizeF *pageMm);

} // namespace pos::reportengine
