/*
 * Holds one QImage behind a mutex, so a producer can replace the picture while the paint code
 * reads it. Each accessor takes the lock only for the copy or assignment it makes.
 */
#include "qel/vistra/XSinkImage.h"

#include "qel/Logger.h"

#include <QMutexLocker>

namespace qel {

XSinkImage::XSinkImage() = default;

XSinkImage::~XSinkImage() = default;

void XSinkImage::setImageSink(const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    m_image = image;
}

QImage XSinkImage::imageSink() const
{
    QMutexLocker lock(&m_mutex);
    // A QImage that shares its data implicitly; imageCopy returns a deep copy instead.
    return m_image;
}

QImage XSinkImage::imageCopy() const
{
    QMutexLocker lock(&m_mutex);
    return m_image.copy();
}

void XSinkImage::deleteImageData()
{
    QMutexLocker lock(&m_mutex);
    logDebug("XSinkImage::deleteImageData");
    // Replaced by a picture loaded from the resource path rather than by a null image.
    m_image = QImage(QStringLiteral(":/res/pictures/color-palette-20x10.png"));
    logDebug("XSinkImage::deleteImageData, set to new image now....");
}

} // namespace qel
