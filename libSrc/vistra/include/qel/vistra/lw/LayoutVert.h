#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/lw/Layout.h"

namespace qel {
namespace LW {

// Children from top to bottom, laid out in one column.
class VISTRA_EXPORT LayoutVert : public Layout
{
public:
    explicit LayoutVert(Panel *owner) : Layout(owner) {}
    QSize prefSize() const override;
    void do_layout(const QSize &extra) override;
};

} // namespace LW
} // namespace qel
