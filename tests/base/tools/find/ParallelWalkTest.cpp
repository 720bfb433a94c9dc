// The scan reads folders with several threads: its listing, counters and log
// lines must be exactly those of the walk on one thread, for every thread
// count, on real trees and on trees made to trip it (link cycles, folders met
// through several links, unreadable folders, odd names).

#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"
#include "qel/XDirInfo.h"
#include "qel/XFileFilter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using qel::XDirInfo;

namespace {

struct Listing
{
    std::vector<QString> paths;
    std::uint32_t files = 0;
    std::uint32_t dirs = 0;
    std::uint32_t skippedNames = 0;
    std::int64_t bytes = 0;
    QStringList lines; // the walk's own log lines, in order
};

Listing listingOf(const XDirInfo &scanner)
{
    Listing listing;
    for (const QFileInfo &info : scanner.arFile)
        listing.paths.push_back(info.filePath());
    listing.files = scanner.countFiles;
    listing.dirs = scanner.countDirs;
    listing.bytes = scanner.countBytes;
    listing.skippedNames = scanner.countSkippedNames;
    return listing;
}

Listing scan(const QString &root, int threads, bool hidden, kit::LogCapture *log = nullptr)
{
    if (log)
        log->clear();
    XDirInfo scanner;
    scanner.scanThreads = threads;
    scanner.setHiddenFiles(hidden);
    scanner.atomicRefresh = true; // walk the disk, never the cached listing
    scanner.scan_dir(root);
    Listing listing = listingOf(scanner);
    if (log) {
        for (const QString &text : log->texts()) {
            if (text.startsWith(QLatin1String("XDirInfo::recursiveDirLoop")))
                listing.lines << text;
        }
    }
    return listing;
}

// Empty when equal, else where they part.
std::string difference(const Listing &a, const Listing &b)
{
    if (a.files != b.files || a.dirs != b.dirs || a.bytes != b.bytes || a.skippedNames != b.skippedNames)
        return "counters " + std::to_string(a.files) + "/" + std::to_string(a.dirs) + "/" + std::to_string(a.bytes) + "/"
               + std::to_string(a.skippedNames) + " vs " + std::to_string(b.files) + "/" + std::to_string(b.dirs) + "/"
               + std::to_string(b.bytes) + "/" + std::to_string(b.skippedNames);
    const std::size_t n = std::min(a.paths.size(), b.paths.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a.paths[i] != b.paths[i])
            return "path " + std::to_string(i) + ": " + a.paths[i].toStdString() + " vs " + b.paths[i].toStdString();
    }
    if (a.paths.size() != b.paths.size())
        return "paths " + std::to_string(a.paths.size()) + " vs " + std::to_string(b.paths.size());
    if (a.lines != b.lines)
        return "log lines differ: " + a.lines.join('\n').toStdString() + "\n--- vs ---\n" + b.lines.join('\n').toStdString();
    return std::string();
}

// The walk on one thread against several thread counts (8 twice: timing varies).
void expectSameForEveryThreadCount(const QString &root, bool hidden, bool withLog = true)
{
    std::unique_ptr<kit::LogCapture> log(withLog ? new kit::LogCapture : nullptr);
    const Listing reference = scan(root, 1, hidden, log.get());
    for (int threads : {2, 3, 8, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(difference(reference, scan(root, threads, hidden, log.get())), "") << root.toStdString();
    }
}

void link(const QString &target, const QString &at)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0) << at.toStdString();
}

