#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XLabel.h"

namespace qel {

// An empty label that takes up the free space of a panel row or column, so
// that the widgets on either side are pushed apart.
class VISTRA_EXPORT XSpacer : public XLabel
{
public:
    XSpacer();
};

} // namespace qel
