#pragma once

#include "qel/vistra/VistraExport.h"

namespace qel {

class XPainter;

// A grid a 2D view draws over its contents, in view coordinates. Enabled when made.
class VISTRA_EXPORT XGrid
{
public:
    XGrid() = default;
    virtual ~XGrid();

    virtual void draw(XPainter &painter) = 0;

    bool is_enabled() const { return m_enabled; }
    void set_enabled(bool on) { m_enabled = on; }

private:
    bool m_enabled = true;
};

} // namespace qel
