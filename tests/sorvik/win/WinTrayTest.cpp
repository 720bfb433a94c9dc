/*
 * Tests the tray that the main windows share: its menu keeps three fixed entries, and below them
 * one entry per window that follows the window's show and hide. Closing a window removes its
 * entry, and the tray's repeating check ends the event loop once no window is left. Each test
 * builds its windows on one "Window" node with a temporary folder; teardown deletes the windows
 * and the tray singleton so the next test starts again. Two helpers run QCoreApplication::exec
 * under a single-shot guard, and the exit code tells what ended the loop.
 */
#include "win/WinSorvik.h"
#include "win/WinTray.h"

#include "config/WinSorvikConfig.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/XTimer.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XTools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using sorvik::WinSorvik;
using sorvik::WinTray;

namespace {

// Main windows on a node of their own, the tray deleted after each test.
class TrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is the place each window is set up on, and its path is part of the entry text
        // the tests compare.
        ASSERT_TRUE(m_dir.isValid());
        // As in the program: the tray decides when the program ends, not Qt.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        m_node = std::make_unique<qel::XNode>();
        m_node->setType(QStringLiteral("Window"));
    }
    void TearDown() override
    {
        // Deleting a window deletes the windows it owns (help, about), so
        // the list is held through guards, not raw pointers.
        QList<QPointer<QWidget>> windows;
        // The windows are collected before any are deleted, because a deletion changes the list of
        // top-level widgets.
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget> &w : windows)
            if (w && dynamic_cast<WinSorvik *>(w.data()))
                delete w.data();
        // Without this, the next test's WinTray::instance() would still hold entries from this
        // test's windows, and windowEntries() counts would be off.
        WinTray::delete_instance();
        // AboutPageFollowsTheLanguage switches to "de"; this puts English back for the texts later
        // tests compare.
        qel::XTools::lang = QStringLiteral("en");
    }

    WinSorvik *window(bool shown)
    {
        // The order matters: setupTray adds the window's menu entry (actionShow), and setUp gives
        // the entry its "SK <absolute path>" text.
        auto *win = new WinSorvik();
        win->setup(*qel::KernelGUI::kernelGui(), m_node.get());
        win->setupTray();
        win->setUp(m_dir.path());
        win->resize(400, 300);
        if (shown)
            win->show();
        // This lets posted updates of the tray menu arrive before the caller checks it.
        QCoreApplication::processEvents();
        return win;
    }

    // Runs the event loop until something ends it, at most `ms`; 99 when the limit ended it.
    static int runLoop(int ms)
    {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, []() { QCoreApplication::exit(99); });
        guard.start(ms);
        // exec returns whatever code exit was given, so 99 can only come from the guard.
        return QCoreApplication::exec();
    }

    // Runs the event loop until the tray has looked for the last window once
    // more, at most `ms`: 99 when the program still ran after that look, 0
    // when it quit, 98 when no look came.
    static int runLoopOverACheck(int ms)
    {
        // A return of -1 matches none of the codes the tests expect, so a tray without its check
        // timer fails the test instead of hanging.
        auto *check = WinTray::instance()->findChild<qel::XTimer *>();
        if (!check)
            return -1;
        // Queued: it comes after the check's own handler has run.
        const QMetaObject::Connection looked = QObject::connect(
            check, &QTimer::timeout, check, []() { QCoreApplication::exit(99); }, Qt::QueuedConnection);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, []() { QCoreApplication::exit(98); });
        guard.start(ms);
        const int code = QCoreApplication::exec();
        // The connection is dropped here, or a later loop would be ended by a check meant for this
        // one.
        QObject::disconnect(looked);
        return code;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<qel::XNode> m_node;
};

// The windows' entries sit below the three fixed entries and their separators.
QList<QAction *> windowEntries()
{
    // Three entries and three separators come first. With two windows there are 8 actions, and
    // mid(6) leaves the 2 window entries.
    return WinTray::instance()->menu()->actions().mid(6);
}

} // namespace

TEST_F(TrayTest, MenuHoldsTheFixedEntries)
{
    const QList<QAction *> actions = WinTray::instance()->menu()->actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Quit"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("New Window"));
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_EQ(actions[4]->text(), QStringLiteral("Reset Configuration"));
    EXPECT_TRUE(actions[5]->isSeparator());
    EXPECT_FALSE(WinTray::instance()->icon().isNull());
    EXPECT_FALSE(WinTray::instance()->iconShow().isNull());
    EXPECT_FALSE(WinTray::instance()->iconHide().isNull());
}

