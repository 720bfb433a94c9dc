#include "qel/vistra/BasicScrollChild.h"

#include "qel/Logger.h"
#include "qel/vistra/XScrollPane.h"

namespace qel {

BasicScrollChild::BasicScrollChild() = default;

BasicScrollChild::~BasicScrollChild() = default;

unsigned BasicScrollChild::getLinesPerClientRect() const { return 1; }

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
