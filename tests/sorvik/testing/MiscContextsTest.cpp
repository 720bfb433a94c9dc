// The folder-view and single-file contexts run in-process through the
// registry on the test's kernel, their windows driven once they show.
#include "config/PanelLang.h"
#include "config/PanelMessage.h"
#include "config/WinLang.h"
#include "config/WinSorvikConfig.h"
#include "preview/PanThumb.h"
#include "preview/PanelThumbs.h"
#include "preview/PreviewDir.h"
#include "preview/XContainerPreviews.h"
#include "testing/misc/DirViewContexts.h"
#include "testing/misc/WinPreview.h"
#include "win/ElidingLabel.h"
#include "win/PanPreviewAsc.h"
#include "win/WinDetails.h"
#include "win/WinProperties.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/gui/EndedLists.h"
#include "kit/gui/WhenShown.h"
#include "vistra/kernelGui/KernelAccess.h"

#include "qel/Logger.h"
#include "qel/TestContext.h"
#include "qel/TestContextAdder.h"
#include "qel/XNode.h"
#include "qel/find/XRamLayer.h"
#include "qel/find/XRamLayerGroup.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XBrowserWindow.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPlainTextEdit.h"
#include "qel/vistra/XScrollArea.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XThumb.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "qel/vistra/XVScrollPanel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using testVistra::showPreview::WinPreview;

// Returns the first widget below `window`, at any depth, whose dynamic type is T, in the order
// `findChildren` lists them; nullptr when none matches.
template <typename T>
T *childOf(QWidget &window)
{
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (auto *found = dynamic_cast<T *>(w))
            return found;
    }
    return nullptr;
}

// Runs contexts through the registry; `check` sees the context's window once
// it shows (a window it leaves open is closed afterwards).
class MiscContexts : public kit::TempDirTest
{
protected:
    // Keeps a copy of the global configuration before the test, so that settings a context changes
    // (a splitter, a header) do not carry over into the next test.
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        m_config = sorvik::gConfig;
    }
    void TearDown() override
    {
        // Windows that delete themselves on close go now, not in the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Puts back the configuration copied in SetUp, undoing whatever the contexts of this test
        // wrote into it.
        sorvik::gConfig = m_config;
    }

    // Parses `commandLine` into the kernel and runs the context registered for its command. A 20
    // ms timer, firing inside the context's own event loop, looks for a visible top-level widget
    // of type Window, hands it to `check` and closes it if it is still there. The result is the
    // context's exit code, with the log synced up to its end.
    template <typename Window>
    int run(const QString &commandLine, const std::function<void(Window &)> &check)
    {
        qel::KernelGUI &kernel = *qel::KernelGUI::kernelGui();
        // A command line the kernel cannot parse is recorded as a failure, but the run still goes
        // on.
        EXPECT_TRUE(kernel.fromString(commandLine));
        // Reset on every call, so callers read whether this run's window showed and not an earlier
        // one's.
        m_shown = false;
        const QDeadlineTimer showLimit(kit::kHangGuardMs); // only a context that never shows reaches it
        QTimer timer; // dies with this call: a context that shows nothing leaves no stray check
        timer.setInterval(20);
        // The window's long lists, whose tiles go after it: gone before the next test.
        std::vector<kit::EndedLists> ended;
        // Each tick checks every top-level widget. The first visible one of type Window ends the
        // polling; if none shows, the next tick looks again.
        QObject::connect(&timer, &QTimer::timeout, [&]() {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                // With Window = QWidget, as runNoWindow uses it, any visible top-level widget
                // matches.
                auto *window = dynamic_cast<Window *>(w);
                if (!window || !window->isVisible())
                    continue;
                // Stopped before `check` runs. Checks spin the event loop while they wait
                // (qWaitFor, waitLog), and a live timer would enter this slot again from inside
                // them.
                timer.stop();
                m_shown = true;
                // `check` may close the window, and a window that deletes itself on close can be
                // gone by the time it returns. The guard is null then, and the close below is
                // skipped.
                const QPointer<QWidget> guard(window);
                // The window's lists are recorded before the check runs, while the window is known
                // to exist.
                ended.emplace_back(window);
                check(*window);
                if (guard) {
                    // A second record is taken after the check, while the window still exists,
                    // just before the close.
                    ended.emplace_back(guard.data());
                    // Closes a window the check left open, so the context can end and `exec`
                    // returns.
                    guard->close();
                }
                return;
            }
            // The deadline is only reached when no matching window ever shows. The run then fails
            // and closes every top-level window.
            if (showLimit.hasExpired()) {
                timer.stop();
                ADD_FAILURE() << "no window for " << commandLine.toStdString();
                for (QWidget *w : QApplication::topLevelWidgets())
                    w->close();
            }
        });
        // Must start before `exec`. `exec` blocks, and the timer's ticks are only delivered by the
        // event loop it runs.
        timer.start();
        // Cleared right before the context runs, so `m_log` afterwards holds only this run's
        // lines.
        m_log.clear();
        // Looks up the context registered under the parsed command name and runs it on the kernel.
        // The call returns only when the context ends, with its exit code.
        const int code = qel::TestContextAdder::getTestContext(kernel.getCommand()).exec(kernel);
        // After the context ends, waits until every recorded window's lists are gone, so no tiles
        // outlive this run into the next test.
        for (kit::EndedLists &lists : ended)
            EXPECT_TRUE(lists.waitGone()) << commandLine.toStdString();
        // Collects log lines written up to the context's end, so callers can check them after
        // `run` returns.
        m_log.sync();
        return code;
    }
    // For contexts that end before they show anything.
    int runNoWindow(const QString &commandLine)
    {
        // Any visible top-level widget counts as a window here, and the check fails on it; such a
        // window is still closed by `run`, so the context ends.
        const int code = run<QWidget>(commandLine, [](QWidget &) { ADD_FAILURE() << "a window showed"; });
        // A second check that no window showed, independent of the check callback.
        EXPECT_FALSE(m_shown);
        return code;
    }
    // Polls the captured log, with the event loop spinning, until `part` occurs at least `count`
    // times. It gives up after the hang guard time and then returns false. For example,
    // `waitLog(p, n + 1)` after counting n lines waits for one new report.
    bool waitLog(const QString &part, int count = 1)
    {
        return QTest::qWaitFor([&] { return m_log.sync() && m_log.count(part) >= count; }, kit::kHangGuardMs);
    }
    // The number at the end of the last log line that starts with `head`; -1 without one.
    int lastNumber(const QString &head)
    {
        m_log.sync();
        int value = -1;
        for (const QString &text : m_log.texts()) {
            if (text.startsWith(head))
                value = text.mid(head.size()).toInt();
        }
        return value;
    }

    ProgramNodeScope m_program; // the windows keep their nodes below its test node
    // Captures the log lines written while a context runs; `run` clears and syncs it, and tests
    // query it afterwards.
    kit::LogCapture m_log;
    // Set by `run` once a visible window of the requested type was found and checked.
    bool m_shown = false;
    // The global configuration as it was before the test; TearDown restores it.
    sorvik::WinSorvikConfig m_config;
};

