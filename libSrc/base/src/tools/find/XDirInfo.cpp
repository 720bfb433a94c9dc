#include "qel/XDirInfo.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QtToString.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <random>

#include <dirent.h>
#include <sys/stat.h>

namespace qel {

XCacheDirInfo XDirInfo::cacheDir;

namespace {

template <typename T>
void shufflePointers(std::vector<T *> &list)
{
    std::random_device device;
    std::mt19937 generator(device());
    std::shuffle(list.begin(), list.end(), generator);
}

QString lowerSuffix(const QString &path)
{
    if (path.size() <= 1)
        return QString();
    return QFileInfo(path).suffix().toLower();
}

// Qt decodes a name that is not valid UTF-8 with replacement characters, and
// such a path can never be opened again; a real U+FFFD in a name is valid.
bool isUndecodableName(const QFileInfo &info)
{
    if (!info.fileName().contains(QChar::ReplacementCharacter))
        return false;
    struct stat st;
    return ::lstat(QFile::encodeName(info.filePath()).constData(), &st) != 0;
}

bool canOpenFolder(const QString &path)
{
    DIR *dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

} // namespace

XDirInfo::XDirInfo(const XDirInfo &other)
    : dirPath(other.dirPath),
      countFiles(other.countFiles.load()),
      countTextFiles(other.countTextFiles.load()),
      countTextFilesSeen(other.countTextFilesSeen.load()),
      countDirs(other.countDirs.load()),
      countBytes(other.countBytes.load()),
      countTextBytes(other.countTextBytes.load()),
      arFile(other.arFile),
      textExtensions(other.textExtensions)
{
    copyListsFrom(other);
}

XDirInfo &XDirInfo::operator=(const XDirInfo &other)
{
    if (this == &other)
        return *this;
    dirPath = other.dirPath;
    countFiles = other.countFiles.load();
    countTextFiles = other.countTextFiles.load();
    countTextFilesSeen = other.countTextFilesSeen.load();
    countDirs = other.countDirs.load();
    countBytes = other.countBytes.load();
    countTextBytes = other.countTextBytes.load();
    arFile = other.arFile;
    textExtensions = other.textExtensions;
    copyListsFrom(other);
    return *this;
}

void XDirInfo::copyListsFrom(const XDirInfo &other)
{
    ar_text_files.clear();
    for (QFileInfo &info : arFile) {
        if (textExtensions.count(info.suffix().toLower()))
            ar_text_files.push_back(&info);
    }
    shufflePointers(ar_text_files);

    ar_filtered_files.clear();
    ar_filtered_files.reserve(other.ar_filtered_files.size());
    const QFileInfo *base = other.arFile.data();
    for (const QFileInfo *entry : other.ar_filtered_files) {
        const std::size_t at = static_cast<std::size_t>(entry - base);
        if (at < arFile.size())
            ar_filtered_files.push_back(&arFile[at]);
    }
}

bool XDirInfo::enterFolder(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return true; // cannot tell; listing it will simply find nothing
    return m_visited.emplace(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)).second;
}

void XDirInfo::scan_dir(const QString &path)
{
    atomicStop = false;
    arFile.clear();
    ar_text_files.clear();
    ar_filtered_files.clear();
    countFiles = 0;
    countDirs = 0;
    countBytes = 0;
    countTextBytes = 0;
    countTextFiles = 0;
    countTextFilesSeen = 0;

    if (atomicRefresh.exchange(false) && !path.isEmpty())
        cacheDir.deleteEntry(path);

    XCacheDirInfo::Listing cached;
    if (cacheDir.getListing(path, hiddenFiles, cached)) {
        arFile = std::move(cached.files);
        countFiles = static_cast<std::uint32_t>(arFile.size());
        countDirs = cached.countDirs;
        countBytes = cached.countBytes;
        logDebug("XDirInfo::scan_dir, <<<$>>> from cache", path);
        return;
    }

    m_visited.clear();
    // A root that cannot be read lists as empty, but an empty listing must
    // not hide the folder's content once it becomes readable.
    const bool rootReadable = !path.isEmpty() && canOpenFolder(path);
    if (rootReadable) {
        enterFolder(path);
        recursiveDirLoop(path, true);
    }
    m_visited.clear();

    if (!atomicStop && rootReadable) {
        XCacheDirInfo::Listing listing;
        listing.files = arFile;
        listing.countDirs = countDirs;
        listing.countBytes = countBytes;
        cacheDir.putListing(path, hiddenFiles, listing);
    }
}

void XDirInfo::recursiveDirLoop(const QString &directory, bool recursive)
{
    QDir::Filters filters = QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot;
    if (hiddenFiles)
        filters |= QDir::Hidden;
    QDirIterator it(directory, filters);
    while (it.hasNext()) {
        if (atomicStop.load(std::memory_order_relaxed))
            return;
        it.next();
        QFileInfo info = it.fileInfo();
        if (isUndecodableName(info)) {
            logWarn("XDirInfo::recursiveDirLoop, skipped an entry of <<<$>>> whose name is not valid UTF-8", directory);
            continue;
        }
        if (recursive && info.isDir()) {
            const QString sub = info.filePath();
            if (!enterFolder(sub)) {
                logDebug("XDirInfo::recursiveDirLoop, <<<$>>> was entered before, not again", sub);
                continue;
            }
            countBytes += info.size();
            countDirs += 1;
            recursiveDirLoop(sub, true);
        } else {
            countFiles += 1;
            countBytes += info.size();
            arFile.push_back(std::move(info));
        }
    }
}

void XDirInfo::setupTextFiles()
{
    ar_text_files.clear();
    countTextFiles = 0;
    countTextFilesSeen = 0;
    countTextBytes = 0;
    for (QFileInfo &info : arFile) {
        if (textExtensions.count(info.suffix().toLower())) {
            ar_text_files.push_back(&info);
            countTextFiles += 1;
            countTextFilesSeen += 1;
            countTextBytes += info.size();
        }
    }
    shufflePointers(ar_text_files);
}

bool XDirInfo::isTextFile(const QString &path) const
{
    return textExtensions.count(lowerSuffix(path)) != 0;
}

QStringList XDirInfo::get_text_extensions() const
{
    QStringList list;
    for (const QString &ext : textExtensions)
        list << ext;
    return list;
}

XFindStats XDirInfo::setup_filtered_files(const XFileFilter &filter, bool shuffle)
{
    XFindStats stats;
    ar_filtered_files.clear();
    logDebug("XDirInfo::setup_filtered_files, arFile:$", arFile.size());
    std::int64_t bytes = 0;
    for (QFileInfo &info : arFile) {
        bytes += info.size();
        if (filter.match(info))
            ar_filtered_files.push_back(&info);
    }
    stats.bytes = bytes;
    stats.files_total = static_cast<std::int64_t>(arFile.size());
    stats.files = static_cast<std::int64_t>(ar_filtered_files.size());
    if (shuffle)
        shuffle_filtered_files();
    return stats;
}

void XDirInfo::shuffle_filtered_files()
{
    shufflePointers(ar_filtered_files);
}

#ifdef QEL_DIRINFO_HAS_ARRAYVIEW
ArrayView XDirInfo::get_view_filtered_files()
{
    return ArrayView(ar_filtered_files.data(), ar_filtered_files.size());
}
#endif

std::vector<QFileInfo> XDirInfo::get_flat_directory_info(const QString &path)
{
    const QFileInfoList list = QDir(path).entryInfoList(
        QDir::Files | QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::DirsFirst);
    return std::vector<QFileInfo>(list.begin(), list.end());
}

QString XDirInfo::toString() const
{
    return xformat("dirs:$, files:$, bytes:$, text files:$, text bytes:$", format1000(countDirs.load()),
                   format1000(countFiles.load()), formatBytes(static_cast<double>(countBytes.load())),
                   format1000(static_cast<std::int64_t>(ar_text_files.size())),
                   formatBytes(static_cast<double>(countTextBytes.load())));
}

void XDirInfo::show_files(std::uint32_t indent) const
{
    logDebugIndented(indent, "files:$", arFile.size());
    for (const QFileInfo &info : arFile)
        logDebugIndented(indent, "$", qt::toString(info));
}

void XDirInfo::show_filtered_files(std::uint32_t indent) const
{
    logDebugIndented(indent, "filtered files:$", ar_filtered_files.size());
    for (const QFileInfo *info : ar_filtered_files)
        logDebugIndented(indent, "$", qt::toString(*info));
    logDebugIndented(indent, "~filtered files:$", ar_filtered_files.size());
}

void XDirInfo::showTextFiles(std::uint32_t indent) const
{
    logDebugIndented(indent, "DirInfo, textFiles:$", ar_text_files.size());
    for (std::size_t i = 0; i < ar_text_files.size(); ++i)
        logDebugIndented(indent + 4, "[$] => $", formatFillZero(6, static_cast<std::int64_t>(i)),
                         qt::toString(*ar_text_files[i]));
}

} // namespace qel
