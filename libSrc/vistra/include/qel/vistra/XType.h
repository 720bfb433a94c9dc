#pragma once

#include "qel/vistra/VistraExport.h"

#include <QIcon>

namespace qel {

class XNode;

// The look record of one node type: the element describing the type (not
// owned) and the icon resolved for it (null until first asked for).
struct VISTRA_EXPORT XType
{
    explicit XType(XNode *description = nullptr)
        : node(description)
    {
    }

    XNode *node;
    QIcon icon;
};

} // namespace qel
