/*
 * Text component that sizes itself from its text plus margins. It draws a fill in fillColour, an
 * optional border and the text.
 */
#include "qel/vistra/lw/Label.h"

#include "qel/QtToString.h"
#include "qel/vistra/XPainter.h"

namespace qel {
namespace LW {

Label::Label(const QString &text) : m_text(text)
{
    // Labels start with no border, 6-pixel side margins and 4-pixel top and bottom margins.
    m_margins = QMargins(6, 4, 6, 4);
    m_wBorder = 0;
}

QString Label::textForm(const QString &typeText) const
{
    // The name is preferred over the text; with neither, only the bare type is returned.
    if (hasName())
        return QStringLiteral("%1@%2, size:%3").arg(typeText, getName(), qt::toString(size()));
    if (!m_text.isEmpty())
        return QStringLiteral("%1 '%2', size:%3").arg(typeText, m_text, qt::toString(size()));
    return typeText;
}

QString Label::toString() const { return textForm(QStringLiteral("Label")); }

QSize Label::prefSize() const
{
    const QRect r = bounding_rect_text();
    // Text measuring 40 by 14 with the default margins gives 52 by 22.
    return QSize(r.width() + m_margins.left() + m_margins.right(), r.height() + m_margins.top() + m_margins.bottom());
}

void Label::draw(XPainter &painter)
{
    painter.save();
    painter.setFont(font());
    painter.fillRect(m_bounds, fillColour());
    if (m_wBorder > 0)
        painter.drawXRect(m_bounds, m_wBorder, m_colBorder, m_penStyle);
    painter.translate(m_bounds.topLeft());
    // The text rectangle is offset by the left and top margins from the bounds' top-left corner.
    const QRect r = bounding_rect_text().translated(m_margins.left(), m_margins.top());
    painter.setPen(m_colForeground);
    painter.drawText(r, 0, m_text);
    painter.restore();
}

void Label::setArgs(const QString &text, const QColor &foreground, const QColor &background)
{
    m_text = text;
    m_colForeground = foreground;
    m_colBackground = background;
}

void Label::setArgs(const QString &text, const QMargins &margins)
{
    m_text = text;
    m_margins = margins;
}

} // namespace LW
} // namespace qel
