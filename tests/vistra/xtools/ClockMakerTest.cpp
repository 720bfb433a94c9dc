// The clock image maker at fixed times: where the hands and ticks land, the
// date box and the border, the millisecond bar, the wave, copies, bad sizes,
// divisors and wave lengths, and painting on four workers at once.
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/LogMessage.h"
#include "qel/vistra/ClockMaker.h"
#include "qel/vistra/ConfigClockMaker.h"
#include "qel/vistra/SinWave.h"
#include "qel/vistra/XPainter.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

// Builds a time source that always returns the same instant: h:m:s.ms in local time on one fixed
// day. The instant is computed once and captured by value.
qel::ClockMaker::TimeSource at(int h, int m, int s, int ms = 0)
{
    // toMSecsSinceEpoch gives milliseconds; multiplying by 1000 gives the microsecond count that
    // is handed to QelTime.
    const qint64 micros = QDateTime(QDate(2026, 3, 14), QTime(h, m, s, ms)).toMSecsSinceEpoch() * 1000;
    return [micros] { return qel::QelTime(micros); };
}

bool isWhite(QRgb p) { return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255; }
// The sum of the three channels must be below 300 of 765. Dark blue (0,0,128) sums to 128 and
// counts as dark; mid grey (128,128,128) sums to 384 and does not.
bool isDark(QRgb p) { return qRed(p) + qGreen(p) + qBlue(p) < 300; }
// A hair line on a whole coordinate covers two pixels half each.
bool isInk(QRgb a, QRgb b) { return qRed(a) < 200 || qRed(b) < 200; }
// Formats a pixel as "(r,g,b)" for failure messages only.
std::string show(QRgb p) { return QStringLiteral("(%1,%2,%3)").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p)).toStdString(); }

// 400 x 300 with divisor 3: radius 100, centre (200, 150); no date box.
struct ClockFixture : ::testing::Test
{
    static constexpr int R = 100;
    static constexpr int CX = 200;
    static constexpr int CY = 150;
    // Declared before clock so that it already exists when clock is built from it, since members
    // are constructed in declaration order.
    qel::ConfigClockMaker config;
    // The maker keeps referring to this config object (the copy test compares its address), so
    // later changes to config reach every following image.
    qel::ClockMaker clock{config, 400, 300};
    // Each test that needs the date box switches it back on itself.
    ClockFixture() { config.setShowInfoBox(false); }
};

} // namespace

TEST_F(ClockFixture, MidnightHandsStraightUpAndTickZeroAtTheTop)
{
    clock.setTimeSource(at(0, 0, 0));
    const QImage img = clock.nextImage();
    ASSERT_EQ(img.size(), QSize(400, 300));
    // ARGB32 makes pixel() return alpha as well, which the date box test reads.
    ASSERT_EQ(img.format(), QImage::Format_ARGB32);
    // Up to the minute hand's end: dark blue hands under the black second hand.
    for (int y = CY - 78; y <= CY - 12; ++y) {
        const QRgb p = img.pixel(CX, y);
        // Blue beating red by more than 30 separates the dark blue hands from the black or grey of
        // the second hand.
        EXPECT_TRUE(isDark(p) && qBlue(p) > qRed(p) + 30) << "y " << y << " " << show(p);
    }
    // Between the minute hand's end (0.8 R) and the second hand's (0.9 R): the
    // black hair line alone, grey where it covers half a pixel.
    for (int y = CY - 88; y <= CY - 82; ++y) {
        const QRgb p = img.pixel(CX, y);
        // Equal red and blue means a neutral black or grey, so no blue hand reaches this far.
        EXPECT_TRUE(qRed(p) == qBlue(p) && qRed(p) < 200) << "y " << y << " " << show(p);
    }
    // Tick 0 is the long mark at the top centre; nothing along the other axes.
    EXPECT_TRUE(isInk(img.pixel(CX, CY - R + 5), img.pixel(CX - 1, CY - R + 5)));
    // 18 pixels in is still ink, so the mark at tick 0 is longer than that.
    EXPECT_TRUE(isInk(img.pixel(CX, CY - R + 18), img.pixel(CX - 1, CY - R + 18))) << "a long mark";
    EXPECT_TRUE(isWhite(img.pixel(CX, CY + R / 2)));
    EXPECT_TRUE(isWhite(img.pixel(CX + R / 2, CY)));
    EXPECT_TRUE(isWhite(img.pixel(CX - R / 2, CY)));
}

