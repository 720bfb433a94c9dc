#pragma once

#include "qel/vistra/XQelEvent.h"

#include <QMouseEvent>
#include <QWidget>

#include <utility>
#include <vector>

namespace qel {

// A selection reported by a view: the items (in the view's order), the view
// and the mouse event that caused it, or null when a program call did.
template <typename T>
class XSelectionEvent : public XQelEvent<QWidget, QMouseEvent>
{
public:
    XSelectionEvent(QWidget *widget, QMouseEvent *event, std::vector<T> items)
        : XQelEvent(widget, event)
        , nodes(std::move(items))
    {
    }

    std::vector<T> nodes;
    // Whether the event owns the Qt event; views hand Qt's own event, so false.
    bool ownsEvent = false;
};

} // namespace qel
