/*
 * Drives the main file browser window in-process against a temporary folder tree and checks its
 * state through its widgets, its history and the log. The tests cover the first layout, how
 * selection updates the title, tray entry and path edit, back, forward and up navigation with the
 * history menu, details windows, start and root folders, colours, tooltips, hidden files, settings
 * saved to the shared node, quitting, preview routing, and responsiveness with a huge file and a
 * crowded folder. Much of the window reacts later than the call that starts it, so checks wait
 * with select, waitCurrent or qWaitFor, bounded by the hang guard. The log capture shows inner
 * steps that have no visible widget state.
 */
#include "MainWindowFixture.h"

#include "config/WinSorvikConfig.h"
#include "kit/BigFile.h"
#include "kit/BytesRead.h"
#include "kit/HangGuard.h"
#include "kit/KernelCounter.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/WaitWhileMoving.h"
#include "kit/gui/DarkStyleScope.h"
#include "kit/gui/IconInk.h"
#include "preview/ContextPreviews.h"
#include "preview/PreviewDir.h"
#include "preview/XContainerPreviews.h"
#include "qel/CommandLine.h"
#include "qel/LogMessage.h"
#include "qel/XNode.h"
#include "qel/find/XContentFilter.h"
#include "qel/find/XRam.h"
#include "qel/find/XRamLayer.h"
#include "qel/find/XRamLayerGroup.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "win/NavigationBar.h"
#include "win/WinDetails.h"
#include "win/WinTray.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using sorvik::History;
using sorvik::WinDetails;
using sorvik::WinSorvik;

namespace {

// Collects every top-level widget of type T. Tests use it to count the main or details windows
// that exist at that moment.
template <typename T>
std::vector<T *> windowsOf()
{
    std::vector<T *> list;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *win = dynamic_cast<T *>(w))
            list.push_back(win);
    }
    return list;
}

// Main windows in-process over a fixture folder: folders A, B, C, D with a
// file each, a.txt, a dot file, and a node of its own for the windows.
class MainWindowTest : public wintest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        wintest::MainWindowFixture::SetUp();
        for (const char *name : {"A", "B", "C", "D"}) {
            QDir().mkpath(path(QString::fromLatin1(name)));
            writeFile(QString::fromLatin1(name) + QStringLiteral("/f.txt"), "f");
        }
        writeFile(QStringLiteral("a.txt"), "alpha\nbeta\n");
        writeFile(QStringLiteral(".dot"), "hidden");
    }

    QStringList historyNames(WinSorvik *win) const
    {
        QStringList list;
        // Only the file names are kept, so the expected lists stay short and do not depend on the
        // temporary folder's path.
        for (const QFileInfo &info : win->history.files())
            list << info.fileName();
        return list;
    }

};

TEST_F(MainWindowTest, LayoutNamesAndFirstState)
{
    WinSorvik *win = window();
    ASSERT_NE(win->navigationBar, nullptr);
    EXPECT_EQ(win->stacked->objectName(), QStringLiteral("stacked"));
    EXPECT_TRUE(win->treeView->isSortingEnabled());
    EXPECT_EQ(win->pageResults->objectName(), QStringLiteral("findResults"));
    EXPECT_FALSE(win->is_results_panel_shown());
    EXPECT_EQ(win->win_name(), QStringLiteral("SK"));
    // toString joins the class name and the window's own name with "@".
    EXPECT_EQ(win->toString(), QStringLiteral("WinSorvik@") + win->getName());
    EXPECT_EQ(win->container_preview->objectName(), QStringLiteral("container_preview"));
    EXPECT_EQ(win->stacked->currentWidget(), win->container_preview);
    ASSERT_FALSE(win->contexts.empty());
    EXPECT_EQ(win->contexts[0], win->contextMain.get());
    EXPECT_EQ(win->contextMain->getName(), QStringLiteral("CONTEXT-MAIN"));
    EXPECT_NE(win->preview_dir(), nullptr);
    // Before anything is selected the history is NOT_ENABLED, and back and forward are off while
    // up stays on.
    EXPECT_EQ(win->history.state(), History::NOT_ENABLED);
    EXPECT_FALSE(win->navigationBar->btBack->isEnabled());
    EXPECT_FALSE(win->navigationBar->btForward->isEnabled());
    EXPECT_TRUE(win->navigationBar->btUp->isEnabled());
    EXPECT_TRUE(win->navigationBar->panelThumbSize->isHidden());
    EXPECT_TRUE(win->navigationBar->editPath->text().isEmpty());
    kit::LogCapture log;
    win->setUp(path());
    // Calling setUp a second time on a window already built must log the tree view line; the
    // message reads that as the tree being built only once.
    EXPECT_TRUE(log.hasText(QStringLiteral("WinSorvik::setUp, treeView"))) << "built once";
}

