// The main window closed as the window manager closes it (close() with
// WA_DeleteOnClose) while one of its menus, dialogs or drags runs: the program
// goes on, the window goes once the loop has returned, and its end-of-run save
// holds the session's values.
#include "MainWindowFixture.h"

#include "data/Bookmarks.h"
#include "find/FileResult.h"
#include "find/PanelResults.h"
#include "qel/XNode.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XTableViewClassic.h"
#include "win/NavigationBar.h"

#include <QApplication>
#include <QDrag>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace Bookmarks = sorvik::Bookmarks;
using sorvik::WinSorvik;

namespace {

enum class LoopKind { menu, dialog, drag };

struct MenuCase
{
    const char *name;
    LoopKind loop;
    bool bookmark;
    std::function<void(WinSorvik *win, const QFileInfo &file)> open;
};

bool loopUp(LoopKind loop, const QWidget *win)
{
    switch (loop) {
    case LoopKind::menu:
        return QApplication::activePopupWidget() != nullptr;
    case LoopKind::dialog:
        return QApplication::activeModalWidget() != nullptr;
    case LoopKind::drag:
        // The drag's object lives while it runs.
        return win->findChild<QDrag *>() != nullptr;
    }
    return false;
}

class WinClosedUnderMenu : public wintest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        wintest::MainWindowFixture::SetUp();
        Bookmarks::set_file_path(path(QStringLiteral("sorvik-bookmarks.bin")));
        Bookmarks::tree().clear();
    }
    void TearDown() override
    {
        Bookmarks::set_file_path(QString());
        Bookmarks::tree().clear();
        wintest::MainWindowFixture::TearDown();
    }

    // Opens the case's loop on a fresh main window and closes the window from
    // a timer inside it.
    void closeUnder(const MenuCase &c, const QFileInfo &file)
    {
        const std::uint32_t session = WinSorvik::FILTER_TIME | WinSorvik::FILTER_SIZE;
        Bookmarks::tree().clear();
        if (c.bookmark)
            Bookmarks::add_bookmark(QStringLiteral("D"), file.absolutePath());
        m_node->setUInt(QStringLiteral("filterFlags"), 0);
        m_node->setString(QStringLiteral("bounds"), QString());
        QPointer<WinSorvik> win(window());
        ASSERT_TRUE(win->testAttribute(Qt::WA_DeleteOnClose));
        win->filterBits.set_flags(session, false);
        bool deletedInside = false;
        QObject::connect(win, &QObject::destroyed, [&deletedInside] { deletedInside = true; });

        bool fired = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!win || !loopUp(c.loop, win))
                return;
            poll.stop();
            fired = true;
            win->close();
        });
        poll.start(5);
        // A loop the close left running would never end by itself.
        QTimer hung;
        hung.setSingleShot(true);
        QObject::connect(&hung, &QTimer::timeout, [] {
            if (QWidget *up = QApplication::activePopupWidget())
                up->close();
            if (QWidget *up = QApplication::activeModalWidget())
                up->close();
            QDrag::cancel();
        });
        hung.start(kit::kHangGuardMs);
        c.open(win, file);
        EXPECT_TRUE(hung.isActive()) << "the loop ran on under the closed window";
        poll.stop();
        ASSERT_TRUE(fired) << "the menu, dialog or drag never came up";
        EXPECT_FALSE(deletedInside) << "deleted under its own loop";
        // The held close is made again from the event loop once the code that
        // opened the loop has returned.
        EXPECT_TRUE(QTest::qWaitFor([&win] { return !win; }, kit::kHangGuardMs)) << "the window stayed";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The close-time save ran: the session's filter switches are kept.
        EXPECT_EQ(m_node->getUInt(QStringLiteral("filterFlags"), 0), session);
        EXPECT_FALSE(m_node->getString(QStringLiteral("bounds")).isEmpty());
    }
};

using WinClosedUnderDragXvfb = WinClosedUnderMenu;

TEST_F(WinClosedUnderMenu, EveryMenuAndDialogOfTheMainWindow)
{
    const QFileInfo file(writeFile("d/a.txt", "a"));
    const std::vector<MenuCase> cases = {
        {"tree", LoopKind::menu, false, [](WinSorvik *win, const QFileInfo &f) { win->on_contextMenu_treeView(f); }},
        {"right-hand list", LoopKind::menu, false,
            [](WinSorvik *win, const QFileInfo &f) { win->on_contextMenu_rightSide(f, nullptr); }},
        {"results", LoopKind::menu, false,
            [](WinSorvik *win, const QFileInfo &f) {
                WinSorvik::onContextMenu_rightSide_FileResults(win, sorvik::FileResult(qel::find::XRamLayer(), f));
            }},
        {"bookmarks", LoopKind::menu, true, [](WinSorvik *win, const QFileInfo &) { win->on_bookmarks(); }},
        {"configuration", LoopKind::menu, false, [](WinSorvik *win, const QFileInfo &) { win->on_config_menu(); }},
        {"filter", LoopKind::menu, false, [](WinSorvik *win, const QFileInfo &) { win->on_filter_menu(); }},
        {"history", LoopKind::menu, false,
            [](WinSorvik *win, const QFileInfo &) { win->navigationBar->show_history_menu(); }},
        {"no bookmarks message", LoopKind::dialog, false,
            [](WinSorvik *win, const QFileInfo &) { win->on_bookmarks(); }},
        {"bookmark editor", LoopKind::dialog, true,
            [](WinSorvik *win, const QFileInfo &) { win->on_edit_bookmarks(win); }},
        {"settings dialog", LoopKind::dialog, false, [](WinSorvik *win, const QFileInfo &) { win->on_config(); }},
    };
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(c.name);
        closeUnder(c, file);
    }
}

// Control-press on a row of the result list drags its file out of the
// program (a drag needs a display: a CTest entry of its own runs it under Xvfb).
TEST_F(WinClosedUnderDragXvfb, ResultRow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server of its own CTest entry";
    const QFileInfo file(writeFile("d/a.txt", "a"));
    closeUnder({"result row", LoopKind::drag, false,
                   [](WinSorvik *win, const QFileInfo &f) {
                       std::vector<sorvik::FileResult> results;
                       results.emplace_back(qel::find::XRamLayer(), f);
                       win->findResults->setFileResults(std::move(results));
                       win->show_results_panel();
                       qel::XTableViewClassic *table = win->findResults->table();
                       const QPoint row = table->visualRect(table->model()->index(0, 0)).center();
                       QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::ControlModifier, row);
                   }},
        file);
    EXPECT_FALSE(qel::XNestedLoop::dragRunning());
}

} // namespace
