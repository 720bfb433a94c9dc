/*
 * Draws an XNode tree as a one-column list of rows, using ModelXMLFlatNodes for the visible rows,
 * an XRendererLine to draw each row and an XMLTreeConfig for borders and colours. Mouse, wheel and
 * resize listeners set in the constructor drive selection, hover, drag and drop, zoom and
 * scrolling through a scroll pane that must be attached before mouse input arrives. Selection is
 * kept twice, as flags on visible rows and as vSelection, a list of nodes. Hover and drag marks
 * are row pointers and must be cleared before rows are deleted.
 */
#include "qel/vistra/XMLTreeComponent.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNodeInfoCollectorStandard.h"
#include "qel/vistra/ModelXMLFlatNodes.h"
#include "qel/vistra/XClipboard.h"
#include "qel/vistra/XMLFlatNode.h"
#include "qel/vistra/XMLTreeConfig.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XWheelEvent.h"

#include <QPaintEvent>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace qel {

namespace {

constexpr int FONT_SIZE_DEFAULT = 14;
constexpr int ZOOM_MAX_BEFORE_STEP = 64;
constexpr int ZOOM_MIN_BEFORE_STEP = 6;

} // namespace

// Gives, for example, 'Selection 2 Nodes {item@a, list}': type@name for named nodes and the bare
// type otherwise. The count covers every entry, null ones included, while the list skips nulls.
QString xNodeSelectionAsString(const XNodeSelectionEvent &event)
{
    QStringList entries;
    for (const XNode *node : event.nodes) {
        if (!node)
            continue;
        const QString name = node->getName();
        entries.append(name.isEmpty() ? node->getType() : node->getType() + QLatin1Char('@') + name);
    }
    return QStringLiteral("Selection %1 Nodes {%2}").arg(event.nodes.size()).arg(entries.join(QStringLiteral(", ")));
}

XMLTreeComponent::XMLTreeComponent()
    : model(new ModelXMLFlatNodes)
    , renderer(new XRendererLine(this))
    , collector(&XNodeInfoCollectorStandard::collectorStandard)
{
    QWidget::setFont(XTools::getMonoFont(FONT_SIZE_DEFAULT));
    listenerMousePress += [this](const XMouseEvent &e) { mousePress(e); };
    listenerMouseRelease += [this](const XMouseEvent &e) { mouseRelease(e); };
    listenerMouseMove += [this](const XMouseEvent &e) { mouseMove(e); };
    listenerMouseDrag += [this](const XMouseEvent &e) { mouseDrag(e); };
    listenerMouseDoubleClick += [this](const XMouseEvent &e) {
        const int index = indexFromMouse(e.pos());
        if (validRow(index))
            doubleClick(index, e.isControl());
    };
    // Wheel scrolling is ignored while any modifier is held, which leaves control plus wheel for
    // zoom; one wheel step moves one row.
    listenerWheel += [this](const XWheelEvent &e) {
        if (XTools::modifier() != 0 || !scrollPane)
            return;
        // Turning towards the user shows the rows further down.
        scrollPane->scrollRelative(e.isNegative() ? 1 : -1);
    };
    listenerWheelDirection += [this](bool forward) {
        if (XTools::is_modifier_control())
            zoom(forward);
    };
    // Only leaving the widget clears the hover mark, so no row stays highlighted while the mouse
    // is outside.
    listenerEnter += [this](const XEnterEvent &e) {
        if (!e.isExitedComponent())
            return;
        clearMouseOver();
        update();
    };
    listenerResize += [this](const XResizeEvent &) { updateScrollDimension(); };
}

XMLTreeComponent::~XMLTreeComponent()
{
    const bool debug = XTools::isDebug();
    if (debug)
        logDebug("XTreeComponent::~XTreeComponent");
    delete model;
    delete renderer;
    // The configuration is deleted only when ownsCfg shows the component took it over.
    if (ownsCfg && _cfg) {
        if (debug)
            logDebug("XTreeComponent::~XTreeComponent, _cfg");
        delete _cfg;
    }
}

int XMLTreeComponent::getRows() const { return model->count(); }

int XMLTreeComponent::getColumns() const { return 1000; }

unsigned XMLTreeComponent::getLinesPerClientRect() const
{
    if (!renderer) {
        logError("XTreeComponent::getLinesPerClientRect, !XRendererLine");
        return 30;
    }
    const int borders = _cfg ? _cfg->borderBottom + _cfg->borderTop : 0;
    const int step = get_line_height() + (_cfg ? _cfg->lineDist : 0);
    // The +1 counts a partly shown row at the bottom. For example, height 200, borders of 10 and a
    // step of 20 (line height 18 plus lineDist 2) give 190 / 20 + 1 = 10 rows.
    const int lines = (height() - borders) / std::max(1, step) + 1;
    return unsigned(std::max(1, lines));
}

