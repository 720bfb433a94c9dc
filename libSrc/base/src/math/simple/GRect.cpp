/*
 * Integer rectangle operations on x, y, width and height, with right and bottom as x + width and y
 * + height. Sizes and edges are computed through sub32, wrapSub and wrapAdd, and parsing reads
 * exactly four numbers.
 */
#include "qel/GRect.h"

#include "GParse_p.h"
#include "qel/NumberTexts.h"
#include "qel/xformat.h"

#include <algorithm>

namespace qel {

GRect &GRect::getIntersectedRect(GRect &result, const GRect &a, const GRect &b)
{
    const std::int64_t x = std::max(a.m_x, b.m_x);
    const std::int64_t y = std::max(a.m_y, b.m_y);
    // The size is the smaller far edge minus the larger origin, so disjoint rectangles get a
    // negative size; e.g. (0,0,10,10) and (5,5,10,10) give (5,5,5,5).
    result.setValues(x, y, detail::sub32(std::min(a.right(), b.right()), x),
        detail::sub32(std::min(a.bottom(), b.bottom()), y));
    return result;
}

GRect GRect::getUnionRect(const GRect &a, const GRect &b)
{
    // A negative width or height counts as empty, and the other rectangle is returned unchanged.
    if (a.m_width < 0 || a.m_height < 0)
        return b;
    if (b.m_width < 0 || b.m_height < 0)
        return a;
    const std::int64_t x = std::min(a.m_x, b.m_x);
    const std::int64_t y = std::min(a.m_y, b.m_y);
    return GRect(x, y, detail::wrapSub(std::max(a.right(), b.right()), x),
        detail::wrapSub(std::max(a.bottom(), b.bottom()), y));
}

void GRect::setRight(std::int64_t r)
{
    // An edge left of x flips the rectangle: the width becomes the positive span and x moves to
    // the new edge; e.g. x 10 and r 4 give width 6 at x 4.
    m_width = detail::wrapSub(r, m_x);
    if (m_width < 0) {
        m_width = detail::wrapSub(0, m_width);
        m_x = r;
    }
}

void GRect::setBottom(std::int64_t b)
{
    m_height = detail::wrapSub(b, m_y);
    if (m_height < 0) {
        m_height = detail::wrapSub(0, m_height);
        m_y = b;
    }
}

void GRect::shrink(std::int64_t d)
{
    // Moves the origin in by d and reduces each size by 2d, so a negative d grows the rectangle.
    const std::int64_t twice = detail::wrapAdd(d, d);
    addValues(d, d, detail::wrapSub(0, twice), detail::wrapSub(0, twice));
}

void GRect::setRect2Middle(GRect &other) const
{
    // Centers other inside this rectangle by half the size difference; e.g. width 4 inside width
    // 10 starts 3 further right.
    other.m_x = detail::wrapAdd(m_x, detail::wrapSub(m_width, other.m_width) / 2);
    other.m_y = detail::wrapAdd(m_y, detail::wrapSub(m_height, other.m_height) / 2);
}

QString GRect::toString() const
{
    return xformat("($, $, $, $)", format1000(m_x), format1000(m_y), format1000(m_width), format1000(m_height));
}

GRect GRect::fromString(const char *pStr)
{
    std::int64_t n[4];
    if (!detail::readGeometryNumbers(pStr, n))
        return getNotdefined();
    return GRect(n[0], n[1], n[2], n[3]);
}

} // namespace qel
