// Qt's PDF writer beside cairo's (Debian's libcairo2-dev; this program is
// built only where it is installed), on the shape of the Detailed Sales
// report over a month of 30,000 invoices: 2,876 Letter pages of 62 lines of
// seven cells in DejaVu Sans 8pt. The report engine would take the other
// writer where it is at least twice as fast ("ratio" = Qt's time over the
// other's) with the same output: "same_text" is 1 when pdftotext reads the
// same text from both, "same_fonts" when pdffonts names the same fonts,
// "same_pages" when pdfinfo gives the same pages of the same size.
//
// Each writer draws text shaped once (as the engine measures each text of a
// cell once): Qt paints the shaped glyphs (QPainter::drawGlyphRun), cairo
// shows the same glyphs of the same font file (cairo_show_glyphs); a third
// run lets cairo shape the texts itself (cairo_show_text).
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <QElapsedTimer>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir *gDir = nullptr;
constexpr int kPages = 2876, kLines = 62, kCells = 7;
constexpr double kDpi = 300, kMarginMm = 12, kPoints = 8;
const double kX[kCells] = {0, 300, 1300, 1500, 1800, 2100, 2300}; // in the page body, at 300 to the inch
constexpr double kPitch = 45;

QString cell(int page, int line, int c)
{
    switch (c) {
    case 0: return QStringLiteral("P%1").arg((page * 7 + line) % 2000);
    case 1: return QStringLiteral("Product number %1").arg((page + line) % 2000);
    case 2: return QString::number(1 + line % 3);
    case 3: return QStringLiteral("$%1.%2").arg(1 + line % 7).arg(10 + line % 80);
    case 4: return QStringLiteral("$%1.%2").arg(3 + line % 9).arg(10 + line % 80);
    case 5: return QStringLiteral("$0.%1").arg(10 + line % 80);
    default: return line % 3 ? QStringLiteral("T") : QString();
    }
}

// Each cell of the pages, in order: newPage() between pages, draw(line,
// cell, k) with k the cell's number from the first page's first.
template <class NewPage, class Draw>
void forEachCell(NewPage newPage, Draw draw)
{
    size_t k = 0;
    for (int page = 0; page < kPages; ++page) {
        if (page > 0)
            newPage();
        for (int l = 0; l < kLines; ++l)
            for (int c = 0; c < kCells; ++c)
                draw(l, c, k++);
    }
}

QFont font()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(kPoints);
    return f;
}

// Each text of the pages, shaped once, on the writer's device.
struct Shaped {
    QHash<QString, QList<QGlyphRun>> runs;
    std::vector<QString> texts; // page by page, line by line, cell by cell
};

Shaped shape(QPaintDevice *dev)
{
    Shaped s;
    const QFont f(font(), dev);
    int page = 0;
    forEachCell([&] { ++page; },
                [&](int l, int c, size_t) {
                    const QString t = cell(page, l, c);
                    s.texts.push_back(t);
                    if (t.isEmpty() || s.runs.contains(t))
                        return;
                    QTextLayout layout(t, f);
                    layout.beginLayout();
                    QTextLine line = layout.createLine();
                    line.setLineWidth(1e7);
                    layout.endLayout();
                    s.runs.insert(t, layout.glyphRuns());
                });
    return s;
}

double qtWriter(const QString &pdf)
{
    QElapsedTimer t;
    t.start();
    QPdfWriter w(pdf);
    w.setResolution(int(kDpi));
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    const Shaped s = shape(&w);
    const double shaping = double(t.nsecsElapsed());
    t.restart();
    QPainter p(&w);
    forEachCell([&] { w.newPage(); },
                [&](int l, int c, size_t k) {
                    for (const QGlyphRun &run : s.runs.value(s.texts[k]))
                        p.drawGlyphRun(QPointF(kX[c], l * kPitch), run);
                });
    p.end();
    Q_UNUSED(shaping);
    return double(t.nsecsElapsed()) / 1e9;
}

