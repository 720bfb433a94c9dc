/*
 * Drives PreviewHex inside a shown 760×300 window and checks its rows, menus, keys and painting.
 * The fixture finds the LineComponent that draws the rows. Its helpers send synthetic mouse, wheel
 * and key events straight to that component, or open its context menu through PopupDriver and
 * trigger an entry by its text. Together the tests cover opening files and memory blocks, refused
 * inputs, the 2000000000-byte cap, column and hover painting, colours, the SVG placeholder, zoom,
 * Copy Line, page keys, drops and double-clicks, using pixel checks on grabbed images where
 * painting matters.
 */
#include "kit/BigFile.h"
#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/gui/PopupDriver.h"
#include "kit/gui/PreviewWindow.h"
#include "kit/gui/UserInput.h"

#include "qel/NumberTexts.h"
#include "qel/XMemFile.h"
#include "qel/vistra/LineComponent.h"
#include "qel/vistra/MemMapModel.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/XScrollPane.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <sys/stat.h>

using qel::PreviewHex;
using qel::hexViewer::LineComponent;

namespace {

// 64 bytes: text, then every kind of byte the rows treat apart.
QByteArray fixture64()
{
    // The three trailing bytes are NUL, 0x7F and 0xFF, which the character column treats
    // differently from text.
    QByteArray b("Hello, hex preview! Rows of 16 bytes, offsets and characters.");
    b.append('\x00');
    b.append('\x7F');
    b.append('\xFF');
    return b;
}

class PreviewHexTest : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        // Builds the window around the preview; the window is the preview's widget, as a later
        // test checks.
        ASSERT_NO_FATAL_FAILURE(kit::showPreviewWindow(preview, QSize(760, 300), window));
        // The rows component is found by its type, not by its name.
        rows = dynamic_cast<LineComponent *>(findRows());
        ASSERT_NE(rows, nullptr);
    }
    // The window is deleted here, before the preview member is destroyed.
    void TearDown() override { delete window; }

    QWidget *findRows() const
    {
        for (QWidget *w : window->findChildren<QWidget *>())
            if (dynamic_cast<LineComponent *>(w))
                return w;
        return nullptr;
    }
    qel::XScrollPane *pane() const { return rows->getScrollPane(); }
    // False means the component shows its placeholder, not rows.
    bool showsRows() const { return rows->model() && !rows->model()->isEmpty(); }
    QImage grab() const { return rows->grab().toImage(); }
    void hover(const QPoint &at)
    {
        // A move event with no buttons, sent straight to the component, sets the hovered row
        // without moving the real pointer.
        QMouseEvent move(QEvent::MouseMove, at, rows->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rows, &move);
    }
    void wheel(int delta, Qt::KeyboardModifiers modifiers)
    {
        const QPoint at(100, 40);
        // A delta of 120 is one wheel notch; a negative delta scrolls down.
        QWheelEvent e(QPointF(at), QPointF(rows->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(rows, &e);
    }
    // Opens the context menu (by a right click, or by a left click on the
    // rows and then the Menu key on the window with byKey) and chooses the
    // entry; false when it is missing. `place` gets where the menu opened.
    bool choose(const QString &entry, bool byKey = false, QRect *place = nullptr)
    {
        bool found = false;
        QStringList seen;
        // When the menu shows, the callback records each entry, with "|" standing for a separator,
        // and triggers the one whose text matches.
        const kit::PopupDriver driver([&](QMenu &menu) {
            if (place)
                *place = menu.geometry();
            for (QAction *a : menu.actions()) {
                seen << (a->isSeparator() ? QStringLiteral("|") : a->text());
                if (a->text() == entry) {
                    found = true;
                    a->trigger();
                }
            }
        });
        const QPoint at(30, 30);
        // The click gives the rows keyboard focus, so the Menu key reaches them.
        if (byKey) {
            kit::clickAsUser(rows, at);
            kit::menuKeyToWindow(rows);
        } else {
            // A right-button press alone opens the menu; no release is sent.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(rows->mapToGlobal(at)), Qt::RightButton,
                Qt::RightButton, Qt::NoModifier);
            QCoreApplication::sendEvent(rows, &press);
        }
        // The menu's entries and their order are checked every time it opens.
        EXPECT_EQ(seen, (QStringList{"Zoom+", "Zoom-", "|", "Copy Line"}));
        return found;
    }

    PreviewHex preview;
    QWidget *window = nullptr;
    LineComponent *rows = nullptr;
};

