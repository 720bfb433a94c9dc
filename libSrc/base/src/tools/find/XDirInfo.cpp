/*
 * Lists the files below a folder into arFile, a vector of QFileInfo, with each file's size at the
 * same index in m_sizes and running totals in atomic counters. Text files (by lower-case suffix)
 * and filter matches are then kept as pointer lists into arFile. scan_dir resets all of this and
 * then fills it from the shared cache or by reading the disk: listFolder walks depth first one
 * folder at a time, or hands the reading to ParallelDirWalk threads and replays their records in
 * the same order. setupTextFiles and setup_filtered_files must follow a scan, and anything that
 * regrows or clears arFile leaves both pointer lists dangling. While a scan runs, m_visited holds
 * (device, inode) pairs so that no folder is entered twice.
 */
#include "qel/XDirInfo.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QtToString.h"

#include "tools/find/ParallelDirWalk_p.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <climits>
#include <memory>
#include <cstring>
#include <random>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

// One cache shared by every XDirInfo, keyed by path together with the hiddenFiles setting.
XCacheDirInfo XDirInfo::cacheDir;

namespace {

template <typename T>
void shufflePointers(std::vector<T *> &list)
{
    // Seeded anew on each call, so the order differs from one shuffle to the next.
    std::random_device device;
    std::mt19937 generator(device());
    std::shuffle(list.begin(), list.end(), generator);
}

QString lowerSuffix(const QString &path)
{
    // Paths of zero or one character give an empty suffix without building a QFileInfo.
    if (path.size() <= 1)
        return QString();
    return QFileInfo(path).suffix().toLower();
}

using find::joinPath;

void logKernelFileSystem(const QString &path)
{
    logDebug("XDirInfo::recursiveDirLoop, <<<$>>> is a kernel file system, not entered", path);
}

} // namespace

// Atomics cannot be copied, so each counter is loaded. atomicStop, atomicRefresh, hiddenFiles,
// scanThreads and m_visited are not in this list and keep their own initialization.
XDirInfo::XDirInfo(const XDirInfo &other)
    : dirPath(other.dirPath),
      countFiles(other.countFiles.load()),
      countTextFiles(other.countTextFiles.load()),
      countTextFilesSeen(other.countTextFilesSeen.load()),
      countDirs(other.countDirs.load()),
      countBytes(other.countBytes.load()),
      countTextBytes(other.countTextBytes.load()),
      countSkippedNames(other.countSkippedNames.load()),
      arFile(other.arFile),
      textExtensions(other.textExtensions),
      m_sizes(other.m_sizes),
      m_foldersListed(other.m_foldersListed)
{
    // The pointer lists cannot be copied as they are, because they point into other.arFile.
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
    countSkippedNames = other.countSkippedNames.load();
    arFile = other.arFile;
    textExtensions = other.textExtensions;
    m_sizes = other.m_sizes;
    m_foldersListed = other.m_foldersListed;
    copyListsFrom(other);
    return *this;
}

// ar_text_files is rebuilt from this object's arFile and shuffled again, so its order can differ
// from other's. ar_filtered_files keeps other's order by index: a pointer to other.arFile[5]
// becomes &arFile[5], and indexes past the end are dropped. The text counters are not recomputed;
// they stay as the caller copied them.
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

// Returns true the first time a (device, inode) pair is seen. It also returns true when stat
// fails, so the folder is still tried.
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
    m_sizes.clear();
    m_foldersListed = false;
    ar_text_files.clear();
    ar_filtered_files.clear();
    countFiles = 0;
    countDirs = 0;
    countBytes = 0;
    countTextBytes = 0;
    countTextFiles = 0;
    countTextFilesSeen = 0;
    countSkippedNames = 0;

    // exchange consumes the refresh request, so one request drops the cached listing for this path
    // once.
    if (atomicRefresh.exchange(false) && !path.isEmpty())
        cacheDir.deleteEntry(path);

    XCacheDirInfo::Listing cached;
    // On a hit, the text counters stay zero and m_foldersListed stays false until the listing is
    // worked on further.
    if (cacheDir.getListing(path, hiddenFiles, cached)) {
        arFile.assign(cached.paths.begin(), cached.paths.end());
        m_sizes = std::move(cached.sizes);
        countFiles = static_cast<std::uint32_t>(arFile.size());
        countDirs = cached.countDirs;
        countBytes = cached.countBytes;
        countSkippedNames = cached.countSkippedNames;
        logDebug("XDirInfo::scan_dir, <<<$>>> from cache", path);
        return;
    }

    // Cleared before and after, so one scan's folders never block the next scan.
    m_visited.clear();
    // A root that cannot be read lists as empty, but an empty listing must
    // not hide the folder's content once it becomes readable.
    bool rootReadable = false;
    if (!path.isEmpty()) {
        // The root is registered first, so a link inside it that leads back to the root is not
        // entered.
        enterFolder(path);
        rootReadable = listFolder(path, QFile::encodeName(path), true);
    }
    m_visited.clear();

    // A stopped or unreadable scan is not cached, so a partial or empty listing is never served
    // later.
    if (!atomicStop && rootReadable) {
        XCacheDirInfo::Listing listing;
        listing.paths.reserve(arFile.size());
        for (const QFileInfo &info : arFile)
            listing.paths.push_back(info.filePath());
        listing.sizes = m_sizes;
        listing.countDirs = countDirs;
        listing.countBytes = countBytes;
        listing.countSkippedNames = countSkippedNames;
        cacheDir.putListing(path, hiddenFiles, std::move(listing));
    }
}

