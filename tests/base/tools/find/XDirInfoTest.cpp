/*
 * Tests for a folder scanner, XDirInfo, with its shared listing cache XCacheDirInfo, the find
 * statistics and two hash functors. The fixture builds a small tree with visible and hidden files,
 * a hidden folder and two link cycles; most tests scan it and check the listed paths, the file,
 * folder and byte counters, and what lands in the static cache. The cache is shared by every
 * scanner and keyed by root path and hidden switch, so a second scan of the same root in one test
 * reads the first scan's listing. A listing is used in order: scan_dir, then setup_filtered_files,
 * then shuffle, views, walked sizes or text-file setup, whose pointers all point into arFile.
 */
#include "kit/LogCapture.h"

#include "kit/ChildProcess.h"
#include "kit/TempDir.h"
#include "qel/NumberTexts.h"
#include "qel/XDirInfo.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using qel::XCacheDirInfo;
using qel::XDirInfo;

namespace {

// Strips the root and the slash after it from each listed path, so "<root>/sub/b.log" becomes
// "sub/b.log"; it expects a root without a trailing slash.
std::set<QString> relativeNames(const std::vector<QFileInfo> &files, const QString &root)
{
    std::set<QString> names;
    for (const QFileInfo &f : files)
        names.insert(f.filePath().mid(root.size() + 1));
    return names;
}

// Makes folders readable for the unprivileged user of runWithoutRoot.
void openUp(const QString &path)
{
    ::chmod(QFile::encodeName(path).constData(), 0755);
}

// Each test gets a fresh temporary folder, so cache entries from one test never share a root with
// another test.
class DirInfoFixture : public kit::TempDirTest
{
protected:
    // root: a.txt(10) .hidden.txt(5) sub/b.log(20) sub/deeper/c.TXT(30) .hdir/d.txt(40)
    //       loop -> .   sub/up -> ..   (two link cycles)
    void SetUp() override
    {
        // Runs first so that path() refers to the new temporary folder before any file is written.
        kit::TempDirTest::SetUp();
        root = path();
        writeFile("a.txt", QByteArray(10, 'a'));
        writeFile(".hidden.txt", QByteArray(5, 'h'));
        writeFile("sub/b.log", QByteArray(20, 'b'));
        writeFile("sub/deeper/c.TXT", QByteArray(30, 'c'));
        writeFile(".hdir/d.txt", QByteArray(40, 'd'));
        // "loop" points at the root itself and "sub/up" points from sub back to the root, so a
        // walk that follows them without a guard would never end.
        ASSERT_EQ(::symlink(".", QFile::encodeName(path("loop")).constData()), 0);
        ASSERT_EQ(::symlink("..", QFile::encodeName(path("sub/up")).constData()), 0);
    }

    // The size the file system reports for a folder entry; the scanner adds these to countBytes,
    // so the expected totals include them.
    std::int64_t dirSize(const QString &relative) const { return QFileInfo(path(relative)).size(); }

