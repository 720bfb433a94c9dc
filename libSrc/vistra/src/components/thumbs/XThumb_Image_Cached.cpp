#include "qel/vistra/XThumb_Image_Cached.h"

#include "qel/Logger.h"
#include "qel/XMemoryWrapper.h"
#include "qel/XTree.h"
#include "qel/XTypeSupporter.h"
#include "qel/vistra/XTools.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace qel {

XThumb_Image_Cached::XThumb_Image_Cached(const QString &path, const QSize &size) : XThumb_Image(path, size) {}

XThumb_Image_Cached::~XThumb_Image_Cached() = default;

bool XThumb_Image_Cached::load()
{
    const QString name = cache_filename_for(path, sizeRequested.width());
    const QFileInfo location = name.isEmpty() ? QFileInfo() : XTools::get_absolute_cache_file_path(name);
    if (name.isEmpty() || !location.isFile()) {
        logError("XThumb_Image_Cached::load, problems  with '$'", location.filePath());
        // Gone since the object was chosen (the file changed, the cache was
        // emptied): the original still shows.
        return XThumb_Image::load();
    }
    XTree tree;
    tree.loadFromFile(location.filePath(), XTypeSupporter::basicTypes());
    if (from_x_tree(tree)) {
        set_atomic_state(STATE_READY);
        return true;
    }
    // A damaged cache file is a miss: it goes, and the next showing writes a
    // sound one.
    QFile::remove(location.filePath());
    return XThumb_Image::load();
}

bool XThumb_Image_Cached::from_x_tree(const XTree &tree)
{
    XByteArray bytes = tree.containsKey(QStringLiteral("jpgBytes")) ? tree.get_XByteArray(QStringLiteral("jpgBytes"))
                                                                     : XByteArray();
    QImage image;
    if (bytes) {
        XMemoryWrapper device(bytes, QIODevice::ReadWrite);
        QImageReader reader(&device, "jpg");
        reader.setAutoTransform(true);
        image = reader.read();
    }
    if (image.isNull()) {
        logError("XThumb_Image_Cached::from_x_tree, arX NOT VALID");
        return false;
    }
    sizeReal = tree.get<QSize>(QStringLiteral("sizeReal"), QSize(-1, -1));
    img = image;
    return true;
}

} // namespace qel
