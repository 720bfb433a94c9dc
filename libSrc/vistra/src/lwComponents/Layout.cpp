/*
 * Shared code for the row and column layouts of a Panel. prefSizeAlong sums the visible children's
 * preferred sizes along the axis, takes the largest across it and adds the owner's margins.
 * layoutAlong places visible children one after another from the leading margin and adds extra to
 * those allowed to grow.
 */
#include "qel/vistra/lw/Layout.h"

#include "qel/vistra/lw/Panel.h"

#include <algorithm>

namespace qel {
namespace LW {

Layout::~Layout() = default;

QSize Layout::prefSizeAlong(bool horizontal) const
{
    const QMargins m = m_owner->margins();
    const std::vector<Component *> &children = m_owner->children();
    const int n = int(children.size());
    int along = 0;
    int across = 0;
    for (int i = 0; i < n; ++i) {
        const Component *c = children[std::size_t(i)];
        if (!c->is_visible())
            continue;
        const QSize s = c->prefSize();
        along += horizontal ? s.width() : s.height();
        across = std::max(across, horizontal ? s.height() : s.width());
        // Counted against every child, invisible ones too.
        if (i < n - 1)
            along += m_distance;
    }
    // For a row with children of 30 by 10 and 20 by 15, distance 5 and margins of 2, the result is
    // 2+30+5+20+2 = 59 wide and 15+4 = 19 tall.
    if (horizontal)
        return QSize(m.left() + along + m.right(), across + m.top() + m.bottom());
    return QSize(across + m.left() + m.right(), m.top() + along + m.bottom());
}

void Layout::layoutAlong(bool horizontal, const QSize &extra)
{
    const QMargins m = m_owner->margins();
    int pos = horizontal ? m.left() : m.top();
    for (Component *c : m_owner->children()) {
        if (!c->is_visible())
            continue;
        QSize s = c->prefSize();
        // Each growing child gets the full per-grower share that ContentPanel computed from the
        // count of all growers.
        if (c->is_can_grow_width())
            s.rwidth() += extra.width();
        if (c->is_can_grow_height())
            s.rheight() += extra.height();
        const QPoint topLeft = horizontal ? QPoint(pos, m.top()) : QPoint(m.left(), pos);
        c->setBounds(QRect(topLeft, s));
        if (c->isPanel()) {
            auto *p = static_cast<Panel *>(c);
            // A nested panel lays out its own children with the same per-grower extra.
            p->do_layout(extra);
            // Wider by what its growing children took; the next child does not move for it.
            const QSize grown(s.width() + p->count_can_grow_width() * extra.width(),
                s.height() + p->count_can_grow_height() * extra.height());
            c->setBounds(QRect(topLeft, grown));
        }
        pos += (horizontal ? s.width() : s.height()) + m_distance;
    }
}

} // namespace LW
} // namespace qel