class ParallelWalk : public kit::TempDirTest
{
protected:
    // Folders met through several links and in cycles, unreadable and
    // untraversable folders, names the walk must skip or keep.
    void makeOddTree()
    {
        writeFile("plain.txt", "p");
        writeFile("space name.txt", "sp");
        writeFile("new\nline", "nl");
        writeFile(QString::fromUtf8("\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt"), "cyr");
        writeFile(QString::fromUtf8("\xe6\x96\x87\xe4\xbb\xb6/\xe6\x96\x87.txt"), "cjk");
        writeFile(".hidden/h.txt", "hh");
        writeFile("a/a1.txt", "a1");
        writeFile("b/b1.txt", "b1");
        writeFile("b/inner/b2.txt", "b2");
        writeFile("c/deep/deeper/c1.txt", "c1");
        writeFile("locked/secret.txt", "s");
        writeFile("noexec/n.txt", "n");
        writeFile("nolist/l.txt", "l");
        link("../b", path("a/toB"));
        link("../a", path("b/toA"));
        link(".", path("loop"));
        link("../..", path("c/deep/up"));
        link(path("b/inner"), path("c/absInner"));
        link("nowhere", path("dangling"));
        link("plain.txt", path("fileLink"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0644), 0);
        const QByteArray bad = QFile::encodeName(path("a")) + "/bad\xff\xfe.txt";
        const int fd = ::open(bad.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
        m_bad = bad;
        ::chmod(QFile::encodeName(path()).constData(), 0755);
        ::chmod(QFile::encodeName(path("locked")).constData(), 0);
        ::chmod(QFile::encodeName(path("noexec")).constData(), 0644); // names listed, nothing inside reachable
        ::chmod(QFile::encodeName(path("nolist")).constData(), 0311); // passable, not listable
    }

    void TearDown() override
    {
        for (const char *folder : {"locked", "noexec", "nolist"})
            ::chmod(QFile::encodeName(path(folder)).constData(), 0755);
        if (!m_bad.isEmpty())
            ::unlink(m_bad.constData());
    }

    QByteArray m_bad;
};

} // namespace

TEST_F(ParallelWalk, OddTreeListsAlikeForEveryThreadCount)
{
    makeOddTree();
    for (bool hidden : {false, true})
        expectSameForEveryThreadCount(path(), hidden);
    // Some roots inside the tree and the root given with a trailing slash.
    expectSameForEveryThreadCount(path("b"), true);
    expectSameForEveryThreadCount(path("c/deep"), true);
    expectSameForEveryThreadCount(path() + "/", true);
    const Listing listing = scan(path(), 8, true);
    EXPECT_EQ(listing.skippedNames, 1u);
    EXPECT_GT(listing.paths.size(), 10u);

    // Without root rights the locked folders really are closed.
    const QString root = path();
    const int code = kit::runWithoutRoot([&]() {
        for (bool hidden : {false, true}) {
            const Listing reference = scan(root, 1, hidden);
            for (const QString &p : reference.paths) {
                if (p.contains(QLatin1String("/locked/")) || p.contains(QLatin1String("/noexec/"))
                    || p.contains(QLatin1String("/nolist/")))
                    return 2;
            }
            for (int threads : {2, 8, 8}) {
                if (!difference(reference, scan(root, threads, hidden)).empty())
                    return 3;
            }
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(ParallelWalk, CachedListingIsTheWalkedListing)
{
    // The cache keeps the walk's path texts and sizes and makes the file
    // records again: a listing served from it must be the walked one, path
    // for path (odd names included), with the same counters and sizes.
    makeOddTree();
    qel::XFileFilter all;
    all.setPattern(QStringLiteral("*"), false);
    for (int threads : {1, 8}) {
        for (bool hidden : {false, true}) {
            SCOPED_TRACE(threads * 10 + hidden);
            XDirInfo walker;
            walker.scanThreads = threads;
            walker.setHiddenFiles(hidden);
            walker.atomicRefresh = true;
            walker.scan_dir(path());
            const Listing walked = listingOf(walker);
            const std::int64_t walkedBytes = walker.setup_filtered_files(all, false).bytes;

            kit::LogCapture log;
            XDirInfo cached;
            cached.setHiddenFiles(hidden);
            cached.scan_dir(path());
            EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG,
                                QStringLiteral("XDirInfo::scan_dir, <<<%1>>> from cache").arg(path())));
            EXPECT_EQ(difference(walked, listingOf(cached)), "");
            EXPECT_EQ(cached.setup_filtered_files(all, false).bytes, walkedBytes);

            const std::vector<QFileInfo> got = XDirInfo::cacheDir.get(path(), hidden);
            ASSERT_EQ(got.size(), walked.paths.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].filePath(), walked.paths[i]);
                EXPECT_EQ(got[i].size(), QFileInfo(walked.paths[i]).size());
            }
        }
    }
    // Paths put from outside: without a folder, folders that repeat later,
    // names that are not ASCII.
    qel::XCacheDirInfo cache;
    const QStringList odd{QStringLiteral("loose.txt"), path("a/a1.txt"), path("b/b1.txt"), path("a/again"),
                          QString::fromUtf8("/x/\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb"), QStringLiteral("/"),
                          path("new\nline")};
    std::vector<QFileInfo> in;
    for (const QString &p : odd)
        in.emplace_back(p);
    cache.put(QStringLiteral("/k"), in);
    const std::vector<QFileInfo> out = cache.get(QStringLiteral("/k"));
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i].filePath(), in[i].filePath());
}

