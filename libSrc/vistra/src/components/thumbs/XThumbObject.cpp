/*
 * Base thumbnail for a file without a picture: it loads nothing, draws the shared file symbol and
 * reports a fixed 16 by 16 size. Other thumbnail types override these members. The state is an
 * atomic shared by the GUI thread and loading steps; exchange_atomic_state changes it only from an
 * expected value.
 */
#include "qel/vistra/XThumbObject.h"

#include "qel/vistra/XPainter.h"
#include "qel/vistra/XTools.h"

#include "components/thumbs/ThumbSymbols.h"

#include <QFileInfo>
#include <QSvgRenderer>

namespace qel {

XThumbObject::XThumbObject(const QString &path, const QSize &size) : path(path), sizeRequested(size)
{
    // The failure text is null, so a symbol that fails to load logs nothing.
    thumbs::loadSymbolOnce(renderer_svg_file_symbol, QStringLiteral(":/res/icons/svg/file.svg"),
        QStringLiteral(":/res/icons/svg/dark/file.svg"), nullptr);
}

XThumbObject::XThumbObject(const XThumbObject &other)
    : path(other.path), sizeRequested(other.sizeRequested), margins(other.margins), state(other.state.load())
{
}

XThumbObject &XThumbObject::operator=(const XThumbObject &other)
{
    path = other.path;
    sizeRequested = other.sizeRequested;
    margins = other.margins;
    // Copying takes the other object's state value; the renderers are not copied.
    state.exchange(other.state.load());
    return *this;
}

XThumbObject::~XThumbObject() = default;

// Back in INI, a later loading step can claim the object again.
void XThumbObject::reset() { state.exchange(STATE_INI); }

bool XThumbObject::load() { return true; }

void XThumbObject::draw(XPainter &painter, const QRect &rect)
{
    thumbs::renderSymbol(renderer_svg_file_symbol, painter, rect);
}

QSize XThumbObject::get_real_size() const { return QSize(16, 16); }

QString XThumbObject::get_cache_filename() const { return cache_filename_for(path, sizeRequested.width()); }

bool XThumbObject::isCacheObject() const { return false; }

bool XThumbObject::can_be_cached() const { return false; }

bool XThumbObject::exchange_atomic_state(STATE from, STATE to)
{
    std::int32_t expected = from;
    // Fails when another thread changed the state first, so only one caller gets each change.
    return state.compare_exchange_strong(expected, to);
}

bool XThumbObject::is_directory() const { return !path.isEmpty() && QFileInfo(path).isDir(); }

QString XThumbObject::cache_filename_for(const QString &path, int width)
{
    return XTools::make_cache_fileName(path, static_cast<unsigned>(width), QStringLiteral(".bin"));
}

} // namespace qel
