#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/gui/PreviewWindow.h"

#include "qel/XMemFile.h"
#include "qel/XMimeType.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/PreviewImage.h"
#include "qel/vistra/XImageViewer.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTcpServer>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

using qel::PreviewImage;

namespace {

// 40 x 20: red left half, blue right half.
QImage picture(int w = 40, int h = 20)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    QPainter(&img).fillRect(w / 2, 0, w - w / 2, h, Qt::blue);
    return img;
}

QByteArray encoded(const QImage &img, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(img) ? bytes : QByteArray();
}

// A 4 x 2 GIF, red left, blue right (Qt reads GIF but does not write it).
const QByteArray kGif =
    QByteArray::fromHex("47494638396104000200f00000ff00000000ff21f90400000000002c000000000400020000020404128605003b");

const QByteArray kSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                        "<rect width='20' height='20' fill='red'/><rect x='20' width='20' height='20' fill='blue'/></svg>";

quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), chunk.data());
    chunk += type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(type + data), crc.data());
    return chunk + crc;
}

// A PNG whose header claims width x height (correct CRC), with no real pixels.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 2; // RGB
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", ihdr) +
           pngChunk("IDAT", QByteArray::fromHex("789c030000000001")) + pngChunk("IEND", QByteArray());
}

// A JPEG with an EXIF segment saying "rotate 90 degrees clockwise to show" (orientation 6).
QByteArray jpegWithOrientation6(const QImage &img)
{
    QByteArray jpeg = encoded(img, "jpg");
    const QByteArray tiff = QByteArray("MM\x00\x2A\x00\x00\x00\x08", 8) + QByteArray("\x00\x01", 2) +
                            QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00", 12) +
                            QByteArray("\x00\x00\x00\x00", 4);
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    QByteArray app1("\xFF\xE1\x00\x00", 4);
    qToBigEndian<quint16>(static_cast<quint16>(payload.size() + 2), app1.data() + 2);
    // After the JFIF segment that starts the file.
    const int app0Length = qFromBigEndian<quint16>(jpeg.constData() + 4);
    jpeg.insert(4 + app0Length, app1 + payload);
    return jpeg;
}

class PreviewImageTest : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(kit::showPreviewWindow(preview, QSize(400, 300), window));
        viewer = preview.img_view();
        ASSERT_NE(viewer, nullptr);
    }
    void TearDown() override
    {
        // A decode still on the pool must find the preview's result dropped, not freed memory.
        preview.cancel_loading();
        qel::XThreadPool::wait_for_all(kit::kHangGuardMs);
        QCoreApplication::processEvents();
        delete window;
    }
    QSize shown() const { return viewer->get_image_size(); }
    double fittedZoom(const QSize &image) const
    {
        return std::min(static_cast<double>(viewer->width()) / image.width(),
            static_cast<double>(viewer->height()) / image.height());
    }

    PreviewImage preview;
    QWidget *window = nullptr;
    qel::XImageViewer *viewer = nullptr;
};

TEST_F(PreviewImageTest, DescribesItself)
{
    EXPECT_EQ(preview.get_category(), 16u);
    EXPECT_TRUE(preview.is_image());
    EXPECT_FALSE(preview.is_hex());
    EXPECT_EQ(preview.type(), "PreviewImage");
    EXPECT_EQ(preview.name(), "Image");
    EXPECT_EQ(preview.get_file_extensions().size(), 11u);
    EXPECT_EQ(preview.toString(), "Image: can handle '" + preview.file_extentions_as_string() + "' ");
    EXPECT_TRUE(preview.can_handle_file(QFileInfo("/x/Photo.JPG")));
    EXPECT_TRUE(preview.can_handle_file(QFileInfo("icon.ico")));
    EXPECT_FALSE(preview.can_handle_file(QFileInfo("photo.webp")));
    EXPECT_EQ(window->objectName(), "PreviewImage");
    kit::LogCapture log;
    preview.ini();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "PreviewImage::Impl::ini - already initialized"));
}

