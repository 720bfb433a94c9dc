/*
 * A scroll area that reports scrolling through listenerScrolled, either at once or, with a tick
 * interval set, at most once per tick. scrollContentsBy marks each scroll, and setBetweenEvents
 * starts or stops the timer whose tick fires a pending report.
 */
#include "qel/vistra/XScrollArea.h"

#include "qel/Logger.h"

namespace qel {

XScrollArea::XScrollArea(QWidget *parent) : QScrollArea(parent) {}

// The tick's callback holds this, so the timer is stopped before the object goes.
XScrollArea::~XScrollArea() { timer.stop(); }

void XScrollArea::setBetweenEvents(unsigned ms)
{
    msBetween = ms;
    timer.setInterval(static_cast<int>(ms));
    timer.listenerTimeout = [this]() {
        if (scrolled) {
            scrolled = false;
            listenerScrolled.fire();
        }
    };
    // Zero means no ticks: with the timer stopped, scrollContentsBy reports each scroll straight
    // away.
    if (ms != 0)
        timer.start();
    else
        timer.stop();
}

void XScrollArea::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    scrolled = true;
    if (!timer.isActive()) {
        logDebug("XScrollArea::scrollContentsBy");
        // Reported now, so a later switch to ticks does not report it again.
        scrolled = false;
        listenerScrolled.fire();
    }
}

} // namespace qel
