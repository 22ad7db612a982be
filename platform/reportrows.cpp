/*
 * Cuts the list-driven parts of a report layout into trees of nodes, then fills those trees from
 * query results. compile comes first: it reads the Mustache tags, picks the regions and keeps the
 * layout with a marker in place of each. fill walks one region with a Filler, which looks names up
 * through a stack of frames and hands pieces to a Sink. The Sink gathers each outermost table,
 * turns it into a ListTable when it reads as one, and leaves a numbered marker in the HTML. The
 * flag stopped ends the walk at the first value that a query still being read cannot give yet.
 */
#include "reportrows.h"

namespace pos::reportengine {

namespace {

// A Mustache tag of the layout.
struct MTag {
    int begin = 0, end = 0;
    QChar kind;   // 'v' variable, '&' unescaped, '#', '^', '/', '!', '>', '='
    QString name;
    int depth = 0; // of the sections around it
};

// The layout's Mustache tags; false when it sets other delimiters, which
// moves the tags where this reading does not look.
bool mustacheTags(const QString &s, std::vector<MTag> &out)
{
    int depth = 0;
    for (int i = s.indexOf(QLatin1String("{{")); i >= 0; i = s.indexOf(QLatin1String("{{"), i)) {
        MTag t;
        t.begin = i;
        const bool triple = s.mid(i, 3) == QLatin1String("{{{");
        // A triple tag has to be closed by three braces: searching for two would end {{{a}}} one
        // character early and leave a brace in the text after it.
        const int close = s.indexOf(triple ? QLatin1String("}}}") : QLatin1String("}}"), i + (triple ? 3 : 2));
        if (close < 0)
            return false;
        t.end = close + (triple ? 3 : 2);
        QString inner = s.mid(i + (triple ? 3 : 2), close - i - (triple ? 3 : 2)).trimmed();
        if (triple) {
            t.kind = '&';
        } else if (!inner.isEmpty() && QStringLiteral("#^/!>&=").contains(inner[0])) {
            t.kind = inner[0];
            inner = inner.mid(1).trimmed();
        } else {
            t.kind = 'v';
        }
        if (t.kind == '=')
            return false;
        t.name = inner;
        // A closer steps out before its depth is stored and an opener steps in after, so both ends
        // of a section carry the same depth: {{#a}}{{x}}{{/a}} gives 0, 1, 0. compile finds the
        // closer of a top-level section by this.
        if (t.kind == '/')
            --depth;
        t.depth = depth;
        if (t.kind == '#' || t.kind == '^')
            ++depth;
        out.push_back(t);
        i = t.end;
    }
    return true;
}

// The next HTML tag in s[from, to), or false.
bool nextTag(const QString &s, int from, int to, HtmlTag &t)
{
    // A "<" that starts no readable tag, or whose tag runs past `to`, is passed over and the
    // search goes on one character later. Callers pass the text between two Mustache tags, so an
    // HTML tag with a Mustache tag inside it is not reported.
    for (int i = s.indexOf('<', from); i >= 0 && i < to; i = s.indexOf('<', i + 1))
        if (readTag(s, i, t) && t.end <= to)
            return true;
    return false;
}

} // namespace

QString RowRegions::marker(int k) { return QStringLiteral("<!--rows %1-->").arg(k); }

QString RowRegions::regionMarker(int k) { return QStringLiteral("<!--region %1-->").arg(k); }

int RowRegions::markerOf(const QString &html, const HtmlTag &tag)
{
    if (tag.name != QLatin1String("!--"))
        return -1;
    const QStringView text = QStringView(html).mid(tag.begin, tag.end - tag.begin);
    if (!text.startsWith(QLatin1String("<!--rows ")) || !text.endsWith(QLatin1String("-->")))
        return -1;
    bool ok = false;
    // The opening text is 9 characters and the closing 3, hence the 12. A comment of 14 characters
    // holding the number 12 gives mid(9, 2), "12". With no number between them toInt fails and the
    // result is -1.
    const int k = text.mid(9, text.size() - 12).toInt(&ok);
    return ok ? k : -1;
}

// A region is a top-level table of the layout whose rows come from a list,
// or a top-level section over a list ({{#lines_groups}} around a table of
// each group). Nothing inside it may be a tag that this filling does not
// do (unescaped values, partials, {{.}}), and no table is open around it.
void RowRegions::compile(const QString &layout, const QStringList &queries)
{
    // The whole layout is the flow until a region is found, so an early return leaves a usable
    // state: no regions, and everything left to the Mustache library.
    flow_ = layout;
    regions_.clear();
    lists_.clear();
    std::vector<MTag> tags;
    if (!mustacheTags(layout, tags))
        return;
    // The text between the Mustache tags, with the depth of its sections.
    struct Segment { int begin, end, depth; };
    // There is one segment more than there are tags: tags[i] stands between segments[i] and
    // segments[i + 1]. The searches below rely on this when they use one index for both. Empty
    // segments are kept for the same reason.
    std::vector<Segment> segments;
    int pos = 0, depth = 0;
    for (const MTag &t : tags) {
        segments.push_back({pos, t.begin, depth});
        depth = t.depth + (t.kind == '#' || t.kind == '^' ? 1 : 0);
        pos = t.end;
    }
    segments.push_back({pos, int(layout.size()), depth});
    auto isList = [&](const MTag &m) {
        for (const QString &q : queries)
            if (m.name == q || m.name == q + QLatin1String("_groups"))
                return true;
        return false;
    };
    auto doable = [](const MTag &m) {
        return m.kind != '&' && m.kind != '>' && m.name != QLatin1String(".") && !m.name.isEmpty();
    };

    QString flow;
    int copied = 0;      // of the layout, into flow
    int openTables = 0;  // in the layout's text before
    size_t seg = 0;
    int from = 0;
    // Each round takes the next HTML tag of the current segment, or, when none is left, the
    // Mustache tag that follows it. `from` remembers how far the segment has been read, so a
    // segment can be visited many times before seg moves on.
    while (seg < segments.size()) {
        const Segment &here = segments[seg];
        HtmlTag open;
        int begin = -1, end = -1;
        size_t lastSeg = seg; // the segment where the region ends
        bool ok = true;
        if (!nextTag(layout, qMax(from, here.begin), here.end, open)) {
            // The section after this text, when it is a list's.
            from = here.end;
            if (seg < tags.size() && here.depth == 0 && tags[seg].kind == '#' && isList(tags[seg]) && openTables == 0) {
                size_t j = seg + 1;
                // The first closer at depth 0 ends this section, since the sections inside it
                // close at depth 1 or more. A tag that cannot be filled here only clears ok; the
                // search goes on so that the whole section can be skipped.
                while (j < tags.size() && !(tags[j].kind == '/' && tags[j].depth == 0))
                    ok = ok && doable(tags[j++]);
                if (j < tags.size() && tags[j].name == tags[seg].name) {
                    begin = tags[seg].begin;
                    end = tags[j].end;
                    // The text after the closer tags[j] is segment j + 1, and reading resumes
                    // there.
                    lastSeg = j + 1;
                }
            }
            if (begin < 0) {
                ++seg;
                continue;
            }
        } else {
            from = open.end;
            if (open.name != QLatin1String("table"))
                continue;
            if (open.closing) {
                --openTables;
                continue;
            }
            // A table inside a section is only counted, so that nothing found before its closing
            // tag is taken for a region.
            if (here.depth != 0) {
                ++openTables;
                continue;
            }
            // Its </table>, at the same depth, with no table inside.
            int nesting = 1;
            // Walks on through the segments, and through the Mustache tags between them, until
            // nesting returns to 0. An inner table rules the region out but is still counted;
            // otherwise its closing tag would be taken for the outer one's.
            for (size_t j = seg; end < 0 && j < segments.size(); ++j) {
                HtmlTag t;
                for (int p = j == seg ? open.end : segments[j].begin; nextTag(layout, p, segments[j].end, t); p = t.end) {
                    if (t.name != QLatin1String("table"))
                        continue;
                    if (!t.closing) {
                        ok = false; // a table in the table
                        ++nesting;
                    } else if (--nesting == 0) {
                        ok = ok && segments[j].depth == 0;
                        end = t.end;
                        lastSeg = j;
                        break;
                    }
                }
                if (end < 0 && j < tags.size())
                    ok = ok && doable(tags[j]);
            }
            // With no closing tag found, nothing further can be placed. The search ends, and the
            // regions already cut out stay.
            if (end < 0)
                break;
            begin = open.begin;
            bool rows = false;
            // The tags inside the table are tags[seg] up to tags[lastSeg - 1]. One of them has to
            // open a list section, normal or inverted; a table of plain values stays with the
            // Mustache library.
            for (size_t j = seg; j < lastSeg; ++j)
                rows = rows || ((tags[j].kind == '#' || tags[j].kind == '^') && isList(tags[j]));
            ok = ok && rows && openTables == 0;
        }
        // Past the region, whether it is one or not.
        seg = lastSeg;
        from = end;
        if (!ok)
            continue;

        // The region as nodes.
        std::vector<Node> top;
        // The back of the stack is the list that receives new nodes. A pointer into a node's
        // children stays valid because the list holding that node gets no more entries until the
        // section is popped.
        std::vector<std::vector<Node> *> stack{&top};
        std::vector<QString> names;
        auto html = [&](int a, int b) {
            if (b <= a)
                return;
            Node n;
            cutHtml(layout, a, b, *tags_, n.pieces);
            stack.back()->push_back(std::move(n));
        };
        // The tags of the region: from the one at `begin`.
        size_t j = 0;
        while (j < tags.size() && tags[j].begin < begin)
            ++j;
        // The HTML ahead of the first Mustache tag. A section region begins at its own tag, so
        // this range is empty and adds no node.
        html(begin, j < tags.size() ? qMin(end, tags[j].begin) : end);
        for (; ok && j < tags.size() && tags[j].end <= end; ++j) {
            const MTag &m = tags[j];
            if (m.kind == '#' || m.kind == '^') {
                Node n;
                n.type = m.kind == '#' ? Node::Section : Node::Inverted;
                n.path = m.name.split('.');
                stack.back()->push_back(std::move(n));
                stack.push_back(&stack.back()->back().children);
                names.push_back(m.name);
            } else if (m.kind == '/') {
                // A closer that does not match the innermost open section gives the region up.
                // Since `copied` has not moved, its text stays in the flow as it was.
                if (names.empty() || names.back() != m.name) {
                    ok = false;
                    break;
                }
                names.pop_back();
                stack.pop_back();
            } else if (m.kind == 'v') {
                Node n;
                n.type = Node::Value;
                n.path = m.name.split('.');
                stack.back()->push_back(std::move(n));
            }
            html(m.end, j + 1 < tags.size() ? qMin(end, tags[j + 1].begin) : end);
        }
        if (!ok || !names.empty())
            continue;
        // The layout from the last region's end up to this one goes over unchanged, then the
        // marker. The marker's number is taken before the push, so it equals the region's index,
        // which fill expects as k.
        flow += QStringView(layout).mid(copied, begin - copied);
        flow += regionMarker(int(regions_.size()));
        copied = end;
        regions_.push_back(std::move(top));
        QString list;
        // The first list section inside the region names its query. For a query "lines",
        // "lines_groups" loses its last 7 characters; a query that is itself named with that
        // ending keeps its full name.
        for (size_t t = 0; t < tags.size() && list.isEmpty(); ++t)
            if (tags[t].begin >= begin && tags[t].end <= end && (tags[t].kind == '#' || tags[t].kind == '^') && isList(tags[t]))
                list = tags[t].name.endsWith(QLatin1String("_groups")) && !queries.contains(tags[t].name)
                    ? tags[t].name.chopped(7) : tags[t].name;
        lists_.push_back(list);
    }
    if (regions_.empty())
        return;
    flow += QStringView(layout).mid(copied);
    flow_ = flow;
}

namespace {

using Node = RowRegions::Node;

// A value of the data: a text, a flag, a list, or an object (a frame of
// the context).
struct Value {
    enum Type { None, Text, Flag, Rows, Groups, GroupRows, Row, Group, Sums, Root } type = None;
    const QueryResult *q = nullptr;
    int index = 0;                          // the row or group
    // Points into the results, the given texts or Filler's scratch; it owns nothing and is good
    // only while those live.
    const QString *text = nullptr;
    bool flag = false;
    const std::vector<QString> *sums = nullptr;
};

// Where a region's pieces go: its top-level tables into list tables (or
// back into HTML when they are no lists), the rest into HTML.
struct Sink {
    std::vector<ListTable> &tables;
    std::shared_ptr<const void> tags;
    QString html;
    int nesting = 0;
    ListTable table;

