#pragma once
// The report engine's layout of a filled report on paper, and its painting
// on a PDF writer, a printer or the viewer. A receipt roll is one page as long as its
// text; other papers break into pages, laid out page by page: a list
// table's row never breaks across pages, the rows of its <thead> repeat at
// the top of every page it goes on to, and "Page n of m" stands under every
// page when the file asks for page numbers.
//
// Internal to the platform library; report.h is the one public header.
#include "reportfile.h"
#include "reporthtml.h"

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace pos::reportengine {

// A filled layout: its HTML, with a marker (reportrows.h) where each list
// table read straight from the rows stands, and those tables.
struct FilledReport {
    QString html;
    std::vector<ListTable> tables; // by the number of their marker
};

// The filled layout laid out on the device by the file's [report]
// settings, on that paper (a roll keeps its own width and is as long as its
// text), a slice at a time; then painted page by page, on that device or
// another one of the same resolution (the viewer scales it to the screen).
class LaidOutReport {
public:
    // Sets the device's page layout; the device must stay while the layout
    // is being made.
    LaidOutReport(const FileDef &file, const QPageSize &paper, QPageLayout::Orientation orientation, FilledReport filled,
                  QPagedPaintDevice *dev);
    ~LaidOutReport();
    // Lays out more for about `ms` milliseconds (all of it when negative);
    // true when all of it is laid out.
    bool layOutSome(int ms);
    bool done() const;
    int pageCount() const;   // 0 until done
    int pagesReady() const;  // the pages laid out whole so far
    // Of those, the pages before the one of the last row placed of a list
    // filled from the rows: what more rows of that list cannot change (none
    // when its cells decide its columns' widths).
    int pagesBeforeLastListRow() const;
    // No "Page n of m" under the pages (a layout of the first rows only).
    void leaveUnnumbered();
    double progress() const; // 0 .. 1
    QPageLayout pageLayout() const;
    QSizeF pageMm() const;
    double dpi() const;
    // Paints a page that is ready, in the device's pixels; its number
    // ("Page n of m") once all pages are laid out.
    void paintPage(QPainter &p, int page) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace pos::reportengine