TEST_F(ClockFixture, AtThreeTheHourHandLiesToTheRight)
{
    clock.setTimeSource(at(3, 0, 0));
    const QImage img = clock.nextImage();
    // The exact colour match from 10 to 45 pixels right of the centre means the hour hand is
    // painted in solid dark blue with no blending.
    for (int x = CX + 10; x <= CX + 45; ++x)
        EXPECT_EQ(img.pixel(x, CY), QColor(Qt::darkBlue).rgb()) << "x " << x;
    EXPECT_TRUE(isWhite(img.pixel(CX + 60, CY))) << "the hour hand ends at half the radius";
    EXPECT_TRUE(isWhite(img.pixel(CX - 30, CY)));
    EXPECT_TRUE(isDark(img.pixel(CX, CY - 50))) << "minute and second hands up";
    // 15:00 is the same picture.
    clock.setTimeSource(at(15, 0, 0));
    // QImage equality compares every pixel, so the hour position depends only on the hour modulo
    // 12.
    EXPECT_EQ(clock.nextImage(), img);
}

TEST_F(ClockFixture, DateBoxAndBorderOnlyWithTheSwitch)
{
    clock.setTimeSource(at(10, 8, 30));
    // Without the switch, the top-left corner, the left edge and the bottom edge stay white.
    const QImage off = clock.nextImage();
    EXPECT_TRUE(isWhite(off.pixel(12, 12)));
    EXPECT_TRUE(isWhite(off.pixel(0, CY)));
    EXPECT_TRUE(isWhite(off.pixel(100, 299)));

    // The switch is changed on the shared config between two images; the next image reflects it
    // without any call on clock.
    config.setShowInfoBox(true);
    const QImage on = clock.nextImage();
    // Black at alpha 188 over white.
    const QRgb box = on.pixel(12, 12);
    // Black at alpha 188 of 255 over white leaves 255 - 188 = 67 in each channel, with 2 allowed
    // for rounding.
    EXPECT_NEAR(qRed(box), 255 - 188, 2) << show(box);
    EXPECT_EQ(qRed(box), qBlue(box));
    // The composed pixel is opaque.
    EXPECT_EQ(qAlpha(box), 255);
    // The yellow outline at the box's top edge and the blue border of the image.
    const QRgb edge = on.pixel(100, 10);
    // A yellowish pixel: red and green above 120, blue at least 80 below red.
    EXPECT_TRUE(qRed(edge) > 120 && qGreen(edge) > 120 && qBlue(edge) < qRed(edge) - 80) << show(edge);
    // The midpoints of the four image edges all lie on the border.
    for (const QPoint &p : {QPoint(0, CY), QPoint(399, CY), QPoint(CX, 0), QPoint(CX, 299)}) {
        const QRgb b = on.pixel(p);
        // A bluish border: red equal to green, red below 180 and blue above 200.
        EXPECT_TRUE(qBlue(b) > 200 && qRed(b) < 180 && qRed(b) == qGreen(b)) << p.x() << "," << p.y() << show(b);
    }
    // The date and time in yellow inside the box.
    int yellow = 0;
    // Scans rows 12 to 38 and columns 20 to 239 inside the box. It counts pixels whose red exceeds
    // blue by more than 60, which means yellow text.
    for (int y = 12; y < 39; ++y)
        for (int x = 20; x < 240; ++x)
            yellow += qBlue(on.pixel(x, y)) + 60 < qRed(on.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(yellow, 50);
}

TEST_F(ClockFixture, MillisecondBarIsAsWideAsTheElapsedPartOfTwoRadii)
{
    config.setShowMilliBar(true);
    // Row y = R + cy + 3 * 0.03 R, starting at (width - 2R) / 2.
    const auto barPixels = [this](int ms) {
        clock.setTimeSource(at(1, 2, 3, ms));
        const QImage img = clock.nextImage();
        int count = 0;
        int first = -1;
        for (int x = 0; x < 400; ++x)
            if (!isWhite(img.pixel(x, 260))) {
                ++count;
                first = first < 0 ? x : first;
            }
        return std::make_pair(count, first);
    };
    // 500 of 1000 ms is half of 2R = 200, so 100 pixels. The bar starts at (400 - 200) / 2 = 100.
    EXPECT_EQ(barPixels(500), std::make_pair(R, 100));
    EXPECT_EQ(barPixels(0).first, 0);
    // 999/1000 of 200 is 199.8, and the count of 200 shows the partial last pixel is not white
    // either.
    EXPECT_EQ(barPixels(999).first, 200);
    config.setShowMilliBar(false);
    // With the switch off, the same time leaves the row white.
    EXPECT_EQ(barPixels(500).first, 0);
}

TEST(SinWaveSteps, SevenStepsOfOneEndAtZero)
{
    qel::SinWave wave;
    // A new wave starts with a wave length of TWO_PI.
    EXPECT_FLOAT_EQ(wave.waveLength(), qel::SinWave::TWO_PI);
    for (int i = 1; i <= 6; ++i) {
        wave.increment(1.0f);
        EXPECT_FLOAT_EQ(wave.phase(), static_cast<float>(i));
    }
    wave.increment(1.0f);
    // The seventh step would reach 7, past 2π ≈ 6.283. The phase becomes exactly 0 rather than the
    // remainder 7 - 2π ≈ 0.717.
    EXPECT_EQ(wave.phase(), 0.0f);
}

TEST_F(ClockFixture, WaveBehindTheHandsAndWaveLengthsThatPaintNoCircles)
{
    qel::SinWave wave;
    // Only the pointer is handed over, so wave must outlive every image drawn with it.
    clock.setSinWave(&wave);
    clock.setTimeSource(at(0, 0, 0));
    const QImage bare = clock.nextImage();
    // Setting a wave alone changes nothing until setDrawSinWave(true).
    EXPECT_EQ(clock.nextImage(), bare) << "a wave is only drawn with its flag";
    clock.setDrawSinWave(true);
    // Counts the pixels that exactly match one colour.
    const auto coloured = [](const QImage &img, QRgb colour) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == colour ? 1 : 0;
        return n;
    };
    const QImage withWave = clock.nextImage();
    // At phase 0 only the circle one wave length on is red.
    EXPECT_GT(coloured(withWave, QColor(Qt::yellow).rgb()), 1000);
    EXPECT_GT(coloured(withWave, QColor(Qt::red).rgb()), 10);
    // Between 10 and 80 red pixels means a thin single circle at phase 0.
    EXPECT_LT(coloured(withWave, QColor(Qt::red).rgb()), 80);
    wave.setPhase(3.0f);
    // At phase 3 the red area grows to more than 1000 pixels.
    EXPECT_GT(coloured(clock.nextImage(), QColor(Qt::red).rgb()), 1000);
    wave.setPhase(0.0f);
    // The hands stay on top of the wave.
    EXPECT_TRUE(isDark(withWave.pixel(CX, CY - 50)));

    // Zero, negative, NaN and infinite lengths are each tried in turn.
    for (float length : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
             std::numeric_limits<float>::infinity()}) {
        wave.setWaveLength(length);
        const QImage img = clock.nextImage();
        EXPECT_EQ(coloured(img, QColor(Qt::yellow).rgb()) + coloured(img, QColor(Qt::red).rgb()), 0) << length;
        // Pixels (10,100) and (9,100) straddle a frame line, which is drawn even when no circle
        // is.
        EXPECT_TRUE(isInk(img.pixel(10, 100), img.pixel(9, 100))) << "the wave's frame lines are still drawn";
    }
    // A phase that is no number paints no circles either.
    wave.setWaveLength(qel::SinWave::TWO_PI);
    wave.setPhase(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(coloured(clock.nextImage(), QColor(Qt::yellow).rgb()), 0);
}

