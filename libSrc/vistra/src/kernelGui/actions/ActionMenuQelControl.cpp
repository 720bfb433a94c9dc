/*
 * Ctrl+F1 shows QelControl for the owning window's main widget; it does nothing when the owner is
 * not an AbstractWindow.
 */
#include "qel/vistra/ActionMenuQelControl.h"

#include "qel/vistra/AbstractWindow.h"
#include "qel/vistra/QelControl.h"

#include <QKeySequence>

namespace qel {

ActionMenuQelControl::ActionMenuQelControl(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.win.control"), QKeySequence(Qt::CTRL | Qt::Key_F1))
{
}

void ActionMenuQelControl::doAction()
{
    if (AbstractWindow *window = ownerWindow())
        QelControl::showControl(window->mainWidget());
}

} // namespace qel
