#pragma once
// The report engine's list tables filled straight from the rows. The
// regions of a paged layout whose rows come from a query's list (a
// top-level table with {{#lines}}...{{/lines}} or {{#lines_groups}} in it,
// or a top-level {{#lines_groups}} section around a table of each group)
// are cut out of the layout when the file is opened, their HTML cut into
// pieces once. A run fills them from the query results into pieces (the
// layout's tags, the rows' values as text): their tables become list tables
// that the paged layout reads without the rows being written out as HTML
// and read back, and the rest of them HTML. The rest of the layout is filled
// by the Mustache library as before, with a marker where each region stands.
//
// Internal to the platform library; report.h is the one public header.
#include "reporthtml.h"
#include "reportquery.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

namespace pos::reportengine {

class RowRegions {
public:
    // Finds the regions of the layout whose rows come from the lists of
    // those queries; the rest of the layout, with regionMarker(k) in place
    // of region k, is flowLayout().
    void compile(const QString &layout, const QStringList &queries);
    const QString &flowLayout() const { return flow_; }
    int count() const { return int(regions_.size()); }
    // The query whose list region k shows (the first, when it shows more).
    const QString &listOf(int k) const { return lists_[size_t(k)]; }
    static QString regionMarker(int k);
    // The marker of list table n in the filled layout's HTML.
    static QString marker(int n);
    // The number of the list table whose marker the comment tag is, or -1.
    static int markerOf(const QString &html, const HtmlTag &tag);

    // Fills region k from the results; `texts` are the layout's other
    // names (fields, parameters, printed_date ...). Gives its HTML, with
    // marker(n) for each of its tables that is a list, added to `tables`.
    // A query still being read fills the region as far as its rows so far
    // go and no further (not its count, its sums, nor its last group's
    // total): its open tables end after the last row, and *complete is
    // false.
    QString fill(int k, const std::vector<QueryResult> &results, const QHash<QString, QString> &texts,
                 std::vector<ListTable> &tables, bool *complete = nullptr) const;

    struct Node {
        enum Type { Html, Value, Section, Inverted } type = Html;
        std::vector<HtmlPiece> pieces; // Html
        QStringList path;              // Value, Section, Inverted: the name, split at its dots
        std::vector<Node> children;    // Section, Inverted
    };

private:
    QString flow_;
    std::vector<std::vector<Node>> regions_;
    QStringList lists_;
    std::shared_ptr<std::deque<HtmlTag>> tags_ = std::make_shared<std::deque<HtmlTag>>();
};

} // namespace pos::reportengine