TEST_F(MainWindowTest, SelectionSetsTitleTrayEntryAndPathEdit)
{
    WinSorvik *win = window();
    // The result page is shown first so the test can see that a selection brings the stack back to
    // the previews.
    win->stacked->setCurrentWidget(win->pageResults);
    const QString file = path(QStringLiteral("a.txt"));
    ASSERT_TRUE(select(win, file));
    EXPECT_EQ(win->windowTitle(), QStringLiteral("SK ") + file);
    ASSERT_NE(win->actionShow.data(), nullptr);
    EXPECT_EQ(win->actionShow->text(), QStringLiteral("SK ") + file);
    EXPECT_EQ(win->navigationBar->editPath->text(), file);
    EXPECT_FALSE(win->is_results_panel_shown()) << "the stack returns to the previews";
}

TEST_F(MainWindowTest, ButtonsFollowTheHistory)
{
    WinSorvik *win = window();
    ASSERT_TRUE(select(win, path(QStringLiteral("A"))));
    EXPECT_FALSE(win->navigationBar->btBack->isEnabled()) << "one entry";
    ASSERT_TRUE(select(win, path(QStringLiteral("B"))));
    EXPECT_TRUE(win->navigationBar->btBack->isEnabled());
    EXPECT_FALSE(win->navigationBar->btForward->isEnabled());

    // History is A, B with B current, so back goes to A and leaves both entries in place.
    win->on_navi_back();
    ASSERT_TRUE(waitCurrent(win, path(QStringLiteral("A"))));
    EXPECT_EQ(historyNames(win), (QStringList{"A", "B"})) << "going back records nothing";
    EXPECT_TRUE(win->navigationBar->btForward->isEnabled());
    EXPECT_FALSE(win->navigationBar->btBack->isEnabled());

    win->on_navi_forward();
    ASSERT_TRUE(waitCurrent(win, path(QStringLiteral("B"))));
    EXPECT_EQ(win->history.current_index(), 1u);
    win->on_navi_back();
    ASSERT_TRUE(waitCurrent(win, path(QStringLiteral("A"))));
    // Going back from B to A and then selecting C replaces B, which gives A, C.
    ASSERT_TRUE(select(win, path(QStringLiteral("C"))));
    EXPECT_EQ(historyNames(win), (QStringList{"A", "C"})) << "a new entry drops the newer ones";

    ASSERT_TRUE(select(win, path(QStringLiteral("C/f.txt"))));
    // After selecting C/f.txt the history is A, C, f.txt. Going up selects C and records it again,
    // which gives four entries.
    win->on_navi_up();
    ASSERT_TRUE(waitCurrent(win, path(QStringLiteral("C"))));
    EXPECT_EQ(historyNames(win), (QStringList{"A", "C", "f.txt", "C"})) << "up records the parent";
}

TEST_F(MainWindowTest, HistoryMenuAndClearHistory)
{
    WinSorvik *win = window();
    for (const char *name : {"A", "B", "C"})
        ASSERT_TRUE(select(win, path(QString::fromLatin1(name))));
    // With A, B, C recorded, back makes B current. The menu then lists the three entries, B marked
    // with asterisks, a separator and Clear History: five actions in all.
    win->on_navi_back();
    ASSERT_TRUE(waitCurrent(win, path(QStringLiteral("B"))));

    qel::XMenu menu;
    win->navigationBar->fill_history_menu(menu);
    const QList<QAction *> actions = menu.actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("A"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("*** B ***"));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("C"));
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_EQ(actions[4]->text(), QStringLiteral("Clear History"));
    EXPECT_EQ(actions[0]->toolTip(), path(QStringLiteral("A")));
    EXPECT_TRUE(menu.toolTipsVisible());
    for (QAction *action : actions) {
        EXPECT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->isCheckable());
    }

    // Entries run after a delay, so straight after the trigger B is still current. Once A is
    // reached, the index is 0, all three entries remain, and the state is NEXT.
    actions[0]->trigger();
    EXPECT_EQ(win->current_file().fileName(), QStringLiteral("B")) << "entries run after a delay";
    ASSERT_TRUE(waitCurrent(win, path(QStringLiteral("A"))));
    EXPECT_EQ(win->history.current_index(), 0u);
    EXPECT_EQ(win->history.count(), 3) << "choosing an entry records nothing";
    EXPECT_EQ(win->history.state(), History::NEXT);

    // Clearing keeps only the current entry A, so both buttons turn off.
    actions[4]->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return win->history.count() == 1; }, kit::kHangGuardMs));
    EXPECT_EQ(historyNames(win), (QStringList{"A"}));
    EXPECT_FALSE(win->navigationBar->btBack->isEnabled());
    EXPECT_FALSE(win->navigationBar->btForward->isEnabled());
}