// The result, whether the folder could be opened, is dropped here.
void XDirInfo::recursiveDirLoop(const QString &directory, bool recursive)
{
    listFolder(directory, QFile::encodeName(directory), recursive);
}

// Returns whether the root folder itself could be opened and read. Sub-folders that fail are only
// skipped.
bool XDirInfo::listFolder(const QString &directory, const QByteArray &native, bool recursive)
{
    // Folders are listed depth first in the order the file system gives
    // them: a folder's files, then each of its sub-folders with all below
    // it. A folder is read and closed before its sub-folders are listed.
    if (recursive) {
        const int threads = scanThreads > 0 ? scanThreads : defaultScanThreads();
        if (threads > 1)
            return listFolderParallel(directory, native, threads);
    }
    // anchor and relative are what openat uses. path builds the QFileInfo entries and log lines.
    // size is added to countBytes when the folder is taken from the stack.
    struct Pending
    {
        std::shared_ptr<find::DirAnchor> anchor; // null: relative to the working folder
        QByteArray relative;
        QString path;
        std::int64_t size;
        std::uint64_t device;
        bool deviceKnown;
        bool crossesDevice; // on another device than its parent
    };
    std::vector<Pending> pending;
    std::vector<Pending> subFolders;
    // The root is neither counted as a folder nor has its size added; only folders below it are.
    bool first = true;
    bool rootOpened = false;
    pending.push_back(Pending{nullptr, native, directory, 0, 0, false, false});
    // Whether a folder is entered depends on its device alone, not on the
    // path that reached it first: a folder on the root's device always is.
    std::uint64_t rootDevice = 0;

    // A stack: each folder's sub-folders are pushed in reverse, so the first one read is the next
    // one listed.
    while (!pending.empty()) {
        Pending folder = std::move(pending.back());
        pending.pop_back();
        if (atomicStop.load(std::memory_order_relaxed))
            break;
        if (!first) {
            countBytes += folder.size;
            countDirs += 1;
        }
        // Opened relative to the anchor's descriptor when there is one. This keeps the path passed
        // to openat short in deep trees.
        const int fd = ::openat(folder.anchor ? folder.anchor->fd : AT_FDCWD, folder.relative.constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool isRoot = first;
        first = false;
        if (fd < 0)
            continue; // an unreadable sub-folder lists as empty
        // Only a folder whose device differs from both its parent and the root is checked. A
        // folder on the root's device is always entered.
        if (folder.crossesDevice && find::isKernelFileSystem(fd, folder.device)) {
            ::close(fd);
            logKernelFileSystem(folder.path);
            continue;
        }
        // Only the root arrives with its device unknown; sub-folders carry st_dev from their
        // parent's fstatat.
        if (!folder.deviceKnown) {
            struct stat st;
            folder.deviceKnown = ::fstat(fd, &st) == 0;
            folder.device = static_cast<std::uint64_t>(st.st_dev);
        }
        // With no known device, rootDevice stays 0.
        if (isRoot)
            rootDevice = folder.deviceKnown ? folder.device : 0;
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            continue;
        }
        rootOpened = rootOpened || isRoot;
        QString prefix = folder.path;
        QByteArray relativePrefix = folder.relative;
        // A trailing '/' is added only when missing, so a root of "/" does not become "//".
        if (!prefix.endsWith(QLatin1Char('/')))
            prefix += QLatin1Char('/');
        if (!relativePrefix.endsWith('/'))
            relativePrefix += '/';

        subFolders.clear();
        while (const struct dirent *entry = ::readdir(dir)) {
            if (atomicStop.load(std::memory_order_relaxed))
                break;
            const char *name = entry->d_name;
            std::size_t length = 0;
            // Skip entries are dropped silently. Names that are not UTF-8 are counted in
            // countSkippedNames and logged.
            const find::EntryName kind = find::classifyEntryName(name, hiddenFiles, length);
            if (kind == find::EntryName::Skip)
                continue;
            if (kind == find::EntryName::NotUtf8) {
                countSkippedNames += 1;
                logWarn("XDirInfo::recursiveDirLoop, skipped an entry of <<<$>>> whose name is not valid UTF-8",
                        folder.path);
                continue;
            }
            struct stat st;
            // Flag 0 follows symbolic links: a link to a file lists as that file, and a link to a
            // folder is entered unless its target was visited already.
            if (::fstatat(fd, name, &st, 0) != 0)
                continue; // a dangling link, or gone meanwhile: not a file we could read
            // The visited check happens when the folder is queued, so of two paths to the same
            // folder only the first one read is kept.
            if (S_ISDIR(st.st_mode) && recursive) {
                if (!m_visited.emplace(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino))
                         .second) {
                    logDebug("XDirInfo::recursiveDirLoop, <<<$>>> was entered before, not again",
                             prefix + QFile::decodeName(QByteArray::fromRawData(name, static_cast<int>(length))));
                    continue;
                }
                const auto device = static_cast<std::uint64_t>(st.st_dev);
                subFolders.push_back(Pending{folder.anchor, relativePrefix + QByteArray(name, static_cast<int>(length)),
                                             joinPath(prefix, name, length), static_cast<std::int64_t>(st.st_size),
                                             device, true,
                                             folder.deviceKnown && device != folder.device && device != rootDevice});
            } else if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
                // Without recursion, sub-folders are listed as entries beside the files, and
                // m_foldersListed records that the listing holds folders.
                m_foldersListed = m_foldersListed || S_ISDIR(st.st_mode);
                countFiles += 1;
                countBytes += static_cast<std::int64_t>(st.st_size);
                arFile.emplace_back(joinPath(prefix, name, length));
                m_sizes.push_back(static_cast<std::int64_t>(st.st_size));
            }
            // fifos, sockets and devices are not files a search can read
        }

        // Example: with relativePrefix "a/b/", a sub-folder queued as "a/b/c" becomes "c" under a
        // duplicate of this folder's descriptor. If the duplicate fails, the long relative paths
        // are kept. The shared_ptr keeps the descriptor open while any queued sub-folder still
        // uses it.
        if (!subFolders.empty() && relativePrefix.size() + NAME_MAX >= find::dirRelativeLimit()) {
            // Deep enough: the sub-folders are opened from this folder itself.
            const int anchorFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (anchorFd >= 0) {
                auto anchor = std::make_shared<find::DirAnchor>(anchorFd);
                for (Pending &sub : subFolders) {
                    sub.anchor = anchor;
                    sub.relative = sub.relative.mid(relativePrefix.size());
                }
            }
        }
        ::closedir(dir);
        // Reverse order, so the stack pops sub-folders in the order readdir gave them.
        for (auto it = subFolders.rbegin(); it != subFolders.rend(); ++it)
            pending.push_back(std::move(*it));
    }
    return rootOpened;
}

