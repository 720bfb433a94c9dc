#pragma once

#include "qel/XFileFilter.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <unordered_set>

namespace sorvik {

// The totals of one recursive count below a folder: subfolders at any depth,
// regular files, all bytes, and the files (and their bytes) whose extension
// is in the text-file set. Links to folders are followed, each folder is
// counted once (a link cycle ends), and the kernel's own file systems met
// below the folder are not entered. Unreadable folders count but yield no
// entries; FIFOs, sockets and devices are not counted and never opened.
// The counting thread changes the counters; any thread may read them, and
// any thread may clear `running` to stop the count at the next entry.
class PDirInfo
{
public:
    using ExtensionSet = std::unordered_set<QString, qel::QHashString>;

    // Sets running, counts the tree below the path, clears running.
    void scan_dir(const QString &dirPath);
    // The same for a caller that has set running itself; a count cancelled
    // before it started counts nothing.
    void count_tree(const QString &dirPath);
    bool is_running() const { return running.load() != 0; }

    // "dirs:$, files:$, bytes:$, text files:$, text bytes:$"
    QString toString() const;

    std::atomic<std::uint8_t> running{0};
    QString path;
    std::atomic<std::uint32_t> files{0};
    std::atomic<std::uint32_t> textFiles{0};
    std::atomic<std::uint32_t> dirs{0};
    std::atomic<std::uint64_t> bytes{0};
    std::atomic<std::uint64_t> textBytes{0};
    // Lower-case extensions; set while no count runs.
    ExtensionSet textFileExtensions;

private:
    void walk(const QString &dirPath);
};

} // namespace sorvik
