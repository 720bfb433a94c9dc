/*
 * Keeps an ordered list of XEventDispatcher pointers that get first pick of events and can also
 * paint. dispatch_event asks them in insertion order, draw_lw_content_panels draws those that are
 * LW::ContentPanel, and moves leave the source list empty.
 */
#include "qel/vistra/BaseXEventDispatchers.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XEventDispatcher.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/lw/ContentPanel.h"

#include <utility>

namespace qel {

BaseXEventDispatchers::BaseXEventDispatchers(BaseXEventDispatchers &&other) noexcept
    : m_dispatchers(std::move(other.m_dispatchers))
{
    other.m_dispatchers.clear();
}

BaseXEventDispatchers &BaseXEventDispatchers::operator=(BaseXEventDispatchers &&other) noexcept
{
    if (this != &other) {
        m_dispatchers = std::move(other.m_dispatchers);
        other.m_dispatchers.clear();
    }
    return *this;
}

BaseXEventDispatchers::~BaseXEventDispatchers() = default;

void BaseXEventDispatchers::add_event_dispatcher(XEventDispatcher *eventDispatcher)
{
    QEL_CHECK_NULL(eventDispatcher);
    m_dispatchers.push_back(eventDispatcher);
}

// The list is swapped out before any delete, so a dispatcher destructor sees this object already
// empty; with deleteThem false the pointers are only dropped, not freed.
void BaseXEventDispatchers::clear_event_dispatcher(bool deleteThem)
{
    logDebug("BaseXEventDispatchers::clear_event_dispatcher");
    std::vector<XEventDispatcher *> taken;
    taken.swap(m_dispatchers);
    if (deleteThem) {
        for (XEventDispatcher *d : taken)
            delete d;
    }
}

bool BaseXEventDispatchers::dispatch_event(QWidget *widget, QEvent *event)
{
    // By index: a dispatcher may add to or clear the list while it runs.
    for (std::size_t i = 0; i < m_dispatchers.size(); ++i) {
        // The first dispatcher that returns true wins, and later ones are not asked.
        if (m_dispatchers[i]->dispatchEvent(widget, event))
            return true;
    }
    return false;
}

void BaseXEventDispatchers::draw_lw_content_panels(XPainter &painter)
{
    painter.save();
    for (XEventDispatcher *d : m_dispatchers) {
        if (auto *panel = dynamic_cast<LW::ContentPanel *>(d))
            panel->draw(painter);
    }
    painter.restore();
}

} // namespace qel
