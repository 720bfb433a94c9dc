#include "tools/find/ParallelDirWalk_p.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace qel {
namespace find {

bool isValidUtf8(const char *p, std::size_t n)
{
    const auto *s = reinterpret_cast<const unsigned char *>(p);
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

EntryName classifyEntryName(const char *name, bool hiddenFiles, std::size_t &length)
{
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
        return EntryName::Skip;
    if (name[0] == '.' && !hiddenFiles)
        return EntryName::Skip;
    length = std::strlen(name);
    return isValidUtf8(name, length) ? EntryName::Read : EntryName::NotUtf8;
}

QString joinPath(const QString &prefix, const char *name, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(name[i]) >= 0x80)
            return prefix + QFile::decodeName(QByteArray::fromRawData(name, static_cast<int>(length)));
    }
    QString path(prefix.size() + static_cast<int>(length), Qt::Uninitialized);
    QChar *out = path.data();
    std::copy(prefix.constData(), prefix.constData() + prefix.size(), out);
    out += prefix.size();
    for (std::size_t i = 0; i < length; ++i)
        out[i] = QLatin1Char(name[i]);
    return path;
}

DirAnchor::~DirAnchor() { ::close(fd); }

int dirRelativeLimit() { return PATH_MAX / 2; }

namespace {

// The type of the file system mounted from `device`, from the process's
// mount table ("" when not found).
std::string mountedType(std::uint64_t device)
{
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::string table;
    char block[16384];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got <= 0)
            break;
        table.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // "id parent major:minor root mount-point options [tags] - type source ..."
    const std::string wanted = " " + std::to_string(major(device)) + ":" + std::to_string(minor(device)) + " ";
    std::size_t line = 0;
    while (line < table.size()) {
        std::size_t end = table.find('\n', line);
        if (end == std::string::npos)
            end = table.size();
        const std::string text = table.substr(line, end - line);
        line = end + 1;
        const std::size_t first = text.find(' ');
        const std::size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
        if (second == std::string::npos || text.compare(second, wanted.size(), wanted) != 0)
            continue;
        const std::size_t dash = text.find(" - ");
        if (dash == std::string::npos)
            continue;
        const std::size_t typeEnd = text.find(' ', dash + 3);
        return text.substr(dash + 3, typeEnd == std::string::npos ? std::string::npos : typeEnd - dash - 3);
    }
    return std::string();
}

} // namespace

bool isKernelFileSystem(int fd, std::uint64_t device)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<std::uint32_t>(fs.f_type)) {
    case 0x9fa0u:     // proc
    case 0x62656572u: // sysfs
    case 0x1cd1u:     // devpts
    case 0x64626720u: // debugfs
    case 0x74726163u: // tracefs
    case 0x27e0ebu:   // cgroup
    case 0x63677270u: // cgroup2
    case 0x73636673u: // securityfs
    case 0x6165676cu: // pstore
    case 0xcafe4a11u: // bpf
    case 0x62656570u: // configfs
    case 0xde5e81e4u: // efivarfs
    case 0x65735543u: // fusectl
    case 0x42494e4du: // binfmt_misc
    case 0xf97cff8cu: // selinuxfs
    case 0x43415d53u: // smackfs
    case 0x19800202u: // mqueue
    case 0x67596969u: // rpc_pipefs
    case 0x6e736673u: // nsfs
        return true;
    case 0x01021994u: // tmpfs, and devtmpfs, which only its mount entry tells apart
    case 0x858458f6u: // ramfs, the same where tmpfs is not built in
        return mountedType(device) == "devtmpfs";
    default:
        return false;
    }
}

namespace {

struct KeyHash
{
    std::size_t operator()(const FolderKey &k) const
    {
        return std::hash<std::uint64_t>()(k.inode * 0x9E3779B97F4A7C15ull ^ k.device);
    }
};

// Enough for a few hundred entries per call.
constexpr std::size_t readBufferSize = 32 * 1024;

// A folder with more entries than this has them looked at by several
// threads, a stretch of chunkEntries at a time: a tree often holds a few
// folders of many thousand files, and one thread alone on each would leave
// the others waiting at the end of the walk.
constexpr std::size_t chunkThreshold = 1024;
constexpr std::size_t chunkEntries = 256;

// A name kept from the folder's reading whose bytes are not UTF-8.
constexpr std::uint8_t badNameType = 0xFF;

// The names of one folder in the order the file system gives them.
struct NameList
{
    std::vector<char> bytes;        // each name NUL-terminated
    std::vector<std::uint32_t> at;  // where each name starts
    std::vector<std::uint32_t> length;
    std::vector<std::uint8_t> type; // d_type, or badNameType

