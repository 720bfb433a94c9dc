#pragma once

#include "qel/vistra/XThumbObject.h"

#include <QImage>

namespace qel {

// A decoded image file, scaled once at load to fit the requested size and
// painted unscaled at the top left. The header is read first: an image above
// the image viewer's pixel limit is refused before its pixels are allocated,
// and a JPEG is decoded straight to its thumbnail size. The real size is the
// upright size of the whole picture (orientation data applied).
class VISTRA_EXPORT XThumb_Image : public XThumbObject
{
public:
    XThumb_Image(const QString &path, const QSize &size);
    ~XThumb_Image() override;

    bool load() override;
    void draw(XPainter &painter, const QRect &rect) override;
    QSize get_real_size() const override { return sizeReal; }
    bool can_be_cached() const override { return true; }

    const QImage &image() const { return img; }

protected:
    QImage img;
    QSize sizeReal{-1, -1};
};

} // namespace qel