bool XMLTreeComponent::validRow(int index) const { return index >= 0 && index < model->count(); }

void XMLTreeComponent::clearMouseOver()
{
    if (rowMouseOver)
        rowMouseOver->setMouseOver(false);
    rowMouseOver = nullptr;
}

void XMLTreeComponent::clearDragOver()
{
    if (rowDragOver)
        rowDragOver->setDragOver(false);
    rowDragOver = nullptr;
}

void XMLTreeComponent::updateScrollDimension()
{
    if (scrollPane)
        scrollPane->updateScrollDimension();
}

// ---- document, folding ------------------------------------------------------

void XMLTreeComponent::showXMLNode(const XNode *node)
{
    root = const_cast<XNode *>(node);
    // Hover and drag marks point at rows that clearRows is about to delete, so they are dropped
    // first; the new root shows as one collapsed row.
    clearMouseOver();
    clearDragOver();
    model->clearRows();
    vSelection.clear();
    if (root)
        model->addRow(root);
    updateScrollDimension();
    updateWidget2D();
    if (root)
        listener_root.fire(root);
}

bool XMLTreeComponent::hasContents() const { return model->count() > 0; }

bool XMLTreeComponent::hasNode(XNode *node) const
{
    if (!node) {
        logWarn("XTreeComponent::hasNode, nSel == nullptr");
        return false;
    }
    if (!root) {
        logWarn("XTreeComponent::hasNode, nRoot == nullptr");
        return false;
    }
    // A node belongs to the shown tree when its root is the shown root, whether or not it has a
    // row.
    return node->root() == root;
}

bool XMLTreeComponent::containsNodeRecursive(const XNode *node) const
{
    if (!node || !root)
        return false;
    return root->containsNodeRecursive(node);
}

void XMLTreeComponent::expand(XNode *node, bool on)
{
    clearMouseOver();
    if (on)
        model->expand(node);
    else
        collapse(node);
    updateScrollDimension();
    updateWidget2D();
}

void XMLTreeComponent::expand(XMLFlatNode *row) { model->expand(row); }

void XMLTreeComponent::collapseRoot()
{
    if (root)
        collapse(root);
}

void XMLTreeComponent::collapse(XNode *node)
{
    QEL_CHECK_NULL(node);
    clearMouseOver();
    const int index = model->indexOfNode(node);
    if (index < 0) {
        logWarn("XTreeComponent::collapse, n not found");
        return;
    }
    if (model->getAt(index)->isCollapsed()) {
        logWarn("XTreeComponent::collapse, n already collapsed");
        return;
    }
    fold(index);
}

void XMLTreeComponent::fold(int index)
{
    // Hover and drag marks may point into rows about to be deleted, so they are cleared first.
    // vSelection holds nodes, not rows, and keeps them.
    clearMouseOver();
    clearDragOver();
    XMLFlatNode *row = model->getAt(index);
    const int depth = row->node->getDepth();
    auto &rows = model->rows;
    const auto first = rows.begin() + index + 1;
    auto last = first;
    // The displayed descendants are the rows right after this one with greater depth. For example,
    // depths 0,1,2,2,1 with index 1 remove the two depth-2 rows and stop at the next depth-1 row.
    while (last != rows.end() && (*last)->node->getDepth() > depth)
        ++last;
    for (auto it = first; it != last; ++it)
        delete *it;
    rows.erase(first, last);
    row->setCollapsed(true);
    updateScrollDimension();
    updateWidget2D();
}

// ---- selection --------------------------------------------------------------

void XMLTreeComponent::select(XNode *node, bool sel, bool fire)
{
    QEL_CHECK_NULL(node);
    // The row flag changes only when the node is visible, but vSelection is updated either way and
    // never holds a node twice.
    if (XMLFlatNode *row = model->getAtNode(node))
        row->setSelected(sel);
    updateWidget2D();
    logTest("XTreeComponent::select");
    const auto found = std::find(vSelection.begin(), vSelection.end(), node);
    if (sel && found == vSelection.end())
        vSelection.push_back(node);
    else if (!sel && found != vSelection.end())
        vSelection.erase(found);
    if (fire)
        fireSelection(nullptr);
}

