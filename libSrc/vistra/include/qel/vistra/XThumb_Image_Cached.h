#pragma once

#include "qel/vistra/XThumb_Image.h"

namespace qel {

class XTree;

// A thumbnail read from its cache file: one small file read and one JPEG
// decode instead of decoding the whole image. A cache file that is gone,
// short, damaged or does not decode is a miss: it is deleted and the object
// loads the original file as XThumb_Image does.
class VISTRA_EXPORT XThumb_Image_Cached : public XThumb_Image
{
public:
    XThumb_Image_Cached(const QString &path, const QSize &size);
    ~XThumb_Image_Cached() override;

    bool load() override;
    QString get_cache_filename() const override { return QString(); }
    bool isCacheObject() const override { return true; }
    bool can_be_cached() const override { return true; }

    // The real size and the picture from a cache tree; false when the tree
    // has no usable JPEG bytes.
    bool from_x_tree(const XTree &tree);
};

} // namespace qel