// Category 2 is the hex bit alone. The single extension "*" accepts any file, including one with
// no suffix. The row height is the font size plus 2 (16 gives 18). A second ini logs at ERROR
// level and keeps the same widget.
TEST_F(PreviewHexTest, DescribesItselfAndTakesEveryFile)
{
    EXPECT_EQ(preview.get_category(), 2u);
    EXPECT_TRUE(preview.is_hex());
    EXPECT_FALSE(preview.is_text());
    EXPECT_EQ(preview.type(), "PreviewHex");
    EXPECT_EQ(preview.name(), "Hex");
    EXPECT_EQ(preview.toString(), "Hex: can handle *");
    EXPECT_EQ(preview.file_extentions_as_string(), "*,");
    EXPECT_TRUE(preview.can_handle_file(QFileInfo("README")));
    EXPECT_TRUE(preview.can_handle_file(QFileInfo("x.jpg")));
    EXPECT_EQ(window->objectName(), "PreviewHex");
    EXPECT_FALSE(pane()->isScrollBarHorizontalVisible());
    EXPECT_EQ(rows->toString(), "LineComponent");
    EXPECT_EQ(rows->getColumns(), 74);
    EXPECT_EQ(rows->row_height(), 18);
    EXPECT_TRUE(rows->is_draw_lines());
    kit::LogCapture log;
    preview.ini();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "PreviewHex::Impl::ini - already initialized"));
    EXPECT_EQ(preview.widget_preview(), window);
}

TEST_F(PreviewHexTest, OpensAFileAndShowsOnlyItsRows)
{
    const QString path = writeFile("sixty-four.bin", fixture64());
    ASSERT_TRUE(preview.open_file(QFileInfo(path)));
    EXPECT_EQ(preview.file_info(), QFileInfo(path));
    ASSERT_TRUE(showsRows());
    // 64 bytes make 4 rows. The scroll bar then runs from 0 to 3, one less than getRows, so every
    // row can be first on screen.
    EXPECT_EQ(rows->model()->size(), 4u);
    EXPECT_EQ(rows->getRows(), 4) << "four rows fit";
    EXPECT_EQ(pane()->scrollBarV()->maximum(), 3);
    EXPECT_EQ(pane()->scroll_page_step_v(), 20);

    // Larger than the screen: the last row can be scrolled into view.
    const QString big = writeFile("big.bin", QByteArray(16 * 1000, 'b'));
    ASSERT_TRUE(preview.open_file(QFileInfo(big)));
    const int visible = rows->height() / rows->row_height();
    // With 1000 rows, the range stops where the last row can still be scrolled into view. getRows
    // again exceeds the scroll bar maximum by one.
    EXPECT_EQ(rows->getRows(), 1000 - visible + 2);
    EXPECT_EQ(pane()->scroll_page_step_v(), 16000 / 30);
    // A row only partly on screen counts as well, hence the + 1.
    EXPECT_EQ(rows->getLinesPerClientRect(), static_cast<unsigned>(rows->height() / rows->row_height() + 1));
    // A taller window shows more rows: the range shrinks with it.
    window->resize(760, 600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows->height() > 400; }, kit::kHangGuardMs))
        << "the rows never grew with the window: " << rows->height();
    // A taller window fits more rows, so the maximum falls by that many.
    EXPECT_EQ(pane()->scrollBarV()->maximum(), 1000 - rows->height() / rows->row_height() + 1);
}

