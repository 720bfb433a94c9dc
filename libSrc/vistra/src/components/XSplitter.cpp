/*
 * Wraps QSplitter so that panels and nested splitters can be added with factory calls, divider
 * moves reach listeners, and the split state round-trips through an XNode tree. Divider moves
 * arrive through onMoved, which records the position before listenerMoved fires. stateToNode and
 * nodeToState must be given the same name, because one creates a child "XSplitter" node under that
 * name and the other queries "XSplitter@name". walkWidgetHierarchy hands each held widget to a
 * callback and then descends into it.
 */
#include "qel/vistra/XSplitter.h"

#include "panel/private/WidgetWalk.h"

#include "qel/ExitCodes.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"
#include "qel/xformat.h"

namespace qel {

XSplitter::XSplitter(bool horizontal) : QSplitter(horizontal ? Qt::Horizontal : Qt::Vertical)
{
    connect(this, &QSplitter::splitterMoved, this, &XSplitter::onMoved);
}

XSplitter::~XSplitter() = default;

void XSplitter::onMoved(int pos, int index)
{
    // Stored first, so a listener that reads the position sees the new one.
    m_pos = pos;
    listenerMoved.fire(pos, index);
}

XSplitter *XSplitter::set_args(Qt::Orientation orientation, XGrowable growable)
{
    setOrientation(orientation);
    // Any other value leaves the size policy untouched; returning this allows chaining.
    if (growable == GROWABLE)
        setSizePolicy(growableSizePolicy());
    return this;
}

QWidget *XSplitter::add_widget(QWidget *widget)
{
    QEL_CHECK_NULL(widget);
    addWidget(widget);
    // Returns the splitter rather than the added widget, for chaining.
    return this;
}

XPanel *XSplitter::createPanelHorizontal()
{
    auto *panel = new XPanel(Qt::Horizontal);
    addWidget(panel);
    return panel;
}

XPanel *XSplitter::createPanelVertical()
{
    auto *panel = new XPanel(Qt::Vertical);
    addWidget(panel);
    return panel;
}

XSplitter *XSplitter::createSplitter(bool horizontal)
{
    // Only constructs the splitter; it is not added to this one, so the caller has to place it,
    // for example with add_widget.
    return new XSplitter(horizontal);
}

QWidget *XSplitter::widget_the_other(QWidget *w) const
{
    if (!w)
        nullPointerHandling(__FILE__, __LINE__, "widget == NULL");
    QWidget *widgetOther = nullptr;
    // Meant for a two-pane splitter: given one pane it returns the other. A widget that is neither
    // pane 0 nor pane 1 logs all three widgets and calls exitApp.
    if (w == widget(0))
        widgetOther = widget(1);
    else if (w == widget(1))
        widgetOther = widget(0);
    else {
        logDebugIndented(4, "widget1:$", XTools::widgetInfo(widget(0)));
        logDebugIndented(4, "widget2:$", XTools::widgetInfo(widget(1)));
        logDebugIndented(4, "widget :$", XTools::widgetInfo(w));
        exitApp(QStringLiteral("XSplitter::widget_the_other, WRONG PLACE HERE"), 3);
    }
    if (!widgetOther)
        nullPointerHandling(__FILE__, __LINE__, "widgetOther == NULL");
    return widgetOther;
}

bool XSplitter::replace(QWidget *widgetOld, QWidget *widget)
{
    if (!widgetOld)
        nullPointerHandling(__FILE__, __LINE__, "widgetOld == NULL");
    if (!widget)
        nullPointerHandling(__FILE__, __LINE__, "widget == NULL");
    const int index = indexOf(widgetOld);
    if (index < 0) {
        logError("XSplitter::replace, widgetOld not within XSplitter");
        return false;
    }
    // Qt hands back the widget it displaced, so a swap that Qt refuses reports false.
    return replaceWidget(index, widget) == widgetOld;
}

void XSplitter::moveDevider(int pos, int index)
{
    moveSplitter(pos, index);
}

void XSplitter::stateToNode(XNode *node, QString name) const
{
    if (!node)
        return;
    XNode *state = node->getCreateNode(QStringLiteral("XSplitter"), name);
    state->setQByteArray(QStringLiteral("splitState"), saveState());
}

void XSplitter::nodeToState(const XNode *node, QString name)
{
    if (!node)
        return;
    const XNode *state = node->query(xformat("XSplitter@$", name));
    if (state)
        restoreState(state->getQByteArray(QStringLiteral("splitState")));
}

void XSplitter::walkWidgetHierarchy(unsigned depth, std::function<bool(QWidget *, unsigned)> f, unsigned maxDepth)
{
    // Checked before anything is visited, so a call made at maxDepth does nothing.
    if (depth == maxDepth) {
        logDebug("XSplitter::walkWidgetHierarchy, depth == maxDepth, $ == $", depth, maxDepth);
        return;
    }
    for (int i = 0; i < count(); ++i) {
        QWidget *w = widget(i);
        // A true result ends this splitter's walk at once: the widget is not entered and its later
        // siblings are skipped.
        if (f(w, depth))
            break;
        walkIntoContainer(w, depth, f, maxDepth);
    }
}

QString XSplitter::toString() const
{
    return xformat("XSplitter, $ widgets", count());
}

} // namespace qel