// The entry's turn comes after its window went, and it touches nothing: a
// run would reach the freed window, which AddressSanitizer (the suite's
// build) reports.
TEST_F(MainWindowTest, HistoryEntryChosenAfterTheWindowWentTouchesNoFreedMemory)
{
    QPointer<WinSorvik> win = window();
    ASSERT_TRUE(select(win, path(QStringLiteral("A"))));
    auto menu = std::make_unique<qel::XMenu>();
    win->navigationBar->fill_history_menu(*menu);
    auto *entry = dynamic_cast<qel::XAction *>(menu->actions()[0]);
    ASSERT_NE(entry, nullptr);
    // An action of the same delay triggered after the entry runs after it:
    // once it ran, the entry's turn has come and gone.
    bool past = false;
    // The marker gets the entry's own delay and is triggered after it, so when the marker has run,
    // the entry's turn has passed.
    qel::XAction *marker = menu->createAction(QStringLiteral("marker"), false, false, true, entry->waitAsync_Milliseconds());
    *marker += [&past]() { past = true; };
    kit::LogCapture log;
    entry->trigger();
    marker->trigger();
    // The window is deleted after both triggers but before either runs, so the entry's turn comes
    // with no window left.
    delete win.data();
    ASSERT_TRUE(QTest::qWaitFor([&] { return past; }, kit::kHangGuardMs));
    // No error or warning may be logged. On failure, every captured line is printed.
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR | qel::LOG_LEVEL_WARNING).isEmpty())
        << log.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowTest, ReturnInThePathEdit)
{
    WinSorvik *win = window();
    ASSERT_TRUE(select(win, path(QStringLiteral("A"))));
    kit::LogCapture log;
    // A missing path, a relative path, a text that is no path and an empty text: none of them may
    // move the selection or add a history entry.
    for (const QString &text : {path(QStringLiteral("missing")), QStringLiteral("relative/x"),
             QStringLiteral("\x01\x02 garbage ***"), QString()}) {
        win->navigationBar->editPath->setText(text);
        win->on_key_return();
    }
    QTest::qWait(200);
    EXPECT_EQ(win->current_file().fileName(), QStringLiteral("A"));
    EXPECT_EQ(win->history.count(), 1) << "nothing recorded";
    // The missing path is still logged as it was given.
    EXPECT_TRUE(log.hasText(QStringLiteral("WinSorvik_navigate::on_key_return <") + path(QStringLiteral("missing")) + ">"));

    // An existing absolute path moves the selection and adds the second entry.
    win->navigationBar->editPath->setText(path(QStringLiteral("B")));
    win->on_key_return();
    ASSERT_TRUE(waitCurrent(win, path(QStringLiteral("B"))));
    EXPECT_EQ(win->history.count(), 2);
}

TEST_F(MainWindowTest, DoubleClickOpensTheDetailsWindowForFilesOnly)
{
    WinSorvik *win = window();
    // A folder double-clicked in the tree opens no details window; a file opens exactly one.
    win->treeView->listenerDoubleClickedFile.fire(QFileInfo(path(QStringLiteral("A"))));
    EXPECT_TRUE(windowsOf<WinDetails>().empty()) << "a folder opens nothing";
    win->treeView->listenerDoubleClickedFile.fire(QFileInfo(path(QStringLiteral("a.txt"))));
    const std::vector<WinDetails *> details = windowsOf<WinDetails>();
    ASSERT_EQ(details.size(), 1u);
    // 800 x 500 with its frame within the screen (800 x 600 offscreen).
    const QRect available = details[0]->screen()->availableGeometry();
    const int border = win->frameGeometry().width() - win->width();
    // Offscreen the screen is 800 wide, so the expected width is 800 minus the frame's extra
    // width, and the height is 500.
    EXPECT_EQ(details[0]->size(), QSize(std::min(800, available.width() - border), 500));
    EXPECT_TRUE(available.contains(details[0]->frameGeometry()));
    EXPECT_EQ(details[0]->windowTitle(), path(QStringLiteral("a.txt")));
    EXPECT_EQ(details[0]->current_file().fileName(), QStringLiteral("a.txt"));
    EXPECT_EQ(details[0]->win_name(), QStringLiteral("Details"));
    // A text file opens on the text preview.
    EXPECT_EQ(details[0]->currentPreview(), details[0]->previewText());
}

