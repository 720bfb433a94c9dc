#pragma once

#include <QRect>
#include <QString>

class QSvgRenderer;

namespace qel {

class XPainter;

namespace thumbs {

// The process-wide symbol renderers are loaded once, on first use, and may be
// painted from the GUI thread and from loading steps at once: one lock keeps
// them to one thread at a time.
//
// Loads `renderer` from the light or dark resource unless it was loaded
// before; a failure is reported once with `failure` ("$" takes the path).
void loadSymbolOnce(QSvgRenderer &renderer, const QString &light, const QString &dark, const char *failure);
// Renders the symbol into the rectangle; false when it is not valid.
bool renderSymbol(QSvgRenderer &renderer, XPainter &painter, const QRect &rect);

} // namespace thumbs
} // namespace qel
