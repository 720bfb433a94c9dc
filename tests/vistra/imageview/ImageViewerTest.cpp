/*
 * Tests qel::XImageViewer end to end: loading image files and refusing bad or oversized ones,
 * fitting, zooming and quarter-turn rotation as seen in grabbed pixels, mapping the mouse to image
 * pixels, laying out the control panel and info bar, toggling the grid, repainting after an image
 * is set from another thread, and handling growable arguments. The helpers encode PNGs in memory
 * and forge an IHDR size with a matching CRC. The pixel limit is a static setting shared by every
 * viewer, so the test that changes it puts the default back.
 */
#include "ImageViewerTestKit.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include "qel/vistra/XBasicGrid.h"
#include "qel/vistra/lw/Label.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTransform>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// Labels of the rotate-left and rotate-right controls, as clickControl looks them up.
const QString kRotateLeft = QStringLiteral("\u21B6");
const QString kRotateRight = QStringLiteral("\u21B7");

// The result of save is not checked, so a failed encode returns an empty array.
QByteArray pngBytes(const QImage &img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Bitwise reflected CRC-32 with polynomial 0xEDB88320, an all-ones start and a final inversion,
// the checksum PNG chunks carry.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the most significant byte first into bytes[at] to bytes[at + 3], as PNG stores integers;
// at + 4 must not exceed the size.
void putBigEndian(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// A small PNG whose header claims another size (the CRC made to match).
QByteArray pngClaiming(int width, int height)
{
    // A real 2x2 file, so everything except the forged size is valid and the data does not match
    // the claim.
    QByteArray bytes = pngBytes(coordinatePicture(2, 2));
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, ... CRC after 13 data bytes.
    putBigEndian(bytes, 16, static_cast<quint32>(width));
    putBigEndian(bytes, 20, static_cast<quint32>(height));
    // The CRC covers the chunk type and data: 4 + 13 = 17 bytes from offset 12, stored right after
    // them at 12 + 17 = 29.
    putBigEndian(bytes, 29, crc32(bytes.mid(12, 17)));
    return bytes;
}

// Supplies writeFile and path, which the file tests below use for their temporary files.
class ImageViewerFiles : public kit::TempDirTest
{
};

TEST_F(ImageViewerFiles, ReadsAnImageAndKeepsItWhenTheNextFileHasNone)
{
    qel::XImageViewer viewer;
    // With no file read yet, the size is (-1, -1) and the info label reads "Info".
    EXPECT_EQ(viewer.get_image_size(), QSize(-1, -1));
    EXPECT_EQ(viewer.infoLabel()->text(), QStringLiteral("Info"));
    const QString good = writeFile(QStringLiteral("good.png"), pngBytes(coordinatePicture(64, 48)));
    ASSERT_TRUE(viewer.set_image_file(QFileInfo(good)));
    EXPECT_EQ(viewer.get_image_size(), QSize(64, 48));
    EXPECT_EQ(viewer.infoLabel()->text(), QStringLiteral("64x48"));
    // coordinatePicture puts x in red and y in green, so pixel (5, 7) reads (5, 7, 0).
    EXPECT_EQ(QColor(viewer.imageSink().pixel(5, 7)), QColor(5, 7, 0));

    // Half the bytes keeps the signature and header but cuts off the data.
    QByteArray truncated = pngBytes(coordinatePicture(64, 48));
    truncated.truncate(truncated.size() / 2);
    // A directory with an image name, so only its type makes it unreadable.
    QDir(path()).mkdir(QStringLiteral("folder.png"));
    struct Case
    {
        const char *name;
        QString file;
    };
    const Case cases[] = {
        {"text", writeFile(QStringLiteral("notes.png"), "no picture in here\n")},
        {"empty", writeFile(QStringLiteral("empty.png"), QByteArray())},
        {"truncated", writeFile(QStringLiteral("half.png"), truncated)},
        {"garbage after signature",
            writeFile(QStringLiteral("bad.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + "garbage")},
        {"folder", path(QStringLiteral("folder.png"))},
        {"missing", path(QStringLiteral("missing.png"))},
    };
    for (const Case &c : cases) {
        // A fresh capture per case, so the check below sees only this call's messages.
        kit::LogCapture log;
        EXPECT_FALSE(viewer.set_image_file(c.file)) << c.name;
        // A failed read leaves the previous image and its label untouched.
        EXPECT_EQ(viewer.get_image_size(), QSize(64, 48)) << c.name;
        EXPECT_EQ(viewer.infoLabel()->text(), QStringLiteral("64x48")) << c.name;
        EXPECT_TRUE(log.contains(QStringLiteral("XImageViewer::set_image_file"))) << c.name;
    }
}

TEST_F(ImageViewerFiles, RefusesImagesAboveThePixelLimitFromTheirHeader)
{
    // Starts from the default so the numbers below hold, even though the limit is shared by all
    // viewers.
    ASSERT_EQ(qel::XImageViewer::maxImagePixels(), qel::XImageViewer::DEFAULT_MAX_IMAGE_PIXELS);
    qel::XImageViewer viewer;
    ASSERT_TRUE(viewer.set_image_file(writeFile(QStringLiteral("small.png"), pngBytes(coordinatePicture(8, 4)))));

    // 10^10 pixels claimed by a file of a few dozen bytes: refused at the
    // header, before any decoding would ask for 40 GB.
    const QString huge = writeFile(QStringLiteral("huge.png"), pngClaiming(100000, 100000));
    {
        kit::LogCapture log;
        EXPECT_FALSE(viewer.set_image_file(huge));
        // 100000 x 100000 = 10^10 exceeds the default 200000000, which the message reports.
        EXPECT_TRUE(log.contains(QStringLiteral("100000x100000 pixels above the limit of 200000000")));
    }
    EXPECT_EQ(viewer.get_image_size(), QSize(8, 4));
    EXPECT_EQ(viewer.infoLabel()->text(), QStringLiteral("8x4"));

    // The limit is a setting: a file that decodes well is refused once it is
    // above it, and read again when it is not.
    const QString photo = writeFile(QStringLiteral("photo.png"), pngBytes(coordinatePicture(40, 30)));
    // 40 * 30 - 1 = 1199, one below the photo's 1200 pixels, so it is refused; at exactly 1200 it
    // is read, so the limit itself is allowed.
    qel::XImageViewer::setMaxImagePixels(40 * 30 - 1);
    EXPECT_FALSE(viewer.set_image_file(photo));
    EXPECT_EQ(viewer.get_image_size(), QSize(8, 4));
    qel::XImageViewer::setMaxImagePixels(40 * 30);
    EXPECT_TRUE(viewer.set_image_file(photo));
    EXPECT_EQ(viewer.get_image_size(), QSize(40, 30));
    // Puts the default back so later tests do not inherit the lowered limit.
    qel::XImageViewer::setMaxImagePixels(qel::XImageViewer::DEFAULT_MAX_IMAGE_PIXELS);
}

TEST(XImageViewer, FitScalesTheWholeImageIntoTheView)
{
    struct Case
    {
        QSize image;
        double scale;
    };
    // In an 800x600 view the scale is the smaller of 800/width and 600/height: 2000x1000 gives
    // min(0.4, 0.6) = 0.4, 1000x2000 gives 0.3, and 1x1 gives 600, so fit also enlarges.
    const Case cases[] = {
        {QSize(2000, 1000), 0.4},
        {QSize(1000, 2000), 0.3},
        {QSize(400, 300), 2.0},
        {QSize(1, 1), 600.0},
    };
    qel::XImageViewer viewer;
    ASSERT_TRUE(showAt(viewer, 800, 600));
    for (const Case &c : cases) {
        viewer.setImageSink(QImage(c.image, QImage::Format_RGB32));
        // Rotation builds up across the cases, which only works because fit ignores it.
        viewer.on_rotate(false); // fit does not look at the rotation
        viewer.on_fit();
        EXPECT_DOUBLE_EQ(viewer.get_zoom(), c.scale) << c.image.width() << "x" << c.image.height();
        // The translation is the middle of the 800x600 view.
        EXPECT_EQ(viewer.get_translation(), QVector2D(400, 300)) << "centred";
    }
}

TEST(XImageViewer, OneByOneViewerFitsPaintsAndMapsWithoutFault)
{
    qel::XImageViewer viewer;
    viewer.setImageSink(coordinatePicture(40, 20));
    ASSERT_TRUE(showAt(viewer, 1, 1));
    viewer.on_fit();
    // In a 1x1 view fit gives min(1/40, 1/20) = 1/40.
    EXPECT_DOUBLE_EQ(viewer.get_zoom(), 1.0 / 40.0);
    viewer.on_rotate(true);
    EXPECT_EQ(grabImage(viewer).size(), QSize(1, 1));
    moveMouseTo(viewer, QPoint(0, 0));
    // The one view pixel maps to the middle of the 40x20 image.
    EXPECT_EQ(viewer.current_image_point(), QPoint(20, 10));
    viewer.infoBar()->set_visible(true);
    viewer.infoBar()->do_layout();
    // The bar is laid out to the one-pixel width.
    EXPECT_EQ(viewer.infoBar()->panelSize().width(), 1);
}

TEST(XImageViewer, FitWithoutAnImageOnlyLogs)
{
    qel::XImageViewer viewer;
    ASSERT_TRUE(showAt(viewer, 300, 200));
    // One zoom step sets 1.1; fit with no image must leave it as it is.
    viewer.on_zoom(true, false);
    kit::LogCapture log;
    viewer.on_fit();
    EXPECT_TRUE(log.contains(QStringLiteral("XImageViewer::on_fit, visible:true")));
    EXPECT_DOUBLE_EQ(viewer.get_zoom(), 1.1);
}

TEST(XImageViewer, PaintsTheImageCentredAndRotatedInQuarterTurns)
{
    // Odd sides too: the turned picture's corner sits at minus its integer
    // half in view coordinates, whose y axis points up.
    for (const QSize size : {QSize(40, 20), QSize(41, 21)}) {
        const QImage img = coordinatePicture(size.width(), size.height());
        qel::XImageViewer viewer;
        viewer.setImageSink(img);
        ASSERT_TRUE(showAt(viewer, 400, 300));
        // Turned by a clockwise quarter turn each, about the middle (200, 150).
        for (int turns = 0; turns <= 4; ++turns) {
            const QImage expected = img.transformed(QTransform().rotate(90 * turns));
            const int w = expected.width();
            const int h = expected.height();
            // The corner is the middle minus w / 2 across and minus h - h / 2 down: for 41x21
            // unturned that is (180, 139), for 40x20 it is (180, 140).
            const QPoint corner(200 - w / 2, 150 - (h - h / 2));
            // The grab is compared in RGB32, so the expected image is converted to that format
            // first.
            EXPECT_EQ(grabImage(viewer).copy(QRect(corner, expected.size())),
                expected.convertToFormat(QImage::Format_RGB32))
                << size.width() << "x" << size.height() << ", " << turns << " turns";
            EXPECT_EQ(viewer.get_rotation(), 90 * turns);
            ASSERT_TRUE(clickControl(viewer, kRotateRight));
        }
        // Five right turns were clicked in the loop, and the angle keeps counting past 360; two
        // left turns then give 450 - 180 = 270.
        EXPECT_EQ(viewer.get_rotation(), 450) << "not wrapped";
        ASSERT_TRUE(clickControl(viewer, kRotateLeft));
        ASSERT_TRUE(clickControl(viewer, kRotateLeft));
        EXPECT_EQ(viewer.get_rotation(), 270);
    }
}

TEST(XImageViewer, FourRightTurnsLookLikeNone)
{
    qel::XImageViewer viewer;
    viewer.setImageSink(coordinatePicture(60, 30));
    ASSERT_TRUE(showAt(viewer, 300, 200));
    viewer.on_fit();
    const QImage before = grabImage(viewer);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(clickControl(viewer, kRotateRight));
    EXPECT_EQ(viewer.get_rotation(), 360);
    // 360 degrees paints exactly the same pixels as 0, even though the angle is not reduced.
    EXPECT_EQ(grabImage(viewer), before);
}

TEST(XImageViewer, OneToOneUndoesZoomPanAndRotation)
{
    const QImage img = coordinatePicture(40, 20);
    qel::XImageViewer viewer;
    viewer.setImageSink(img);
    ASSERT_TRUE(showAt(viewer, 400, 300));
    const QImage start = grabImage(viewer);
    ASSERT_TRUE(clickControl(viewer, QStringLiteral("+")));
    ASSERT_TRUE(clickControl(viewer, QStringLiteral("+")));
    // Each "+" multiplies the zoom by 1.1 and "-" divides by it; a tolerance absorbs rounding.
    EXPECT_NEAR(viewer.get_zoom(), 1.21, 1e-12);
    ASSERT_TRUE(clickControl(viewer, QStringLiteral("-")));
    EXPECT_NEAR(viewer.get_zoom(), 1.1, 1e-12);
    ASSERT_TRUE(clickControl(viewer, kRotateLeft));
    ASSERT_NE(grabImage(viewer), start);

    ASSERT_TRUE(clickControl(viewer, QStringLiteral("1:1")));
    EXPECT_EQ(viewer.get_rotation(), 0);
    EXPECT_DOUBLE_EQ(viewer.get_zoom(), 1.0);
    const QImage shot = grabImage(viewer);
    // "1:1" also undoes the pan, since the shot matches the first one pixel for pixel.
    EXPECT_EQ(shot, start);
    // (400 - 40) / 2 = 180 and (300 - 20) / 2 = 140.
    EXPECT_EQ(shot.copy(180, 140, 40, 20), img) << "one pixel per pixel, centred";

    // "fit" through its button as well.
    ASSERT_TRUE(clickControl(viewer, QStringLiteral("fit")));
    // 40x20 in 400x300: min(400/40, 300/20) = 10.
    EXPECT_DOUBLE_EQ(viewer.get_zoom(), 10.0);
}

TEST(XImageViewer, MouseLabelNamesThePixelOfTheUnrotatedImage)
{
    qel::XImageViewer viewer;
    viewer.setImageSink(coordinatePicture(40, 20));
    ASSERT_TRUE(showAt(viewer, 400, 300));
    // At 1:1 the image's top-left pixel lies at (180, 140).
    moveMouseTo(viewer, QPoint(185, 143));
    // (185 - 180, 143 - 140) = (5, 3).
    EXPECT_EQ(viewer.current_image_point(), QPoint(5, 3));
    EXPECT_EQ(viewer.mouseLabel()->text(), qel::qt::toString(QPoint(5, 3)));

    viewer.on_rotate(false);
    moveMouseTo(viewer, QPoint(186, 144));
    // After the turn the expected point is still what the unturned layout gives, (186 - 180, 144 -
    // 140), so the mapping leaves the rotation out.
    EXPECT_EQ(viewer.mouseLabel()->text(), qel::qt::toString(QPoint(6, 4)));

    // Fitted, ten screen pixels per image pixel about the middle.
    viewer.on_fit();
    moveMouseTo(viewer, QPoint(200, 150));
    EXPECT_EQ(viewer.current_image_point(), QPoint(20, 10));
    moveMouseTo(viewer, QPoint(231, 109));
    // (231 - 200) / 10 = 3.1 and (109 - 150) / 10 = -4.1 about the middle (20, 10) give (23.1,
    // 5.9), rounded down to (23, 5).
    EXPECT_EQ(viewer.mouseLabel()->text(), qel::qt::toString(QPoint(23, 5)));
}

TEST(XImageViewer, InfoShowsTheBarAlongTheBottomAndHidesItAgain)
{
    qel::XImageViewer viewer;
    viewer.setImageSink(coordinatePicture(64, 48));
    // Called before showing, so the label already reads 64x48 when the bar appears.
    viewer.update_image_info();
    ASSERT_TRUE(showAt(viewer, 400, 300));
    qel::LW::ContentPanel *bar = viewer.infoBar();
    EXPECT_FALSE(bar->is_visible());
    const QImage hidden = grabImage(viewer);

    ASSERT_TRUE(clickControl(viewer, QStringLiteral("info")));
    EXPECT_TRUE(bar->is_visible());
    EXPECT_EQ(viewer.infoLabel()->text(), QStringLiteral("64x48"));
    // The bar sits on the bottom edge at its preferred height.
    EXPECT_EQ(bar->panelPos(), QPoint(0, 300 - bar->prefSize().height()));
    EXPECT_EQ(bar->panelSize().width(), 400);
    // The size label takes the width the mouse label leaves.
    const QRect info = hostRect(viewer.infoLabel(), bar);
    const QRect mouse = hostRect(viewer.mouseLabel(), bar);
    // A 10-pixel margin on each side, 10 and 400 - 10 = 390, with the two labels touching in
    // between.
    EXPECT_EQ(info.left(), 10);
    EXPECT_EQ(info.right() + 1, mouse.left());
    EXPECT_EQ(mouse.right() + 1, 390);
    EXPECT_NE(grabImage(viewer), hidden);

    ASSERT_TRUE(clickControl(viewer, QStringLiteral("info")));
    EXPECT_FALSE(bar->is_visible());
    // Hiding the bar brings back the exact earlier pixels.
    EXPECT_EQ(grabImage(viewer), hidden);
}

TEST(XImageViewer, OverlaysKeepTheirEdgesThroughResizes)
{
    qel::XImageViewer viewer;
    // Made visible before the first show so its edges are checked at every size.
    viewer.infoBar()->set_visible(true);
    for (const QSize size : {QSize(400, 300), QSize(640, 200), QSize(250, 480)}) {
        ASSERT_TRUE(showAt(viewer, size.width(), size.height()));
        const qel::LW::ContentPanel *control = viewer.controlPanel();
        // The control panel keeps its preferred size in the top-right corner.
        EXPECT_EQ(control->panelPos(), QPoint(size.width() - control->panelSize().width(), 0)) << size.width();
        EXPECT_EQ(control->panelSize(), control->prefSize());
        const qel::LW::ContentPanel *bar = viewer.infoBar();
        EXPECT_EQ(bar->panelPos(), QPoint(0, size.height() - bar->panelSize().height())) << size.width();
        EXPECT_EQ(bar->panelSize().width(), size.width());
    }
}

TEST(XImageViewer, GridButtonInstallsAndRemovesTheStandardGrid)
{
    qel::XImageViewer viewer;
    ASSERT_TRUE(showAt(viewer, 400, 300));
    kit::LogCapture log;
    // The first click installs an XBasicGrid and logs it; the second removes it.
    ASSERT_TRUE(clickControl(viewer, QStringLiteral("grid")));
    EXPECT_NE(dynamic_cast<qel::XBasicGrid *>(viewer.get_grid()), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("XImageViewer::create_image_control - GRID")));
    ASSERT_TRUE(clickControl(viewer, QStringLiteral("grid")));
    EXPECT_EQ(viewer.get_grid(), nullptr);
}

TEST(XImageViewer, ImageFromAWorkerShowsAfterTheRepaintRequest)
{
    qel::XImageViewer viewer;
    ASSERT_TRUE(showAt(viewer, 200, 100));
    const QImage red = [] {
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        return img;
    }();
    // The image is set and the repaint asked for on a worker thread; the copy of red is captured
    // by value.
    std::thread worker([&viewer, red] {
        viewer.setImageSink(red);
        viewer.updateProcessingImage();
    });
    worker.join();
    const auto middle = [&viewer] { return QColor(viewer.grab().toImage().pixel(100, 50)).name(); };
    // Painting happens only once the GUI thread handles the request, so the middle pixel is polled
    // with a bound of kHangGuardMs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return middle() == QStringLiteral("#ff0000"); }, kit::kHangGuardMs))
        << "the worker's image never reached the screen";
    // Checked again so a failure prints the actual colour.
    EXPECT_EQ(middle(), QStringLiteral("#ff0000"));
}

TEST(XImageViewer, RepaintPostedForAViewerThatIsGoneIsDropped)
{
    auto viewer = std::make_unique<qel::XImageViewer>();
    viewer->resize(100, 100);
    viewer->show();
    // The worker gets a raw pointer, and its repaint request is still queued when the viewer is
    // destroyed.
    std::thread worker([v = viewer.get()] { v->updateProcessingImage(); });
    worker.join();
    viewer.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    // Reaching this line without a crash is the whole check.
    SUCCEED();
}

TEST(XImageViewer, GrowableArgsSetTheGrowablePolicy)
{
    qel::XImageViewer viewer;
    const QSizePolicy before = viewer.sizePolicy();
    // set_args returns the viewer itself; NOT_GROWABLE leaves the size policy as it was.
    EXPECT_EQ(viewer.set_args(qel::NOT_GROWABLE), &viewer);
    EXPECT_EQ(viewer.sizePolicy(), before);
    EXPECT_EQ(viewer.set_args(qel::GROWABLE), &viewer);
    EXPECT_EQ(viewer.sizePolicy(), qel::growableSizePolicy());
}

} // namespace