    QString root;
};

TEST_F(DirInfoFixture, ScanCountsFilesFoldersAndBytesAndEndsLinkCycles)
{
    XDirInfo scanner;
    scanner.scan_dir(root);
    // Hidden entries are left out by default, and nothing reached through loop or sub/up is listed
    // a second time.
    EXPECT_EQ(relativeNames(scanner.arFile, root),
              (std::set<QString>{"a.txt", "sub/b.log", "sub/deeper/c.TXT"}));
    EXPECT_EQ(scanner.countFiles.load(), 3u);
    EXPECT_EQ(scanner.countDirs.load(), 2u); // sub, sub/deeper; the cycles are not entered
    // 60 is 10 + 20 + 30 bytes of the three visible files, plus the two folder entries the walk
    // entered.
    EXPECT_EQ(scanner.countBytes.load(), 60 + dirSize("sub") + dirSize("sub/deeper"));

    XDirInfo hidden;
    hidden.setHiddenFiles(true);
    EXPECT_TRUE(hidden.isHiddenFiles());
    hidden.scan_dir(root);
    EXPECT_EQ(relativeNames(hidden.arFile, root),
              (std::set<QString>{"a.txt", ".hidden.txt", "sub/b.log", "sub/deeper/c.TXT", ".hdir/d.txt"}));
    EXPECT_EQ(hidden.countDirs.load(), 3u);
    // 105 adds .hidden.txt (5) and .hdir/d.txt (40) to the 60, and .hdir becomes a third counted
    // folder.
    EXPECT_EQ(hidden.countBytes.load(), 105 + dirSize("sub") + dirSize("sub/deeper") + dirSize(".hdir"));
}

TEST_F(DirInfoFixture, LinksToFoldersAreFollowedOnce)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    QFile f(other.path() + "/outside.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345");
    f.close();
    // Two links to the same outside folder, one at the root and one in sub, so the walk meets that
    // folder twice.
    ASSERT_EQ(::symlink(QFile::encodeName(other.path()).constData(), QFile::encodeName(path("ext1")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(other.path()).constData(), QFile::encodeName(path("sub/ext2")).constData()), 0);

    XDirInfo scanner;
    scanner.scan_dir(root);
    const std::set<QString> names = relativeNames(scanner.arFile, root);
    // The linked folder is listed through the first link the walk meets, and only once.
    EXPECT_EQ(names.size(), 4u);
    // Which of the two paths appears depends on walk order, so the test only requires that exactly
    // one does.
    EXPECT_EQ(names.count("ext1/outside.txt") + names.count("sub/ext2/outside.txt"), 1u);
    // sub, sub/deeper and the linked folder, counted once.
    EXPECT_EQ(scanner.countDirs.load(), 3u);
}

// The search threads open a listed path as it is: from an absolute, clean
// root (with or without its last slash, through links to folders) every
// listed path is its own absolute path.
TEST_F(DirInfoFixture, PathsListedFromAnAbsoluteCleanRootAreTheirOwnAbsolutePaths)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    QFile f(other.path() + "/outside.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_EQ(::symlink(QFile::encodeName(other.path()).constData(), QFile::encodeName(path("sub/ext")).constData()), 0);
    // The same root with and without a trailing slash must give identical, non-doubled paths.
    for (const QString &from : {root, root + QStringLiteral("/")}) {
        XDirInfo scanner;
        scanner.setHiddenFiles(true);
        scanner.scan_dir(from);
        // 6 files: the five fixture files, hidden ones included, plus outside.txt through sub/ext.
        ASSERT_EQ(scanner.arFile.size(), 6u) << from.toStdString();
        for (const QFileInfo &file : scanner.arFile)
            EXPECT_EQ(file.filePath(), file.absoluteFilePath());
    }
}

TEST_F(DirInfoFixture, SecondScanComesFromTheCacheWithTheSameCounters)
{
    // Collects the log lines written while it lives, so the test can tell a cache hit from a walk.
    kit::LogCapture log;
    XDirInfo first;
    first.scan_dir(root);
    const std::uint32_t dirs = first.countDirs;
    const std::int64_t bytes = first.countBytes;
    const QString fromCache = QStringLiteral("XDirInfo::scan_dir, <<<%1>>> from cache").arg(root);
    // The first scan of a fresh root walks the disk and logs no cache hit.
    EXPECT_EQ(log.countText(fromCache), 0);

    // Written after the first scan, so only a real walk can see it.
    writeFile("late.txt", "new");
    XDirInfo second;
    second.scan_dir(root);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, fromCache));
    // The cached listing is returned unchanged, so late.txt is missing.
    EXPECT_EQ(relativeNames(second.arFile, root), relativeNames(first.arFile, root)); // late.txt not seen
    EXPECT_EQ(second.countFiles.load(), 3u);
    EXPECT_EQ(second.countDirs.load(), dirs);
    EXPECT_EQ(second.countBytes.load(), bytes);

    // A refresh walks again and replaces the stored listing.
    second.atomicRefresh = true;
    second.scan_dir(root);
    // scan_dir clears the refresh request after using it, so the next scan of this object reads
    // the cache again.
    EXPECT_FALSE(second.atomicRefresh.load());
    // 4 files: the three visible fixture files plus late.txt.
    EXPECT_EQ(second.countFiles.load(), 4u);
    XDirInfo third;
    // Cleared so the cache-hit line found next can only come from the third scanner.
    log.clear();
    third.scan_dir(root);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, fromCache));
    EXPECT_EQ(third.countFiles.load(), 4u);
}

