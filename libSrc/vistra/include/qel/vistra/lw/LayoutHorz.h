#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/lw/Layout.h"

namespace qel {
namespace LW {

// Children from left to right, laid out in one row.
class VISTRA_EXPORT LayoutHorz : public Layout
{
public:
    explicit LayoutHorz(Panel *owner) : Layout(owner) {}
    QSize prefSize() const override;
    void do_layout(const QSize &extra) override;
};

} // namespace LW
} // namespace qel
