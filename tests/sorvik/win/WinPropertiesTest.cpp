// The properties window: facts, checksums on pool threads, the switches in
// the node, start and cancel, the progress, copying and closing mid-way.
#include "MainWindowFixture.h"

#include "config/WinSorvikConfig.h"
#include "find/FileResult.h"
#include "kit/BigFile.h"
#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/gui/DarkStyleScope.h"
#include "kit/gui/IconInk.h"
#include "kit/gui/PopupDriver.h"
#include "qel/NumberTexts.h"
#include "qel/XNode.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XProgressBar.h"
#include "win/WinProperties.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using sorvik::WinProperties;

namespace {

// The order matches the window's rows 0 to 2 (MD5, SHA1, SHA256), so the same index picks both the
// tool and the row.
const char *const kTools[] = {"md5sum", "sha1sum", "sha256sum"};

// The tool's digests of the files, in upper case, one process for all.
QStringList toolDigests(const char *tool, const QStringList &paths)
{
    // One process hashes every path. From each output line, the text before the first space is
    // taken and upper-cased to match the window's fields. A timeout returns an empty list, so the
    // caller's size check fails.
    QProcess p;
    p.start(QString::fromLatin1(tool), paths);
    if (!p.waitForFinished(kit::kHangGuardMs))
        return {};
    QStringList digests;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            digests << QString::fromLatin1(line.left(line.indexOf(' '))).toUpper();
    }
    return digests;
}

QString toolDigest(const char *tool, const QString &path)
{
    // value(0) gives an empty string when the tool produced nothing.
    return toolDigests(tool, {path}).value(0);
}

// Gives a folder and everything in it to the user the child becomes.
void handOver(const QString &folder)
{
    (void)::chown(QFile::encodeName(folder).constData(), 65534, 65534);
    // Besides the folder itself, every entry below it is handed over, hidden and system ones
    // included. lchown changes links themselves rather than their targets, and failures are
    // ignored.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        (void)::lchown(QFile::encodeName(it.next()).constData(), 65534, 65534);
}

// Joins every row's value field; an empty result means no checksum is shown anywhere.
QString fieldTexts(const WinProperties &win)
{
    QString all;
    for (const WinProperties::Row &row : win.rows)
        all += row.value->text();
    return all;
}

// Each test gets a fresh GUI/Properties node under a root it owns, so the checksum choices start
// from nothing. The global config is saved and restored around the test.
class Properties : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        m_config = sorvik::gConfig;
        m_root = std::make_unique<qel::XNode>();
        node = m_root->getCreateNode(QStringLiteral("GUI"))->getCreateNode(QStringLiteral("Properties"));
    }
    void TearDown() override
    {
        // QPointer turns windows that already deleted themselves on close into null, and deleting
        // null does nothing.
        for (const QPointer<WinProperties> &w : m_windows)
            delete w.data();
        sorvik::gConfig = m_config;
    }

    WinProperties *open(const QString &file, bool deleteOnClose = false)
    {
        auto *win = new WinProperties();
        m_windows << win;
        // setup comes before set_file because set_file may start the sums at once, using the
        // choices read from the node. A window opened with an empty path is only used to set those
        // choices for the windows that follow.
        win->setup(node, deleteOnClose);
        if (!file.isEmpty()) {
            win->set_window_title(QFileInfo(file));
            win->set_file(QFileInfo(file));
        }
        return win;
    }
    static void choose(WinProperties *win, bool md5, bool sha1, bool sha256)
    {
        win->rows[0].box->setChecked(md5);
        win->rows[1].box->setChecked(sha1);
        win->rows[2].box->setChecked(sha256);
    }
    // Both conditions are needed: after a cancel the window is no longer calculating, but its
    // workers can still be running.
    static bool waitIdle(WinProperties *win)
    {
        return QTest::qWaitFor([win] { return !win->isCalculating() && !win->hasActiveWorkers(); }, kit::kHangGuardMs);
    }
    // A 3 GiB file of holes: long enough to be mid-way whenever we look.
    QString hugeFile()
    {
        // 3 << 30 is 3,221,225,472 bytes, written as holes so no disk space is used.
        const QString file = path(QStringLiteral("huge.bin"));
        EXPECT_TRUE(kit::makeSparseFile(file, std::int64_t(3) << 30));
        return file;
    }

    qel::XNode *node = nullptr;

