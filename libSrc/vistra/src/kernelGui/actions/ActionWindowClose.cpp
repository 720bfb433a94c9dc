/*
 * Ctrl+W action that closes the widget it is parented to, if that parent is a widget.
 */
#include "qel/vistra/ActionWindowClose.h"

#include <QKeySequence>
#include <QWidget>

namespace qel {

ActionWindowClose::ActionWindowClose(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.win.close2"), QKeySequence(Qt::CTRL | Qt::Key_W))
{
}

void ActionWindowClose::doAction()
{
    if (QWidget *owner = getActionWidgetOwner())
        owner->close();
}

} // namespace qel