TEST_F(PreviewHexTest, FilesThatCannotBeShownLeaveThePlaceholder)
{
    const QString good = writeFile("good.bin", fixture64());
    const QString empty = writeFile("empty.bin", QByteArray());
    const QString dangling = path("dangling");
    ASSERT_TRUE(QFile::link(path("nowhere"), dangling));
    const QString fifo = path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct
    {
        QString file;
        std::uint32_t level;
        QString log;
    } cases[] = {
        {path(), qel::LOG_LEVEL_DEBUG, "PreviewHex::Impl::open_file, directory ! [" + path() + "]"},
        {path("missing"), qel::LOG_LEVEL_ERROR, "PreviewHex::Impl, file '" + path("missing") + "' sz == 0"},
        {empty, qel::LOG_LEVEL_ERROR, "PreviewHex::Impl, file '" + empty + "' sz == 0"},
        {dangling, qel::LOG_LEVEL_ERROR, "PreviewHex::Impl, file '" + dangling + "' sz == 0"},
        {fifo, qel::LOG_LEVEL_ERROR, "PreviewHex::Impl, file '" + fifo + "' sz == 0"},
    };
    for (const auto &c : cases) {
        // Each case starts from a shown file, so the refusal must also clear the old rows.
        ASSERT_TRUE(preview.open_file(QFileInfo(good)));
        ASSERT_TRUE(showsRows());
        kit::LogCapture log;
        // A directory is refused with a DEBUG line. A missing file, an empty file, a dangling link
        // and a FIFO all report size 0 and are refused with the same ERROR line.
        EXPECT_FALSE(preview.open_file(QFileInfo(c.file))) << qPrintable(c.file);
        EXPECT_FALSE(showsRows()) << qPrintable(c.file);
        EXPECT_EQ(rows->getRows(), 0) << qPrintable(c.file);
        EXPECT_TRUE(log.has(c.level, c.log)) << qPrintable(c.file);
    }
    // The text placeholder: dark text somewhere on the white ground.
    const QImage shot = grab();
    // Searches the area where the placeholder text is drawn for any pixel with a gray level below
    // 100.
    bool text = false;
    for (int y = 25; y < 95 && !text; ++y)
        for (int x = 50; x < 200 && !text; ++x)
            text = qGray(shot.pixel(x, y)) < 100;
    EXPECT_TRUE(text);
}

TEST_F(PreviewHexTest, AnUnreadableFileIsRefused)
{
    const QString locked = writeFile("locked.bin", fixture64());
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    // The file has no permissions. The open runs without root because root could read it anyway; a
    // result of 0 means it was refused.
    const int result = kit::runWithoutRoot([&] { return preview.open_file(QFileInfo(locked)) ? 1 : 0; });
    EXPECT_EQ(result, 0);
}

TEST_F(PreviewHexTest, AFileOverTheLimitShowsItsFirstTwoBillionBytes)
{
    const QString huge = path("huge.bin");
    // The only real bytes are the last 16 below the cap, at offset 1999999984, which is the start
    // of the limit row.
    if (!kit::makeSparseFile(huge, 2000000001LL, {{1999999984LL, QByteArray("LAST-SIXTEEN-BYT")}}))
        GTEST_SKIP() << "no sparse files here";
    kit::LogCapture log;
    ASSERT_TRUE(preview.open_file(QFileInfo(huge)));
    // Opening still succeeds, with a warning that names the full size. The model is capped at
    // 2000000000 bytes.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING,
        "private_PreviewHex::open_file, actuall HexViewer Limit is 2 GB - we cannot show:" + qel::formatBytes(2000000001.0)));
    auto *model = dynamic_cast<qel::hexViewer::MemMapModel *>(rows->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->length(), 2000000000ULL);
    EXPECT_EQ(pane()->scroll_page_step_v(), 2000000000 / 30);

    pane()->scrollToPos(qel::SCROLL_END);
    const int first = pane()->getPosV();
    const QImage shot = grab();
    // The limit row is the last one; a red line 3 px wide lies along its bottom.
    const int limitRow = static_cast<int>(124999999 - first);
    const int bottom = (limitRow + 1) * rows->row_height() - 1;
    ASSERT_LT(bottom, shot.height());
    // The two bottom pixel lines are red and the one three above is not; the line in between is
    // not checked.
    EXPECT_EQ(QColor(shot.pixel(300, bottom)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(300, bottom - 1)), QColor(Qt::red));
    EXPECT_NE(QColor(shot.pixel(300, bottom - 3)), QColor(Qt::red));
    // Hovers the middle of the limit row. The grab paints, and mouse_over_text then gives the
    // limit text instead of bytes.
    hover(QPoint(300, bottom - rows->row_height() / 2));
    grab();
    EXPECT_EQ(rows->mouse_over_text(), "0773.593F0  LIMIT OF HEXVIEWER - 2GB reached");
}

