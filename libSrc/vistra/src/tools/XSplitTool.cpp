/*
 * Splits and unsplits panes in a tree of XPanel and XSplitter widgets. splitWidget puts a pane and
 * a new pane from _widgetCreator into a fresh two-pane XSplitter, placed where the old pane was.
 * removeWidget undoes one split by putting the remaining pane back in the splitter's place and
 * deleting the splitter. A split needs _widgetCreator to be set beforehand.
 */
#include "qel/vistra/XSplitTool.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTools.h"

namespace qel {

XSplitTool::~XSplitTool() = default;

QWidget *XSplitTool::newPane(const char *expression)
{
    // The expression text is passed to nullPointerHandling so that it names the check that failed.
    if (!_widgetCreator)
        nullPointerHandling(__FILE__, __LINE__, "_widgetCreator == NULL");
    QWidget *widget = _widgetCreator(*this);
    if (!widget)
        nullPointerHandling(__FILE__, __LINE__, expression);
    return widget;
}

QWidget *XSplitTool::createWidget() { return newPane("widget == NULL"); }

// Returns the new pane, or nullptr when the pane has no parent, is not found in its parent
// splitter, or has a parent that is neither a panel nor a splitter; in the last two cases the new
// pane is deleted again.
QWidget *XSplitTool::splitWidget(QWidget *widget, bool flagVertical)
{
    if (XTools::isDebug()) {
        logDebug("XSplitTool::splitWidget, widget:$, flagVertical:$", XTools::widgetInfo(widget),
            flagVertical ? "true" : "false");
    }
    QWidget *parent = widget ? widget->parentWidget() : nullptr;
    if (!parent) {
        logError("parent == nullptr");
        return nullptr;
    }
    // The creator itself, not the overridable createWidget.
    QWidget *widgetNew = newPane("widgetNew == NULL");
    if (auto *panel = dynamic_cast<XPanel *>(parent)) {
        auto *splitter = new XSplitter(flagVertical);
        // The splitter takes the pane's place first, then the pane is moved into it beside the new
        // one.
        panel->replace(widget, splitter, true);
        splitter->add_widget(widget);
        splitter->add_widget(widgetNew);
        panel->re_Layout(true);
        return widgetNew;
    }
    if (auto *outer = dynamic_cast<XSplitter *>(parent)) {
        const int index = outer->indexOf(widget);
        if (index < 0) {
            logError("XSplitTool::splitWidget, index < 0");
            delete widgetNew;
            return nullptr;
        }
        auto *splitter = new XSplitter(flagVertical);
        // Inserting at the old index keeps the order of the outer splitter's panes; add_widget
        // then moves the pane out of it.
        outer->insertWidget(index, splitter);
        splitter->add_widget(widget);
        splitter->add_widget(widgetNew);
        return widgetNew;
    }
    delete widgetNew;
    return nullptr;
}

void XSplitTool::removeWidget(QWidget *widget)
{
    if (!widget)
        nullPointerHandling(__FILE__, __LINE__, "widget == NULL");
    if (XTools::isDebug())
        logDebug("XSplitTool::removeWidget:$", XTools::widgetInfo(widget));
    QWidget *parent = widget->parentWidget();
    if (auto *panel = dynamic_cast<XPanel *>(parent)) {
        panel->removeWidget(widget, true);
        panel->re_Layout(true);
        return;
    }
    auto *splitter = dynamic_cast<XSplitter *>(parent);
    if (!splitter)
        return;
    // Only the two-pane splitters that splitWidget creates can be undone.
    if (splitter->count() != 2) {
        logError("XSplitTool::removeWidget, strange, size_range widgets in splitter:$", splitter->count());
        return;
    }
    // The pane that remains replaces the splitter in the splitter's own parent.
    QWidget *other = splitter->widget_the_other(widget);
    QWidget *grandParent = splitter->parentWidget();
    if (auto *panel = dynamic_cast<XPanel *>(grandParent)) {
        panel->replace(splitter, other, false);
        other->show();
    } else if (auto *outer = dynamic_cast<XSplitter *>(grandParent)) {
        outer->replace(splitter, other);
        other->show();
    } else {
        return;
    }
    // The removed pane is still the emptied splitter's child and goes with it.
    delete splitter;
}

} // namespace qel