// ---- qtreeViewDirs ---------------------------------------------------------

using SorvikQTreeViewDirs = MiscContexts;

// Table-driven: `hide_header_sections` on a four-column view. Hiding three of four hides those
// sections and the whole header. Hiding all four, or naming more entries than there are sections,
// hides nothing and logs an error with the entry count against the section count (4 or 5 against
// 4).
TEST_F(SorvikQTreeViewDirs, HidingSectionsNeedsOneToStay)
{
    struct Row
    {
        const char *name;
        std::vector<int> sections;
        std::vector<bool> hidden; // sections 0..3 afterwards
        bool headerHidden;
        // An empty string means the row expects no error at all; the first character decides which
        // check runs below.
        const char *error; // empty: none
    } const table[] = {
        {"three of four", {1, 2, 3}, {false, true, true, true}, true, ""},
        {"all four", {0, 1, 2, 3}, {false, false, false, false}, false,
            "XTreeView::hideHeaderFields, index 4, we have 4 items"},
        {"more than there are", {0, 1, 2, 3, 3}, {false, false, false, false}, false,
            "XTreeView::hideHeaderFields, index 5, we have 4 items"},
    };
    for (const Row &row : table) {
        // A fresh model and view for each row, so sections hidden by one row do not affect the
        // next. Two rows and four columns, the column count the table's expectations assume.
        QStandardItemModel model(2, 4);
        QTreeView view;
        view.setModel(&model);
        // Cleared per row, so the error check sees only lines written by this row's call.
        m_log.clear();
        testSorvik::hide_header_sections(&view, row.sections);
        m_log.sync();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(view.header()->isSectionHidden(i), row.hidden[std::size_t(i)]) << row.name << " section " << i;
        EXPECT_EQ(view.header()->isHidden(), row.headerHidden) << row.name;
        // A non-empty expected error must be logged at error level; otherwise no error-level line
        // may appear at all.
        if (*row.error)
            EXPECT_TRUE(m_log.has(qel::LOG_LEVEL_ERROR, row.error)) << row.name;
        else
            EXPECT_TRUE(m_log.texts(qel::LOG_LEVEL_ERROR).isEmpty()) << row.name;
    }
}

// The qtreeViewDirs context shows a file-system tree rooted at "/", with its header hidden and
// only the name column, the first row below the root expanded, and the command name as the window
// title.
TEST_F(SorvikQTreeViewDirs, NameColumnOnlyWithoutHeaderAndTheFirstRowOpen)
{
    EXPECT_EQ(run<qel::XTestWindow>("qtreeViewDirs",
                  [](qel::XTestWindow &w) {
                      QTreeView *view = w.findChild<QTreeView *>();
                      ASSERT_NE(view, nullptr);
                      auto *model = dynamic_cast<QFileSystemModel *>(view->model());
                      ASSERT_NE(model, nullptr);
                      EXPECT_EQ(model->rootPath(), "/");
                      EXPECT_TRUE(view->header()->isHidden());
                      // Counts the sections not hidden; exactly one must remain, and it must be
                      // section 0, the name column.
                      int visible = 0;
                      for (int i = 0; i < view->header()->count(); ++i)
                          visible += view->header()->isSectionHidden(i) ? 0 : 1;
                      EXPECT_EQ(visible, 1);
                      EXPECT_FALSE(view->header()->isSectionHidden(0));
                      // The first row under the view's root index is expected to be expanded when
                      // the window shows.
                      EXPECT_TRUE(view->isExpanded(model->index(0, 0, view->rootIndex())));
                      EXPECT_EQ(w.windowTitle(), "qtreeViewDirs");
                  }),
        0);
    EXPECT_TRUE(m_shown);
    // The same log part the child-process run expects from this context.
    EXPECT_TRUE(m_log.contains("needed "));
}

// ---- testThumbs ------------------------------------------------------------

