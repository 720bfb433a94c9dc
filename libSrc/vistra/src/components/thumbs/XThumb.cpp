/*
 * A fixed-size thumbnail widget that holds one XThumbObject, chosen by set_file from the path: a
 * cached image, an SVG, a Qt-readable image, a folder symbol or a plain file symbol. Loading runs
 * as a job. make_job copies the object, size, background, cache flag and a liveness-guarded
 * notifier under the mutex. run_job claims the object (INI to LOADING), loads it, sets the final
 * state, may write a cache file, and posts listenerLoaded to the GUI thread. The mutex guards the
 * object pointer, size, background, cache flag and token shared with loading steps. Replacing the
 * object or destroying the widget kills the token, so a late step's notification does nothing.
 */
#include "qel/vistra/XThumb.h"

#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/XLivenessToken.h"
#include "qel/XTree.h"
#include "qel/XTypeSupporter.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XThumbObject.h"
#include "qel/vistra/XThumb_Image.h"
#include "qel/vistra/XThumb_Image_Cached.h"
#include "qel/vistra/XThumb_SVG.h"
#include "qel/vistra/XTools.h"

#include "components/thumbs/ThumbSymbols.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPaintEvent>
#include <QSvgRenderer>

namespace qel {

namespace {

// The "$" takes the path of the placeholder picture that failed to load.
const char *const kPlaceholderFailure = "XThumb::XThumb - Problems loading SVG '$'";
// JPEG quality of the pictures written into cache files.
const unsigned kCacheQuality = 85;

// The picture of a state: the object's own when it is loaded (or failed),
// else the placeholder, else gray. Without object: nothing on screen, red off it.
void drawState(XPainter &painter, const QRect &rect, XThumbObject *object, bool offscreen)
{
    // With no object the screen keeps the background, and an image made off screen turns red.
    if (!object) {
        if (offscreen)
            painter.fillRect(rect, Qt::red);
        return;
    }
    if (object->is_ready() || object->is_error()) {
        object->draw(painter, rect);
        return;
    }
    // While the object is still unloaded or loading, the placeholder shows, or gray if the
    // placeholder could not be loaded.
    if (!thumbs::renderSymbol(XThumb::renderer_svg_default_symbol, painter, rect))
        painter.fillRect(rect, Qt::gray);
}

XByteArray renderBytes(XThumbObject *object, const QSize &size, const QColor &background, unsigned quality)
{
    QByteArray bytes;
    // RGB32 has no alpha, so the background fill is what shows around the picture; an empty size
    // gives a null image and empty bytes.
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        logError("XThumb::write_to_bytes, pm.save ?");
        return XByteArray();
    }
    {
        XPainter painter(&image);
        const QRect rect(QPoint(0, 0), size);
        painter.fillRect(rect, background);
        drawState(painter, rect, object, true);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save is logged, and whatever bytes the buffer holds are still returned.
    if (!image.save(&buffer, "jpg", static_cast<int>(quality)))
        logError("XThumb::write_to_bytes, pm.save ?");
    return XByteArray(std::move(bytes));
}

XTree makeTree(XThumbObject *object, const QSize &size, const QColor &background, unsigned quality)
{
    XTree tree;
    // The cache record holds the object's size, its real size and the JPEG picture; without an
    // object both sizes are 0 by 0.
    tree.set(QStringLiteral("size"), object ? object->size() : QSize(0, 0));
    tree.set(QStringLiteral("sizeReal"), object ? object->get_real_size() : QSize(0, 0));
    tree.set_XByteArray(QStringLiteral("jpgBytes"), renderBytes(object, size, background, quality));
    return tree;
}

} // namespace

// What a loading step needs, taken from the widget at once, so that the
// step never touches the widget again.
struct XThumb::Job
{
    // Shared ownership keeps the object alive while a step runs, even after the widget replaces or
    // drops it.
    std::shared_ptr<XThumbObject> object;
    QSize size;
    QColor background;
    bool cache = true;
    std::function<void()> post;
};

XThumb::XThumb(QWidget *parent)
    : XWidget2D(parent)
    , colBackground(XTools::isQelStyleDark() ? QColor(QStringLiteral("#31363b")) : QColor(Qt::white))
    , liveness(std::make_unique<XLivenessToken>())
{
    thumbs::loadSymbolOnce(renderer_svg_default_symbol, QStringLiteral(":/res/icons/svg/thumb.svg"),
        QStringLiteral(":/res/icons/svg/dark/thumb.svg"), kPlaceholderFailure);
    // The first size, before any set_size or resize.
    sizeWidget = size();
}

XThumb::~XThumb()
{
    // Killing the token under the lock means no guard handed to a step, queued or not, can fire
    // into the destroyed widget.
    std::lock_guard<std::mutex> lock(mutex);
    liveness->kill();
    thumbObject.reset();
}

void XThumb::set_file(const QString &path, const QSize &size)
{
    strFile = path;
    set_size(size);

    const int width = size.width();
    const QString name = XThumbObject::cache_filename_for(path, width);
    bool cache = true;
    XThumbObject *object = nullptr;
    if (!name.isEmpty()) {
        const QFileInfo location = XTools::get_absolute_cache_file_path(name);
        // An empty cache path turns caching off for this file.
        cache = !location.filePath().isEmpty();
        if (cache && location.isFile())
            object = new XThumb_Image_Cached(path, size);
    }
    if (!object) {
        const QFileInfo info(path);
        // No cache name and a folder or missing path give the folder symbol.
        if (name.isEmpty() && (info.isDir() || !info.exists())) {
            object = new XThumb_SVG(XTools::isQelStyleDark() ? QStringLiteral(":/res/icons/svg/dark/folder.svg")
                                                             : QStringLiteral(":/res/icons/svg/folder.svg"),
                size);
            // The margin is a tenth of the width, so a width of 120 gives 12 pixels on every side;
            // a width of 0 or less is used as it is.
            const int m = width > 0 ? width / 10 : width;
            object->setMargins(QMargins(m, m, m, m));
        } else {
            // Only regular files get a picture: a FIFO, device or socket,
            // whatever its name, gets the file symbol and is never opened.
            const QString suffix = name.isEmpty() ? QString() : getFileExtension(path, true);
            if (suffix == QLatin1String("svg"))
                object = new XThumb_SVG(path, size);
            else if (!suffix.isEmpty() && XTools::isQtImage(suffix))
                object = new XThumb_Image(path, size);
            else {
                object = new XThumbObject(path, size);
                // Already ready, it draws the file symbol at once; run_job cannot claim it, so it
                // is never loaded or cached.
                object->set_atomic_state(XThumbObject::STATE_READY);
            }
        }
    }
    // set_thumb_object resets cacheEnabled to true, so the flag found above has to be stored after
    // it.
    set_thumb_object(object);
    std::lock_guard<std::mutex> lock(mutex);
    cacheEnabled = cache;
}

void XThumb::set_file(const QString &path, unsigned n)
{
    // n gives a square thumbnail, n by n pixels.
    set_file(path, QSize(static_cast<int>(n), static_cast<int>(n)));
}

void XThumb::set_size(const QSize &size)
{
    // Equal minimum and maximum pin the widget's size; sizeWidget then takes the size the widget
    // really has.
    setMinimumSize(size);
    setMaximumSize(size);
    std::lock_guard<std::mutex> lock(mutex);
    sizeWidget = this->size();
}

void XThumb::set_thumb_object(XThumbObject *object)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A step still running keeps the old object; its notification is dropped.
    liveness->kill();
    // The new object gets a fresh token, so only steps made from now on can notify.
    liveness = std::make_unique<XLivenessToken>();
    thumbObject.reset(object);
    cacheEnabled = true;
}

