/*
 * Counts refreshes and, after more than one second, stores and announces the frames per second,
 * then restarts counting.
 */
#include "qel/FPS.h"

#include "qel/QelTime.h"

namespace qel {

FPS::FPS() = default;

FPS::~FPS() = default;

void FPS::refresh() { refresh(getMilliseconds()); }

void FPS::refresh(uint64_t nowMs)
{
    const int32_t frames = m_frames.fetch_add(1) + 1;
    if (m_lastMs == 0) {
        m_lastMs = nowMs;
        return;
    }
    if (nowMs <= m_lastMs + 1000)
        return;
    // Example: 61 frames over 1017 ms give about 59.98.
    const float rate = float(frames) / (float(nowMs - m_lastMs) / 1000.0f);
    m_rate.store(rate);
    listener.fire(rate);
    m_frames.store(0);
    m_lastMs = nowMs;
}

} // namespace qel
