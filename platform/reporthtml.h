#pragma once
// The report engine's reading of a filled layout's HTML, for the paged
// layout: its tags, and its list tables (top-level tables of many rows
// whose cells hold text with character formats only), row by row and cell
// by cell, with the pieces of each row. A list table is read from pieces:
// the tags and texts of the HTML, or those of the layout with the values of
// the rows in place of its tags (reportrows.h), which are never written out
// as HTML and read back.
//
// Internal to the platform library; report.h is the one public header.
#include <QColor>
#include <QHash>
#include <QString>
#include <QTextLayout>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace pos::reportengine {

struct HtmlTag {
    int begin = 0, end = 0;  // '<' .. after '>'
    QString name;            // lower case
    bool closing = false;
    QHash<QString, QString> attrs; // lower-case names, values as written
};

// The tag at s[pos] == '<'. A comment is a tag named "!--"; false when the
// '<' starts no tag (it is text then).
bool readTag(const QString &s, int pos, HtmlTag &t);

// A piece of HTML: a tag, or the text up to the next tag. The text of a
// value (plain) holds no markup: it is escaped when written out as HTML.
struct HtmlPiece {
    const HtmlTag *tag = nullptr; // null for text
    QString text;                 // the tag as written, or the text
    bool plain = false;
};

// Cuts s[begin, end) into pieces; their tags go into `tags`.
void cutHtml(const QString &s, int begin, int end, std::deque<HtmlTag> &tags, std::vector<HtmlPiece> &out);
// The pieces as HTML, values escaped as the layout's {{tags}} escape them.
QString writeHtml(const HtmlPiece *begin, const HtmlPiece *end);
void appendEscaped(QString &out, const QString &text);

// A cell's text laid out (by the paged layout).
struct CellText;

struct ListCell {
    int col = 0, span = 1;
    Qt::Alignment align = Qt::AlignLeft;
    int valign = 0; // 0 top, 1 middle, 2 bottom
    bool header = false;
    QColor background;
    QString text;
    QList<QTextLayout::FormatRange> formats;
    std::shared_ptr<CellText> laid;
};

struct ListRow {
    int begin = 0, end = 0; // its pieces, for the sample
    bool sized = false;     // a cell gives a width
    std::vector<ListCell> cells;
    double height = 0;      // of its tallest cell's text
};

struct ListTable {
    int begin = 0, end = 0; // in the filled layout's HTML
    bool fromRows = false;  // filled from the rows: a marker stands for it in the HTML
    QString open;           // "<table ...>"
    std::vector<HtmlPiece> pieces;               // from the <table> tag to the </table> tag
    std::shared_ptr<const void> tags;            // what keeps the pieces' tags
    QString rowHtml(const ListRow &r) const { return writeHtml(pieces.data() + r.begin, pieces.data() + r.end); }
    std::vector<ListRow> rows;
    int headerRows = 0;     // the first rows: those of <thead>
    double padding = 0;     // cell padding in device pixels
    // From the sample: each column's text left and width (by first column
    // and span), the first row's text top below the table's top, the space
    // from a row's text to the next row's, and from the last row's text to
    // the table's bottom.
    QHash<int, std::pair<double, double>> columns;
    double top = 0, pitch = 0, bottom = 0;
    double slack[3] = {0, 0, 0}; // more space above a cell by its vertical alignment (the rows' rounding)
    QString sampleFirstRow; // the sample's first row, standing in for the table
    // The widths the cells of a column give (width="n%", of the table's
    // width), by column, and the table's own (of the page's), 0 for none.
    QHash<int, double> givenPercent;
    double tablePercent = 0;
    bool settled = false; // every column's width is given and no word of its cells is wider
};

inline int columnKey(int col, int span) { return col * 1000 + span; }

// Reads the table of t.pieces (which start with its <table> tag) as a list;
// false when it is not one.
bool readListTable(ListTable &t);

} // namespace pos::reportengine
