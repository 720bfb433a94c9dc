#include "qel/vistra/lw/Button.h"

#include "qel/Logger.h"

namespace qel {
namespace LW {

Button::Button(const QString &text) : Label(text) {}

QString Button::toString() const { return textForm(QStringLiteral("Button")); }

QColor Button::fillColour() const
{
    if (is_selected())
        return m_colSelected;
    if (is_hoover())
        return m_colHoover;
    return m_colBackground;
}

void Button::lw_mouse_action(ComponentEventStack &stack, const LWMouseEvent &event)
{
    // The panel has already moved the event into this button's coordinates.
    if (isDebug()) {
        logDebugIndented(std::uint32_t(event.indentation()), "Button::lw_mouse_action,$@$,  lwEV:$", type(), getName(),
            event.toString());
    }
    stack.push(Component_Event_Pair{this, event});
}

} // namespace LW
} // namespace qel
