/*
 * Each create call makes a new heap XNode carrying the given type; show and toString give only the
 * class name.
 */
#include "qel/XmlNodeCreator.h"

#include "qel/Logger.h"
#include "qel/XNode.h"

namespace qel {

XmlNodeCreator::~XmlNodeCreator() = default;

XNode *XmlNodeCreator::create(const QString &type)
{
    XNode *node = new XNode;
    node->setType(type);
    return node;
}

void XmlNodeCreator::show(unsigned indentation) const
{
    logDebugIndented(indentation, "$", toString());
}

QString XmlNodeCreator::toString() const
{
    return QStringLiteral("XmlNodeCreator");
}

} // namespace qel
