#pragma once

// Turns a folder tree into the flat list of files a search reads: lists the
// tree (following links to folders, each folder entered once), counts what it
// meets, and keeps the entries that pass a file filter, optionally shuffled.
//
// One thread scans; other threads may read the counters and set atomicStop
// while it runs. Completed listings are kept in the process-wide `cacheDir`.

#include "qel/BaseExport.h"
#include "qel/XCacheDirInfo.h"
#include "qel/XFileFilter.h"
#include "qel/XFindStats.h"

#include "qel/ArrayView.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qel {

class BASE_EXPORT XDirInfo
{
public:
    XDirInfo() = default;
    XDirInfo(const XDirInfo &other);
    XDirInfo &operator=(const XDirInfo &other);

    QString dirPath; // kept for the caller; scan_dir takes its path as an argument
    std::atomic<std::uint32_t> countFiles{0};
    std::atomic<std::int32_t> countTextFiles{0};
    std::atomic<std::int32_t> countTextFilesSeen{0};
    std::atomic<std::uint32_t> countDirs{0};
    std::atomic<std::int64_t> countBytes{0};
    std::atomic<std::int64_t> countTextBytes{0};
    // Entries passed over because their names are not valid UTF-8 (a Qt
    // string cannot hold such a name, so the file could not be opened again).
    std::atomic<std::uint32_t> countSkippedNames{0};
    std::atomic<bool> atomicRefresh{false}; // drop the cached listing at the next scan
    std::vector<QFileInfo> arFile;
    // Both point into arFile and are emptied whenever arFile is rebuilt.
    std::vector<QFileInfo *> ar_filtered_files;
    std::vector<QFileInfo *> ar_text_files;
    std::unordered_set<QString, QHashString> textExtensions;
    std::atomic<bool> atomicStop{false};
    bool hiddenFiles = false;
    // Threads that read the folders of a recursive scan; 0: one per core, up
    // to 8. The listing is the same for every count.
    int scanThreads = 0;

    static XCacheDirInfo cacheDir;

    // Lists the tree below `path`, or takes its listing from the cache.
    void scan_dir(const QString &path);
    void setupTextFiles();
    bool isTextFile(const QString &path) const;
    QStringList get_text_extensions() const;
    XFindStats setup_filtered_files(const XFileFilter &filter, bool shuffle);
    void shuffle_filtered_files();
    // Valid until the filtered list or the scanner changes.
    ArrayView<QFileInfo *> get_view_filtered_files() const;
    // The sizes the walk saw for entries of arFile (of the filtered lists, in
    // the same order), so a search need not stat every file again: -1 for an
    // entry that is not one of arFile or when arFile was changed from outside.
    std::vector<std::int64_t> walked_sizes(const std::vector<QFileInfo *> &entries) const;
    // One folder level, hidden entries included, folders first.
    static std::vector<QFileInfo> get_flat_directory_info(const QString &path);
    // Whether the open folder `fd` (on `device`) belongs to one of the kernel's
    // own file systems (proc, sysfs, devpts...), which a walk does not enter.
    static bool is_kernel_file_system(int fd, std::uint64_t device);

    bool isHiddenFiles() const { return hiddenFiles; }
    void setHiddenFiles(bool on) { hiddenFiles = on; }

    QString toString() const;
    void show_files(std::uint32_t indent) const;
    void show_filtered_files(std::uint32_t indent) const;
    void showTextFiles(std::uint32_t indent) const;

protected:
    void recursiveDirLoop(const QString &directory, bool recursive);

private:
    void copyListsFrom(const XDirInfo &other);
    // Lists one folder (and, when recursive, its sub-folders); false when it cannot be opened.
    bool listFolder(const QString &directory, const QByteArray &native, bool recursive);
    // The same listing, the folders read by several threads.
    bool listFolderParallel(const QString &directory, const QByteArray &native, int threads);
    static int defaultScanThreads();
    // Remembers a folder by (device, inode); false when it was entered before.
    bool enterFolder(const QString &path);

    std::set<std::pair<std::uint64_t, std::uint64_t>> m_visited;
    // The sizes the walk saw, one per arFile entry, so that totals need no
    // second stat of every file; ignored when arFile was changed from outside.
    std::vector<std::int64_t> m_sizes;
    // A listing of one level lists folders, too: its sizes are not all files'.
    bool m_foldersListed = false;
};

} // namespace qel
