/*
 * Shows a colour as a fixed-width swatch with a black border. On mouse release it lets the user
 * pick a new colour, stores it and passes it to listenerColor. Only setCol stores the colour in
 * m_colour; showColour changes the look alone.
 */
#include "qel/vistra/XColorLabel.h"

#include "qel/vistra/XTools.h"
#include "qel/xformat.h"

namespace qel {

XColorLabel::XColorLabel()
{
    showColour(QColor(Qt::black));
    setWidth(24);
    listenerMouseRelease += [this](const XMouseEvent &e) { onRelease(e); };
}

void XColorLabel::showColour(const QColor &colour)
{
    setStyleSheet(
        xformat("background-color:$; border-width:2; border-color:black; border-style:solid;", colour.name()));
}

void XColorLabel::setCol(const QColor &colour)
{
    m_colour = colour;
    showColour(colour);
}

void XColorLabel::setWidth(unsigned width)
{
    setMinimumWidth(static_cast<int>(width));
    setMaximumWidth(static_cast<int>(width));
}

void XColorLabel::onRelease(const XMouseEvent &e)
{
    // Without the control-key rule, any modifier cancels the pick; with it, Control must be held
    // and other modifiers are allowed as well.
    if (!m_controlKeyNeed && (e.isControl() || e.isShift() || e.isAlt()))
        return;
    if (m_controlKeyNeed && !e.isControl())
        return;
    QColor chosen;
    // A false result from getTheColor leaves the stored colour and the listeners untouched.
    if (!XTools::getTheColor(m_colour, chosen, parentWidget()))
        return;
    setCol(chosen);
    listenerColor.fire(chosen);
}

} // namespace qel
