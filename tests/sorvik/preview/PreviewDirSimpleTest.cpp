/*
 * Tests the simple directory preview, which renders a folder as an HTML page. open_file lists the
 * folder in the background and builds a page with the date, time and direct counts. onDeepInfo
 * starts a recursive count that rebuilds the page with totals, including text files chosen by
 * extension. Helpers wait on is_listing and is_counting with the hang-guard timeout, rebuild the
 * exact expected markup, and pull one row's value out of the page. The deep-count tests compare
 * against the system `find`, cancel a count with a second request, and destroy the preview
 * mid-count. PDirInfo is also tested on its own with a folder it may not enter.
 */
#include "preview/PDirInfo.h"
#include "preview/PreviewDirSimple.h"

#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/gui/DarkStyleScope.h"
#include "qel/NumberTexts.h"
#include "qel/XThreadPool.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QThreadPool>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// %1 is the row's name and %2 its value. The expected page is compared character for character, so
// this markup must match the preview's exactly.
const char *const kRow = "<tr><td style=\"padding-right:20px;padding-left:20px;\">%1</td><td>%2</td></tr>";

class SimplePage : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        preview = std::make_unique<sorvik::PreviewDirSimple>();
        preview->ini();
    }
    bool opened(const QString &folder)
    {
        preview->open_file(QFileInfo(folder));
        // Waits until the listing started by open_file has finished. Returns false on timeout.
        return QTest::qWaitFor([&] { return !preview->is_listing(); }, kit::kHangGuardMs);
    }
    // Waits for the page of the count just asked for (it differs from the page shown before).
    bool counted(const QString &before)
    {
        // The page must also differ from `before`, so a page left over from an earlier state
        // cannot end the wait.
        return QTest::qWaitFor([&] { return !preview->is_counting() && preview->page() != before; }, kit::kHangGuardMs);
    }
    static QString head(const QString &body, const QString &folder)
    {
        return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n<html>\n") + body
               + QStringLiteral("<h2>Directory \"%1\"</h2><h3>").arg(folder);
    }
    static QString row(const QString &key, const QString &value)
    {
        return QString::fromLatin1(kRow).arg(key, value);
    }
    // What `find` counts below the folder.
    static int findCount(const QString &folder, const QStringList &args)
    {
        QProcess find;
        find.start(QStringLiteral("find"), QStringList{folder} + args);
        // -1 on timeout makes the count assertions fail instead of hanging the test.
        if (!find.waitForFinished(kit::kHangGuardMs))
            return -1;
        // find prints one path per line, so counting newlines counts entries.
        return find.readAllStandardOutput().count('\n');
    }
    // The value of one row of the page.
    QString value(const QString &key) const
    {
        // Finds the cell that follows the key and returns the text up to the next </td>. For
        // example, "...;\">Files</td><td>5</td>" gives "5". A missing key gives "<missing>", so a
        // failure shows in the message.
        const QString cell = QStringLiteral("padding-left:20px;\">") + key + QStringLiteral("</td><td>");
        const int at = preview->page().indexOf(cell);
        if (at < 0)
            return QStringLiteral("<missing>");
        const int start = at + cell.size();
        return preview->page().mid(start, preview->page().indexOf(QStringLiteral("</td>"), start) - start);
    }

    std::unique_ptr<sorvik::PreviewDirSimple> preview;
};

