#pragma once

// The background a user sees of a widget: the colour it paints a little inside
// its top-left corner (where an editor's label leaves its ground bare), read
// from the widget rendered as it is now, without turning the event loop.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace kit {

inline QColor paintedBackground(QWidget *widget)
{
    return widget->grab().toImage().pixelColor(2, 2);
}

} // namespace kit