    void add(const HtmlPiece &p)
    {
        if (p.tag && p.tag->name == QLatin1String("table")) {
            // Only the outermost table starts a new ListTable. compile does not look for nested
            // tables in a section region, so inner ones can arrive here; they raise the count and
            // become pieces of the outer table.
            if (!p.tag->closing && nesting++ == 0) {
                table = ListTable();
                table.tags = tags;
            } else if (p.tag->closing && nesting > 0 && --nesting == 0) {
                // The closing tag is stored before the table is read, so the pieces cover the
                // table from its opening tag to its end.
                table.pieces.push_back(p);
                endTable();
                return;
            }
        }
        if (nesting > 0)
            table.pieces.push_back(p);
        else if (p.plain)
            appendEscaped(html, p.text);
        else
            html += p.text;
    }
    void endTable()
    {
        if (readListTable(table)) {
            // The marker takes the index the table is about to get. The vector belongs to the
            // caller, so numbering runs on when several regions are filled into the same one.
            html += RowRegions::marker(int(tables.size()));
            tables.push_back(std::move(table));
        } else {
            html += writeHtml(table.pieces.data(), table.pieces.data() + table.pieces.size());
        }
        table = ListTable();
    }
    void finish()
    {
        if (nesting > 0)
            html += writeHtml(table.pieces.data(), table.pieces.data() + table.pieces.size());
        table = ListTable();
    }
    // The filling stopped where the rows read so far end: the tables open
    // there are closed after their last row.
    void cut()
    {
        // Static because the pieces hold a pointer to this tag, and the tables they go into
        // outlive the call.
        static const HtmlTag close = [] {
            HtmlTag t;
            t.name = QStringLiteral("table");
            t.closing = true;
            return t;
        }();
        // Each closing piece lowers nesting by one, and the last one makes add finish the table,
        // so a table cut short can still become a list table.
        while (nesting > 0)
            add({&close, QStringLiteral("</table>"), false});
    }
};

struct Filler {
    const std::vector<QueryResult> &results;
    const QHash<QString, QString> &texts;
    Sink &out;
    std::vector<Value> stack;
    // A deque, because adding to it leaves earlier texts where they are, and Values keep pointers
    // to them.
    std::deque<QString> scratch; // texts made here (counts)
    // Set at the first value not known yet (a query still being read: its
    // count, its sums, what comes after its rows so far); nothing more is
    // filled then.
    bool stopped = false;
    static bool open(const Value &v) { return v.q && !v.q->complete; }
    // Only the last group of an unfinished query can still grow; the sums and counts of the groups
    // before it are final.
    bool openGroup(const Value &v) const { return open(v) && v.index == int(v.q->groups.size()) - 1; }

