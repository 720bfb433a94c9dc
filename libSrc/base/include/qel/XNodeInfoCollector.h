#pragma once

#include "qel/BaseExport.h"

#include <QString>

namespace qel {

class XNode;

// Provides the display text of a node for tree views.
class BASE_EXPORT XNodeInfoCollector
{
public:
    virtual ~XNodeInfoCollector();
    virtual void collectXNodeContents() {}
    virtual QString toString() const = 0;
    virtual void setNode(XNode *node) = 0;
};

} // namespace qel