private:
    sorvik::WinSorvikConfig m_config;
    std::unique_ptr<qel::XNode> m_root;
    QList<QPointer<WinProperties>> m_windows;
};

// The calculator's dark body would vanish on the dark ground: that style
// takes the lightened picture, the light style keeps its own.
TEST_F(Properties, CalculateButtonShowsOnTheGroundOfTheStyle)
{
    const QColor darkGround(QStringLiteral("#31363b"));
    // The same icon is measured three ways: the light style on the dark ground, the light style on
    // white, and the dark style on the dark ground.
    const int lightInk = kit::iconInk(open(QString())->btCalc->icon(), darkGround, 22, 25);
    EXPECT_GE(kit::iconInk(open(QString())->btCalc->icon(), Qt::white, 22, 25), 250) << "light style on white";
    kit::DarkStyleScope dark;
    const int darkInk = kit::iconInk(open(QString())->btCalc->icon(), darkGround, 22, 25);
    EXPECT_GE(darkInk, 200) << "dark style on its ground; the light picture gives " << lightInk;
    EXPECT_LT(lightInk, 160) << "the light picture's body is lost on the dark ground";
}

TEST_F(Properties, FactsAndDigestsAgreeWithCoreutils)
{
    // Auto-start is on, and the first window only switches on all three sums for the windows
    // opened after it.
    sorvik::gConfig.flagPropAutoLoad = true;
    choose(open(QString()), true, true, true);
    QStringList files;
    // Each file's bytes depend on its size, so no two files have the same content. The sizes cover
    // the empty file, one byte, and each side of 65536.
    for (int size : {0, 1, 65535, 65536, 65537}) {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 31 + size) & 0xff);
        files << writeFile(QStringLiteral("f%1.bin").arg(size), bytes);
    }
    files << writeFile(QStringLiteral("Отчёт 报告.txt"), "abc\n");
    QStringList want[3];
    for (int i = 0; i < 3; ++i) {
        // want[i][f] is tool i's digest of file f, in the order the files were passed.
        want[i] = toolDigests(kTools[i], files);
        ASSERT_EQ(files.size(), want[i].size()) << kTools[i];
    }
    for (int f = 0; f < files.size(); ++f) {
        const QString &file = files[f];
        SCOPED_TRACE(file.toStdString());
        WinProperties *win = open(file);
        EXPECT_TRUE(win->isCalculating()) << "small files start at once";
        ASSERT_TRUE(waitIdle(win));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(want[i][f], win->rows[std::size_t(i)].value->text()) << kTools[i];
        const QFileInfo info(file);
        EXPECT_EQ(info.fileName(), win->windowTitle());
        EXPECT_EQ(info.absoluteFilePath(), win->editPath->text());
        EXPECT_EQ(qel::formatBytes(double(info.size())), win->editSize->text());
        EXPECT_EQ(info.lastModified().toString(QStringLiteral("yyyy/MM/dd - hh:mm")), win->editDate->text());
        // When idle, the progress bar is hidden and the spacer takes its place.
        EXPECT_TRUE(win->progress->isHidden());
        EXPECT_FALSE(win->spacer->isHidden());
    }
}

TEST_F(Properties, ChoicesLiveInTheNodeAndTheLabelInvertsTheBox)
{
    sorvik::gConfig.flagPropAutoLoad = false;
    WinProperties *win = open(QString());
    EXPECT_EQ(win->win_name(), QStringLiteral("Properties"));
    EXPECT_EQ(win->hasName() ? "WinProperties@" + win->getName() : QStringLiteral("WinProperties"), win->toString());
    const QStringList names = {"MD5", "SHA1", "SHA256"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(names[int(i)], win->rows[i].label->text());
        // A node without the key checks MD5 only, and each worker's enabled flag follows its box.
        EXPECT_EQ(i == 0, win->rows[i].box->isChecked()) << "a new node: MD5 only";
        EXPECT_EQ(i == 0, win->threads[i]->enabled.load());
    }
    win->rows[0].value->setText(QStringLiteral("OLD"));
    win->rows[0].box->click();
    EXPECT_TRUE(win->rows[0].value->text().isEmpty()) << "unchecking clears the field";
    // Clicking the label toggles its box, as clicking the box does.
    QTest::mouseClick(win->rows[2].label, Qt::LeftButton);
    EXPECT_TRUE(win->rows[2].box->isChecked());
    EXPECT_TRUE(win->threads[2]->enabled.load());
    qel::XNode *sums = node->getCreateNode(QStringLiteral("CHECKSUMS"));
    // The defaults are the opposite of the expected values, so a missing key fails too.
    EXPECT_FALSE(sums->getBool(QStringLiteral("MD5"), true));
    EXPECT_TRUE(sums->getBool(QStringLiteral("SHA256"), false));

    // A second window reads the same node and shows the changed choices.
    WinProperties *again = open(QString());
    EXPECT_FALSE(again->rows[0].box->isChecked());
    EXPECT_FALSE(again->rows[1].box->isChecked());
    EXPECT_TRUE(again->rows[2].box->isChecked());
}

