#include "qel/vistra/XThumb_SVG.h"

#include "qel/Logger.h"
#include "qel/vistra/XPainter.h"

#include <QFile>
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

// An SVG may name pictures by any path or address. A thumbnail follows none
// of them: a FIFO would block the worker for good, a device would never end,
// and no file of the user's is read on a document's behalf. Only embedded data
// ("data:") and references inside the document ("#id") stay; every other href
// value is emptied in place, whatever its quoting or entities.
void emptyOutsideReferences(QByteArray &svg)
{
    static const QByteArray key("href");
    int at = 0;
    while ((at = svg.indexOf(key, at)) >= 0) {
        int i = at + key.size();
        at = i;
        while (i < svg.size() && (svg[i] == ' ' || svg[i] == '\t' || svg[i] == '\n' || svg[i] == '\r'))
            ++i;
        if (i >= svg.size() || svg[i] != '=')
            continue;
        ++i;
        while (i < svg.size() && (svg[i] == ' ' || svg[i] == '\t' || svg[i] == '\n' || svg[i] == '\r'))
            ++i;
        if (i >= svg.size() || (svg[i] != '"' && svg[i] != '\''))
            continue;
        const char quote = svg[i];
        const int begin = i + 1;
        const int end = svg.indexOf(quote, begin);
        if (end < 0)
            return;
        const QByteArray value = svg.mid(begin, end - begin);
        if (!value.startsWith("data:") && !value.startsWith('#'))
            svg.remove(begin, end - begin);
        at = begin;
    }
}

// The document with its outside references emptied; false when the file cannot
// be read or is compressed (its references could not be checked).
bool readSvg(const QString &path, QByteArray &svg)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    svg = file.readAll();
    if (svg.startsWith("\x1f\x8b")) {
        logWarn("XThumb_SVG::load, compressed SVG not shown: '$'", path);
        return false;
    }
    emptyOutsideReferences(svg);
    return true;
}

} // namespace

XThumb_SVG::XThumb_SVG(const QString &path, const QSize &size) : XThumbObject(path, size), svgRenderer(makeRenderer())
{
}

XThumb_SVG::XThumb_SVG(const XThumb_SVG &other) : XThumbObject(other), svgRenderer(makeRenderer())
{
    QByteArray svg;
    if (is_ready() && readSvg(path, svg))
        svgRenderer->load(svg);
}

XThumb_SVG &XThumb_SVG::operator=(const XThumb_SVG &other)
{
    if (this == &other)
        return *this;
    XThumbObject::operator=(other);
    svgRenderer = makeRenderer();
    QByteArray svg;
    if (is_ready() && readSvg(path, svg))
        svgRenderer->load(svg);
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
    QByteArray svg;
    const bool ok = QFileInfo(path).isFile() && readSvg(path, svg) && svgRenderer->load(svg);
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