TEST_F(DirInfoFixture, CacheIsKeyedByTheHiddenSwitch)
{
    XDirInfo visible;
    visible.scan_dir(root);
    XDirInfo hidden;
    hidden.setHiddenFiles(true);
    hidden.scan_dir(root);
    // 5 files with hidden entries, stored under a separate key.
    EXPECT_EQ(hidden.countFiles.load(), 5u);
    visible.scan_dir(root);
    // The visible scanner still gets its own 3-file listing, not the hidden one stored later.
    EXPECT_EQ(visible.countFiles.load(), 3u);
    // The second argument is the hidden switch; both variants of the root are now cached.
    EXPECT_TRUE(XDirInfo::cacheDir.containsKey(root, false));
    EXPECT_TRUE(XDirInfo::cacheDir.containsKey(root, true));
}

TEST_F(DirInfoFixture, MissingRootIsEmptyAndNotCached)
{
    const QString missing = path("nothing-here");
    XDirInfo scanner;
    // A root that does not exist gives an empty listing, no folders and no cache entry; a null
    // path gives an empty listing too.
    scanner.scan_dir(missing);
    EXPECT_TRUE(scanner.arFile.empty());
    EXPECT_EQ(scanner.countDirs.load(), 0u);
    EXPECT_FALSE(XDirInfo::cacheDir.containsKey(missing));
    scanner.scan_dir(QString());
    EXPECT_TRUE(scanner.arFile.empty());
}

TEST_F(DirInfoFixture, UnreadableFoldersAreSkipped)
{
    writeFile("locked/secret.txt", "s");
    // The root must be readable for the unprivileged user that runWithoutRoot switches to.
    openUp(root);
    // Mode 0 takes all rights away; a privileged process would ignore that, hence the unprivileged
    // run below.
    ASSERT_EQ(::chmod(QFile::encodeName(path("locked")).constData(), 0), 0);
    const QString lockedRoot = path("locked");
    // Each failed check returns its own code, so a non-zero result names the first check that
    // failed.
    const int code = kit::runWithoutRoot([&]() {
        XDirInfo scanner;
        scanner.scan_dir(root);
        if (relativeNames(scanner.arFile, root) != std::set<QString>{"a.txt", "sub/b.log", "sub/deeper/c.TXT"})
            return 2;
        if (scanner.countDirs != 3u) // the locked folder is met, though nothing in it is read
            return 3;
        scanner.scan_dir(lockedRoot);
        if (!scanner.arFile.empty())
            return 4;
        if (XDirInfo::cacheDir.containsKey(lockedRoot)) // an unreadable root is not cached
            return 5;
        // The readable root scanned in this same run must have been cached even though one folder
        // under it could not be read.
        if (!XDirInfo::cacheDir.containsKey(root))
            return 6;
        return 0;
    });
    ::chmod(QFile::encodeName(path("locked")).constData(), 0755);
    // Permissions were restored before this check so the temporary folder can be removed.
    EXPECT_EQ(code, 0);
}