    void clear()
    {
        bytes.clear();
        at.clear();
        length.clear();
        type.clear();
    }
    void add(const char *name, std::size_t n, std::uint8_t t)
    {
        at.push_back(static_cast<std::uint32_t>(bytes.size()));
        length.push_back(static_cast<std::uint32_t>(n));
        type.push_back(t);
        bytes.insert(bytes.end(), name, name + n + 1);
    }
    std::size_t size() const { return at.size(); }
    const char *name(std::size_t i) const { return bytes.data() + at[i]; }
};

struct Task
{
    ParallelDirWalk::Folder *folder = nullptr;
    std::shared_ptr<DirAnchor> anchor; // null: relative to the working folder
    QByteArray relative;
    QString path;
    std::uint64_t device = 0;
    bool deviceKnown = false;
    bool crossesDevice = false; // on another device than its parent
    // A stretch [from, to) of a large folder's names, the folder open as
    // `anchor`, its entries' places made already.
    std::shared_ptr<const NameList> names;
    std::size_t from = 0;
    std::size_t to = 0;
};

} // namespace

struct ParallelDirWalk::State
{
    State(int n, bool hidden, const std::atomic<bool> &s, Progress p)
        : threads(std::max(1, n)), hiddenFiles(hidden), stop(s), progress(p)
    {
    }

    // What a thread keeps between folders.
    struct Scratch
    {
        std::vector<char> buffer = std::vector<char>(readBufferSize);
        NameList names;
    };

    void work();
    void read(Task &task, std::vector<Task> &found, Scratch &scratch);
    // Looks at the names [from, to) of the open folder `fd` (stat, and a
    // claim for each sub-folder); `put` places each entry kept.
    template <typename Put>
    void lookAt(const Task &task, int fd, const NameList &names, std::size_t from, std::size_t to,
                std::vector<Task> &found, Put put);
    std::shared_ptr<DirAnchor> anchorFor(int fd);
    // Claims a folder for reading; null when another entry claimed it before.
    Folder *claim(const FolderKey &key);

    const int threads;
    const bool hiddenFiles;
    const std::atomic<bool> &stop;
    const Progress progress;
    int used = 1;

    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::vector<Task> queue; // last in, first out: deep folders first, few waiting
    int busy = 0;

    std::mutex claimMutex;
    std::unordered_map<FolderKey, Folder *, KeyHash> claimed;
    std::deque<Folder> folders;

    // Folders kept open for their sub-folders to be opened from. The queue
    // is last in, first out, so few wait at once; past the budget (a tree
    // read breadth-first by chance) sub-folders are opened by a longer path.
    int anchorBudget = 128;
    std::atomic<int> anchors{0};

    Folder rootFolder;
    // Whether a folder is entered depends on its device alone, not on the
    // path that reached it first: a folder on the root's device always is.
    // Set before the threads start.
    std::uint64_t rootDevice = 0;
    bool rootDeviceKnown = false;
};

ParallelDirWalk::Folder *ParallelDirWalk::State::claim(const FolderKey &key)
{
    std::lock_guard<std::mutex> lock(claimMutex);
    auto inserted = claimed.emplace(key, nullptr);
    if (!inserted.second)
        return nullptr;
    folders.emplace_back();
    inserted.first->second = &folders.back();
    return &folders.back();
}

std::shared_ptr<DirAnchor> ParallelDirWalk::State::anchorFor(int fd)
{
    anchors.fetch_add(1, std::memory_order_relaxed);
    return std::shared_ptr<DirAnchor>(new DirAnchor(fd), [this](DirAnchor *a) {
        delete a;
        anchors.fetch_sub(1, std::memory_order_relaxed);
    });
}

