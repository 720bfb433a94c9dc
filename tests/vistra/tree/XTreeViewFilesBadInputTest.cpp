#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/WaitWhileMoving.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XTreeViewFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using qel::XTreeViewFiles;

namespace {

// The rows below the view's root once there are `count` of them; why the wait
// gave up when rows stop coming in for the hang guard with fewer, or come in
// past twice `count`.
QStringList rowsWhenListed(XTreeViewFiles &view, int count)
{
    qel::ProxyView_FS_Model &proxy = view.get_model_Proxy();
    const auto rows = [&] { return proxy.rowCount(view.rootIndex()); };
    const ::testing::AssertionResult listed
        = kit::waitForWhole([&] { return rows() == count; }, rows, count, "rows listed");
    if (!listed)
        return {QString::fromUtf8(listed.message())};
    // A large listing comes in unsorted, with the proxy's dynamic sorting off,
    // and is sorted once the folder is listed: all rows may be there a moment
    // before their order is.
    if (!QTest::qWaitFor([&] { return proxy.dynamicSortFilter(); }, kit::kHangGuardMs))
        return {QStringLiteral("rows: %1, never sorted").arg(proxy.rowCount(view.rootIndex()))};
    QStringList names;
    for (int r = 0; r < count; ++r)
        names << proxy.index(r, 0, view.rootIndex()).data().toString();
    return names;
}

bool touch(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

class FilesBadInput : public kit::TempDirTest
{
};

TEST_F(FilesBadInput, StrangeNamesAndALinkLoopAreShown)
{
    const QByteArray dir = QFile::encodeName(path());
    for (const char *name : {"-dash", "#hash", "%20pct", "line\nfeed", "bad\xff\xfe.txt"})
        ASSERT_TRUE(touch(dir + "/" + name)) << name;
    ASSERT_EQ(::symlink(".", (dir + "/loop").constData()), 0);

    XTreeViewFiles view;
    view.setSortingEnabled(true);
    view.set_root_path(path());
    // A name that is no UTF-8 does not survive the model's decoding: it is
    // left out, the rest is listed.
    EXPECT_EQ(rowsWhenListed(view, 5), (QStringList{"loop", "#hash", "%20pct", "-dash", "line\nfeed"}));

    // The link leads back to the folder itself: opening it deep only goes as far as asked.
    const QString deep = path(QStringLiteral("loop/loop/loop/loop"));
    view.openDir(deep);
    const QModelIndex deepIndex = view.indexFromDir(deep);
    ASSERT_TRUE(deepIndex.isValid());
    EXPECT_TRUE(view.isExpanded(deepIndex));

    std::vector<QString> selected;
    view.listenerSelectedFile += [&selected](const QFileInfo &info) { selected.push_back(info.fileName()); };
    view.selectFile(path(QStringLiteral("line\nfeed")), false);
    view.selectFile(path(QStringLiteral("-dash")), false);
    EXPECT_EQ(selected, (std::vector<QString>{"line\nfeed", "-dash"}));
    // The temporary folder's removal would walk the loop.
    ::unlink((dir + "/loop").constData());
}

TEST_F(FilesBadInput, HundredThousandEntriesListWithoutStallingTheGuiThread)
{
    const QByteArray dir = QFile::encodeName(path());
    const int count = 100000;
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(touch(dir + "/e" + QByteArray::number(i)));

    XTreeViewFiles view;
    view.setSortingEnabled(true);
    view.resize(400, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, kit::kHangGuardMs));

    // Ticks of a 10 ms timer while the folder is listed, and the longest gap
    // between two: the listing runs on the model's thread, the GUI thread
    // only takes rows and sorts them (once per folder for large batches).
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.restart());
        ++ticks;
    });
    ticker.start(10);
    sinceTick.start();
    QElapsedTimer total;
    total.start();
    view.set_root_path(path());
    const QStringList names = rowsWhenListed(view, count);
    ASSERT_EQ(names.size(), count);
    EXPECT_EQ(names[0], "e0");
    EXPECT_EQ(names[1], "e1");
    EXPECT_EQ(names[2], "e10");
    std::fprintf(stderr, "100000 entries listed in %lld ms, %d timer ticks, longest GUI-thread gap %lld ms\n",
        static_cast<long long>(total.elapsed()), ticks, static_cast<long long>(longest));
    EXPECT_GE(ticks, 5);
}

TEST_F(FilesBadInput, AnUnreadableFolderShowsNoChildrenAndDoesNotHang)
{
    if (kit::isChild()) {
        const QString root = qEnvironmentVariable("QEL_TREE_ROOT");
        if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            std::_Exit(3);
        XTreeViewFiles view;
        view.set_root_path(root);
        if (rowsWhenListed(view, 2).size() != 2)
            std::_Exit(4);
        const QString locked = root + QStringLiteral("/locked");
        view.openDir(locked);
        const QModelIndex index = view.indexFromDir(locked);
        if (!index.isValid() || !view.isExpanded(index))
            std::_Exit(5);
        QTest::qWait(300);
        if (view.get_model_Proxy().rowCount(view.indexFromDir(locked)) != 0)
            std::_Exit(6);
        kit::LogCapture log;
        view.selectFile(locked + QStringLiteral("/inner.txt"), false);
        if (!log.has(qel::LOG_LEVEL_ERROR,
                QStringLiteral("XTreeViewFiles::openDir_sel_File, <<<") + locked + "/inner.txt>>> does not exist!"))
            std::_Exit(7);
        std::fflush(stderr);
        std::_Exit(0);
    }
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to take rights away";
    writeFile(QStringLiteral("locked/inner.txt"), "x");
    writeFile(QStringLiteral("open/seen.txt"), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("locked"))).constData(), 0), 0);
    const kit::ChildResult r
        = kit::runSelf(QStringLiteral("FilesBadInput.AnUnreadableFolderShowsNoChildrenAndDoesNotHang"),
            {QStringLiteral("QEL_TREE_ROOT=") + path()}, kit::kHangGuardMs);
    ::chmod(QFile::encodeName(path(QStringLiteral("locked"))).constData(), 0755);
    EXPECT_EQ(r.exitCode, 0) << r.err.right(2000).constData();
}

} // namespace
