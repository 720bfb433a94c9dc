/*
 * Tests RendererText in two ways. `markSpan` is checked as a pure function that turns a mark's
 * byte range into the pixel columns it covers on one row. The `Painted` fixture instead installs a
 * RendererText as item delegate of an XStringListView over an XTextViewModel_File built from a
 * string. Marks are added to the renderer's layers before the viewport is grabbed, and sampled
 * pixels are compared with the renderer's own colour fields. The style tests switch back to the
 * light style when they finish.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/DarkStyleScope.h"
#include "kit/gui/MonoFont.h"

#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/MouseOverMark.h"
#include "qel/vistra/RendererText.h"
#include "qel/vistra/XStringListView.h"
#include "qel/vistra/XTextViewModel_File.h"

#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>

using qel::XLineInfo;
using qel::find::XRam;
using qel::viewText::MouseOverMark;
using qel::viewText::RendererText;
using qel::viewText::XTextViewModel_File;

using kit::monoFont;

namespace {

// Row descriptor for the span tables; with `setLengths(len, len + 1)`, rows of 10 bytes sit 11
// bytes apart, as the three-row hit's starts 0, 11 and 22 show.
XLineInfo rowAt(std::int64_t start, std::uint32_t len)
{
    XLineInfo li;
    li.posMemory = start;
    li.setLengths(len, len + 1);
    return li;
}

// Mark over bytes [start, end), with end exclusive; `active` is set after construction, which
// takes only the range and the category.
XRam mark(std::int64_t start, std::int64_t end, std::int32_t category = XRam::CATEGORY_SEARCH, bool active = false)
{
    XRam m(start, end, category);
    m.active = active;
    return m;
}

TEST(RendererTextSpan, BytesBecomeCharacterSpans)
{
    const QFontMetrics fm(monoFont());
    const int w = fm.horizontalAdvance(QLatin1Char('a'));
    // The expected columns assume a monospace font in which a two-byte character is as wide as
    // 'a', so every column is a multiple of w.
    ASSERT_EQ(fm.horizontalAdvance(QString::fromUtf8("\xc3\xa4")), w);
    const QString twoByte = QString::fromUtf8("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f"); // four characters, eight bytes
    const QString digits = QStringLiteral("0123456789");
    // `x2` is the span's last pixel, so n characters from character k give k*w to (k+n)*w-1. For
    // example, bytes 104..107 of the row at 100 are characters 2 and 3, giving 2w to 4w-1. The hit
    // 5..27 covers characters 5-9 of row 0, all of row 11 and 0-4 of row 22. A scroll offset of 3
    // moves both ends 3 pixels left. Only an active mark lying wholly inside the row is outlined.
    // LINE marks, a start below 0, an end of 0 and a mark off the row draw nothing.
    const struct
    {
        const char *name;
        QString text;
        XLineInfo row;
        XRam mark;
        int offset;
        bool drawn;
        int x1, x2;
        bool outline;
    } rows[] = {
        {"two-byte characters 3 and 4", twoByte, rowAt(100, 8), mark(104, 108), 0, true, 2 * w, 4 * w - 1, false},
        {"hit over three rows, first", digits, rowAt(0, 10), mark(5, 27), 0, true, 5 * w, 10 * w - 1, false},
        {"hit over three rows, middle", digits, rowAt(11, 10), mark(5, 27), 0, true, 0, 10 * w - 1, false},
        {"hit over three rows, last", digits, rowAt(22, 10), mark(5, 27), 0, true, 0, 5 * w - 1, false},
        {"scrolled", digits, rowAt(0, 10), mark(2, 4), 3, true, 2 * w - 3, 4 * w - 4, false},
        {"active inside", digits, rowAt(0, 10), mark(2, 4, XRam::CATEGORY_SEARCH, true), 0, true, 2 * w, 4 * w - 1, true},
        {"active across rows", digits, rowAt(0, 10), mark(8, 14, XRam::CATEGORY_SEARCH, true), 0, true, 8 * w,
         10 * w - 1, false},
        {"NOT mark drawn", digits, rowAt(0, 10), mark(0, 1, XRam::CATEGORY_SEARCH_NOT), 0, true, 0, w - 1, false},
        {"selection drawn", digits, rowAt(0, 10), mark(1, 2, 70), 0, true, w, 2 * w - 1, false},
        {"LINE skipped", digits, rowAt(0, 10), mark(0, 5, XRam::CATEGORY_LINE), 0, false, 0, 0, false},
        {"invalid skipped", digits, rowAt(0, 10), mark(-1, 5), 0, false, 0, 0, false},
        {"end 0 skipped", digits, rowAt(0, 10), mark(0, 0), 0, false, 0, 0, false},
        {"other row", digits, rowAt(0, 10), mark(20, 25), 0, false, 0, 0, false},
    };
    for (const auto &r : rows) {
        RendererText::Span span;
        // `span` is read only when `markSpan` reports something drawn.
        ASSERT_EQ(RendererText::markSpan(r.text, r.row, r.mark, monoFont(), r.offset, span), r.drawn) << r.name;
        if (!r.drawn)
            continue;
        EXPECT_EQ(span.x1, r.x1) << r.name;
        EXPECT_EQ(span.x2, r.x2) << r.name;
        EXPECT_EQ(span.outline, r.outline) << r.name;
    }

    // Past 4 GiB the same arithmetic holds.
    const std::int64_t far = std::int64_t(5) << 30;
    RendererText::Span span;
    // At 5 << 30 bytes, past the 32-bit range, the mark 3..5 past the row start still maps to
    // characters 3 and 4.
    ASSERT_TRUE(RendererText::markSpan(digits, rowAt(far, 10), mark(far + 3, far + 5), monoFont(), 0, span));
    EXPECT_EQ(span.x1, 3 * w);
    EXPECT_EQ(span.x2, 5 * w - 1);
}

// A list view painted by the renderer over a text model, grabbed as an image.
class Painted : public ::testing::Test
{
protected:
    // Each call builds a new model, renderer and view. The renderer gets the view and the model
    // before it becomes the delegate, and the view is shown so that grabbing paints through the
    // delegate.
    void show(const QString &text)
    {
        model.reset(XTextViewModel_File::fromString(text));
        renderer = std::make_unique<RendererText>();
        view = std::make_unique<qel::XStringListView>();
        view->setFont(monoFont());
        view->setModelStringList(model.get(), false);
        renderer->setListView(view.get());
        renderer->setStringListModel(model.get());
        view->setItemDelegate(renderer.get());
        view->resize(320, 200);
        view->show();
    }
    QImage grab() { return view->viewport()->grab().toImage(); }
    QRect rowRect(int row) { return view->visualRect(model->index(row, 0)); }
    int charWidth() { return QFontMetrics(monoFont()).horizontalAdvance(QLatin1Char('a')); }

    // Members are destroyed in reverse order (view, then renderer, then model), so nothing is
    // destroyed before what points at it.
    std::unique_ptr<XTextViewModel_File> model;
    std::unique_ptr<RendererText> renderer;
    std::unique_ptr<qel::XStringListView> view;
};

// Pure red and blue fills, so a sampled pixel cannot be mistaken for the background or text
// colours.
const QColor kSearch(255, 0, 0);
const QColor kSelection(0, 0, 255);

TEST_F(Painted, SelectionOverSearchAndTheActiveOutline)
{
    show(QStringLiteral("abcdefghij\nklmnopqrst\n"));
    XRam hit = mark(0, 6, XRam::CATEGORY_SEARCH, true);
    hit.color = kSearch.rgba();
    renderer->layerGroupSearch.add_layer(1000, false).add_mark(hit);
    XRam selection = mark(2, 4, 70);
    selection.color = kSelection.rgba();
    renderer->layerSelection.add_mark(selection);

    const QImage image = grab();
    const int w = charWidth();
    // The fill is sampled on the row's second pixel line, where x = w reads the search red; the
    // outline's bottom edge is read separately at the row's last line.
    const int y = rowRect(0).top() + 1;
    // Bytes 2 and 3 are selected inside the hit over bytes 0..5, and the selection paints over the
    // hit.
    EXPECT_EQ(QColor(image.pixel(3 * w, y)), kSelection);
    EXPECT_EQ(QColor(image.pixel(w, y)), kSearch);
    EXPECT_EQ(QColor(image.pixel(5 * w, y)), kSearch);
    EXPECT_EQ(QColor(image.pixel(8 * w, y)), renderer->colorBackground);
    // The active hit lies inside its row: outlined in the text colour.
    EXPECT_EQ(QColor(image.pixel(0, y)), renderer->colorText);
    // Columns 0 and 6w-1 are the outline's side edges; column 6w, just past the hit, is plain
    // background.
    EXPECT_EQ(QColor(image.pixel(6 * w - 1, y)), renderer->colorText);
    EXPECT_EQ(QColor(image.pixel(6 * w, y)), renderer->colorBackground);
    EXPECT_EQ(QColor(image.pixel(w, rowRect(0).bottom())), renderer->colorText);
    // The second row is untouched.
    EXPECT_EQ(QColor(image.pixel(w, rowRect(1).top() + 1)), renderer->colorBackground);
}

TEST_F(Painted, MouseOverLineHighlightsTheWholeScrollableRow)
{
    // The 200-character second row makes the view scroll horizontally.
    show(QStringLiteral("short\n") + QString(200, 'w') + QStringLiteral("\nthird\n"));
    XRam line = mark(0, 3, XRam::CATEGORY_LINE);
    line.color = QColor(Qt::cyan).rgba();
    renderer->layerMouseOver.add_mark(line);
    // The highlighted row follows `mouseOverRow`, here 2, not the LINE mark's bytes, which lie in
    // row 0.
    renderer->mouseOverRow = 2;
    QImage image = grab();
    const int right = view->viewport()->width() - 1;
    EXPECT_EQ(QColor(image.pixel(right, rowRect(2).top() + 1)), renderer->colorRowHighlight);
    EXPECT_EQ(QColor(image.pixel(right, rowRect(0).top() + 1)), renderer->colorBackground);
    // The LINE mark paints no span of its own on row 0.
    EXPECT_EQ(QColor(image.pixel(1, rowRect(0).top() + 1)), renderer->colorBackground);

    // Scrolled to the far right, the highlight still reaches the edge.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    ASSERT_GT(view->horizontalScrollBar()->maximum(), 0);
    image = grab();
    EXPECT_EQ(QColor(image.pixel(right, rowRect(2).top() + 1)), renderer->colorRowHighlight);
}

TEST_F(Painted, TabsAdvanceLikeTheSpans)
{
    // Bytes: a=0, tabs=1 and 2, X=3, tab=4, Y=5, so the mark 3..6 covers X, a tab and Y; the 100
    // w's allow the scroll of 3.
    show(QStringLiteral("a\t\tX\tY\n") + QString(100, 'w'));
    XRam onX = mark(3, 6);
    onX.color = kSearch.rgba();
    renderer->layerMisc.add_mark(onX);
    const QFontMetrics fm(monoFont());
    const int tab = fm.horizontalAdvance(QLatin1Char('\t'));
    view->horizontalScrollBar()->setValue(3);
    RendererText::Span span;
    ASSERT_TRUE(RendererText::markSpan(model->stringAtRow(0), model->lineInfoAt(0), onX, monoFont(), 3, span));
    // Each tab counts as the font's advance of '\t': X starts after 'a' and two tabs, the span
    // ends after 3 characters and 3 tabs, and both ends lose the scroll of 3; x2 loses 1 more as
    // the last pixel.
    EXPECT_EQ(span.x1, fm.horizontalAdvance(QLatin1Char('a')) + 2 * tab - 3);
    EXPECT_EQ(span.x2, 3 * fm.horizontalAdvance(QLatin1Char('a')) + 3 * tab - 3 - 1);
    const QImage image = grab();
    const QRect row = rowRect(0);
    // Every pixel of the X and Y glyphs (neither background nor mark) lies
    // inside the span (a glyph may overhang its advance by a pixel): the text
    // is laid out as the spans measure it.
    int inked = 0;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        // The scan starts at the second tab's left edge, so the 'a' glyph is not counted, and runs
        // 20 pixels past the span to catch stray ink.
        for (int x = fm.horizontalAdvance(QLatin1Char('a')) + tab - 3; x < span.x2 + 20; ++x) {
            const QColor c(image.pixel(x, y));
            if (c == renderer->colorBackground || c == kSearch)
                continue;
            ++inked;
            EXPECT_TRUE(x >= span.x1 - 1 && x <= span.x2 + 1) << x << "," << y;
        }
    }
    // Requiring some ink keeps the loop from passing when nothing was drawn.
    EXPECT_GT(inked, 5);
}

TEST_F(Painted, LightAndDarkColours)
{
    qel::KernelGUI *app = qel::KernelGUI::kernelGui();
    {
        // Built before any style switch, so these are the light defaults.
        const RendererText light;
        EXPECT_EQ(light.colorBackground, QColor(Qt::white));
        EXPECT_EQ(light.colorText, QColor(Qt::black));
        EXPECT_EQ(light.colorRowHighlight, QColor(255, 240, 240));
        const MouseOverMark marks;
        EXPECT_EQ(QColor::fromRgba(marks.markChar.color), QColor("#f1a072"));
        EXPECT_EQ(QColor::fromRgba(marks.markWord.color), QColor("#83f172"));
        EXPECT_EQ(QColor::fromRgba(marks.markParagraph.color), QColor(200, 200, 200));
    }
    // The style comes from the kernel's parsed command line: with `--QELSTYLE dark`,
    // `setupQelStyle` turns the style dark, and the renderer built in `show` takes the dark
    // colours.
    ASSERT_TRUE(app->fromString(QStringLiteral("ctx --QELSTYLE dark")));
    app->setupQelStyle();
    ASSERT_TRUE(qel::KernelGUI::isQelStyleDark());
    show(QStringLiteral("dark\n"));
    EXPECT_EQ(renderer->colorBackground, QColor("#232629"));
    EXPECT_EQ(renderer->colorText, QColor(Qt::white));
    EXPECT_EQ(renderer->colorRowHighlight, QColor(30, 30, 30));
    const QImage image = grab();
    EXPECT_EQ(QColor(image.pixel(200, rowRect(0).top() + 1)), QColor("#232629"));
    const MouseOverMark marks;
    EXPECT_EQ(QColor::fromRgba(marks.markChar.color), QColor(100, 0, 0));
    EXPECT_EQ(QColor::fromRgba(marks.markWord.color), QColor(0, 127, 0));
    EXPECT_EQ(QColor::fromRgba(marks.markSentence.color), QColor(Qt::green));
    EXPECT_EQ(QColor::fromRgba(marks.markParagraph.color), QColor(100, 100, 100));
    // Parsing a line without the option, setting the style up again and clearing the stylesheet
    // bring back the light style for later tests.
    ASSERT_TRUE(app->fromString(QStringLiteral("ctx")));
    app->setupQelStyle();
    app->setStyleSheet(QString());
    EXPECT_FALSE(qel::KernelGUI::isQelStyleDark());
}

// The glyphs over a hit are darker than the hit where its fill is light (a
// yellow hit under the dark style's white text) and keep the style's text
// colour over a dark fill; the light style's black text never changes.
TEST_F(Painted, HitTextStaysReadableInBothStyles)
{
    const struct
    {
        const char *name;
        bool dark;
        QColor fill;
        bool darkInk;
    } cases[] = {
        {"light, yellow", false, QColor(Qt::yellow), true},
        {"light, navy", false, QColor(0, 0, 128), true},
        {"dark, yellow", true, QColor(Qt::yellow), true},
        {"dark, default green", true, QColor::fromRgba(XRam::COLOR_BG_DEFAULT), true},
        {"dark, half-transparent yellow", true, QColor(255, 255, 0, 160), true},
        {"dark, navy", true, QColor(0, 0, 128), false},
    };
    for (const auto &c : cases) {
        // When emplaced, the scope holds the dark style for this case only; it ends when the
        // optional is destroyed at the end of the loop body.
        std::optional<kit::DarkStyleScope> dark;
        if (c.dark)
            dark.emplace();
        show(QStringLiteral("WWWWWWWW\n"));
        XRam hit = mark(2, 6);
        hit.color = c.fill.rgba();
        renderer->layerGroupSearch.add_layer(1000, false).add_mark(hit);
        const QImage image = grab();
        const int w = charWidth();
        const QRect row = rowRect(0);
        // The reference is the colour shown at the row's top on character 3, which for the
        // half-transparent case is the blend, not `fill`.
        const QColor shown(image.pixel(3 * w, row.top()));
        int inked = 0;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            // The scan stays inside the hit, one pixel in from each end; every pixel more than 8
            // grey levels from the reference must be darker for `darkInk` and lighter otherwise.
            for (int x = 2 * w + 1; x < 6 * w - 1; ++x) {
                const QRgb p = image.pixel(x, y);
                // The fill itself and the faintest edges of the glyphs.
                if (std::abs(qGray(p) - qGray(shown.rgb())) <= 8)
                    continue;
                ++inked;
                if (c.darkInk)
                    ASSERT_LT(qGray(p), qGray(shown.rgb())) << c.name << " at " << x << "," << y;
                else
                    ASSERT_GT(qGray(p), qGray(shown.rgb())) << c.name << " at " << x << "," << y;
            }
        }
        EXPECT_GT(inked, 10) << c.name;
        // Beside the hit the text keeps the style's own colour.
        bool styleInk = false;
        // Characters 0 and 1 lie left of the hit, where some pixel must show exactly the style's
        // text colour.
        for (int y = row.top(); y <= row.bottom() && !styleInk; ++y)
            for (int x = 0; x < 2 * w - 1 && !styleInk; ++x)
                styleInk = QColor(image.pixel(x, y)) == renderer->colorText;
        EXPECT_TRUE(styleInk) << c.name;
        // The view and renderer are dropped here, before the next `show` replaces the model they
        // point at.
        view.reset();
        renderer.reset();
    }
}

// Painting through the index by start and by visiting every mark gives the
// same image, for random layers of short, long, crossing, overlapping,
// invalid and LINE marks, wherever the view is scrolled.
TEST_F(Painted, IndexedLayersPaintLikeThePlainScan)
{
    // A fixed seed keeps the text and marks, and so the images, the same on every run.
    std::mt19937 rng(11);
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QString(int(rng() % 60), QChar('a' + int(rng() % 26))) + (rng() % 3 ? QStringLiteral(" ") : QStringLiteral("\n"));
    show(text);
    model->reset(40);
    const std::int64_t size = model->bytesCount();
    auto randomLayer = [&](qel::find::XRamLayer &layer, int n) {
        for (int i = 0; i < n; ++i) {
            // Starts range from -5 to size+4, so some marks begin before the text or past its end.
            // One length in ten reaches 200000 bytes to cross many rows; every 20th mark is LINE
            // and every 50th is active.
            const std::int64_t start = std::int64_t(rng() % std::uint64_t(size + 10)) - 5;
            const std::int64_t len = rng() % 10 == 0 ? std::int64_t(rng() % 200000) : std::int64_t(rng() % 30);
            XRam m = mark(start, start + len, rng() % 20 == 0 ? XRam::CATEGORY_LINE : XRam::CATEGORY_SEARCH,
                          rng() % 50 == 0);
            m.color = QColor::fromHsv(int(rng() % 360), 200, 230).rgba();
            layer.add_mark(m);
        }
    };
    randomLayer(renderer->layerGroupSearch.add_layer(1000, false), 3000);
    randomLayer(renderer->layerGroupSearch.add_layer(1001, false), 500);
    randomLayer(renderer->layerMisc, 800);
    for (int row : {0, 100, 1000, model->rowCount() - 1}) {
        view->scrollToRow(row);
        // `SIZE_MAX` keeps every layer on the plain scan and 1 puts every layer on the index, so
        // the two grabs show the same scroll position painted by each path.
        renderer->setMarkIndexThreshold(SIZE_MAX);
        const QImage plain = grab();
        renderer->setMarkIndexThreshold(1);
        const QImage indexed = grab();
        EXPECT_TRUE(plain == indexed) << "row " << row;
    }
    // A layer refilled in place with the same count is indexed anew.
    qel::find::XRamLayer &layer = renderer->layerGroupSearch.layer_by_ID(1000);
    // Editing `arMarkRam` directly moves every start by 3 while the mark count stays the same.
    for (XRam &m : layer.arMarkRam)
        m.start += 3;
    renderer->setMarkIndexThreshold(SIZE_MAX);
    const QImage plain = grab();
    renderer->setMarkIndexThreshold(1);
    EXPECT_TRUE(plain == grab());
}

TEST_F(Painted, RowWidthAndTheLayerDump)
{
    kit::LogCapture log;
    show(QStringLiteral("ab\n") + QString(30, 'x') + QStringLiteral("\n"));
    const int wWidth = QFontMetrics(monoFont()).horizontalAdvance(QLatin1Char('W'));
    // `longestLine` is the longest row, here the 30 x's.
    EXPECT_EQ(renderer->longestLine(), 30u);
    // The width hint is one pixel more than a 'W' per character of the longest line: (wWidth + 1)
    // * 30.
    EXPECT_EQ(renderer->sizeHint(QStyleOptionViewItem(), model->index(0, 0)).width(), (wWidth + 1) * 30);
    renderer->layerGroupSearch.add_layer(1000, false).add_mark(mark(0, 2));
    renderer->showInfo(2);
    // The capture is synced before it is searched for the dump's debug lines.
    log.sync();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "Renderer"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "Search layers:1"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "Misc"));
}

TEST(MouseOverMark, TextForm)
{
    MouseOverMark marks;
    EXPECT_EQ(marks.toString(), "{ CHAR:{}, WORD:{}, LINE:{}, SENT:{}, PARA:{} }");
    EXPECT_EQ(marks.markLine.category, XRam::CATEGORY_LINE);
    EXPECT_EQ(marks.markSentence.category, XRam::CATEGORY_SENTENCE);
    marks.markWord = mark(4, 7, XRam::CATEGORY_WORD);
    // A set mark prints as start/end=length, here 4/7=3; unset marks print as empty braces.
    EXPECT_EQ(marks.toString(), "{ CHAR:{}, WORD:{ 4/7=3 }, LINE:{}, SENT:{}, PARA:{} }");
    const MouseOverMark copy = marks;
    EXPECT_EQ(copy.markWord, marks.markWord);
}

} // namespace
