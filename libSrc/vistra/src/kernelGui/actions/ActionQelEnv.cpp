/*
 * Ctrl+Alt+E shows DiaQelEnv, passing the owning window's main widget, or null when the owner is
 * not an AbstractWindow.
 */
#include "qel/vistra/ActionQelEnv.h"

#include "qel/vistra/AbstractWindow.h"
#include "qel/vistra/DiaQelEnv.h"

#include <QKeySequence>

namespace qel {

ActionQelEnv::ActionQelEnv(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.win.env"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E))
{
}

void ActionQelEnv::doAction()
{
    AbstractWindow *window = ownerWindow();
    DiaQelEnv::show(window ? window->mainWidget() : nullptr);
}

} // namespace qel