    Value member(const Value &v, const QString &name)
    {
        Value r;
        switch (v.type) {
        case Value::Root:
            for (const QueryResult &q : results) {
                // A query name that is only a prefix of another must not catch its names: with
                // queries "line" and "lines", "lines_count" leaves "s_count" for the first, which
                // matches no ending, and the loop goes on. Query names come before `texts`.
                if (!name.startsWith(q.name))
                    continue;
                const QStringView rest = QStringView(name).mid(q.name.size());
                r.q = &q;
                if (rest.isEmpty()) {
                    r.type = Value::Rows;
                } else if (rest == QLatin1String("_groups")) {
                    r.type = Value::Groups;
                } else if (rest == QLatin1String("_count")) {
                    if (!q.complete)
                        stopped = true;
                    r.type = Value::Text;
                    r.text = &scratch.emplace_back(QString::number(q.rows));
                } else if (rest == QLatin1String("_sum")) {
                    if (!q.complete)
                        stopped = true;
                    r.type = Value::Sums;
                    r.sums = &q.totals;
                } else {
                    continue;
                }
                return r;
            }
            if (auto it = texts.constFind(name); it != texts.cend()) {
                r.type = Value::Text;
                r.text = &*it;
            }
            return r;
        case Value::Row: {
            const QueryResult &q = *v.q;
            if (auto it = q.index.constFind(name); it != q.index.cend()) {
                if (q.kinds[size_t(*it)] == Kind::Flag) {
                    r.type = Value::Flag;
                    r.flag = q.isThere(v.index, *it);
                } else {
                    r.type = Value::Text;
                    r.text = &q.cell(v.index, *it);
                }
            } else if (name.startsWith(QLatin1String("has_"))) {
                // A name such as has_note is a flag telling whether column "note" has something in
                // this row. It applies only to columns that are not flags themselves, and a real
                // column of that name comes first.
                if (auto c = q.index.constFind(name.mid(4)); c != q.index.cend() && q.kinds[size_t(*c)] != Kind::Flag) {
                    r.type = Value::Flag;
                    r.flag = q.isThere(v.index, *c);
                }
            }
            return r;
        }
        case Value::Group: {
            const QueryResult::Group &g = v.q->groups[size_t(v.index)];
            r.q = v.q;
            r.index = v.index;
            if (name == QLatin1String("key")) {
                r.type = Value::Text;
                r.text = &g.key;
            } else if (name == QLatin1String("rows")) {
                r.type = Value::GroupRows;
            } else if (name == QLatin1String("sum")) {
                stopped = stopped || openGroup(v);
                r.type = Value::Sums;
                r.sums = &g.sums;
            } else if (name == QLatin1String("count")) {
                stopped = stopped || openGroup(v);
                r.type = Value::Text;
                r.text = &scratch.emplace_back(QString::number(g.end - g.first));
            }
            return r;
        }
        case Value::Sums: {
            // The position of a name in sumNames is its position in the sums, both for a group's
            // sums and for the query's totals.
            const int i = int(v.q ? v.q->sumNames.indexOf(name) : -1);
            if (i >= 0) {
                r.type = Value::Text;
                r.text = &(*v.sums)[size_t(i)];
            }
            return r;
        }
        default:
            return r;
        }
    }