TEST_F(Properties, StartsByItselfUpToTheLimitInDecimalMegabytes)
{
    const struct
    {
        qint64 size;
        bool autoLoad;
        bool starts;
    } rows[] = {{3000000, true, true}, {3000001, true, false}, {10, false, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.size);
        sorvik::gConfig.flagPropAutoLoad = row.autoLoad;
        sorvik::gConfig.max_file_size_auto_calc_checksums = 3;
        const QString file = writeFile(QStringLiteral("s%1.bin").arg(row.size), QByteArray(int(row.size), 'x'));
        kit::LogCapture log;
        WinProperties *win = open(file);
        EXPECT_EQ(row.starts, win->isCalculating());
        ASSERT_TRUE(log.sync());
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("WinProperties::set_file, max_file_size_auto_calc_checksums:3")));
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG,
            QStringLiteral("WinProperties::set_file, flagAutoCalc:") + (row.starts ? "true" : "false")));
        ASSERT_TRUE(waitIdle(win));
        // A field filled after the wait shows that the sum ran.
        EXPECT_EQ(row.starts, !win->rows[0].value->text().isEmpty());
    }
}

TEST_F(Properties, TwoQuickPressesStartAndCancelWithoutWaiting)
{
    sorvik::gConfig.flagPropAutoLoad = false;
    WinProperties *win = open(hugeFile());
    choose(win, true, true, true);
    win->btCalc->click();
    EXPECT_TRUE(win->isCalculating());
    EXPECT_FALSE(win->progress->isHidden());
    EXPECT_TRUE(win->spacer->isHidden());
    // The cancel stops the timer at once, without waiting for the workers, which waitIdle then
    // waits out.
    win->btCalc->click();
    EXPECT_FALSE(win->isCalculating()) << "the timer stops with the cancel";
    EXPECT_TRUE(win->progress->isHidden());
    EXPECT_FALSE(win->spacer->isHidden());
    ASSERT_TRUE(waitIdle(win)) << "each worker ends within a block";
    EXPECT_TRUE(fieldTexts(*win).isEmpty());

    // Started again at once: the run follows the cancelled one, and a
    // second cancel ends it as well.
    win->btCalc->click();
    win->btCalc->click();
    win->btCalc->click();
    EXPECT_TRUE(win->isCalculating());
    // Waiting for progress makes sure the cancel below hits a run that is under way, not one still
    // starting.
    ASSERT_TRUE(QTest::qWaitFor([win] { return win->threads[2]->percent.load() >= 1; }, kit::kHangGuardMs));
    win->btCalc->click();
    ASSERT_TRUE(waitIdle(win));
    EXPECT_TRUE(fieldTexts(*win).isEmpty());
    EXPECT_FALSE(win->timer().isActive());
}

TEST_F(Properties, ProgressFoldsTheRunningWorkersInTheirOrder)
{
    WinProperties *win = open(QString());
    // The timer is started by hand, since no file was given that would start it.
    win->timer().start();
    const struct
    {
        int first;
        int second;
        int shown;
    } rows[] = {{0, 40, 40}, {40, 0, 0}, {30, 70, 30}};
    for (const auto &row : rows) {
        win->threads[0]->setRunning(true);
        win->threads[1]->setRunning(true);
        win->threads[0]->percent = row.first;
        win->threads[1]->percent = row.second;
        win->on_timer_check_progress();
        EXPECT_EQ(row.shown, win->progress->value()) << row.first << " then " << row.second;
    }
    win->threads[0]->setRunning(false);
    win->threads[1]->setRunning(false);
    // With no worker running, the check stops the timer and resets and hides the bar.
    win->on_timer_check_progress();
    EXPECT_FALSE(win->timer().isActive()) << "nothing runs: idle";
    EXPECT_EQ(0, win->progress->value());
    EXPECT_TRUE(win->progress->isHidden());
}

