// The main window closed as the window manager closes it (close() with
// WA_DeleteOnClose) while one of its menus or dialogs runs: the program goes
// on, the window goes once the loop has returned, and its end-of-run save
// holds the session's values.
#include "MainWindowFixture.h"

#include "data/Bookmarks.h"
#include "find/FileResult.h"
#include "qel/XNode.h"
#include "win/NavigationBar.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace Bookmarks = sorvik::Bookmarks;
using sorvik::WinSorvik;

namespace {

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
};

struct MenuCase
{
    const char *name;
    bool popup; // a menu, else a dialog
    bool bookmark;
    std::function<void(WinSorvik *win, const QFileInfo &file)> open;
};

TEST_F(WinClosedUnderMenu, EveryMenuAndDialogOfTheMainWindow)
{
    const QFileInfo file(writeFile("d/a.txt", "a"));
    const std::vector<MenuCase> cases = {
        {"tree", true, false, [](WinSorvik *win, const QFileInfo &f) { win->on_contextMenu_treeView(f); }},
        {"right-hand list", true, false,
            [](WinSorvik *win, const QFileInfo &f) { win->on_contextMenu_rightSide(f, nullptr); }},
        {"results", true, false,
            [](WinSorvik *win, const QFileInfo &f) {
                WinSorvik::onContextMenu_rightSide_FileResults(win, sorvik::FileResult(qel::find::XRamLayer(), f));
            }},
        {"bookmarks", true, true, [](WinSorvik *win, const QFileInfo &) { win->on_bookmarks(); }},
        {"configuration", true, false, [](WinSorvik *win, const QFileInfo &) { win->on_config_menu(); }},
        {"filter", true, false, [](WinSorvik *win, const QFileInfo &) { win->on_filter_menu(); }},
        {"history", true, false, [](WinSorvik *win, const QFileInfo &) { win->navigationBar->show_history_menu(); }},
        {"no bookmarks message", false, false, [](WinSorvik *win, const QFileInfo &) { win->on_bookmarks(); }},
        {"bookmark editor", false, true, [](WinSorvik *win, const QFileInfo &) { win->on_edit_bookmarks(win); }},
        {"settings dialog", false, false, [](WinSorvik *win, const QFileInfo &) { win->on_config(); }},
    };
    const std::uint32_t session = WinSorvik::FILTER_TIME | WinSorvik::FILTER_SIZE;
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(c.name);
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
            QWidget *up = c.popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
            if (!up || !win)
                return;
            poll.stop();
            fired = true;
            win->close();
        });
        poll.start(5);
        c.open(win, file);
        poll.stop();
        ASSERT_TRUE(fired) << "the menu or dialog never came up";
        EXPECT_FALSE(deletedInside) << "deleted under its own loop";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(win) << "the window stayed";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The close-time save ran: the session's filter switches are kept.
        EXPECT_EQ(m_node->getUInt(QStringLiteral("filterFlags"), 0), session);
        EXPECT_FALSE(m_node->getString(QStringLiteral("bounds")).isEmpty());
    }
}

} // namespace
