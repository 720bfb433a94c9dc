/*
 * Alt+A action that calls aboutProgram on its owning AbstractWindow and does nothing when the
 * owner is not one.
 */
#include "qel/vistra/ActionAbout.h"

#include "qel/vistra/AbstractWindow.h"

#include <QKeySequence>

namespace qel {

ActionAbout::ActionAbout(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.win.about"), QKeySequence(Qt::ALT | Qt::Key_A))
{
}

void ActionAbout::doAction()
{
    if (AbstractWindow *window = ownerWindow())
        window->aboutProgram();
}

} // namespace qel
