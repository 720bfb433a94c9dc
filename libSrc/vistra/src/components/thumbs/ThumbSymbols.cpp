#include "components/thumbs/ThumbSymbols.h"

#include "qel/Logger.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XTools.h"

#include <QSvgRenderer>

#include <mutex>
#include <set>

namespace qel {
namespace thumbs {

namespace {

std::mutex &symbolMutex()
{
    static std::mutex m;
    return m;
}

// The renderers tried already (loaded or not).
std::set<const QSvgRenderer *> &tried()
{
    static std::set<const QSvgRenderer *> s;
    return s;
}

} // namespace

void loadSymbolOnce(QSvgRenderer &renderer, const QString &light, const QString &dark, const char *failure)
{
    std::lock_guard<std::mutex> lock(symbolMutex());
    if (!tried().insert(&renderer).second)
        return;
    const QString path = XTools::isQelStyleDark() ? dark : light;
    // No frame timer: the symbols are still pictures, painted on any thread.
    renderer.setFramesPerSecond(0);
    if (!renderer.load(path) && failure)
        logWarn(failure, path);
}

bool renderSymbol(QSvgRenderer &renderer, XPainter &painter, const QRect &rect)
{
    std::lock_guard<std::mutex> lock(symbolMutex());
    if (!renderer.isValid())
        return false;
    renderer.render(&painter, QRectF(rect));
    return true;
}

} // namespace thumbs
} // namespace qel