TEST_F(PreviewHexTest, RowsPaintTheirColumnsAndTheHoveredRow)
{
    const QString path64 = writeFile("sixty-four.bin", fixture64());
    ASSERT_TRUE(preview.open_file(QFileInfo(path64)));
    const int h = rows->row_height();
    // Each hover is followed by a grab, and the grab's painting is what the colour checks and
    // mouse_over_text read.
    hover(QPoint(200, h + h / 2)); // row 1
    const QImage shot = grab();
    const qel::HexViewColors c;
    // Row 0: grey address column at the left, white hex column, grey characters at the right.
    EXPECT_EQ(QColor(shot.pixel(3, 1)), c.address_background);
    EXPECT_EQ(QColor(shot.pixel(rows->width() - 10, 1)), c.ascii_background);
    // A light grey line along each row's bottom.
    EXPECT_EQ(QColor(shot.pixel(rows->width() / 2, h - 1)), QColor(Qt::lightGray));
    // The hovered row: its background all along, white text.
    EXPECT_EQ(QColor(shot.pixel(1, h + 2)), c.line_background_mouse_over);
    EXPECT_EQ(QColor(shot.pixel(rows->width() - 10, h + 2)), c.line_background_mouse_over);
    bool whiteText = false;
    for (int x = 0; x < 300 && !whiteText; ++x)
        for (int y = h + 1; y < 2 * h - 1 && !whiteText; ++y)
            whiteText = shot.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_TRUE(whiteText);
    // Below the four rows only the background.
    EXPECT_EQ(QColor(shot.pixel(rows->width() / 2, 5 * h + 5)), c.background);
    EXPECT_EQ(rows->mouse_over_text(), LineComponent::row_text(1, fixture64().mid(16, 16), 4));
}

TEST_F(PreviewHexTest, DarkColoursReplaceAllSeven)
{
    const qel::HexViewColors dark = qel::HexViewColors::dark();
    preview.set_colors(dark);
    // set_colors replaces the palette before any file is open, and later painting uses the new
    // colours.
    EXPECT_EQ(preview.colors().background, QColor("#232629"));
    EXPECT_EQ(preview.colors().line_background_mouse_over, QColor("#1e729c"));
    EXPECT_EQ(preview.colors().address_background, QColor("#2d3339"));
    ASSERT_TRUE(preview.open_file(QFileInfo(writeFile("a.bin", fixture64()))));
    const QImage shot = grab();
    EXPECT_EQ(QColor(shot.pixel(3, 1)), dark.address_background);
    // Row 6 is past the 4 rows, so only the dark background shows there.
    EXPECT_EQ(QColor(shot.pixel(rows->width() / 2, 6 * rows->row_height())), dark.background);
}

TEST_F(PreviewHexTest, SvgPlaceholder)
{
    const QString svg = writeFile("p.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'><rect width='100' height='50' fill='#00ff00'/></svg>");
    kit::LogCapture log;
    // A file that fails to load logs the path at ERROR level and leaves the placeholder without an
    // image.
    preview.set_svg_default_image(path("missing.svg"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "LineComponent::set_svg_default_image, cannot load <<<" + path("missing.svg") + ">>>"));
    EXPECT_FALSE(rows->has_svg_default_image());
    preview.set_svg_default_image(svg);
    EXPECT_TRUE(rows->has_svg_default_image());
    const QImage shot = grab();
    // With no file open, the placeholder draws the SVG with a white margin around it.
    EXPECT_EQ(QColor(shot.pixel(25, 25)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(Qt::white));
    // Scaled into the component less 39 pixels, keeping its 2:1 shape.
    const int w = std::min(rows->width() - 40, 2 * (rows->height() - 40));
    EXPECT_EQ(QColor(shot.pixel(20 + w - 3, 22)), QColor(0, 255, 0));
}

TEST_F(PreviewHexTest, ZoomStepsAndFontSizes)
{
    // Zoom+ and Zoom- each change the size by 1, and the row height follows (17 gives 19).
    EXPECT_EQ(preview.font_size(), 16);
    ASSERT_TRUE(choose("Zoom+"));
    EXPECT_EQ(preview.font_size(), 17);
    EXPECT_EQ(rows->row_height(), 19);
    ASSERT_TRUE(choose("Zoom-"));
    EXPECT_EQ(preview.font_size(), 16);

    kit::LogCapture log;
    // The menu zoom stops at 48 going up and at 8 going down.
    preview.set_font_size(48);
    ASSERT_TRUE(choose("Zoom+"));
    EXPECT_EQ(preview.font_size(), 48);
    preview.set_font_size(8);
    ASSERT_TRUE(choose("Zoom-"));
    EXPECT_EQ(preview.font_size(), 8);
    EXPECT_EQ(rows->row_height(), 10);
    // set_font_size accepts 8 to 64. 7 and 65 are refused with an ERROR line and the size stays at
    // 8; 64 is accepted, above where the menu zoom stops.
    preview.set_font_size(7);
    preview.set_font_size(65);
    EXPECT_EQ(preview.font_size(), 8);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "private_PreviewHex::set_font_size, szFont:7"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "private_PreviewHex::set_font_size, szFont:65"));
    preview.set_font_size(64);
    EXPECT_EQ(preview.font_size(), 64);
    EXPECT_EQ(rows->row_height(), 66);
    EXPECT_EQ(rows->font().pixelSize(), 64);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "PreviewHex::set_font_size, szFont:64"));
}

