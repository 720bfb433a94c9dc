/*
 * Supplies a shared standard collector whose text is the held node's tree-view string, or empty
 * without a node.
 */
#include "qel/XNodeInfoCollectorStandard.h"

#include "qel/XNode.h"

namespace qel {

XNodeInfoCollectorStandard XNodeInfoCollectorStandard::collectorStandard;

QString XNodeInfoCollectorStandard::toString() const
{
    return m_node ? m_node->toStringForQTreeView() : QString();
}

} // namespace qel
