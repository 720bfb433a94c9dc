// The search road of the main window end to end: the real window over small
// fixture trees, its results against grep and find over the same files.
#include "MainWindowFixture.h"

#include "config/WinSorvikConfig.h"
#include "find/FileResultModel.h"
#include "find/PanelResults.h"
#include "find/Sorvik.h"
#include "kit/BigFile.h"
#include "kit/BytesRead.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/WaitWhileMoving.h"
#include "kit/gui/UserInput.h"
#include "qel/XLineIndexControl.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/Preview.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XProgressBar.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "qel/vistra/XTypedComboBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

using sorvik::WinSorvik;

namespace {

using Paths = std::set<QString>;

Paths lines(const QByteArray &out)
{
    Paths paths;
    for (const QByteArray &line : out.split('\n')) {
        if (!line.isEmpty())
            paths.insert(QString::fromUtf8(line));
    }
    return paths;
}

// Runs a shell command (fixed text, folder as $1) and splits its output into paths.
Paths shell(const QString &command, const QString &dir)
{
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), command, QStringLiteral("bash"), dir});
    EXPECT_TRUE(p.waitForFinished(kit::kHangGuardMs));
    return lines(p.readAllStandardOutput());
}

class SearchRoad : public wintest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        wintest::MainWindowFixture::SetUp();
        sorvik::gConfig.countThreads = 4;
    }

    // A small tree: words spread over lines and files, a hidden file, a file
    // without a suffix, nested folders.
    QString smallTree(const QString &name)
    {
        const QString root = path(name);
        writeFile(name + "/a.txt", "alpha beta\nnothing else\n");
        writeFile(name + "/b.txt", "alpha\n\nbeta\n");
        writeFile(name + "/c.md", "beta comes before alpha here\nneedle\n");
        writeFile(name + "/d.cpp", "int needle = 0;\n");
        writeFile(name + "/.hidden.txt", "a needle in a hidden file\n");
        writeFile(name + "/sub/e.txt", "Needle upper case only\n");
        writeFile(name + "/sub/deep/f.txt", "needle needle needle\nalpha and then beta\n");
        writeFile(name + "/sub/deep/g", "no suffix needle\n");
        writeFile(name + "/sub/deep/h.log", "beta\n");
        writeFile(name + "/sub/empty.txt", "");
        return root;
    }

    // dirs x files files of `bytes` bytes each; every seventh holds "needle".
    QString bigTree(const QString &name, int dirs, int files, int bytes)
    {
        const QString root = path(name);
        QByteArray filler;
        while (filler.size() < bytes)
            filler += "words of filler text that never match anything\n";
        filler.truncate(bytes);
        for (int d = 0; d < dirs; ++d) {
            const QString dir = QStringLiteral("%1/d%2/e%3").arg(root).arg(d % 10).arg(d);
            EXPECT_TRUE(QDir().mkpath(dir));
            for (int f = 0; f < files; ++f) {
                QFile out(QStringLiteral("%1/f%2.txt").arg(dir).arg(f));
                EXPECT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(filler);
                if ((d * files + f) % 7 == 0)
                    out.write("a needle here\n");
            }
        }
        return root;
    }

    // A shown, active window with the folder selected and the switches set.
    WinSorvik *searchWindow(const QString &folder, std::uint32_t bits)
    {
        WinSorvik *win = window(folder, true);
        win->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(win, kit::kHangGuardMs));
        EXPECT_TRUE(waitFirstShown(win));
        win->filterBits.set_flags(bits, true);
        QCoreApplication::processEvents();
        win->treeView->selectFile(folder, true);
        EXPECT_TRUE(QTest::qWaitFor(
            [&]() { return win->treeView->selectedFile().absoluteFilePath() == folder; }, kit::kHangGuardMs));
        return win;
    }

    static void setContent(WinSorvik *win, const QString &text, unsigned scope)
    {
        win->comboContent->setEditText(text);
        win->comboScope->setCurrentIndex(static_cast<int>(scope), true);
    }

    // Records each page of the find stack as it is shown.
    struct PageRecorder : QObject
    {
        QList<QWidget *> pages;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                pages << static_cast<QWidget *>(watched);
            return false;
        }
    };
    static std::shared_ptr<PageRecorder> recordPages(WinSorvik *win)
    {
        auto recorder = std::make_shared<PageRecorder>();
        for (QWidget *page : {win->pageFind, win->pageScan, win->pageScanResult, win->pageContent, win->pageContentResult})
            page->installEventFilter(recorder.get());
        return recorder;
    }

    QString sparseTree(const QString &name, std::int64_t gib = 5);
    // Quits the program and returns once its event loop ended; a quit that
    // hangs ends at the hang guard with a failure.
    static void quit() { quitTime(); }
    // Milliseconds from quitting the program until its event loop ended; a
    // quit that hangs ends at the hang guard with a failure.
    static qint64 quitTime()
    {
        QTimer::singleShot(0, []() { WinSorvik::quit_the_app(); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, []() { QCoreApplication::exit(99); });
        guard.start(kit::kHangGuardMs);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(0, QCoreApplication::exec()) << "the quit ended";
        return clock.elapsed();
    }
    static bool waitIdle(WinSorvik *win, int ms = kit::kHangGuardMs)
    {
        return QTest::qWaitFor([win]() { return !win->is_search_running(); }, ms);
    }

    static Paths resultPaths(WinSorvik *win)
    {
        Paths paths;
        sorvik::FileResultModel &model = win->findResults->model();
        for (int row = 0; row < model.rowCount(); ++row)
            paths.insert(model.fromRow(row).absoluteFilePath());
        return paths;
    }
};

