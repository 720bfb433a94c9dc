#pragma once

#include "qel/vistra/VistraExport.h"

class QImage;

namespace qel {

// Where a loader hands a finished image: any thread may call setImageSink;
// updateProcessingImage tells the owner that new pixels wait (nothing here).
class VISTRA_EXPORT AbstractSinkImage
{
public:
    AbstractSinkImage() = default;
    AbstractSinkImage(const AbstractSinkImage &) = delete;
    AbstractSinkImage &operator=(const AbstractSinkImage &) = delete;
    virtual ~AbstractSinkImage();

    virtual void setImageSink(const QImage &image) = 0;
    virtual void updateProcessingImage();
};

} // namespace qel