TEST_F(ParallelWalk, RandomFolderGraphsListAlike)
{
    // Folders linked to each other at random (relative and absolute links,
    // cycles, one folder reached by many paths): which path reaches a folder
    // first decides the paths listed below it, the rule the threads must not change.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const QString root = path(QStringLiteral("g%1").arg(seed));
        std::mt19937 random(seed);
        std::vector<QString> folders{root};
        for (int i = 0; i < 150; ++i) {
            const QString parent = folders[random() % folders.size()];
            const QString folder = parent + QStringLiteral("/d%1").arg(i);
            ASSERT_TRUE(QDir().mkpath(folder));
            folders.push_back(folder);
            for (unsigned f = 0; f < random() % 5; ++f) {
                QFile file(folder + QStringLiteral("/f%1.txt").arg(f));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(int(random() % 100), 'x'));
            }
        }
        for (int i = 0; i < 80; ++i) {
            const QString from = folders[random() % folders.size()];
            const QString to = folders[random() % folders.size()];
            const QString target = random() % 2 ? to : QDir(from).relativeFilePath(to);
            link(target, from + QStringLiteral("/l%1").arg(i));
        }
        expectSameForEveryThreadCount(root, false, seed == 1);
    }
}

TEST_F(ParallelWalk, LargeFoldersAreSharedByTheThreadsAndListAlike)
{
    // Folders of thousands of entries are looked at by several threads a
    // stretch at a time; every kind of entry in them keeps its place: files,
    // sub-folders (some large themselves), links to folders met before and
    // to the folder itself, fifos, dangling links, hidden and bad names.
    for (const QString &big : {QStringLiteral("big"), QStringLiteral("big/inner")}) {
        for (int i = 0; i < 2600; ++i) {
            const QString name = QStringLiteral("%1/f%2.txt").arg(big).arg(i);
            switch (i % 97) {
            case 3:
                writeFile(QStringLiteral("%1/d%2/g.txt").arg(big).arg(i), QByteArray(i % 50, 'g'));
                break;
            case 7:
                link("..", path(QStringLiteral("%1/up%2").arg(big).arg(i)));
                break;
            case 11:
                link(path("small"), path(QStringLiteral("%1/toSmall%2").arg(big).arg(i)));
                break;
            case 13:
                link("missing", path(QStringLiteral("%1/dangling%2").arg(big).arg(i)));
                break;
            case 17:
                ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("%1/fifo%2").arg(big).arg(i))).constData(), 0644), 0);
                break;
            case 19:
                writeFile(QStringLiteral("%1/.hidden%2").arg(big).arg(i), "h");
                break;
            default:
                writeFile(name, QByteArray(i % 30, 'x'));
            }
        }
    }
    writeFile("small/s.txt", "s");
    const QByteArray bad = QFile::encodeName(path("big")) + "/bad\xff.txt";
    const int fd = ::open(bad.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    for (bool hidden : {false, true})
        expectSameForEveryThreadCount(path(), hidden);
    expectSameForEveryThreadCount(path("big"), true); // the root itself large
    const Listing listing = scan(path(), 8, true);
    EXPECT_GT(listing.paths.size(), 4500u);
    EXPECT_EQ(listing.skippedNames, 1u);
    ::unlink(bad.constData());
}

