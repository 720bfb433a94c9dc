/*
 * Loads images for the image preview and checks them against XImageViewer's pixel limit twice.
 * First it checks the size a header declares, before decoding; then it checks the decoded image.
 * Files with a declared size above POOL_DECODE_PIXELS are decoded on the global thread pool, and
 * the result comes back on the GUI thread. A shared atomic generation counter, bumped by
 * drop_pending, marks older decodes as stale. Pool tasks hold it only as a weak_ptr, so after Impl
 * is destroyed their results are dropped. Memory blocks go through XTools::imageFromXMem with the
 * same size checks.
 */
#include "filePreview/plugins/image/PreviewImage_p.h"

#include "qel/FileTools.h"
#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/XMemFile.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/XImageViewer.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace qel {

namespace {

// Multiplied in 64 bits: 50000x50000 gives 2.5e9, which overflows int.
std::int64_t pixels(const QSize &size) { return static_cast<std::int64_t>(size.width()) * size.height(); }

// Width and height as text, e.g. "640x480".
QString imageSizeText(const QSize &size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// The format from the bytes, not the name; the orientation in the file applied.
void setUpReader(QImageReader &reader)
{
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
}

} // namespace

PreviewImage::Impl::Impl() = default;

PreviewImage::Impl::~Impl()
{
    // The viewer's callbacks point into the preview: the view goes with it.
    delete panelAlive.data();
}

bool PreviewImage::Impl::ini()
{
    if (initialised) {
        logError("PreviewImage::Impl::ini - already initialized");
        return false;
    }
    initialised = true;
    panel = new XPanel(Qt::Vertical);
    panelAlive = panel;
    panel->setObjectName(QStringLiteral("PreviewImage"));
    panel->setMargins(0, 0, 0, 0);
    panel->setBackground(Qt::green);
    viewer = new XImageViewer;
    viewer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    panel->add(viewer, true);
    return true;
}

void PreviewImage::Impl::drop_pending()
{
    // Any decode that saved an older number now fails its comparison.
    generation->fetch_add(1);
    loading = false;
}

bool PreviewImage::Impl::accept(const QImage &image, const QString &path)
{
    // A failed read gives a null image.
    if (image.isNull()) {
        logDebug("private_PreviewImage::load_image, image isNull, file <<<$>>> not valid !", path);
        return false;
    }
    // False when the image has no pixel (0,0), i.e. zero width or height.
    if (!image.valid(0, 0)) {
        logDebug("private_PreviewImage::load_image, image file <<<$>>> not valid !", path);
        return false;
    }
    // Formats that declare no size before decoding are held to the limit here.
    if (!XImageViewer::isImageSizeAllowed(image.size())) {
        logError("PreviewImage::Impl, '$': $ pixels above the limit of $", path, imageSizeText(image.size()),
            XImageViewer::maxImagePixels());
        return false;
    }
    return true;
}

void PreviewImage::Impl::show(const QImage &image)
{
    viewer->setImageSink(image);
    viewer->update_image_info();
    viewer->update();
}

void PreviewImage::Impl::fit()
{
    viewer->on_fit();
    viewer->update();
}

PreviewImage::Impl::Load PreviewImage::Impl::load(const QString &path)
{
    // Set even when loading fails, so file_info reports the requested path.
    filePath = path;
    drop_pending();
    if (!viewer) {
        logError("PreviewImage::Impl::load, ini was not called");
        return Load::Failed;
    }
    if (!fileExists(path)) {
        logDebug("private_PreviewImage::load_image, file <<<$>>> does not exist!", path);
        return Load::Failed;
    }
    // FIFOs and devices are never opened: a read could wait for ever.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0) {
        logDebug("private_PreviewImage::load_image, image isNull, file <<<$>>> not valid !", path);
        return Load::Failed;
    }
    QImageReader reader(path);
    setUpReader(reader);
    // A header may claim any size: refused before any pixel is allocated.
    const QSize declared = reader.size();
    if (declared.isValid() && !XImageViewer::isImageSizeAllowed(declared)) {
        logError("PreviewImage::Impl, '$': $ pixels above the limit of $", path, imageSizeText(declared),
            XImageViewer::maxImagePixels());
        return Load::Failed;
    }
    if (declared.isValid() && pixels(declared) > POOL_DECODE_PIXELS) {
        decodeOnPool(path);
        return Load::Pending;
    }
    // Small or undeclared images are decoded right here, on the calling thread.
    const QImage image = reader.read();
    if (!accept(image, path))
        return Load::Failed;
    show(image);
    logDebug("PreviewImage::Impl::open_file, loaded !");
    return Load::Shown;
}

void PreviewImage::Impl::decodeOnPool(const QString &path)
{
    loading = true;
    // The generation after load's drop_pending; a later image moves the counter on.
    const std::uint64_t mine = generation->load();
    const std::weak_ptr<std::atomic<std::uint64_t>> token = generation;
    // Used only while the token still locks, i.e. while this Impl exists.
    Impl *self = this;
    XThreadPool::start_function_global([path, mine, token, self] {
        {
            const auto current = token.lock();
            if (!current || current->load() != mine)
                return;
        }
        // The pool task builds its own reader from the path.
        QImageReader reader(path);
        setUpReader(reader);
        const QImage image = reader.read();
        // Self is touched only on the GUI thread, and only while its
        // generation counter (owned by it) still exists.
        qt::run_in_Gui_Thread([image, path, mine, token, self] {
            const auto current = token.lock();
            if (!current || current->load() != mine) {
                logDebug("PreviewImage::Impl, a newer image replaced '$' while it was decoded", path);
                return;
            }
            // Cleared only for the current decode; drop_pending has already cleared it for stale
            // ones.
            self->loading = false;
            if (!self->accept(image, path))
                return;
            self->show(image);
            // open_file returned Pending without fitting, so the fit happens here.
            self->fit();
            logDebug("PreviewImage::Impl::open_file, loaded !");
        });
    });
}

bool PreviewImage::Impl::set_mem_file(const XMemFile &mem)
{
    logDebug("PreviewImage::Impl::set_mem_file, mem:$", static_cast<bool>(mem) ? 1 : 0);
    // A pending file decode must not replace the block shown here.
    drop_pending();
    if (!viewer) {
        logError("PreviewImage::Impl::set_mem_file, ini was not called");
        return false;
    }
    // The header test runs only for Qt image types with bytes; others go straight to the decode.
    if (mem.getMimeType().isQtImage() && mem.length() > 0) {
        // The header only, over the block's own bytes.
        QByteArray bytes = QByteArray::fromRawData(mem.mem(), static_cast<int>(std::min<std::uint64_t>(mem.length(), INT_MAX)));
        QBuffer buffer(&bytes);
        // The format comes from the MIME type's extension.
        QImageReader reader(&buffer, mem.getMimeType().getFileExtension().toLatin1());
        const QSize declared = reader.size();
        if (declared.isValid() && !XImageViewer::isImageSizeAllowed(declared)) {
            logError("PreviewImage::Impl::set_mem_file, $ pixels above the limit of $", imageSizeText(declared),
                XImageViewer::maxImagePixels());
            return false;
        }
    }
    const QImage image = XTools::imageFromXMem(mem, 0, false);
    // The same tests as accept, with a shorter log line.
    if (image.isNull() || !image.valid(0, 0) || !XImageViewer::isImageSizeAllowed(image.size())) {
        logDebug("PreviewImage::Impl::set_mem_file, img is NOT valid !");
        return false;
    }
    show(image);
    return true;
}

} // namespace qel
