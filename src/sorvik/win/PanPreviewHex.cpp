#include "win/PanPreviewHex.h"

#include "qel/Logger.h"

namespace sorvik {

int PanPreviewHex::next_font_size(int size, bool larger)
{
    if (larger)
        return size < 64 ? size + 1 : size;
    return size > 6 ? size - 1 : size;
}

void PanPreviewHex::on_zoom(bool flagZoom)
{
    qel::logDebug("PanPreviewHex::on_zoom, flagZoom:$", flagZoom);
    const int size = held.font_size();
    const int next = next_font_size(size, flagZoom);
    // The hex rows take 8 to 64 pixels; a smaller size would only be refused.
    if (next == size || next < 8)
        return;
    held.set_font_size(next);
}

} // namespace sorvik
