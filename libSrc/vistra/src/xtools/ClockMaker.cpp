/*
 * Paints an analogue clock into a new ARGB image on each call. The optional background picture and
 * sine wave come first, then sixty ticks, then the hour, minute and second hands taken from a time
 * source that can be replaced. A millisecond bar and a date and time box are added when the config
 * asks for them. Size and config are read anew on every nextImage. The config is held by reference
 * and must outlive the maker.
 */
#include "qel/vistra/ClockMaker.h"

#include "qel/Logger.h"
#include "qel/vistra/ConfigClockMaker.h"
#include "qel/vistra/SinWave.h"
#include "qel/vistra/XPainter.h"

#include <QPen>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace qel {

namespace {

// Radians per degree, for std::sin and std::cos.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Angle 0 points down, negative angles turn clockwise on screen.
QPointF onCircle(double cx, double cy, double radius, double degrees)
{
    // Angle 0 gives (cx, cy + radius), straight below the centre in screen coordinates.
    return QPointF(cx + radius * std::sin(degrees * kDegree), cy + radius * std::cos(degrees * kDegree));
}

// The far end of a hand's tail: half a turn on.
int opposite(int value, int turn) { return value + turn / 2 >= turn ? value - turn / 2 : value + turn / 2; }

QelTime now() { return QelTime(true); }

} // namespace

ClockMaker::ClockMaker(ConfigClockMaker &config, int width, int height)
    : m_width(width), m_height(height), m_config(config), m_timeSource(now)
{
}

ClockMaker::ClockMaker(ConfigClockMaker &config, const QSize &size) : ClockMaker(config, size.width(), size.height())
{
}

// The atomic flags are loaded one by one because std::atomic cannot be copied; the copy shares the
// config and the same SinWave pointer.
ClockMaker::ClockMaker(const ClockMaker &other)
    : m_width(other.m_width)
    , m_height(other.m_height)
    , m_config(other.m_config)
    , m_sinWave(other.m_sinWave)
    , m_imgBackground(other.m_imgBackground)
    , flagDrawSinWave(other.flagDrawSinWave.load())
    , flagDrawBackground(other.flagDrawBackground.load())
    , m_timeSource(other.m_timeSource)
{
}

ClockMaker::~ClockMaker() = default;

void ClockMaker::setSize(const QSize &size)
{
    m_width = size.width();
    m_height = size.height();
}

// An empty source falls back to now, so m_timeSource is never empty when nextImage calls it.
void ClockMaker::setTimeSource(TimeSource source) { m_timeSource = source ? std::move(source) : TimeSource(now); }

QImage ClockMaker::nextImage() const
{
    const int width = m_width;
    const int height = m_height;
    if (width < 1 || height < 1)
        return QImage();
    // QImage refuses more than 2 GiB; asking first keeps a refused size quiet.
    const std::int64_t bytes = static_cast<std::int64_t>(width) * height * 4;
    QImage image;
    if (bytes <= std::numeric_limits<int>::max())
        image = QImage(width, height, QImage::Format_ARGB32);
    if (image.isNull()) {
        logWarn("ClockMaker::nextImage, no image of $ x $", width, height);
        return QImage();
    }
    image.fill(Qt::white);

    // The radius follows the height alone; for example, a height of 300 with a divisor of 3 gives
    // 100.
    const double radius = height / m_config.radiusDivisor();
    // Integer division: a width of 301 puts cx at 150.
    const double cx = width / 2;
    const double cy = height / 2;

    XPainter painter(&image);
    painter.setAntiAlias(true);
    if (flagDrawBackground.load() && !m_imgBackground.isNull())
        painter.drawImage(0, 0, m_imgBackground);
    if (SinWave *wave = m_sinWave; wave && flagDrawSinWave.load()) {
        painter.save();
        wave->paintWave(painter, QRectF(QPointF(0, 0), QPointF(width - 1, height - 1)));
        painter.restore();
    }

    for (int i = 0; i < 60; ++i) {
        // i = 0 gives -180 degrees, which points straight up, so tick 0 sits at twelve and the
        // ticks run clockwise; every fifth tick is 20 pixels long instead of 10.
        const double angle = -(i + 30) * 6.0;
        const double inner = i % 5 == 0 ? radius - 20 : radius - 10;
        painter.drawLine(onCircle(cx, cy, inner, angle), onCircle(cx, cy, radius, angle));
    }

    const QelTime time = m_timeSource();
    const int h = time.tm_hour();
    const int m = time.tm_min();
    const int s = time.tm_sec();
    const int ms = time.getRelativeMilliseconds();

    painter.save();
    painter.setPen(QPen(Qt::darkBlue, 3));
    // At 3:00 the angle is -270 degrees, pointing right; the tail runs from opposite(3, 12) = 9,
    // and an hour such as 15 also gives a tail at 9.
    painter.drawLine(onCircle(cx, cy, 0.05 * radius, -(m / 60.0 + opposite(h, 12) + 6) * 30),
        onCircle(cx, cy, 0.5 * radius, -(m / 60.0 + h + 6) * 30));
    painter.setPen(QPen(Qt::darkBlue, 2));
    // At 15 minutes the tip is at -270 degrees and the short tail at opposite(15, 60) = 45.
    painter.drawLine(onCircle(cx, cy, 0.8 * radius, -(m + 30) * 6.0),
        onCircle(cx, cy, 0.09 * radius, -(opposite(m, 60) + 30) * 6.0));
    painter.restore();
    painter.drawXLine(onCircle(cx, cy, 0.9 * radius, -(s + 30) * 6.0),
        onCircle(cx, cy, 0.09 * radius, -(opposite(s, 60) + 30) * 6.0), 1, Qt::black, Qt::SolidLine);

    if (m_config.isShowMilliBar()) {
        const double f = 0.03 * radius;
        painter.save();
        painter.setAntiAlias(false);
        // The bar starts under the left edge of the clock, 3f below it, and grows with the
        // milliseconds; at 500 ms it is one radius long, half the diameter.
        painter.fillRect(QRectF((width - 2 * radius) / 2, radius + cy + 3 * f, ms / 1000.0 * 2 * radius, f),
            QColor(7, 64, 137, 100));
        painter.restore();
    }

    if (m_config.isShowInfoBox()) {
        painter.save();
        // The box keeps a fixed size of 240 by 30 at the top left, whatever the image size; the
        // blue frame below outlines the whole image.
        const QRectF box(10, 10, 240, 30);
        painter.fillRect(box, QColor(0, 0, 0, 188));
        painter.setPen(QPen(Qt::yellow));
        painter.drawRect(box);
        painter.drawString(20, 30, time.getTheTimeString("%Y/%m/%d - %H:%M:%S", QelTime::FORMAT_SECOND_WHOLE));
        painter.restore();
        painter.save();
        painter.setPen(QPen(Qt::blue));
        painter.drawRect(QRectF(0, 0, width - 1, height - 1));
        painter.restore();
    }
    painter.end();
    return image;
}

} // namespace qel
