/*
 * Finds configuration and cache paths under the directory Qelvane reports, names cache entries by
 * an MD5 of a file's path, modification time and a caller's number, and reads images and Latin-1
 * text. The cache is a "cache" subfolder created on demand. get_absolute_cache_file_path and
 * empty_out_cache_dir both go through get_create_cache_dir and check that the folder really exists
 * before using it. Emptying refuses to run until a configuration file is loaded.
 */
#include "qel/vistra/XTools.h"

#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/MD5.h"
#include "qel/XMemFile.h"
#include "qel/vistra/Qelvane.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cstdint>

namespace qel {

namespace {

const QString kCacheDir = QStringLiteral("cache");

QString cacheDirPath()
{
    return XTools::get_absolute_config_dir().absoluteFilePath(kCacheDir);
}

} // namespace

QDir XTools::get_absolute_config_dir()
{
    return Qelvane::get_absolute_dir();
}

QFileInfo XTools::get_absolute_config_file_path(const QString &name)
{
    // An empty name stands for the configuration file itself, not a file in its folder.
    if (name.isEmpty())
        return Qelvane::get_absolute_file_path();
    return QFileInfo(get_absolute_config_dir().absoluteFilePath(name));
}

QDir XTools::get_create_cache_dir()
{
    const QString path = cacheDirPath();
    // Thumbnail workers ask for the folder: a failure must leave the process
    // running, so it is reported and the caller sees a folder that is not there.
    if (!dirExists(path) && !mkDirPath(path, true))
        logError("XTools::get_create_cache_dir, cannot create '$'", path);
    return QDir(path);
}

QFileInfo XTools::get_absolute_cache_file_path(const QString &name)
{
    const QDir dir = get_create_cache_dir();
    // Creation failed: an empty QFileInfo tells the caller there is no cache path.
    if (!dir.exists())
        return QFileInfo();
    return name.isEmpty() ? QFileInfo(dir.absolutePath()) : QFileInfo(dir.absoluteFilePath(name));
}

QString XTools::make_cache_fileName(const QString &path, unsigned number, const QString &suffix)
{
    // A missing source file yields an empty name, which callers must check before using it.
    if (!fileExists(path))
        return QString();
    const QFileInfo info(path);
    const auto msecs = static_cast<std::uint64_t>(info.lastModified().toMSecsSinceEpoch());
    // The modification time gives a new name once the file changes, so an old cache entry is not
    // picked up again; for example "/a.png,1234,2" is hashed and the suffix appended.
    const QString text = path + QLatin1Char(',') + QString::number(msecs) + QLatin1Char(',') + QString::number(number);
    return MD5::md5FromString(text) + suffix;
}

void XTools::empty_out_cache_dir()
{
    logDebug("XTools::empty_out_cache_dir");
    // Without a loaded file the configuration folder would be the current
    // folder, and its "cache" is nobody's cache.
    if (Qelvane::get_absolute_file_path().filePath().isEmpty()) {
        logError("XTools::empty_out_cache_dir, no configuration file loaded, nothing removed");
        return;
    }
    QDir dir = get_create_cache_dir();
    // The name check keeps removeRecursively from running on any folder that is not the cache
    // subfolder.
    if (dir.exists() && dir.dirName() == kCacheDir)
        dir.removeRecursively();
}

bool XTools::isQtImage(const QString &suffix)
{
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("png") ||
           suffix == QLatin1String("gif") || suffix == QLatin1String("bmp");
}

QImage XTools::imageFromXMem(const XMemFile &memory, unsigned width, bool enlarge)
{
    const XMimeType &mime = memory.getMimeType();
    if (!mime.isQtImage()) {
        logTest("XTools::imageFromXMem, !mime.isQtImage()");
        return QImage();
    }
    QBuffer buffer;
    memory.writeToQBuffer(buffer);
    QImage image;
    image.load(&buffer, mime.getFileExtension().toLatin1().constData());
    // A width of 0 means no scaling; a failed load returns the null image.
    if (image.isNull() || width == 0)
        return image;
    int target = static_cast<int>(width);
    // Without enlarge, a target at or above the image width is clamped to it, so a 300-wide image
    // asked for 800 stays 300 wide; a zero-width image is returned as it is.
    if (!enlarge && target >= image.width()) {
        if (image.width() == 0)
            return image;
        target = image.width();
    }
    return image.scaledToWidth(target, Qt::FastTransformation);
}

QString XTools::readFromAsciiFile(const QString &path)
{
    logDebug("::readFromAsciiFile, strFile '$'", path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logDebug("::readFromAsciiFile, problems reading strFile '$'", path);
        return QString();
    }
    QByteArray bytes = file.readAll();
    // The text ends at the first NUL byte, and Latin-1 maps each byte to one character, so
    // decoding cannot fail.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(bytes);
}

} // namespace qel