TEST_F(DirInfoFixture, NamesThatAreNotUtf8AreSkippedAndLogged)
{
    kit::LogCapture log;
    // The raw bytes are appended to the encoded root, so the name on disk is not valid UTF-8.
    const QByteArray bad = QFile::encodeName(root) + "/bad\xff\xfe.txt";
    // POSIX open takes the bytes as they are, without going through Qt's name encoding.
    const int fd = ::open(bad.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    writeFile(QString::fromUtf8("good\xef\xbf\xbd.txt"), "x"); // a real U+FFFD is a valid name

    XDirInfo scanner;
    scanner.scan_dir(root);
    EXPECT_EQ(relativeNames(scanner.arFile, root),
              (std::set<QString>{"a.txt", "sub/b.log", "sub/deeper/c.TXT", QString::fromUtf8("good\xef\xbf\xbd.txt")}));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING,
                        QStringLiteral("XDirInfo::recursiveDirLoop, skipped an entry of <<<%1>>> whose name is not valid UTF-8").arg(root)));
    // Counted for the result summary, also when the listing comes from the cache.
    EXPECT_EQ(scanner.countSkippedNames.load(), 1u);
    // The skipped-name count is appended to the summary text.
    EXPECT_TRUE(scanner.toString().endsWith(", names skipped (not UTF-8):1"));
    XDirInfo again;
    again.scan_dir(root);
    // A second scanner gets the listing from the cache and still reports the skipped name.
    EXPECT_EQ(again.countSkippedNames.load(), 1u);
    // A copy carries the skipped-name count as well.
    EXPECT_EQ(XDirInfo(again).countSkippedNames.load(), 1u);
    ::unlink(bad.constData()); // the temporary folder's removal goes by Qt names
}

