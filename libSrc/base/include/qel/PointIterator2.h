#pragma once

// A walk over the corner points of a polygon, so that the bounding-box and
// containment tests of GeoAlgo2D run over any point store.
// Kept on purpose: no virtual destructor; it is protected, so an iterator
// cannot be deleted through this interface.

#include "qel/BaseExport.h"
#include "qel/Vector2.h"

namespace qel {

class BASE_EXPORT PointIterator2
{
public:
    virtual bool hasMorePoints() const = 0;
    virtual Vector2 firstPoint() = 0;
    virtual Vector2 lastPoint() = 0;
    // The point at the position, then one on.
    virtual Vector2 nextPoint() = 0;
    virtual void reset() = 0;
    virtual int size() = 0;

protected:
    PointIterator2() = default;
    PointIterator2(const PointIterator2 &) = default;
    PointIterator2 &operator=(const PointIterator2 &) = default;
    ~PointIterator2() = default;
};

} // namespace qel
