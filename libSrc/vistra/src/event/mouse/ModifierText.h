#pragma once

#include <QString>

namespace qel::detail {

// The modifier group of the mouse and wheel text forms: "META ( , SHIFT, ALT,
// CONTROL )" with an entry per held key, nothing when none of the three is held.
inline QString modifierGroupText(int modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const bool control = modifiers & Qt::ControlModifier;
    if (!shift && !alt && !control)
        return QString();
    QString text = QStringLiteral("META ( ");
    if (shift)
        text += QStringLiteral(", SHIFT");
    if (alt)
        text += QStringLiteral(", ALT");
    if (control)
        text += QStringLiteral(", CONTROL");
    text += QStringLiteral(" )");
    return text;
}

} // namespace qel::detail
