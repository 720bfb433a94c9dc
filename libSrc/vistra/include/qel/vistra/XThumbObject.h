#pragma once

#include "qel/vistra/VistraExport.h"

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>

class QSvgRenderer;

namespace qel {

class XPainter;

// What a thumbnail shows for one file, and how it gets it. The plain object
// shows the generic file symbol and has nothing to load; derived objects
// decode an image, read a cache file or render an SVG. `load` runs on a
// worker thread while the GUI thread may paint: the state is the only value
// both touch, and a painter that sees ready (3) or error (4) sees the
// finished picture.
class VISTRA_EXPORT XThumbObject
{
public:
    enum STATE : std::int32_t { STATE_INI = 1, STATE_LOADING = 2, STATE_READY = 3, STATE_ERROR = 4 };

    XThumbObject(const QString &path, const QSize &size);
    XThumbObject(const XThumbObject &other);
    XThumbObject &operator=(const XThumbObject &other);
    virtual ~XThumbObject();

    virtual void reset();
    virtual bool load();
    virtual void draw(XPainter &painter, const QRect &rect);
    virtual QSize get_real_size() const;
    // Empty when the object is not cached or the path is no regular file.
    virtual QString get_cache_filename() const;
    virtual bool isCacheObject() const;
    virtual bool can_be_cached() const;

    bool is_ini() const { return state.load() == STATE_INI; }
    bool is_loading() const { return state.load() == STATE_LOADING; }
    bool is_ready() const { return state.load() == STATE_READY; }
    bool is_error() const { return state.load() == STATE_ERROR; }
    STATE get_atomic_state() const { return static_cast<STATE>(state.load()); }
    void set_atomic_state(STATE value) { state.exchange(value); }
    // Moves the state from `from` to `to` only when it still is `from`.
    bool exchange_atomic_state(STATE from, STATE to);

    const QString &getPath() const { return path; }
    QSize size() const { return sizeRequested; }
    void setMargins(const QMargins &m) { margins = m; }
    QMargins getMargins() const { return margins; }
    bool is_directory() const;

    // The cache name of a file shown `width` pixels wide.
    static QString cache_filename_for(const QString &path, int width);

    // The generic file symbol of every plain object, loaded by the first one
    // made (the dark variant when the dark style is on then).
    static QSvgRenderer renderer_svg_file_symbol;

protected:
    QString path;
    QSize sizeRequested;
    QMargins margins;

private:
    std::atomic<std::int32_t> state{STATE_INI};
};

} // namespace qel