TEST_F(Properties, CopyAllGivesFactsAndTheEnabledChecksumsAligned)
{
    sorvik::gConfig.flagPropAutoLoad = true;
    // Only MD5 and SHA256 are chosen, so SHA1 must not appear in the copy.
    choose(open(QString()), true, false, true);
    const QString file = writeFile(QStringLiteral("c.bin"), QByteArray(1234567, 'c'));
    WinProperties *win = open(file);
    ASSERT_TRUE(waitIdle(win));
    win->btCopyAll->click();
    const QFileInfo info(file);
    // The facts are the path, the size as formatted text plus " - 1.234.567 bytes", and the date,
    // each on its own line. The checksum labels are padded to the width of "SHA256".
    const QString facts = info.absoluteFilePath() + "\n" + qel::formatBytes(1234567.0) + " - 1.234.567 bytes\n"
        + info.lastModified().toString(QStringLiteral("yyyy/MM/dd - hh:mm")) + "\n";
    EXPECT_EQ(facts + "   MD5: " + toolDigest("md5sum", file) + "\nSHA256: " + toolDigest("sha256sum", file) + "\n",
        QApplication::clipboard()->text());

    // Mid-way only the facts; a checksum not calculated gives its error.
    sorvik::gConfig.flagPropAutoLoad = false;
    const QString huge = hugeFile();
    WinProperties *busy = open(huge);
    choose(busy, true, true, true);
    busy->btCalc->click();
    busy->on_copy_all();
    const QFileInfo hugeInfo(huge);
    // While running, only the three lines of facts are copied.
    EXPECT_EQ(3, QApplication::clipboard()->text().count('\n'));
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(hugeInfo.absoluteFilePath() + "\n"));
    // Called while the run is going and then waited out; afterwards each checked sum copies an
    // "err:" line. That gives three fact lines, three sum lines and the empty text after the last
    // newline, 7 parts in all.
    busy->on_calc_all();
    ASSERT_TRUE(waitIdle(busy));
    busy->on_copy_all();
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    ASSERT_EQ(7, lines.size()) << QApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(lines[3].startsWith("   MD5: err:")) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith("  SHA1: err:")) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].startsWith("SHA256: err:")) << lines[5].toStdString();

    // A folder or a missing file copies nothing.
    for (const QString &entry : {path(), path(QStringLiteral("missing.bin"))}) {
        // The clipboard is preset, so any write to it shows up.
        QApplication::clipboard()->setText(QStringLiteral("unchanged"));
        open(entry)->on_copy_all();
        EXPECT_EQ(QStringLiteral("unchanged"), QApplication::clipboard()->text()) << entry.toStdString();
    }
}

TEST_F(Properties, ClosingMidWayHidesAtOnceAndDeletesOnceTheWorkersEnded)
{
    sorvik::gConfig.flagPropAutoLoad = false;
    // deleteOnClose is on, so the window deletes itself; QPointer notices when that happens.
    QPointer<WinProperties> win = open(hugeFile(), true);
    choose(win, true, true, true);
    win->show();
    win->btCalc->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return win->threads[0]->percent.load() >= 1; }, kit::kHangGuardMs));
    // close succeeds at once and hides the window, but the object stays alive until its workers
    // end.
    EXPECT_TRUE(win->close());
    ASSERT_FALSE(win.isNull()) << "the window waits for its workers";
    EXPECT_FALSE(win->isVisible()) << "but is gone from the screen at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return win.isNull(); }, kit::kHangGuardMs));
}

TEST_F(Properties, FilesThatCannotBeHashedLeaveTheFieldsEmpty)
{
    sorvik::gConfig.flagPropAutoLoad = false;
    choose(open(QString()), true, true, true);
    const QString fifo = path(QStringLiteral("pipe"));
    // A FIFO and a missing file are both entries the sum cannot read; the log must still show that
    // an MD5 panel was set up for each.
    ASSERT_EQ(0, ::mkfifo(QFile::encodeName(fifo).constData(), 0600));
    const QString missing = path(QStringLiteral("gone.bin"));
    for (const QString &entry : {fifo, missing}) {
        SCOPED_TRACE(entry.toStdString());
        kit::LogCapture log;
        WinProperties *win = open(entry);
        win->on_calc_all();
        ASSERT_TRUE(waitIdle(win));
        EXPECT_TRUE(fieldTexts(*win).isEmpty());
        ASSERT_TRUE(log.sync());
        EXPECT_GE(log.count(QStringLiteral("WinProperties::create_crc_panel, MD5 of <<<")), 1);
    }

}