TEST_F(SimplePage, DirectPageBytesLightAndDark)
{
    EXPECT_EQ(preview->name(), "simpleDirViewer");
    EXPECT_EQ(preview->toString(), "simpleDirViewer: can handle directories");
    const QString empty = path("empty");
    const QString dots = path("dots");
    ASSERT_TRUE(QDir().mkpath(empty));
    ASSERT_TRUE(QDir().mkpath(dots + "/.config"));
    ASSERT_TRUE(QDir().mkpath(dots + "/sub"));
    writeFile("dots/.profile", "x");
    writeFile("dots/a.txt", "abc");

    struct Case
    {
        const char *name;
        QString folder;
        bool dark;
        const char *subdirs;
        const char *files;
    };
    // dots holds .config, sub, .profile and a.txt, and is expected to report 2 subdirs and 2
    // files. So the direct counts include hidden entries.
    const Case cases[] = {
        {"empty light", empty, false, "0", "0"},
        {"dots light", dots, false, "2", "2"},
        {"empty dark", empty, true, "0", "0"},
    };
    for (const Case &c : cases) {
        // The dark style lasts only for its case's iteration. A null pointer leaves the light
        // style in place.
        std::unique_ptr<kit::DarkStyleScope> dark(c.dark ? new kit::DarkStyleScope : nullptr);
        ASSERT_TRUE(opened(c.folder)) << c.name;
        const QDateTime modified = QFileInfo(c.folder).lastModified();
        // The body colours depend on the style in effect when the page is built.
        const QString body = c.dark ? QStringLiteral("<body style=\"background-color:#2d3339;color:white;\">\n")
                                    : QStringLiteral("<body style=\"background-color:#dedede;\">\n");
        const QString expected = head(body, c.folder) + QStringLiteral("<table>")
                                 + row("Date", modified.toString("yyyy/MM/dd")) + row("Time", modified.toString("hh:mm"))
                                 + row("Subdirs", c.subdirs) + row("Files", c.files)
                                 + QStringLiteral("</table></h3></body>\n</html>\n");
        EXPECT_EQ(preview->page(), expected) << c.name;
        EXPECT_EQ(preview->file_info().absoluteFilePath(), c.folder);
    }
}

TEST_F(SimplePage, FolderNameWithMarkupIsEscaped)
{
    // The name holds '<' and '&', which the heading must show as entities.
    const QString odd = path("a<b&c");
    ASSERT_TRUE(QDir().mkpath(odd));
    ASSERT_TRUE(opened(odd));
    EXPECT_TRUE(preview->page().contains(QStringLiteral("a&lt;b&amp;c\"</h2>"))) << preview->page().toStdString();
    EXPECT_FALSE(preview->page().contains(QStringLiteral("a<b")));
}

TEST_F(SimplePage, DeepCountMatchesFindAndFollowsTheTextSet)
{
    for (const char *name : {"a/b/c", "a/.hid", "d", "e/f"})
        ASSERT_TRUE(QDir().mkpath(path(name)));
    writeFile("top.txt", "12345");
    writeFile("a/one.TXT", "123");
    writeFile("a/b/c/two.log", "1234567");
    writeFile("a/.hid/.secret", "s");
    writeFile("e/f/pic.png", "pp");
    // A link back up ends; each folder counts once.
    ASSERT_TRUE(QFile::link(path("a"), path("a/b/up")));
    const int dirs = findCount(path(), {"-mindepth", "1", "-type", "d"});
    const int files = findCount(path(), {"-type", "f"});
    // The 7 folders are a, a/b, a/b/c, a/.hid, d, e and e/f. The 5 files are top.txt, one.TXT,
    // two.log, .secret and pic.png.
    ASSERT_EQ(dirs, 7);
    ASSERT_EQ(files, 5);

    struct Case
    {
        const char *name;
        sorvik::PDirInfo::ExtensionSet set;
        const char *textFiles;
        double textBytes;
    };
    // For txt and log, top.txt (5 bytes), one.TXT (3) and two.log (7) make 3 files and 15 bytes,
    // so extension matching ignores case. For png it is pic.png alone, 2 bytes. An empty set
    // counts nothing.
    const Case cases[] = {
        {"txt and log", {QStringLiteral("txt"), QStringLiteral("log")}, "3", 15},
        {"png", {QStringLiteral("png")}, "1", 2},
        {"empty set", {}, "0", 0},
    };
    ASSERT_TRUE(opened(path()));
    for (const Case &c : cases) {
        // Each case changes only the extension set. The folder stays open and is recounted.
        preview->set_text_file_extensions(c.set);
        const QString before = preview->page();
        preview->onDeepInfo();
        ASSERT_TRUE(counted(before)) << c.name;
        EXPECT_EQ(value("Subdirectories"), QString::number(dirs)) << c.name;
        EXPECT_EQ(value("Files"), QString::number(files)) << c.name;
        EXPECT_EQ(value("Text Files"), c.textFiles) << c.name;
        EXPECT_EQ(value("Text Bytes"), qel::formatBytes(c.textBytes)) << c.name;
        EXPECT_TRUE(preview->page().contains("<h3>Total (recursive)<br/><table>"));
    }
}

