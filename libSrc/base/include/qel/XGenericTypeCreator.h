#pragma once

#include "qel/BaseExport.h"
#include "qel/XmlNodeCreator.h"

namespace qel {

// The node factory for node-type descriptions: "XGenericTypes", "Child" and
// "Attr" elements become their classes, every other element a plain node.
class BASE_EXPORT XGenericTypeCreator : public XmlNodeCreator
{
public:
    XGenericTypeCreator() = default;
    ~XGenericTypeCreator() override;

    XNode *create(const QString &type) override;
};

} // namespace qel