TEST_F(MainWindowTest, DetailsWindowShowsTheHitsOfALayer)
{
    const QString file = path(QStringLiteral("a.txt"));
    qel::find::XRamLayer layer;
    layer.add_mark(qel::find::XRam(0, 5));
    layer.add_mark(qel::find::XRam(6, 10));
    // The two marks given are 0..5 and 6..10. They must arrive as the two hits of the default
    // search layer, with the first one active.
    WinSorvik::open_stand_alone_preview(QFileInfo(file), layer, qel::find::XContentFilter());
    const std::vector<WinDetails *> details = windowsOf<WinDetails>();
    ASSERT_EQ(details.size(), 1u);
    qel::find::XRamLayerGroup &group = details[0]->previewText()->get_XTextView().layerGroupSearch();
    ASSERT_TRUE(group.contains_layer(qel::PreviewAscii::SEARCH_LAYER_DEFAULT));
    qel::find::XRamLayer &hits = group.layer_by_ID(qel::PreviewAscii::SEARCH_LAYER_DEFAULT);
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits.color_background(), 0xFF00FF00u);
    EXPECT_EQ(hits.active_mark_index(), 0);

    writeFile(QStringLiteral("bin.dat"), QByteArray("\x00\x01\x02\xff", 4));
    // A file of non-text bytes opens on the hex preview. A missing file opens no window, so
    // exactly two details windows exist.
    WinSorvik::open_stand_alone_preview(QFileInfo(path(QStringLiteral("bin.dat"))), layer, qel::find::XContentFilter());
    WinSorvik::open_stand_alone_preview(QFileInfo(path(QStringLiteral("nothing"))));
    std::vector<WinDetails *> all = windowsOf<WinDetails>();
    ASSERT_EQ(all.size(), 2u) << "a missing file opens nothing";
    // The order of top-level widgets is not fixed, so the new window is the one that is not the
    // first.
    WinDetails *bin = all[0] == details[0] ? all[1] : all[0];
    EXPECT_EQ(bin->currentPreview(), static_cast<qel::Preview *>(bin->previewHex()));
}

TEST_F(MainWindowTest, NewWindowStartPath)
{
    struct Case
    {
        QString given;
        bool useStartFolder;
        QString selected; // empty: no selection
    };
    const QString file = path(QStringLiteral("a.txt"));
    const QString folder = path(QStringLiteral("B"));
    // Without the start folder, a given file is selected, while a given folder or a missing path
    // selects nothing and leaves the root expanded. With the start folder on, D is selected
    // whatever was given.
    for (const Case &c : {Case{file, false, file}, Case{folder, false, QString()},
             Case{path(QStringLiteral("missing")), false, QString()}, Case{folder, true, path(QStringLiteral("D"))},
             Case{path(QStringLiteral("missing")), true, path(QStringLiteral("D"))}}) {
        sorvik::gConfig.flagUseStartFolder = c.useStartFolder;
        sorvik::gConfig.startFolder = path(QStringLiteral("D"));
        kit::LogCapture log;
        WinSorvik::new_win(c.given);
        std::vector<WinSorvik *> wins = windowsOf<WinSorvik>();
        ASSERT_EQ(wins.size(), 1u);
        WinSorvik *win = wins[0];
        EXPECT_TRUE(win->isVisible());
        if (c.selected.isEmpty()) {
            // When nothing should be selected there is no state to wait for, so the test waits a
            // fixed time before checking.
            QTest::qWait(300);
            EXPECT_FALSE(win->treeView->selectedFile().exists()) << c.given.toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("XTreeView::expandRoot"))) << "the root is expanded";
        } else {
            EXPECT_TRUE(waitCurrent(win, c.selected)) << c.given.toStdString();
        }
        // Each case deletes its window so the next case again finds exactly one.
        delete win;
    }
}

TEST_F(MainWindowTest, NewWindowHereOpensAtTheEntry)
{
    WinSorvik *win = window();
    ASSERT_TRUE(select(win, path(QStringLiteral("C"))));
    win->on_open_new_win();
    std::vector<WinSorvik *> wins = windowsOf<WinSorvik>();
    ASSERT_EQ(wins.size(), 2u);
    WinSorvik *other = wins[0] == win ? wins[1] : wins[0];
    // The new window shares the node of the window it came from but starts with one history entry,
    // the selected C.
    EXPECT_EQ(other->getNodeWin(), win->getNodeWin()) << "the same window node";
    EXPECT_TRUE(waitCurrent(other, path(QStringLiteral("C"))));
    EXPECT_EQ(other->history.count(), 1);
    EXPECT_FALSE(other->navigationBar->btBack->isEnabled()) << "a new window starts without history";
}

