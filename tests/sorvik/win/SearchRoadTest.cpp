// The search road of the main window end to end: the real window over small
// fixture trees, its results against grep and find over the same files.
#include "MainWindowFixture.h"

#include "config/WinSorvikConfig.h"
#include "find/FileResultModel.h"
#include "find/PanelResults.h"
#include "find/Sorvik.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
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
    EXPECT_TRUE(p.waitForFinished(60000));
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

    // A shown, active window with the folder selected and the switches set.
    WinSorvik *searchWindow(const QString &folder, std::uint32_t bits)
    {
        WinSorvik *win = window(folder, true);
        win->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(win));
        // The first appearance sets the stored switches; the test's come after.
        QTest::qWait(20);
        win->filterBits.set_flags(bits, true);
        QCoreApplication::processEvents();
        win->treeView->selectFile(folder, true);
        EXPECT_TRUE(QTest::qWaitFor([&]() { return win->treeView->selectedFile().absoluteFilePath() == folder; }, 5000));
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

    static bool waitIdle(WinSorvik *win, int ms = 30000)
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
};

TEST_F(SearchRoad, ContentSearchFindsWhatGrepFindsAndShowsTheFirstHit)
{
    const ContentCase cases[] = {
        {"term", "needle", 1, false, "grep -rlF needle \"$1\""},
        {"text files only", "needle", 1, true, "grep -rlF --include='*.txt' --include='*.md' needle \"$1\""},
        {"and in paragraphs", "alpha & beta", 1, false, "grep -rlE 'alpha.*beta|beta.*alpha' \"$1\""},
        {"and in files", "alpha & beta", 0, false,
            "comm -12 <(grep -rlF alpha \"$1\" | sort) <(grep -rlF beta \"$1\" | sort)"},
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
        ASSERT_TRUE(QTest::qWaitFor([&]() { return win->findState == WinSorvik::FIND_CONTENT_RESULTS; }, 30000));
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
            "^files-total:\\d+ => [^,]+, files-match:%1, match-total:\\d+ - \\d+,\\d{3}\\.\\d{3} sec$")
                                            .arg(expected.size()));
        EXPECT_TRUE(status.match(win->labelContentResultStatus->text()).hasMatch())
            << win->labelContentResultStatus->text().toStdString();

        // The first row is selected and shown in the preview.
        EXPECT_EQ(0, win->findResults->table()->currentIndex().row());
        EXPECT_EQ(win->findResults->container(), win->findResults->rightStack()->currentWidget());
        qel::Preview *preview = win->findResults->currentPreview();
        ASSERT_NE(nullptr, preview);
        EXPECT_EQ(win->findResults->model().fromRow(0).absoluteFilePath(), preview->file_info().absoluteFilePath());
        delete win.data();
    }
}

TEST_F(SearchRoad, NamesOnlyListsWhatFindListsWithTheSummaryPage)
{
    const QString folder = smallTree(QStringLiteral("names"));
    WinSorvik *win = searchWindow(folder, WinSorvik::FILTER_PATTERN | WinSorvik::FILTER_HIDDEN_FILES);
    win->comboPattern->setEditText(QStringLiteral("*.txt"));
    win->on_find();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return win->stackFind->currentWidget() == win->pageScanResult; }, 30000));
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

} // namespace
