#pragma once

#include "qel/vistra/VistraExport.h"

#include <QColor>

namespace qel {

// The seven colours of the hex rows; a default-made value holds the standard
// style's colours, dark() those of the dark style.
struct VISTRA_EXPORT HexViewColors
{
    QColor background{Qt::white};
    QColor text{Qt::black};
    QColor line_background{Qt::white};
    QColor text_mouse_over{Qt::white};
    QColor line_background_mouse_over{QColor(0x28, 0x8d, 0xcd)};
    QColor address_background{QColor(230, 230, 230)};
    QColor ascii_background{QColor(230, 230, 230)};

    static HexViewColors dark();
};

} // namespace qel
