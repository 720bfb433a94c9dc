// One clock image at 1920 x 1080 with every switch on (date box, millisecond
// bar, sine wave, background picture) against a bare QPainter drawing the
// same picture on a same-sized QImage, and against a bare QPainter drawing
// only the 63 lines, the box and the text. Median of 5 runs of 20 images on
// the calling thread (one core).
//   bench/clock/run.sh
#include "../kit/Median3.h"

#include "qel/QelTime.h"
#include "qel/vistra/ClockMaker.h"
#include "qel/vistra/ConfigClockMaker.h"
#include "qel/vistra/SinWave.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Image size; the clock's centre is at (W/2, H/2) = (960, 540).
constexpr int W = 1920;
constexpr int H = 1080;
constexpr int kImages = 20;
// Degrees to radians.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Point at radius r and angle deg around the centre: x uses sine and y cosine with y growing
// downward, so 0 degrees points straight down and -180 straight up.
QPointF at(double r, double deg)
{
    return QPointF(W / 2 + r * std::sin(deg * kDeg), H / 2 + r * std::cos(deg * kDeg));
}

// The 60 ticks and three hands at 10:08:30, the box and the text.
void bareClock(QPainter &p, const QString &text)
{
    // R = 360 at H = 1080; tick i sits at -(i + 30) * 6 degrees, so i = 0 is at the top and i = 15
    // at -270, the right; every fifth tick is 20 long, the rest 10.
    const double R = H / 3.0;
    for (int i = 0; i < 60; ++i)
        p.drawLine(at(i % 5 == 0 ? R - 20 : R - 10, -(i + 30) * 6.0), at(R, -(i + 30) * 6.0));
    p.setPen(QPen(Qt::darkBlue, 3));
    // Hour hand at 10 h 8 min: the tip at -(10 + 8/60 + 6) * 30, about -484 degrees, and the tail
    // 180 degrees behind it at 0.05 R.
    p.drawLine(at(0.05 * R, -(8 / 60.0 + 4 + 6) * 30), at(0.5 * R, -(8 / 60.0 + 10 + 6) * 30));
    p.setPen(QPen(Qt::darkBlue, 2));
    // Minute hand: the tip at minute 8, -(8 + 30) * 6 = -228 degrees, the tail at minute 38.
    p.drawLine(at(0.8 * R, -(38) * 6.0), at(0.09 * R, -(68) * 6.0));
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // Second hand at 30 s: -(30 + 30) * 6 = -360 degrees points straight down, with the tail at
    // the top.
    p.drawLine(at(0.9 * R, -(60) * 6.0), at(0.09 * R, -(30) * 6.0));
    p.fillRect(QRectF(10, 10, 240, 30), QColor(0, 0, 0, 188));
    p.setPen(Qt::yellow);
    p.drawRect(QRectF(10, 10, 240, 30));
    p.drawText(QPointF(20, 30), text);
}

// The rest of the clock's picture: background, wave, bar, border.
void bareExtras(QPainter &p, const QImage &background)
{
    p.drawImage(0, 0, background);
    const double w = W - 2;
    const double h = H - 2;
    p.fillRect(QRectF(0, 0, w, h), Qt::white);
    p.drawLine(QPointF(10, std::floor(h / 2)), QPointF(w - 20, std::floor(h / 2)));
    p.drawLine(QPointF(10, 10), QPointF(10, h - 20));
    p.drawLine(QPointF(w - 20, 10), QPointF(w - 20, h - 20));
    // 101 dots from x = 10 to x = w - 10 over one sine period from t = 1; t stays below 2π up to i
    // = 84, so 85 dots are yellow and 16 red.
    for (int i = 0; i <= 100; ++i) {
        const double t = 1.0 + 6.2831853 * i / 100;
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(t < 6.2831853 ? Qt::yellow : Qt::red);
        p.drawEllipse(QPointF(10 + (w - 20) * i / 100, std::sin(t) * (h / 2 - 10) + h / 2), 5, 5);
    }
    p.setBrush(Qt::NoBrush);
}

// Five runs sorted by wall time; the middle one is returned with its own CPU time.
benchkit::Timing median5(const std::function<void()> &f)
{
    std::vector<benchkit::Timing> runs;
    for (int i = 0; i < 5; ++i) {
        const double cpu0 = benchkit::cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        f();
        runs.push_back({clock.nsecsElapsed() / 1e6, benchkit::cpuSeconds() - cpu0});
    }
    std::sort(runs.begin(), runs.end(), [](const auto &a, const auto &b) { return a.wallMs < b.wallMs; });
    return runs[2];
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QGuiApplication is built so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Today at 10:08:30.500 in milliseconds, times 1000 for microseconds.
    const qint64 micros = QDateTime(QDate::currentDate(), QTime(10, 8, 30, 500)).toMSecsSinceEpoch() * 1000;
    const qel::QelTime time(micros);
    const QString text = time.getTheTimeString("%Y/%m/%d - %H:%M:%S", qel::QelTime::FORMAT_SECOND_WHOLE);

    QImage background(W, H, QImage::Format_ARGB32);
    background.fill(QColor(240, 240, 255));
    qel::ConfigClockMaker config;
    config.setShowMilliBar(true);
    qel::SinWave wave;
    wave.setPhase(1.0f);
    qel::ClockMaker maker(config, W, H);
    maker.setSinWave(&wave);
    maker.setDrawSinWave(true);
    maker.setImgBackground(background);
    maker.setDrawBackground(true);
    // A fixed time source, so every image shows the same time as the bare hands drawn above.
    maker.setTimeSource([micros] { return qel::QelTime(micros); });

    long pixels = 0;
    const benchkit::Timing clock = median5([&] {
        for (int i = 0; i < kImages; ++i)
            pixels += maker.nextImage().width();
    });
    const auto bare = [&](bool whole) {
        for (int i = 0; i < kImages; ++i) {
            QImage img(W, H, QImage::Format_ARGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing, true);
            if (whole)
                bareExtras(p, background);
            bareClock(p, text);
            if (whole) {
                p.setRenderHint(QPainter::Antialiasing, false);
                // The bar sits at x = (1920 - 720) / 2 = 600, y = 360 + 540 + 32.4 = 932.4, and is
                // 360 wide and 10.8 high, drawn without antialiasing.
                p.fillRect(QRectF((W - 2 * H / 3.0) / 2, H / 3.0 + H / 2 + 9 * H / 300.0, H / 3.0, H / 100.0),
                    QColor(7, 64, 137, 100));
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setPen(Qt::blue);
                p.drawRect(QRectF(0, 0, W - 1, H - 1));
            }
            p.end();
            pixels += img.width();
        }
    };
    const benchkit::Timing same = median5([&] { bare(true); });
    const benchkit::Timing lines = median5([&] { bare(false); });

    const auto perImage = [](const benchkit::Timing &t) { return t.wallMs / kImages; };
    std::printf("clock 1920x1080, every switch on: %.2f ms per image, CPU %.3f s for %d images, peak %ld MiB\n",
        perImage(clock), clock.cpuS, kImages, benchkit::peakMiB());
    std::printf("bare QPainter, same picture:      %.2f ms per image, CPU %.3f s -> ratio %.2f\n", perImage(same),
        same.cpuS, clock.wallMs / same.wallMs);
    std::printf("bare QPainter, 63 lines, box, text: %.2f ms per image, CPU %.3f s -> ratio %.2f\n",
        perImage(lines), lines.cpuS, clock.wallMs / lines.wallMs);
    return pixels > 0 ? 0 : 1;
}
