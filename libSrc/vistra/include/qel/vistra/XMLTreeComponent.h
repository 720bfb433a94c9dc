#pragma once

#include "qel/XEventListener.h"
#include "qel/XNode.h"
#include "qel/vistra/BasicScrollChild.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XRendererLine.h"
#include "qel/vistra/XSelectionEvent.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <atomic>
#include <functional>
#include <stack>
#include <vector>

class QMouseEvent;

namespace qel {

class ModelXMLFlatNodes;
class XMLFlatNode;
struct XMLTreeConfig;
class XMouseEvent;
class XNodeInfoCollector;

using XNodeSelectionEvent = XSelectionEvent<XNode *>;

// "Selection 2 Nodes {Book@Rain, Desk}": the count, then each node's type and
// @name when it has one.
VISTRA_EXPORT QString xNodeSelectionAsString(const XNodeSelectionEvent &event);

// An XML document as a painted, foldable list of rows inside an XScrollPane.
// A document starts as its root row alone; a double click folds and unfolds,
// a click selects (Ctrl adds and removes, Ctrl+Shift copies the node's path
// query), one selected row can be dragged onto another (the drop callback
// decides what that means), the wheel scrolls by a row and Ctrl+wheel zooms.
// The component points into the owner's document and never copies or frees
// it. Before it is shown the owner gives it a look (setCfg or configFromXML)
// and builds an XScrollPane around it. GUI thread.
class VISTRA_EXPORT XMLTreeComponent : public BasicScrollChild
{
public:
    using SelectionListener = XEventListener<std::function<void(const XNodeSelectionEvent &)>>;
    using NodeListener = XEventListener<std::function<void(XNode *)>>;
    // (node under the release point, dragged node)
    using DragDropCallback = std::function<void(XNode *, XNode *)>;
    using DropAllowed = std::function<bool(const XNode *, const XNode *)>;

    XMLTreeComponent();
    ~XMLTreeComponent() override;

    int getRows() const override;
    int getColumns() const override;
    unsigned getLinesPerClientRect() const override;

    void showXMLNode(const XNode *node);
    const XNode *rootNode() const { return root; }
    bool hasContents() const;
    // Whether the node belongs to the shown document.
    bool hasNode(XNode *node) const;
    bool containsNodeRecursive(const XNode *node) const;
    // true: unfolds the path from the root down to the node, the node included.
    void expand(XNode *node, bool on);
    void collapseRoot();
    void select(XNode *node, bool sel, bool fire);
    void selectAll(bool sel, bool fire);
    // Empties the selection list; the rows keep their flags.
    void clearSelection();
    // The node of a selection of exactly one, else null.
    XNode *getSelectedNode() const;
    std::vector<XNode *> getSelection() const { return vSelection; }
    // listener_selection with the selected rows' nodes in row order.
    void fireSelection(QMouseEvent *event);
    // Remembers a node's place (null: the single selected node) ...
    void saveSelectedNode(XNode *node);
    // ... and unfolds to it and selects it, once.
    void restoreSelectedNode();
    void scrollTo(XNode *node);
    // Where the node's row is painted in the widget (on screen or not); empty
    // when the node has no row, being folded away or not in the document.
    QRect nodeRect(const XNode *node) const;
    // Moves the node among its siblings; the other branches fold and the moved node is selected.
    void moveNode(XNode *node, STACKING how);

    // The component deletes an owned configuration when it is replaced or at its end.
    void setCfg(XMLTreeConfig *cfg, bool owns);
    // A configuration with the built-in defaults, read from the node when there is one; owned.
    void configFromXML(XNode *node);
    const XMLTreeConfig *getCfg() const { return _cfg; }
    void setFont(const QFont &font);
    int get_line_height() const;

    void setRendererLine(XRendererLine *r);
    XRendererLine *getXRendererLine() const { return renderer; }
    void setIconMapper(IconMapper *mapper);
    IconMapper *getIconMapper() const;
    void setIconRenderer(const XRendererLine::IconRenderer &f);
    // Null: rows show the node's own tree-view text.
    void setXNodeInfoCollector(XNodeInfoCollector *c) { collector = c; }
    XNodeInfoCollector *getXNodeInfoCollector() const { return collector; }
    void setDragDropCallback(const DragDropCallback &f) { dragDropCallback = f; }
    void setFDropAllowed(const DropAllowed &f) { fDropAllowed = f; }
    DropAllowed getFDropAllowed() const { return fDropAllowed; }
    void setInternalDragDropAllowed(bool on) { internalDragDropAllowed = on; }
    bool isInternalDragDropAllowed() const { return internalDragDropAllowed; }
    const ModelXMLFlatNodes *getModel() const { return model; }

    SelectionListener listener_mouse_over;
    SelectionListener listener_selection;
    SelectionListener listener_ctrl_double_click;
    NodeListener listener_root;
    NodeListener listener_middle_click;

protected:
    friend class XRendererLine;

    void paintEvent(QPaintEvent *e) override;

    int indexFromMouse(const QPoint &p);
    void mousePress(const XMouseEvent &e);
    void mouseRelease(const XMouseEvent &e);
    void mouseMove(const XMouseEvent &e);
    void mouseDrag(const XMouseEvent &e);
    void doubleClick(int index, bool ctrl);
    void dropInternal(int index);
    void collapse(XNode *node);
    void expand(XMLFlatNode *row);
    void updateScrollDimension();

    bool internalDragDropAllowed = true;
    std::atomic<bool> flagMultiSelection{true};
    ModelXMLFlatNodes *model;
    XRendererLine *renderer;
    XMLFlatNode *rowMouseOver = nullptr;
    XMLFlatNode *rowDragOver = nullptr;
    XNodeInfoCollector *collector;
    DragDropCallback dragDropCallback;
    DropAllowed fDropAllowed;
    std::vector<XNode *> vSelection;
    XNode *root = nullptr;
    XMLTreeConfig *_cfg = nullptr;
    bool ownsCfg = true;
    std::stack<int> savedPosition;

private:
    bool validRow(int index) const;
    // Removes the hover flag and forgets the row (before rows go away).
    void clearMouseOver();
    void clearDragOver();
    // Deletes the rows below an unfolded row and marks it folded.
    void fold(int index);
    // Moves a row mark (hover or drag-over) to the row under p; the newly
    // marked row, or null when that row has it already or there is none.
    XMLFlatNode *markRowUnder(const QPoint &p, XMLFlatNode *&marked, void (XMLFlatNode::*set)(bool));
    void zoom(bool forward);
};

} // namespace qel
