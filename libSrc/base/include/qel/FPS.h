#pragma once

// Frames per second of a drawing loop: call refresh() once per frame; about
// once a second the rate is measured and handed to the listeners, on the
// thread that calls refresh(). The rate may be read from any thread.

#include "qel/BaseExport.h"
#include "qel/XEventListener.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace qel {

class BASE_EXPORT FPS
{
public:
    FPS();
    ~FPS();
    FPS(const FPS &) = delete;
    FPS &operator=(const FPS &) = delete;

    void refresh();
    // The same at a given time in milliseconds.
    void refresh(uint64_t nowMs);

    float rate() const { return m_rate.load(); }

    XEventListener<std::function<void(float)>> listener;

private:
    std::atomic<float> m_rate{0.0f};
    std::atomic<int32_t> m_frames{0};
    uint64_t m_lastMs = 0;
};

} // namespace qel