TEST(ParallelWalkRealTrees, SystemTreesListAlike)
{
    int walked = 0;
    for (const char *tree : {"/usr/include", "/usr/share/doc"}) {
        if (!QFileInfo(QString::fromLatin1(tree)).isDir())
            continue;
        ++walked;
        const QString root = QString::fromLatin1(tree);
        const Listing reference = scan(root, 1, true);
        EXPECT_GT(reference.paths.size(), 10u);
        for (int threads : {2, 8}) {
            SCOPED_TRACE(threads);
            EXPECT_EQ(difference(reference, scan(root, threads, true)), "") << tree;
        }
    }
    if (walked == 0)
        GTEST_SKIP() << "no system trees here";
}

TEST_F(ParallelWalk, KernelFileSystemsBehindLinksAreNotEntered)
{
    // A tree reaching /proc and /sys by links (as a search of "/" reaches
    // them by their mounts): the walk lists the tree's own files only, on
    // every thread count, and says what it passed over.
    for (const char *system : {"/proc", "/sys"}) {
        if (!QFileInfo(QString::fromLatin1(system)).isDir())
            GTEST_SKIP() << system << " is missing";
    }
    writeFile("own/a.txt", "a");
    writeFile("b.txt", "b");
    link("/proc", path("toProc"));
    link("/sys", path("own/toSys"));
    link("/proc/self", path("own/toSelf")); // a process's folder, deeper in
    kit::LogCapture log;
    const Listing reference = scan(path(), 1, true, &log);
    std::set<QString> names;
    for (const QString &p : reference.paths)
        names.insert(p.mid(path().size() + 1));
    EXPECT_EQ(names, (std::set<QString>{QStringLiteral("own/a.txt"), QStringLiteral("b.txt")}));
    for (const char *name : {"toProc", "own/toSys", "own/toSelf"}) {
        EXPECT_TRUE(reference.lines.contains(
            QStringLiteral("XDirInfo::recursiveDirLoop, <<<%1>>> is a kernel file system, not entered").arg(path(name))))
            << name;
    }
    for (int threads : {2, 8, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(difference(reference, scan(path(), threads, true, &log)), "");
    }
}

TEST_F(ParallelWalk, OtherMountsAndAKernelFileSystemChosenAsRootAreEntered)
{
    // A memory file system holds user files (only the kernel's device file
    // system is passed over), and a folder the user names as the root is
    // read whatever it is.
    QTemporaryDir shared(QStringLiteral("/dev/shm/walk-XXXXXX"));
    struct stat here, there;
    if (!shared.isValid() || ::stat(QFile::encodeName(path()).constData(), &here) != 0
        || ::stat(QFile::encodeName(shared.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no memory file system on another device";
    QFile file(shared.path() + "/m.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    link(shared.path(), path("toShm"));
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(scan(path(), threads, true).paths, std::vector<QString>{path("toShm/m.txt")});
    }
    const QString kernelRoot = QStringLiteral("/proc/sys/kernel/random");
    if (QFileInfo(kernelRoot).isDir()) {
        const Listing listing = scan(kernelRoot, 1, true);
        EXPECT_TRUE(std::find(listing.paths.begin(), listing.paths.end(), kernelRoot + "/boot_id") != listing.paths.end());
        EXPECT_EQ(difference(listing, scan(kernelRoot, 8, true)), "");
    }
}
