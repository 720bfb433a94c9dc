/*
 * Loads an image file as a thumbnail, records its upright full size in sizeReal and keeps an
 * ARGB32 copy that fits sizeRequested in img, then paints that copy at a rectangle's top-left
 * corner. load moves the shared atomic state to loading, then to ready or error. draw paints
 * nothing while img is still null.
 */
#include "qel/vistra/XThumb_Image.h"

#include "qel/Logger.h"
#include "qel/vistra/XImageViewer.h"
#include "qel/vistra/XPainter.h"

#include <QFileInfo>
#include <QImageReader>

namespace qel {

XThumb_Image::XThumb_Image(const QString &path, const QSize &size) : XThumbObject(path, size) {}

XThumb_Image::~XThumb_Image() = default;

bool XThumb_Image::load()
{
    set_atomic_state(STATE_LOADING);
    // Only regular files are opened: a FIFO would block the worker, a device never end.
    QImage image;
    QSize upright;
    if (QFileInfo(path).isFile()) {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        const QSize stored = reader.size();
        if (stored.isValid()) {
            // Both sides are widened to 64 bits before multiplying, because 50000 x 50000 is 2.5
            // billion, which is past a 32-bit int.
            const qint64 pixels = qint64(stored.width()) * qint64(stored.height());
            if (pixels > XImageViewer::maxImagePixels()) {
                logWarn("XThumb_Image::load, '$' has $ x $ pixels, more than $", path, stored.width(),
                    stored.height(), XImageViewer::maxImagePixels());
                set_atomic_state(STATE_ERROR);
                return false;
            }
            // A quarter turn swaps the sides, so a stored 4000x3000 picture shows as 3000x4000,
            // and upright holds that shown size.
            const bool turned = (reader.transformation() & QImageIOHandler::TransformationRotate90) != 0;
            upright = turned ? stored.transposed() : stored;
            // A JPEG decodes straight to its thumbnail size, a fraction of
            // the work; the scaled size is the stored (unturned) one.
            const QSize fitted = upright.scaled(sizeRequested, Qt::KeepAspectRatio);
            // Example: upright 3000x4000 fitted into 200x200 gives 150x200, so a turned reader is
            // asked for 200x150. Smaller pictures are never decoded larger this way, because
            // fitted must be narrower than upright.
            if (reader.format() == "jpeg" && reader.supportsOption(QImageIOHandler::ScaledSize) && !fitted.isEmpty()
                && fitted.width() < upright.width())
                reader.setScaledSize(turned ? fitted.transposed() : fitted);
        }
        image = reader.read();
    }
    if (image.isNull()) {
        logWarn("XThumb_Image::load, problems with '$'", path);
        set_atomic_state(STATE_ERROR);
        return false;
    }
    // When the header gave no valid size, the decoded size is recorded instead.
    sizeReal = upright.isValid() ? upright : image.size();
    // Scaled only when the picture is not already its fitted size; a picture smaller than
    // sizeRequested is enlarged here as well.
    if (image.size() != image.size().scaled(sizeRequested, Qt::KeepAspectRatio))
        image = image.scaled(sizeRequested, Qt::KeepAspectRatio, Qt::FastTransformation);
    img = image.convertToFormat(QImage::Format_ARGB32);
    set_atomic_state(STATE_READY);
    return true;
}

void XThumb_Image::draw(XPainter &painter, const QRect &rect)
{
    if (!img.isNull())
        painter.drawImage(rect.topLeft(), img);
}

} // namespace qel
