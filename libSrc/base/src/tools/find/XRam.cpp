/*
 * Implements queries on one marked range of memory positions: whether a span lies inside it,
 * whether a line overlaps it, copying another mark's range and color, and short and long text
 * forms.
 */
#include "qel/find/XRam.h"

#include "qel/XLineInfo.h"
#include "qel/xformat.h"

namespace qel {
namespace find {

bool XRam::contains_range(std::uint64_t a, std::uint64_t b) const
{
    // Positions past the signed range cannot lie in any mark.
    if (a > std::uint64_t(INT64_MAX) || b > std::uint64_t(INT64_MAX))
        return false;
    return isInRange(std::int64_t(a)) && isInRange(std::int64_t(b));
}

// Both ranges are treated as closed, so touching ends count: a mark 10..20 and a line at posMemory
// 20 with len 5 intersect. A line with lenConsumed 0 never intersects.
bool XRam::intersects(const qel::XLineInfo &line) const
{
    if (!isValid() || line.lenConsumed == 0)
        return false;
    const std::int64_t lineStart = line.posMemory;
    const std::int64_t lineEnd = line.posMemory + std::int64_t(line.len);
    return start <= lineEnd && lineStart <= end;
}

void XRam::set_mark_contents(const XRam &other)
{
    start = other.start;
    end = other.end;
    color = other.color;
}

QString XRam::asShortForm() const
{
    if (!isValid())
        return QStringLiteral("{}");
    if (is_search_result_NOT())
        return xformat("{ NOT - $/$=$ }", start, end, end - start);
    return xformat("{ $/$=$ }", start, end, end - start);
}

QString XRam::toString() const
{
    if (!isValid())
        return xformat("{ id:$, status NOT VALID }", category);
    return xformat("{  id:$, start:$, end:$, len:$ }", category, start, end, end - start);
}

} // namespace find
} // namespace qel
