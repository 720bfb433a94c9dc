#pragma once

// An axis-parallel integer rectangle: signed 64-bit x, y, width, height, in
// screen convention (top = y, bottom = y + height). Not defined when any field
// is at the sentinel -2147483648; operations never check that, a not-defined
// rectangle takes part with its sentinel fields.
// Kept on purpose (callers rely on them):
//  - intersects tests only the corners of the other rectangle, so a rectangle
//    does not intersect one that encloses it.
//  - getIntersectedRect takes width and height as 32-bit differences and
//    clamps nothing: disjoint rectangles give a width or height <= 0.
//  - The text form "(1.234.567, 2, 3, 4)" is grouped and does not parse back.
// Sums wrap around in two's complement instead of overflowing.

#include "qel/BaseExport.h"
#include "qel/GDimension.h"
#include "qel/GMath.h"
#include "qel/GPoint.h"

#include <QString>

#include <cstdint>

namespace qel {

class BASE_EXPORT GRect
{
public:
    static const GRect INVALID;

    GRect() = default;
    GRect(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height)
        : m_x(x), m_y(y), m_width(width), m_height(height)
    {
    }
    GRect(std::int64_t width, std::int64_t height) : m_width(width), m_height(height) {}
    explicit GRect(const GDimension &size) : m_width(size.width), m_height(size.height) {}
    GRect(const GRect &) = default;
    GRect &operator=(const GRect &) = default;
    virtual ~GRect() = default;

