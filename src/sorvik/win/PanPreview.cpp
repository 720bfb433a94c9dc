/*
 * Supplies the layout steps every preview panel shares: zero margins and spacing from the
 * constructor, plus ini_shared and zoom_font, which reach the held preview only through the
 * virtual preview().
 */
#include "win/PanPreview.h"

#include "qel/XError.h"
#include "qel/vistra/Preview.h"
#include "qel/vistra/XTools.h"

namespace sorvik {

PanPreview::PanPreview()
    : qel::XPanel(Qt::Vertical)
{
    setMargins(0, 0, 0, 0);
    setSpacing(0);
}

PanPreview::~PanPreview() = default;

void PanPreview::ini_shared()
{
    setMargins(0, 0, 0, 0);
    qel::Preview *held = preview();
    held->ini();
    add(held->widget_preview(), true);
}

void PanPreview::zoom_font(bool flagZoom)
{
    qel::Preview *held = preview();
    held->set_font(qel::XTools::get_font_resized(held->get_font(), flagZoom ? 1 : -1));
}

} // namespace sorvik
