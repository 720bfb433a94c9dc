/*
 * Maps the types "Child", "Attr" and "XGenericTypes" to their own classes and all others to a
 * plain XNode, then stamps the type on the node. Parsed descriptions therefore have the classes
 * that Scheme and XGenericTypes test with dynamic_cast.
 */
#include "qel/XGenericTypeCreator.h"

#include "qel/Attr.h"
#include "qel/Child.h"
#include "qel/XGenericTypes.h"

namespace qel {

XGenericTypeCreator::~XGenericTypeCreator() = default;

XNode *XGenericTypeCreator::create(const QString &type)
{
    XNode *node;
    if (type == QLatin1String("Child"))
        node = new Child;
    else if (type == QLatin1String("Attr"))
        node = new Attr;
    else if (type == QLatin1String("XGenericTypes"))
        node = new XGenericTypes;
    else
        node = new XNode;
    node->setType(type);
    return node;
}

} // namespace qel
