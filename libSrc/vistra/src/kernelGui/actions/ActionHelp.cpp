/*
 * F1 action that calls helpProgram on its owning AbstractWindow, if the owner is one.
 */
#include "qel/vistra/ActionHelp.h"

#include "qel/vistra/AbstractWindow.h"

#include <QKeySequence>

namespace qel {

ActionHelp::ActionHelp(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.win.help"), QKeySequence(Qt::Key_F1))
{
}

void ActionHelp::doAction()
{
    if (AbstractWindow *window = ownerWindow())
        window->helpProgram();
}

} // namespace qel
