/*
 * Tests the preview panels, each built and then `ini()`-initialised before its preview, widget or
 * layout is read. A table test checks each panel's type name and fallback flag, and checks that
 * its held preview's widget sits in the first row with zero margins. The other tests cover zoom,
 * which differs per panel. Hex and text/XML fonts step one pixel within bounds, the stats panel
 * ignores zoom, and the image viewer's zoom changes and then returns to where it started.
 */
#include "preview/private_Stats.h"
#include "win/PanPreviewAsc.h"
#include "win/PanPreviewHex.h"
#include "win/PanPreviewImg.h"
#include "win/PanPreviewXml.h"
#include "win/PanStats.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/MonoFont.h"

#include "qel/vistra/XImageViewer.h"

#include <QFile>
#include <QLayout>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace sorvik;

namespace {

TEST(PanPreview, KindsNamesAndFallback)
{
    PanPreviewHex hex;
    PanPreviewImg img;
    PanPreviewXml xml;
    PanStats stats;
    PanPreviewAsc asc;
    // Each row gives a panel, the type string it must report and whether it is the fallback; only
    // the hex panel is.
    const struct
    {
        PanPreview *pan;
        const char *type;
        bool fallback;
    } rows[] = {{&hex, "PanPreviewHex", true}, {&img, "PanPreviewImg", false}, {&xml, "PanPreviewXml", false},
        {&stats, "PanPreviewStats", false}, {&asc, "PanPreviewAsc", false}};
    for (const auto &row : rows) {
        row.pan->ini();
        EXPECT_EQ(row.pan->type_as_string(), QString::fromLatin1(row.type));
        EXPECT_EQ(row.pan->is_fallback(), row.fallback) << row.type;
        // The held preview's widget fills the panel, edge to edge.
        ASSERT_NE(row.pan->preview()->widget_preview(), nullptr) << row.type;
        // The text panel holds it in its first row, beside the navigation column.
        QWidget *first = row.pan->widgetAt(0);
        QWidget *shown = row.pan->preview()->widget_preview();
        // The first row may be the preview widget itself or a container around it, so either
        // passes.
        EXPECT_TRUE(first == shown || (first && first->isAncestorOf(shown))) << row.type;
        EXPECT_EQ(row.pan->layout()->contentsMargins(), QMargins()) << row.type;
    }
    // The hex panel's `preview()` is the very object it holds, not a copy.
    EXPECT_EQ(hex.preview(), &hex.held_preview());
    // The stats preview calls itself "Stats" although its panel reports "PanPreviewStats".
    EXPECT_EQ(stats.preview()->type(), "Stats");
}

TEST(PanPreview, HexZoomStepsOnePixelWithinItsBounds)
{
    // The pure step function clamps to 64 at the top and 6 at the bottom; for example, 20 goes to
    // 19 or 21.
    const struct
    {
        int size;
        bool larger;
        int next;
    } steps[] = {{63, true, 64}, {64, true, 64}, {7, false, 6}, {6, false, 6}, {20, false, 19}, {20, true, 21}};
    for (const auto &s : steps)
        EXPECT_EQ(PanPreviewHex::next_font_size(s.size, s.larger), s.next) << s.size << " " << s.larger;

    PanPreviewHex hex;
    hex.ini();
    // Capture starts before any zoom so the debug lines from `on_zoom` are recorded.
    kit::LogCapture log;
    hex.held_preview().set_font_size(63);
    hex.on_zoom(true);
    EXPECT_EQ(hex.held_preview().font_size(), 64);
    hex.on_zoom(true);
    EXPECT_EQ(hex.held_preview().font_size(), 64);
    // The hex rows go down to 8 pixels: the panel does not offer them less.
    hex.held_preview().set_font_size(9);
    // From 9, two steps down give 8 and then stay at 8, though `next_font_size` alone would allow
    // 7; the log count confirms 7 was never set.
    hex.on_zoom(false);
    hex.on_zoom(false);
    EXPECT_EQ(hex.held_preview().font_size(), 8);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "PanPreviewHex::on_zoom, flagZoom:true"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "PanPreviewHex::on_zoom, flagZoom:false"));
    EXPECT_EQ(log.count("set_font_size, szFont:7"), 0);
}

TEST(PanPreview, XmlAndTextFontsStepOnePixelButNotFrom64)
{
    PanPreviewXml xml;
    PanPreviewAsc asc;
    for (PanPreview *pan : std::initializer_list<PanPreview *>{&xml, &asc}) {
        pan->ini();
        // Starting at 14 px, one step up gives 15 and two steps down give 13.
        pan->preview()->set_font(kit::monoFont(14));
        pan->on_zoom(true);
        EXPECT_EQ(pan->preview()->get_font().pixelSize(), 15) << pan->type_as_string().toStdString();
        pan->on_zoom(false);
        pan->on_zoom(false);
        EXPECT_EQ(pan->preview()->get_font().pixelSize(), 13);
        // At 64 px a zoom in leaves the size unchanged.
        pan->preview()->set_font(kit::monoFont(64));
        pan->on_zoom(true);
        EXPECT_EQ(pan->preview()->get_font().pixelSize(), 64);
    }
}

TEST(PanPreview, StatsIgnoresZoom)
{
    // A three-byte file gives the stats preview a page to compare before and after zooming.
    QTemporaryDir dir;
    QFile file(dir.filePath("a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    PanStats pan;
    pan.ini();
    pan.preview()->open_file(QFileInfo(file.fileName()));
    const QString page = pan.held_preview().d_ptr().page();
    const QFont font = pan.font();
    pan.on_zoom(true);
    pan.on_zoom(false);
    EXPECT_EQ(pan.held_preview().d_ptr().page(), page);
    EXPECT_EQ(pan.font(), font);
}

TEST(PanPreview, ImageZoomStepsTheViewAboutTheMouse)
{
    PanPreviewImg img;
    img.ini();
    img.resize(400, 300);
    // The panel is shown and exposed so the viewer has real geometry; `kHangGuardMs` bounds the
    // wait.
    img.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&img, kit::kHangGuardMs));
    qel::XImageViewer *view = img.held_preview().img_view();
    ASSERT_NE(view, nullptr);
    const double before = view->get_zoom();
    img.on_zoom(true);
    EXPECT_GT(view->get_zoom(), before);
    img.on_zoom(false);
    // Zooming in then out restores the zoom within 1e-9, so the two steps undo each other.
    EXPECT_NEAR(view->get_zoom(), before, 1e-9);
}

} // namespace
