#pragma once

#include "qel/vistra/VistraExport.h"

#include <atomic>

namespace qel {

// The switches of one or more clocks (ClockMaker). Every member is atomic: a
// control on the GUI thread may flip them while clocks paint on workers. The
// owner keeps it alive as long as the clocks that refer to it.
class VISTRA_EXPORT ConfigClockMaker
{
public:
    static constexpr float DEFAULT_RADIUS_DIVISOR = 3.0f;

    ConfigClockMaker();
    ~ConfigClockMaker();
    ConfigClockMaker(const ConfigClockMaker &) = delete;
    ConfigClockMaker &operator=(const ConfigClockMaker &) = delete;

    bool isShowInfoBox() const { return flagShowInfoBox.load(); }
    void setShowInfoBox(bool on) { flagShowInfoBox.store(on); }
    bool isShowMilliBar() const { return flagShowMilliBar.load(); }
    void setShowMilliBar(bool on) { flagShowMilliBar.store(on); }

    // The clock's radius is the image height divided by this. A value that
    // is not a positive finite number is kept but read as 3.0; setting it
    // logs one WARN.
    float radiusDivisor() const;
    void setRadiusDivisor(float divisor);

private:
    std::atomic<bool> flagShowInfoBox{true};
    std::atomic<bool> flagShowMilliBar{false};
    std::atomic<float> divisorRadius{DEFAULT_RADIUS_DIVISOR};
};

} // namespace qel
