/*
 * Keeps the tree's visible rows as a flat vector of owned XMLFlatNode pointers in display order,
 * where an expanded row is followed by the rows of its children. Rows are found by linear search,
 * by pointer or by the XNode they wrap. They are freed by clearRows, which the destructor calls.
 */
#include "qel/vistra/ModelXMLFlatNodes.h"

#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/XMLFlatNode.h"

#include <algorithm>
#include <stack>

namespace qel {

ModelXMLFlatNodes::~ModelXMLFlatNodes()
{
    clearRows();
}

XMLFlatNode *ModelXMLFlatNodes::getAt(int index) const
{
    if (index < 0 || index >= count()) {
        logError("ModelFlatNodes::getAt, index problem:$", index);
        return nullptr;
    }
    return rows[std::size_t(index)];
}

XMLFlatNode *ModelXMLFlatNodes::getAtNode(const XNode *node) const
{
    for (XMLFlatNode *row : rows)
        if (row->node == node)
            return row;
    return nullptr;
}

int ModelXMLFlatNodes::indexOf(const XMLFlatNode *row) const
{
    if (!row) {
        logWarn("ModelFlatNodes::indexOf, fNode == nullptr");
        return -1;
    }
    const auto found = std::find(rows.begin(), rows.end(), row);
    if (found == rows.end()) {
        logWarn("ModelFlatNodes::indexOf, index == $", -1);
        return -1;
    }
    return int(found - rows.begin());
}

int ModelXMLFlatNodes::indexOfNode(const XNode *node) const
{
    const XMLFlatNode *row = getAtNode(node);
    return row ? indexOf(row) : -1;
}

void ModelXMLFlatNodes::expand(XMLFlatNode *row)
{
    if (!row) {
        logError("ModelFlatNodes::expand - fNode == nullptr");
        return;
    }
    // An already expanded row returns here, so its children are never inserted twice; only direct
    // children are added, each as a new collapsed row.
    if (!row->isCollapsed())
        return;
    const int index = indexOf(row);
    if (index < 0)
        return;
    row->setCollapsed(false);
    // All children go in at once, so the rows below move a single time.
    const XNode::NodeList &children = row->node->children();
    std::vector<XMLFlatNode *> added;
    added.reserve(std::size_t(children.size()));
    for (XNode *child : children)
        added.push_back(new XMLFlatNode(child));
    rows.insert(rows.begin() + index + 1, added.begin(), added.end());
}

void ModelXMLFlatNodes::expand(XNode *node)
{
    if (!node) {
        logError("ModelFlatNodes::expand, nExpand == null");
        return;
    }
    // Nodes are expanded in the order the stack yields them, and each expansion must create the
    // row of the next node; the walk stops at the first node that has no row.
    std::stack<XNode *> chain = node->getStackToRoot();
    while (!chain.empty()) {
        XMLFlatNode *row = getAtNode(chain.top());
        chain.pop();
        if (!row)
            return;
        expand(row);
    }
}

void ModelXMLFlatNodes::selectNode(const XNode *node, bool on)
{
    if (!node) {
        logError("ModelFlatNodes::selectNode, node == nullptr");
        return;
    }
    if (XMLFlatNode *row = getAtNode(node))
        row->setSelected(on);
}

void ModelXMLFlatNodes::selectAllRows(bool on)
{
    for (XMLFlatNode *row : rows)
        row->setSelected(on);
}

void ModelXMLFlatNodes::clearRows()
{
    // Only the rows are deleted here, not the XNodes they point to.
    for (XMLFlatNode *row : rows)
        delete row;
    rows.clear();
}

void ModelXMLFlatNodes::addRow(XNode *node)
{
    rows.push_back(new XMLFlatNode(node));
}

} // namespace qel