    // --- fields -------------------------------------------------------------
    std::int64_t getX() const { return m_x; }
    std::int64_t getY() const { return m_y; }
    std::int64_t left() const { return m_x; }
    std::int64_t top() const { return m_y; }
    std::int64_t getWidth() const { return m_width; }
    std::int64_t getHeight() const { return m_height; }
    std::int64_t right() const { return detail::wrapAdd(m_x, m_width); }
    std::int64_t bottom() const { return detail::wrapAdd(m_y, m_height); }
    void setX(std::int64_t v) { m_x = v; }
    void setY(std::int64_t v) { m_y = v; }
    void setLeft(std::int64_t v) { m_x = v; }
    void setTop(std::int64_t v) { m_y = v; }
    void setWidth(std::int64_t v) { m_width = v; }
    void setHeight(std::int64_t v) { m_height = v; }
    void setPosition(const GPoint &p) { setPosition(p.x, p.y); }
    void setPosition(std::int64_t x, std::int64_t y)
    {
        m_x = x;
        m_y = y;
    }
    void setSize(const GDimension &d) { setSize(d.width, d.height); }
    void setSize(std::int64_t w, std::int64_t h)
    {
        m_width = w;
        m_height = h;
    }
    void setValues(const GRect &o) { setValues(o.m_x, o.m_y, o.m_width, o.m_height); }
    void setValues(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
    {
        m_x = x;
        m_y = y;
        m_width = w;
        m_height = h;
    }
    void addValues(std::int64_t dx, std::int64_t dy, std::int64_t dw, std::int64_t dh)
    {
        m_x = detail::wrapAdd(m_x, dx);
        m_y = detail::wrapAdd(m_y, dy);
        m_width = detail::wrapAdd(m_width, dw);
        m_height = detail::wrapAdd(m_height, dh);
    }

    GPoint getTopLeft() const { return GPoint(m_x, m_y); }
    GPoint getPosition() const { return GPoint(m_x, m_y); }
    GPoint getTopRight() const { return GPoint(right(), m_y); }
    GPoint getBottomLeft() const { return GPoint(m_x, bottom()); }
    GPoint getBottomRight() const { return GPoint(right(), bottom()); }
    GDimension getSize() const { return GDimension(m_width, m_height); }
    GPoint getMiddle() const { return GPoint(detail::wrapAdd(m_x, m_width / 2), detail::wrapAdd(m_y, m_height / 2)); }

    bool isNormal() const { return m_x >= 0 && m_y >= 0 && m_width > 0 && m_height > 0; }
    bool operator==(const GRect &o) const
    {
        return m_x == o.m_x && m_y == o.m_y && m_width == o.m_width && m_height == o.m_height;
    }
    bool operator!=(const GRect &o) const { return !operator==(o); }
    GRect &operator+=(const GPoint &p)
    {
        m_x = detail::wrapAdd(m_x, p.x);
        m_y = detail::wrapAdd(m_y, p.y);
        return *this;
    }

    // --- containment ----------------------------------------------------------
    // Borders included; float and double coordinates are truncated toward zero.
    bool containsPoint(const GPoint &p) const { return containsPoint(p.x, p.y); }
    bool containsPoint(std::int64_t px, std::int64_t py) const
    {
        return m_x <= px && px <= right() && m_y <= py && py <= bottom();
    }
    bool containsPoint(float px, float py) const
    {
        return containsPoint(detail::truncToInt64(px), detail::truncToInt64(py));
    }
    bool containsPoint(double px, double py) const
    {
        return containsPoint(detail::truncToInt64(px), detail::truncToInt64(py));
    }
    // Borders excluded.
    bool containsPointExclude(const GPoint &p) const { return containsPointExclude(p.x, p.y); }
    bool containsPointExclude(std::int64_t px, std::int64_t py) const
    {
        return m_x < px && px < right() && m_y < py && py < bottom();
    }
    bool containsLineHorz(std::int64_t v) const { return m_y <= v && v <= bottom(); }
    bool containsRect(const GRect &o) const
    {
        return containsPoint(o.m_x, o.m_y) && containsPoint(o.right(), o.bottom());
    }
    bool containsRectExclude(const GRect &o) const
    {
        return containsPointExclude(o.m_x, o.m_y) && containsPointExclude(o.right(), o.bottom());
    }
    // Some corner of the other lies in this one (top-left, bottom-right,
    // top-right, bottom-left).
    bool intersects(const GRect &o) const
    {
        return containsPoint(o.m_x, o.m_y) || containsPoint(o.right(), o.bottom()) || containsPoint(o.right(), o.m_y)
            || containsPoint(o.m_x, o.bottom());
    }
    bool intersectsExclude(const GRect &o) const
    {
        return containsPointExclude(o.m_x, o.m_y) || containsPointExclude(o.right(), o.bottom())
            || containsPointExclude(o.right(), o.m_y) || containsPointExclude(o.m_x, o.bottom());
    }

    // --- combining ----------------------------------------------------------
    static GRect getIntersectedRect(const GRect &a, const GRect &b)
    {
        GRect r;
        return getIntersectedRect(r, a, b);
    }
    static GRect &getIntersectedRect(GRect &result, const GRect &a, const GRect &b);
    // A rectangle with a negative width or height counts as empty.
    static GRect getUnionRect(const GRect &a, const GRect &b);

    // Width = r - x; a negative width is flipped and x becomes r.
    void setRight(std::int64_t r);
    void setBottom(std::int64_t b);
    void shrink(std::int64_t d);
    // Centres the other rectangle in this one; its size stays.
    void setRect2Middle(GRect &other) const;

    bool isDefined() const
    {
        return m_x != GMath::MIN_GLONG && m_y != GMath::MIN_GLONG && m_width != GMath::MIN_GLONG
            && m_height != GMath::MIN_GLONG;
    }
    bool isValid() const { return isDefined(); }
    bool isNotDefined() const { return !isDefined(); }
    void setNotDefined() { setValues(GMath::MIN_GLONG, GMath::MIN_GLONG, GMath::MIN_GLONG, GMath::MIN_GLONG); }
    void setInvalid() { setNotDefined(); }
    static GRect getNotdefined() { return GRect(GMath::MIN_GLONG, GMath::MIN_GLONG, GMath::MIN_GLONG, GMath::MIN_GLONG); }

    // "($, $, $, $)", grouped.
    QString toString() const;
    // Four numbers: x, y, width, height (see GPoint::fromString).
    static GRect fromString(const char *pStr);

private:
    std::int64_t m_x = 0;
    std::int64_t m_y = 0;
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
};

} // namespace qel
