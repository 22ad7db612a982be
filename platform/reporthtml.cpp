#include "reporthtml.h"

#include <QTextCharFormat>

namespace pos::reportengine {

namespace {

constexpr int kListRows = 20;       // body rows from which a table is a list

} // namespace

bool readTag(const QString &s, int pos, HtmlTag &t)
{
    t = HtmlTag();
    t.begin = pos;
    if (s.mid(pos, 4) == QLatin1String("<!--")) {
        const int e = s.indexOf(QLatin1String("-->"), pos + 4);
        t.name = QStringLiteral("!--");
        t.end = e < 0 ? s.size() : e + 3;
        return true;
    }
    int i = pos + 1;
    if (i < s.size() && s[i] == '/') {
        t.closing = true;
        ++i;
    }
    const int nameStart = i;
    while (i < s.size() && (s[i].isLetterOrNumber()))
        ++i;
    if (i == nameStart || !s[nameStart].isLetter())
        return false;
    t.name = s.mid(nameStart, i - nameStart).toLower();
    for (;;) {
        while (i < s.size() && (s[i].isSpace() || s[i] == '/'))
            ++i;
        if (i >= s.size())
            return false;
        if (s[i] == '>') {
            t.end = i + 1;
            return true;
        }
        const int an = i;
        while (i < s.size() && !s[i].isSpace() && s[i] != '=' && s[i] != '>' && s[i] != '/')
            ++i;
        const QString attr = s.mid(an, i - an).toLower();
        while (i < s.size() && s[i].isSpace())
            ++i;
        QString value;
        if (i < s.size() && s[i] == '=') {
            ++i;
            while (i < s.size() && s[i].isSpace())
                ++i;
            if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
                const QChar q = s[i];
                const int e = s.indexOf(q, i + 1);
                if (e < 0)
                    return false;
                value = s.mid(i + 1, e - i - 1);
                i = e + 1;
            } else {
                const int vs = i;
                while (i < s.size() && !s[i].isSpace() && s[i] != '>')
                    ++i;
                value = s.mid(vs, i - vs);
            }
        }
        t.attrs.insert(attr, value);
    }
}

namespace {

// The "name: value" pairs of a style attribute, names in lower case.
QHash<QString, QString> styleOf(const QString &style)
{
    QHash<QString, QString> out;
    for (const QString &decl : style.split(';', Qt::SkipEmptyParts)) {
        const int c = decl.indexOf(':');
        if (c < 0) {
            if (!decl.trimmed().isEmpty())
                out.insert(QStringLiteral("?"), decl);
            continue;
        }
        out.insert(decl.left(c).trimmed().toLower(), decl.mid(c + 1).trimmed());
    }
    return out;
}

// A background colour from bgcolor="" or style="background-color:"; false
// when the style holds anything else.
bool backgroundOf(const HtmlTag &t, QColor &bg)
{
    if (t.attrs.contains(QStringLiteral("bgcolor"))) {
        bg = QColor(t.attrs.value(QStringLiteral("bgcolor")).trimmed());
        if (!bg.isValid())
            return false;
    }
    if (t.attrs.contains(QStringLiteral("style"))) {
        const auto st = styleOf(t.attrs.value(QStringLiteral("style")));
        for (auto it = st.cbegin(); it != st.cend(); ++it) {
            if (it.key() != QLatin1String("background-color") && it.key() != QLatin1String("background"))
                return false;
            bg = QColor(it.value());
            if (!bg.isValid())
                return false;
        }
    }
    return true;
}

bool onlyAttrs(const HtmlTag &t, std::initializer_list<const char *> allowed)
{
    for (auto it = t.attrs.cbegin(); it != t.attrs.cend(); ++it) {
        bool ok = false;
        for (const char *a : allowed)
            ok = ok || it.key() == QLatin1String(a);
        if (!ok)
            return false;
    }
    return true;
}

// A character reference at s[pos] == '&'; 0 when it is not one we read.
char32_t readEntity(const QString &s, int pos, int *len)
{
    const int semi = s.indexOf(';', pos);
    if (semi < 0 || semi - pos > 10)
        return 0;
    const QString name = s.mid(pos + 1, semi - pos - 1);
    *len = semi - pos + 1;
    if (name.startsWith('#')) {
        bool ok = false;
        const uint v = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                 : name.mid(1).toUInt(&ok, 10);
        return ok && v > 0 && v < 0x110000 ? char32_t(v) : 0;
    }
    static const QHash<QString, char32_t> named = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0},
    };
    return named.value(name, 0);
}

