/*
 * Paints one row of the flat tree. The row's state sets the background and pen, then come the
 * expand sign, the type icon drawn through a replaceable icon painter and an optional icon mapper,
 * and the node's text. Every position comes from the XMLTreeConfig offsets. drawLine reads the
 * model and configuration from the component on each call and draws nothing for a bad index, a row
 * without a node, or a missing configuration.
 */
#include "qel/vistra/XRendererLine.h"

#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/XNodeInfoCollector.h"
#include "qel/vistra/HighLighter.h"
#include "qel/vistra/IconMapper.h"
#include "qel/vistra/ModelXMLFlatNodes.h"
#include "qel/vistra/XMLFlatNode.h"
#include "qel/vistra/XMLTreeComponent.h"
#include "qel/vistra/XMLTreeConfig.h"
#include "qel/vistra/XPainter.h"

#include <QPen>

namespace qel {

namespace {

constexpr int ICON_SIZE = 16;
// Example: a node at depth 3 with xOffsetSign 0 has its sign 60 pixels right of the line's left
// edge.
constexpr int INDENT_PER_LEVEL = 20;
// No row shows more than this; a node's text may be megabytes long.
constexpr int TEXT_LIMIT = 4096;

// Draws an X across the ICON_SIZE square at at, then leaves a plain black pen behind.
void drawCross(XPainter &painter, const QPoint &at, const QColor &colour, int width)
{
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(at, at + QPoint(ICON_SIZE, ICON_SIZE));
    painter.drawLine(at + QPoint(ICON_SIZE, 0), at + QPoint(0, ICON_SIZE));
    painter.setPen(QPen(Qt::black));
}

} // namespace

HighLighter::~HighLighter() = default;

XRendererLine::XRendererLine(XMLTreeComponent *c)
    : component(c)
    , iconRenderer(&XRendererLine::paintIconDefault)
{
}

XRendererLine::~XRendererLine() = default;

// The cross goes over the icon only for nodes that carry the enabled or visible flag: red and 3
// wide when disabled, blue and 1 wide when hidden.
void XRendererLine::paintIconDefault(XPainter &painter, FLAT_NODE_STATE, const XNode *node, const QIcon &icon,
    const QPoint &at)
{
    const QPixmap pixmap = icon.pixmap(ICON_SIZE, ICON_SIZE, QIcon::Normal, QIcon::Off);
    painter.drawPixmap(at, pixmap);
    if (!node)
        return;
    if (node->hasEnabledFlag()) {
        if (node->isEnabled(true))
            painter.drawPixmap(at, pixmap);
        else
            drawCross(painter, at, Qt::red, 3);
    }
    if (node->hasVisibleFlag()) {
        if (node->isVisible(true))
            painter.drawPixmap(at, pixmap);
        else
            drawCross(painter, at, Qt::blue, 1);
    }
}

void XRendererLine::drawLine(XPainter &painter, const QRect &r, const QRect &line, const QPoint &, LinePos, int index)
{
    const ModelXMLFlatNodes *model = component->getModel();
    const XMLTreeConfig *cfg = component->_cfg;
    // An index outside the model is logged and drawn as nothing.
    if (index < 0 || index >= model->count()) {
        logWarn("XRendererLine::drawLine - index:$", index);
        return;
    }
    const XMLFlatNode *row = model->getAt(index);
    XNode *node = row->node;
    if (!node) {
        logTest("index:$, n == nullptre", index);
        return;
    }
    if (!cfg)
        return;

    const int depth = node->getDepth();
    const QIcon typeIcon = cfg->iconByType(node->getType(), cfg->iconDefault);

    QColor pen = cfg->textFor(component);
    const QRect background(QPoint(line.left(), line.top()), QPoint(line.left() + r.width() - 1, line.bottom()));
    // Later states paint over earlier ones, so selection wins over drag-over and drag-over wins
    // over mouse-over, for both the fill and the pen.
    if (row->isMouseOver()) {
        painter.fillRect(background, cfg->bgMouseOver);
        pen = cfg->vgMouseOver;
    }
    if (row->isDragOver()) {
        painter.fillRect(background, cfg->colBGMouseDrag);
        pen = cfg->colVGMouseDrag;
    }
    if (row->isSelected()) {
        painter.fillRect(background, cfg->bgSelect);
        pen = cfg->vgSelect;
    }
    painter.setPen(pen);

    const int h = line.height();
    // The sign is 60% of the row height and centred: a 20-pixel row gives side 12, drawn 4 pixels
    // below the top.
    const int side = (h * 60) / 100;
    const int signX = line.left() + cfg->xOffsetSign + INDENT_PER_LEVEL * depth;
    const int signY = line.top() + (h - side) / 2;
    painter.setAntiAlias(true);

    QString text;
    if (XNodeInfoCollector *collector = component->getXNodeInfoCollector()) {
        collector->setNode(node);
        collector->collectXNodeContents();
        text = collector->toString();
    } else {
        text = node->toStringForQTreeView();
    }
    if (text.size() > TEXT_LIMIT)
        text.truncate(TEXT_LIMIT);
    // The highlighting is painted before the text, so it lies underneath it.
    if (highLighter)
        highLighter->highlight(painter, text, line);

    if (node->hasChildren()) {
        const QIcon &sign = row->isCollapsed() ? cfg->iconPlus : cfg->iconMinus;
        painter.drawPixmap(signX, signY, sign.pixmap(side, side, QIcon::Normal, QIcon::Off));
    }

    const int iconX = signX + cfg->xOffsetIcon;
    if (iconRenderer) {
        QIcon icon = typeIcon;
        // A non-null mapped icon overrides the type icon; a null one keeps it.
        if (iconMapper) {
            const QIcon mapped = iconMapper->getIcon(node);
            if (!mapped.isNull())
                icon = mapped;
        }
        iconRenderer(painter, FLAT_NODE_STATE(row->flags.flags()), node, icon, QPoint(iconX, signY));
        // The icon painter may leave another pen behind.
        painter.setPen(pen);
    }

    // Without an icon painter the text starts where the icon would, with no xOffsetText gap.
    const int textX = iconX + (iconRenderer ? cfg->xOffsetText : 0);
    const QRect textRect(textX, line.top() + 2 * cfg->yOffsetSign, r.width(), line.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

} // namespace qel
