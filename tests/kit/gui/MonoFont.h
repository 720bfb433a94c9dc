#pragma once

#include <QFont>
#include <QString>

namespace kit {

// The pinned monospace face of the test fonts (fonts.conf.in), sized in pixels so
// that column and row arithmetic does not follow the screen's resolution.
inline QFont monoFont(int px = 14)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(px);
    return font;
}

} // namespace kit