TEST_F(MainWindowTest, WindowClosedLastWritesTheSharedNode)
{
    // The node's attribute is removed, so the first window falls back to the configured filter
    // bits, 32.
    m_node->removeAttrib(QStringLiteral("filterFlags"));
    sorvik::gConfig.filterBits = 32;
    WinSorvik *first = window();
    WinSorvik *second = window();
    EXPECT_EQ(first->filterBits.flags(), 32u) << "first start: the configured favourite";

    // Each window keeps its own bits, and closing writes them to the shared node. First writes 2 |
    // 128 = 130, then second writes 4 over it.
    first->filterBits.set_flags(2 | 128, true);
    first->close();
    EXPECT_EQ(m_node->getUInt(QStringLiteral("filterFlags"), 0), 2u | 128u);
    second->filterBits.set_flags(4, true);
    second->treeView->showHeaderDetails(true);
    second->close();
    EXPECT_EQ(m_node->getUInt(QStringLiteral("filterFlags"), 0), 4u) << "the window closed last wins";
    // Closing also stores the splitter and one tree view node holding one header entry.
    EXPECT_TRUE(m_node->containsNode_Type_Name(QStringLiteral("XSplitter"), QStringLiteral("splitter")));
    ASSERT_EQ(m_node->children_by_Type(QStringLiteral("XTreeView")).size(), 1);
    EXPECT_EQ(m_node->children_by_Type(QStringLiteral("XTreeView"))[0]->getCountTypedChildren(QStringLiteral("Header")), 1);

    WinSorvik *third = window();
    // A window made after the closes reads the 4 that was written last.
    EXPECT_EQ(third->filterBits.flags(), 4u) << "restored at the first appearance";
}

TEST_F(MainWindowTest, RootFolderAndTreeColours)
{
    sorvik::gConfig.flagUseRootFolder = true;
    // A root written as B/../B is stored back into the config as B's absolute path, and the tree
    // uses it as a partial root.
    sorvik::gConfig.root = path(QStringLiteral("B")) + QStringLiteral("/../B");
    WinSorvik *win = window();
    EXPECT_EQ(sorvik::gConfig.root, QFileInfo(path(QStringLiteral("B"))).absoluteFilePath());
    EXPECT_EQ(QDir(win->treeView->rootPath()), QDir(path(QStringLiteral("B"))));
    EXPECT_FALSE(win->treeView->is_root_path());
    EXPECT_TRUE(win->treeView->styleSheet().contains(QStringLiteral("#f3e7e3"))) << win->treeView->styleSheet().toStdString();

    // Changing the tree's root writes the new root into the config after a while, hence the wait.
    win->treeView->set_root_path(path(QStringLiteral("C")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QDir(sorvik::gConfig.root) == QDir(path(QStringLiteral("C"))); }, kit::kHangGuardMs))
        << "a root change in the tree is stored";
    delete win;

    // Both "/" and the non-existent "x" count as the whole-tree root, with the whole-tree colour.
    for (const QString &root : {QStringLiteral("/"), QStringLiteral("x")}) {
        sorvik::gConfig.root = root;
        WinSorvik *whole = window();
        EXPECT_TRUE(whole->treeView->is_root_path()) << root.toStdString();
        EXPECT_TRUE(whole->treeView->styleSheet().contains(QStringLiteral("#ffffff"))) << root.toStdString();
        delete whole;
    }

    // Under the dark style the partial root uses another tree colour, and colorTreeWhole takes its
    // dark value.
    kit::DarkStyleScope dark;
    sorvik::gConfig.root = path(QStringLiteral("B"));
    WinSorvik *darkWin = window();
    EXPECT_TRUE(darkWin->treeView->styleSheet().contains(QStringLiteral("#212245")));
    EXPECT_EQ(darkWin->colorTreeWhole.name(), QStringLiteral("#1d2125"));
}

