#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XPanelStacked.h"

namespace qel {

class XLabel;

// An overlay panel with an empty label (the glass) laid over its other children.
class VISTRA_EXPORT XPanelStackedGlas : public XPanelStacked
{
public:
    XPanelStackedGlas();

    // The glass: on top of every child added so far, growable, so it covers
    // the whole area from the next placement on.
    XLabel *create_glass_label();
};

} // namespace qel
