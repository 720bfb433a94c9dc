/*
 * Stores one node pointer through setNode and answers toString from it; the shared static instance
 * serves callers that keep no collector of their own.
 */
#pragma once

#include "qel/XNodeInfoCollector.h"

namespace qel {

// The standard display text: the node's toStringForQTreeView().
class BASE_EXPORT XNodeInfoCollectorStandard : public XNodeInfoCollector
{
public:
    XNodeInfoCollectorStandard() = default;
    XNodeInfoCollectorStandard(const XNodeInfoCollectorStandard &) = default;

    QString toString() const override;
    void setNode(XNode *node) override { m_node = node; }

    // One instance for all users, so a setNode call on it changes the node every caller sees.
    static XNodeInfoCollectorStandard collectorStandard;

private:
    // Only stored by setNode, never deleted here; null until the first setNode call.
    XNode *m_node = nullptr;
};

} // namespace qel