template <typename Put>
void ParallelDirWalk::State::lookAt(const Task &task, int fd, const NameList &names, std::size_t from, std::size_t to,
                                    std::vector<Task> &found, Put put)
{
    const Folder &folder = *task.folder;
    std::uint32_t files = 0;
    std::uint32_t subFolders = 0;
    std::int64_t bytes = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (stop.load(std::memory_order_relaxed))
            break;
        const char *name = names.name(i);
        const std::size_t length = names.length[i];
        // The entry's type tells where no stat is needed: fifos, sockets
        // and devices are never listed. Files and folders need one, for
        // their size (the totals count it) and a folder's identity.
        switch (names.type[i]) {
        case badNameType: {
            Entry bad;
            bad.kind = Entry::BadName;
            put(i, std::move(bad));
            continue;
        }
        case DT_FIFO:
        case DT_SOCK:
        case DT_CHR:
        case DT_BLK:
            continue;
        default:
            break;
        }
        struct stat st;
        if (::fstatat(fd, name, &st, 0) != 0)
            continue; // a dangling link, or gone meanwhile
        if (S_ISDIR(st.st_mode)) {
            Entry sub;
            sub.kind = Entry::Folder;
            sub.size = static_cast<std::int64_t>(st.st_size);
            sub.key = FolderKey{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
            sub.path = joinPath(folder.prefix, name, length);
            if (Folder *record = claim(sub.key)) {
                Task next;
                next.folder = record;
                next.relative = QByteArray(name, static_cast<int>(length));
                next.path = sub.path;
                next.device = sub.key.device;
                next.deviceKnown = true;
                next.crossesDevice = task.deviceKnown && sub.key.device != task.device
                                     && !(rootDeviceKnown && sub.key.device == rootDevice);
                found.push_back(std::move(next));
                subFolders += 1;
                bytes += sub.size;
            }
            put(i, std::move(sub));
        } else if (S_ISREG(st.st_mode)) {
            Entry file;
            file.kind = Entry::File;
            file.size = static_cast<std::int64_t>(st.st_size);
            file.file.emplace(joinPath(folder.prefix, name, length));
            put(i, std::move(file));
            files += 1;
            bytes += static_cast<std::int64_t>(st.st_size);
        }
    }
    if (progress.files)
        progress.files->fetch_add(files, std::memory_order_relaxed);
    if (progress.folders)
        progress.folders->fetch_add(subFolders, std::memory_order_relaxed);
    if (progress.bytes)
        progress.bytes->fetch_add(bytes, std::memory_order_relaxed);
}

