#pragma once

#include "qel/vistra/VistraExport.h"

#include <functional>

class QWidget;

namespace qel {

// Splits a widget into two panes inside a splitter, the new pane coming from
// the creator function, and undoes such a split. Splits nest: each adds one
// splitter level. A missing creator or a null widget to remove is a
// programming error (fatal); other failures leave the widget tree unchanged.
// GUI thread only.
class VISTRA_EXPORT XSplitTool
{
public:
    // Returns a new pane; its ownership passes to the splitter that receives it.
    using WidgetCreator = std::function<QWidget *(XSplitTool &)>;

    XSplitTool() = default;
    XSplitTool(const XSplitTool &) = default;
    XSplitTool &operator=(const XSplitTool &) = default;
    virtual ~XSplitTool();

    virtual QWidget *createWidget();

    void setWidgetCreator(WidgetCreator creator) { _widgetCreator = std::move(creator); }

    // Puts the widget and a new pane into a splitter (the flag is handed to
    // XSplitter's constructor) in the widget's place in its parent panel or
    // splitter. Returns the new pane, or null when nothing was split.
    QWidget *splitWidget(QWidget *widget, bool flagVertical);
    // Destroys the pane; the other pane of its splitter takes the splitter's place.
    void removeWidget(QWidget *widget);

private:
    QWidget *newPane(const char *expression);

    WidgetCreator _widgetCreator;
};

} // namespace qel