std::shared_ptr<XThumbObject> XThumb::thumb_object() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Callers get a shared copy and use the object outside the lock.
    return thumbObject;
}

QSize XThumb::get_size() const
{
    const auto object = thumb_object();
    return object ? object->size() : QSize(0, 0);
}

QSize XThumb::get_real_size() const
{
    const auto object = thumb_object();
    return object ? object->get_real_size() : QSize(0, 0);
}

QMargins XThumb::getMargins() const
{
    const auto object = thumb_object();
    return object ? object->getMargins() : QMargins(0, 0, 0, 0);
}

void XThumb::setMargins(const QMargins &margins)
{
    if (const auto object = thumb_object())
        object->setMargins(margins);
}

QColor XThumb::background() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return colBackground;
}

void XThumb::setColorBackground(const QColor &colour)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        colBackground = colour;
    }
    // The repaint is requested after the lock is released.
    update();
}

// Asks the file system about the path now, not the object.
bool XThumb::is_directory() const { return !strFile.isEmpty() && QFileInfo(strFile).isDir(); }

bool XThumb::is_ini() const
{
    const auto object = thumb_object();
    return object && object->is_ini();
}

bool XThumb::is_loading() const
{
    const auto object = thumb_object();
    return object && object->is_loading();
}

bool XThumb::is_ready() const
{
    const auto object = thumb_object();
    return object && object->is_ready();
}