struct ContentCase
{
    const char *name;
    const char *term;
    unsigned scope; // 0 File, 1 Paragraph
    bool textFilesOnly;
    const char *command; // the same search by the standard tools over $1
    int filesSearched;
};

TEST_F(SearchRoad, ContentSearchFindsWhatGrepFindsAndShowsTheFirstHit)
{
    const ContentCase cases[] = {
        {"term", "needle", 1, false, "grep -rlF needle \"$1\"", 10},
        {"text files only", "needle", 1, true, "grep -rlF --include='*.txt' --include='*.md' needle \"$1\"", 7},
        {"and in paragraphs", "alpha & beta", 1, false, "grep -rlE 'alpha.*beta|beta.*alpha' \"$1\"", 10},
        {"and in files", "alpha & beta", 0, false,
            "comm -12 <(grep -rlF alpha \"$1\" | sort) <(grep -rlF beta \"$1\" | sort)", 10},
    };
    sorvik::gConfig.ext_from_string(QStringLiteral("txt,md"));
    int n = 0;
    for (const ContentCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own: a repeated search of one folder reuses its first listing.
        const QString folder = smallTree(QStringLiteral("t%1").arg(n++));
        const std::uint32_t bits = WinSorvik::FILTER_CONTENT | WinSorvik::FILTER_HIDDEN_FILES
            | (c.textFilesOnly ? WinSorvik::FILTER_TEXT_FILES : 0u);
        QPointer<WinSorvik> win = searchWindow(folder, bits);
        setContent(win, QString::fromUtf8(c.term), c.scope);
        auto pages = recordPages(win);
        win->on_find();
        EXPECT_EQ(WinSorvik::FIND_SCANNING, win->findState);
        EXPECT_EQ(win->pageScan, win->stackFind->currentWidget());
        ASSERT_TRUE(
            QTest::qWaitFor([&]() { return win->findState == WinSorvik::FIND_CONTENT_RESULTS; }, kit::kHangGuardMs));
        ASSERT_TRUE(waitIdle(win));

        const Paths expected = shell(QString::fromUtf8(c.command), folder);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected, resultPaths(win));
        const QList<QWidget *> seen{win->pageScan, win->pageContent, win->pageContentResult};
        EXPECT_EQ(seen, pages->pages);
        EXPECT_TRUE(win->is_results_panel_shown());
        EXPECT_EQ(c.scope == 0 ? "File" : "Paragraph", win->btContentScope->text());
        EXPECT_EQ(QString::fromUtf8(c.term), win->editContentPattern->text());
        EXPECT_TRUE(win->btContentResults->isEnabled());
        const QRegularExpression status(QStringLiteral(
            "^files-total:%1 => [^,]+, files-match:%2, match-total:\\d+ - \\d+,\\d{3}\\.\\d{3} sec$")
                                            .arg(c.filesSearched)
                                            .arg(expected.size()));
        EXPECT_TRUE(status.match(win->labelContentResultStatus->text()).hasMatch())
            << win->labelContentResultStatus->text().toStdString();

        // The first row is selected and shown in the preview.
        EXPECT_EQ(0, win->findResults->table()->currentIndex().row());
        EXPECT_EQ(win->findResults->container(), win->findResults->rightStack()->currentWidget());
        qel::Preview *preview = win->findResults->currentPreview();
        ASSERT_NE(nullptr, preview);
        EXPECT_EQ(win->findResults->model().fromRow(0).absoluteFilePath(), preview->file_info().absoluteFilePath());

        // Back to the find page and the folder's previews.
        win->on_escape_key();
        EXPECT_EQ(WinSorvik::FIND_IDLE, win->findState);
        EXPECT_EQ(win->pageFind, win->stackFind->currentWidget());
        EXPECT_FALSE(win->is_results_panel_shown());
        delete win.data();
    }
}

