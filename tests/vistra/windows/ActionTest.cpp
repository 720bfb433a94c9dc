/*
 * Tests for the action class and the standard actions a window installs. The first tests pin down
 * how trigger works: a callback runs in place of doAction and the listeners, listeners run in the
 * order they were added, an action that deletes itself mid-run stops there, and a delayed trigger
 * runs later on the GUI thread with the listeners it had when triggered. The window tests check
 * the ids and default keys of the standard actions, remapping them from the program's
 * configuration node, and hot keys replacing one another. The rest trigger single standard actions
 * and check their effect through window state, listener calls, captured log lines or, for the hard
 * quit, a death test.
 */
#include "vistra/windows/WindowKit.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/UserInput.h"

#include "qel/XNode.h"
#include "qel/vistra/ActionEscapeClose.h"
#include "qel/vistra/ActionFullScreen.h"
#include "qel/vistra/ActionHardQuitApplication.h"
#include "qel/vistra/ActionLineDebug.h"
#include "qel/vistra/ActionQuitApplication.h"
#include "qel/vistra/ActionShowPanelDebugLines.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTestWindow.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <csignal>
#include <map>
#include <thread>

#include <unistd.h>

using qel::XAction;

namespace {

// Logs doAction into a vector owned by the test, which must outlive the action because only a
// reference is kept.
struct RecordingAction : XAction
{
    // A null callback, so trigger falls back to doAction.
    explicit RecordingAction(std::vector<QString> &log)
        : XAction(nullptr, QString(), nullptr)
        , calls(log)
    {
    }
    RecordingAction(std::vector<QString> &log, std::function<void()> fn)
        : XAction(nullptr, QString(), std::move(fn))
        , calls(log)
    {
    }
    void doAction() override { calls.push_back(QStringLiteral("doAction")); }
    std::vector<QString> &calls;
};

// A callback takes over the whole run, so neither doAction nor the listeners fire; without one,
// doAction runs first and then each listener in the order added.
TEST(XAction, CallbackOrDoActionThenListeners)
{
    std::vector<QString> calls;
    RecordingAction withCallback(calls, [&calls] { calls.push_back(QStringLiteral("callback")); });
    withCallback += [&calls] { calls.push_back(QStringLiteral("listener")); };
    withCallback.trigger();
    // The listener added at 196 does not run.
    EXPECT_EQ(calls, std::vector<QString>{"callback"});

    calls.clear();
    RecordingAction plain(calls);
    // += hands back an id that -= takes to remove that listener.
    const unsigned first = plain += [&calls] { calls.push_back(QStringLiteral("first")); };
    plain += [&calls] { calls.push_back(QStringLiteral("second")); };
    plain.trigger();
    EXPECT_EQ(calls, (std::vector<QString>{"doAction", "first", "second"}));
    calls.clear();
    // -= succeeds once per id; an id already removed or never issued gives false.
    EXPECT_TRUE(plain -= first);
    EXPECT_FALSE(plain -= first);
    EXPECT_FALSE(plain -= 999u);
    plain.trigger();
    EXPECT_EQ(calls, (std::vector<QString>{"doAction", "second"}));
}

// A context menu's entry goes with its menu; when the menu is gone before the
// entry runs, the box that entry opens deletes it in the middle of its run.
TEST(XAction, DeletedByItsOwnRunEndsThere)
{
    // The action is deleted from inside its own run; trigger must not touch it afterwards, while
    // the rest of the lambda still runs because it uses only the test's locals.
    std::vector<QString> calls;
    XAction *byCallback = nullptr;
    byCallback = new XAction(nullptr, QString(), [&byCallback, &calls] {
        delete byCallback;
        calls.push_back(QStringLiteral("callback"));
    });
    byCallback->trigger();
    EXPECT_EQ(calls, std::vector<QString>{"callback"});

    calls.clear();
    XAction *byListener = new XAction(nullptr, QString(), nullptr);
    *byListener += [&byListener, &calls] {
        delete byListener;
        calls.push_back(QStringLiteral("first"));
    };
    *byListener += [&calls] { calls.push_back(QStringLiteral("second")); };
    byListener->trigger();
    // Listeners after the one that deleted the action are skipped.
    EXPECT_EQ(calls, std::vector<QString>{"first"});
}

TEST(XAction, DelayedRunUsesTheListenersOfTheTrigger)
{
    std::vector<QString> calls;
    RecordingAction action(calls);
    // With a delay set, trigger only schedules the run.
    action.setWaitAsync_Milliseconds(500);
    QThread *ranOn = nullptr;
    const unsigned id = action += [&calls, &ranOn] {
        calls.push_back(QStringLiteral("listener"));
        ranOn = QThread::currentThread();
    };
    QElapsedTimer clock;
    clock.start();
    action.trigger();
    // Nothing has run yet when trigger returns.
    EXPECT_TRUE(calls.empty());
    // The listener removed after the trigger still runs and the one added later does not, since
    // the run uses the listeners of the moment of the trigger.
    EXPECT_TRUE(action -= id);
    action += [&calls] { calls.push_back(QStringLiteral("added later")); };
    ASSERT_TRUE(QTest::qWaitFor([&calls] { return !calls.empty(); }, kit::kHangGuardMs));
    // 450 rather than 500 leaves room for timer slack.
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_EQ(calls, std::vector<QString>{"listener"});
    // The delayed run happens on the application's GUI thread.
    EXPECT_EQ(ranOn, QApplication::instance()->thread());
}

TEST(XAction, KeysAndTexts)
{
    XAction action(Qt::CTRL | Qt::Key_K, nullptr);
    EXPECT_EQ(action.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    // With no object name, toString(false) is empty and toString(true) still adds a space and the
    // keys in braces.
    EXPECT_EQ(action.toString(false), "");
    EXPECT_EQ(action.toString(true), " {Ctrl+K}");
    action.setObjectName(QStringLiteral("my.id"));
    // setHotKey returns the action itself, so calls can be chained.
    EXPECT_EQ(action.setHotKey(QStringLiteral("Ctrl+Shift+D")), &action);
    EXPECT_EQ(action.toString(true), "my.id {Ctrl+Shift+D}");
    action.setHotKey(QString());
    EXPECT_EQ(action.toString(true), "my.id {}");
    // F3 is set before each bad string so the check shows that an unparsable string actively
    // clears the shortcut.
    for (const char *bad : {"Ctrl+Bogus", "nonsense key", "+++"}) {
        action.setHotKey(Qt::Key_F3);
        action.setHotKey(QString::fromLatin1(bad));
        EXPECT_TRUE(action.shortcut().isEmpty()) << bad;
    }
    // A missing file leaves a null icon; a Qt resource path loads.
    action.set_icon_file(QStringLiteral("/no/such/icon.png"));
    EXPECT_TRUE(action.icon().isNull());
    action.set_icon_file(QStringLiteral(":/res/icons/ok-apply.png"));
    EXPECT_FALSE(action.icon().isNull());

    action.setString(QStringLiteral("from the GUI thread"));
    EXPECT_EQ(action.text(), "from the GUI thread");
    // setString from another thread reaches the text through the event loop, hence the wait.
    std::thread([&action] { action.setString(QStringLiteral("from a worker")); }).join();
    EXPECT_TRUE(QTest::qWaitFor([&action] { return action.text() == "from a worker"; }, kit::kHangGuardMs));
}

TEST(StandardActions, IdsAndKeysOfAWindow)
{
    TestMainWindow window;
    window.setCloseOnKeyEscape();
    // The sixteen named standard actions and their default keys in portable text; an empty string
    // means no key.
    const std::map<QString, QString> expected = {
        {"qel.win.about", "Alt+A"},
        {"qel.win.env", "Ctrl+Alt+E"},
        {"qel.win.help", "F1"},
        {"qel.win.control", "Ctrl+F1"},
        {"qel.win.debug", "Ctrl+Shift+D"},
        {"qel.tools.log.line.debug", "Ctrl+D"},
        {"qel.tools.log.line.info", "Ctrl+I"},
        {"qel.tools.stats", "Ctrl+P"},
        {"qel.win.panel.drawLines", "Ctrl+Alt+P"},
        {"qel.tools.log.console", "Ctrl+K"},
        {"qel.tools.log.window.pause", "Ctrl+Space"},
        {"qel.tools.log.window.toggle", "Ctrl+L"},
        {"qel.tools.log.clear", ""},
        {"qel.win.close2", "Ctrl+W"},
        {"qel.win.close", "Esc"},
        {"qel.win.fullScreen.toggle", "Ctrl+Shift+F"},
    };
    std::map<QString, QString> found;
    int unnamed = 0;
    for (QAction *action : window.actions()) {
        auto *x = dynamic_cast<XAction *>(action);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->getActionWidgetOwner(), &window);
        // Unnamed actions are counted apart, since the name is the map key.
        if (x->objectName().isEmpty()) {
            ++unnamed;
            continue;
        }
        found[x->objectName()] = x->shortcut().toString(QKeySequence::PortableText);
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(unnamed, 2); // quit and hard quit
    // Sixteen named plus two unnamed.
    EXPECT_EQ(window.actions().size(), 18);
    EXPECT_EQ(window.listActionNames().first(), "qel.tools.log.line.debug");
    EXPECT_EQ(window.actionByName(QString()), nullptr);
    EXPECT_EQ(window.actionByName(QStringLiteral("qel.win.help"))->shortcut(), QKeySequence(Qt::Key_F1));

    // An unknown id changes nothing and reports false.
    EXPECT_FALSE(window.replaceActionKey(QStringLiteral("no.such.id"), QStringLiteral("F5")));
    EXPECT_TRUE(window.replaceActionKey(QStringLiteral("qel.win.help"), Qt::Key_F5));
    EXPECT_EQ(window.actionByName(QStringLiteral("qel.win.help"))->shortcut(), QKeySequence(Qt::Key_F5));

    kit::LogCapture log;
    window.showActions(0);
    // The dump lists each action with its current keys, so help shows the F5 set above.
    EXPECT_TRUE(log.hasText(QStringLiteral("AbstractWindow, XActions-total:16")));
    EXPECT_TRUE(log.hasText(QStringLiteral("qel.win.help {F5}")));
}

TEST(StandardActions, RemapFromTheConfiguration)
{
    // The configuration holds one Action child per remap, with its name and keySequence; an empty
    // keySequence clears the key, an unknown name is ignored and actions not listed keep their
    // defaults.
    qel::XNode *actions = programNode()->createNode(QStringLiteral("ActionsGlobal"));
    qel::XNode *help = actions->createNode(QStringLiteral("Action"));
    help->setString(QStringLiteral("name"), QStringLiteral("qel.win.help"));
    help->setString(QStringLiteral("keySequence"), QStringLiteral("F2"));
    qel::XNode *stats = actions->createNode(QStringLiteral("Action"));
    stats->setString(QStringLiteral("name"), QStringLiteral("qel.tools.stats"));
    stats->setString(QStringLiteral("keySequence"), QString());
    qel::XNode *unknown = actions->createNode(QStringLiteral("Action"));
    unknown->setString(QStringLiteral("name"), QStringLiteral("not.a.window.action"));
    unknown->setString(QStringLiteral("keySequence"), QStringLiteral("F9"));

    TestMainWindow window;
    window.remapActionKeys();
    EXPECT_EQ(window.actionByName(QStringLiteral("qel.win.help"))->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_TRUE(window.actionByName(QStringLiteral("qel.tools.stats"))->shortcut().isEmpty());
    EXPECT_EQ(window.actionByName(QStringLiteral("qel.tools.log.line.debug"))->shortcut(),
        QKeySequence(Qt::CTRL | Qt::Key_D));
    // Removing the node again keeps the remap out of later tests, and the test below relies on its
    // absence.
    programNode()->removeNode(actions, true);
}

TEST(StandardActions, RemapWithoutActionsNodeWarns)
{
    kit::LogCapture log;
    TestMainWindow window;
    // Without an ActionsGlobal node, remapping logs a warning and changes nothing.
    window.remapActionKeys();
    EXPECT_TRUE(
        log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("AbstractWindow::remapActionKeys, nActions == nullptr")));
}

TEST(HotKeys, ASecondHotKeyReplacesTheFirst)
{
    kit::LogCapture log;
    QWidget widget;
    int first = 0;
    int second = 0;
    QPointer<XAction> a = qel::XTools::addHotKey(&widget, Qt::CTRL | Qt::Key_K, [&first] { ++first; });
    // The same key again on the same widget: the first action is taken off the widget with one log
    // line but stays alive, as the QPointer shows.
    XAction *b = qel::XTools::addHotKey(&widget, Qt::CTRL | Qt::Key_K, [&second] { ++second; });
    EXPECT_EQ(widget.actions(), QList<QAction *>{b});
    EXPECT_EQ(b->objectName(), "qel.hotkey");
    EXPECT_FALSE(a.isNull());
    EXPECT_EQ(
        log.count(QStringLiteral("XTools::addHotKey, old action 'qel.hotkey' bound to hotkey 'Ctrl+K' removed")), 1);
    b->trigger();
    // Only the newer callback runs for the shared key.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);

    // The window's hot-key method goes through the same path.
    TestMainWindow window;
    // Ctrl+K is the console action's default, so the window's hot-key method replaces that
    // standard action and its name no longer resolves.
    XAction *c = window.addHotKeyMethod(Qt::CTRL | Qt::Key_K, [] {});
    EXPECT_TRUE(window.actions().contains(c));
    EXPECT_EQ(window.actionByName(QStringLiteral("qel.tools.log.console")), nullptr);
}

TEST(StandardEffects, DebugLinesCount)
{
    kit::LogCapture log;
    QWidget owner;
    // Each trigger logs one command-level line carrying a running number.
    qel::ActionLineDebug action(&owner);
    QStringList expected;
    for (int i = 0; i < 3; ++i)
        action.trigger();
    const QStringList lines = log.texts(qel::LOG_LEVEL_COMMAND);
    ASSERT_EQ(lines.size(), 3);
    // The number is the word after "'debug line' ", so "... 'debug line' 7 ..." gives 7; only the
    // steps between lines are checked, not where the count starts.
    const auto number = [](const QString &line) {
        return line.section(QStringLiteral("'debug line' "), 1).section(QLatin1Char(' '), 0, 0).toInt();
    };
    EXPECT_EQ(number(lines[1]), number(lines[0]) + 1);
    EXPECT_EQ(number(lines[2]), number(lines[0]) + 2);
    EXPECT_TRUE(lines[0].startsWith("-------------------------[ command 'debug line' "));
}

TEST(StandardEffects, PanelDebugLinesTwiceRestoresTheFlag)
{
    TestMainWindow window;
    window.createContentPanel(true);
    window.show();
    kit::LogCapture log;
    // The flag is static; the test compares against the saved value so it holds whatever state
    // earlier tests left.
    const bool before = qel::XPanel::atomicFlagDrawDebugRect.load();
    qel::ActionShowPanelDebugLines action(&window);
    action.trigger();
    EXPECT_NE(qel::XPanel::atomicFlagDrawDebugRect.load(), before);
    EXPECT_EQ(qel::XPanel::colFrameDebug, QColor(Qt::black));
    action.trigger();
    EXPECT_EQ(qel::XPanel::atomicFlagDrawDebugRect.load(), before);
    // Each trigger refreshes all windows once, and each refresh reaches the content panel at least
    // once.
    EXPECT_EQ(log.countText(QStringLiteral("XMainWindow::refreshAllWindows")), 2);
    EXPECT_GE(log.countText(QStringLiteral("XContenPanel::refreshGUI")), 2);
}

TEST(StandardEffects, QuitClosesVisibleWindowsOnly)
{
    TestMainWindow visible;
    TestMainWindow hidden;
    int closedVisible = 0;
    int closedHidden = 0;
    visible.listenerClosed += [&closedVisible] { ++closedVisible; };
    hidden.listenerClosed += [&closedHidden] { ++closedHidden; };
    TestDialog dialog;
    dialog.show();
    visible.show();
    // Quit closes the visible main window only; the hidden one gets no close call and the dialog
    // stays open.
    qel::ActionQuitApplication quit(&visible);
    quit.trigger();
    EXPECT_FALSE(visible.isVisible());
    EXPECT_EQ(closedVisible, 1);
    EXPECT_EQ(closedHidden, 0);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(StandardEffects, EscapeAsksTheCloseDialog)
{
    TestMainWindow window;
    window.setCloseOnKeyEscape();
    int asked = 0;
    // The close dialog is asked on Escape; returning false keeps the window open.
    window.setCloseDialog([&asked](QWidget *) {
        ++asked;
        return false;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kit::kHangGuardMs));
    kit::keyToWindow(&window, Qt::Key_Escape);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isVisible());
    // Without a close dialog, Escape closes the window directly.
    window.setCloseDialog(nullptr);
    kit::keyToWindow(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(StandardEffects, FullScreenThroughTheWindowOrOnAWidget)
{
    TestMainWindow window;
    window.show();
    std::vector<bool> fired;
    window.listenerFullScreen += [&fired](bool on) { fired.push_back(on); };
    // Aimed at a content panel, the action switches the whole window and fires its full-screen
    // listener.
    qel::ActionFullScreen throughWindow(window.createContentPanel(true), QKeySequence());
    throughWindow.trigger();
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_EQ(fired, std::vector<bool>{true});

    kit::LogCapture log;
    QWidget plain;
    plain.show();
    // Aimed at a plain widget, each trigger toggles that widget itself and logs which way it went.
    qel::ActionFullScreen direct(&plain, QKeySequence());
    direct.trigger();
    EXPECT_TRUE(plain.isFullScreen());
    direct.trigger();
    EXPECT_FALSE(plain.isFullScreen());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_INFO, QStringLiteral("ActionFullScreen::doAction - to FULLSCREEN")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_INFO, QStringLiteral("ActionFullScreen::doAction - to NORMAL")));
}

TEST(StandardEffectsDeathTest, HardQuitCountsDownAndAborts)
{
    // The threadsafe style runs the child in a fresh process, which is what Qt's threads need.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // (.|\n)* lets the pattern span lines, since '.' does not match a newline; the countdown runs
    // from 3 down to 1 before SIGABRT.
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            QWidget owner;
            qel::ActionHardQuitApplication action(&owner);
            action.trigger();
        },
        ::testing::KilledBySignal(SIGABRT),
        "Hard quit application(.|\n)*Without saving config(.|\n)*waiting 3 sec now(.|\n)*waiting 1 sec now");
}

} // namespace