TEST_F(TrayTest, EntryFollowsShowAndHide)
{
    WinSorvik *win = window(true);
    const QList<QAction *> entries = windowEntries();
    ASSERT_EQ(entries.size(), 1);
    QAction *entry = entries[0];
    EXPECT_EQ(entry, win->actionShow.data());
    EXPECT_EQ(entry->text(), QStringLiteral("SK ") + QFileInfo(m_dir.path()).absoluteFilePath());
    // cacheKey compares icon identity. A shown window's entry bears the hide icon, and a hidden
    // one's entry bears the show icon.
    EXPECT_EQ(entry->icon().cacheKey(), WinTray::instance()->iconHide().cacheKey());

    win->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(entry->text(), QStringLiteral("SK ") + QFileInfo(m_dir.path()).absoluteFilePath());
    EXPECT_EQ(entry->icon().cacheKey(), WinTray::instance()->iconShow().cacheKey());

    entry->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(win->isVisible()) << "the entry of a hidden window shows it";
}

TEST_F(TrayTest, SecondSetupTrayIsRefused)
{
    WinSorvik *win = window(true);
    // The capture starts after the first setupTray, so it catches only the refused second call.
    kit::LogCapture log;
    win->setupTray();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("WindowBase::setupTray, actionShow already exists")));
    EXPECT_EQ(windowEntries().size(), 1);
}

TEST_F(TrayTest, ClosingRemovesTheEntry)
{
    window(true);
    WinSorvik *second = window(true);
    ASSERT_EQ(windowEntries().size(), 2);
    second->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(windowEntries().size(), 1);
}

TEST_F(TrayTest, ClosingTheOnlyWindowEndsTheLoop)
{
    WinSorvik *win = window(true);
    // The close is scheduled for 50 ms into the loop, so it is the tray's check inside exec that
    // sees no window left.
    QTimer::singleShot(50, win, [win]() { win->close(); });
    kit::LogCapture log;
    // The tray's own check ends the loop (0), not the limit (99), which only a hang reaches.
    EXPECT_EQ(runLoop(kit::kHangGuardMs), 0);
    EXPECT_TRUE(log.hasText(QStringLiteral("WinSorvik::quit_the_app")));
}

TEST_F(TrayTest, AHiddenOrASecondWindowKeepsTheProgram)
{
    kit::LogCapture log;
    WinSorvik *hidden = window(true);
    hidden->hide();
    // A hidden window still counts as a living window, so the check lets the loop run on.
    EXPECT_EQ(runLoopOverACheck(kit::kHangGuardMs), 99) << "a hidden window lets the program run on";

    WinSorvik *first = window(true);
    WinSorvik *second = window(true);
    hidden->close();
    first->close();
    EXPECT_EQ(runLoopOverACheck(kit::kHangGuardMs), 99) << "one of two windows closed";
    EXPECT_FALSE(log.hasText(QStringLiteral("WinSorvik::quit_the_app")));
    second->close();
    EXPECT_EQ(runLoop(kit::kHangGuardMs), 0);
}

TEST_F(TrayTest, HidingWithoutATrayCloses)
{
    // There is no tray on the offscreen platform, so hide_window must close the window instead of
    // leaving it unreachable. Sending the DeferredDelete events carries out the pending
    // deleteLater now.
    ASSERT_FALSE(WinTray::has_system_tray()) << "offscreen has no tray";
    QPointer<WinSorvik> win = window(true);
    win->hide_window();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull()) << "never an unreachable hidden window";
}

TEST_F(TrayTest, ResetAnsweredNoChangesNothing)
{
    window(true);
    // The box is answered from a timer that is set before the trigger. That way the click lands
    // while the modal box is up.
    QTimer::singleShot(100, []() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Reset Config"));
        EXPECT_EQ(box->text(),
            QStringLiteral("Reset Sorvik Configuration\nConfirm to bring Sorvik\nto initial state and restart program"));
        box->button(QMessageBox::No)->click();
    });
    WinTray::instance()->menu()->actions()[4]->trigger();
    // Only the limit ends this loop. A No answer neither quits nor schedules a restart.
    EXPECT_EQ(runLoop(1700), 99);
    EXPECT_FALSE(qel::Kernel::isRebootProgram());
}

TEST_F(TrayTest, AboutPageFollowsTheLanguage)
{
    WinSorvik *win = window(true);
    qel::XTools::lang = QStringLiteral("de");
    EXPECT_EQ(WinSorvik::help_page(), QStringLiteral(":/sk/html/index.de.html"));
    EXPECT_TRUE(QFile::exists(WinSorvik::help_page()));
    // The About window is whichever top-level widget appears after this snapshot.
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    win->aboutProgram();
    QCoreApplication::processEvents();
    bool shown = false;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (before.contains(w))
            continue;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("About Sorvik"));
        shown = true;
        w->close();
    }
    EXPECT_TRUE(shown);
}

TEST_F(TrayTest, IconPathFollowsTheStyle)
{
    // Under the dark style the icon is taken from the dark subfolder of the same resource tree.
    EXPECT_EQ(WinSorvik::icon_path(QStringLiteral("show.svg")),
        qel::XTools::isQelStyleDark() ? QStringLiteral(":/sk/icons/dark/show.svg") : QStringLiteral(":/sk/icons/show.svg"));
}