// Each icon-only button of the tool row shows on the dark style's ground.
TEST_F(MainWindowTest, ToolRowIconsShowOnTheDarkGround)
{
    kit::DarkStyleScope dark;
    WinSorvik *win = window();
    const QColor ground(QStringLiteral("#31363b"));
    int checked = 0;
    for (const char *tip : {"Search for Files and Contents", "Bookmarks [ Alt + b]", "Collapse Tree",
             "Tree Views (Normal, Details, No Tree)", "Custom Applications", "Sorvik Configuration", "Help",
             "New Window", "Toggle Full Screen", "Hide to Tray Menu [ Alt + h ]"}) {
        qel::XButton *button = nullptr;
        // When several buttons share a tip, the last one with an icon is taken.
        for (qel::XButton *b : win->findChildren<qel::XButton *>())
            if (b->toolTip() == QLatin1String(tip) && !b->icon().isNull())
                button = b;
        ASSERT_NE(button, nullptr) << tip;
        // iconInk measures the icon against the ground colour; at least 12 is required.
        EXPECT_GE(kit::iconInk(button->icon(), ground), 12) << tip;
        ++checked;
    }
    // All ten tips must have been found and checked.
    EXPECT_EQ(checked, 10);
}

TEST_F(MainWindowTest, TreeTooltip)
{
    WinSorvik *win = window();
    const QString file = writeFile(QStringLiteral("k.bin"), QByteArray(1500, 'k'));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The modification time is set so the third line of the tooltip is fixed.
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4)), QFileDevice::FileModificationTime));
    }
    const QFileInfo info(file);
    win->treeView->listenerHoverFile.fire(info);
    // A file's tooltip has the path, the size and the time on three lines. A folder's tooltip is
    // its path in brackets.
    EXPECT_EQ(win->treeView->toolTip(), file + QStringLiteral("\n1.50 KB\n2024/01/02 - 03:04"));
    win->treeView->listenerHoverFile.fire(QFileInfo(path(QStringLiteral("A"))));
    EXPECT_EQ(win->treeView->toolTip(), QStringLiteral("[") + path(QStringLiteral("A")) + "]");

    // While Ctrl is held, hovering a file leaves the folder's tooltip unchanged. The modifier is
    // reset afterwards so it does not affect the next steps.
    qel::XTools::set_modifier(Qt::ControlModifier);
    win->treeView->listenerHoverFile.fire(info);
    EXPECT_EQ(win->treeView->toolTip(), QStringLiteral("[") + path(QStringLiteral("A")) + "]") << "Ctrl held";
    qel::XTools::set_modifier(0);

    // With the details header shown, the tooltip is only the path. With the hover info flag off,
    // it is empty.
    win->treeView->showHeaderDetails(true);
    win->treeView->listenerHoverFile.fire(info);
    EXPECT_EQ(win->treeView->toolTip(), file);
    sorvik::gConfig.flagTreeMouseOverInfo = false;
    win->treeView->listenerHoverFile.fire(info);
    EXPECT_TRUE(win->treeView->toolTip().isEmpty());
}

TEST_F(MainWindowTest, HiddenFiles)
{
    // The node's setting of false overrides whatever the config says.
    m_node->setBool(QStringLiteral("flagHiddenFiles"), false);
    WinSorvik *win = window();
    EXPECT_FALSE(win->treeView->is_hidden_files()) << "the node's setting";
    kit::LogCapture log;
    win->on_hidden_files(true);
    win->on_hidden_files(true);
    // Switching hidden files on a second time must not refresh the directory preview again. The
    // setting must reach the preview, the tree and the node.
    EXPECT_EQ(log.count(QStringLiteral("PreviewDir::refresh")), 1) << "switched on twice, refreshed once";
    EXPECT_TRUE(win->preview_dir()->is_hidden_files());
    EXPECT_TRUE(win->treeView->is_hidden_files());
    EXPECT_TRUE(m_node->getBool(QStringLiteral("flagHiddenFiles"), false));
    win->treeView->selectFile(path(QStringLiteral(".dot")), false);
    EXPECT_TRUE(waitCurrent(win, path(QStringLiteral(".dot")))) << "dot files appear";
}

TEST_F(MainWindowTest, QuitSavesVisibleAndHiddenWindows)
{
    QPointer<WinSorvik> shown = window();
    QPointer<WinSorvik> hidden = window();
    // The window sent to the tray must still be closed and saved by quit.
    hidden->hide();
    hidden->filterBits.set_flags(16, true);
    // The attribute is removed after the hidden window's change, so finding it afterwards shows
    // that quitting wrote the node.
    m_node->removeAttrib(QStringLiteral("filterFlags"));
    // quit_application runs from inside the event loop so it can end exec with 0. The guard ends
    // the loop with 99 if quitting hangs.
    QTimer::singleShot(0, []() { WinSorvik::quit_application(); });
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, []() { QCoreApplication::exit(99); });
    guard.start(kit::kHangGuardMs);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // Deferred deletions are run here so that windows closed by deleteLater leave their QPointers
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(hidden.isNull()) << "a window in the tray is closed too";
    EXPECT_TRUE(m_node->hasKey(QStringLiteral("filterFlags")));
}

