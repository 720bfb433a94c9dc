#pragma once

#include "qel/vistra/VistraExport.h"

#include <vector>

class QEvent;
class QWidget;

namespace qel {

class XEventDispatcher;
class XPainter;

// The dispatchers of one widget, in the order they were added. The list does
// not own them (they belong to the view that made them) unless
// clear_event_dispatcher is told to delete them.
class VISTRA_EXPORT BaseXEventDispatchers
{
public:
    BaseXEventDispatchers() = default;
    BaseXEventDispatchers(const BaseXEventDispatchers &) = default;
    BaseXEventDispatchers &operator=(const BaseXEventDispatchers &) = default;
    BaseXEventDispatchers(BaseXEventDispatchers &&other) noexcept;
    BaseXEventDispatchers &operator=(BaseXEventDispatchers &&other) noexcept;
    virtual ~BaseXEventDispatchers();

    // A null dispatcher is a programming error.
    void add_event_dispatcher(XEventDispatcher *eventDispatcher);
    void clear_event_dispatcher(bool deleteThem);
    std::vector<XEventDispatcher *> &get_event_dispatcher() { return m_dispatchers; }

    // True at the first dispatcher that consumes; the rest are not asked.
    virtual bool dispatch_event(QWidget *widget, QEvent *event);

protected:
    // Paints every lightweight content panel of the list, in list order, over
    // what the widget has painted; the painter's state is kept.
    void draw_lw_content_panels(XPainter &painter);

private:
    std::vector<XEventDispatcher *> m_dispatchers;
};

} // namespace qel
