#pragma once

#include "qel/vistra/VistraExport.h"

#include <QSize>

namespace qel {
namespace LW {

class Panel;

// Arranges the children of its panel inside the panel's margins, `distance`
// pixels apart.
class VISTRA_EXPORT Layout
{
public:
    // 1 builds the same horizontal layout as 0.
    enum TypeLayout : int { LAYOUT_HORZ = 0, LAYOUT_HORZ_1 = 1 };

    explicit Layout(Panel *owner) : m_owner(owner) {}
    Layout(const Layout &) = delete;
    Layout &operator=(const Layout &) = delete;
    virtual ~Layout();

    virtual QSize prefSize() const = 0;
    // `extra` is added to every child that can grow in that direction.
    virtual void do_layout(const QSize &extra) = 0;

    Panel *owner() const { return m_owner; }
    int distance() const { return m_distance; }
    void setDistance(int distance) { m_distance = distance; }

protected:
    friend class Panel;
    // Shared by both directions; `horizontal` chooses the main axis.
    QSize prefSizeAlong(bool horizontal) const;
    void layoutAlong(bool horizontal, const QSize &extra);

    Panel *m_owner = nullptr;
    int m_distance = 10;
};

} // namespace LW
} // namespace qel
