#pragma once

#include "qel/vistra/VistraExport.h"

#include <stack>

namespace qel {

class XNode;

// A copy of the whole document taken before a change, and the child indices
// from its root down to the node selected then. The stack owns the copy.
struct VISTRA_EXPORT UndoItem
{
    XNode *root = nullptr;
    std::stack<int> position;
};

} // namespace qel
