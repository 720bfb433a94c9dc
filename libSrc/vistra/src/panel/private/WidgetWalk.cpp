/*
 * Walks one level deeper into XPanel and XSplitter widgets by calling their own
 * walkWidgetHierarchy with depth plus one; any other widget gets no further walk.
 */
#include "panel/private/WidgetWalk.h"

#include "qel/vistra/XPanel.h"
#include "qel/vistra/XSplitter.h"

namespace qel {

void walkIntoContainer(QWidget *w, unsigned depth, const std::function<bool(QWidget *, unsigned)> &f, unsigned maxDepth)
{
    if (auto *panel = dynamic_cast<XPanel *>(w))
        panel->walkWidgetHierarchy(depth + 1, f, maxDepth);
    else if (auto *splitter = dynamic_cast<XSplitter *>(w))
        splitter->walkWidgetHierarchy(depth + 1, f, maxDepth);
}

} // namespace qel
