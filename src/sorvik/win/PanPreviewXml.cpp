/*
 * Zooms the XML tree by passing the direction to the shared font step.
 */
#include "win/PanPreviewXml.h"

#include "qel/Logger.h"

namespace sorvik {

void PanPreviewXml::on_zoom(bool flagZoom)
{
    qel::logDebug("PanPreviewXml::on_zoom, flagZoom:$", flagZoom);
    zoom_font(flagZoom);
}

} // namespace sorvik