TEST_F(ClockFixture, ACopyKeepsFlagsWaveBackgroundAndTime)
{
    qel::SinWave wave;
    QImage background(50, 50, QImage::Format_ARGB32);
    background.fill(Qt::green);
    clock.setSinWave(&wave);
    clock.setDrawSinWave(true);
    clock.setImgBackground(background);
    clock.setDrawBackground(true);
    clock.setTimeSource(at(7, 20, 45));

    // The copy is made after all setters, so it carries their state.
    const qel::ClockMaker copy(clock);
    EXPECT_TRUE(copy.isDrawSinWave());
    EXPECT_TRUE(copy.isDrawBackground());
    // The copy points at the same wave rather than a copy of it.
    EXPECT_EQ(copy.sinWave(), &wave);
    EXPECT_EQ(copy.getImgBackground(), background);
    EXPECT_EQ(copy.size(), QSize(400, 300));
    // Both makers refer to one config object.
    EXPECT_EQ(&copy.config(), &config);
    // Same state and same fixed time source give the same picture.
    EXPECT_EQ(copy.nextImage(), clock.nextImage());
    // Flags are the copy's own from then on.
    clock.setDrawBackground(false);
    EXPECT_TRUE(copy.isDrawBackground());
}

TEST(ClockConfig, LogsItsLifeAndReadsBadDivisorsAsThree)
{
    // Created before the config so that both its constructor and destructor messages are captured;
    // the inner braces end config's life before the checks.
    kit::LogCapture log;
    {
        qel::ConfigClockMaker config;
        EXPECT_TRUE(config.isShowInfoBox());
        EXPECT_FALSE(config.isShowMilliBar());
        EXPECT_FLOAT_EQ(config.radiusDivisor(), 3.0f);
        // A valid divisor is stored as given.
        config.setRadiusDivisor(4.0f);
        EXPECT_FLOAT_EQ(config.radiusDivisor(), 4.0f);
        for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                 std::numeric_limits<float>::infinity()}) {
            // Each bad value reads back as 3, not as the previous 4.
            config.setRadiusDivisor(bad);
            EXPECT_FLOAT_EQ(config.radiusDivisor(), 3.0f) << bad;
        }
    }
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("ConfigClockMaker::ConfigClockMaker")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("ConfigClockMaker::~ConfigClockMaker")));
    // Exactly one warning for each of the four bad divisors. On failure the texts are joined with
    // newlines (character 10).
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_WARNING).size(), 4) << log.texts(qel::LOG_LEVEL_WARNING).join(QLatin1Char(10)).toStdString();
}