using SorvikThumbsContext = MiscContexts;

// Without `--open` the context ends with code 6 before any window shows, and logs a usage hint
// that includes an example folder key.
TEST_F(SorvikThumbsContext, MissingFolderKeyShowsTheUsage)
{
    EXPECT_EQ(runNoWindow("testThumbs"), 6);
    EXPECT_TRUE(m_log.contains("--open /data/myData")) << m_log.texts().join('\n').toStdString();
}

// 300 pictures with zero-padded names (`arg(i, 3, 10, '0')` turns 7 into "p007"), so p000 to p299
// sort by name in numeric order.
TEST_F(SorvikThumbsContext, ScrollingLoadsTheNewTilesAndScrollingBackQueuesNone)
{
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(picture.save(path(QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0')))));

    // The thumbnails window is titled with the opened folder's path.
    EXPECT_EQ(run<qel::XTestWindow>("testThumbs --open " + path(),
                  [this](qel::XTestWindow &w) {
                      EXPECT_EQ(w.windowTitle(), path());
                      auto *thumbs = childOf<sorvik::PanelThumbs>(w);
                      ASSERT_NE(thumbs, nullptr);
                      // The tiles come in parts after the window shows.
                      ASSERT_TRUE(QTest::qWaitFor([&] { return thumbs->thumbs().size() == 300u; }, kit::kHangGuardMs));
                      // The first tile is expected at a width of 180 pixels.
                      EXPECT_EQ(thumbs->thumbs().front()->width(), 180);
                      // Waits until a "scroll contents" report with a number above zero has been
                      // logged.
                      ASSERT_TRUE(
                          QTest::qWaitFor([&] { return lastNumber("scroll contents, ar:") > 0; }, kit::kHangGuardMs));
                      ASSERT_TRUE(waitLog("    all scroll contents, ar:"));
                      // After the first view, both reports must carry the same number, strictly
                      // between 0 and 300.
                      const int firstVisible = lastNumber("scroll contents, ar:");
                      const int firstQueued = lastNumber("    all scroll contents, ar:");
                      EXPECT_GT(firstVisible, 0);
                      EXPECT_LT(firstVisible, 300);
                      EXPECT_EQ(firstQueued, firstVisible);

                      // The grid must be taller than its view, or scrolling down could not change
                      // the reports.
                      QScrollBar *bar = thumbs->scroll_panel()->scrollArea()->verticalScrollBar();
                      ASSERT_GT(bar->maximum(), 0);
                      // Counted from here: the window may have reported its first view twice.
                      const int reports = m_log.count("    all scroll contents, ar:");
                      // Scrolling to the end must log one more queued report than counted before,
                      // with a larger number than the first.
                      bar->setValue(bar->maximum());
                      ASSERT_TRUE(waitLog("    all scroll contents, ar:", reports + 1));
                      const int afterDown = lastNumber("    all scroll contents, ar:");
                      EXPECT_GT(afterDown, firstQueued) << "the tiles at the end joined";
                      // Every tile seen so far has loaded before the way back.
                      EXPECT_TRUE(QTest::qWaitFor(
                          [&] {
                              for (sorvik::PanThumb *tile : thumbs->visible_thumbs())
                                  if (tile->is_ini() || tile->thumb()->is_loading())
                                      return false;
                              return true;
                          },
                          kit::kHangGuardMs));
                      // Back at the top, the queued report's number must stay as it was after
                      // scrolling down, and the visible report must return to its first value.
                      bar->setValue(0);
                      ASSERT_TRUE(waitLog("    all scroll contents, ar:", m_log.count("    all scroll contents, ar:") + 1));
                      EXPECT_EQ(lastNumber("    all scroll contents, ar:"), afterDown) << "none queued again";
                      EXPECT_EQ(lastNumber("scroll contents, ar:"), firstVisible);

                      // The bottom row: the translated label and "&end", which closes.
                      bool labelFound = false;
                      // The bottom row must hold a label whose text is "thumbs".
                      for (qel::XLabel *label : w.findChildren<qel::XLabel *>())
                          labelFound = labelFound || label->text() == "thumbs";
                      EXPECT_TRUE(labelFound);
                      qel::XButton *end = nullptr;
                      // If several buttons carry the text "&end", the last one found is clicked.
                      for (qel::XButton *button : w.findChildren<qel::XButton *>())
                          if (button->text() == "&end")
                              end = button;
                      ASSERT_NE(end, nullptr);
                      end->click();
                      // Clicking "&end" hides the window at once, before control returns to the
                      // check.
                      EXPECT_FALSE(w.isVisible());
                  }),
        0);
    EXPECT_TRUE(m_shown);
    EXPECT_TRUE(m_log.hasText("win appeared!"));
}

// Twenty 900 x 700 pictures. The check returns as soon as the first queued report appears, so
// `run` closes the window while loads may still be running.
TEST_F(SorvikThumbsContext, ClosingWhileTilesLoadEndsTheLoadsFirst)
{
    // Pictures large enough that their loads are still running at the close.
    QImage picture(900, 700, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(picture.save(path(QStringLiteral("big%1.png").arg(i))));
    EXPECT_EQ(run<qel::XTestWindow>("testThumbs --open " + path(),
                  [this](qel::XTestWindow &) { ASSERT_TRUE(waitLog("    all scroll contents, ar:")); }),
        0);
    // The loader waited for its pool: no load reports after the grid is gone.
    m_log.clear();
    // Waits 100 ms with the event loop running, after the log was cleared; any "XThumb" line
    // written in that time fails the test.
    QTest::qWait(100);
    m_log.sync();
    EXPECT_FALSE(m_log.contains("XThumb")) << m_log.texts().join('\n').toStdString();
}

// ---- misc.dir_preview_simple -----------------------------------------------

class SorvikDirPreviewSimple : public MiscContexts
{
protected:
    // A folder with a two-line a.txt, b.txt and a sub folder holding c.txt. `text` is the path
    // that writeFile returned for a.txt.
    void SetUp() override
    {
        MiscContexts::SetUp();
        text = writeFile("a.txt", "first line\nsecond line\n");
        writeFile("b.txt", "b\n");
        sub = path("sub");
        writeFile("sub/c.txt", "c\n");
    }
    // Waits until the tree's selected entry, as an absolute path, equals `file`, up to the hang
    // guard time.
    static bool shows(WinPreview &w, const QString &file)
    {
        return QTest::qWaitFor(
            [&] { return w.treeView->selectedFile().absoluteFilePath() == file; }, kit::kHangGuardMs);
    }
    // Path of a.txt, passed to `--select` and compared against the tree's selection.
    QString text;
    QString sub;
};

// Selecting a.txt selects it in the tree and switches the preview container to the preview
// registered for "txt". The `btGetSel` button then reports the selection in a message box.
TEST_F(SorvikDirPreviewSimple, SelectShowsTheEntryAndGetSelTellsIt)
{
    QString info;
    EXPECT_EQ(run<WinPreview>("misc.dir_preview_simple --select " + text,
                  [&](WinPreview &w) {
                      ASSERT_TRUE(shows(w, text));
                      qel::Preview *textPreview = w.containerPreviews->previewByExtension("txt");
                      ASSERT_NE(textPreview, nullptr);
                      EXPECT_TRUE(QTest::qWaitFor(
                          [&] { return w.containerPreviews->currentWidget() == textPreview->widget_preview(); },
                          kit::kHangGuardMs));
                      // Set up before the click that brings the box. It joins the box's title and
                      // text with "|" and accepts the box, so the click returns.
                      kit::whenModal([&info](QWidget *box) {
                          if (auto *message = dynamic_cast<QMessageBox *>(box)) {
                              info = message->windowTitle() + "|" + message->text();
                              message->accept();
                          }
                      });
                      w.btGetSel->click();
                  }),
        0);
    // For example "Info|" followed by a.txt's absolute path.
    EXPECT_EQ(info, "Info|" + text);
    EXPECT_TRUE(m_log.contains("WinPreview::setUp, win appeared within "));
    EXPECT_TRUE(m_log.hasText("WinPreview::setUp,treeView->listenerSelectedFile, fi:<<<" + text + ">>>"));
}

// With the temporary folder selected, the folder preview lists its three entries (a.txt, b.txt,
// sub). Double-clicking the b.txt row there selects b.txt in the tree and brings up the text
// preview.
TEST_F(SorvikDirPreviewSimple, DoubleClickInTheFolderPreviewSelectsInTheTree)
{
    EXPECT_EQ(run<WinPreview>("misc.dir_preview_simple --select " + path(),
                  [&](WinPreview &w) {
                      ASSERT_TRUE(shows(w, path()));
                      auto *dir = dynamic_cast<sorvik::PreviewDir *>(w.containerPreviews->previewDirectory());
                      ASSERT_NE(dir, nullptr);
                      ASSERT_TRUE(QTest::qWaitFor(
                          [&] {
                              return w.containerPreviews->currentWidget() == dir->widget_preview() && !dir->is_listing()
                                  && dir->listing().size() == 3;
                          },
                          kit::kHangGuardMs));
                      // Stays -1 unless some listing entry is named "b.txt"; the assertion after
                      // the loop catches that case.
                      int row = -1;
                      for (int i = 0; i < dir->listing().size(); ++i)
                          if (dir->listing()[i].fileName() == "b.txt")
                              row = i;
                      ASSERT_GE(row, 0);
                      qel::XTableViewClassic *table = dir->table();
                      // Centre of the row's first column, in viewport coordinates, where the
                      // clicks are sent.
                      const QRect cell = table->visualRect(table->model()->index(row, 0));
                      // The view takes a double click on the row it saw pressed.
                      QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
                      QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
                      ASSERT_TRUE(shows(w, path("b.txt")));
                      qel::Preview *textPreview = w.containerPreviews->previewByExtension("txt");
                      EXPECT_TRUE(QTest::qWaitFor(
                          [&] { return w.containerPreviews->currentWidget() == textPreview->widget_preview(); },
                          kit::kHangGuardMs));
                  }),
        0);
    EXPECT_TRUE(m_log.hasText("WinPreview::setUp, doubleClick:" + path("b.txt")));
    EXPECT_TRUE(m_log.hasText("WinPreview::onDoubleClick_rightSide, <<<" + path("b.txt") + ">>>"));
}

// `--openDir` expands the named folder without selecting anything and without expanding the root.
// Without keys, the context asks the tree to expand its root, which the tree logs.
TEST_F(SorvikDirPreviewSimple, OpenDirOpensAndWithoutKeysTheRootOpens)
{
    EXPECT_EQ(run<WinPreview>("misc.dir_preview_simple --openDir " + sub,
                  [&](WinPreview &w) {
                      EXPECT_TRUE(QTest::qWaitFor(
                          [&] { return w.treeView->isExpanded(w.treeView->indexFromDir(sub)); }, kit::kHangGuardMs));
                      EXPECT_TRUE(w.treeView->selectedFile().filePath().isEmpty()) << "opened, not selected";
                  }),
        0);
    EXPECT_FALSE(m_log.contains("XTreeView::expandRoot"));
    // At the top level the tree's root is the invisible parent of "/": asked
    // to expand it, the tree says so and shows the top level as it is.
    EXPECT_EQ(run<WinPreview>("misc.dir_preview_simple",
                  [&](WinPreview &w) {
                      EXPECT_TRUE(waitLog("XTreeView::expandRoot"));
                      EXPECT_TRUE(w.treeView->selectedFile().filePath().isEmpty());
                  }),
        0);
}

// A name or folder that is not there is named in the window, and the folder
// that is there is opened all the same.
TEST_F(SorvikDirPreviewSimple, WhatIsNotThereIsNamedInTheWindow)
{
    // Each row gives arguments naming something absent and the exact notice the window must show.
    // It also gives the folder that must still be open, or nothing, in which case only the root is
    // expanded.
    struct Row
    {
        const char *name;
        QString arguments;
        QString notice; // all of it
        QString opened; // a folder the tree shows open; empty: only the root
    };
    const Row rows[] = {
        {"bare name", "--openDir " + sub + " --select nosuch.txt", "Not found: nosuch.txt in " + sub, sub},
        {"absolute path", "--select " + path("gone.txt"), "Not found: " + path("gone.txt"), QString()},
        {"folder", "--openDir " + path("nodir"), "Folder not found: " + path("nodir"), QString()},
        {"file as folder", "--openDir " + text, "Not a folder: " + text, QString()},
        {"both", "--openDir " + path("nodir") + " --select x.txt",
            "Folder not found: " + path("nodir") + "; Not found: x.txt in " + path("nodir"), QString()},
    };
    for (const Row &row : rows) {
        // Labels every failure inside this loop with the row's name.
        SCOPED_TRACE(row.name);
        QString notice;
        EXPECT_EQ(run<WinPreview>("misc.dir_preview_simple " + row.arguments,
                      [&](WinPreview &w) {
                          // The notice is filled after the window shows, so its text is awaited.
                          EXPECT_TRUE(
                              QTest::qWaitFor([&] { return !w.labelNotice->text().isEmpty(); }, kit::kHangGuardMs));
                          notice = w.labelNotice->text();
                          EXPECT_TRUE(w.labelNotice->isVisibleTo(&w));
                          if (!row.opened.isEmpty()) {
                              EXPECT_TRUE(QTest::qWaitFor(
                                  [&] { return w.treeView->isExpanded(w.treeView->indexFromDir(row.opened)); },
                                  kit::kHangGuardMs));
                          }
                          // In every row, nothing is selected in the tree.
                          EXPECT_TRUE(w.treeView->selectedFile().filePath().isEmpty());
                      }),
            0);
        EXPECT_EQ(notice, row.notice);
        // The notice is also logged as a warning with the "WinPreview::setUp, " prefix. In the
        // "both" row, both parts are joined with "; ".
        EXPECT_TRUE(m_log.has(qel::LOG_LEVEL_WARNING, "WinPreview::setUp, " + row.notice));
        EXPECT_FALSE(m_log.contains("does not exist!")) << "nothing missing is handed to the tree";
        // The root-expansion line appears exactly when the row names no folder that must be open.
        EXPECT_EQ(m_log.contains("XTreeView::expandRoot"), row.opened.isEmpty());
    }
    // Found, nothing is said.
    EXPECT_EQ(run<WinPreview>("misc.dir_preview_simple --openDir " + path() + " --select b.txt",
                  [&](WinPreview &w) {
                      EXPECT_TRUE(shows(w, path("b.txt")));
                      EXPECT_TRUE(w.labelNotice->text().isEmpty());
                  }),
        0);
}

// A missing folder longer than a screen is wide: the window stays on the
// screen with its buttons, and the notice shows both ends of the path, the
// whole in its tip and in the log.
TEST_F(SorvikDirPreviewSimple, ALongMissingFolderIsCutInTheMiddle)
{
    // Builds a path of exactly 300 characters. "/folder" is appended until the path is at least
    // 300 long, then it is cut to 288 and the 12-character "/end-of-path" is added.
    const QString end = QStringLiteral("/end-of-path");
    QString missing = path("start-of-path");
    while (missing.size() < 300)
        missing += QStringLiteral("/folder");
    missing = missing.left(300 - end.size()) + end;
    ASSERT_EQ(missing.size(), 300);
    const QString whole = "Folder not found: " + missing;
    QString shown;
    EXPECT_EQ(run<WinPreview>("misc.dir_preview_simple --openDir " + missing,
                  [&](WinPreview &w) {
                      ASSERT_TRUE(QTest::qWaitFor([&] { return !w.labelNotice->text().isEmpty(); }, kit::kHangGuardMs));
                      // The layouts take the notice's size through the requests it posted.
                      QCoreApplication::sendPostedEvents();
                      // The window's frame must lie within the screen's available area, with its
                      // End button inside the window.
                      const QRect available = w.screen()->availableGeometry();
                      const QRect frame = w.frameGeometry();
                      EXPECT_TRUE(available.contains(frame))
                          << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
                      // Nor may the window be made wider later: its layout's minimum fits too.
                      EXPECT_LE(w.minimumSizeHint().width(), available.width());
                      EXPECT_TRUE(w.rect().contains(QRect(w.btEnd->mapTo(&w, QPoint()), w.btEnd->size())));
                      // The notice label keeps the whole text in `text()` while `shownText()` is
                      // what it draws.
                      auto *notice = dynamic_cast<sorvik::ElidingLabel *>(w.labelNotice);
                      ASSERT_NE(notice, nullptr);
                      EXPECT_EQ(notice->text(), whole);
                      shown = notice->shownText();
                      // A synthetic tool-tip event sent straight to the notice, so
                      // `QToolTip::text()` holds its tip right after.
                      QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), notice->mapToGlobal(QPoint(2, 2)));
                      QApplication::sendEvent(notice, &tip);
                      // Whole, in lines that keep the tip on the screen.
                      EXPECT_EQ(QString(QToolTip::text()).remove(QLatin1Char('\n')), whole);
                      const QWidget *tipLabel = nullptr;
                      // Qt shows tips in a top-level widget of the internal class QTipLabel; the
                      // visible one is measured below.
                      for (const QWidget *top : QApplication::topLevelWidgets()) {
                          if (top->inherits("QTipLabel") && top->isVisible())
                              tipLabel = top;
                      }
                      ASSERT_NE(tipLabel, nullptr);
                      EXPECT_TRUE(available.contains(tipLabel->geometry()))
                          << tipLabel->x() << "," << tipLabel->y() << " " << tipLabel->width() << "x"
                          << tipLabel->height();
                      // Qt wraps a wide tip at its spaces only and cuts the rest off at the label's edge.
                      const QFontMetrics tipFont(tipLabel->font());
                      // Each tip line must fit the tip label's content width when measured in the
                      // label's own font.
                      for (const QString &line : QToolTip::text().split(QLatin1Char('\n')))
                          EXPECT_LE(tipFont.horizontalAdvance(line), tipLabel->contentsRect().width()) << line.toStdString();
                      // Hidden so that the tip does not stay on screen into later checks or tests.
                      QToolTip::hideText();
                  }),
        0);
    // Cut in the middle: shorter than the whole, keeping the prefix and the first eight characters
    // of the path, and the path's last component.
    EXPECT_LT(shown.size(), whole.size());
    EXPECT_TRUE(shown.startsWith("Folder not found: " + missing.left(8))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(end)) << shown.toStdString();
    EXPECT_TRUE(m_log.has(qel::LOG_LEVEL_WARNING, "WinPreview::setUp, " + whole));
}

// The listing's hint reads "--openDir /tmp --select NAME": a name without a
// folder is an entry of the opened folder, not a path the tree cannot find.
TEST_F(SorvikDirPreviewSimple, ABareSelectIsAnEntryOfTheOpenedFolder)
{
    // A bare name and a name with a folder part are both resolved against the opened folder. In
    // both cases the tree is handed only existing paths and selects the full path.
    for (const QString &relative : {QStringLiteral("b.txt"), QStringLiteral("sub/c.txt")}) {
        EXPECT_EQ(run<WinPreview>("misc.dir_preview_simple --openDir " + path() + " --select " + relative,
                      [&](WinPreview &w) { EXPECT_TRUE(shows(w, path(relative))) << relative.toStdString(); }),
            0);
        EXPECT_FALSE(m_log.contains("does not exist!")) << relative.toStdString();
        EXPECT_TRUE(m_log.hasText("WinPreview::setUp,treeView->listenerSelectedFile, fi:<<<" + path(relative) + ">>>"))
            << relative.toStdString();
    }
}

// The first run turns on the header details and sets the splitter sizes, then ends with the End
// button. That stores both under the test node's "Window" node, and the second run must show them
// again.
TEST_F(SorvikDirPreviewSimple, SplitterAndHeaderSurviveASecondRun)
{
    QList<int> sizes;
    EXPECT_EQ(run<WinPreview>("misc.dir_preview_simple --select " + text,
                  [&](WinPreview &w) {
                      EXPECT_FALSE(w.checkHeader->isChecked());
                      EXPECT_FALSE(w.treeView->isShowHeaderDetails());
                      // Clicks six pixels in from the left edge of the box, at half its height.
                      QTest::mouseClick(w.checkHeader, Qt::LeftButton, Qt::NoModifier, QPoint(6, w.checkHeader->height() / 2));
                      EXPECT_TRUE(w.checkHeader->isChecked());
                      EXPECT_TRUE(w.treeView->isShowHeaderDetails());
                      w.splitter->setSizes({230, 500});
                      // The sizes are read back after `setSizes`, and the second run is compared
                      // with those values rather than the requested 230 and 500.
                      sizes = w.splitter->sizes();
                      w.btEnd->click();
                  }),
        0);
    // `getCreateNode` creates a node that is absent, so these checks read the saved values and do
    // not only test that the nodes exist.
    qel::XNode *nWin = qel::KernelGUI::kernelGui()->getNodeTest()->getCreateNode("Window");
    EXPECT_TRUE(nWin->getCreateNode("XTreeView")->getBool("header", false));
    EXPECT_TRUE(nWin->getCreateNode("XTreeView")->getCreateNode("Header")->hasAttribute("headerState"))
        << "the tree saved its header through the save-state list";

    EXPECT_EQ(run<WinPreview>("misc.dir_preview_simple --select " + text,
                  [&](WinPreview &w) {
                      EXPECT_TRUE(w.checkHeader->isChecked());
                      EXPECT_TRUE(w.treeView->isShowHeaderDetails());
                      EXPECT_EQ(w.splitter->sizes(), sizes);
                  }),
        0);
}

// ---- winLang ---------------------------------------------------------------

class SorvikWinLangContext : public MiscContexts
{
protected:
    // Replaces the global GUI translation table with a three-message table. Each message has an
    // "en" child and a "de" child, such as "Hint" and "Hint-de". The former pointer is kept and
    // restored in TearDown.
    void SetUp() override
    {
        MiscContexts::SetUp();
        m_saved = qel::XTools::nGUI;
        m_table.setType("GUI");
        for (const char *en : {"Hint", "Ruler", "Cancel"}) {
            qel::XNode *message = m_table.createNode("Message");
            message->createNode("en")->setText(en);
            message->createNode("de")->setText(QString(en) + "-de");
        }
        qel::XTools::nGUI = &m_table;
    }
    void TearDown() override
    {
        qel::XTools::nGUI = m_saved;
        MiscContexts::TearDown();
    }
    // Owned by the fixture; `XTools::nGUI` points at it until TearDown puts the saved pointer
    // back.
    qel::XNode m_table;
    qel::XNode *m_saved = nullptr;
};

// The editor edits the file named and OK writes it there: a file not there
// yet starts from the loaded table, one that cannot be read is refused.
TEST_F(SorvikWinLangContext, OkWritesTheFileNamedAndOnlyThat)
{
    // Whether the configuration folder's lang.xml exists is noted now, so the end of the test can
    // show that the runs did not create or remove it.
    const QString config = qel::XTools::get_absolute_config_file_path("lang.xml").absoluteFilePath();
    const bool configThere = QFile::exists(config);
    const QString other = writeFile("other.xml", "<GUI><Message><en>Else</en></Message></GUI>");
    struct Case
    {
        QString file;
        int messages;
    };
    // A missing file starts the editor from the three loaded messages; other.xml starts it from
    // its one message. In each case the first row's translation becomes "typed" and OK writes the
    // file with the same number of messages.
    for (const Case &c : {Case{path("missing.xml"), 3}, Case{other, 1}}) {
        EXPECT_EQ(run<sorvik::WinLang>("winLang --file " + c.file,
                      [&c](sorvik::WinLang &w) {
                          ASSERT_NE(w.nodeLang(), nullptr);
                          EXPECT_EQ(w.nodeLang()->children().size(), std::size_t(c.messages));
                          // The window belongs to the context, so it does not delete itself on
                          // close.
                          EXPECT_FALSE(w.isDeleteOnClose()) << "the window is the context's";
                          // A class-wide flag that is true while the editor is open; after the
                          // last run it must be false again.
                          EXPECT_TRUE(sorvik::WinLang::is_open);
                          w.panelLang()->rows().front()->editTranslation()->setPlainText("typed");
                          w.on_ok();
                      }),
            0)
            << c.file.toStdString();
        EXPECT_TRUE(m_shown);
        EXPECT_TRUE(m_log.contains("needed ")) << c.file.toStdString();
        // `parseFile` gives an owned node, or null when the file cannot be parsed, which the next
        // assertion catches.
        std::unique_ptr<qel::XNode> saved(qel::XNode::parseFile(c.file));
        ASSERT_TRUE(saved) << c.file.toStdString();
        EXPECT_EQ(saved->children().size(), std::size_t(c.messages));
        EXPECT_TRUE(saved->allAsString(0).contains("typed")) << c.file.toStdString();
    }
    EXPECT_FALSE(sorvik::WinLang::is_open) << "the editor went with the context";
    EXPECT_EQ(QFile::exists(config), configThere) << "the configuration folder's copy is not written";
    EXPECT_EQ(m_table.children().size(), 3u);
    // In the test's table, child 0 is the first message and its child 1 is the "de" text, which
    // must still read "Hint-de".
    EXPECT_EQ(m_table.nodeAt(0)->nodeAt(1)->getText(), QStringLiteral("Hint-de")) << "the table in force is not touched";

    // A truncated table is refused with code 4 before any window shows, and the damaged bytes on
    // disk are left exactly as written.
    const QByteArray damaged("<GUI><Message><en>half");
    const QString broken = writeFile("broken.xml", damaged);
    EXPECT_EQ(runNoWindow("winLang --file " + broken), 4);
    EXPECT_TRUE(m_log.has(qel::LOG_LEVEL_ERROR, "winLang, cannot read the translation table '" + broken + "'"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);

    // Without `--file` the context ends with code 6 and logs a usage hint with an example path.
    EXPECT_EQ(runNoWindow("winLang"), 6);
    EXPECT_TRUE(m_log.contains("--file /tmp/myLang.xml"));
}

// ---- winProperties ---------------------------------------------------------

using SorvikWinPropertiesContext = MiscContexts;

// Without `--file` the context ends with code 6 and prints its usage. With a file that does not
// exist it ends with code 4 and logs an error naming the file.
TEST_F(SorvikWinPropertiesContext, MissingKeyOrFile)
{
    EXPECT_EQ(runNoWindow("winProperties"), 6);
    EXPECT_TRUE(m_log.contains("--file /data/myData/hello.jpg [--find Vector3]"));
    EXPECT_EQ(runNoWindow("winProperties --file " + path("gone.jpg")), 4);
    EXPECT_TRUE(m_log.has(qel::LOG_LEVEL_ERROR, "file <<<" + path("gone.jpg") + ">>> does not exist"));
}

// 1000 bytes cycling through a to z. The system `md5sum` tool gives the expected digest as the
// first space-separated field of its output, 32 hex characters.
TEST_F(SorvikWinPropertiesContext, SmallFileShowsItsMd5WithoutAClick)
{
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += char('a' + i % 26);
    const QString file = writeFile("k.bin", bytes);
    QProcess md5;
    md5.start("md5sum", {file});
    ASSERT_TRUE(md5.waitForFinished(kit::kHangGuardMs));
    const QString expected = QString::fromLatin1(md5.readAllStandardOutput()).section(' ', 0, 0);
    ASSERT_EQ(expected.size(), 32);

    QString shown;
    EXPECT_EQ(run<sorvik::WinProperties>("winProperties --file " + file,
                  [&](sorvik::WinProperties &w) {
                      EXPECT_EQ(w.current_file().absoluteFilePath(), file);
                      // The digest appears in the first row without a click; it is awaited and
                      // compared in lower case.
                      EXPECT_TRUE(
                          QTest::qWaitFor([&] { return !w.rows[0].value->text().isEmpty(); }, kit::kHangGuardMs));
                      shown = w.rows[0].value->text().toLower();
                  }),
        0);
    EXPECT_EQ(shown, expected);
    // The properties window leaves a "WinProperties" node below the test node.
    EXPECT_NE(qel::KernelGUI::kernelGui()->getNodeTest()->query("WinProperties"), nullptr);
}

// ---- winView ---------------------------------------------------------------

using SorvikWinViewContext = MiscContexts;

// v.cpp holds "Vector3" three times, once on the first line and twice on the third. The hits are
// counted in search layer 1000, which may be absent. `--stats true` opens the Stats tab, and no
// search yields no hits.
TEST_F(SorvikWinViewContext, HitsOnTheTextTabOrTheStatistics)
{
    const QString file = writeFile("v.cpp", "alpha Vector3\nbeta\nVector3 gamma Vector3\n");
    struct Row
    {
        QString keys;
        QString tab;
        std::uint64_t hits; // in layer 1000
    } const table[] = {
        {"", "Text", 0},
        {" --find Vector3", "Text", 3},
        {" --find absent", "Text", 0},
        {" --stats true", "Stats", 0},
    };
    for (const Row &row : table) {
        std::uint64_t hits = 0;
        QString tab;
        EXPECT_EQ(run<sorvik::WinDetails>("winView --file " + file + row.keys,
                      [&](sorvik::WinDetails &w) {
                          tab = w.tabs->tabText(w.tabs->currentIndex());
                          qel::find::XRamLayerGroup &group = w.panAsc->textView->layerGroupSearch();
                          // When layer 1000 does not exist, the hit count is taken as 0.
                          hits = group.contains_layer(1000) ? group.layer_by_ID(1000).size() : 0;
                          EXPECT_EQ(w.windowTitle(), file);
                      }),
            0)
            << row.keys.toStdString();
        EXPECT_EQ(tab, row.tab) << row.keys.toStdString();
        EXPECT_EQ(hits, row.hits) << row.keys.toStdString();
        EXPECT_TRUE(m_log.hasText("sFile <<<" + file + ">>>"));
    }
    // The view window leaves a "View" node below the test node.
    EXPECT_NE(qel::KernelGUI::kernelGui()->getNodeTest()->query("View"), nullptr);
}

// A query that cannot be parsed ("(a") and a missing file both end with code 4 and no window. A
// `--find` without `--file` ends with code 6.
TEST_F(SorvikWinViewContext, BadQueryMissingFileOrKeyEndWithoutAWindow)
{
    const QString file = writeFile("v.txt", "(a\n");
    EXPECT_EQ(runNoWindow("winView --file " + file + " --find (a"), 4);
    EXPECT_TRUE(m_log.hasText("::test_show_WinView, problems with symbols"));
    EXPECT_EQ(runNoWindow("winView --file " + path("gone.txt")), 4);
    EXPECT_TRUE(m_log.has(qel::LOG_LEVEL_ERROR, "file <<<" + path("gone.txt") + ">>> does not exist"));
    EXPECT_EQ(runNoWindow("winView --find x"), 6);
}

// ---- misc.showShelp --------------------------------------------------------

using SorvikShowShelpContext = MiscContexts;

// The help context shows the English start page in a browser window without back or close buttons,
// and the page text contains "Sorvik".
TEST_F(SorvikShowShelpContext, EnglishPageInAHelpWindowWithoutButtons)
{
    EXPECT_EQ(run<qel::XBrowserWindow>("misc.showShelp",
                  [](qel::XBrowserWindow &w) {
                      // 800 x 600 with its frame within the screen (800 x 600 offscreen).
                      const QRect available = w.screen()->availableGeometry();
                      // The frame's extra size over the client area. The window is 800 x 600
                      // unless that plus its frame would exceed the available area, in which case
                      // it is shrunk to fit.
                      const QSize border = w.frameGeometry().size() - w.size();
                      EXPECT_EQ(w.size(), QSize(800, 600).boundedTo(available.size() - border));
                      EXPECT_TRUE(available.contains(w.frameGeometry()));
                      EXPECT_EQ(w.getBackward(), nullptr);
                      EXPECT_EQ(w.getClose(), nullptr);
                      EXPECT_TRUE(w.getBrowser()->toPlainText().contains("Sorvik"));
                  }),
        0);
    EXPECT_TRUE(m_shown);
    EXPECT_TRUE(m_log.contains("XHelpWindow::setStartHTML, strResHTML: ':/sk/html/index.en.html'"));
}

} // namespace