TEST_F(Properties, AnUnreadableFileLeavesTheFieldsEmpty)
{
    // In the child run, the file comes from PROPERTIES_FILE. As root, mode 0 does not stop
    // reading, so the process drops to ids 65534. It hands over HOME and the test folder first so
    // they can still be removed, and clears the groups and the gid before the uid, while it still
    // has the right to change them.
    if (kit::isChild()) {
        // The whole process drops its rights (glibc applies them to every
        // thread); its temporary folders change hands first so they still go.
        const QString file = QString::fromLocal8Bit(qgetenv("PROPERTIES_FILE"));
        if (::getuid() == 0) {
            handOver(QString::fromLocal8Bit(qgetenv("HOME")));
            handOver(path());
            ASSERT_TRUE(::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0
                && ::setresuid(65534, 65534, 65534) == 0);
        }
        sorvik::gConfig.flagPropAutoLoad = false;
        WinProperties *win = open(file);
        choose(win, true, true, true);
        win->on_calc_all();
        ASSERT_TRUE(waitIdle(win));
        EXPECT_TRUE(fieldTexts(*win).isEmpty());
        return;
    }
    const QString file = writeFile(QStringLiteral("secret.bin"), "secret");
    // The folder must be reachable by the child's user, while the file itself gets no permissions
    // at all.
    ASSERT_EQ(0, ::chmod(QFile::encodeName(path()).constData(), 0755));
    ASSERT_EQ(0, ::chmod(QFile::encodeName(file).constData(), 0));
    // Runs this same test in a child process. Exit code 0 means the child's expectations held;
    // otherwise the tails of its output are shown.
    const kit::ChildResult r = kit::runSelf(QStringLiteral("Properties.AnUnreadableFileLeavesTheFieldsEmpty"),
        {QStringLiteral("PROPERTIES_FILE=") + file});
    EXPECT_EQ(0, r.exitCode) << r.out.right(3000).constData() << r.err.right(2000).constData();
}

// The result menu of the main window opens the properties window on a file.
class PropertiesFromMain : public wintest::MainWindowFixture
{
protected:
    // Deletes every properties window the test opened before the main window fixture tears down.
    void TearDown() override
    {
        for (WinProperties *w : opened())
            delete w;
        wintest::MainWindowFixture::TearDown();
    }
    static QList<WinProperties *> opened()
    {
        QList<WinProperties *> list;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = dynamic_cast<WinProperties *>(w))
                list << p;
        }
        return list;
    }
};

TEST_F(PropertiesFromMain, ThePropertiesEntryOpensTheWindowOnAFileOnly)
{
    sorvik::gConfig.flagPropAutoLoad = false;
    sorvik::WinSorvik *win = window(QString(), false);
    const QString file = writeFile(QStringLiteral("dir/p.txt"), "properties");
    // When the context menu pops up, the driver triggers its "Properties" entry.
    kit::PopupDriver driver([](QMenu &menu) {
        for (QAction *a : menu.actions()) {
            if (a->text() == QStringLiteral("Properties"))
                a->trigger();
        }
    });
    sorvik::WinSorvik::onContextMenu_rightSide_FileResults(win, sorvik::FileResult{qel::find::XRamLayer(), QFileInfo(file)});
    ASSERT_TRUE(driver.seen());
    ASSERT_EQ(1, opened().size());
    WinProperties *props = opened().first();
    EXPECT_EQ(QFileInfo(file).absoluteFilePath(), props->current_file().absoluteFilePath());
    EXPECT_EQ(QStringLiteral("p.txt"), props->windowTitle());
    EXPECT_TRUE(props->isVisible());
    // A window opened this way deletes itself when closed.
    EXPECT_TRUE(props->isDeleteOnClose());
    // Centred at 900 x 500 (the offscreen screen then fits it to itself).
    EXPECT_TRUE(props->getNodeWin()->getString(QStringLiteral("bounds")).endsWith(QStringLiteral(",900,500")));
    EXPECT_EQ(QStringLiteral("Properties"), props->getNodeWin()->getType());

    // Opening a folder must not add a second window.
    win->on_open_stand_alone_preview(QFileInfo(path(QStringLiteral("dir"))));
    EXPECT_EQ(1, opened().size()) << "a folder opens nothing";
}

} // namespace
