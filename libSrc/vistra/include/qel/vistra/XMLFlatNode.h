#pragma once

#include "qel/AtomicBits.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

class XNode;

// The state bits of one row of the XML tree; bit 0 is not used.
enum FLAT_NODE_STATE : unsigned {
    FLAT_NODE_COLLAPSED = 2,
    FLAT_NODE_MOUSE_OVER = 4,
    FLAT_NODE_DRAG_OVER = 8,
    FLAT_NODE_SELECTED = 16,
};

// One visible row of the XML tree: the node it shows (not owned) and its state.
class VISTRA_EXPORT XMLFlatNode
{
public:
    // A new row is collapsed; the node must not be null.
    explicit XMLFlatNode(XNode *n);
    virtual ~XMLFlatNode();
    XMLFlatNode(const XMLFlatNode &) = delete;
    XMLFlatNode &operator=(const XMLFlatNode &) = delete;

    virtual bool isCollapsed() const;
    virtual void setCollapsed(bool on);
    virtual bool isMouseOver() const;
    virtual bool isDragOver() const;
    virtual void setDragOver(bool on);
    virtual void setMouseOver(bool on);
    virtual bool isSelected() const;
    virtual void setSelected(bool on);

    XNode *node;
    AtomicBits flags;
};

} // namespace qel
