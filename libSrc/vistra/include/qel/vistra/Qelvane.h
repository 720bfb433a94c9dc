#pragma once

#include "qel/XNode.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

// The root node of a program's configuration tree.
class VISTRA_EXPORT Qelvane : public XNode
{
public:
    Qelvane();
};

} // namespace qel
