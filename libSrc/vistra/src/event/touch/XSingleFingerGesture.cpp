/*
 * Sorts a single-finger line into one of eight compass directions, using the line's bearing, a
 * tolerance in degrees and a minimum length. The last result is kept in direction, which toString
 * reports.
 */
#include "qel/vistra/XSingleFingerGesture.h"

#include "qel/Logger.h"
#include "qel/vistra/XTouchParameter.h"

namespace qel {

XSingleFingerGesture::XDIR XSingleFingerGesture::calcDirection(const QRect &r, const XTouchParameter &p)
{
    // Takes the tolerance and the minimum length from the stored touch parameters, converted to
    // float.
    return calcDirection(r, static_cast<float>(p.degreeTolerance), static_cast<float>(p.minLenLine));
}

XSingleFingerGesture::XDIR XSingleFingerGesture::calcDirection(const QRect &r, float tolerance, float minLength)
{
    // The result is reset first, so every early return below leaves direction as XDIR_UNDEFINED.
    direction = XDIR_UNDEFINED;
    // The line must end inside r.
    if (!r.contains(line.p2))
        return XDIR_UNDEFINED;
    if (line.isDot()) {
        logDebug("XSingleFingerGesture::calcDirection, gesture is dot");
        return XDIR_UNDEFINED;
    }
    const float bearing = line.degreesF();
    QPoint first, second;
    // A line that crosses two edges of r passes through the rectangle and is rejected.
    if (line.intersetcsRect_2(r, first, second))
        return XDIR_UNDEFINED;
    QPoint start = line.p1;
    QPoint entry;
    // A line that crosses one edge is measured from the point where it enters r, so only the part
    // inside r has to reach minLength.
    if (line.intersetcsRect_1(r, entry) != XTouchLine::INTERSECT_NONE)
        start = entry;
    if (XTouchLine::length(QPointF(start), QPointF(line.p2)) < minLength)
        return XDIR_UNDEFINED;

    XDIR found = XDIR_UNDEFINED;
    // Each of directions 1 to 7 sits at 45 degrees times its index, with the tolerance applied on
    // both sides. A bearing of 92 with tolerance 10 falls in [80, 100] around 90, giving index 2,
    // which the names table calls "east".
    for (int i = 1; i <= 7; ++i) {
        const float centre = 45.0f * static_cast<float>(i);
        if (bearing >= centre - tolerance && bearing <= centre + tolerance) {
            found = static_cast<XDIR>(i);
            break;
        }
    }
    // North is handled separately because its window wraps around 0: with tolerance 10, a bearing
    // of 355 or 5 counts as north. A bearing between windows, such as 20 with tolerance 10, stays
    // undefined.
    if (found == XDIR_UNDEFINED && (bearing >= 360.0f - tolerance || bearing < tolerance))
        found = XDIR_NORTH;
    direction = found;
    return found;
}

QString XSingleFingerGesture::toString() const
{
    return direction == XDIR_UNDEFINED ? QStringLiteral("no-gesture") : xDirToString(direction);
}

QString XSingleFingerGesture::xDirToString(XDIR value)
{
    static const char *const names[] = {"north", "north-east", "east", "south-east", "south", "south-west", "west",
        "north-west", "UNDEFINED"};
    const int i = static_cast<int>(value);
    // Any value outside 0 to 8 also prints as "UNDEFINED", so a bad cast cannot index past the
    // table.
    return i >= 0 && i <= 8 ? QString::fromLatin1(names[i]) : QStringLiteral("UNDEFINED");
}

} // namespace qel