// hardware_concurrency may report 0; the clamp keeps the result between 1 and 8.
int XDirInfo::defaultScanThreads()
{
    // Past a few threads the kernel's folder locks, not the reading, set the pace.
    const unsigned cores = std::thread::hardware_concurrency();
    // Example: 16 cores give 8 threads, and 0 reported cores give 1.
    return static_cast<int>(std::clamp(cores, 1u, 8u));
}

bool XDirInfo::listFolderParallel(const QString &directory, const QByteArray &native, int threads)
{
    // The threads read every folder once into records; this pass then walks
    // the records exactly as listFolder walks the disk (same order, same
    // visited rule, same lines), so the listing does not depend on the
    // threads. A folder the threads read under another path than the one
    // this pass reaches it by gets its paths made again.
    using find::ParallelDirWalk;
    // The walk raises the same atomic counters through Progress while it reads, which shows
    // progress during the run. The baselines let the totals be replaced by the replay's counts
    // afterwards.
    const std::uint32_t files0 = countFiles.load();
    const std::uint32_t dirs0 = countDirs.load();
    const std::int64_t bytes0 = countBytes.load();
    find::FolderKey rootKey;
    struct stat st;
    const bool rootKnown = ::stat(native.constData(), &st) == 0;
    if (rootKnown)
        rootKey = find::FolderKey{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    ParallelDirWalk walk(threads, hiddenFiles, atomicStop, ParallelDirWalk::Progress{&countFiles, &countDirs, &countBytes});
    walk.run(directory, native, rootKnown ? &rootKey : nullptr);
    // The threads counted what they read: the listing grows once.
    const std::size_t read = countFiles.load() >= files0 ? countFiles.load() - files0 : 0;
    arFile.reserve(arFile.size() + read);
    m_sizes.reserve(m_sizes.size() + read);

    struct Pending
    {
        ParallelDirWalk::Folder *folder;
        QString path;
        std::int64_t size;
    };
    std::vector<Pending> pending;
    std::vector<Pending> subFolders;
    std::uint32_t files = 0;
    std::uint32_t dirs = 0;
    std::int64_t bytes = 0;
    bool first = true;
    bool rootOpened = false;
    pending.push_back(Pending{&walk.root(), directory, 0});
    while (!pending.empty()) {
        // Not stopped here: after a stop this lists what the threads had read.
        Pending folder = std::move(pending.back());
        pending.pop_back();
        if (!first) {
            bytes += folder.size;
            dirs += 1;
        }
        const bool isRoot = first;
        first = false;
        // Folders the walk marked as kernel file systems are logged here, in walk order, so the
        // log matches the sequential path.
        if (folder.folder && folder.folder->kernelFileSystem)
            logKernelFileSystem(folder.path);
        // A null record from walk.folder(key) is handled like an unreadable folder.
        if (!folder.folder || !folder.folder->readable)
            continue;
        rootOpened = rootOpened || isRoot;
        QString prefix = folder.path;
        if (!prefix.endsWith(QLatin1Char('/')))
            prefix += QLatin1Char('/');
        const QString &readAs = folder.folder->prefix;
        // Example: read as "/a/link/" but reached as "/a/real/", the entry "/a/link/x" becomes
        // "/a/real/x".
        const bool samePaths = prefix == readAs;
        const auto rebased = [&](const QString &path) {
            QString moved = prefix;
            moved += path.midRef(readAs.size());
            return moved;
        };

        subFolders.clear();
        // Each folder is passed once (the visited rule), so its file records
        // move into the listing.
        for (ParallelDirWalk::Entry &entry : folder.folder->entries) {
            switch (entry.kind) {
            case ParallelDirWalk::Entry::BadName:
                countSkippedNames += 1;
                logWarn("XDirInfo::recursiveDirLoop, skipped an entry of <<<$>>> whose name is not valid UTF-8",
                        folder.path);
                break;
            case ParallelDirWalk::Entry::Folder: {
                QString path = samePaths ? entry.path : rebased(entry.path);
                // Uses the same visited rule as listFolder, so a folder the threads read under two
                // paths is listed once, under the path reached first in this order.
                if (!m_visited.emplace(entry.key.device, entry.key.inode).second) {
                    logDebug("XDirInfo::recursiveDirLoop, <<<$>>> was entered before, not again", path);
                    break;
                }
                subFolders.push_back(Pending{walk.folder(entry.key), std::move(path), entry.size});
                break;
            }
            case ParallelDirWalk::Entry::None:
                break;
            case ParallelDirWalk::Entry::File:
                files += 1;
                bytes += entry.size;
                // The record's QFileInfo is copied into the listing, then released.
                if (samePaths)
                    arFile.push_back(*entry.file);
                else
                    arFile.emplace_back(rebased(entry.file->filePath()));
                // Let go while the state is still in this processor's cache.
                entry.file.reset();
                m_sizes.push_back(entry.size);
                break;
            }
        }
        for (auto it = subFolders.rbegin(); it != subFolders.rend(); ++it)
            pending.push_back(std::move(*it));
    }
    // The totals come from the replay, not from what the threads read, so folders skipped as
    // visited are not counted.
    countFiles = files0 + files;
    countDirs = dirs0 + dirs;
    countBytes = bytes0 + bytes;
    return rootOpened;
}

// Resets and recounts the text counters. Both counters rise together here.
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
            // Uses the size recorded in the walk when m_sizes matches arFile. Otherwise
            // info.size() asks the file system. The index comes from the pointer's distance to
            // arFile.data().
            countTextBytes += m_sizes.size() == arFile.size() ? m_sizes[static_cast<std::size_t>(&info - arFile.data())]
                                                                : info.size();
        }
    }
    shufflePointers(ar_text_files);
}

