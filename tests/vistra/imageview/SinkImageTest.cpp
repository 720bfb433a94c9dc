/*
 * Tests XSinkImage's two ways of handing out its picture, and what deleteImageData leaves behind.
 * imageSink gives implicitly shared copies of the held picture, while imageCopy gives a copy with
 * pixels of its own. deleteImageData replaces the held picture with the bundled palette picture
 * and logs each of its steps.
 */
#include "kit/LogCapture.h"

#include "qel/vistra/XSinkImage.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

QImage filled(const QColor &colour)
{
    // An 8x4 picture differs in size from the 20x10 palette picture, so the delete test can
    // already tell the two apart by their size.
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

TEST(XSinkImage, SharedAndDeepCopies)
{
    qel::XSinkImage sink;
    EXPECT_TRUE(sink.imageSink().isNull());
    EXPECT_TRUE(sink.imageCopy().isNull());

    sink.setImageSink(filled(Qt::blue));
    const QImage a = sink.imageSink();
    const QImage b = sink.imageSink();
    EXPECT_EQ(a.constBits(), b.constBits()) << "the same pixels, shared";

    QImage changed = sink.imageSink();
    changed.setPixel(0, 0, qRgb(255, 0, 0));
    EXPECT_EQ(QColor(sink.imageSink().pixel(0, 0)), QColor(Qt::blue)) << "a change detaches the copy";

    // imageCopy must not share pixels even before anything is written, unlike the shared copies
    // checked above.
    const QImage deep = sink.imageCopy();
    EXPECT_NE(deep.constBits(), sink.imageSink().constBits()) << "deep from the start";
    EXPECT_EQ(deep, sink.imageSink());
}

TEST(XSinkImage, DeleteInstallsThePalettePicture)
{
    qel::XSinkImage sink;
    sink.setImageSink(filled(Qt::green));
    kit::LogCapture log;
    sink.deleteImageData();
    EXPECT_EQ(sink.imageSink().size(), QSize(20, 10));
    EXPECT_EQ(sink.imageSink(), QImage(QStringLiteral(":/res/pictures/color-palette-20x10.png")));
    EXPECT_TRUE(log.hasText(QStringLiteral("XSinkImage::deleteImageData")));
    EXPECT_TRUE(log.hasText(QStringLiteral("XSinkImage::deleteImageData, set to new image now....")));
}

} // namespace
