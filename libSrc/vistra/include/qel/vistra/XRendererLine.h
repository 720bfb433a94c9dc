#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XMLFlatNode.h"

#include <QIcon>
#include <QPoint>
#include <QRect>

#include <functional>

namespace qel {

struct HighLighter;
struct IconMapper;
class XMLTreeComponent;
class XNode;
class XPainter;

// Where a row sits in the painted part of the XML tree: the first row of the
// document or any other. Subclasses of the renderer may draw them apart.
enum LinePos { LINE_POS_FIRST = 0, LINE_POS_OTHER = 1 };

// Paints one row of an XML tree component: the background by the row's state,
// the plus or minus sign, the icon and the one-line text, indented 20 pixels
// per depth level. It reads the component's rows, look and text collector.
// The highlighter and the icon mapper are not owned. GUI thread.
class VISTRA_EXPORT XRendererLine
{
public:
    // Paints an icon: the row's flag word, the node, the icon, its top-left corner.
    using IconRenderer =
        std::function<void(XPainter &, FLAT_NODE_STATE, const XNode *, const QIcon &, const QPoint &)>;

    explicit XRendererLine(XMLTreeComponent *component);
    virtual ~XRendererLine();
    XRendererLine(const XRendererLine &) = delete;
    XRendererLine &operator=(const XRendererLine &) = delete;

    // r: the paint rectangle; line: the row's rectangle. The mouse position and
    // the line position are for subclasses.
    virtual void drawLine(XPainter &painter, const QRect &r, const QRect &line, const QPoint &mouse, LinePos pos,
        int index);

    HighLighter *getHighLighter() const { return highLighter; }
    void setHighLighter(HighLighter *h) { highLighter = h; }
    IconMapper *getIconMapper() const { return iconMapper; }
    void setIconMapper(IconMapper *m) { iconMapper = m; }
    // An empty function paints no icon and the text moves up to the icon's place.
    void setIconRenderer(const IconRenderer &f) { iconRenderer = f; }

    // The 16 x 16 icon; a red cross over it for enabled="false", a blue one for visible="false".
    static void paintIconDefault(XPainter &painter, FLAT_NODE_STATE flags, const XNode *node, const QIcon &icon,
        const QPoint &at);

protected:
    XMLTreeComponent *component;
    IconRenderer iconRenderer;
    HighLighter *highLighter = nullptr;
    IconMapper *iconMapper = nullptr;
};

} // namespace qel