TEST_F(SimplePage, SecondRequestCancelsThirdCountsAfresh)
{
    for (const char *name : {"a/b", "c"})
        ASSERT_TRUE(QDir().mkpath(path(name)));
    writeFile("a/b/x.txt", "x");
    ASSERT_TRUE(opened(path()));
    kit::LogCapture log;
    // The pool is kept busy, so the second request comes before the count
    // can have read a folder.
    QThreadPool *pool = QThreadPool::globalInstance();
    auto hold = std::make_shared<QSemaphore>();
    const int threads = pool->maxThreadCount() - pool->activeThreadCount();
    // Releases the blocked tasks even when an assertion ends the test early. n is set to 0 after
    // the manual release so the tasks are not released twice.
    struct Release
    {
        std::shared_ptr<QSemaphore> hold;
        int n;
        ~Release() { hold->release(n); }
    } release{hold, threads};
    for (int i = 0; i < threads; ++i)
        qel::XThreadPool::start_function_global([hold] { hold->acquire(); });
    const bool busy
        = QTest::qWaitFor([&] { return pool->activeThreadCount() >= pool->maxThreadCount(); }, kit::kHangGuardMs);
    const QString before = preview->page();
    preview->onDeepInfo();
    // The second call cancels the queued first one. The expected result is exactly one "Cancelled"
    // log and a page showing zero counts.
    preview->onDeepInfo();
    hold->release(threads);
    release.n = 0;
    ASSERT_TRUE(busy);
    ASSERT_TRUE(counted(before));
    EXPECT_TRUE(log.hasText("PreviewDirSimple::onDeepInfo - Cancelled"));
    EXPECT_EQ(value("Subdirectories"), "0");
    EXPECT_EQ(value("Files"), "0");

    preview->onDeepInfo();
    // A third request counts afresh: a, a/b and c make 3 subdirectories, and x.txt is the one
    // file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return value("Subdirectories") == "3"; }, kit::kHangGuardMs))
        << preview->page().toStdString();
    EXPECT_EQ(value("Files"), "1");
    EXPECT_EQ(log.countText("PreviewDirSimple::onDeepInfo - Cancelled"), 1);
}

TEST_F(SimplePage, PreviewGoneWhileCountingAndFolderGone)
{
    // Twenty folders, each with a subfolder, give the count something to work on when the preview
    // is reset.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("d%1/e").arg(i))));
    ASSERT_TRUE(opened(path()));
    preview->onDeepInfo();
    preview.reset(); // waits for the count; its page is dropped

    preview = std::make_unique<sorvik::PreviewDirSimple>();
    preview->ini();
    ASSERT_TRUE(opened(path("d0")));
    // The opened folder is removed before counting, so the count finds nothing and shows 0.
    ASSERT_TRUE(QDir(path("d0")).removeRecursively());
    const QString before = preview->page();
    preview->onDeepInfo();
    ASSERT_TRUE(counted(before));
    EXPECT_EQ(value("Subdirectories"), "0");
}

TEST(PDirInfo, UnreadableSubFolderIsCountedButNotEntered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/open/inner"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/locked/inner"));
    QFile f(dir.path() + "/locked/inner/x");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The root, open and open/inner let others read and enter. locked lets only its owner in.
    QFile(dir.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                     | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QFile(dir.path() + "/open").setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QFile(dir.path() + "/open/inner").setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                     | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QFile(dir.path() + "/locked").setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString root = dir.path();
    // The scan is expected to count locked but not enter it. That gives 3 folders and 0 files,
    // returned packed as 3*10+0 = 30.
    const int code = kit::runWithoutRoot([root]() {
        sorvik::PDirInfo info;
        info.scan_dir(root);
        // open, open/inner and locked; nothing below locked
        return int(info.dirs.load()) * 10 + int(info.files.load());
    });
    QFile(dir.path() + "/locked").setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(code, 30);
}

} // namespace
