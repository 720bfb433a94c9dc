#pragma once

#include "qel/Attr.h"
#include "qel/XGenericTypeCreator.h"
#include "qel/XNode.h"

#include <QString>

#include <memory>

namespace kit {

// A field description parsed with the type-description node factory, so its
// "Attr" elements are Attr nodes.
inline std::unique_ptr<qel::XNode> parseDescription(const QString &xml)
{
    qel::XGenericTypeCreator creator;
    return std::unique_ptr<qel::XNode>(qel::XNode::parseString(xml, &creator));
}

// A plain node (data nodes, or a description read without the factory).
inline std::unique_ptr<qel::XNode> parsePlain(const QString &xml)
{
    return std::unique_ptr<qel::XNode>(qel::XNode::parseString(xml));
}

// The first child as an Attr, or null.
inline const qel::Attr *firstAttr(const qel::XNode *node)
{
    return node && node->hasChildren() ? dynamic_cast<const qel::Attr *>(node->children().first()) : nullptr;
}

} // namespace kit
