/*
 * Tests the zoomable image child inside a scroll pane: zoom steps and their limits, how zoom feeds
 * the pane's bar ranges, Ctrl+wheel zoom, fit-in-frame and reset, paint offsets, and the context
 * menu and keyboard. Each test builds an ImagePane, sets an image and a widget size, then calls
 * updateScrollDimension or a zoom step before it reads bar maxima, because the bars are measured
 * from the child's rows and columns. Pictures from coordinatePicture carry their own coordinates
 * in every pixel, so a grabbed frame shows which image pixel lands at a given screen point.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/gui/PopupDriver.h"
#include "kit/gui/UserInput.h"

#include "qel/vistra/XScrollImage.h"
#include "qel/vistra/XScrollPane.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Each pixel tells its own coordinates: red x, green y (both below 256).
QImage coordinatePicture(int w, int h)
{
    // RGB32 pixels have full alpha, so a grabbed pixel can be compared directly with qRgb values.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x, y, 0));
    return img;
}

// The image child in a pane; the pane is not shown unless a test asks, so the
// child keeps the size the test gives it (a shown child fits itself on resize).
struct ImagePane
{
    // The image must be declared before the pane, because members are built in declaration order
    // and the pane is constructed around this pointer; the pane then places the image inside its
    // own panels.
    qel::XScrollImage *image = new qel::XScrollImage;
    qel::XScrollPane pane{image};

    bool show(int w, int h)
    {
        pane.resize(w, h);
        pane.show();
        // Returns false if the window is not exposed within the hang guard, and callers ASSERT on
        // it so that paint tests never run against a hidden widget.
        return QTest::qWaitForWindowExposed(&pane, kit::kHangGuardMs);
    }
};

void sendWheel(QWidget &w, int delta, Qt::KeyboardModifiers mods)
{
    // The event lands inside the widget; a delta of 120 is one standard wheel notch in Qt, sent as
    // vertical angle delta with no pixel delta.
    const QPoint at(10, 10);
    QWheelEvent e(QPointF(at), QPointF(w.mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&w, &e);
}

TEST(XScrollImage, ZoomStepsStayWithinTheLimits)
{
    struct Case
    {
        float from;
        bool in;
        float expected;
    };
    // Zooming in multiplies by 1.2 and zooming out divides by it, clamped to [0.05, 20]: 18 × 1.2
    // = 21.6 becomes 20, and 0.055 / 1.2 ≈ 0.046 becomes 0.05; at either limit a further step
    // stays put.
    const Case cases[] = {
        {1.0f, true, 1.2f},
        {1.2f, false, 1.0f},
        {18.0f, true, 20.0f},
        {20.0f, true, 20.0f},
        {0.055f, false, 0.05f},
        {0.05f, false, 0.05f},
    };
    ImagePane p;
    for (const Case &c : cases) {
        p.image->setZoom(c.from);
        // zoom(bool) both returns the new factor and stores it, which the plain zoom() on the next
        // line confirms.
        EXPECT_FLOAT_EQ(p.image->zoom(c.in), c.expected) << c.from << (c.in ? " in" : " out");
        EXPECT_FLOAT_EQ(p.image->zoom(), c.expected);
    }
    EXPECT_FLOAT_EQ(qel::XScrollImage::ZOOM_MIN, 0.05f);
    EXPECT_FLOAT_EQ(qel::XScrollImage::ZOOM_MAX, 20.0f);
}

TEST(XScrollImage, ZoomRemeasuresTheBars)
{
    ImagePane p;
    p.image->setImage(coordinatePicture(200, 100));
    p.image->resize(100, 50);
    p.pane.updateScrollDimension();
    // At zoom 1, a 200 by 100 picture in a 100 by 50 widget leaves 100 columns and 50 rows to pan,
    // so the maxima are 99 and 49.
    EXPECT_EQ(p.pane.scrollBarH()->maximum(), 99);
    EXPECT_EQ(p.pane.scrollBarV()->maximum(), 49);
    // Starting from 2 / 1.2 makes one zoom-in step land on exactly 2.
    p.image->setZoom(2.0f / 1.2f);
    p.image->zoom(true);
    // zoom(true) remeasures the bars without an explicit updateScrollDimension: 200 × 2 − 100 =
    // 300 columns gives 299, and 100 × 2 − 50 = 150 rows gives 149.
    EXPECT_EQ(p.pane.scrollBarH()->maximum(), 299);
    EXPECT_EQ(p.pane.scrollBarV()->maximum(), 149);
}

TEST(XScrollImage, OnlyControlWheelZooms)
{
    ImagePane p;
    sendWheel(*p.image, 120, Qt::NoModifier);
    EXPECT_FLOAT_EQ(p.image->zoom(), 1.0f);
    sendWheel(*p.image, 120, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(p.image->zoom(), 1.2f);
    sendWheel(*p.image, -120, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(p.image->zoom(), 1.0f);
}

TEST(XScrollImage, RowsAndColumnsAreTheZoomedExcessWithTheirLines)
{
    ImagePane p;
    p.image->setImage(coordinatePicture(400, 400));
    p.image->resize(300, 300);
    kit::LogCapture log;
    // Rows and columns are the zoomed picture size minus the widget size: 400 − 300 = 100 at zoom
    // 1, and 400 × 0.5 − 300 = −100 at zoom 0.5.
    EXPECT_EQ(p.image->getRows(), 100);
    EXPECT_EQ(p.image->getColumns(), 100);
    p.image->setZoom(0.5f);
    EXPECT_EQ(p.image->getRows(), -100) << "smaller than the widget";
    p.pane.updateScrollDimension();
    // A negative row count still yields a bar maximum of 0, so a picture smaller than the widget
    // has nothing to pan.
    EXPECT_EQ(p.pane.scrollBarV()->maximum(), 0);
    EXPECT_TRUE(log.contains("XScrollImage::getRows, rows:100, img.height:400, height:300, zoom:"));
    EXPECT_TRUE(log.contains("XScrollImage::getColumns, columns:100, img.width:400, width:300, zoom:"));
    EXPECT_TRUE(log.contains("XScrollImage::getRows, rows:-100, img.height:400, height:300, zoom:"));
}

TEST(XScrollImage, FitInFrameScalesTheImageIntoTheWidget)
{
    ImagePane p;
    p.image->resize(400, 300);
    p.image->setZoom(3.0f);
    kit::LogCapture log;
    // With no image set, fit-in-frame only logs at debug level and keeps the earlier zoom of 3.
    p.image->onFitInFrame();
    EXPECT_FLOAT_EQ(p.image->zoom(), 3.0f) << "an empty image changes nothing";
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XScrollImage::onFitInFrame"));

    p.image->setImage(QImage(2000, 1000, QImage::Format_RGB32));
    p.image->zoom(true);
    // Zooming in and scrolling first shows that fitting also brings both bars back to 0.
    p.pane.scrollToPos(50, 20);
    p.image->onFitInFrame();
    // 2000 × 1000 in 400 × 300 takes the smaller ratio, min(400/2000, 300/1000) = 0.2.
    EXPECT_FLOAT_EQ(p.image->zoom(), 0.2f);
    EXPECT_EQ(p.pane.getPosH(), 0);
    EXPECT_EQ(p.pane.getPosV(), 0);
    EXPECT_EQ(p.pane.scrollBarH()->maximum(), 0) << "the fitted image leaves nothing to pan";
    EXPECT_EQ(p.pane.scrollBarV()->maximum(), 0);

    p.image->setImage(QImage(1000, 2000, QImage::Format_RGB32));
    p.image->onFitInFrame();
    // 1000 × 2000 gives min(400/1000, 300/2000) = 0.15, so the taller side decides this time.
    EXPECT_FLOAT_EQ(p.image->zoom(), 0.15f);

    p.image->resetView();
    EXPECT_FLOAT_EQ(p.image->zoom(), 1.0f);
    // At zoom 1 the 2000 rows exceed the 300-pixel height by 1700, so the maximum is 1699.
    EXPECT_EQ(p.pane.scrollBarV()->maximum(), 1699);
}

TEST(XScrollImage, PaintOffsetsFollowTheBars)
{
    ImagePane p;
    ASSERT_TRUE(p.show(160, 120));
    p.image->setImage(coordinatePicture(250, 250));
    p.image->setZoom(1.0f);
    p.pane.updateScrollDimension();
    p.pane.scrollToPos(10, 20);
    ASSERT_EQ(p.pane.getPosH(), 10);
    ASSERT_EQ(p.pane.getPosV(), 20);
    QImage shot = p.image->grab().toImage();
    // At zoom 1 with bars at (10, 20), screen pixel (0, 0) shows image pixel (10, 20), and (5, 7)
    // shows (15, 27).
    EXPECT_EQ(shot.pixel(0, 0), qRgb(10, 20, 0));
    EXPECT_EQ(shot.pixel(5, 7), qRgb(15, 27, 0));

    p.image->setZoom(2.0f);
    p.pane.updateScrollDimension();
    // Bar positions count zoomed pixels, so (40, 60) at zoom 2 starts the view at image pixel (20,
    // 30); screen (3, 3) is zoomed pixel (43, 63), which is image pixel (21, 31).
    p.pane.scrollToPos(40, 60);
    shot = p.image->grab().toImage();
    // Zoomed pixel (40, 60) is image pixel (20, 30).
    EXPECT_EQ(shot.pixel(0, 0), qRgb(20, 30, 0));
    EXPECT_EQ(shot.pixel(3, 3), qRgb(21, 31, 0));
}

TEST(XScrollImage, MenuChoicesRunTwoHundredMillisecondsLater)
{
    // Each menu entry gets a fresh pane, so the first choice cannot leave a zoom behind for the
    // second.
    for (const QString &entry : {QStringLiteral("reset view"), QStringLiteral("fit in view")}) {
        ImagePane p;
        ASSERT_TRUE(p.show(300, 200));
        p.image->setImage(QImage(600, 200, QImage::Format_RGB32));
        p.image->setZoom(4.0f);
        QElapsedTimer chosen;
        bool found = false;
        // The menu runs modally: choose the entry once it is up.
        const kit::PopupDriver driver(
            [&](QMenu &menu) {
                for (QAction *a : menu.actions()) {
                    if (a->text() == entry) {
                        found = true;
                        chosen.start();
                        a->trigger();
                    }
                }
            },
            20);
        const QPoint at(20, 20);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(p.image->mapToGlobal(at)), Qt::RightButton,
            Qt::RightButton, Qt::NoModifier);
        // The right press opens the menu modally, so sendEvent returns only after the driver has
        // triggered the entry and the menu has closed.
        QCoreApplication::sendEvent(p.image, &press);
        ASSERT_TRUE(found) << qPrintable(entry);
        // Directly after the choice the zoom is still 4, because the chosen action is deferred.
        EXPECT_FLOAT_EQ(p.image->zoom(), 4.0f) << "not at the choice";
        // The expected fit zoom is computed with the same keep-aspect scaling of 600 × 200 into
        // the widget's current size, rather than from a hard-coded widget size.
        const float fitted = static_cast<float>(QSize(600, 200).scaled(p.image->size(), Qt::KeepAspectRatio).width()) / 600.0f;
        const float expected = entry == QStringLiteral("reset view") ? 1.0f : fitted;
        EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(p.image->zoom(), expected); }, kit::kHangGuardMs))
            << "the choice never acted: " << qPrintable(entry);
        EXPECT_FLOAT_EQ(p.image->zoom(), expected) << qPrintable(entry);
        // 190 rather than 200 leaves room for timer slack on a 200 ms delay.
        EXPECT_GE(chosen.elapsed(), 190) << qPrintable(entry);
    }
}

// A click on the view keeps the keyboard there, inside the pane's panels:
// the Menu key opens the same menu at the view's corner, wherever
// the pointer is, and its entries act on the view; PageDown and PageUp move
// the picture by a page, its last pixel row on screen becoming the first.
TEST(XScrollImage, AClickedViewTakesTheMenuKeyAndThePageKeys)
{
    ImagePane p;
    ASSERT_TRUE(p.show(300, 200));
    p.image->setImage(QImage(600, 2000, QImage::Format_RGB32));
    p.image->setZoom(4.0f);
    p.pane.updateScrollDimension();
    kit::clickAsUser(p.image, QPoint(40, 40));
    ASSERT_EQ(QApplication::focusWidget(), p.image) << "the click leaves the keyboard on the view";

    // Paging by height − 1 keeps one row of overlap: the last row on screen becomes the first row
    // of the next page.
    const int page = p.image->height() - 1; // the last pixel row on screen becomes the first
    // The range must hold at least two pages, or the second PageDown would be clamped and the sums
    // below would not hold.
    ASSERT_GT(p.pane.scrollBarV()->maximum(), 2 * page);
    kit::keyToWindow(p.image, Qt::Key_PageDown);
    EXPECT_EQ(p.pane.getPosV(), page);
    kit::keyToWindow(p.image, Qt::Key_PageDown);
    EXPECT_EQ(p.pane.getPosV(), 2 * page);
    kit::keyToWindow(p.image, Qt::Key_PageUp);
    EXPECT_EQ(p.pane.getPosV(), page);

    // The pointer is placed away from the corner to show that the Menu key opens the menu at the
    // view's top-left corner rather than at the cursor.
    QCursor::setPos(p.image->mapToGlobal(QPoint(250, 150)));
    QStringList seen;
    QPoint menuAt;
    const kit::PopupDriver driver(
        [&](QMenu &menu) {
            menuAt = menu.geometry().topLeft();
            for (QAction *a : menu.actions()) {
                seen << a->text();
                if (a->text() == QStringLiteral("reset view"))
                    a->trigger();
            }
        },
        20);
    kit::menuKeyToWindow(p.image);
    EXPECT_EQ(seen, QStringList({"reset view", "fit in view"}));
    EXPECT_EQ(menuAt, p.image->mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(p.image->zoom(), 1.0f); }, kit::kHangGuardMs))
        << "the menu key's choice never acted";
    EXPECT_FLOAT_EQ(p.image->zoom(), 1.0f);
}

} // namespace