// Uses the same lower-cased suffix match as setupTextFiles, so "A.TXT" matches an extension stored
// as "txt".
bool XDirInfo::isTextFile(const QString &path) const
{
    return textExtensions.count(lowerSuffix(path)) != 0;
}

QStringList XDirInfo::get_text_extensions() const
{
    // The order follows textExtensions' own iteration order.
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
    // bytes adds up every listed file, not just the matches, so it pairs with files_total.
    std::int64_t bytes = 0;
    const bool knownSizes = m_sizes.size() == arFile.size();
    for (std::size_t i = 0; i < arFile.size(); ++i) {
        QFileInfo &info = arFile[i];
        bytes += knownSizes ? m_sizes[i] : info.size();
        if (filter.match(info))
            ar_filtered_files.push_back(&info);
    }
    stats.bytes = bytes;
    stats.files_total = static_cast<std::int64_t>(arFile.size());
    stats.files = static_cast<std::int64_t>(ar_filtered_files.size());
    // Without shuffle, matches keep the listing's order.
    if (shuffle)
        shuffle_filtered_files();
    return stats;
}

void XDirInfo::shuffle_filtered_files()
{
    shufflePointers(ar_filtered_files);
}

ArrayView<QFileInfo *> XDirInfo::get_view_filtered_files() const
{
    // The view points into ar_filtered_files and holds only while that vector is unchanged.
    return ArrayView<QFileInfo *>(ar_filtered_files.data(), ar_filtered_files.size());
}

