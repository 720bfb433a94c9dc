/*
 * Holds the clock's drawing settings in atomics. Reading the radius divisor gives
 * DEFAULT_RADIUS_DIVISOR in place of any stored value that is zero, negative, infinite or NaN.
 */
#include "qel/vistra/ConfigClockMaker.h"

#include "qel/Logger.h"

#include <cmath>

namespace qel {

namespace {
bool isUsableDivisor(float divisor) { return std::isfinite(divisor) && divisor > 0.0f; }
} // namespace

ConfigClockMaker::ConfigClockMaker() { logDebug("ConfigClockMaker::ConfigClockMaker"); }

ConfigClockMaker::~ConfigClockMaker() { logDebug("ConfigClockMaker::~ConfigClockMaker"); }

float ConfigClockMaker::radiusDivisor() const
{
    const float divisor = divisorRadius.load();
    return isUsableDivisor(divisor) ? divisor : DEFAULT_RADIUS_DIVISOR;
}

void ConfigClockMaker::setRadiusDivisor(float divisor)
{
    // Zero or a negative value would give an infinite or inverted clock.
    if (!isUsableDivisor(divisor))
        logWarn("ConfigClockMaker::setRadiusDivisor, $ is no positive number, 3.0 is used", divisor);
    // The value is stored even when unusable; radiusDivisor replaces it on each read.
    divisorRadius.store(divisor);
}

} // namespace qel
