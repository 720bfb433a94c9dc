#pragma once

#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QRectF>

#include <atomic>

namespace qel {

class XPainter;

// An animated sine wave: a row of circles along one wave length, shifted by a
// phase that the owner advances. The phase is atomic, so one thread may
// advance it while others paint; the other members are set before painting.
class VISTRA_EXPORT SinWave
{
public:
    static constexpr float TWO_PI = 6.2831853f;

    SinWave() = default;
    SinWave(const SinWave &other);
    SinWave &operator=(const SinWave &other);

    // Adds to the phase; a phase above 2 pi starts again at 0.
    void increment(float step);
    // Paints into the rectangle's size; the lines are placed from the
    // painter's origin, the rectangle's position is not added.
    void paintWave(XPainter &painter, const QRectF &rect) const;

    float phase() const { return m_phase.load(); }
    void setPhase(float phase) { m_phase.store(phase); }
    // Not positive and finite: no circles are painted.
    float waveLength() const { return m_waveLength; }
    void setWaveLength(float length) { m_waveLength = length; }
    // A transparent colour leaves the background as it is.
    const QColor &background() const { return m_background; }
    void setBackground(const QColor &colour) { m_background = colour; }

private:
    float m_waveLength = TWO_PI;
    std::atomic<float> m_phase{0.0f};
    QColor m_background{Qt::white};
};

} // namespace qel