    // As the Mustache library looks a name up: in each frame from the
    // innermost, the whole dotted path.
    Value lookUp(const QStringList &path)
    {
        // A path that fails partway in one frame is tried again from its first part in the next
        // one out. Inside a row, lines_sum.amount finds nothing in the row's frame and is answered
        // by the root.
        for (auto frame = stack.rbegin(); frame != stack.rend(); ++frame) {
            Value v = *frame;
            for (const QString &part : path) {
                v = member(v, part);
                if (v.type == Value::None)
                    break;
            }
            if (v.type != Value::None)
                return v;
        }
        return {};
    }

    void nodes(const std::vector<Node> &list)
    {
        for (size_t i = 0; i < list.size() && !stopped; ++i)
            node(list[i]);
    }

    void node(const Node &n)
    {
        switch (n.type) {
        case Node::Html:
            for (const HtmlPiece &p : n.pieces)
                out.add(p);
            return;
        case Node::Value: {
            const Value v = lookUp(n.path);
            if (!stopped && v.type == Value::Text && !v.text->isEmpty())
                out.add({nullptr, *v.text, true});
            return;
        }
        case Node::Inverted: {
            const Value v = lookUp(n.path);
            // An empty list of an unfinished query may still get rows, so whether this part shows
            // is not known yet. Once it has one row the answer is settled, and the part is skipped
            // without stopping.
            stopped = stopped || (open(v) && empty(v));
            if (stopped)
                return;
            if (v.type == Value::None || (v.type == Value::Flag && !v.flag) || empty(v))
                nodes(n.children);
            return;
        }
        case Node::Section:
            break;
        }
        const Value v = lookUp(n.path);
        if (stopped)
            return;
        switch (v.type) {
        case Value::None:
            return;
        case Value::Flag:
            if (v.flag)
                nodes(n.children);
            return;
        case Value::Text:
            // A text opens its section even when it is empty, and adds no frame, so names inside
            // are looked up as they were outside.
            nodes(n.children);
            return;
        case Value::Rows:
            // The rows read so far are filled first and only then does the walk stop. Setting
            // stopped before the loop would leave them out.
            each(Value::Row, v.q, 0, v.q->rows, n.children);
            stopped = stopped || open(v);
            return;
        case Value::GroupRows:
            each(Value::Row, v.q, v.q->groups[size_t(v.index)].first, v.q->groups[size_t(v.index)].end, n.children);
            stopped = stopped || openGroup(v);
            return;
        case Value::Groups:
            each(Value::Group, v.q, 0, int(v.q->groups.size()), n.children);
            stopped = stopped || open(v);
            return;
        default:
            // Of the values member can return, only Sums gets here: its frame lets
            // {{#sum}}{{amount}}{{/sum}} find the amount by its short name.
            stack.push_back(v);
            nodes(n.children);
            stack.pop_back();
            return;
        }
    }