TEST_F(PreviewImageTest, EveryExtensionDecodesFittedAndUpright)
{
    const QImage img = picture();
    const struct
    {
        const char *name;
        QByteArray bytes;
        QSize size;
    } files[] = {
        {"a.jpg", encoded(img, "jpg"), {40, 20}},
        {"a.jpeg", encoded(img, "jpeg"), {40, 20}},
        {"a.png", encoded(img, "png"), {40, 20}},
        {"a.bmp", encoded(img, "bmp"), {40, 20}},
        {"a.pgm", encoded(img, "pgm"), {40, 20}},
        {"a.ppm", encoded(img, "ppm"), {40, 20}},
        {"a.xbm", encoded(img, "xbm"), {40, 20}},
        {"a.xpm", encoded(img, "xpm"), {40, 20}},
        {"a.ico", encoded(img, "ico"), {40, 20}},
        {"a.gif", kGif, {4, 2}},
        {"a.svg", kSvg, {40, 20}},
    };
    for (const auto &f : files) {
        ASSERT_FALSE(f.bytes.isEmpty()) << f.name;
        const QString file = writeFile(f.name, f.bytes);
        ASSERT_TRUE(preview.can_handle_file(QFileInfo(file))) << f.name;
        ASSERT_TRUE(preview.open_file(QFileInfo(file))) << f.name;
        EXPECT_FALSE(preview.is_loading()) << f.name;
        EXPECT_EQ(shown(), f.size) << f.name;
        EXPECT_DOUBLE_EQ(viewer->get_zoom(), fittedZoom(f.size)) << f.name;
        EXPECT_EQ(preview.file_info(), QFileInfo(file)) << f.name;
    }
}

TEST_F(PreviewImageTest, OrientationRecordedInTheFileIsApplied)
{
    const QString file = writeFile("rotated.jpg", jpegWithOrientation6(picture()));
    ASSERT_TRUE(preview.open_file(QFileInfo(file)));
    EXPECT_EQ(shown(), QSize(20, 40));
    // Turned clockwise: the left (red) half is on top now.
    const QImage image = viewer->imageSink();
    EXPECT_GT(qRed(image.pixel(10, 5)), 200);
    EXPECT_GT(qBlue(image.pixel(10, 35)), 200);
}

TEST_F(PreviewImageTest, WhatIsNoImageIsRefusedAndTheOldImageStays)
{
    const QString good = writeFile("good.png", encoded(picture(), "png"));
    const QByteArray png = encoded(picture(), "png");
    const QByteArray jpg = encoded(picture(), "jpg");
    const QString fifo = path("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(path("folder.png"));
    const QString files[] = {
        writeFile("text.png", "just some text, no picture\n"),
        writeFile("empty.png", QByteArray()),
        path("missing.png"),
        path("folder.png"),
        fifo,
        writeFile("cut.png", png.left(30)),
        writeFile("cut.jpg", jpg.left(30)),
        writeFile("cut.gif", kGif.left(12)),
        writeFile("cut.ico", encoded(picture(), "ico").left(10)),
        writeFile("garbage.png", png.left(16) + QByteArray(200, '\x5A')),
    };
    for (const QString &file : files) {
        ASSERT_TRUE(preview.open_file(QFileInfo(good)));
        ASSERT_EQ(shown(), QSize(40, 20));
        EXPECT_FALSE(preview.open_file(QFileInfo(file))) << qPrintable(file);
        EXPECT_EQ(shown(), QSize(40, 20)) << qPrintable(file);
        EXPECT_EQ(preview.file_info(), QFileInfo(file)) << qPrintable(file);
    }
}

TEST_F(PreviewImageTest, AHeaderClaimingHugeDimensionsIsRefusedBeforeDecoding)
{
    ASSERT_TRUE(preview.open_file(QFileInfo(writeFile("good.png", encoded(picture(), "png")))));
    const QString huge = writeFile("huge.png", pngClaiming(100000, 100000));
    kit::LogCapture log;
    EXPECT_FALSE(preview.open_file(QFileInfo(huge)));
    EXPECT_FALSE(preview.is_loading());
    EXPECT_EQ(shown(), QSize(40, 20));
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR).filter("100000x100000").size(), 1);

    // The same for SVG's declared size and for memory blocks.
    const QString bigSvg = writeFile("big.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100000' height='100000'/>");
    EXPECT_FALSE(preview.open_file(QFileInfo(bigSvg)));
    qel::XMemFile mem(pngClaiming(100000, 100000));
    mem.setMimeType(qel::XMimeType::fromFileExtension("png"));
    EXPECT_FALSE(preview.set_mem_file(mem));
    EXPECT_EQ(shown(), QSize(40, 20));
}

TEST_F(PreviewImageTest, AnSvgWithOutsideReferencesFetchesNothing)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QString svg = writeFile("ref.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='30' height='30'>"
        "<image width='30' height='30' xlink:href='http://127.0.0.1:" + QByteArray::number(server.serverPort())
            + "/picture.png'/>"
        "<rect width='10' height='10' fill='green'/></svg>");
    EXPECT_TRUE(preview.open_file(QFileInfo(svg)));
    EXPECT_EQ(shown(), QSize(30, 30));
    // A fetch would have connected while the picture was read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(server.waitForNewConnection(0)) << "the picture asked the network";
}