// The text and character formats of a cell's content; false when it holds
// more than text with character formatting.
bool readCellText(const HtmlPiece *begin, const HtmlPiece *end, QString &text, QList<QTextLayout::FormatRange> &formats)
{
    std::vector<std::pair<QString, QTextCharFormat>> stack; // open tag, format inside it
    QTextCharFormat current;
    bool space = true; // a space here would be dropped (start of a line, after a space)
    auto append = [&](const QString &piece) {
        if (piece.isEmpty())
            return;
        if (!current.properties().isEmpty()) {
            if (!formats.isEmpty() && formats.last().format == current
                && formats.last().start + formats.last().length == text.size())
                formats.last().length += piece.size();
            else
                formats.append({int(text.size()), int(piece.size()), current});
        }
        text += piece;
    };
    for (const HtmlPiece *at = begin; at != end; ++at) {
        if (at->tag) {
            const HtmlTag &t = *at->tag;
            if (t.name == QLatin1String("!--"))
                continue;
            if (t.name == QLatin1String("br")) {
                if (text.endsWith(' '))
                    text.chop(1);
                append(QString(QChar(QChar::LineSeparator)));
                space = true;
                continue;
            }
            if (t.closing) {
                if (stack.empty() || stack.back().first != t.name)
                    return false;
                stack.pop_back();
                current = stack.empty() ? QTextCharFormat() : stack.back().second;
                continue;
            }
            QTextCharFormat f = current;
            if (t.name == QLatin1String("b") || t.name == QLatin1String("strong")) {
                f.setFontWeight(QFont::Bold);
            } else if (t.name == QLatin1String("i") || t.name == QLatin1String("em")) {
                f.setFontItalic(true);
            } else if (t.name == QLatin1String("u")) {
                f.setFontUnderline(true);
            } else if (t.name == QLatin1String("s") || t.name == QLatin1String("strike")) {
                f.setFontStrikeOut(true);
            } else if (t.name == QLatin1String("font")) {
                if (!onlyAttrs(t, {"color"}))
                    return false;
                const QColor col(t.attrs.value(QStringLiteral("color")).trimmed());
                if (!col.isValid())
                    return false;
                f.setForeground(col);
            } else if (t.name == QLatin1String("span")) {
                if (!onlyAttrs(t, {"style"}))
                    return false;
                const auto st = styleOf(t.attrs.value(QStringLiteral("style")));
                for (auto it = st.cbegin(); it != st.cend(); ++it) {
                    const QString v = it.value().toLower();
                    if (it.key() == QLatin1String("font-weight")) {
                        if (v == QLatin1String("bold"))
                            f.setFontWeight(QFont::Bold);
                        else if (v == QLatin1String("normal"))
                            f.setFontWeight(QFont::Normal);
                        else if (v.toInt() >= 100 && v.toInt() <= 900)
                            f.setFontWeight(v.toInt() >= 600 ? QFont::Bold : QFont::Normal);
                        else
                            return false;
                    } else if (it.key() == QLatin1String("font-style")) {
                        if (v != QLatin1String("italic") && v != QLatin1String("normal"))
                            return false;
                        f.setFontItalic(v == QLatin1String("italic"));
                    } else if (it.key() == QLatin1String("font-size")) {
                        if (!v.endsWith(QLatin1String("pt")) || v.chopped(2).toDouble() <= 0)
                            return false;
                        f.setFontPointSize(v.chopped(2).toDouble());
                    } else if (it.key() == QLatin1String("color")) {
                        const QColor col(it.value());
                        if (!col.isValid())
                            return false;
                        f.setForeground(col);
                    } else {
                        return false;
                    }
                }
            } else {
                return false;
            }
            stack.emplace_back(t.name, f);
            current = f;
            continue;
        }
        // Text: runs of white space are one space, none at a line's start.
        // A value is text as it stands; the layout's own text is HTML.
        const QString &s = at->text;
        const bool markup = !at->plain;
        if (!markup) {
            // The common value: no white space, taken whole.
            bool word = !s.isEmpty();
            for (const QChar ch : s)
                if (ch.isSpace() && ch != QChar(QChar::Nbsp)) {
                    word = false;
                    break;
                }
            if (word) {
                append(s);
                space = false;
                continue;
            }
        }
        QString piece;
        int i = 0;
        const int n = int(s.size());
        while (i < n) {
            QChar ch = s[i];
            if (markup && ch == '<')
                return false; // a '<' that starts no tag
            if (markup && ch == '&') {
                int len = 0;
                const char32_t u = readEntity(s, i, &len);
                if (!u)
                    return false;
                piece += QString::fromUcs4(&u, 1);
                i += len;
                space = false;
                continue;
            }
            ++i;
            if (ch.isSpace() && ch != QChar(QChar::Nbsp)) {
                if (!space)
                    piece += ' ';
                space = true;
                continue;
            }
            piece += ch;
            space = false;
        }
        append(piece);
    }
    if (!stack.empty())
        return false;
    while (text.endsWith(' '))
        text.chop(1);
    for (auto &f : formats)
        f.length = qMax(0, qMin(f.length, int(text.size()) - f.start));
    return true;
}

} // namespace