TEST_F(SearchRoad, NamesOnlyListsWhatFindListsWithTheSummaryPage)
{
    const QString folder = smallTree(QStringLiteral("names"));
    WinSorvik *win = searchWindow(folder, WinSorvik::FILTER_PATTERN | WinSorvik::FILTER_HIDDEN_FILES);
    win->comboPattern->setEditText(QStringLiteral("*.txt"));
    win->on_find();
    ASSERT_TRUE(
        QTest::qWaitFor([&]() { return win->stackFind->currentWidget() == win->pageScanResult; }, kit::kHangGuardMs));
    ASSERT_TRUE(waitIdle(win));

    const Paths all = shell(QStringLiteral("find \"$1\" -type f"), folder);
    const Paths txt = shell(QStringLiteral("find \"$1\" -type f -iname '*.txt'"), folder);
    EXPECT_EQ(WinSorvik::FIND_SCANNING, win->findState) << "a names result keeps the scanning state";
    EXPECT_FALSE(win->timerProgress.isActive());
    EXPECT_EQ(QStringLiteral("files: total:%1, files match:%2").arg(all.size()).arg(txt.size()),
        win->labelScanResultStatus->text());
    EXPECT_EQ(win->filterCurrent.toString(false), win->labelScanResultFilter->text());
    EXPECT_EQ(txt, resultPaths(win));
    EXPECT_TRUE(win->is_results_panel_shown());
    EXPECT_NE(win->findResults->container(), win->findResults->rightStack()->currentWidget()) << "the summary page";
    EXPECT_TRUE(win->findResults->table()->isColumnHidden(sorvik::FileResultModel::COL_HITS));
    // Rows by path.
    QStringList rows;
    for (int row = 0; row < win->findResults->model().rowCount(); ++row)
        rows << win->findResults->model().fromRow(row).absoluteFilePath();
    QStringList sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, rows);
    // The scan page's counters as the last tick of the scan shows them.
    win->on_progress_tick();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Dirs:2, Files:10, Bytes:\\S.*$")).match(win->labelScan->text()).hasMatch())
        << win->labelScan->text().toStdString();
}

TEST_F(SearchRoad, ManageComboHistoryAppendsANewTextOnce)
{
    WinSorvik *win = window(QString(), false);
    qel::XComboBox *combo = win->comboPattern;
    combo->clear();
    combo->addItem(QStringLiteral("*.txt"));
    const struct
    {
        const char *text;
        QStringList after;
    } steps[] = {
        {"", {"*.txt"}},
        {"*.cpp", {"*.txt", "*.cpp"}},
        {"*.txt", {"*.txt", "*.cpp"}},
        {"*.TXT", {"*.txt", "*.cpp", "*.TXT"}},
        {"*.cpp", {"*.txt", "*.cpp", "*.TXT"}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.text);
        win->manage_combo_History(combo, QString::fromUtf8(step.text));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(step.after, items);
    }
}

TEST_F(SearchRoad, EscDuringTheScanShowsTheFindPageAndNoResult)
{
    const QString folder = smallTree(QStringLiteral("esc"));
    WinSorvik *win = searchWindow(folder, WinSorvik::FILTER_CONTENT | WinSorvik::FILTER_HIDDEN_FILES);
    setContent(win, QStringLiteral("needle"), 1);
    kit::LogCapture log;
    auto pages = recordPages(win);
    win->on_find();
    // Before the scan's end reaches the window, maybe before the walk began.
    win->on_escape_key();
    EXPECT_EQ(WinSorvik::FIND_IDLE, win->findState);
    EXPECT_EQ(win->pageFind, win->stackFind->currentWidget());
    ASSERT_TRUE(waitIdle(win));
    QTest::qWait(50);
    EXPECT_EQ(WinSorvik::FIND_IDLE, win->findState);
    EXPECT_EQ(win->pageFind, win->stackFind->currentWidget());
    EXPECT_FALSE(pages->pages.contains(win->pageContent));
    EXPECT_FALSE(pages->pages.contains(win->pageContentResult));
    EXPECT_TRUE(log.hasText(QStringLiteral("WinSorvik_find::on_find_dir_scanned - CANCEL")));
    EXPECT_FALSE(log.contains(QStringLiteral("WinSorvik::on_find_dir_scanned within")));
}

