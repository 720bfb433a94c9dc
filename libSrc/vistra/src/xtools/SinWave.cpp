#include "qel/vistra/SinWave.h"

#include "qel/vistra/XPainter.h"

#include <cmath>

namespace qel {

namespace {
// Circles along one wave length: the first at the phase, the last one wave
// length further.
constexpr int kSteps = 100;
} // namespace

SinWave::SinWave(const SinWave &other)
    : m_waveLength(other.m_waveLength), m_phase(other.m_phase.load()), m_background(other.m_background)
{
}

SinWave &SinWave::operator=(const SinWave &other)
{
    m_waveLength = other.m_waveLength;
    m_phase.store(other.m_phase.load());
    m_background = other.m_background;
    return *this;
}

void SinWave::increment(float step)
{
    float current = m_phase.load();
    float next = 0.0f;
    do {
        next = current + step;
        if (next > TWO_PI)
            next = 0.0f;
    } while (!m_phase.compare_exchange_weak(current, next));
}

void SinWave::paintWave(XPainter &painter, const QRectF &rect) const
{
    const double w = rect.width() - 1;
    const double h = rect.height() - 1;
    const double half = std::floor(h / 2);
    painter.setAntiAlias(true);
    if (m_background.alpha() != 0)
        painter.fillRect(QRectF(rect.x(), rect.y(), w, h), m_background);

    painter.drawLine(QPointF(10, half), QPointF(w - 20, half));
    painter.drawLine(QPointF(10, 10), QPointF(10, h - 20));
    painter.drawLine(QPointF(w - 20, 10), QPointF(w - 20, h - 20));

    const float length = m_waveLength;
    const float start = m_phase.load();
    if (!std::isfinite(length) || length <= 0.0f || !std::isfinite(start))
        return;
    // Counted steps rather than adding a hundredth of the length until the
    // end: a step smaller than the phase's precision would never arrive.
    for (int i = 0; i <= kSteps; ++i) {
        const double t = start + static_cast<double>(length) * i / kSteps;
        const double x = 10 + (w - 20) * i / kSteps;
        const double y = std::sin(t) * (h / 2 - 10) + h / 2;
        painter.fillCircle(QPointF(x, y), 5, Qt::black, 1, t < length ? Qt::yellow : Qt::red);
    }
}

} // namespace qel
