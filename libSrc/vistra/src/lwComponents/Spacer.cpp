/*
 * Empty component that fills its bounds with its background, transparent by default. It starts
 * able to grow in both directions, so layouts hand it spare space.
 */
#include "qel/vistra/lw/Spacer.h"

#include "qel/Logger.h"
#include "qel/QtToString.h"
#include "qel/vistra/XPainter.h"

namespace qel {
namespace LW {

Spacer::Spacer()
{
    m_margins = QMargins(0, 0, 0, 0);
    m_colBackground = QColor(Qt::transparent);
    m_flags |= FLAG_CAN_GROW_WIDTH | FLAG_CAN_GROW_HEIGHT;
}

QString Spacer::toString() const
{
    if (hasName())
        return QStringLiteral("Spacer@%1, size:%2").arg(getName(), qt::toString(size()));
    return QStringLiteral("Spacer");
}

void Spacer::draw(XPainter &painter) { painter.fillRect(m_bounds, m_colBackground); }

void Spacer::lw_mouse_action(ComponentEventStack &stack, const LWMouseEvent &event)
{
    if (isDebug()) {
        logDebugIndented(std::uint32_t(event.indentation()), "Spacer::lw_mouse_action,$@$,  lwEV:$", type(), getName(),
            event.toString());
    }
    // Pushes itself, so a press on the spacer targets the spacer and not the enclosing panel.
    stack.push(Component_Event_Pair{this, event});
}

void Spacer::setArgs(bool canGrowWidth, bool canGrowHeight)
{
    // Either direction can be turned off; for example, setArgs(true, false) makes a spacer that
    // only widens.
    set_can_grow_width(canGrowWidth);
    set_can_grow_height(canGrowHeight);
}

} // namespace LW
} // namespace qel