TEST_F(SearchRoad, NothingFoundAndNoMatchingNames)
{
    const QString folder = smallTree(QStringLiteral("none"));
    WinSorvik *win = searchWindow(folder, WinSorvik::FILTER_CONTENT | WinSorvik::FILTER_HIDDEN_FILES);
    setContent(win, QStringLiteral("zebracorn"), 1);
    kit::LogCapture log;
    win->on_find();
    ASSERT_TRUE(
        QTest::qWaitFor([&]() { return win->findState == WinSorvik::FIND_CONTENT_RESULTS; }, kit::kHangGuardMs));
    EXPECT_EQ(win->pageContentResult, win->stackFind->currentWidget());
    EXPECT_EQ(QStringLiteral("Nothing found"), win->labelContentResultStatus->text());
    EXPECT_FALSE(win->btContentResults->isEnabled());
    EXPECT_TRUE(log.hasText(QStringLiteral("WinSorvik_find::on_find_done - nothing found")));

    // Names only where every file fails the criteria: an empty table, the files counted.
    const QString other = smallTree(QStringLiteral("none2"));
    ASSERT_TRUE(waitIdle(win));
    win->on_escape_key();
    win->filterBits.set_flags(WinSorvik::FILTER_PATTERN | WinSorvik::FILTER_HIDDEN_FILES, true);
    QCoreApplication::processEvents();
    win->treeView->selectFile(other, true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&]() { return win->treeView->selectedFile().absoluteFilePath() == other; }, kit::kHangGuardMs));
    win->comboPattern->setEditText(QStringLiteral("*.nothing"));
    win->on_find();
    ASSERT_TRUE(
        QTest::qWaitFor([&]() { return win->stackFind->currentWidget() == win->pageScanResult; }, kit::kHangGuardMs));
    EXPECT_EQ(QStringLiteral("files: total:10, files match:0"), win->labelScanResultStatus->text());
    EXPECT_EQ(0, win->findResults->model().rowCount());
}

TEST_F(SearchRoad, NoFolderBadExpressionSelectedFileAndHistory)
{
    kit::LogCapture log;
    {
        // No selection and no root folder: only the log line.
        sorvik::gConfig.root.clear();
        WinSorvik *win = window(QString(), true);
        win->treeView->clearSelection();
        win->treeView->setCurrentIndex(QModelIndex());
        ASSERT_TRUE(win->treeView->selectedFile().filePath().isEmpty()) << "the cleared tree still names a folder";
        win->on_find();
        EXPECT_TRUE(log.hasText(QStringLiteral("WinSorvik::on_find - <> 404")));
        EXPECT_EQ(WinSorvik::FIND_IDLE, win->findState);
        EXPECT_EQ(win->pageFind, win->stackFind->currentWidget());
        EXPECT_FALSE(win->is_search_running());
        delete win;
    }

    const QString folder = smallTree(QStringLiteral("misc"));
    WinSorvik *win = searchWindow(folder, WinSorvik::FILTER_CONTENT | WinSorvik::FILTER_HIDDEN_FILES);

    // A query that does not compile flashes the content box and starts nothing.
    setContent(win, QStringLiteral("(needle"), 1);
    qel::XLineEdit *edit = win->comboContent->getXLineEdit();
    ASSERT_NE(nullptr, edit);
    const QString sheet = edit->styleSheet();
    const int items = win->comboContent->count();
    QElapsedTimer clock;
    clock.start();
    win->on_find();
    EXPECT_TRUE(log.hasText(QStringLiteral("WinSorvik::on_find, !filter")));
    EXPECT_NE(sheet, edit->styleSheet()) << "the box flashes";
    const QString flashed = edit->styleSheet();
    EXPECT_EQ(WinSorvik::FIND_IDLE, win->findState);
    EXPECT_EQ(win->pageFind, win->stackFind->currentWidget());
    EXPECT_FALSE(win->is_search_running());
    EXPECT_EQ(items, win->comboContent->count()) << "nothing goes to the history";
    EXPECT_TRUE(QTest::qWaitFor([&]() { return edit->styleSheet() != flashed; }, kit::kHangGuardMs));
    EXPECT_GE(clock.elapsed(), 550);

    // A selected file searches its folder; the same term twice stands once in the history.
    const QString file = folder + QStringLiteral("/sub/deep/f.txt");
    const Paths expected = shell(QStringLiteral("grep -rlF needle \"$1\""), folder + QStringLiteral("/sub/deep"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        win->on_escape_key();
        win->treeView->selectFile(file, true);
        ASSERT_TRUE(QTest::qWaitFor(
            [&]() { return win->treeView->selectedFile().absoluteFilePath() == file; }, kit::kHangGuardMs));
        setContent(win, QStringLiteral("needle"), 1);
        win->on_find();
        ASSERT_TRUE(
            QTest::qWaitFor([&]() { return win->findState == WinSorvik::FIND_CONTENT_RESULTS; }, kit::kHangGuardMs));
        ASSERT_TRUE(waitIdle(win));
        EXPECT_EQ(expected, resultPaths(win));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("not dir, go one level up")));
    EXPECT_EQ(1, win->comboContent->findText(QStringLiteral("needle")) >= 0 ? 1 : 0);
    int count = 0;
    for (int i = 0; i < win->comboContent->count(); ++i)
        count += win->comboContent->itemText(i) == QStringLiteral("needle") ? 1 : 0;
    EXPECT_EQ(1, count);
}

