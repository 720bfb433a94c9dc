#include "qel/vistra/XThumb_SVG.h"

#include "qel/Logger.h"
#include "qel/vistra/XPainter.h"

#include <QFileInfo>
#include <QSvgRenderer>

namespace qel {

namespace {

std::unique_ptr<QSvgRenderer> makeRenderer()
{
    auto renderer = std::make_unique<QSvgRenderer>();
    // No frame timer: the renderer is loaded and painted on worker threads.
    renderer->setFramesPerSecond(0);
    return renderer;
}

} // namespace

XThumb_SVG::XThumb_SVG(const QString &path, const QSize &size) : XThumbObject(path, size), svgRenderer(makeRenderer())
{
}

XThumb_SVG::XThumb_SVG(const XThumb_SVG &other) : XThumbObject(other), svgRenderer(makeRenderer())
{
    if (is_ready())
        svgRenderer->load(path);
}

XThumb_SVG &XThumb_SVG::operator=(const XThumb_SVG &other)
{
    if (this == &other)
        return *this;
    XThumbObject::operator=(other);
    svgRenderer = makeRenderer();
    if (is_ready())
        svgRenderer->load(path);
    return *this;
}

XThumb_SVG::~XThumb_SVG() = default;

bool XThumb_SVG::load()
{
    set_atomic_state(STATE_LOADING);
    if (!svgRenderer) {
        logError("XThumb_SVG::load, svgRenderer == nullptr");
        set_atomic_state(STATE_ERROR);
        return false;
    }
    // Only regular files (resources count): a FIFO would block the worker.
    const bool ok = QFileInfo(path).isFile() && svgRenderer->load(path);
    set_atomic_state(ok ? STATE_READY : STATE_ERROR);
    return ok;
}

void XThumb_SVG::draw(XPainter &painter, const QRect &rect)
{
    if (!svgRenderer) {
        logError("XThumb_SVG::draw, svgRenderer ?");
        painter.fillRect(rect, Qt::red);
        return;
    }
    // The GUI thread and a loading step's cache picture may paint at once.
    std::lock_guard<std::mutex> lock(drawMutex);
    if (svgRenderer->isValid())
        svgRenderer->render(&painter, QRectF(rect.marginsRemoved(margins)));
}

} // namespace qel
