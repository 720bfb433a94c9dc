/*
 * Creates XNodeGui nodes: create hands each new node, with its type set, out as an XNode, and the
 * caller owns it.
 */
#include "qel/vistra/CreatorXNodeGui.h"

#include "qel/Logger.h"
#include "qel/vistra/XNodeGui.h"

namespace qel {

CreatorXNodeGui::~CreatorXNodeGui() = default;

XNode *CreatorXNodeGui::create(const QString &type)
{
    return createNodeGui(type);
}

QString CreatorXNodeGui::toString() const
{
    return QStringLiteral("CreatorXNodeGui");
}

XNodeGui *CreatorXNodeGui::createNodeGui(const QString &type)
{
    logTest("CreatorXNodeGui::createNodeGui, strType '$'", type);
    auto *node = new XNodeGui();
    node->setType(type);
    return node;
}

} // namespace qel