TEST_F(SearchRoad, EscDuringTheContentSearchShowsAPartOfGrepsFiles)
{
    sorvik::gConfig.countThreads = 2;
    const QString folder = bigTree(QStringLiteral("big"), 40, 40, 16 * 1024);
    WinSorvik *win = searchWindow(folder, WinSorvik::FILTER_CONTENT);
    setContent(win, QStringLiteral("needle"), 1);
    win->on_find();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return win->findState != WinSorvik::FIND_SCANNING; }, kit::kHangGuardMs));
    ASSERT_EQ(WinSorvik::FIND_CONTENT, win->findState);
    win->on_escape_key();
    EXPECT_EQ(WinSorvik::FIND_IDLE, win->findState);
    EXPECT_EQ(win->pageFind, win->stackFind->currentWidget());
    // Moments later the files found so far.
    ASSERT_TRUE(
        QTest::qWaitFor([&]() { return win->findState == WinSorvik::FIND_CONTENT_RESULTS; }, kit::kHangGuardMs));
    ASSERT_TRUE(waitIdle(win));
    EXPECT_EQ(win->pageContentResult, win->stackFind->currentWidget());
    const Paths grep = shell(QStringLiteral("grep -rlF needle \"$1\""), folder);
    const Paths ours = resultPaths(win);
    EXPECT_TRUE(std::includes(grep.begin(), grep.end(), ours.begin(), ours.end()));
    if (ours.empty()) {
        EXPECT_EQ(QStringLiteral("Nothing found"), win->labelContentResultStatus->text());
    }
}

// Return again while a search runs starts nothing: the scan runs once and the
// results are grep's. Right after Esc the scan or the run still winds down.
TEST_F(SearchRoad, ReturnDuringASearchStartsNothing)
{
    const QString folder = bigTree(QStringLiteral("overlap"), 20, 30, 8 * 1024);
    const Paths grep = shell(QStringLiteral("grep -rlF needle \"$1\""), folder);
    WinSorvik *win = searchWindow(folder, WinSorvik::FILTER_CONTENT);
    setContent(win, QStringLiteral("needle"), 1);
    kit::LogCapture log;

    // Twice during the scan, then during the content search.
    win->on_find();
    win->on_find();
    bool duringContent = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&]() {
            if (win->findState == WinSorvik::FIND_CONTENT && !duringContent) {
                duringContent = true;
                win->on_find();
            }
            return win->findState == WinSorvik::FIND_CONTENT_RESULTS;
        },
        kit::kHangGuardMs));
    ASSERT_TRUE(waitIdle(win));
    EXPECT_EQ(grep, resultPaths(win));
    EXPECT_EQ(1, log.count(QStringLiteral("WinSorvik::setup_thread_scan_dir, scan done!")));
    EXPECT_GE(log.count(QStringLiteral("WinSorvik::on_find, search running")), duringContent ? 2 : 1);

    // Right after Esc during the scan.
    const QString fresh = bigTree(QStringLiteral("overlap2"), 20, 30, 1024);
    const Paths grep2 = shell(QStringLiteral("grep -rlF needle \"$1\""), fresh);
    win->on_escape_key();
    win->treeView->selectFile(fresh, true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&]() { return win->treeView->selectedFile().absoluteFilePath() == fresh; }, kit::kHangGuardMs));
    log.clear();
    win->on_find();
    win->on_escape_key();
    win->on_find();
    EXPECT_EQ(WinSorvik::FIND_IDLE, win->findState);
    EXPECT_EQ(win->pageFind, win->stackFind->currentWidget());
    ASSERT_TRUE(waitIdle(win));
    QTest::qWait(20);
    EXPECT_EQ(WinSorvik::FIND_IDLE, win->findState);
    EXPECT_EQ(1, log.count(QStringLiteral("WinSorvik::setup_thread_scan_dir, scan done!")));
    // Once wound down, Return searches again.
    win->on_find();
    ASSERT_TRUE(
        QTest::qWaitFor([&]() { return win->findState == WinSorvik::FIND_CONTENT_RESULTS; }, kit::kHangGuardMs));
    ASSERT_TRUE(waitIdle(win));
    EXPECT_EQ(grep2, resultPaths(win));
}