TEST_F(MainWindowTest, QuitAnsweredNoClosesNothing)
{
    sorvik::gConfig.flagConfirmQuit = true;
    QPointer<WinSorvik> win = window();
    // quit_application blocks in the modal box, so the answer comes from a timer. An ASSERT inside
    // the lambda ends only the lambda.
    QTimer::singleShot(100, []() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Quit Sorvik"));
        EXPECT_EQ(box->text(), QStringLiteral("Do you want to quit Sorvik Application ?"));
        box->button(QMessageBox::No)->click();
    });
    kit::LogCapture log;
    WinSorvik::quit_application();
    EXPECT_TRUE(log.hasText(QStringLiteral("WinSorvik::quit_application - CANCEL")));
    EXPECT_FALSE(win.isNull());
    EXPECT_TRUE(win->isVisible());
}

} // namespace

namespace {

TEST_F(MainWindowTest, PreviewRoutingRefreshAndViewSwitch)
{
    WinSorvik *win = window();
    kit::LogCapture log;
    // Before anything is selected, refresh has no current preview to log, and asking for
    // thumbnails leaves the view bits at 0.
    win->on_refresh();
    win->set_dir_view(WinSorvik::DIR_VIEW_THUMBS);
    EXPECT_FALSE(log.contains(QStringLiteral("WinSorvik::on_refresh, prevCurr@"))) << "no preview chosen yet";
    EXPECT_EQ(win->dirViewBits.flags(), 0u);

    ASSERT_TRUE(select(win, path(QStringLiteral("a.txt"))));
    qel::PreviewAscii *text = win->container_preview->firstTextPreview();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(win->container_preview->currentWidget(), text->widget_preview()) << "a.txt shows as text";
    const int index = win->contextMain->current_index();
    ASSERT_GE(index, 0);

    // Cycling from the text viewer logs that it did nothing. Cycling from the tree moves the main
    // chooser to another preview.
    win->key_cycle_previews(&text->get_XTextView());
    EXPECT_TRUE(log.hasText(QStringLiteral("WinSorvik::key_cycle_previews, TextView-Result")));
    EXPECT_EQ(win->contextMain->current_index(), index) << "a text viewer cycles nothing";
    win->key_cycle_previews(win->treeView);
    EXPECT_NE(win->contextMain->current_index(), index) << "the tree's chooser cycles";
    win->select_preview(win->treeView, QStringLiteral("PreviewAscii"));
    EXPECT_EQ(win->container_preview->currentWidget(), text->widget_preview());
    // The path edit belongs to no preview context, so selecting a preview from it only logs that.
    win->select_preview(win->navigationBar->editPath, QStringLiteral("PreviewAscii"));
    EXPECT_TRUE(log.hasText(QStringLiteral("WinSorvik::select_preview - no contextFocus")));

    win->on_refresh();
    EXPECT_TRUE(log.contains(QStringLiteral("WinSorvik::on_refresh, prevCurr@")));

    // The thumbnails button toggles the view bits between 2 and 0, and the size panel follows
    // after a while.
    win->navigationBar->btThumbs->click();
    EXPECT_EQ(win->dirViewBits.flags(), 2u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return win->navigationBar->panelThumbSize->isVisible(); }, kit::kHangGuardMs));
    win->navigationBar->btThumbs->click();
    EXPECT_EQ(win->dirViewBits.flags(), 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return win->navigationBar->panelThumbSize->isHidden(); }, kit::kHangGuardMs));
}

TEST_F(MainWindowTest, ThumbnailSizeButtonsStepTheDirectoryPreview)
{
    WinSorvik *win = window();
    sorvik::PreviewDir *dir = win->preview_dir();
    ASSERT_NE(dir, nullptr);
    // Starting at 100, bigger gives 128 and smaller gives 90. At 256, on_thumb_size(true) leaves
    // the size at 256.
    dir->set_thumb_size(100);
    win->navigationBar->btBigger->click();
    EXPECT_EQ(dir->thumb_size(), 128);
    dir->set_thumb_size(100);
    win->navigationBar->btSmaller->click();
    EXPECT_EQ(dir->thumb_size(), 90);
    dir->set_thumb_size(256);
    win->on_thumb_size(true);
    EXPECT_EQ(dir->thumb_size(), 256);
}

