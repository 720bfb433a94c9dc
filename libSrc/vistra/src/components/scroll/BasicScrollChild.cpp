#include "qel/vistra/BasicScrollChild.h"

#include "qel/Logger.h"
#include "qel/vistra/XScrollPane.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include <algorithm>
#include <climits>

namespace qel {

// A view: a click or Tab gives it the keyboard, which its keys and the Menu
// key need.
BasicScrollChild::BasicScrollChild() { setFocusPolicy(Qt::StrongFocus); }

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

void BasicScrollChild::keyPressEvent(QKeyEvent *e)
{
    const bool down = e->matches(QKeySequence::MoveToNextPage);
    if (!scrollPane || (!down && !e->matches(QKeySequence::MoveToPreviousPage))) {
        XWidget2D::keyPressEvent(e);
        return;
    }
    // The last row on screen, perhaps cut, becomes the first: nothing is
    // skipped unseen.
    const unsigned lines = getLinesPerClientRect();
    const int page = static_cast<int>(std::clamp<unsigned>(lines > 1 ? lines - 1 : 1, 1u, INT_MAX));
    scrollPane->scrollRelative(down ? page : -page);
    e->accept();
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
