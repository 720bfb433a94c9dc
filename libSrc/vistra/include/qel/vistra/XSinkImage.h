#pragma once

#include "qel/vistra/AbstractSinkImage.h"
#include "qel/vistra/VistraExport.h"

#include <QImage>
#include <QMutex>

namespace qel {

// One image behind a mutex, so a loader thread may store while the GUI thread
// paints. Null when made.
class VISTRA_EXPORT XSinkImage : public AbstractSinkImage
{
public:
    XSinkImage();
    ~XSinkImage() override;

    void setImageSink(const QImage &image) override;
    // Shares the pixels (Qt's implicit sharing): cheap, and a change to the
    // returned image detaches it, so the stored one stays as it was.
    virtual QImage imageSink() const;
    // An independent copy of every pixel.
    virtual QImage imageCopy() const;
    // The stored image becomes the compiled-in palette picture.
    virtual void deleteImageData();

private:
    mutable QMutex m_mutex;
    QImage m_image;
};

} // namespace qel