void XMLTreeComponent::selectAll(bool sel, bool fire)
{
    model->selectAllRows(sel);
    updateWidget2D();
    if (fire)
        fireSelection(nullptr);
    vSelection.clear();
    if (sel)
        for (const XMLFlatNode *row : model->rows)
            vSelection.push_back(row->node);
}

void XMLTreeComponent::clearSelection()
{
    logDebug("XTreeComponent::clearSelection");
    vSelection.clear();
}

// Returns a node only when exactly one is selected; none or several give nullptr.
XNode *XMLTreeComponent::getSelectedNode() const { return vSelection.size() == 1 ? vSelection.front() : nullptr; }

void XMLTreeComponent::fireSelection(QMouseEvent *event)
{
    std::vector<XNode *> nodes;
    // The event is built from row flags, so selected nodes in folded parts of the tree are not
    // reported.
    for (const XMLFlatNode *row : model->rows)
        if (row->isSelected())
            nodes.push_back(row->node);
    listener_selection.fire(XNodeSelectionEvent(this, event, std::move(nodes)));
}

void XMLTreeComponent::saveSelectedNode(XNode *node)
{
    if (!root)
        return;
    // The position is a stack of ints that getNodePosition fills and nodeFromStackPos turns back
    // into a node under root. With a null node the single selected node is used, and nothing is
    // saved for none or several.
    savedPosition = std::stack<int>();
    if (!node) {
        if (vSelection.size() != 1)
            return;
        node = vSelection.front();
    }
    node->getNodePosition(savedPosition);
}

void XMLTreeComponent::restoreSelectedNode()
{
    if (!root || savedPosition.empty())
        return;
    XNode *node = root->nodeFromStackPos(savedPosition);
    // The saved position is used only once. Restoring expands the node's ancestors so it gets a
    // row, then selects the node and fires the selection.
    savedPosition = std::stack<int>();
    if (!node)
        return;
    clearMouseOver();
    model->expand(node);
    updateScrollDimension();
    updateWidget2D();
    select(node, true, true);
}

void XMLTreeComponent::scrollTo(XNode *node)
{
    QEL_CHECK_NULL(node);
    const int index = model->indexOfNode(node);
    if (index < 0)
        return;
    updateWidget2D();
    const int v = getPosV();
    // Scrolls only when the row lies outside the shown window [v, v + rows); for example, with v
    // 10 and 10 rows, rows 10 to 19 stay in place.
    const int end = std::min<long long>(model->count(), (long long)v + getLinesPerClientRect());
    if ((index < v || index >= end) && scrollPane)
        scrollPane->scrollToPosV(index);
}

QRect XMLTreeComponent::nodeRect(const XNode *node) const
{
    const int index = node ? model->indexOfNode(node) : -1;
    if (index < 0)
        return QRect();
    const int top = _cfg ? _cfg->borderTop : 0;
    const int step = get_line_height() + (_cfg ? _cfg->lineDist : 0);
    // Computed in 64 bits and clamped so that a row far off screen cannot overflow int, with a
    // negative scroll position counted as 0. For example, borderTop 5, a step of 20, index 12 and
    // position 10 give y 45.
    const std::int64_t y = top + (std::int64_t(index) - std::max(0, getPosV())) * std::max(1, step);
    return QRect(0, int(std::clamp<std::int64_t>(y, INT_MIN / 2, INT_MAX / 2)), width(), get_line_height());
}

void XMLTreeComponent::moveNode(XNode *node, STACKING how)
{
    if (!node) {
        logWarn("XTreeComponent::moveNode, nSel == nullptr");
        return;
    }
    if (!root || node->root() != root) {
        logWarn("XTreeComponent::moveNode, nSel not within this object");
        return;
    }
    XNode *parent = node->parent();
    if (!parent) {
        logWarn("XTreeComponent::moveNode, nParent == nullptr");
        return;
    }
    // After the reorder the root is folded, which drops every row below it. The parent's chain is
    // then expanded again so the rows show the new order, and the moved node is selected with an
    // event.
    parent->moveWithinStack(node, how);
    clearMouseOver();
    const XMLFlatNode *rootRow = model->getAtNode(root);
    if (rootRow && !rootRow->isCollapsed())
        collapse(root);
    updateScrollDimension();
    updateWidget2D();
    model->expand(parent);
    updateScrollDimension();
    select(node, true, true);
    update();
}

// ---- look -------------------------------------------------------------------