TEST_F(DirInfoFixture, StopFromAnotherThreadEndsTheWalkAndCachesNothing)
{
    // 40 folders of 250 empty files each make 10000 files.
    for (int d = 0; d < 40; ++d) {
        QDir().mkpath(path(QStringLiteral("big/d%1").arg(d)));
        for (int f = 0; f < 250; ++f) {
            QFile file(path(QStringLiteral("big/d%1/f%2").arg(d).arg(f)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    const QString big = path("big");
    // One thread reads slowly enough for the stop to land mid-walk; eight
    // threads may be through before it comes, so only what holds either way is checked there.
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        // The previous round ended with a full scan that cached this root; removing it makes this
        // scan walk the disk again.
        XDirInfo::cacheDir.deleteEntry(big);
        XDirInfo scanner;
        scanner.scanThreads = threads;
        std::atomic<std::int64_t> stopAt{0};
        // Waits until the scan has counted 300 files, then requests the stop and records the
        // moment in microseconds of the steady clock.
        std::thread stopper([&]() {
            while (scanner.countFiles.load() < 300)
                std::this_thread::yield();
            scanner.atomicStop = true;
            stopAt = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now().time_since_epoch()).count();
        });
        scanner.scan_dir(big);
        const std::int64_t endedAt = std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch()).count();
        // Joined before stopAt is read, so the time stamp is surely written.
        stopper.join();
        // After a stop the files already found stay in arFile and match the counter.
        EXPECT_EQ(scanner.arFile.size(), scanner.countFiles.load()); // the partial listing stays
        if (threads == 1) {
            // Fewer than all 10000 shows that the walk really ended early.
            EXPECT_LT(scanner.countFiles.load(), 10000u);
            // 500000 microseconds between the stop request and scan_dir returning.
            EXPECT_LT(endedAt - stopAt.load(), 500000); // promptly: well under half a second
            // A listing cut short by a stop is never put in the cache.
            EXPECT_FALSE(XDirInfo::cacheDir.containsKey(big));
        } else if (scanner.countFiles.load() < 10000u) {
            EXPECT_FALSE(XDirInfo::cacheDir.containsKey(big));
        }

        scanner.scan_dir(big); // a stop requested earlier does not touch the next scan
        // The full 10000 files in 40 folders, now cached.
        EXPECT_EQ(scanner.countFiles.load(), 10000u);
        EXPECT_EQ(scanner.countDirs.load(), 40u);
        EXPECT_TRUE(XDirInfo::cacheDir.containsKey(big));
    }
}

TEST_F(DirInfoFixture, FilteredFilesStatsAndShuffle)
{
    // 60 files of 0 to 59 bytes in the folder many.
    for (int i = 0; i < 60; ++i)
        writeFile(QStringLiteral("many/f%1.txt").arg(i), QByteArray(i, 'x'));
    XDirInfo scanner;
    scanner.scan_dir(root);
    // Sum of every listed file's size, used to check the byte statistic below.
    std::int64_t total = 0;
    for (const QFileInfo &f : scanner.arFile)
        total += f.size();

    qel::XFileFilter none;
    none.setPattern(QStringLiteral("*.nothing"), false);
    qel::XFindStats stats = scanner.setup_filtered_files(none, false);
    EXPECT_EQ(stats.files.load(), 0);
    // 63 files in total: the 60 new files plus the three visible fixture files.
    EXPECT_EQ(stats.files_total.load(), 63);
    // The byte total covers every listed file even when no file passes the filter.
    EXPECT_EQ(stats.bytes.load(), total);
    EXPECT_EQ(stats.lines.load(), 0);
    EXPECT_EQ(stats.hits.load(), 0);

    qel::XFileFilter txt;
    txt.setPattern(QStringLiteral("*.txt"), false);
    stats = scanner.setup_filtered_files(txt, false);
    // 62 is the 60 new files plus a.txt and sub/deeper/c.TXT.
    ASSERT_EQ(stats.files.load(), 62); // c.TXT matches too, b.log does not
    const std::vector<QFileInfo *> inOrder = scanner.ar_filtered_files;
    // Filtered entries are pointers into arFile, so arFile must keep its storage while they are in
    // use.
    for (QFileInfo *p : inOrder)
        EXPECT_TRUE(p >= scanner.arFile.data() && p < scanner.arFile.data() + scanner.arFile.size());

    // Sorting the pointers compares the lists as sets, independent of order.
    const auto sorted = [](std::vector<QFileInfo *> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    int changed = 0;
    std::vector<QFileInfo *> previous = inOrder;
    for (int round = 0; round < 4; ++round) {
        scanner.shuffle_filtered_files();
        // Each shuffle only reorders the same 62 pointers.
        EXPECT_EQ(sorted(scanner.ar_filtered_files), sorted(inOrder));
        changed += scanner.ar_filtered_files != previous ? 1 : 0;
        previous = scanner.ar_filtered_files;
    }
    EXPECT_GE(changed, 3); // 62 entries: two equal orders in a row are practically impossible

    // The view is checked to start at the filtered vector's own storage, so it copies nothing.
    const qel::ArrayView<QFileInfo *> view = scanner.get_view_filtered_files();
    EXPECT_EQ(view.size(), 62u);
    EXPECT_EQ(view.begin(), scanner.ar_filtered_files.data());
}

// Lists one folder level, folders included, as the walk of a flat view does.
class OneLevelDirInfo : public XDirInfo
{
public:
    using XDirInfo::recursiveDirLoop;
};

TEST_F(DirInfoFixture, WalkedSizesFollowTheFilteredListWhereverTheListingCameFrom)
{
    // Checks that walked_sizes gives one value per filtered entry and that each equals the file's
    // size read fresh from disk.
    const auto expectWalked = [](const XDirInfo &scanner, const char *where) {
        const std::vector<std::int64_t> sizes = scanner.walked_sizes(scanner.ar_filtered_files);
        ASSERT_EQ(sizes.size(), scanner.ar_filtered_files.size()) << where;
        ASSERT_FALSE(sizes.empty()) << where;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            EXPECT_EQ(sizes[i], QFileInfo(scanner.ar_filtered_files[i]->filePath()).size())
                << where << " " << scanner.ar_filtered_files[i]->filePath().toStdString();
    };
    XDirInfo scanner;
    scanner.setHiddenFiles(true);
    scanner.scan_dir(root);
    // A default filter has no patterns and no ranges, so every listed file passes.
    scanner.setup_filtered_files(qel::XFileFilter(), true);
    expectWalked(scanner, "walked");
    // The copy's filtered pointers refer to the copy's own arFile, so its sizes must be found
    // there.
    const XDirInfo copy(scanner);
    expectWalked(copy, "copy");
    // This scanner gets the same listing from the cache instead of a walk.
    XDirInfo cached;
    cached.setHiddenFiles(true);
    cached.scan_dir(root);
    cached.setup_filtered_files(qel::XFileFilter(), true);
    expectWalked(cached, "cache");

    // What the walk did not see, or what may not be a file, is not known.
    QFileInfo stranger(path("a.txt"));
    // A real entry, a QFileInfo outside the listing, and an address one byte into arFile's storage
    // that is not the start of any element.
    std::vector<QFileInfo *> mixed{scanner.ar_filtered_files[0], &stranger,
                                   reinterpret_cast<QFileInfo *>(reinterpret_cast<char *>(scanner.arFile.data()) + 1)};
    const std::vector<std::int64_t> sizes = scanner.walked_sizes(mixed);
    EXPECT_GE(sizes[0], 0);
    EXPECT_EQ(sizes[1], -1);
    EXPECT_EQ(sizes[2], -1);
    OneLevelDirInfo level;
    // Lists one level of the root, folders included, without going through scan_dir.
    level.recursiveDirLoop(root, false);
    std::vector<QFileInfo *> all;
    for (QFileInfo &fi : level.arFile)
        all.push_back(&fi);
    ASSERT_GE(all.size(), 2u); // a.txt and the folder sub at least
    // Every entry of this listing is expected to yield -1.
    EXPECT_EQ(level.walked_sizes(all), std::vector<std::int64_t>(all.size(), -1));
}

TEST_F(DirInfoFixture, CopiesPointIntoTheirOwnListing)
{
    // Created on the heap so it can be deleted before the copies are checked, proving they no
    // longer point into it.
    auto *source = new XDirInfo;
    source->dirPath = root;
    source->textExtensions.insert(QStringLiteral("txt"));
    source->scan_dir(root);
    qel::XFileFilter logs;
    // Case is ignored, so a.txt, sub/b.log and sub/deeper/c.TXT all pass.
    logs.setPattern(QStringLiteral("*.log *.TXT"), false);
    source->setup_filtered_files(logs, true);
    source->setupTextFiles();
    // Changed after the scan so the test can see which of these states copying and assignment
    // carry over.
    source->setHiddenFiles(true);
    source->atomicStop = true;
    std::vector<QString> expected;
    for (QFileInfo *p : source->ar_filtered_files)
        expected.push_back(p->filePath());

    XDirInfo copy(*source);
    XDirInfo assigned;
    // The target's switch is on before assignment, to show that assignment leaves it as it was.
    assigned.setHiddenFiles(true);
    assigned = *source;
    delete source;

    for (XDirInfo *c : {&copy, &assigned}) {
        ASSERT_EQ(c->ar_filtered_files.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(c->ar_filtered_files[i]->filePath(), expected[i]);
            EXPECT_TRUE(c->ar_filtered_files[i] >= c->arFile.data()
                        && c->ar_filtered_files[i] < c->arFile.data() + c->arFile.size());
        }
        // Two text files, a.txt and c.TXT, since only the suffix "txt" was registered and suffix
        // case is ignored.
        EXPECT_EQ(c->ar_text_files.size(), 2u);
        EXPECT_EQ(c->countTextFiles.load(), 2);
        EXPECT_EQ(c->countFiles.load(), 3u);
        EXPECT_EQ(c->dirPath, root);
        // A pending stop request is never copied.
        EXPECT_FALSE(c->atomicStop.load());
    }
    EXPECT_FALSE(copy.isHiddenFiles());
    EXPECT_TRUE(assigned.isHiddenFiles()); // assignment keeps the target's switch
}

TEST_F(DirInfoFixture, TextFilesAndTextForms)
{
    XDirInfo scanner;
    scanner.scan_dir(root);
    EXPECT_FALSE(scanner.isTextFile(QStringLiteral("x.txt"))); // no suffixes yet
    scanner.setupTextFiles();
    // Without text suffixes no file counts as text.
    EXPECT_TRUE(scanner.ar_text_files.empty());

    scanner.textExtensions = {QStringLiteral("txt"), QStringLiteral("log")};
    // The suffix comparison ignores case.
    EXPECT_TRUE(scanner.isTextFile(QStringLiteral("/x/Y.TXT")));
    // A name with no dot has no suffix, even when the name itself is "txt".
    EXPECT_FALSE(scanner.isTextFile(QStringLiteral("/x/txt")));
    EXPECT_FALSE(scanner.isTextFile(QStringLiteral("t")));
    QStringList ext = scanner.get_text_extensions();
    ext.sort();
    EXPECT_EQ(ext, (QStringList{"log", "txt"}));

    scanner.setupTextFiles();
    // a.txt, b.log and c.TXT are all text, giving 3 files and 10 + 20 + 30 = 60 bytes.
    EXPECT_EQ(scanner.ar_text_files.size(), 3u);
    EXPECT_EQ(scanner.countTextFiles.load(), 3);
    EXPECT_EQ(scanner.countTextFilesSeen.load(), 3);
    EXPECT_EQ(scanner.countTextBytes.load(), 60);

    EXPECT_EQ(scanner.toString(), QStringLiteral("dirs:2, files:3, bytes:%1, text files:3, text bytes:%2")
                                      .arg(qel::formatBytes(static_cast<double>(scanner.countBytes.load())),
                                           qel::formatBytes(60.0)));

    kit::LogCapture log;
    scanner.showTextFiles(2);
    scanner.show_files(1);
    const std::vector<kit::LogLine> lines = log.lines();
    // At least 8 lines: the header and three files from showTextFiles, then "files:3" at index 4
    // and three more files.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0].text, QStringLiteral("DirInfo, textFiles:3"));
    EXPECT_EQ(lines[0].indentation, 2u);
    EXPECT_TRUE(lines[1].text.startsWith(QStringLiteral("[000000] => ")));
    EXPECT_EQ(lines[1].indentation, 6u);
    EXPECT_EQ(lines[4].text, QStringLiteral("files:3"));
}

TEST(XDirInfoFlat, FoldersFirstHiddenIncluded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("a");
    QDir(dir.path()).mkdir("B");
    for (const char *name : {"c", "D", ".e"}) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Two folders come first, then three files, the hidden .e included.
    const std::vector<QFileInfo> entries = XDirInfo::get_flat_directory_info(dir.path());
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_TRUE(entries[0].isDir());
    EXPECT_TRUE(entries[1].isDir());
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_TRUE(entries[i].isFile());
    // A missing folder gives an empty list.
    EXPECT_TRUE(XDirInfo::get_flat_directory_info(dir.path() + "/missing").empty());
}

TEST(XCacheDirInfoApi, PutMoveGetDelete)
{
    kit::LogCapture log;
    XCacheDirInfo cache;
    const std::vector<QFileInfo> one{QFileInfo("/tmp/one")};
    const std::vector<QFileInfo> two{QFileInfo("/tmp/a"), QFileInfo("/tmp/b")};

    cache.put("/p", one);
    std::vector<QFileInfo> mine = two;
    cache.move("/p", mine); // present: nothing happens
    EXPECT_EQ(mine.size(), 2u);
    // move left the stored one-element listing in place.
    EXPECT_EQ(cache.get("/p").size(), 1u);
    cache.put("/p", two); // put replaces
    EXPECT_EQ(cache.get("/p").size(), 2u);

    cache.move("/q", mine); // absent: taken over
    EXPECT_TRUE(mine.empty());
    EXPECT_EQ(cache.get("/q").size(), 2u);
    // Keys are compared exactly, case included.
    EXPECT_TRUE(cache.get("/Q").empty()); // exact keys
    EXPECT_TRUE(cache.containsKey("/q"));
    // Without a second argument the hidden switch is false, so "/q" is not stored under true.
    EXPECT_FALSE(cache.containsKey("/q", true));
    // Two entries: "/p" and "/q".
    EXPECT_EQ(cache.countEntries(), 2u);

    cache.show(3);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XCacheDirInfo, map entries:2")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("elements [2] - key '/p'")));

    cache.deleteEntry(QString());
    cache.deleteEntry(QStringLiteral(""));
    // Both the null and the empty key are refused with the same log line, and no entry is removed.
    EXPECT_EQ(log.countText(QStringLiteral("XCacheDirInfo::deleteEntry, key is empty or null !")), 2);
    EXPECT_EQ(cache.countEntries(), 2u);
    cache.deleteEntry("/p");
    EXPECT_FALSE(cache.containsKey("/p"));
    cache.clear();
    EXPECT_EQ(cache.countEntries(), 0u);
}

TEST_F(DirInfoFixture, ManyThreadsShareTheCache)
{
    writeFile("other/x.txt", "x");
    const QString other = path("other");
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // 8 threads run 25 rounds each on their own scanner while sharing the static cache.
        threads.emplace_back([&, t]() {
            for (int round = 0; round < 25; ++round) {
                XDirInfo scanner;
                scanner.setHiddenFiles(t % 2 == 1);
                // Thread 7 forces a walk every fifth round, replacing cache entries while other
                // threads read them.
                if (t == 7 && round % 5 == 0)
                    scanner.atomicRefresh = true;
                const bool useOther = (t + round) % 3 == 0;
                scanner.scan_dir(useOther ? other : root);
                // 4 for root means the three visible files plus other/x.txt; 6 adds the two hidden
                // files.
                const std::uint32_t want = useOther ? 1u : (t % 2 == 1 ? 6u : 4u); // other/x.txt lies below root too
                if (scanner.countFiles.load() != want || scanner.arFile.size() != want)
                    ++wrong;
                qel::XFileFilter filter;
                filter.setPattern(QStringLiteral("*.txt"), false);
                scanner.setup_filtered_files(filter, true);
                for (QFileInfo *f : scanner.ar_filtered_files) {
                    // A filtered pointer that reached into another thread's listing would likely
                    // show a wrong path here.
                    if (!f->absoluteFilePath().endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
                        ++wrong;
                }
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(XFindStatsApi, CountersAndText)
{
    qel::XFindStats stats;
    stats.files_total = 1234567;
    stats.files = 1000;
    stats.lines = 5;
    stats.bytes = 2500000;
    stats.hits = 1234;
    // Counts are printed with dots as thousand separators, e.g. 1234567 as 1.234.567.
    EXPECT_EQ(stats.toString(), QStringLiteral("files total:1.234.567, files :1.000, lines :5, bytes :%1, hits :1.234")
                                    .arg(qel::formatBytes(2500000.0)));
    qel::XFindStats copy(stats);
    stats.reset();
    EXPECT_EQ(stats.files_total.load(), 0);
    EXPECT_EQ(stats.hits.load(), 0);
    // The copy made before reset keeps the old values.
    EXPECT_EQ(copy.files_total.load(), 1234567);
    qel::XFindStats assigned;
    assigned = copy;
    EXPECT_EQ(assigned.bytes.load(), 2500000);
    // Files not read to the end are shown once there are any.
    assigned.unreadable = 3;
    // The unreadable count is appended only once it is non-zero.
    EXPECT_TRUE(assigned.toString().endsWith(", hits :1.234, unreadable :3"));
    EXPECT_EQ(qel::XFindStats(assigned).unreadable.load(), 3);
}

TEST(HashFunctors, FileInfoHashIgnoresCase)
{
    const qel::QHashFileInfo hashInfo;
    // Paths that differ only in case hash alike.
    EXPECT_EQ(hashInfo(QFileInfo("/tmp/Some/File.TXT")), hashInfo(QFileInfo("/tmp/some/file.txt")));
    // For an all-lower-case path the value equals qHash of that path with seed 0.
    EXPECT_EQ(hashInfo(QFileInfo("/tmp/x")), static_cast<std::size_t>(qHash(QStringLiteral("/tmp/x"), 0)));
    const qel::QHashString hashText;
    EXPECT_EQ(hashText(QStringLiteral("abc")), static_cast<std::size_t>(qHash(QStringLiteral("abc"), 0)));
}

} // namespace
