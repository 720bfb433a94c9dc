#include "qel/vistra/BasicScrollChild.h"

#include "qel/Logger.h"
#include "qel/vistra/XScrollPane.h"

#include <QContextMenuEvent>

namespace qel {

BasicScrollChild::BasicScrollChild() = default;

BasicScrollChild::~BasicScrollChild() = default;

unsigned BasicScrollChild::getLinesPerClientRect() const { return 1; }

void BasicScrollChild::contextMenuEvent(QContextMenuEvent *e)
{
    // The pointer's menu opens at the right button's press.
    if (e->reason() != QContextMenuEvent::Keyboard || listenerMenuKey.size() == 0) {
        XWidget2D::contextMenuEvent(e);
        return;
    }
    listenerMenuKey.fire();
}

XScrollPane *BasicScrollChild::getScrollPane() { return scrollPane; }

int BasicScrollChild::getPosH() const
{
    if (!scrollPane) {
        logWarn("BasicScrollChild::getPosH(), scroll == nullptr");
        return 0;
    }
    return scrollPane->getPosH();
}

int BasicScrollChild::getPosV() const
{
    if (!scrollPane) {
        logWarn("BasicScrollChild::getPosV(), scroll == nullptr");
        return 0;
    }
    return scrollPane->getPosV();
}

} // namespace qel
