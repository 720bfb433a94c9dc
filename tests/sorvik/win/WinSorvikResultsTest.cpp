/*
 * Tests the main window's result panel: where it sits in the stack, its preview chooser, opening a
 * result by double click, the status line for a chosen row, and the context menu for a file and
 * for a folder. Results are handed straight to the panel through setFileResults. The menu is read
 * and driven through a PopupDriver that gets the menu when it pops up, so no click is needed.
 */
#include "MainWindowFixture.h"

#include "config/WinSorvikConfig.h"
#include "find/FileResult.h"
#include "find/PanelResults.h"
#include "find/Sorvik.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/gui/PopupDriver.h"
#include "qel/CommandLine.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTools.h"
#include "win/WinDetails.h"
#include "win/WinTray.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using sorvik::FileResult;
using sorvik::WinSorvik;

namespace {

// One main window on a node of its own over a small folder.
class WinResults : public wintest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        wintest::MainWindowFixture::SetUp();
        win = window(QString(), false);
    }

    // The texts of the result menu's entries ("-" for a separator).
    QStringList menuFor(const FileResult &result, const QString &trigger = QString())
    {
        QStringList texts;
        // The callback runs on the popped menu. It records every entry, using "-" for separators,
        // and fires each entry whose text equals trigger, so a menu action runs without a click.
        kit::PopupDriver driver([&](QMenu &menu) {
            for (QAction *a : menu.actions()) {
                texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
                if (!trigger.isEmpty() && a->text() == trigger)
                    a->trigger();
            }
        });
        // The static handler builds and pops the menu. seen() checks that the driver got it;
        // otherwise texts stays empty and the caller's comparison fails as well.
        WinSorvik::onContextMenu_rightSide_FileResults(win, result);
        EXPECT_TRUE(driver.seen());
        return texts;
    }

    // A QPointer becomes null when the window is deleted, so a test can tell whether the window
    // still exists.
    QPointer<WinSorvik> win;
};

TEST_F(WinResults, TheResultPanelIsAPageOfTheStackWithItsChooserAndRun)
{
    ASSERT_NE(nullptr, win->findResults);
    EXPECT_EQ("findResults", win->findResults->objectName());
    EXPECT_EQ(win->findResults, win->pageResults);
    EXPECT_GE(win->stacked->indexOfWidget(win->findResults), 0);
    // contexts[0] is the main chooser, so the result panel's chooser must be the second entry.
    ASSERT_GE(win->contexts.size(), 2u);
    EXPECT_EQ(&win->findResults->contextPreviews(), win->contexts[1]);
    EXPECT_EQ("CONTEXT-RESULT", win->contexts[1]->getName());
    ASSERT_NE(nullptr, win->searchRun);
    // Exactly one listener is attached to the end of a search run.
    EXPECT_EQ(1, win->searchRun->listenerFinished.size());
    win->show_results_panel();
    EXPECT_TRUE(win->is_results_panel_shown());
}

TEST_F(WinResults, ADoubleClickOnAResultOpensItsFileWithItsHits)
{
    const QString file = writeFile("r.txt", "a Quasar b\n");
    qel::find::XRamLayer layer;
    qel::find::XRam mark;
    // In "a Quasar b" the mark 2..8 covers "Quasar": Q sits at index 2 and r at index 7, so the
    // end is one past the hit.
    mark.start = 2;
    mark.end = 8;
    layer.add_mark(mark);
    std::vector<FileResult> results;
    results.emplace_back(layer, QFileInfo(file));
    win->findResults->setFileResults(std::move(results));
    kit::LogCapture log;
    // The listener is fired directly with the first row's result instead of a real double click on
    // the table.
    win->findResults->listenerDoubleClick.fire(win->findResults->model().fileResultFromRow(0));
    ASSERT_TRUE(log.sync());
    // The log line names the file between the markers, which shows the result reached the
    // stand-alone preview.
    EXPECT_TRUE(log.contains("WinSorvik::on_open_stand_alone_preview, * <<<" + file + ">>>"));
}

TEST_F(WinResults, TheRowShownNamesItsFileInTheStatusLine)
{
    // 1500 bytes, so the status line is expected to read "1.50 KB", that is, two decimals of
    // thousands of bytes.
    const QString file = writeFile("s.txt", QByteArray(1500, 'x'));
    std::vector<FileResult> results;
    results.emplace_back(qel::find::XRamLayer(), QFileInfo(file));
    win->findResults->setFileResults(std::move(results));
    win->show_results_panel();
    win->findResults->table()->selectRow(0);
    ASSERT_NE(nullptr, win->labelStatus);
    // The status line changes only after the selection is handled, so the check waits, bounded by
    // the hang guard.
    EXPECT_TRUE(
        QTest::qWaitFor([&]() { return win->labelStatus->text() == file + "  ( 1.50 KB )"; }, kit::kHangGuardMs))
        << win->labelStatus->text().toStdString();
}

TEST_F(WinResults, TheMenuOfAFileAndOfAFolder)
{
    const QString file = writeFile("dir/a.txt", "a");
    const FileResult onFile{qel::find::XRamLayer(), QFileInfo(file)};
    // The file case runs with read-only on and the folder case with it off. So only the folder
    // menu has Rename and Delete, and only the file menu has View and Properties.
    sorvik::gConfig.flag_sk_read_only = true;
    EXPECT_EQ(QStringList({"View", "Tree", "-", "Window", "File Manager", "Terminal", "-", "Open with ...",
                           "Open With Default Program", "-", "Copy Path to Clipboard", "-", "Add Bookmark", "-",
                           "Properties"}),
              menuFor(onFile));
    const FileResult onFolder{qel::find::XRamLayer(), QFileInfo(path("dir"))};
    sorvik::gConfig.flag_sk_read_only = false;
    EXPECT_EQ(QStringList({"Tree", "-", "Window", "File Manager", "Terminal", "-", "Open with ...",
                           "Open With Default Program", "-", "Rename", "Delete", "-", "Copy Path to Clipboard", "-",
                           "Add Bookmark"}),
              menuFor(onFolder));
    // Triggering the copy entry from inside the popped menu must put the file's path on the
    // clipboard.
    menuFor(onFile, "Copy Path to Clipboard");
    EXPECT_EQ(file, QApplication::clipboard()->text());
}

} // namespace
