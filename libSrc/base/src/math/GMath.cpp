/*
 * Holds the global normalization-check switch, measures floating-point machine epsilon by repeated
 * halving, and dumps the library's numeric constants to the debug log.
 */
#include "qel/GMath.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"

namespace qel {

// Read by the geometry classes before each unit-length check; when false they skip both the check
// and its log message.
bool GMath::CHECK_NORMALIZING = true;

// The volatile sums are rounded to the type itself, whatever precision the
// compiler would otherwise keep intermediates in.
float GMath::computeMachineEpsilonFloat()
{
    // Halving from 0.5 stops once 1 + e rounds back to 1, and the previous e, the last one that
    // still changed the sum, is returned; for IEEE single precision this is 2^-23.
    float e = 0.5f;
    float candidate;
    volatile float sum;
    do {
        candidate = e;
        e *= 0.5f;
        sum = 1.0f + e;
    } while (!(sum == 1.0f));
    return candidate;
}

double GMath::computeMachineEpsilonDouble()
{
    // The same halving in double precision, giving 2^-52 for IEEE double.
    double e = 0.5;
    double candidate;
    volatile double sum;
    do {
        candidate = e;
        e *= 0.5;
        sum = 1.0 + e;
    } while (!(sum == 1.0));
    return candidate;
}

void GMath::printConstants()
{
    // Widens each float constant explicitly for the printf-style %f formats below.
    const auto d = [](float v) { return static_cast<double>(v); };
    Logger::debug("Mathematics constants:");
    Logger::debug("  Basics:");
    Logger::debug("    PI                 = %26.24f", d(PI));
    Logger::debug("    TWO_PI             = %26.24f", d(TWO_PI));
    Logger::debug("    HALF_PI            = %26.24f", d(HALF_PI));
    Logger::debug("    MIN_FLOAT          = %26.24f", d(MIN_FLOAT));
    Logger::debug("    MAX_FLOAT          = %26.24f", d(MAX_FLOAT));
    // Prints the float extremes a second time through formatFloatAsDouble with 24 digits, next to
    // the printf form above.
    logDebug("    MIN_FLOAT          = $", formatFloatAsDouble(d(MIN_FLOAT), 24));
    logDebug("    MAX_FLOAT          = $", formatFloatAsDouble(d(MAX_FLOAT), 24));
    Logger::debug("    RADIANS_TO_DEGREES = %26.24f", d(RADIANS_TO_DEGREES));
    Logger::debug("    DEGREES_TO_RADIANS = %26.24f", d(DEGREES_TO_RADIANS));
    Logger::debug("    EPSILON            = %26.24f", d(EPSILON));
    Logger::debug("    MIN_ONE            = %26.24f", d(MIN_ONE));
    Logger::debug("    MAX_ONE            = %26.24f", d(MAX_ONE));
    Logger::debug("    MIN_ONE_ALLOWED    = %26.24f", d(MIN_ONE_ALLOWED));
    Logger::debug("    MAX_ONE_ALLOWED    = %26.24f", d(MAX_ONE_ALLOWED));
    // EPSILON_DOUBLE is already a double and gets 53 decimals.
    Logger::debug("    EPSILON_DOUBLE     = %55.53f", EPSILON_DOUBLE);
    Logger::debug("    PHI                = %26.24f", d(PHI));
    Logger::debug("    INVERSE_PHI        = %26.24f", d(INVERSE_PHI));
    Logger::debug("  Vector3:");
}

void GMath::printCounting()
{
    logDebug("Counting mathematics objects - implement me - or delete me");
}

} // namespace qel