TEST_F(SearchRoad, ClosingOrQuittingDuringASearch)
{
    const QString folder = bigTree(QStringLiteral("close"), 60, 40, 4 * 1024);
    for (WinSorvik::FindState when : {WinSorvik::FIND_SCANNING, WinSorvik::FIND_CONTENT}) {
        SCOPED_TRACE(when);
        QPointer<WinSorvik> win = searchWindow(folder, WinSorvik::FILTER_CONTENT);
        setContent(win, QStringLiteral("needle"), 1);
        win->on_find();
        if (when == WinSorvik::FIND_CONTENT) {
            ASSERT_TRUE(
                QTest::qWaitFor([&]() { return win->findState != WinSorvik::FIND_SCANNING; }, kit::kHangGuardMs));
        }
        win->close();
        ASSERT_TRUE(QTest::qWaitFor([&]() { return win.isNull(); }, kit::kHangGuardMs));
    }

    // Quitting during the scan ends the program (a quit that hangs fails at
    // the hang guard) once the pool is idle. Only the scan runs then, and a quit
    // waits for nothing more, so no clock tells whether it stopped the
    // search: that a quit stops a running content search before it waits for
    // the pool is held by the bytes the search read in
    // ClosingOrQuittingDuringAMultiGibFile.
    const QString other = bigTree(QStringLiteral("quit"), 60, 40, 4 * 1024);
    QPointer<WinSorvik> win = searchWindow(other, WinSorvik::FILTER_CONTENT);
    setContent(win, QStringLiteral("needle"), 1);
    win->on_find();
    quit();
    EXPECT_TRUE(qel::XThreadPool::wait_for_all(0)) << "the pool ended before the program";
    EXPECT_TRUE(QTest::qWaitFor([&]() { return win.isNull(); }, kit::kHangGuardMs));
}

// A folder of small files around a sparse 5 GiB file; its one hit lies at
// the end. Empty when the file system makes no sparse files.
QString SearchRoad::sparseTree(const QString &name, std::int64_t gib)
{
    const QString folder = path(name);
    for (int i = 0; i < 30; ++i)
        writeFile(QStringLiteral("%1/s%2.txt").arg(name).arg(i), "a small needle\n");
    const std::int64_t size = gib << 30;
    if (!kit::makeSparseFile(folder + QStringLiteral("/big.bin"), size, {{size - 4096, " needle \n"}}))
        return QString();
    return folder;
}

// The bytes of the small files of sparseTree, and all its files.
constexpr std::uint64_t kSmallFilesBytes = 30 * 15;
constexpr std::int64_t kSparseTreeFiles = 30 + 1;
// What a search reads after its stop at most: a few of the stretches it
// walks between two looks at its flag (each searching thread one and a bit).
constexpr std::uint64_t kReadAfterAStop = 16 * qel::XLineIndexControl::INTERVAL;

// Waits until the search is inside the large file: its bytes count as they
// are searched, and the small files together make less than one percent.
static bool waitInTheLargeFile(WinSorvik *win)
{
    return QTest::qWaitFor(
               [win]() { return win->progressBar->value() >= 1 || !win->is_search_running(); }, kit::kHangGuardMs)
        && win->findState == WinSorvik::FIND_CONTENT;
}

