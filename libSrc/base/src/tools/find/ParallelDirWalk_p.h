#pragma once

// Reads a folder tree with several threads: every folder reachable from the
// root (links to folders followed) is read exactly once, whichever path leads
// to it first, and kept as a record of its entries in the order the file
// system gives them. The records do not depend on the order in which the
// threads met the folders, so a caller can walk them afterwards in any order
// and under any rule of its own, as if it had read the disk itself.
//
// Depends on Qt Core and the C library only (no logging), so that it can be
// built alone under ThreadSanitizer.

#include "qel/BaseExport.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qel {
namespace find {

// Strict UTF-8 check of a name (no overlong forms, no surrogates).
BASE_EXPORT bool isValidUtf8(const char *p, std::size_t n);
// What a folder entry's name is to a walk: passed over ("." and "..", and
// hidden names unless hidden files are listed), not UTF-8 (a Qt string cannot
// hold it, so the file could not be opened again by name), or one to stat.
enum class EntryName { Skip, NotUtf8, Read };
BASE_EXPORT EntryName classifyEntryName(const char *name, bool hiddenFiles, std::size_t &length);
// prefix + name, one allocation for the common ASCII name.
BASE_EXPORT QString joinPath(const QString &prefix, const char *name, std::size_t length);

// An open folder that deeper folders are opened relative to, closed when the
// last folder waiting below it has been opened.
struct BASE_EXPORT DirAnchor
{
    explicit DirAnchor(int descriptor) : fd(descriptor) {}
    ~DirAnchor();
    DirAnchor(const DirAnchor &) = delete;
    DirAnchor &operator=(const DirAnchor &) = delete;
    int fd;
};

// A folder path relative to its anchor stays well below PATH_MAX: a longer
// one is opened from a new anchor at its parent, so a tree of any depth is
// walked with a few descriptors open.
BASE_EXPORT int dirRelativeLimit();

// Whether the open folder `fd` (on `device`) belongs to one of the kernel's
// own file systems (proc, sysfs, devtmpfs, devpts, debugfs, cgroup and the
// like): no user files live there and some of their files never end or
// block on reading, so a walk that reaches one through a mount or a link
// does not enter it. Asked only where a folder's device differs from its
// parent's: one statfs per crossing.
BASE_EXPORT bool isKernelFileSystem(int fd, std::uint64_t device);

struct FolderKey
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderKey &o) const { return device == o.device && inode == o.inode; }
    bool operator<(const FolderKey &o) const { return device != o.device ? device < o.device : inode < o.inode; }
};

class BASE_EXPORT ParallelDirWalk
{
public:
    struct Entry
    {
        // None: a place in a large folder's list left empty (a fifo, a
        // dangling link, an entry gone meanwhile).
        enum Kind : std::uint8_t { File, Folder, BadName, None };
        Kind kind = None;
        std::int64_t size = 0;
        FolderKey key; // folders
        // Files: made from the folder's path and the name. Absent until
        // then, because a QFileInfo made empty still allocates its state.
        std::optional<QFileInfo> file;
        QString path; // folders: the folder's path and the name
    };

    struct Folder
    {
        // The path (ending in '/') the entries' paths were made with.
        QString prefix;
        bool readable = false;
        // Reached from another device and found to be a kernel file system:
        // not read (and not readable).
        bool kernelFileSystem = false;
        std::vector<Entry> entries;
    };

    // Counts live while the walk runs (for progress displays); the caller's
    // own pass over the records gives the exact totals.
    struct Progress
    {
        std::atomic<std::uint32_t> *files = nullptr;
        std::atomic<std::uint32_t> *folders = nullptr;
        std::atomic<std::int64_t> *bytes = nullptr;
    };

    // threads: how many threads read (the calling one included), at least 1.
    ParallelDirWalk(int threads, bool hiddenFiles, const std::atomic<bool> &stop, Progress progress);
    ~ParallelDirWalk();
    ParallelDirWalk(const ParallelDirWalk &) = delete;
    ParallelDirWalk &operator=(const ParallelDirWalk &) = delete;

    // Reads the tree below `path` (native: its bytes). rootKey: the root's
    // device and inode where known, so that a link back to it is not read twice.
    void run(const QString &path, const QByteArray &native, const FolderKey *rootKey);

    const Folder &root() const;
    Folder &root();
    // Null for a folder the walk never met (only after a stop).
    const Folder *folder(const FolderKey &key) const;
    Folder *folder(const FolderKey &key);
    // How many threads took part (for tests).
    int threadsUsed() const;
    // How many folders may be held open for their sub-folders to be opened
    // from (default 128); past it they are opened by path. Before run.
    void setAnchorBudget(int folders);

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace find
} // namespace qel
