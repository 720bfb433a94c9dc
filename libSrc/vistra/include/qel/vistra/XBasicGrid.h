#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XGrid.h"

namespace qel {

// Black lines every `spacing` view units out to `extent` in both directions,
// width 1, and the two axes through the origin, width 3.
class VISTRA_EXPORT XBasicGrid : public XGrid
{
public:
    XBasicGrid() = default;
    XBasicGrid(double spacing, double extent) : m_spacing(spacing), m_extent(extent) {}

    void draw(XPainter &painter) override;

    double spacing() const { return m_spacing; }
    double extent() const { return m_extent; }

    // Lines per direction and side at most; a finer grid draws its axes only,
    // so a tiny spacing cannot stall the GUI thread.
    static constexpr int MAX_LINES = 100000;

private:
    double m_spacing = 100.0;
    double m_extent = 3000.0;
};

} // namespace qel
