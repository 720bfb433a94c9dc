/*
 * Loads an SVG file; only a size with both sides positive also fixes the widget's size.
 */
#include "qel/vistra/XSvgWidget.h"

namespace qel {

void XSvgWidget::set_args(const QString &path, const QSize &size)
{
    load(path);
    if (size.width() > 0 && size.height() > 0)
        setFixedSize(size);
}

} // namespace qel