std::vector<std::int64_t> XDirInfo::walked_sizes(const std::vector<QFileInfo *> &entries) const
{
    std::vector<std::int64_t> sizes(entries.size(), -1);
    // All stay -1 when the sizes do not line up with arFile, when nothing was listed, or when the
    // listing holds folders.
    if (m_sizes.size() != arFile.size() || arFile.empty() || m_foldersListed)
        return sizes;
    const auto first = reinterpret_cast<std::uintptr_t>(arFile.data());
    const auto end = reinterpret_cast<std::uintptr_t>(arFile.data() + arFile.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto at = reinterpret_cast<std::uintptr_t>(entries[i]);
        // An entry's index comes from its address: a pointer to arFile[3] gets m_sizes[3].
        // Addresses outside arFile, or not on an element boundary, keep -1.
        if (at >= first && at < end && (at - first) % sizeof(QFileInfo) == 0)
            sizes[i] = m_sizes[(at - first) / sizeof(QFileInfo)];
    }
    return sizes;
}

std::vector<QFileInfo> XDirInfo::get_flat_directory_info(const QString &path)
{
    // A single level read through Qt: hidden entries and folders included, "." and ".." left out,
    // folders first. It does not touch this object's listing.
    const QFileInfoList list = QDir(path).entryInfoList(
        QDir::Files | QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::DirsFirst);
    return std::vector<QFileInfo>(list.begin(), list.end());
}

bool XDirInfo::is_kernel_file_system(int fd, std::uint64_t device)
{
    return find::isKernelFileSystem(fd, device);
}

QString XDirInfo::toString() const
{
    // The text file count here is the size of ar_text_files, not countTextFiles.
    QString text = xformat("dirs:$, files:$, bytes:$, text files:$, text bytes:$", format1000(countDirs.load()),
                           format1000(countFiles.load()), formatBytes(static_cast<double>(countBytes.load())),
                           format1000(static_cast<std::int64_t>(ar_text_files.size())),
                           formatBytes(static_cast<double>(countTextBytes.load())));
    // The skipped-name part is added only when there is something to report.
    if (countSkippedNames.load() > 0)
        text += xformat(", names skipped (not UTF-8):$", format1000(countSkippedNames.load()));
    return text;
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
    // Each pointer is dereferenced, so this must follow setup_filtered_files on the current
    // arFile.
    for (const QFileInfo *info : ar_filtered_files)
        logDebugIndented(indent, "$", qt::toString(*info));
    logDebugIndented(indent, "~filtered files:$", ar_filtered_files.size());
}

void XDirInfo::showTextFiles(std::uint32_t indent) const
{
    logDebugIndented(indent, "DirInfo, textFiles:$", ar_text_files.size());
    // Indexes are padded to six digits, in the shuffled order of ar_text_files.
    for (std::size_t i = 0; i < ar_text_files.size(); ++i)
        logDebugIndented(indent + 4, "[$] => $", formatFillZero(6, static_cast<std::int64_t>(i)),
                         qt::toString(*ar_text_files[i]));
}

} // namespace qel
