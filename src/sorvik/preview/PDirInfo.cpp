/*
 * Counts a folder tree into atomic counters that other threads may read while the count runs.
 * scan_dir sets running and hands over to count_tree, which records the path, zeroes the five
 * counters, runs walk, clears running and logs the totals with the elapsed time. walk goes
 * depth-first with an explicit stack of Folder records and keeps a set of device and inode pairs,
 * so each folder is entered once. It checks running before each folder and each entry, so clearing
 * it from another thread ends the count early and leaves partial totals.
 */
#include "preview/PDirInfo.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QelTime.h"
#include "qel/XDirInfo.h"
#include "qel/xformat.h"

#include <QFile>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvik {

namespace {

struct Folder
{
    QByteArray path; // native bytes, no trailing '/' (except the root "/")
    // The device of the folder that listed this one. walk compares it with the folder's own device
    // to spot a step into another file system. The root carries its own device, so that check
    // never applies to the root.
    std::uint64_t parentDevice = 0;
};

} // namespace

void PDirInfo::scan_dir(const QString &dirPath)
{
    // Any earlier clear of running is overwritten here, so unlike a bare count_tree this call
    // always walks.
    running.store(1);
    count_tree(dirPath);
}

void PDirInfo::count_tree(const QString &dirPath)
{
    path = dirPath;
    const std::uint64_t start = qel::getMicroseconds();
    // Zeroed at each count, so totals never carry over from the previous folder; a reader during
    // these stores may see the new path with old totals.
    files.store(0);
    textFiles.store(0);
    dirs.store(0);
    bytes.store(0);
    textBytes.store(0);
    walk(dirPath);
    // Also cleared when the walk stopped early or the root was not a folder, so is_running turns
    // false on every return.
    running.store(0);
    qel::logDebug("PDirInfo::~scan_dir, di:{$}, within $ sec", toString(),
        qel::formatMicrosecond_as_Sec(qel::getMicroseconds() - start));
}

QString PDirInfo::toString() const
{
    // The counters are loaded one at a time, so during a count the text can mix values taken at
    // different moments.
    return qel::xformat("dirs:$, files:$, bytes:$, text files:$, text bytes:$", dirs.load(),
        qel::format1000(files.load()), qel::formatBytes(static_cast<double>(bytes.load())),
        qel::format1000(textFiles.load()), qel::formatBytes(static_cast<double>(textBytes.load())));
}

// Each folder is read once, unsorted, with one stat per entry; nothing is
// opened but folders. A stack instead of recursion: a tree of any depth
// costs no thread stack.
void PDirInfo::walk(const QString &dirPath)
{
    // QFile::encodeName gives the native bytes that the POSIX calls below need.
    QByteArray root = QFile::encodeName(dirPath);
    // Trailing slashes go but one byte always stays: "/" remains the root and "/tmp//" becomes
    // "/tmp".
    while (root.size() > 1 && root.endsWith('/'))
        root.chop(1);
    struct stat st;
    // An empty path, a path stat cannot read, or one that is not a folder ends the count with all
    // totals zero; stat follows links, so a link to a folder counts as that folder.
    if (root.isEmpty() || ::stat(root.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    // Folders are known by device and inode, not by path; seeding the set with the root means a
    // link back to the root is skipped.
    std::set<std::pair<std::uint64_t, std::uint64_t>> visited;
    visited.emplace(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
    std::vector<Folder> pending;
    pending.push_back(Folder{root, static_cast<std::uint64_t>(st.st_dev)});
    // Decided once: with an empty extension set no file's suffix is examined.
    const bool textCheck = !textFileExtensions.empty();

    // Relaxed loads suffice because the flag only asks for a stop and orders no other data.
    while (!pending.empty() && running.load(std::memory_order_relaxed)) {
        // Taking from the back makes the walk depth-first; the order changes how large pending
        // grows, not the totals.
        const Folder folder = std::move(pending.back());
        pending.pop_back();
        // O_DIRECTORY makes open fail on anything that is not a folder, and O_CLOEXEC keeps the
        // descriptor out of child processes.
        const int fd = ::open(folder.path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue; // unreadable: counted, but no entries
        struct stat self;
        // fstat on the descriptor describes the folder actually opened, even if the path changed
        // after it was listed.
        if (::fstat(fd, &self) != 0) {
            ::close(fd);
            continue;
        }
        const auto device = static_cast<std::uint64_t>(self.st_dev);
        // Only a change of device from the parent triggers the kernel file-system test, so the
        // test runs at mount points only; a folder skipped here was already counted in dirs by its
        // parent, but none of its entries are.
        if (device != folder.parentDevice && qel::XDirInfo::is_kernel_file_system(fd, device)) {
            ::close(fd);
            continue;
        }
        // On success fdopendir takes over fd and closedir below closes it; only on failure is fd
        // closed here.
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            continue;
        }
        // Only the root "/" already ends with a slash; for "/a" the prefix becomes "/a/".
        const QByteArray prefix = folder.path.endsWith('/') ? folder.path : folder.path + '/';
        while (running.load(std::memory_order_relaxed)) {
            const dirent *entry = ::readdir(dir);
            if (!entry)
                break;
            const char *name = entry->d_name;
            // Skips "." and "..", so the walk never re-enters the folder or climbs to its parent.
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            // Links are followed, as a listing of the folder would show them.
            if (::fstatat(::dirfd(dir), name, &st, 0) != 0)
                continue;
            // A negative size counts as zero instead of wrapping in the unsigned cast.
            const auto size = static_cast<std::uint64_t>(st.st_size > 0 ? st.st_size : 0);
            if (S_ISDIR(st.st_mode)) {
                // A folder already seen, through another link or a cycle, is neither counted nor
                // pushed; its dirs and bytes are added on first sight only.
                if (!visited.emplace(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino))
                         .second)
                    continue;
                // A folder's own st_size is added to bytes while files stays unchanged.
                bytes.fetch_add(size, std::memory_order_relaxed);
                dirs.fetch_add(1, std::memory_order_relaxed);
                // The child records this folder's device as its parent device.
                pending.push_back(Folder{prefix + name, device});
            } else if (S_ISREG(st.st_mode)) {
                files.fetch_add(1, std::memory_order_relaxed);
                bytes.fetch_add(size, std::memory_order_relaxed);
                if (textCheck) {
                    // The text after the last dot, as a file's suffix.
                    const char *dot = std::strrchr(name, '.');
                    // Example: "Notes.TXT" yields "txt" after lower-casing, matching the
                    // lower-case set; "archive." has nothing after its dot and is not counted as
                    // text.
                    if (dot && dot[1] != '\0' && name[1] != '\0'
                        && textFileExtensions.count(QFile::decodeName(dot + 1).toLower()) > 0) {
                        textFiles.fetch_add(1, std::memory_order_relaxed);
                        textBytes.fetch_add(size, std::memory_order_relaxed);
                    }
                }
            }
        }
        ::closedir(dir);
    }
}

} // namespace sorvik
