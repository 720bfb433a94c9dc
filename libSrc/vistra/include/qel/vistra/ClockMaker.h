#pragma once

#include "qel/QelTime.h"
#include "qel/vistra/VistraExport.h"

#include <QImage>
#include <QSize>

#include <atomic>
#include <functional>

namespace qel {

class ConfigClockMaker;
class SinWave;

// Paints an analogue clock at the current time into a new image per call:
// ticks, hour, minute and second hands, optionally over a background picture
// and a sine wave, with an optional millisecond bar and a box with the date
// and time. nextImage paints into a QImage, not a widget, so it may run on any
// thread, several at once; the switches (its own and the configuration's)
// may be flipped meanwhile. Size, background, wave and time source are set
// before painting starts. The configuration and the wave are not owned.
class VISTRA_EXPORT ClockMaker
{
public:
    // The time shown; the current local time unless replaced.
    using TimeSource = std::function<QelTime()>;

    ClockMaker(ConfigClockMaker &config, int width, int height);
    ClockMaker(ConfigClockMaker &config, const QSize &size);
    ClockMaker(const ClockMaker &other);
    ClockMaker &operator=(const ClockMaker &) = delete;
    virtual ~ClockMaker();

    // Null for a width or height below 1, and for a size that cannot be
    // allocated (with a WARN).
    QImage nextImage() const;

    QSize size() const { return QSize(m_width, m_height); }
    void setSize(const QSize &size);
    const QImage &getImgBackground() const { return m_imgBackground; }
    void setImgBackground(const QImage &image) { m_imgBackground = image; }
    SinWave *sinWave() const { return m_sinWave; }
    void setSinWave(SinWave *wave) { m_sinWave = wave; }
    ConfigClockMaker &config() const { return m_config; }

    bool isDrawSinWave() const { return flagDrawSinWave.load(); }
    void setDrawSinWave(bool on) { flagDrawSinWave.store(on); }
    bool isDrawBackground() const { return flagDrawBackground.load(); }
    void setDrawBackground(bool on) { flagDrawBackground.store(on); }

    void setTimeSource(TimeSource source);

private:
    int m_width;
    int m_height;
    ConfigClockMaker &m_config;
    SinWave *m_sinWave = nullptr;
    QImage m_imgBackground;
    std::atomic<bool> flagDrawSinWave{false};
    std::atomic<bool> flagDrawBackground{false};
    TimeSource m_timeSource;
};

} // namespace qel