void XMLTreeComponent::setCfg(XMLTreeConfig *cfg, bool owns)
{
    QEL_CHECK_NULL(cfg);
    // The old configuration is deleted only when it is owned and differs from the new one, so
    // passing the current one again keeps it alive.
    if (ownsCfg && _cfg && _cfg != cfg)
        delete _cfg;
    _cfg = cfg;
    ownsCfg = owns;
    update();
}

void XMLTreeComponent::configFromXML(XNode *node)
{
    auto *cfg = new XMLTreeConfig;
    if (node)
        cfg->fromXML(node);
    // The new configuration is always owned; with a null node it keeps its defaults.
    if (ownsCfg)
        delete _cfg;
    _cfg = cfg;
    ownsCfg = true;
    update();
}

void XMLTreeComponent::setFont(const QFont &font)
{
    if (XTools::isDebug())
        logDebug("XMLTreeComponent::setFont");
    QWidget::setFont(font);
    update();
}

int XMLTreeComponent::get_line_height() const
{
    return XTools::fontSize(this, FONT_SIZE_DEFAULT) + 4;
}

void XMLTreeComponent::zoom(bool forward)
{
    int size = XTools::fontSize(this, 12);
    // For example, size 64 grows to 65 and 65 then stays; size 6 shrinks to 5 and 5 then stays.
    if (forward && size <= ZOOM_MAX_BEFORE_STEP)
        ++size;
    else if (!forward && size >= ZOOM_MIN_BEFORE_STEP)
        --size;
    else
        return;
    setFont(XTools::getMonoFont(size));
}

void XMLTreeComponent::setRendererLine(XRendererLine *r)
{
    QEL_CHECK_NULL(r);
    // The component owns the renderer and deletes the one it replaces, unless the same one is
    // passed again.
    if (r != renderer)
        delete renderer;
    renderer = r;
    update();
}

void XMLTreeComponent::setIconMapper(IconMapper *mapper)
{
    if (renderer)
        renderer->setIconMapper(mapper);
}

IconMapper *XMLTreeComponent::getIconMapper() const { return renderer ? renderer->getIconMapper() : nullptr; }

void XMLTreeComponent::setIconRenderer(const XRendererLine::IconRenderer &f)
{
    if (renderer)
        renderer->setIconRenderer(f);
}

// ---- painting ---------------------------------------------------------------

void XMLTreeComponent::paintEvent(QPaintEvent *e)
{
    // Nothing is painted, not even the background, until a configuration is set.
    if (!_cfg)
        return;
    const QRect r = e->rect().adjusted(0, 0, -1, -1);
    XPainter painter(this);
    painter.setFont(font());
    painter.fillRect(r, _cfg->groundFor(this));
    const int count = model->count();
    if (count > 0 && renderer) {
        // Rows are clipped to the area inside the borders, and only the rows from the scroll
        // position to the end of the client rect are drawn, each one step below the last.
        painter.setClipRect(r.adjusted(_cfg->borderLeft, _cfg->borderTop, -_cfg->borderRight, -_cfg->borderBottom));
        painter.setPen(_cfg->textFor(this));
        const int v = scrollPane ? getPosV() : 0;
        const int p = scrollPane ? getPosH() : 0;
        const int h = get_line_height();
        const int end = int(std::min<long long>(count, (long long)v + getLinesPerClientRect()));
        const QPoint mouse = getCurrentMousePos();
        int y = _cfg->borderTop;
        for (int i = std::max(0, v); i < end; ++i) {
            const QRect line(_cfg->borderLeft - p, y, width(), h);
            // Only model row 0, which holds the root, gets LINE_POS_FIRST.
            renderer->drawLine(painter, r, line, mouse, i == 0 ? LINE_POS_FIRST : LINE_POS_OTHER, i);
            y += h + _cfg->lineDist;
        }
    }
    if (rowDragOver) {
        painter.setClipping(false);
        painter.fillRect(r, QColor(255, 0, 0, 20));
    }
}

// ---- mouse ------------------------------------------------------------------

int XMLTreeComponent::indexFromMouse(const QPoint &p)
{
    QEL_CHECK_NULL(scrollPane);
    const int top = _cfg ? _cfg->borderTop : 0;
    const int step = get_line_height() + (_cfg ? _cfg->lineDist : 0);
    // C++ division truncates toward zero, so points less than one step above the top border still
    // map to row posV. The result can also lie past the last row, so callers check it with
    // validRow.
    return getPosV() + (p.y() - top) / std::max(1, step);
}

