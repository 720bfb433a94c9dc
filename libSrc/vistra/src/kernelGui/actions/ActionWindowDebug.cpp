/*
 * Ctrl+Shift+D flips the XTools debug flag, but only when the owner is an AbstractWindow.
 */
#include "qel/vistra/ActionWindowDebug.h"

#include "qel/vistra/AbstractWindow.h"
#include "qel/vistra/XTools.h"

#include <QKeySequence>

namespace qel {

ActionWindowDebug::ActionWindowDebug(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.win.debug"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D))
{
}

void ActionWindowDebug::doAction()
{
    if (ownerWindow())
        XTools::setDebug(!XTools::isDebug());
}

} // namespace qel
