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
bool readCellText(const QString &s, int begin, int end, QString &text, QList<QTextLayout::FormatRange> &formats)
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
    int i = begin;
    while (i < end) {
        const QChar c = s[i];
        if (c == '<') {
            HtmlTag t;
            if (!readTag(s, i, t) || t.end > end)
                return false;
            i = t.end;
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
        QString piece;
        while (i < end && s[i] != '<') {
            QChar ch = s[i];
            if (ch == '&') {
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

bool readListTable(const QString &s, const HtmlTag &open, int end, ListTable &t)
{
    if (!onlyAttrs(open, {"width", "cellspacing", "cellpadding", "align", "border"}))
        return false;
    if (open.attrs.contains(QStringLiteral("border")) && open.attrs.value(QStringLiteral("border")).trimmed().toDouble() != 0)
        return false;
    t.begin = open.begin;
    t.end = end;
    t.open = s.mid(open.begin, open.end - open.begin);
    bool inHead = false, bodySeen = false;
    ListRow *row = nullptr;
    QColor rowBg;
    int cellBegin = -1;
    HtmlTag cellTag;
    int col = 0;
    auto closeCell = [&](int at) {
        if (cellBegin < 0)
            return true;
        ListCell c;
        c.col = col;
        bool ok = false;
        c.span = cellTag.attrs.value(QStringLiteral("colspan"), QStringLiteral("1")).toInt(&ok);
        if (!ok || c.span < 1 || cellTag.attrs.value(QStringLiteral("rowspan"), QStringLiteral("1")).toInt() != 1)
            return false;
        col += c.span;
        const bool th = cellTag.name == QLatin1String("th");
        const QString align = cellTag.attrs.value(QStringLiteral("align"), th ? "center" : "left").toLower();
        if (align == QLatin1String("left"))
            c.align = Qt::AlignLeft;
        else if (align == QLatin1String("right"))
            c.align = Qt::AlignRight;
        else if (align == QLatin1String("center"))
            c.align = Qt::AlignHCenter;
        else
            return false;
        const QString valign = cellTag.attrs.value(QStringLiteral("valign"), QStringLiteral("top")).toLower();
        if (valign == QLatin1String("top"))
            c.valign = 0;
        else if (valign == QLatin1String("middle"))
            c.valign = 1;
        else if (valign == QLatin1String("bottom"))
            c.valign = 2;
        else
            return false;
        c.background = rowBg;
        if (!backgroundOf(cellTag, c.background))
            return false;
        if (cellTag.attrs.contains(QStringLiteral("width")))
            row->sized = true;
        QString text;
        QList<QTextLayout::FormatRange> formats;
        if (!readCellText(s, cellBegin, at, text, formats))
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
    int i = open.end;
    while (i < end) {
        const int lt = s.indexOf('<', i);
        if (lt < 0 || lt >= end)
            break;
        if (cellBegin < 0 && !s.mid(i, lt - i).trimmed().isEmpty())
            return false; // text outside the cells
        HtmlTag tag;
        if (!readTag(s, lt, tag))
            return false;
        i = tag.end;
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
            if (!row || !onlyAttrs(tag, {"align", "valign", "colspan", "rowspan", "width", "bgcolor", "style"}))
                return false;
            cellTag = tag;
            cellBegin = tag.end;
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
        if (!onlyAttrs(tag, {"bgcolor", "style"}))
            return false;
        rowBg = QColor();
        if (!backgroundOf(tag, rowBg))
            return false;
        t.rows.emplace_back();
        row = &t.rows.back();
        row->begin = lt;
        col = 0;
        if (inHead)
            t.headerRows = int(t.rows.size());
        else
            bodySeen = true;
    }
    if (!closeRow(end))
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
