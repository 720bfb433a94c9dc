/*
 * Action with no id and no shortcut that closes the main widget of each window returned by
 * getAbstractWindows(true, false).
 */
#include "qel/vistra/ActionQuitApplication.h"

#include "qel/vistra/AbstractWindow.h"
#include "qel/vistra/XTools.h"

#include <QKeySequence>

namespace qel {

ActionQuitApplication::ActionQuitApplication(QWidget *owner)
    : XAction(owner, QString(), QKeySequence())
{
}

void ActionQuitApplication::doAction()
{
    for (AbstractWindow *window : XTools::getAbstractWindows(true, false))
        window->mainWidget()->close();
}

} // namespace qel