void XMLTreeComponent::mousePress(const XMouseEvent &e)
{
    if (model->count() == 0)
        return;
    const int index = indexFromMouse(e.pos());
    if (e.isLeftButton(true) || e.isRightButton(true)) {
        if (validRow(index)) {
            XMLFlatNode *row = model->getAt(index);
            const bool multi = flagMultiSelection.load();
            // Without control, or with multi-selection off, the click selects this row alone.
            // Control with shift copies the node's query instead and leaves the selection as it
            // is; control alone toggles the row.
            if (!e.isControl() || !multi) {
                model->selectAllRows(false);
                row->setSelected(true);
                vSelection.assign(1, row->node);
            } else if (e.isShift()) {
                const QString query = row->node->getQuery();
                XClipboard::setText(query);
                logInfo("Copied to clipboard: '$'", query);
                logInfo("Address of selected XNode: $",
                    QStringLiteral("0x") + QString::number(quintptr(row->node), 16));
            } else {
                row->setSelected(!row->isSelected());
                const auto found = std::find(vSelection.begin(), vSelection.end(), row->node);
                if (row->isSelected() && found == vSelection.end())
                    vSelection.push_back(row->node);
                else if (!row->isSelected() && found != vSelection.end())
                    vSelection.erase(found);
            }
        } else if (index >= 0) {
            // A click below the last row clears the selection, while a negative index returns
            // without firing.
            model->selectAllRows(false);
            vSelection.clear();
        } else {
            return;
        }
        update();
        fireSelection(e.event());
        return;
    }
    if (e.isMiddleButton(true)) {
        if (validRow(index))
            listener_middle_click.fire(model->getAt(index)->node);
        else if (index >= model->count())
            logWarn("index:$ out of range:0-$", index, model->count() - 1);
    }
}

// Moves one mark, chosen by the setter, from the previously marked row to the row under p. The row
// is returned only when the mark moved, so listeners fire once per row change; off the rows or on
// the same row the result is nullptr.
XMLFlatNode *XMLTreeComponent::markRowUnder(const QPoint &p, XMLFlatNode *&marked, void (XMLFlatNode::*set)(bool))
{
    const int index = indexFromMouse(p);
    if (!validRow(index))
        return nullptr;
    XMLFlatNode *row = model->getAt(index);
    if (row == marked)
        return nullptr;
    if (marked)
        (marked->*set)(false);
    (row->*set)(true);
    marked = row;
    update();
    return row;
}

void XMLTreeComponent::mouseMove(const XMouseEvent &e)
{
    if (XMLFlatNode *row = markRowUnder(e.pos(), rowMouseOver, &XMLFlatNode::setMouseOver))
        listener_mouse_over.fire(XNodeSelectionEvent(this, e.event(), {row->node}));
}

void XMLTreeComponent::mouseDrag(const XMouseEvent &e)
{
    markRowUnder(e.pos(), rowDragOver, &XMLFlatNode::setDragOver);
}

void XMLTreeComponent::mouseRelease(const XMouseEvent &e)
{
    clearMouseOver();
    clearDragOver();
    update();
    const int index = indexFromMouse(e.pos());
    // Every release over a row tries a drop. A plain click has already selected its row on press,
    // so target equals dragged and nothing happens.
    if (validRow(index))
        dropInternal(index);
}

void XMLTreeComponent::dropInternal(int index)
{
    // A drop needs exactly one selected node, a target row other than that node, and a callback to
    // receive target and dragged.
    if (vSelection.size() != 1) {
        logDebug("XTreeComponent::dropInternal, index:$, vSelection.size() == $", index, vSelection.size());
        return;
    }
    XNode *target = model->getAt(index)->node;
    XNode *dragged = vSelection.front();
    if (target != dragged && dragDropCallback)
        dragDropCallback(target, dragged);
}

void XMLTreeComponent::doubleClick(int index, bool ctrl)
{
    if (!validRow(index)) {
        logError("XTreeComponent::doubleClick, index:$ ?", index);
        return;
    }
    XMLFlatNode *row = model->getAt(index);
    // A control double-click marks only this row as selected and reports it through its own
    // listener; otherwise a row with children toggles between expanded and folded.
    if (ctrl) {
        model->selectAllRows(false);
        updateWidget2D();
        vSelection.clear();
        row->setSelected(true);
        listener_ctrl_double_click.fire(XNodeSelectionEvent(this, nullptr, {row->node}));
        return;
    }
    if (!row->node->hasChildren())
        return;
    if (row->isCollapsed()) {
        model->expand(row);
        updateScrollDimension();
        updateWidget2D();
    } else {
        fold(index);
    }
}

} // namespace qel