TEST_F(ClockFixture, BadSizesDivisorsAndBackgroundsGiveNoCrash)
{
    clock.setTimeSource(at(0, 0, 0));
    const QImage normal = clock.nextImage();
    config.setRadiusDivisor(0.0f);
    // The bad divisor is read as 3, so the image matches the normal one pixel for pixel.
    EXPECT_EQ(clock.nextImage(), normal) << "divisor 0 is read as 3";
    config.setRadiusDivisor(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(clock.nextImage(), normal);

    // Started here so only warnings from the size checks below are counted.
    kit::LogCapture log;
    // A zero or negative dimension gives a null image without a warning.
    for (const QSize &size : {QSize(0, 0), QSize(0, 10), QSize(10, -1)}) {
        clock.setSize(size);
        EXPECT_TRUE(clock.nextImage().isNull()) << size.width() << "x" << size.height();
    }
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_WARNING).isEmpty()) << "an empty size is no fault";
    // 100000 × 100000 is 10¹⁰ pixels, 40 GB at four bytes each. The result is a null image plus a
    // warning naming the size.
    clock.setSize(QSize(100000, 100000));
    EXPECT_TRUE(clock.nextImage().isNull());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("ClockMaker::nextImage, no image of 100000 x 100000")));

    config.setShowInfoBox(true);
    config.setShowMilliBar(true);
    // A 1 × 1 image still comes out with the box and the bar switched on.
    clock.setSize(QSize(1, 1));
    EXPECT_EQ(clock.nextImage().size(), QSize(1, 1));

    // The background is larger than the image and in another format. The green at (5,5), outside
    // the date box, shows it still covers the image's corner.
    QImage big(900, 700, QImage::Format_RGB32);
    big.fill(Qt::green);
    clock.setImgBackground(big);
    clock.setDrawBackground(true);
    clock.setSize(QSize(40, 30));
    const QImage img = clock.nextImage();
    EXPECT_EQ(img.size(), QSize(40, 30));
    EXPECT_EQ(img.pixel(5, 5), QColor(Qt::green).rgb());
}

// Four workers paint while this thread flips every switch and moves the wave.
TEST(ClockThreads, FourWorkersPaintWhileTheSwitchesFlip)
{
    qel::ConfigClockMaker config;
    qel::SinWave wave;
    qel::ClockMaker clock(config, 160, 120);
    clock.setSinWave(&wave);
    // Counters are atomic because the workers and this thread touch them concurrently.
    std::atomic<int> done{0};
    std::atomic<int> bad{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < 15; ++i) {
                const QImage img = clock.nextImage();
                // Any image of the wrong size, including a null one, counts as bad.
                if (img.size() != QSize(160, 120))
                    ++bad;
            }
            ++done;
        });
    // The loop keeps changing settings until all four workers have finished.
    for (int i = 0; done.load() < 4; ++i) {
        // The periods 2, 3, 5, 2 and 4 make the mix of settings differ from one pass to the next.
        config.setShowInfoBox(i % 2 == 0);
        config.setShowMilliBar(i % 3 == 0);
        config.setRadiusDivisor(i % 5 == 0 ? 2.0f : 3.0f);
        clock.setDrawSinWave(i % 2 == 1);
        clock.setDrawBackground(i % 4 == 1);
        wave.increment(0.3f);
        std::this_thread::yield();
    }
    // The workers capture locals by reference, so they are joined before those locals go out of
    // scope and before bad is read.
    for (std::thread &t : workers)
        t.join();
    EXPECT_EQ(bad.load(), 0);
}
