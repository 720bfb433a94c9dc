/*
 * Wraps one XNode as a tree row and keeps its collapsed, selected, mouse-over and drag-over states
 * as bits of one flag set.
 */
#include "qel/vistra/XMLFlatNode.h"

#include "qel/XError.h"

namespace qel {

XMLFlatNode::XMLFlatNode(XNode *n)
    : node(n)
    , flags(0)
{
    if (!n)
        nullPointerHandling(__FILE__, __LINE__, "n == NULL");
    // Every row starts collapsed, so expanding a parent shows only its direct children.
    flags.setFlag(FLAT_NODE_COLLAPSED, true);
}

XMLFlatNode::~XMLFlatNode() = default;

bool XMLFlatNode::isCollapsed() const { return flags.isFlag(FLAT_NODE_COLLAPSED); }
void XMLFlatNode::setCollapsed(bool on) { flags.setFlag(FLAT_NODE_COLLAPSED, on); }
bool XMLFlatNode::isMouseOver() const { return flags.isFlag(FLAT_NODE_MOUSE_OVER); }
bool XMLFlatNode::isDragOver() const { return flags.isFlag(FLAT_NODE_DRAG_OVER); }
void XMLFlatNode::setDragOver(bool on) { flags.setFlag(FLAT_NODE_DRAG_OVER, on); }
void XMLFlatNode::setMouseOver(bool on) { flags.setFlag(FLAT_NODE_MOUSE_OVER, on); }
bool XMLFlatNode::isSelected() const { return flags.isFlag(FLAT_NODE_SELECTED); }
void XMLFlatNode::setSelected(bool on) { flags.setFlag(FLAT_NODE_SELECTED, on); }

} // namespace qel
