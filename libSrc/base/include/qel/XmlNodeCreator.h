#pragma once

#include "qel/BaseExport.h"

#include <QString>

namespace qel {

class XNode;

// The node factory by element type: the reader, deep copies and node creation
// ask it for every node, so modules get their own node classes. A derived
// creator sets the type of the node it returns.
class BASE_EXPORT XmlNodeCreator
{
public:
    XmlNodeCreator() = default;
    virtual ~XmlNodeCreator();

    // A new parentless node of the given type.
    virtual XNode *create(const QString &type);
    virtual void show(unsigned indentation) const;
    virtual QString toString() const;
};

} // namespace qel