TEST_F(SearchRoad, ProgressOverAFiveGibFileNeverFallsAndTheWindowAnswers)
{
    // One searching thread: the file's GiBs then take it a while on any
    // machine, where four may read them between two ticks of a fast one.
    sorvik::gConfig.countThreads = 1;
    const QString folder = sparseTree(QStringLiteral("sparse"));
    if (folder.isEmpty())
        GTEST_SKIP() << "no sparse files here";
    WinSorvik *win = searchWindow(folder, WinSorvik::FILTER_CONTENT);
    setContent(win, QStringLiteral("needle"), 1);
    kit::activeTop(win);
    QList<int> values;
    QObject::connect(win->progressBar, &QProgressBar::valueChanged, win, [&values](int v) { values << v; });
    // The counts of bytes searched the GUI thread sees on its own ticks while
    // the large file is searched. A GUI thread that waited for the search
    // would get no tick before its end: then it sees no count within the file.
    // At the third, once the bar has moved, the key goes to the window from
    // the tick itself: the search's end reaches the window only through its
    // event loop, so the key comes before it, while bytes of the file are
    // still to be read.
    std::set<std::uint64_t> seen;
    bool escaped = false;
    std::shared_ptr<PageRecorder> pages;
    std::uint64_t readAtTheStop = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&]() {
        if (escaped || win->findState != WinSorvik::FIND_CONTENT || !win->searchRun
            || win->searchRun->bytes_to_read() == 0)
            return;
        const std::uint64_t read = win->searchRun->bytes_read();
        if (read <= kSmallFilesBytes || read >= win->searchRun->bytes_to_read())
            return;
        seen.insert(read);
        if (seen.size() < 3 || win->progressBar->value() < 1)
            return;
        // The window answers a key while the large file is searched, and the
        // stop takes effect within that file: the search reads a few
        // stretches between two looks at its flag, not the GiBs left of it.
        escaped = true;
        pages = recordPages(win);
        kit::keyToWindow(win, Qt::Key_Escape);
        readAtTheStop = win->searchRun->bytes_read();
    });
    win->on_find();
    ticker.start(20);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return escaped || !win->is_search_running(); }, kit::kHangGuardMs));
    ASSERT_TRUE(escaped) << "the window answers during the search, " << seen.size() << " counts within the file";
    // The key shows the find page at once; the stopped search's end, which
    // the key's own event processing may already deliver, its results after.
    ASSERT_TRUE(pages);
    ASSERT_FALSE(pages->pages.isEmpty());
    EXPECT_EQ(win->pageFind, pages->pages.first());
    ASSERT_TRUE(waitIdle(win));
    ticker.stop();
    ASSERT_TRUE(win->searchRun);
    const std::uint64_t readAfterTheStop = win->searchRun->bytes_read() - readAtTheStop;
    EXPECT_LE(readAfterTheStop, kReadAfterAStop) << "the large file is not read to its end";
    EXPECT_LT(win->searchRun->bytes_read(), win->searchRun->bytes_to_read());
    ASSERT_FALSE(values.isEmpty());
    for (int i = 0; i < values.size(); ++i) {
        EXPECT_GE(values[i], 0);
        EXPECT_LE(values[i], 100);
        if (i > 0) {
            EXPECT_GE(values[i], values[i - 1]) << "at " << i;
        }
    }
    // What the stopped search found is a part of grep's files.
    ASSERT_TRUE(
        QTest::qWaitFor([&]() { return win->findState == WinSorvik::FIND_CONTENT_RESULTS; }, kit::kHangGuardMs));
    const Paths ours = resultPaths(win);
    EXPECT_EQ(0u, ours.count(folder + QStringLiteral("/big.bin")));
    EXPECT_LE(ours.size(), 30u);
}

// The bar follows the bytes as they are searched: it rises in several steps
// while the large file is read, never falls, and the run ends with every
// byte of the listing counted once.
TEST_F(SearchRoad, ProgressRisesInStepsWithinALargeFileAndEndsAtAHundred)
{
    const QString folder = sparseTree(QStringLiteral("sparse"), 1);
    if (folder.isEmpty())
        GTEST_SKIP() << "no sparse files here";
    WinSorvik *win = searchWindow(folder, WinSorvik::FILTER_CONTENT);
    // In the small files only: the large one is read once, to its end.
    setContent(win, QStringLiteral("small"), 1);
    QList<int> values;
    QObject::connect(win->progressBar, &QProgressBar::valueChanged, win, [&values](int v) { values << v; });
    // The bytes counted, looked at more often than the bar is drawn.
    std::vector<std::uint64_t> counted;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&]() {
        if (win->searchRun && win->searchRun->is_busy())
            counted.push_back(win->searchRun->bytes_read());
    });
    const std::uint64_t total = (std::uint64_t(1) << 30) + kSmallFilesBytes;
    win->on_find();
    sampler.start(5);
    // Read for ever, a small file adds few bytes but a file each time.
    const auto read = [&]() { return win->searchRun ? static_cast<std::int64_t>(win->searchRun->bytes_read()) : -1; };
    const auto taken
        = [&]() { return win->searchRun ? static_cast<std::int64_t>(win->searchRun->files_searched()) : -1; };
    ASSERT_TRUE(kit::waitForWhole([&]() { return win->findState == WinSorvik::FIND_CONTENT_RESULTS; },
        {{read, static_cast<std::int64_t>(total), "bytes read by the search"},
            {taken, kSparseTreeFiles, "files taken up by the search"}}));
    sampler.stop();
    ASSERT_TRUE(win->searchRun);
    EXPECT_EQ(win->searchRun->bytes_to_read(), total);
    EXPECT_EQ(win->searchRun->bytes_read(), win->searchRun->bytes_to_read());
    EXPECT_EQ(100, win->searchRun->progress_percent());
    for (int i = 0; i < values.size(); ++i) {
        EXPECT_GE(values[i], 0);
        EXPECT_LE(values[i], 100);
        if (i > 0) {
            EXPECT_GE(values[i], values[i - 1]) << "at " << i;
        }
    }
    // A count that took the file's size when it was opened would jump past
    // it at once: here it rises within the file and never falls.
    std::size_t within = 0;
    for (std::size_t i = 0; i < counted.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(counted[i], counted[i - 1]) << "at " << i;
            if (counted[i] > counted[i - 1] && counted[i] < total - kSmallFilesBytes)
                ++within;
        }
    }
    EXPECT_GE(within, 3u) << "rises within the large file";
    EXPECT_EQ(30u, resultPaths(win).size());
}