void cutHtml(const QString &s, int begin, int end, std::deque<HtmlTag> &tags, std::vector<HtmlPiece> &out)
{
    int text = begin; // where the text before the next tag starts
    for (int i = s.indexOf('<', begin); i >= 0 && i < end; i = s.indexOf('<', i)) {
        HtmlTag t;
        if (!readTag(s, i, t) || t.end > end) {
            ++i;
            continue;
        }
        if (i > text)
            out.push_back({nullptr, s.mid(text, i - text), false});
        tags.push_back(std::move(t));
        out.push_back({&tags.back(), s.mid(i, tags.back().end - i), false});
        i = text = tags.back().end;
    }
    if (end > text)
        out.push_back({nullptr, s.mid(text, end - text), false});
}

void appendEscaped(QString &out, const QString &text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        default: out += c;
        }
    }
}

QString writeHtml(const HtmlPiece *begin, const HtmlPiece *end)
{
    QString out;
    for (const HtmlPiece *p = begin; p != end; ++p) {
        if (p->plain)
            appendEscaped(out, p->text);
        else
            out += p->text;
    }
    return out;
}

namespace {
// The n of width="n%"; 0 for no width or another kind.
double percentOf(const HtmlTag &tag)
{
    const QString w = tag.attrs.value(QStringLiteral("width")).trimmed();
    bool ok = false;
    const double p = w.endsWith('%') ? w.chopped(1).trimmed().toDouble(&ok) : 0;
    return ok && p > 0 && p <= 100 ? p : 0;
}
} // namespace

