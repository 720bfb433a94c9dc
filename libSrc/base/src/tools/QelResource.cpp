/*
 * Locates a folder whose path ends in "qel" by climbing up from the application's folder. It then
 * builds absolute paths under that folder or its "data" subfolder, and reads files there as
 * Latin-1 text. Each getter repeats the climb, the build functions join a relative path onto the
 * getter's result, and the load functions read the joined path. Failures are logged and give an
 * empty text, except a missing data folder, which falls back to the qel folder itself.
 */
#include "qel/QelResource.h"

#include "qel/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace qel {

namespace {

// Reports success through ok and returns an empty text when the file cannot be opened. Bytes after
// the first zero are dropped, so a file holding "ab\0cd" reads as "ab".
QString readLatin1UpToZero(const QString &path, bool &ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    if (!ok)
        return QString();
    QByteArray bytes = file.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(bytes);
}

QString joined(const QString &folder, const QString &relativePath)
{
    // An empty folder stands for the current folder.
    return QDir(folder).absoluteFilePath(folder.isEmpty() ? relativePath : folder + "/" + relativePath);
}

} // namespace

// The start folder itself is tested first. The test is on the text of the whole path, so a folder
// named "myqel" matches as well. Returns an empty text once the root is reached or climbing fails.
QString QelResource::findQelPathFrom(const QString &startFolder)
{
    QDir dir(startFolder);
    while (true) {
        const QString path = dir.absolutePath();
        if (path.endsWith(QLatin1String("qel")))
            return path;
        if (dir.isRoot() || !dir.cdUp())
            return QString();
    }
}

QString QelResource::getQelSourcePath()
{
    const QString path = findQelPathFrom(QCoreApplication::applicationDirPath());
    if (path.isEmpty())
        logError("QelResource::getQelSourcePath - 'qel' path not found !");
    return path;
}

QString QelResource::getQelSourceDataPath()
{
    const QString path = findQelPathFrom(QCoreApplication::applicationDirPath());
    // Without the qel folder no data path can be formed, so the caller gets an empty text rather
    // than a guess.
    if (path.isEmpty()) {
        logError("QelResource::getQelSourceDataPath - 'qel' path not found !");
        return QString();
    }
    QDir data(path + QLatin1String("/data"));
    if (!data.exists()) {
        logError("QelResource::getQelSourceDataPath - 'qel/data' path not found !");
        return path;
    }
    return data.absolutePath();
}

QString QelResource::buildQelPath(const QString &relativePath) { return joined(getQelSourcePath(), relativePath); }

QString QelResource::buildQelDataPath(const QString &relativePath)
{
    return joined(getQelSourceDataPath(), relativePath);
}

QString QelResource::load(const QString &relativePath)
{
    logDebug("::QelResource::load, relPath '$'", relativePath);
    // If no qel folder is found, the path comes from joining onto an empty folder, so the relative
    // path resolves against the working folder instead.
    const QString path = buildQelPath(relativePath);
    logDebug("::QelResource::load, absPath '$'", path);
    bool ok = false;
    const QString text = readLatin1UpToZero(path, ok);
    if (!ok)
        logDebug("::QelResource::load,  problems reading strFile '$'", path);
    return text;
}

QString QelResource::loadQelData(const QString &relativePath)
{
    logDebug("::QelResource::loadQelData, relPath '$'", relativePath);
    const QString path = buildQelDataPath(relativePath);
    logDebug("::QelResource::loadQelData, absPath '$'", path);
    bool ok = false;
    const QString text = readLatin1UpToZero(path, ok);
    if (!ok)
        logDebug("::QelResource::loadQelData,  problems reading strFile '$'", path);
    return text;
}

} // namespace qel