TEST_F(PreviewImageTest, AnUnreadableFileIsRefused)
{
    const QString locked = writeFile("locked.png", encoded(picture(), "png"));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    EXPECT_EQ(kit::runWithoutRoot([&] { return preview.open_file(QFileInfo(locked)) ? 1 : 0; }), 0);
}

TEST_F(PreviewImageTest, MemoryBlocksWithAnImageType)
{
    kit::LogCapture log;
    qel::XMemFile png(encoded(picture(), "png"));
    png.setMimeType(qel::XMimeType::fromFileExtension("png"));
    EXPECT_TRUE(preview.set_mem_file(png));
    EXPECT_EQ(shown(), QSize(40, 20));
    qel::XMemFile text(QByteArray("plain text, not a picture"));
    text.setMimeType(qel::XMimeType::fromFileExtension("png"));
    EXPECT_FALSE(preview.set_mem_file(text));
    qel::XMemFile untyped(encoded(picture(80, 10), "png"));
    EXPECT_FALSE(preview.set_mem_file(untyped));
    EXPECT_EQ(shown(), QSize(40, 20));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "PreviewImage::Impl::set_mem_file, mem:1"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "PreviewImage::Impl::set_mem_file, img is NOT valid !"));
}

TEST_F(PreviewImageTest, CloseThenOpenShowsTheImageFittedAgain)
{
    const QString file = writeFile("a.png", encoded(picture(), "png"));
    ASSERT_TRUE(preview.open_file(QFileInfo(file)));
    viewer->on_zoom(true, false);
    viewer->on_zoom(true, false);
    preview.close();
    EXPECT_NE(shown(), QSize(40, 20));
    ASSERT_TRUE(preview.open_file(QFileInfo(file)));
    EXPECT_EQ(shown(), QSize(40, 20));
    EXPECT_DOUBLE_EQ(viewer->get_zoom(), fittedZoom(QSize(40, 20)));
    // Becoming current again fits again.
    viewer->on_zoom(true, false);
    preview.post_first_time_visibilty_action();
    EXPECT_DOUBLE_EQ(viewer->get_zoom(), fittedZoom(QSize(40, 20)));
    // Nothing changes the background or the cancel of a finished load.
    preview.set_background_color(Qt::red);
    preview.cancel_loading();
    EXPECT_EQ(shown(), QSize(40, 20));
}

TEST_F(PreviewImageTest, ADoubleClickReachesTheCallbacks)
{
    int calls = 0;
    const qel::Preview *from = nullptr;
    preview.listener_double_click += [&](const qel::Preview *p) {
        ++calls;
        from = p;
    };
    const QPoint at(50, 50);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), QPointF(viewer->mapToGlobal(at)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewer, &dbl);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(from, &preview);
}

// Above 16 megapixels the pixels are decoded on the pool; a newer image or a
// cancel drops the result.
TEST_F(PreviewImageTest, LargeImagesDecodeOffTheGuiThreadAndTheNewestWins)
{
    QImage large(4100, 4000, QImage::Format_Grayscale8);
    large.fill(128);
    const QString big = writeFile("large.png", encoded(large, "png"));
    const QString small = writeFile("small.png", encoded(picture(), "png"));

    ASSERT_TRUE(preview.open_file(QFileInfo(big)));
    EXPECT_TRUE(preview.is_loading());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == QSize(4100, 4000); }, kit::kHangGuardMs))
        << "the large image decoded on the pool never showed";
    EXPECT_EQ(shown(), QSize(4100, 4000));
    EXPECT_FALSE(preview.is_loading());
    EXPECT_DOUBLE_EQ(viewer->get_zoom(), fittedZoom(QSize(4100, 4000)));

    for (const bool byCancel : {false, true}) {
        ASSERT_TRUE(preview.open_file(QFileInfo(small)));
        ASSERT_TRUE(preview.open_file(QFileInfo(big)));
        EXPECT_TRUE(preview.is_loading());
        if (byCancel)
            preview.cancel_loading();
        else
            ASSERT_TRUE(preview.open_file(QFileInfo(small)));
        ASSERT_TRUE(qel::XThreadPool::wait_for_all(kit::kHangGuardMs));
        QTest::qWait(50);
        EXPECT_EQ(shown(), QSize(40, 20)) << (byCancel ? "cancelled" : "newer file");
        EXPECT_FALSE(preview.is_loading());
    }
}

} // namespace

namespace {

TEST(PreviewImageLifetime, TheWidgetGoesWithThePreview)
{
    kit::expectWidgetGoesWithPreview<PreviewImage>();
}

} // namespace
