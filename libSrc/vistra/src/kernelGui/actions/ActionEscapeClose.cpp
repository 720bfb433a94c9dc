/*
 * Escape action that closes the widget it is parented to; nothing happens when the parent is not a
 * widget.
 */
#include "qel/vistra/ActionEscapeClose.h"

#include <QKeySequence>
#include <QWidget>

namespace qel {

ActionEscapeClose::ActionEscapeClose(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.win.close"), QKeySequence(Qt::Key_Escape))
{
}

void ActionEscapeClose::doAction()
{
    if (QWidget *owner = getActionWidgetOwner())
        owner->close();
}

} // namespace qel