bool readListTable(ListTable &t)
{
    if (t.pieces.empty() || !t.pieces.front().tag)
        return false;
    const HtmlTag &open = *t.pieces.front().tag;
    if (!onlyAttrs(open, {"width", "cellspacing", "cellpadding", "align", "border"}))
        return false;
    if (open.attrs.contains(QStringLiteral("border")) && open.attrs.value(QStringLiteral("border")).trimmed().toDouble() != 0)
        return false;
    t.open = t.pieces.front().text;
    t.tablePercent = percentOf(open);
    const int end = int(t.pieces.size());
    bool inHead = false, bodySeen = false;
    ListRow *row = nullptr;
    QColor rowBg;
    int cellBegin = -1;
    const HtmlTag *cellTag = nullptr;
    int col = 0;
    // What a cell's tag says, read once for each tag (the rows of a list
    // from the layout share the layout's tags).
    struct CellTag {
        bool ok = false, th = false, sized = false;
        int span = 1, valign = 0;
        double percent = 0; // width="n%"
        Qt::Alignment align = Qt::AlignLeft;
        QColor background; // its own
    };
    QHash<const HtmlTag *, CellTag> cellTags;
    auto readCellTag = [](const HtmlTag &tag) {
        CellTag out;
        if (!onlyAttrs(tag, {"align", "valign", "colspan", "rowspan", "width", "bgcolor", "style"}))
            return out;
        bool ok = false;
        out.span = tag.attrs.value(QStringLiteral("colspan"), QStringLiteral("1")).toInt(&ok);
        if (!ok || out.span < 1 || tag.attrs.value(QStringLiteral("rowspan"), QStringLiteral("1")).toInt() != 1)
            return out;
        out.th = tag.name == QLatin1String("th");
        const QString align = tag.attrs.value(QStringLiteral("align"), out.th ? "center" : "left").toLower();
        if (align == QLatin1String("left"))
            out.align = Qt::AlignLeft;
        else if (align == QLatin1String("right"))
            out.align = Qt::AlignRight;
        else if (align == QLatin1String("center"))
            out.align = Qt::AlignHCenter;
        else
            return out;
        const QString valign = tag.attrs.value(QStringLiteral("valign"), QStringLiteral("top")).toLower();
        if (valign == QLatin1String("top"))
            out.valign = 0;
        else if (valign == QLatin1String("middle"))
            out.valign = 1;
        else if (valign == QLatin1String("bottom"))
            out.valign = 2;
        else
            return out;
        if (!backgroundOf(tag, out.background))
            return out;
        out.sized = tag.attrs.contains(QStringLiteral("width"));
        out.percent = percentOf(tag);
        out.ok = true;
        return out;
    };
    QHash<const HtmlTag *, std::pair<bool, QColor>> rowTags;
    auto closeCell = [&](int at) {
        if (cellBegin < 0)
            return true;
        auto known = cellTags.find(cellTag);
        if (known == cellTags.end())
            known = cellTags.insert(cellTag, readCellTag(*cellTag));
        const CellTag &ct = *known;
        if (!ct.ok)
            return false;
        ListCell c;
        c.col = col;
        c.span = ct.span;
        col += c.span;
        const bool th = ct.th;
        c.align = ct.align;
        c.valign = ct.valign;
        c.background = ct.background.isValid() ? ct.background : rowBg;
        if (ct.sized)
            row->sized = true;
        if (ct.percent > 0 && c.span == 1 && !t.givenPercent.contains(c.col))
            t.givenPercent.insert(c.col, ct.percent);
        QString text;
        QList<QTextLayout::FormatRange> formats;
        if (!readCellText(t.pieces.data() + cellBegin, t.pieces.data() + at, text, formats))
            return false;
        if (th) {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            for (auto &f : formats)
                if (!f.format.hasProperty(QTextFormat::FontWeight))
                    f.format.setFontWeight(QFont::Bold);
            // The parts without a format of their own are bold as well.
            QList<QTextLayout::FormatRange> all;
            int at2 = 0;
            for (const auto &f : std::as_const(formats)) {
                if (f.start > at2)
                    all.append({at2, f.start - at2, bold});
                all.append(f);
                at2 = f.start + f.length;
            }
            if (at2 < text.size())
                all.append({at2, int(text.size()) - at2, bold});
            formats = all;
        }
        c.header = th;
        c.text = std::move(text);
        c.formats = std::move(formats);
        row->cells.push_back(std::move(c));
        cellBegin = -1;
        return true;
    };
    auto closeRow = [&](int at) {
        if (!row)
            return true;
        if (!closeCell(at))
            return false;
        row->end = at;
        if (row->cells.empty())
            return false;
        row = nullptr;
        return true;
    };
    int lt = 1;
    for (; lt < end; ++lt) {
        const HtmlPiece &piece = t.pieces[size_t(lt)];
        if (!piece.tag) {
            if (cellBegin < 0 && !piece.text.trimmed().isEmpty())
                return false; // text outside the cells
            continue;
        }
        const HtmlTag &tag = *piece.tag;
        const QString &n = tag.name;
        const bool structural = n == QLatin1String("tr") || n == QLatin1String("td") || n == QLatin1String("th")
            || n == QLatin1String("thead") || n == QLatin1String("tbody") || n == QLatin1String("table");
        if (!structural) {
            if (cellBegin < 0 && n != QLatin1String("!--"))
                return false;
            continue; // part of the cell's text
        }
        if (n == QLatin1String("table")) {
            if (!tag.closing)
                return false; // a table in a table
            if (!closeRow(lt))
                return false;
            break;
        }
        if (n == QLatin1String("td") || n == QLatin1String("th")) {
            if (!closeCell(lt))
                return false;
            if (tag.closing)
                continue;
            if (!row)
                return false;
            cellTag = &tag;
            cellBegin = lt + 1;
            continue;
        }
        if (!closeRow(lt))
            return false;
        if (n == QLatin1String("thead")) {
            if (!tag.attrs.isEmpty() || bodySeen)
                return false;
            inHead = !tag.closing;
            continue;
        }
        if (n == QLatin1String("tbody")) {
            if (!tag.attrs.isEmpty())
                return false;
            continue;
        }
        // tr
        if (tag.closing)
            continue;
        auto rowTag = rowTags.find(&tag);
        if (rowTag == rowTags.end()) {
            QColor bg;
            const bool ok = onlyAttrs(tag, {"bgcolor", "style"}) && backgroundOf(tag, bg);
            rowTag = rowTags.insert(&tag, {ok, bg});
        }
        if (!rowTag->first)
            return false;
        rowBg = rowTag->second;
        t.rows.emplace_back();
        row = &t.rows.back();
        row->begin = lt;
        col = 0;
        if (inHead)
            t.headerRows = int(t.rows.size());
        else
            bodySeen = true;
    }
    if (!closeRow(lt))
        return false;
    if (int(t.rows.size()) - t.headerRows < kListRows)
        return false;
    bool ok = true;
    const double pad = open.attrs.value(QStringLiteral("cellpadding"), QStringLiteral("0")).toDouble(&ok);
    if (!ok || pad < 0)
        return false;
    t.padding = pad;
    return true;
}

} // namespace pos::reportengine