// Closing the window or quitting while one file of many GiB is searched ends
// within that file. The window and its run are gone then, so what was read
// is told by the file's pages in the page cache: the search maps the file,
// and nothing else reads it.
TEST_F(SearchRoad, ClosingOrQuittingDuringAMultiGibFile)
{
    sorvik::gConfig.countThreads = 1;
    for (const char *how : {"close", "quit"}) {
        SCOPED_TRACE(how);
        // A file of its own each time: its pages start out of the cache.
        const QString folder = sparseTree(QString::fromLatin1(how));
        if (folder.isEmpty())
            GTEST_SKIP() << "no sparse files here";
        const QString big = folder + QStringLiteral("/big.bin");
        QPointer<WinSorvik> win = searchWindow(folder, WinSorvik::FILTER_CONTENT);
        setContent(win, QStringLiteral("needle"), 1);
        win->on_find();
        ASSERT_TRUE(waitInTheLargeFile(win));
        const std::uint64_t readBefore = win->searchRun->bytes_read();
        if (std::strcmp(how, "close") == 0) {
            win->close();
            ASSERT_TRUE(QTest::qWaitFor([&]() { return win.isNull(); }, kit::kHangGuardMs));
        } else {
            quit();
            EXPECT_TRUE(QTest::qWaitFor([&]() { return win.isNull(); }, kit::kHangGuardMs));
        }
        ASSERT_TRUE(qel::XThreadPool::wait_for_all(kit::kHangGuardMs));
        const std::int64_t cached = kit::cachedFileBytes(big);
        ASSERT_GE(cached, 0);
        // A search that went on to the file's end leaves all of it in the
        // cache; one that stopped, what it read before (until the stop
        // reached it) and its read-ahead. Half of what was left is room for a
        // slow event loop between the two.
        const std::uint64_t left = (std::uint64_t(5) << 30) - readBefore;
        EXPECT_LT(std::uint64_t(cached), readBefore + left / 2) << "read on to the file's end";
    }
}

TEST_F(SearchRoad, ALinkToProcInTheTreeIsNotEntered)
{
    if (!QFileInfo(QStringLiteral("/proc/self")).exists())
        GTEST_SKIP() << "no /proc here";
    const QString folder = smallTree(QStringLiteral("proc"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), folder + QStringLiteral("/proclink")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self"), folder + QStringLiteral("/sub/self")));
    const Paths files = shell(QStringLiteral("find \"$1\" -type f"), folder);

    // Names only: every file of the tree, nothing from behind the links.
    WinSorvik *win = searchWindow(folder, WinSorvik::FILTER_PATTERN | WinSorvik::FILTER_HIDDEN_FILES);
    win->comboPattern->setEditText(QStringLiteral("*"));
    win->on_find();
    ASSERT_TRUE(
        QTest::qWaitFor([&]() { return win->stackFind->currentWidget() == win->pageScanResult; }, kit::kHangGuardMs));
    EXPECT_EQ(QStringLiteral("files: total:%1, files match:%1").arg(files.size()), win->labelScanResultStatus->text());
    EXPECT_EQ(files, resultPaths(win));

    // The content search ends and finds what grep finds.
    win->on_escape_key();
    ASSERT_TRUE(waitIdle(win));
    win->filterBits.set_flags(WinSorvik::FILTER_CONTENT | WinSorvik::FILTER_HIDDEN_FILES, true);
    QCoreApplication::processEvents();
    setContent(win, QStringLiteral("needle"), 1);
    win->on_find();
    ASSERT_TRUE(
        QTest::qWaitFor([&]() { return win->findState == WinSorvik::FIND_CONTENT_RESULTS; }, kit::kHangGuardMs));
    ASSERT_TRUE(waitIdle(win));
    EXPECT_EQ(shell(QStringLiteral("grep -rlF needle \"$1\""), folder), resultPaths(win));
}

} // namespace