void ParallelDirWalk::State::read(Task &task, std::vector<Task> &found, Scratch &scratch)
{
    Folder &folder = *task.folder;
    if (stop.load(std::memory_order_relaxed))
        return;
    if (task.names) {
        // A stretch of a large folder: its entries go to their places, its
        // sub-folders are opened from the folder held open.
        const std::size_t firstFound = found.size();
        lookAt(task, task.anchor->fd, *task.names, task.from, task.to, found,
               [&](std::size_t i, Entry &&entry) { folder.entries[i] = std::move(entry); });
        for (std::size_t i = firstFound; i < found.size(); ++i)
            found[i].anchor = task.anchor;
        return;
    }
    // Opened from the parent's own descriptor: the kernel looks up one name,
    // not the whole path again.
    const int fd = ::openat(task.anchor ? task.anchor->fd : AT_FDCWD, task.relative.constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // an unreadable folder lists as empty
    if (task.crossesDevice && isKernelFileSystem(fd, task.device)) {
        ::close(fd);
        folder.kernelFileSystem = true;
        return;
    }
    if (!task.deviceKnown) {
        struct stat st;
        task.deviceKnown = ::fstat(fd, &st) == 0;
        task.device = static_cast<std::uint64_t>(st.st_dev);
    }
    folder.readable = true;
    folder.prefix = task.path;
    if (!folder.prefix.endsWith(QLatin1Char('/')))
        folder.prefix += QLatin1Char('/');

    // The names in the order readdir gives them, read in large blocks into
    // the thread's own buffer (no directory stream allocated per folder).
    NameList &names = scratch.names;
    names.clear();
    bool more = true;
    while (more) {
        const ssize_t got = ::getdents64(fd, scratch.buffer.data(), scratch.buffer.size());
        if (got <= 0)
            break; // the end, or an error: what was read stays, as with readdir
        for (ssize_t at = 0; at < got;) {
            const auto *entry = reinterpret_cast<const struct dirent64 *>(scratch.buffer.data() + at);
            at += entry->d_reclen;
            if (stop.load(std::memory_order_relaxed)) {
                more = false;
                break;
            }
            std::size_t length = 0;
            const EntryName kind = classifyEntryName(entry->d_name, hiddenFiles, length);
            if (kind != EntryName::Skip)
                names.add(entry->d_name, length, kind == EntryName::NotUtf8 ? badNameType : entry->d_type);
        }
    }

    if (names.size() > chunkThreshold && more) {
        // Every entry gets its place now; the stretches are looked at by
        // whichever threads are free, this one among them.
        folder.entries.resize(names.size());
        auto shared = std::make_shared<NameList>();
        shared->bytes.swap(names.bytes);
        shared->at.swap(names.at);
        shared->length.swap(names.length);
        shared->type.swap(names.type);
        const std::shared_ptr<DirAnchor> anchor = anchorFor(fd);
        for (std::size_t from = 0; from < shared->size(); from += chunkEntries) {
            Task stretch;
            stretch.folder = &folder;
            stretch.anchor = anchor;
            stretch.device = task.device;
            stretch.deviceKnown = task.deviceKnown;
            stretch.names = shared;
            stretch.from = from;
            stretch.to = std::min(shared->size(), from + chunkEntries);
            found.push_back(std::move(stretch));
        }
        return;
    }

    const std::size_t firstFound = found.size();
    folder.entries.reserve(names.size());
    lookAt(task, fd, names, 0, names.size(), found,
           [&](std::size_t, Entry &&entry) { folder.entries.push_back(std::move(entry)); });

    if (found.size() > firstFound && anchors.load(std::memory_order_relaxed) < anchorBudget) {
        // The sub-folders are opened from this folder's descriptor, kept
        // open until the last of them is open.
        const std::shared_ptr<DirAnchor> anchor = anchorFor(fd);
        for (std::size_t i = firstFound; i < found.size(); ++i)
            found[i].anchor = anchor;
    } else {
        // Many folders wait already: these are opened by their path from
        // this folder's own anchor, or from this folder itself when that
        // path grows long.
        QByteArray relativePrefix = task.relative;
        if (!relativePrefix.endsWith('/'))
            relativePrefix += '/';
        const bool deep = relativePrefix.size() + NAME_MAX >= dirRelativeLimit();
        std::shared_ptr<DirAnchor> anchor = task.anchor;
        if (deep && found.size() > firstFound) {
            const int anchorFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (anchorFd >= 0)
                anchor = std::make_shared<DirAnchor>(anchorFd);
        }
        for (std::size_t i = firstFound; i < found.size(); ++i) {
            found[i].anchor = anchor;
            if (anchor == task.anchor)
                found[i].relative.prepend(relativePrefix);
        }
        ::close(fd);
    }
}

void ParallelDirWalk::State::work()
{
    std::vector<Task> found;
    Scratch scratch;
    std::unique_lock<std::mutex> lock(queueMutex);
    for (;;) {
        queueChanged.wait(lock, [this] { return !queue.empty() || busy == 0; });
        if (queue.empty())
            break; // nothing waits and nobody reads: every folder is read
        Task task = std::move(queue.back());
        queue.pop_back();
        ++busy;
        lock.unlock();
        read(task, found, scratch);
        task = Task();
        lock.lock();
        --busy;
        // Pushed in reverse: the first sub-folder is read next.
        for (auto it = found.rbegin(); it != found.rend(); ++it)
            queue.push_back(std::move(*it));
        if (found.size() > 1 || busy == 0)
            queueChanged.notify_all();
        else if (!found.empty())
            queueChanged.notify_one();
        found.clear();
    }
}

ParallelDirWalk::ParallelDirWalk(int threads, bool hiddenFiles, const std::atomic<bool> &stop, Progress progress)
    : d(std::make_unique<State>(threads, hiddenFiles, stop, progress))
{
}

ParallelDirWalk::~ParallelDirWalk() = default;

void ParallelDirWalk::run(const QString &path, const QByteArray &native, const FolderKey *rootKey)
{
    if (rootKey)
        d->claimed.emplace(*rootKey, &d->rootFolder);
    Task root;
    root.folder = &d->rootFolder;
    root.relative = native;
    root.path = path;
    root.device = rootKey ? rootKey->device : 0;
    root.deviceKnown = rootKey != nullptr;
    std::vector<Task> found;
    State::Scratch scratch;
    d->read(root, found, scratch);
    d->rootDevice = root.device;
    d->rootDeviceKnown = root.deviceKnown;
    if (found.empty())
        return;
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        d->queue.push_back(std::move(*it));
    // Threads only for a root with sub-folders: a flat folder is read by now.
    std::vector<std::thread> helpers;
    const int extra = d->threads - 1;
    helpers.reserve(static_cast<std::size_t>(std::max(0, extra)));
    for (int i = 0; i < extra; ++i)
        helpers.emplace_back([this] { d->work(); });
    d->used = 1 + extra;
    d->work();
    for (std::thread &t : helpers)
        t.join();
}

const ParallelDirWalk::Folder &ParallelDirWalk::root() const { return d->rootFolder; }

ParallelDirWalk::Folder &ParallelDirWalk::root() { return d->rootFolder; }

ParallelDirWalk::Folder *ParallelDirWalk::folder(const FolderKey &key)
{
    const auto it = d->claimed.find(key);
    return it == d->claimed.end() ? nullptr : it->second;
}

const ParallelDirWalk::Folder *ParallelDirWalk::folder(const FolderKey &key) const
{
    const auto it = d->claimed.find(key);
    return it == d->claimed.end() ? nullptr : it->second;
}

int ParallelDirWalk::threadsUsed() const { return d->used; }

void ParallelDirWalk::setAnchorBudget(int folders) { d->anchorBudget = std::max(0, folders); }

} // namespace find
} // namespace qel