TEST_F(PreviewHexTest, ControlWheelZoomsThePlainWheelScrollsOneRow)
{
    ASSERT_TRUE(preview.open_file(QFileInfo(writeFile("big.bin", QByteArray(16 * 1000, 'b')))));
    // Ctrl with the wheel zooms by one step per notch and does not scroll.
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(preview.font_size(), 17);
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(preview.font_size(), 15);
    EXPECT_EQ(pane()->getPosV(), 0);
    // The plain wheel scrolls one row per notch; negative deltas move down.
    wheel(-120, Qt::NoModifier);
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(pane()->getPosV(), 2);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(pane()->getPosV(), 1);
    EXPECT_EQ(preview.font_size(), 15);
}

TEST_F(PreviewHexTest, CopyLineCopiesTheHoveredRow)
{
    QApplication::clipboard()->setText("before");
    ASSERT_TRUE(preview.open_file(QFileInfo(writeFile("a.bin", fixture64()))));
    // With no row hovered, Copy Line puts empty text on the clipboard, replacing "before".
    ASSERT_TRUE(choose("Copy Line"));
    EXPECT_EQ(QApplication::clipboard()->text(), "");
    const int h = rows->row_height();
    hover(QPoint(100, 2 * h + 3)); // row 2
    grab();
    ASSERT_TRUE(choose("Copy Line"));
    EXPECT_EQ(QApplication::clipboard()->text(), LineComponent::row_text(2, fixture64().mid(32, 16), 4));
}

// The keyboard has no pointer's line: the Menu key's menu is about the top
// line, opens just below it and copies it, wherever the pointer was.
TEST_F(PreviewHexTest, TheMenuKeyCopiesTheTopLine)
{
    QByteArray bytes;
    for (int i = 0; i < 16 * 100; ++i)
        bytes.append(static_cast<char>(i / 16));
    ASSERT_TRUE(preview.open_file(QFileInfo(writeFile("hundred.bin", bytes))));
    pane()->scrollToPosV(5);
    ASSERT_EQ(pane()->getPosV(), 5);
    const int h = rows->row_height();
    hover(QPoint(100, 2 * h + 3)); // row 7 under the pointer
    // The real pointer also rests over row 7, so the Menu key must ignore it and use the top line.
    QCursor::setPos(rows->mapToGlobal(QPoint(100, 2 * h + 3)));
    grab();
    ASSERT_EQ(rows->mouse_over_text(), LineComponent::row_text(7, bytes.mid(7 * 16, 16), 100));
    QRect menuAt;
    ASSERT_TRUE(choose("Copy Line", true, &menuAt));
    EXPECT_EQ(QApplication::clipboard()->text(), LineComponent::row_text(5, bytes.mid(5 * 16, 16), 100));
    // The top line's rectangle, one pixel taller than a row; the menu's corner must lie inside it.
    const QRect top(rows->mapToGlobal(QPoint(0, 0)), QSize(rows->width(), h + 1));
    EXPECT_TRUE(top.contains(menuAt.topLeft())) << "the menu at " << menuAt.x() << "," << menuAt.y()
                                                << ", away from the top line at " << top.x() << "," << top.y();
}