bool XThumb::is_error() const
{
    const auto object = thumb_object();
    return object && object->is_error();
}

void XThumb::load()
{
    const auto object = thumb_object();
    if (!object) {
        logError("XThumb::load, thumbObject == nullptr");
        return;
    }
    // Calls the object's load without the claim that run_job makes on its state.
    if (!object->load())
        logError("XThumb::load, err");
}

XThumb::Job XThumb::make_job()
{
    std::lock_guard<std::mutex> lock(mutex);
    Job job;
    job.object = thumbObject;
    job.size = sizeWidget;
    job.background = colBackground;
    job.cache = cacheEnabled;
    // The guard runs the listener only while this token is alive.
    job.post = liveness->guard([this]() { listenerLoaded.fire(); });
    return job;
}

void XThumb::run_job(const Job &job)
{
    XThumbObject *object = job.object.get();
    if (!object) {
        logError("XThumb::work, thumbObject == nullptr");
        return;
    }
    // Claimed once: a second step on the same object does nothing.
    if (!object->exchange_atomic_state(XThumbObject::STATE_INI, XThumbObject::STATE_LOADING))
        return;
    const bool ok = object->load();
    if (!ok)
        logError("XThumb::load, err");
    // The object may have set its own state during load; only one still loading gets the final
    // state here.
    if (object->is_loading())
        object->set_atomic_state(ok ? XThumbObject::STATE_READY : XThumbObject::STATE_ERROR);
    // Only a picture that loaded is kept: an error picture cached as a
    // success would hide the file until it changes.
    if (ok && job.cache && !object->isCacheObject() && object->can_be_cached()) {
        const QString name = object->get_cache_filename();
        if (!name.isEmpty()) {
            const QFileInfo location = XTools::get_absolute_cache_file_path(name);
            if (!location.filePath().isEmpty()) {
                // The cache picture is rendered at the widget size and background taken when the
                // job was made.
                XTree tree = makeTree(object, job.size, job.background, kCacheQuality);
                tree.saveAsFile(location.filePath(), XTypeSupporter::basicTypes());
            }
        }
    }
    // The notification is posted whether or not loading succeeded, so listeners also see errors.
    XTools::run_in_gui_thread(job.post, 0);
}

// Runs the whole step at once on the calling thread.
void XThumb::work() { run_job(make_job()); }

std::function<void()> XThumb::create_work()
{
    // The snapshot is taken now, not when the step runs, so the step uses the object and size of
    // this moment.
    return [job = make_job()]() { run_job(job); };
}

XTree XThumb::create_x_tree(unsigned quality) const
{
    std::shared_ptr<XThumbObject> object;
    QSize size;
    QColor background;
    {
        std::lock_guard<std::mutex> lock(mutex);
        object = thumbObject;
        size = sizeWidget;
        background = colBackground;
    }
    // Values are copied under the lock and rendered outside it, so painting never holds the mutex.
    return makeTree(object.get(), size, background, quality);
}

XByteArray XThumb::write_to_bytes(unsigned quality) const
{
    std::shared_ptr<XThumbObject> object;
    QSize size;
    QColor background;
    {
        std::lock_guard<std::mutex> lock(mutex);
        object = thumbObject;
        size = sizeWidget;
        background = colBackground;
    }
    return renderBytes(object.get(), size, background, quality);
}

bool XThumb::save_as(const QString &path, unsigned quality) const
{
    XByteArray bytes = write_to_bytes(quality);
    // An empty picture writes no file and returns false.
    if (bytes.isEmpty())
        return false;
    return bytes.saveToFile(path, 0);
}

void XThumb::paintEvent(QPaintEvent *)
{
    std::shared_ptr<XThumbObject> object;
    QColor background;
    {
        std::lock_guard<std::mutex> lock(mutex);
        object = thumbObject;
        background = colBackground;
    }
    XPainter painter(this);
    // The rectangle is one pixel short of the widget on each axis: 99 by 99 for a 100 by 100
    // widget.
    const QRect rect(0, 0, width() - 1, height() - 1);
    painter.fillRect(rect, background);
    drawState(painter, rect, object.get(), false);
}

void XThumb::resizeEvent(QResizeEvent *e)
{
    XWidget2D::resizeEvent(e);
    std::lock_guard<std::mutex> lock(mutex);
    // Keeps the size that later jobs and pictures use in step with the widget.
    sizeWidget = size();
}

} // namespace qel
