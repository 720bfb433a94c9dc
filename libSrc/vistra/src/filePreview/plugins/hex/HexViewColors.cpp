/*
 * Fills the colour fields of a dark hex-view scheme in a `HexViewColors` value; any field not set
 * here keeps its default-constructed value.
 */
#include "qel/vistra/HexViewColors.h"

namespace qel {

HexViewColors HexViewColors::dark()
{
    HexViewColors c;
    c.background = QColor(0x23, 0x26, 0x29);
    c.text = Qt::white;
    c.line_background = QColor(0x23, 0x26, 0x29);
    c.text_mouse_over = Qt::white;
    c.line_background_mouse_over = QColor(0x1e, 0x72, 0x9c);
    c.address_background = QColor(0x2d, 0x33, 0x39);
    c.ascii_background = QColor(0x2d, 0x33, 0x39);
    return c;
}

} // namespace qel