// After a click on the rows the page keys go to them: the last row on
// screen becomes the first, and back.
TEST_F(PreviewHexTest, PageKeysAfterAClickMoveByTheRowsOnScreen)
{
    ASSERT_TRUE(preview.open_file(QFileInfo(writeFile("big.bin", QByteArray(16 * 1000, 'b')))));
    kit::clickAsUser(rows, QPoint(100, 40));
    ASSERT_EQ(QApplication::focusWidget(), rows) << "the click leaves the keyboard on the rows";
    // A page is the rows on screen less one, so the last row shown becomes the first.
    const int page = static_cast<int>(rows->getLinesPerClientRect()) - 1;
    ASSERT_GT(page, 1);
    kit::keyToWindow(rows, Qt::Key_PageDown);
    EXPECT_EQ(pane()->getPosV(), page);
    kit::keyToWindow(rows, Qt::Key_PageDown);
    EXPECT_EQ(pane()->getPosV(), 2 * page);
    kit::keyToWindow(rows, Qt::Key_PageUp);
    EXPECT_EQ(pane()->getPosV(), page);
}

TEST_F(PreviewHexTest, ADroppedFileIsOpened)
{
    const QString dropped = writeFile("dropped.bin", QByteArray(100, 'd'));
    // The drop routing itself (URLs to file names) is the widget's; here only what the preview does with it.
    rows->listenerDropFileInfo.fire(QFileInfo(dropped));
    EXPECT_EQ(preview.file_info(), QFileInfo(dropped));
    ASSERT_TRUE(showsRows());
    EXPECT_EQ(rows->model()->size(), 7u);
}

TEST_F(PreviewHexTest, ADoubleClickReachesTheCallbacks)
{
    std::vector<const qel::Preview *> calls;
    preview.listener_double_click += [&](const qel::Preview *p) { calls.push_back(p); };
    const QPoint at(40, 10);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), QPointF(rows->mapToGlobal(at)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    // One double-click on the rows reaches the preview's listener once, with the preview itself.
    QCoreApplication::sendEvent(rows, &dbl);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], &preview);
}

TEST_F(PreviewHexTest, MemoryBlocksAndClose)
{
    qel::XMemFile mem(fixture64());
    // The block is copied, so clearing `mem` afterwards does not affect the rows.
    ASSERT_TRUE(preview.set_mem_file(mem));
    mem.clear(); // the preview holds its own copy
    ASSERT_TRUE(showsRows());
    EXPECT_EQ(rows->model()->size(), 4u);
    EXPECT_EQ(rows->model()->getAt(0), fixture64().left(16));
    // An empty block is accepted and leaves no rows.
    ASSERT_TRUE(preview.set_mem_file(qel::XMemFile()));
    EXPECT_FALSE(showsRows());

    ASSERT_TRUE(preview.open_file(QFileInfo(writeFile("a.bin", fixture64()))));
    // close clears the rows just as a refused file does.
    preview.close();
    EXPECT_FALSE(showsRows());
    EXPECT_EQ(rows->getRows(), 0);
}

// Another process cuts the file while it is shown: the rows past the new end
// come back empty, the process lives on, one ERROR line names the file.
TEST_F(PreviewHexTest, AFileCutWhileShown)
{
    const QString cut = writeFile("cut.bin", QByteArray(16 * 4096, 'c'));
    ASSERT_TRUE(preview.open_file(QFileInfo(cut)));
    // Cuts the file from 4096 rows to 100 bytes after it is opened.
    ASSERT_TRUE(kit::truncateFile(cut, 100));
    kit::LogCapture log;
    pane()->scrollToPos(qel::SCROLL_END);
    grab();
    pane()->scrollRelative(-3);
    grab();
    // The last row is now past the end and comes back empty.
    EXPECT_TRUE(rows->model()->getAt(4095).isEmpty());
    pane()->scrollToPos(qel::SCROLL_START);
    grab();
    EXPECT_EQ(rows->model()->getAt(0), QByteArray(16, 'c'));
    // 100 bytes leave row 6 with 4 bytes (100 − 96), and row 7 empty.
    EXPECT_EQ(rows->model()->getAt(6), QByteArray(4, 'c'));
    EXPECT_TRUE(rows->model()->getAt(7).isEmpty());
    QStringList errors = log.texts(qel::LOG_LEVEL_ERROR);
    // Several rows past the new end are read, yet only one ERROR line is written, and it names the
    // file.
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[0].contains(cut));
}

} // namespace

namespace {

TEST(PreviewHexLifetime, TheWidgetGoesWithThePreview)
{
    // Checks that the PreviewHex widget is destroyed together with its preview.
    kit::expectWidgetGoesWithPreview<PreviewHex>();
}

} // namespace