cairo_font_face_t *cairoFace()
{
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("DejaVu Sans"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    cairo_font_face_t *face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    return face;
}

// cairo draws in points: the page body at the margins, 300ths of an inch.
cairo_t *cairoPage(cairo_surface_t *surface)
{
    cairo_t *cr = cairo_create(surface);
    const double margin = kMarginMm / 25.4 * 72;
    cairo_translate(cr, margin, margin);
    cairo_scale(cr, 72 / kDpi, 72 / kDpi);
    return cr;
}

double cairoGlyphs(const QString &pdf)
{
    // The glyphs as Qt shapes them, at the writer's resolution.
    QPdfWriter measure(gDir->filePath("measure.pdf"));
    measure.setResolution(int(kDpi));
    const Shaped s = shape(&measure);
    QElapsedTimer t;
    t.start();
    cairo_surface_t *surface = cairo_pdf_surface_create(pdf.toUtf8().constData(), 612, 792);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "BrisquelPOS");
    cairo_t *cr = cairoPage(surface);
    cairo_font_face_t *face = cairoFace();
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, kPoints * kDpi / 72);
    std::vector<cairo_glyph_t> glyphs;
    forEachCell([&] { cairo_show_page(cr); },
                [&](int l, int c, size_t k) {
                    for (const QGlyphRun &run : s.runs.value(s.texts[k])) {
                        const QList<quint32> index = run.glyphIndexes();
                        const QList<QPointF> at = run.positions();
                        glyphs.resize(size_t(index.size()));
                        for (int i = 0; i < index.size(); ++i)
                            glyphs[size_t(i)] = {index[i], kX[c] + at[i].x(), l * kPitch + at[i].y()};
                        cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
                    }
                });
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(face);
    return double(t.nsecsElapsed()) / 1e9;
}

double cairoText(const QString &pdf)
{
    std::vector<QByteArray> texts;
    int page = 0;
    forEachCell([&] { ++page; }, [&](int l, int c, size_t) { texts.push_back(cell(page, l, c).toUtf8()); });
    QElapsedTimer t;
    t.start();
    cairo_surface_t *surface = cairo_pdf_surface_create(pdf.toUtf8().constData(), 612, 792);
    cairo_t *cr = cairoPage(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kPoints * kDpi / 72);
    const double ascent = kPoints * kDpi / 72 * 0.76;
    forEachCell([&] { cairo_show_page(cr); },
                [&](int l, int c, size_t k) {
                    cairo_move_to(cr, kX[c], l * kPitch + ascent);
                    cairo_show_text(cr, texts[k].constData());
                });
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return double(t.nsecsElapsed()) / 1e9;
}

QString tool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of the PDF, page by page.
QString words(const QString &pdf) { return tool("pdftotext", {pdf, "-"}).simplified(); }

QStringList fonts(const QString &pdf)
{
    QStringList out;
    const QStringList lines = tool("pdffonts", {pdf}).split('\n');
    for (const QString &l : lines.mid(2))
        if (!l.trimmed().isEmpty())
            out << l.section(' ', 0, 0).section('+', -1); // the name without its subset tag
    out.removeDuplicates();
    out.sort();
    return out;
}

QString pages(const QString &pdf)
{
    const QString info = tool("pdfinfo", {pdf});
    return QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1) + ' '
        + QRegularExpression("Page size:\\s+([0-9.]+ x [0-9.]+)").match(info).captured(1);
}

void compare(benchmark::State &state, double qt, double other, const QString &qtPdf, const QString &otherPdf)
{
    state.counters["qt_ms"] = qt * 1000;
    state.counters["other_ms"] = other * 1000;
    state.counters["ratio"] = qt / other;
    state.counters["same_text"] = words(qtPdf) == words(otherPdf);
    state.counters["same_fonts"] = fonts(qtPdf) == fonts(otherPdf);
    state.counters["same_pages"] = pages(qtPdf) == pages(otherPdf);
}

// Qt's writer, then the other one, on the same pages.
void BM_QtBeside(benchmark::State &state, double (*other)(const QString &), const char *file)
{
    const QString a = gDir->filePath("qt.pdf"), b = gDir->filePath(file);
    double qtSeconds = 0, otherSeconds = 0;
    for (auto _ : state) {
        qtSeconds = qtWriter(a);
        otherSeconds = other(b);
        state.SetIterationTime(qtSeconds);
    }
    compare(state, qtSeconds, otherSeconds, a, b);
}
BENCHMARK_CAPTURE(BM_QtBeside, CairoGlyphs, cairoGlyphs, "cairo.pdf")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_QtBeside, CairoText, cairoText, "cairotext.pdf")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    gDir = new QTemporaryDir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete gDir;
    return 0;
}
