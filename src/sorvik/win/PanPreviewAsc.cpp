#include "win/PanPreviewAsc.h"

#include "qel/Logger.h"

namespace sorvik {

void PanPreviewAsc::on_zoom(bool flagZoom)
{
    qel::logDebug("PanPreviewAsc::on_zoom, flagZoom:$", flagZoom);
    zoom_font(flagZoom);
}

} // namespace sorvik
