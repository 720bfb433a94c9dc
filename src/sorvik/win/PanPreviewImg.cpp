/*
 * Zooms the image preview by one step about the mouse, passing the zoom direction to the held
 * preview's image view.
 */
#include "win/PanPreviewImg.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XImageViewer.h"

namespace sorvik {

void PanPreviewImg::on_zoom(bool flagZoom)
{
    qel::logDebug("PanPreviewImg::on_zoom, flagZoom:$", flagZoom);
    qel::XImageViewer *view = held.img_view();
    if (!view)
        qel::nullPointerHandling(__FILE__, __LINE__, "img_view == NULL");
    view->on_zoom(flagZoom, true);
}

} // namespace sorvik