TEST_F(MainWindowTest, EntriesThatGoAwayOrCannotBeListed)
{
    WinSorvik *win = window();
    const QString doomed = writeFile(QStringLiteral("doomed.txt"), "bye");
    ASSERT_TRUE(select(win, doomed));
    // The file is removed after being selected, so refresh, cycling, going up and both ways of
    // opening a details window meet an entry that is gone. No details window may appear.
    ASSERT_TRUE(QFile::remove(doomed));
    win->on_refresh();
    win->key_cycle_previews(win->treeView);
    win->on_navi_up();
    win->on_open_stand_alone_preview(QFileInfo(doomed));
    WinSorvik::open_stand_alone_preview(QFileInfo(doomed));
    EXPECT_TRUE(windowsOf<WinDetails>().empty());

    // A link loop and a folder without permissions are listed like any other.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("A")), path(QStringLiteral("A/loop"))));
    QDir().mkpath(path(QStringLiteral("locked/inner")));
    QFile::setPermissions(path(QStringLiteral("locked")), QFileDevice::Permissions());
    ASSERT_TRUE(select(win, path(QStringLiteral("A/loop"))));
    win->treeView->selectFile(path(QStringLiteral("locked/inner")), true);
    QTest::qWait(300);
    // The owner's rights are given back before the last selection, which must still work.
    QFile::setPermissions(path(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(select(win, path(QStringLiteral("B"))));
}

} // namespace

namespace {

TEST_F(MainWindowTest, HugeFileAndCrowdedFolderKeepTheWindowResponsive)
{
    const QString big = path(QStringLiteral("big.log"));
    // 2 << 30 bytes is 2 GiB, with only its first line written. Where sparse files cannot be made,
    // the test is skipped.
    if (!kit::makeSparseFile(big, std::int64_t(2) << 30, {{0, QByteArray("first line\n")}}))
        GTEST_SKIP() << "no sparse files here";
    WinSorvik *win = window();
    // A 2 GiB file shows at once, its rows come later: while it is chosen and
    // shown the GUI thread reads a few windows of it, through read calls or a
    // mapping, never the whole of it (the load in the background does). A
    // mapped read of the file on this thread would make 32768 faults and more.
    const bool readsCounted = kit::KernelCounter::presentOrSkip(kit::KernelCounter::ThreadIo);
    const std::int64_t readBefore = kit::threadReadBytes();
    const std::int64_t faultsBefore = kit::threadPageFaults();
    ASSERT_TRUE(select(win, big));
    if (readsCounted)
        EXPECT_LT(kit::threadReadBytes() - readBefore, std::int64_t(64) << 20);
    EXPECT_LT(kit::threadPageFaults() - faultsBefore, 8192);
    // The current preview must show the big file itself, not some earlier one.
    qel::Preview *shown = sorvik::ContextPreviews::currentPreview();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->file_info().absoluteFilePath(), QFileInfo(big).absoluteFilePath()) << "the file is shown";
    QElapsedTimer clock;

    const QString crowded = path(QStringLiteral("crowded"));
    ASSERT_TRUE(QDir().mkpath(crowded));
    // A hundred thousand empty files are made. The time to select the folder is measured apart
    // from the time to list it.
    for (int i = 0; i < 100000; ++i) {
        QFile f(crowded + QStringLiteral("/f%1").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    sorvik::PreviewDir *dir = win->preview_dir();
    ASSERT_NE(dir, nullptr);
    const std::int64_t entriesBefore = dir->entries_read();
    clock.start();
    ASSERT_TRUE(select(win, crowded));
    const qint64 selected = clock.elapsed();
    // The folder preview reads the folder on the pool; its rows arrive later.
    // On two loaded cores under AddressSanitizer the listing takes over a
    // minute (the tree lists the folder too). Its rows arrive at its end: the
    // entries it has read show that it goes on, and more than two readings of
    // the folder show that it goes round and would never end.
    const auto read = [&] { return dir->entries_read() - entriesBefore; };
    // The wait lasts as long as the listing keeps reading entries, judged against 100000. The
    // listing must end with exactly that many rows.
    EXPECT_TRUE(kit::waitForWhole([&] { return !dir->is_listing(); }, read, 100000, "entries read by the listing"));
    EXPECT_EQ(dir->table()->model()->rowCount(), 100000);
    ASSERT_TRUE(select(win, path(QStringLiteral("A"))));
    // The timings and the count of entries read are printed for information only; nothing is
    // asserted on them.
    std::printf("[ info ] folder of 100 000 entries selected in %lld ms, listed and left in %lld ms (%lld entries "
                "read)\n",
        static_cast<long long>(selected), static_cast<long long>(clock.elapsed()), static_cast<long long>(read()));
}

} // namespace
