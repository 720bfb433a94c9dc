#pragma once

#include "qel/vistra/VistraExport.h"

class QEvent;
class QWidget;

namespace qel {

// A receiver offered a widget's events before the widget's listeners (the
// lightweight content panels inside 2D views).
class VISTRA_EXPORT XEventDispatcher
{
public:
    XEventDispatcher() = default;
    XEventDispatcher(const XEventDispatcher &) = default;
    XEventDispatcher &operator=(const XEventDispatcher &) = default;
    virtual ~XEventDispatcher();

    // True: the dispatcher consumed the event and nobody else sees it.
    virtual bool dispatchEvent(QWidget *widget, QEvent *event) = 0;
};

} // namespace qel
