/*
 * Walks a vector of points it does not own, through a pointer and an index that nextPoint
 * advances. Reads past the end, or from an empty vector, log a debug message and return a default
 * Vector2 instead of failing.
 */
#include "qel/PointIteratorByArray.h"

#include "qel/Logger.h"
#include "qel/XError.h"

namespace qel {

PointIteratorByArray::PointIteratorByArray(const std::vector<Vector2> *ar) : m_points(ar)
{
    if (!ar)
        nullPointerHandling(__FILE__, __LINE__, "ar == NULL");
}

Vector2 PointIteratorByArray::firstPoint()
{
    if (m_points->empty()) {
        logDebug("PointIteratorByArray::firstPoint, out of bound");
        return Vector2();
    }
    return m_points->front();
}

Vector2 PointIteratorByArray::lastPoint()
{
    if (m_points->empty()) {
        logDebug("PointIteratorByArray::lastPoint, out of bound");
        return Vector2();
    }
    return m_points->back();
}

Vector2 PointIteratorByArray::nextPoint()
{
    if (!hasMorePoints()) {
        logDebug("PointIteratorByArray::nextPoint, out of bound");
        return Vector2();
    }
    // Returns the current point, then advances the index.
    return (*m_points)[m_index++];
}

} // namespace qel
