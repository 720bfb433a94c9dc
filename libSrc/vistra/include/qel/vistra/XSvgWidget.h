#pragma once

#include "qel/vistra/VistraExport.h"

#include <QSize>
#include <QString>
#include <QSvgWidget>

namespace qel {

// An SVG picture; of fixed size when one is given. A file that does not
// parse shows nothing.
class VISTRA_EXPORT XSvgWidget : public QSvgWidget
{
public:
    XSvgWidget() = default;

    // The size is fixed only when both sides are above 0; otherwise it stays free.
    void set_args(const QString &path, const QSize &size);
};

} // namespace qel