    // The children once for each row or group from first to end, in its frame.
    void each(Value::Type type, const QueryResult *q, int first, int end, const std::vector<Node> &children)
    {
        // stopped is tested before each item, so a stop deep inside one row or group also ends the
        // loops around it, while every frame pushed is still popped.
        for (int i = first; i < end && !stopped; ++i) {
            Value item;
            item.type = type;
            item.q = q;
            item.index = i;
            stack.push_back(item);
            nodes(children);
            stack.pop_back();
        }
    }

    static bool empty(const Value &v)
    {
        if (v.type == Value::Rows)
            return v.q->rows == 0;
        if (v.type == Value::Groups)
            return v.q->groups.empty();
        if (v.type == Value::GroupRows)
            return v.q->groups[size_t(v.index)].end == v.q->groups[size_t(v.index)].first;
        return false;
    }
};

} // namespace

QString RowRegions::fill(int k, const std::vector<QueryResult> &results, const QHash<QString, QString> &texts,
                         std::vector<ListTable> &tables, bool *complete) const
{
    Sink sink{tables, tags_, {}, 0, {}};
    Filler f{results, texts, sink, {}, {}};
    Value root;
    root.type = Value::Root;
    f.stack.push_back(root);
    // k has to be below count(); it is not checked here.
    f.nodes(regions_[size_t(k)]);
    // cut has to come before finish: finish writes a table that is still open as plain HTML, and
    // after cut none is open.
    if (f.stopped)
        sink.cut();
    sink.finish();
    if (complete)
        *complete = !f.stopped;
    return sink.html;
}

} // namespace pos::reportengine
