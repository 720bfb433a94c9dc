// The parallel folder walk built alone under ThreadSanitizer (the suite's
// address sanitizer cannot share a program with it): several threads read a
// tree with link cycles and a system tree, and what they read is checked
// against one thread's reading. Races fail the run (halt_on_error).

#include "tools/find/ParallelDirWalk_p.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>

#include <unistd.h>

using qel::find::FolderKey;
using qel::find::ParallelDirWalk;

namespace {

// Every file read, as "device:inode/name" of its folder, walking the records
// from the root. (The paths depend on which link reached a folder first.)
std::set<QString> filesRead(const ParallelDirWalk &walk)
{
    std::set<QString> files;
    std::map<const ParallelDirWalk::Folder *, QString> keys{{&walk.root(), QStringLiteral("root")}};
    std::set<FolderKey> seen;
    std::vector<const ParallelDirWalk::Folder *> pending{&walk.root()};
    while (!pending.empty()) {
        const ParallelDirWalk::Folder *folder = pending.back();
        pending.pop_back();
        for (const ParallelDirWalk::Entry &entry : folder->entries) {
            if (entry.kind == ParallelDirWalk::Entry::File) {
                files.insert(keys[folder] + QLatin1Char('/') + entry.file->filePath().mid(folder->prefix.size()));
            } else if (entry.kind == ParallelDirWalk::Entry::Folder && seen.insert(entry.key).second) {
                const ParallelDirWalk::Folder *sub = walk.folder(entry.key);
                EXPECT_NE(sub, nullptr);
                if (sub) {
                    keys[sub] = QStringLiteral("%1:%2").arg(entry.key.device).arg(entry.key.inode);
                    pending.push_back(sub);
                }
            }
        }
    }
    return files;
}

std::set<QString> walkWith(int threads, const QString &root, int *used = nullptr, int anchorBudget = -1)
{
    std::atomic<bool> stop{false};
    std::atomic<std::uint32_t> files{0}, folders{0};
    std::atomic<std::int64_t> bytes{0};
    ParallelDirWalk walk(threads, true, stop, ParallelDirWalk::Progress{&files, &folders, &bytes});
    if (anchorBudget >= 0)
        walk.setAnchorBudget(anchorBudget);
    walk.run(root, QFile::encodeName(root), nullptr);
    if (used)
        *used = walk.threadsUsed();
    return filesRead(walk);
}

} // namespace

TEST(DirWalkTsan, ThreadsReadWhatOneThreadReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    for (int a = 0; a < 12; ++a) {
        for (int b = 0; b < 6; ++b) {
            const QString folder = QStringLiteral("%1/a%2/b%3").arg(root).arg(a).arg(b);
            ASSERT_TRUE(QDir().mkpath(folder));
            for (int f = 0; f < 8; ++f) {
                QFile file(QStringLiteral("%1/f%2").arg(folder).arg(f));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
            // Links up and across: cycles the walk must end.
            ASSERT_EQ(::symlink("../..", QFile::encodeName(folder + "/up").constData()), 0);
            ASSERT_EQ(::symlink(QFile::encodeName(QStringLiteral("%1/a%2").arg(root).arg((a + 1) % 12)).constData(),
                                QFile::encodeName(folder + "/next").constData()),
                      0);
        }
    }
    const std::set<QString> alone = walkWith(1, root);
    EXPECT_EQ(alone.size(), 12u * 6u * 8u);
    for (int round = 0; round < 4; ++round) {
        int used = 0;
        EXPECT_TRUE(walkWith(8, root, &used) == alone);
        EXPECT_EQ(used, 8);
    }
    // Sub-folders opened by path once no folder may stay open for them (none,
    // or one at a time shared by the threads): the same files are read.
    for (int budget : {0, 1, 2}) {
        SCOPED_TRACE(budget);
        EXPECT_TRUE(walkWith(1, root, nullptr, budget) == alone);
        EXPECT_TRUE(walkWith(8, root, nullptr, budget) == alone);
    }
}

TEST(DirWalkTsan, LargeFoldersAreShared)
{
    // Two folders of thousands of entries with sub-folders among them: the
    // threads write the entries of one folder side by side and claim its
    // sub-folders while others read them.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    std::size_t files = 0;
    for (const char *big : {"/big", "/big/d0/big"}) {
        ASSERT_TRUE(QDir().mkpath(root + big));
        for (int i = 0; i < 3000; ++i) {
            if (i % 100 == 0) {
                const QString sub = QStringLiteral("%1%2/d%3").arg(root, QLatin1String(big)).arg(i);
                ASSERT_TRUE(QDir().mkpath(sub));
                ASSERT_EQ(::symlink("..", QFile::encodeName(sub + "/up").constData()), 0);
                continue;
            }
            QFile file(QStringLiteral("%1%2/f%3").arg(root, QLatin1String(big)).arg(i));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ++files;
        }
    }
    const std::set<QString> alone = walkWith(1, root);
    EXPECT_EQ(alone.size(), files);
    for (int round = 0; round < 3; ++round)
        EXPECT_TRUE(walkWith(8, root) == alone);
    EXPECT_TRUE(walkWith(8, root, nullptr, 0) == alone);
}

TEST(DirWalkTsan, SystemTree)
{
    const QString root = QStringLiteral("/usr/include");
    if (!QFileInfo(root).isDir())
        GTEST_SKIP() << "no /usr/include";
    const std::set<QString> alone = walkWith(1, root);
    const std::set<QString> together = walkWith(8, root);
    EXPECT_EQ(together.size(), alone.size());
    EXPECT_TRUE(together == alone);
}

TEST(DirWalkTsan, KernelFileSystemsAreNotRead)
{
    // Links to /proc and /sys in every folder: the threads pass over them
    // (racing to claim the same folders) and read the tree's own files only.
    for (const char *system : {"/proc", "/sys"}) {
        if (!QFileInfo(QString::fromLatin1(system)).isDir())
            GTEST_SKIP() << system << " is missing";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    for (int a = 0; a < 16; ++a) {
        const QString folder = QStringLiteral("%1/a%2").arg(root).arg(a);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + "/f");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(::symlink("/proc", QFile::encodeName(folder + "/proc").constData()), 0);
        ASSERT_EQ(::symlink("/sys", QFile::encodeName(folder + "/sys").constData()), 0);
    }
    const std::set<QString> alone = walkWith(1, root);
    EXPECT_EQ(alone.size(), 16u);
    for (int round = 0; round < 3; ++round)
        EXPECT_TRUE(walkWith(8, root) == alone);
}
