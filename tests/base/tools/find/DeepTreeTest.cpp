// Trees deeper than the longest path the system takes in one call are
// walked and read to the bottom.

#include "kit/HangGuard.h"
#include "qel/XDirInfo.h"
#include "qel/XLineReaderDA.h"
#include "qel/find/XContentFilter.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Removes a chain of folders of any depth: each level's sub-folder is moved
// up beside it before the level is removed (names beyond PATH_MAX cannot be
// removed by path, and rm takes seconds on such a chain).
void removeChain(const QString &parent, const char *top)
{
    const int parentFd = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return;
    QByteArray name = top;
    for (int level = 0;; ++level) {
        const int fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            break;
        DIR *dir = ::fdopendir(fd);
        QByteArray child;
        while (const dirent *entry = dir ? ::readdir(dir) : nullptr) {
            const QByteArray n = entry->d_name;
            if (n == "." || n == "..")
                continue;
            if (::unlinkat(fd, n.constData(), 0) != 0)
                child = n;
        }
        const QByteArray moved = "level" + QByteArray::number(level);
        const bool more = !child.isEmpty() && ::renameat(fd, child.constData(), parentFd, moved.constData()) == 0;
        if (dir)
            ::closedir(dir);
        else
            ::close(fd);
        ::unlinkat(parentFd, name.constData(), AT_REMOVEDIR);
        if (!more)
            break;
        name = moved;
    }
    ::close(parentFd);
}

// In memory where the system offers it: removing thousands of nested
// folders on a disk takes many seconds.
class DeepTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QFileInfo("/dev/shm").isDir() && QFileInfo("/dev/shm").isWritable())
            m_dir = std::make_unique<QTemporaryDir>("/dev/shm/qel-deep-XXXXXX");
        if (!m_dir || !m_dir->isValid())
            m_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_dir->isValid());
    }
    void TearDown() override { removeChain(path(), "deep"); }

    QString path(const QString &relative = QString()) const
    {
        return relative.isEmpty() ? m_dir->path() : m_dir->path() + "/" + relative;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

bool writeAt(int dirFd, const char *name, const QByteArray &bytes, off_t size)
{
    const int fd = ::openat(dirFd, name, O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = size <= 0 || ::ftruncate(fd, size) == 0;
    ok = ok && ::pwrite(fd, bytes.constData(), std::size_t(bytes.size()), size > 0 ? size - bytes.size() : 0) == bytes.size();
    ::close(fd);
    return ok;
}

TEST_F(DeepTree, ThreeThousandLevelsAreListedAndTheDeepestFilesRead)
{
    constexpr int levels = 3000;
    int fd = ::open(QFile::encodeName(path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    QString deepest = path();
    for (int level = 0; level < levels; ++level) {
        const char *name = level == 0 ? "deep" : "d";
        ASSERT_EQ(::mkdirat(fd, name, 0755), 0) << level;
        const int next = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        ASSERT_GE(next, 0) << level;
        fd = next;
        deepest += QLatin1Char('/') + QLatin1String(name);
        if (level == 10) {
            ASSERT_TRUE(writeAt(fd, "shallow.txt", "a needle\n", 0));
        }
    }
    // One small file, read whole, and one mapped (a hole, then text).
    ASSERT_TRUE(writeAt(fd, "bottom.txt", "the needle at the bottom\n", 0));
    ASSERT_TRUE(writeAt(fd, "big.log", "a needle\n", 9 << 20));
    ::close(fd);
    ASSERT_GT(QFile::encodeName(deepest).size(), PATH_MAX);

    qel::XDirInfo scanner;
    scanner.scan_dir(path("deep"));
    EXPECT_EQ(scanner.countDirs.load(), std::uint32_t(levels - 1));
    std::set<QString> listed;
    for (const QFileInfo &info : scanner.arFile)
        listed.insert(info.filePath());
    EXPECT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed.count(deepest + "/bottom.txt"), 1u);
    EXPECT_EQ(listed.count(deepest + "/big.log"), 1u);
    // The walk on one thread lists the same, in the same order.
    qel::XDirInfo alone;
    alone.scanThreads = 1;
    alone.atomicRefresh = true;
    alone.scan_dir(path("deep"));
    ASSERT_EQ(alone.arFile.size(), scanner.arFile.size());
    for (std::size_t i = 0; i < alone.arFile.size(); ++i)
        EXPECT_EQ(alone.arFile[i].filePath(), scanner.arFile[i].filePath());
    EXPECT_EQ(alone.countDirs.load(), scanner.countDirs.load());
    EXPECT_EQ(alone.countBytes.load(), scanner.countBytes.load());

    // find lists the same number of files.
    QProcess find;
    find.start("find", {path("deep"), "-type", "f"});
    ASSERT_TRUE(find.waitForFinished(kit::kHangGuardMs));
    EXPECT_EQ(find.readAllStandardOutput().count('\n'), 3);

    qel::find::XContentFilter filter;
    ASSERT_TRUE(filter.createSymbols("needle", false));
    for (const char *name : {"/bottom.txt", "/big.log"}) {
        qel::XLineReaderDA reader;
        ASSERT_TRUE(reader.openFile(deepest + name, 65536, true)) << name;
        filter.seekHome();
        const qel::find::XRamLayer layer = filter.find(0, reader);
        ASSERT_EQ(layer.size(), 1u) << name;
        EXPECT_EQ(layer.arMarkRam[0].start, QByteArray(name) == "/big.log" ? (9 << 20) - 7 : 4);
    }
}

} // namespace
