/*
 * XGenericTypes holds a type description: each direct child describes one type, named by its
 * element type, with Child entries for the children it may hold and Attr entries for the
 * attributes it carries. The queries walk these children directly or through a Scheme built on the
 * fly. checkDescription and checkTypes validate the whole description and stop at the first
 * problem, logging it.
 */
#include "qel/XGenericTypes.h"

#include "qel/Attr.h"
#include "qel/Child.h"
#include "qel/Logger.h"
#include "qel/Scheme.h"
#include "qel/xformat.h"

namespace qel {

XGenericTypes::~XGenericTypes() = default;

QString XGenericTypes::toString() const
{
    const QStringList types = getAllTypes();
    return xformat("XGenericTypes [$]{", types.size()) + types.join(QLatin1Char(',')) + QLatin1Char('}');
}

// In document order, with duplicate types kept.
QStringList XGenericTypes::getAllTypes() const
{
    QStringList types;
    for (const XNode *node : children())
        types << node->getType();
    return types;
}

bool XGenericTypes::hasChildType(const QString &type) const
{
    for (const XNode *node : children())
        if (node->getType() == type)
            return true;
    return false;
}

// The first described type is taken as the type of a document's root.
XNode *XGenericTypes::getTheRootNode() const
{
    if (children().isEmpty()) {
        logWarn("XGenericTypes::getTheRootNode, the description has no types");
        return nullptr;
    }
    return children().first();
}

// When query finds nothing, the Scheme has no owner and isValid reports false.
Scheme XGenericTypes::getScheme(const QString &type) const
{
    Scheme scheme;
    if (const XNode *node = query(type))
        scheme.fromNode(node);
    return scheme;
}

// Only direct entries of the parent's description count. They are matched by the element type
// "Child" and their "type" attribute, not by dynamic class as Scheme does.
bool XGenericTypes::checkTypeRelation(const QString &parentType, const QString &childType) const
{
    const XNode *parentNode = query(parentType);
    if (!parentNode)
        return false;
    for (const XNode *node : parentNode->children())
        if (node->getType() == QLatin1String("Child") && node->getString(QStringLiteral("type")) == childType)
            return true;
    return false;
}

// Every Child entry must name a described type; for example, <Child type="Leaf"/> without a <Leaf>
// entry fails.
bool XGenericTypes::checkDescription() const
{
    QSet<QString> described;
    for (const XNode *node : children())
        described.insert(node->getType());
    for (const XNode *node : children()) {
        Scheme scheme;
        scheme.fromNode(node);
        for (const Child *child : scheme.children()) {
            const QString type = child->getString(QStringLiteral("type"));
            if (!described.contains(type)) {
                logWarn("XGenericTypes::checkDescription, Child type <$> not found within "
                        "<XGenericTypes>...</XGenericTypes>",
                        type);
                return false;
            }
        }
    }
    return true;
}

bool XGenericTypes::checkTypes(const QSet<QString> &knownTypes) const
{
    return checkTypes([&knownTypes](const QString &type) { return knownTypes.contains(type); });
}

// An Attr without a "type" attribute is checked as "string".
bool XGenericTypes::checkTypes(const std::function<bool(const QString &)> &isKnown) const
{
    if (!isKnown)
        nullPointerHandling(__FILE__, __LINE__, "callBack == NULL");
    for (const XNode *node : children()) {
        Scheme scheme;
        scheme.fromNode(node);
        for (const Attr *attr : scheme.attributes()) {
            const QString type = attr->getString(QStringLiteral("type"), QStringLiteral("string"));
            if (!isKnown(type)) {
                logError("XGenericTypes::checkTypes, unknown type '$'", type);
                return false;
            }
        }
    }
    return true;
}

} // namespace qel
