#pragma once

#include <QIcon>

namespace qel {

class XNode;

// Gives a node of the XML tree an icon of its own; a null icon keeps the
// icon of the node's type. Owners never delete a mapper through this type.
struct IconMapper
{
    virtual QIcon getIcon(const XNode *node) = 0;

protected:
    ~IconMapper() = default;
};

} // namespace qel
