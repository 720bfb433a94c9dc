/*
 * Drives the log window of the GUI appender through its static entry points, its context menu,
 * mouse drags, keys and buttons, and checks what ends up in its model, widgets, the clipboard and
 * the saved XNode state. Each fixture test adds a fresh GUI appender to the logger, fills its
 * model with messages built by windowMessage, and usually opens the single window through shown().
 * TearDown deletes that window and removes the appender, so the next test starts without one.
 * Tests that must see the process end run themselves again as a child process through kit::runSelf
 * and check its exit code and output.
 */
#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/gui/PopupDriver.h"
#include "kit/gui/UserInput.h"
#include "vistra/kernelGui/KernelAccess.h"

#include "qel/AppenderConsole.h"
#include "qel/LogMessageString.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/ContentLogPanel.h"
#include "qel/vistra/KernelGUIConfig.h"
#include "qel/vistra/LoggerComponent.h"
#include "qel/vistra/ModelLogMessageGui.h"
#include "qel/vistra/RendererLine.h"
#include "qel/vistra/RendererModelLogMessages.h"
#include "qel/vistra/WindowMessage.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XRuntime.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XTestWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <ctime>

namespace {

using qel::AppenderGui;
using qel::ContentLogPanel;
using qel::LogMessage;
using qel::ModelLogMessageGui;
using qel::XLogWindow;
using qel::XNode;

// 14:03:07.123456 UTC, a Tuesday.
constexpr std::uint64_t kBase = (1700000000ull / 86400 * 86400 + 14 * 3600 + 3 * 60 + 7) * 1000000ull + 123456;

// Builds an INFO message unless a level is given. A null text becomes "text <seq>", so rows from
// fill read "text 0", "text 1" and so on; an empty but non-null QString is kept as it is.
LogMessage *windowMessage(std::uint32_t seq, std::uint64_t micros, const QString &text = QString(),
    std::uint32_t level = qel::LOG_LEVEL_INFO)
{
    auto *msg = new qel::LogMessageString(text.isNull() ? QStringLiteral("text %1").arg(seq) : text);
    msg->setSequenceNumber(seq);
    msg->setLogLevel(level);
    msg->setTime(qel::QelTime(micros));
    return msg;
}

// Row i of the test lists: times grow by i squared milliseconds, so every
// difference between two rows is its own.
std::uint64_t rowTime(int i) { return kBase + static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(i) * 1000u; }

// Builds a mouse event with both the local and the global position and delivers it with
// QApplication::sendEvent. That call is synchronous, so a test can check the widget's state on the
// very next line.
void send(QWidget *w, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The GUI appender in the logger, taking nothing from it: the window's lists
// hold exactly what a test appends, also after an earlier test started the
// logger, whose thread hands lines over late (the last ones of the test
// before, a widget's debug line). Times print in UTC.
class LogWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Time formatting goes through the C library's local time, so TZ must be set and tzset
        // called before any row is printed; TearDown undoes both.
        qputenv("TZ", "UTC");
        tzset();
        qel::Logger::setThreadIDMain();
        // createAppenderGui returns a base pointer; the dynamic_cast fails the test at once if it
        // returns no AppenderGui.
        appender = dynamic_cast<AppenderGui *>(qel::createAppenderGui());
        ASSERT_NE(appender, nullptr);
        appender->setEnabled(false);
        qel::Logger::getLogger()->addAppender(appender);
        // The model is cleared only after the appender is in the logger, and level mask and pause
        // are reset too, because the model's state can carry over from an earlier test.
        appender->getModel().clear();
        appender->getModel().setLevelMask(qel::LOG_LEVEL_ALL);
        appender->getModel().setPaused(false);
    }
    void TearDown() override
    {
        // The window is deleted before the appender leaves the logger. When no test showed a
        // window and get_LogWindow answers null, the delete does nothing.
        delete XLogWindow::get_LogWindow();
        qel::Logger::getLogger()->removeAppender(appender);
        appender->getModel().clear();
        // Restores the enabled flag that SetUp turned off, then drops the TZ override so later
        // code sees the normal zone.
        appender->setEnabled(true);
        qunsetenv("TZ");
        tzset();
    }

    ModelLogMessageGui &model() { return appender->getModel(); }
    // Appends rows 0 to rows-1 with sequence numbers equal to their row and times from rowTime.
    void fill(int rows)
    {
        for (int i = 0; i < rows; ++i)
            model().append(windowMessage(static_cast<std::uint32_t>(i), rowTime(i)));
    }
    // The window shown, painted once, its list at the top.
    XLogWindow *shown(int width = 760, int height = 500)
    {
        // Returns nullptr instead of asserting, so each caller decides with ASSERT_NE whether it
        // can go on.
        XLogWindow *w = XLogWindow::showLog(true, false);
        if (!w)
            return nullptr;
        w->resize(width, height);
        if (!QTest::qWaitForWindowExposed(w, kit::kHangGuardMs))
            return nullptr;
        // The scroll dimension is updated first, so the pane knows the row count before it scrolls
        // to the top. The repaint afterwards brings the list's painted-row values up to date.
        w->getLoggerComponent()->getScrollPane()->updateScrollDimension();
        w->getLoggerComponent()->getScrollPane()->scrollToPosV(0);
        list(w)->repaint();
        return w;
    }
    static qel::RendererModelLogMessages *list(XLogWindow *w) { return w->getLoggerComponent()->getScrollLogger(); }
    // The middle of a row, in the list's coordinates.
    static QPoint rowPoint(XLogWindow *w, int row)
    {
        // Row y is marginTop + (row - first) * (lineHeight + lineDist) + lineHeight / 2, with
        // first being the list's top row and never below 0. Example: with the list scrolled to 10,
        // row 14 lies four row pitches below the top margin. A row above the top gives a negative
        // y.
        const qel::RendererLine &line = *list(w)->rendererLine;
        const int first = std::max(0, list(w)->getPosV());
        return QPoint(100, line.marginTop + (row - first) * (line.lineHeight + line.lineDist) + line.lineHeight / 2);
    }

    AppenderGui *appender = nullptr;
};

// ---- showLog, the actions -----------------------------------------------------------------

TEST(LogWindowNoAppender, ShowLogAndTheActionsSaySoAndDoNothing)
{
    // Unlike the fixture tests, this one adds no GUI appender to the logger.
    qel::Logger::getLogger();
    ProgramNodeScope scope(QStringLiteral("test.logwindow"));
    testing::internal::CaptureStdout();
    // The console log prints this line with its number, time and thread in front. The three checks
    // below each expect it exactly once, once for every count of spaces between the "> " prefix
    // and the text.
    EXPECT_EQ(XLogWindow::showLog(true, true), nullptr);
    qel::XTestWindow window;
    window.actionByName(QStringLiteral("qel.tools.log.window.toggle"))->trigger();
    const QString out = QString::fromLocal8Bit(testing::internal::GetCapturedStdout().c_str());
    // Console lines come with the number, time and thread in front.
    EXPECT_EQ(out.count("> XLogWindow::showLog - no appender GUI\n"), 1) << qPrintable(out);
    EXPECT_EQ(out.count(">  XLogWindow::showLog - no appender GUI\n"), 1) << qPrintable(out);
    EXPECT_EQ(out.count(">   XLogWindow::showLog - no appender GUI\n"), 1) << qPrintable(out);
    EXPECT_TRUE(out.contains("AppenderGui is not enabled!")) << qPrintable(out);
    EXPECT_EQ(XLogWindow::get_LogWindow(), nullptr);
    EXPECT_FALSE(XLogWindow::isLogShown());
    // Without a window, pausing does not stick: isPause stays false.
    XLogWindow::setPause(true);
    EXPECT_FALSE(XLogWindow::isPause());
    XLogWindow::saveStateToXML(true);
    // Saving the state without a GUI appender adds nothing under the program node.
    EXPECT_EQ(scope.app->query(QStringLiteral("Testing")), nullptr) << "nothing written without a GUI appender";
}

TEST_F(LogWindowTest, ShowLogMakesTheWindowOnceAndRestoresItsBounds)
{
    testing::internal::CaptureStdout();
    XLogWindow *w = XLogWindow::showLog(true, false);
    ASSERT_NE(w, nullptr);
    // A second showLog call returns the same window; it does not build a new one.
    EXPECT_EQ(XLogWindow::showLog(true, false), w);
    const QString out = QString::fromLocal8Bit(testing::internal::GetCapturedStdout().c_str());
    // The creation line is expected exactly three times in the output captured across both calls.
    EXPECT_EQ(out.count("XLogWindow::showLog - create_growable XLogWindow"), 3) << qPrintable(out);
    EXPECT_TRUE(XLogWindow::isLogShown());
    EXPECT_EQ(w->windowTitle(), "Qel Logger");
    EXPECT_EQ(w->getName(), "log_window");
    EXPECT_FALSE(w->windowIcon().isNull());
    // Both buttons are null here; the exit test further down turns on the KernelGUIConfig flags to
    // get them.
    EXPECT_EQ(w->getContent()->buttonExit, nullptr);
    EXPECT_EQ(w->getContent()->buttonQuit, nullptr);

    w->setBounds(QRect(30, 40, 760, 420));
    const QRect before = w->getBounds();
    // The window is hidden and then resized while hidden; showing it again must bring back the
    // size it had before it was hidden (760 x 420), not 700 x 500.
    XLogWindow::showLog(false, false);
    EXPECT_FALSE(XLogWindow::isLogShown());
    w->resize(700, 500);
    XLogWindow::showLog(true, false);
    EXPECT_TRUE(XLogWindow::isLogShown());
    EXPECT_EQ(w->getBounds().size(), before.size());
    EXPECT_EQ(before.size(), QSize(760, 420));

    XLogWindow::setLogWinTitle(QStringLiteral("Qel Logger ( probe )"));
    EXPECT_EQ(w->windowTitle(), "Qel Logger ( probe )");
}

TEST_F(LogWindowTest, ShowLogWithSaveWritesTheWindowState)
{
    ProgramNodeScope scope(QStringLiteral("test.logwindow"));
    // With the save flag set, the window is shown, moved, hidden and shown once more, so the
    // second save records the new bounds in the AppenderGUI/LogWindow node.
    XLogWindow *w = XLogWindow::showLog(true, true);
    ASSERT_NE(w, nullptr);
    w->setBounds(QRect(20, 30, 770, 420));
    XLogWindow::showLog(false, false);
    XLogWindow::showLog(true, true);
    XNode *gui = qel::KernelGUI::kernelGui()->getCreateNodeXTools()->query(QStringLiteral("AppenderGUI"));
    ASSERT_NE(gui, nullptr);
    XNode *logWin = gui->query(QStringLiteral("LogWindow"));
    ASSERT_NE(logWin, nullptr);
    EXPECT_EQ(logWin->getQRect(QStringLiteral("bounds"), QRect()).size(), QSize(770, 420));
    EXPECT_TRUE(logWin->getBool(QStringLiteral("visible"), false));
    EXPECT_FALSE(logWin->getBool(QStringLiteral("alwaysOnTop"), true));
    // The saved logFilter must equal the level mask read from the checkboxes.
    EXPECT_EQ(gui->getUInt(QStringLiteral("logFilter"), 0), w->logLevelFromGui());
    EXPECT_NE(logWin->query(QStringLiteral("FormatTime")), nullptr);
}

TEST_F(LogWindowTest, ActionsToggleTheWindowPauseAndSwitchTheConsole)
{
    // A console appender on the stack gives the console action something to switch; it is taken
    // out of the logger at the end, before the object goes out of scope.
    qel::AppenderConsole console(true);
    qel::Logger::getLogger()->addAppender(&console);
    qel::XTestWindow window;
    auto action = [&window](const char *id) { return window.actionByName(QString::fromLatin1(id)); };
    ASSERT_NE(action("qel.tools.log.window.toggle"), nullptr);
    EXPECT_EQ(action("qel.tools.log.window.toggle")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_EQ(action("qel.tools.log.console")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    EXPECT_EQ(action("qel.tools.log.window.pause")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Space));

    const bool consoleOn = qel::Logger::getLogger()->IsConsoleAppenderEnabled();
    // The console action flips the logger's console flag, so two triggers return it to where it
    // started, whatever that was.
    action("qel.tools.log.console")->trigger();
    EXPECT_NE(qel::Logger::getLogger()->IsConsoleAppenderEnabled(), consoleOn);
    action("qel.tools.log.console")->trigger();
    EXPECT_EQ(qel::Logger::getLogger()->IsConsoleAppenderEnabled(), consoleOn);

    // The toggle action shows the window and hides it again; the window object stays, so the pause
    // checks below can still reach its content.
    action("qel.tools.log.window.toggle")->trigger();
    EXPECT_TRUE(XLogWindow::isLogShown());
    action("qel.tools.log.window.toggle")->trigger();
    EXPECT_FALSE(XLogWindow::isLogShown());

    ContentLogPanel *content = XLogWindow::get_LogWindow()->getContent();
    // The pause action and the pause button agree both ways: the static flag and the button's
    // checked state change together.
    action("qel.tools.log.window.pause")->trigger();
    EXPECT_TRUE(XLogWindow::isPause());
    EXPECT_TRUE(content->buttonPause->isChecked());
    action("qel.tools.log.window.pause")->trigger();
    EXPECT_FALSE(XLogWindow::isPause());
    EXPECT_FALSE(content->buttonPause->isChecked());

    fill(3);
    // The clear action empties the whole model, not just the rows that are visible.
    action("qel.tools.log.clear")->trigger();
    EXPECT_EQ(model().allCount(), 0u);
    qel::Logger::getLogger()->removeAppender(&console);
}

// ---- fromNode ---------------------------------------------------------------------------------

struct FromNodeRow
{
    const char *name;
    QStringList gui;    // attributes of AppenderGUI, "key=value"
    QStringList window; // attributes of LogWindow
    std::uint32_t loggerMask;
    // An empty expected rectangle means the row checks only the size 800 x 600, not the position.
    QRect bounds;       // expected; an empty one: only the size 800 x 600
    bool visible;
    bool onTop;
    // The level mask the window should read back, both from its checkboxes and from the model.
    unsigned filter;
    std::uint64_t maxMessages;
};

// Each entry is split at its first '='. Everything after that '=' becomes the value, so a value
// may itself contain '='.
void setAttributes(XNode *node, const QStringList &pairs)
{
    for (const QString &pair : pairs)
        node->setString(pair.section('=', 0, 0), pair.section('=', 1));
}

TEST_F(LogWindowTest, FromNodeReadsTheSavedState)
{
    const std::uint32_t all = qel::LOG_LEVEL_ALL;
    // Rows with no logFilter, with a negative size or with text that is not a number all end on
    // the defaults: filter 0x1FFE, 200000 messages and a window of 800 x 600. logFilter=18 is 0x12
    // in hex.
    const FromNodeRow rows[] = {
        {"defaults", {}, {}, all, QRect(), false, false, 0x1FFE, 200000},
        {"bounds visible on top", {"logFilter=18"}, {"bounds=10,20,770,420", "visible=true", "alwaysOnTop=true"},
            all, QRect(10, 20, 770, 420), true, true, 0x12, 200000},
        {"negative size", {"maxMessages=5000"}, {"bounds=-1,-1,-500,-500"}, all, QRect(), false, false, 0x1FFE, 5000},
        {"not numbers", {"logFilter=abc", "maxMessages=many"}, {"bounds=a,b,c,d"}, all, QRect(), false, false, 0x1FFE,
            200000},
        {"logger without debug", {}, {}, all & ~qel::LOG_LEVEL_DEBUG, QRect(), false, false, 0x1FFE, 200000},
    };
    for (const FromNodeRow &row : rows) {
        SCOPED_TRACE(row.name);
        // The logger's own level mask decides which level boxes are enabled. The last row removes
        // DEBUG there but leaves the window's filter at 0x1FFE.
        qel::Logger::setLogLevel(row.loggerMask);
        XNode gui;
        gui.setType(QStringLiteral("AppenderGUI"));
        setAttributes(&gui, row.gui);
        XNode *logWin = gui.createNode(QStringLiteral("LogWindow"));
        setAttributes(logWin, row.window);
        // The time format and the digits setting are written into the LogWindow node before
        // fromNode, so every row also checks that the options combos read them back.
        qel::Config_XLogWindow config;
        config.setTimeFormat(QStringLiteral("%M:%S"));
        config.afterComma = 2;
        config.toXNode(logWin);

        XLogWindow *w = XLogWindow::fromNode(&gui);
        ASSERT_NE(w, nullptr);
        ContentLogPanel *c = w->getContent();
        if (row.bounds.isEmpty())
            EXPECT_EQ(w->size(), QSize(800, 600));
        else
            EXPECT_EQ(w->getBounds(), row.bounds);
        EXPECT_EQ(w->isVisible(), row.visible);
        // fromNode copies the visible flag into the node's enabled flag.
        EXPECT_EQ(gui.isEnabled(false), row.visible);
        // The platform adds its decoration hints to what the window asks for.
        EXPECT_EQ(w->windowType(), Qt::Window);
        if (row.onTop)
            EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        else
            EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(c->buttonAlwaysOnTop->isChecked(), row.onTop);
        EXPECT_EQ(w->logLevelFromGui(), row.filter);
        EXPECT_EQ(model().levelMask(), row.filter);
        // levelBits maps checkbox index i to its level bit. Box i must be checked exactly when the
        // filter holds that bit, and enabled exactly when the logger's mask holds it.
        for (int i = 0; i < 12; ++i) {
            const unsigned bit = XLogWindow::levelBits()[static_cast<std::size_t>(i)];
            EXPECT_EQ(c->levelBox(i)->isChecked(), (row.filter & bit) != 0) << i;
            EXPECT_EQ(c->levelBox(i)->isEnabled(), (row.loggerMask & bit) != 0) << i;
        }
        EXPECT_EQ(c->comboTimeFormat->currentText(), "%M:%S");
        EXPECT_EQ(c->comboSecondFormat->currentIndex(), 2);
        EXPECT_EQ(model().maxMessages(), row.maxMessages);
        // The window keeps a pointer to the very node it was read from, not a copy of it.
        EXPECT_EQ(w->getNodeLogWindow(), logWin);
        // Each row's window is deleted before the next fromNode, since a second window from a node
        // ends the process, as the test further down shows.
        delete w;
    }
    // Puts the logger mask back to all levels, which the last row had narrowed.
    qel::Logger::setLogLevel(qel::LOG_LEVEL_ALL);

    // A huge rectangle is brought onto the screen.
    XNode gui;
        gui.setType(QStringLiteral("AppenderGUI"));
    gui.createNode(QStringLiteral("LogWindow"))->setString(QStringLiteral("bounds"), QStringLiteral("0,0,100000,100000"));
    XLogWindow *w = XLogWindow::fromNode(&gui);
    ASSERT_NE(w, nullptr);
    // The 100000 x 100000 bounds must not leave a zero-width window; only a positive width is
    // checked.
    EXPECT_GT(w->width(), 0);
}

TEST_F(LogWindowTest, FromNodeWithoutAppenderAnswersNull)
{
    // With the appender out of the logger, fromNode finds no GUI appender. TearDown's later
    // removal of the same appender then has nothing to remove.
    qel::Logger::getLogger()->removeAppender(appender);
    XNode gui;
        gui.setType(QStringLiteral("AppenderGUI"));
    gui.createNode(QStringLiteral("LogWindow"))->setBool(QStringLiteral("visible"), true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(XLogWindow::fromNode(&gui), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("XLogWindow::from_node, ERROR - NO GUI Appender"), std::string::npos) << out;
    EXPECT_TRUE(gui.isEnabled(false)) << "the enabled flag follows visible before the appender check";
}

// A second window from a node ends the process after five seconds.
TEST_F(LogWindowTest, SecondFromNodeExitsWith130AfterFiveSeconds)
{
    // In the child run, fromNode is called twice. _Exit(0) is only reached if the second call
    // returns, which the parent would see as exit code 0.
    if (kit::isChild()) {
        XNode gui;
        gui.setType(QStringLiteral("AppenderGUI"));
        XLogWindow::fromNode(&gui);
        XLogWindow::fromNode(&gui);
        std::_Exit(0);
    }
    QElapsedTimer timer;
    timer.start();
    const kit::ChildResult r = kit::runSelf(QStringLiteral("LogWindowTest.SecondFromNodeExitsWith130AfterFiveSeconds"));
    EXPECT_EQ(r.exitCode, 130) << r.out.constData() << r.err.constData();
    EXPECT_TRUE(r.out.contains("XLogWindow::from_node, ERROR - logWin already exist - exit in 5 sec")) << r.out.constData();
    // The check allows 100 ms below the five seconds from the printed message.
    EXPECT_GE(timer.elapsed(), 4900);
}

// ---- selection, time between rows -----------------------------------------------------------------

TEST_F(LogWindowTest, DragMeasuresTheTimeBetweenRows)
{
    fill(12);
    XLogWindow *w = shown();
    ASSERT_NE(w, nullptr);
    ContentLogPanel *c = w->getContent();
    QWidget *l = list(w);
    // rowPoint and the row numbers below assume the list is at its top.
    ASSERT_EQ(list(w)->getPosV(), 0);

    // A left press on row 3 selects that one message and records 3 as the press row.
    send(l, QEvent::MouseButtonPress, rowPoint(w, 3), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(w->getPressRow(), 3);
    EXPECT_EQ(model().selectedMessages().size(), 1u);
    // A move with the left button held, no button changing, extends the selection to rows 3 to 7,
    // which is five messages.
    send(l, QEvent::MouseMove, rowPoint(w, 7), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(w->getCurrentRow(), 7);
    EXPECT_EQ(model().selectedMessages().size(), 5u);
    // The field expected for the whole span is (49 - 9) ms = "0.040000"; the one for the last
    // step, rows 6 to 7, is (49 - 36) ms = "0.013000". Both are printed in seconds with six
    // digits.
    const QString all = QString::asprintf("%.6f", static_cast<double>(rowTime(7) - rowTime(3)) / 1e6);
    const QString one = QString::asprintf("%.6f", static_cast<double>(rowTime(7) - rowTime(6)) / 1e6);
    // The fields are waited for instead of read at once, because they may be filled after the
    // mouse events have been handled.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return c->editDeltaAll->text() == all && c->editDeltaOne->text() == one; }, kit::kHangGuardMs))
        << "the fields never showed the times of the drag down";
    EXPECT_EQ(c->editDeltaAll->text(), all);
    EXPECT_EQ(c->editDeltaOne->text(), one);
    EXPECT_EQ(all, "0.040000");
    send(l, QEvent::MouseButtonRelease, rowPoint(w, 7), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(w->isAutoScrolling());

    // Upwards the same two differences.
    send(l, QEvent::MouseButtonPress, rowPoint(w, 9), Qt::LeftButton, Qt::LeftButton);
    send(l, QEvent::MouseMove, rowPoint(w, 4), Qt::NoButton, Qt::LeftButton);
    const QString allUp = QString::asprintf("%.6f", static_cast<double>(rowTime(9) - rowTime(4)) / 1e6);
    const QString oneUp = QString::asprintf("%.6f", static_cast<double>(rowTime(4) - rowTime(3)) / 1e6);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return c->editDeltaAll->text() == allUp && c->editDeltaOne->text() == oneUp; }, kit::kHangGuardMs))
        << "the fields never showed the times of the drag up";
    EXPECT_EQ(c->editDeltaAll->text(), allUp);
    EXPECT_EQ(c->editDeltaOne->text(), oneUp);

    // A middle press clears the selection and the fields.
    send(l, QEvent::MouseButtonPress, rowPoint(w, 5), Qt::MiddleButton, Qt::MiddleButton);
    EXPECT_TRUE(model().selectedMessages().empty());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return c->editDeltaAll->text().isEmpty() && c->editDeltaOne->text().isEmpty(); }, kit::kHangGuardMs))
        << "the fields kept " << qPrintable(c->editDeltaAll->text()) << " and " << qPrintable(c->editDeltaOne->text());

    // Below the rows: nothing selected, nothing opened.
    send(l, QEvent::MouseButtonPress, rowPoint(w, 40), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(w->getPressRow(), -1);
    EXPECT_TRUE(model().selectedMessages().empty());
    send(l, QEvent::MouseButtonDblClick, rowPoint(w, 40), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(w->findChildren<qel::WindowMessage *>().isEmpty());
}

TEST_F(LogWindowTest, DraggingNearTheBottomScrollsUntilRelease)
{
    fill(200);
    // Wide enough for the bottom bar in one row: the list's height below is that of such a window.
    XLogWindow *w = shown(1000, 500);
    ASSERT_NE(w, nullptr);
    qel::XScrollPane *pane = w->getLoggerComponent()->getScrollPane();
    pane->scrollToPosV(0);
    list(w)->repaint();
    QWidget *l = list(w);
    // Only the rows painted at the top are used; with 200 rows the list can scroll further in both
    // directions.
    const int last = list(w)->getLastPaintedRow();
    ASSERT_GT(last, 5);

    send(l, QEvent::MouseButtonPress, rowPoint(w, 2), Qt::LeftButton, Qt::LeftButton);
    // The last painted row, but not within 50 pixels of the bottom: no scrolling.
    const QPoint lastRow = rowPoint(w, last);
    // This check only runs when the last painted row lies more than 50 pixels above the bottom of
    // the logger component, since only then may such a move leave auto-scroll off.
    if (lastRow.y() <= w->getLoggerComponent()->height() - 50) {
        send(l, QEvent::MouseMove, lastRow, Qt::NoButton, Qt::LeftButton);
        EXPECT_FALSE(w->isAutoScrolling());
    }
    // Twelve pixels above the list's bottom edge is inside the bottom zone. The current row clamps
    // to the last painted row, and downward auto-scroll starts.
    send(l, QEvent::MouseMove, QPoint(100, l->height() - 12), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(w->getCurrentRow(), last);
    EXPECT_TRUE(w->isAutoScrolling());
    EXPECT_TRUE(w->isAutoScrollDown());
    // Scrolling runs on its own after the move, so the test waits until the pane has moved at
    // least two rows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->getPosV() >= 2; }, kit::kHangGuardMs))
        << "the list never scrolled down: " << pane->getPosV();
    send(l, QEvent::MouseButtonRelease, QPoint(100, l->height() - 12), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(w->isAutoScrolling());
    const int stopped = pane->getPosV();
    // Once the button is released, the position must stay the same over 250 ms; this shows the
    // scrolling stopped rather than merely slowed.
    QTest::qWait(250);
    EXPECT_EQ(pane->getPosV(), stopped);

    // The first painted row scrolls up.
    list(w)->repaint();
    // The repaint brings the first painted row up to date after the scroll. Dragging from three
    // rows below it up onto it starts upward auto-scroll.
    send(l, QEvent::MouseButtonPress, rowPoint(w, list(w)->getFirstPaintedRow() + 3), Qt::LeftButton, Qt::LeftButton);
    send(l, QEvent::MouseMove, rowPoint(w, list(w)->getFirstPaintedRow()), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(w->isAutoScrolling());
    EXPECT_FALSE(w->isAutoScrollDown());
    send(l, QEvent::MouseButtonRelease, QPoint(100, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(w->isAutoScrolling());
}

// ---- clipboard --------------------------------------------------------------------------------------

QString clipboard() { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }

// Opens the context menu on a row (or by the Menu key on the window with a
// negative row, for the widget a click left the focus on) and triggers the
// entry with the text; the entries seen. `place` gets where the menu opened.
QStringList contextMenu(XLogWindow *w, int row, const QString &entry, QRect *place = nullptr)
{
    QStringList seen;
    // The driver's callback lists every entry, "-" for a separator, and triggers the one whose
    // text matches. When no entry matches, it only lists them.
    kit::PopupDriver driver([&seen, &entry, place](QMenu &menu) {
        if (place)
            *place = menu.geometry();
        for (QAction *a : menu.actions()) {
            seen << (a->isSeparator() ? QStringLiteral("-") : a->text());
            if (a->text() == entry)
                a->trigger();
        }
    });
    QWidget *l = w->getLoggerComponent()->getScrollLogger();
    if (row < 0) {
        // With a negative row the Menu key goes to the window, and the menu opens where the
        // focused list puts it.
        kit::menuKeyToWindow(l);
        return seen;
    }
    const qel::RendererLine &line = *w->getLoggerComponent()->getScrollLogger()->rendererLine;
    // The press lands 5 pixels below the top of the row, using lineHeight alone and no scroll
    // offset, so it aims at the right row only while the list is at its top.
    send(l, QEvent::MouseButtonPress, QPoint(100, line.marginTop + row * line.lineHeight + 5), Qt::RightButton,
        Qt::RightButton);
    return seen;
}

TEST_F(LogWindowTest, ClipboardTextsByteForByte)
{
    model().append(windowMessage(1, kBase, QStringLiteral("first line")));
    model().append(windowMessage(2, kBase + 1000, QStringLiteral("second")));
    model().append(windowMessage(3, kBase + 2000, QStringLiteral("third")));
    XLogWindow *w = shown();
    ASSERT_NE(w, nullptr);
    // Sets the format to hours, minutes and seconds with afterComma 1. In the expected strings
    // this shows three fraction digits, so kBase + 1000 µs prints as ",124".
    w->getConfig();
    w->getTheConfig().setTimeFormat(QStringLiteral("%H:%M:%S"));
    w->getTheConfig().afterComma = 1;
    const QString p1 = "[000001] [INFO#] [14:03:07,123] [000000]  first line";
    const QString p2 = "[000002] [INFO#] [14:03:07,124] [000000]  second";
    const QString p3 = "[000003] [INFO#] [14:03:07,125] [000000]  third";
    ContentLogPanel *c = w->getContent();

    // Nothing selected: no menu.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // With no selection a right click opens no menu, and the entry list comes back empty.
    EXPECT_TRUE(contextMenu(w, 0, QString()).isEmpty());

    struct Row
    {
        const char *name;
        int first, last;   // the selected rows
        QString entry;     // a context-menu entry, or "All" / "Sel"
        QString expected;
    };
    // Menu copies join the selected messages with "\n" and no newline at the end. The All and Sel
    // buttons put a newline after every line. "whole" copies the full formatted row instead of the
    // text alone.
    const Row rows[] = {
        {"copy message", 1, 1, "copy message", "second"},
        {"copy whole message", 1, 1, "copy whole message", p2},
        {"copy 3 messages", 0, 2, "copy 3 messages", "first line\nsecond\nthird"},
        {"copy 3 messages (whole)", 0, 2, "copy 3 messages (whole)", p1 + "\n" + p2 + "\n" + p3},
        {"All", 1, 1, "All", p1 + "\n" + p2 + "\n" + p3 + "\n"},
        {"Sel of two", 0, 1, "Sel", p1 + "\n" + p2 + "\n"},
        {"Sel of one", 2, 2, "Sel", p3 + "\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // Each row selects only its own range first, so what a row copies depends on nothing that
        // an earlier row selected.
        model().selectRange(row.first, row.last, true);
        if (row.entry == "All") {
            QTest::mouseClick(c->buttonCopyAll, Qt::LeftButton);
        } else if (row.entry == "Sel") {
            QTest::mouseClick(c->buttonCopySel, Qt::LeftButton);
        } else {
            const QStringList seen = contextMenu(w, row.first, row.entry);
            // A single selected message gets four entries. Several get two, with the count in
            // their text.
            if (row.first == row.last)
                EXPECT_EQ(seen, QStringList({"showInfo message", "-", "copy message", "copy whole message"}));
            else
                EXPECT_EQ(seen, QStringList({"copy 3 messages", "copy 3 messages (whole)"}));
        }
        EXPECT_EQ(clipboard(), row.expected);
    }

    // One line listed: "All" still copies it.
    model().setLevelMask(qel::LOG_LEVEL_ERROR);
    model().append(windowMessage(4, kBase, QStringLiteral("only"), qel::LOG_LEVEL_ERROR));
    QTest::mouseClick(c->buttonCopyAll, Qt::LeftButton);
    EXPECT_EQ(clipboard(), "[000004] [ERROR] [14:03:07,123] [000000]  only\n");
}

// After a click on the list the Menu key, sent to the window, opens the
// selection's menu, as the right button does, just below its first message,
// or below the top row when PageDown has moved that out of sight.
TEST_F(LogWindowTest, TheMenuKeyOpensTheSelectionsMenuAtIt)
{
    fill(80);
    XLogWindow *w = shown();
    ASSERT_NE(w, nullptr);
    // Scrolls to row 10, so the rows used below are not at the top and rowPoint must count from
    // the top row.
    w->getLoggerComponent()->getScrollPane()->scrollToPosV(10);
    ASSERT_EQ(list(w)->getPosV(), 10);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The middle button takes the selection away.
    kit::clickAsUser(list(w), rowPoint(w, 14), Qt::MiddleButton);
    ASSERT_EQ(QApplication::focusWidget(), list(w)) << "the click leaves the keyboard on the list";
    EXPECT_TRUE(contextMenu(w, -1, QString()).isEmpty()) << "nothing selected: no menu";
    struct Row
    {
        const char *name;
        int clicked;
        bool pageDown;
    };
    const Row rows[] = {
        {"selected on screen", 14, false},
        {"selected above the top", 12, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        w->getLoggerComponent()->getScrollPane()->scrollToPosV(10);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        kit::clickAsUser(list(w), rowPoint(w, row.clicked));
        ASSERT_EQ(QApplication::focusWidget(), list(w)) << "the click leaves the keyboard on the list";
        ASSERT_EQ(model().selectedMessages().size(), 1u);
        // The menu is expected under the clicked row. After PageDown it is expected under the new
        // top row, because the selected row has left the screen.
        int placedAt = row.clicked; // the row the menu opens under
        if (row.pageDown) {
            kit::keyToWindow(list(w), Qt::Key_PageDown);
            // PageDown moves the view by one screen less one row: from 10 to 10 + lines per screen
            // - 1.
            EXPECT_EQ(list(w)->getPosV(), 10 + static_cast<int>(list(w)->getLinesPerClientRect()) - 1)
                << "the last row on screen becomes the first";
            ASSERT_GT(list(w)->getPosV(), row.clicked);
            placedAt = list(w)->getPosV();
        }
        QRect menuAt;
        const QStringList seen = contextMenu(w, -1, QStringLiteral("copy message"), &menuAt);
        EXPECT_EQ(seen, QStringList({"showInfo message", "-", "copy message", "copy whole message"}));
        // The clipboard shows the clicked row's text, which shows the menu acts on the selection
        // and not on the row it opened under.
        EXPECT_EQ(clipboard(), QStringLiteral("text %1").arg(row.clicked));
        const QPoint mid = rowPoint(w, placedAt);
        const qel::RendererLine &line = *list(w)->rendererLine;
        // The rectangle covers the target row across the list's width, in global coordinates, one
        // pixel taller than the row; the menu's top-left corner must fall inside it.
        const QRect under(list(w)->mapToGlobal(QPoint(0, mid.y() - line.lineHeight / 2)), QSize(list(w)->width(), line.lineHeight + 1));
        EXPECT_TRUE(under.contains(menuAt.topLeft())) << "the menu at " << menuAt.x() << "," << menuAt.y()
                                                      << ", away from the row at " << under.x() << "," << under.y();
    }
}

// ---- options, pause, clear ---------------------------------------------------------------------------------

TEST_F(LogWindowTest, ApplyTakesTheFormatsAndSavesThem)
{
    ProgramNodeScope scope(QStringLiteral("test.logwindow"));
    model().append(windowMessage(1, kBase, QStringLiteral("one")));
    // The second message lies exactly one day after the first: 86400 s in microseconds. With a
    // weekday format the first prints Tuesday and the second Wednesday.
    model().append(windowMessage(2, kBase + 86400000000ull, QStringLiteral("two")));
    XLogWindow *w = shown();
    ASSERT_NE(w, nullptr);
    ContentLogPanel *c = w->getContent();
    EXPECT_FALSE(w->getOptionsPanel()->isVisible());
    XLogWindow::get_LogWindow()->findChildren<qel::XButton *>();
    qel::XButton *options = nullptr;
    qel::XButton *apply = nullptr;
    // The options and Apply buttons are found by their text.
    for (qel::XButton *b : w->findChildren<qel::XButton *>()) {
        if (b->text() == "options")
            options = b;
        if (b->text() == "Apply")
            apply = b;
    }
    ASSERT_TRUE(options && apply);
    QTest::mouseClick(options, Qt::LeftButton);
    EXPECT_TRUE(w->getOptionsPanel()->isVisible());
    const QStringList formats = XLogWindow::timeFormats();
    EXPECT_EQ(c->comboTimeFormat->items(), std::vector<QString>(formats.begin(), formats.end()));
    EXPECT_EQ(formats.size(), 5);
    EXPECT_EQ(c->comboSecondFormat->count(), 3);

    // Picks a format with the day name and fraction choice 1; neither counts until Apply is
    // clicked.
    c->comboTimeFormat->item_select(QStringLiteral("%A-%H:%M:%S"), false);
    c->comboSecondFormat->setCurrentIndex(1, false);
    EXPECT_TRUE(options->isChecked());
    QTest::mouseClick(apply, Qt::LeftButton);
    // Apply closes the panel and clears the options button's check. The clicks after it show a
    // single click opens and closes the panel again.
    EXPECT_FALSE(w->getOptionsPanel()->isVisible());
    EXPECT_FALSE(options->isChecked()) << "lit only while the panel shows";
    QTest::mouseClick(options, Qt::LeftButton);
    EXPECT_TRUE(w->getOptionsPanel()->isVisible()) << "one click opens it again";
    EXPECT_TRUE(options->isChecked());
    QTest::mouseClick(options, Qt::LeftButton);
    EXPECT_FALSE(w->getOptionsPanel()->isVisible());
    EXPECT_STREQ(w->getConfig().timeFormat, "%A-%H:%M:%S");
    EXPECT_EQ(w->getConfig().afterComma, 1);
    const qel::RendererLine &line = *list(w)->rendererLine;
    // rowText is asked for the formatted row directly, so the format is checked without painting.
    EXPECT_TRUE(line.rowText(model().messageAt(0), 0, 200).contains("[Tuesday-14:03:07,123]"))
        << qPrintable(line.rowText(model().messageAt(0), 0, 200));
    EXPECT_TRUE(line.rowText(model().messageAt(1), 0, 200).contains("[Wednesday-14:03:07,123]"));
    // Apply also writes format and afterComma into the LogWindow/FormatTime node under the
    // appender's node.
    XNode *time = w->getNodeAppenderGui()->query(QStringLiteral("LogWindow/FormatTime"));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->getString(QStringLiteral("format")), "%A-%H:%M:%S");
    EXPECT_EQ(time->getString(QStringLiteral("afterComma")), "1");

    // A pattern of 255 characters is not taken; the fraction and the rest are.
    c->comboTimeFormat->addItem(QString(255, QLatin1Char('x')));
    c->comboTimeFormat->setCurrentIndex(c->comboTimeFormat->count() - 1, false);
    c->comboSecondFormat->setCurrentIndex(2, false);
    w->getOptionsPanel()->show();
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_STREQ(w->getConfig().timeFormat, "%A-%H:%M:%S");
    EXPECT_EQ(w->getConfig().afterComma, 2);
    EXPECT_FALSE(w->getOptionsPanel()->isVisible());
    EXPECT_EQ(time->getString(QStringLiteral("afterComma")), "2");
}

// ---- layout and keys ---------------------------------------------------------------------------------------

namespace {

// Returns the first button with exactly this text, or nullptr when there is none.
qel::XButton *barButton(XLogWindow *w, const QString &text)
{
    for (qel::XButton *b : w->findChildren<qel::XButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Empty when every widget shows inside the window and none covers another.
QString overlaps(QWidget *window, const std::vector<QWidget *> &widgets)
{
    // Each widget's rectangle is mapped into the window's coordinates, so widgets in different
    // parent layouts can be compared.
    const auto rectOf = [window](QWidget *x) { return QRect(x->mapTo(window, QPoint(0, 0)), x->size()); };
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        QWidget *a = widgets[i];
        // A hidden widget counts as outside the window. The first problem found is returned, named
        // by class for a widget outside, or by the two list indexes for an overlap.
        if (!a->isVisible() || !window->rect().contains(rectOf(a)))
            return QStringLiteral("%1 outside the window").arg(a->objectName() + a->metaObject()->className());
        for (std::size_t k = i + 1; k < widgets.size(); ++k) {
            if (rectOf(a).intersects(rectOf(widgets[k])))
                return QStringLiteral("%1 on %2").arg(i).arg(k);
        }
    }
    return QString();
}

} // namespace

// At the default width and at a small screen's, the bottom bar and the open
// options panel show all their controls inside the window, none on another.
TEST_F(LogWindowTest, BarAndOptionsFitTheDefaultAndASmallWidth)
{
    // Both widths run with the same window, which shown() resizes each time; the options panel is
    // closed again at the end of each pass.
    for (const int width : {800, 640}) {
        XLogWindow *w = shown(width, 480);
        ASSERT_NE(w, nullptr);
        EXPECT_LE(w->width(), width);
        EXPECT_LE(w->height(), 480);
        ContentLogPanel *c = w->getContent();
        qel::XButton *options = barButton(w, "options");
        qel::XButton *clear = barButton(w, "clear");
        ASSERT_TRUE(options && clear);
        const std::vector<QWidget *> bar = {c->editDeltaOne, c->editDeltaAll, c->buttonCopyAll, c->buttonCopySel,
            c->buttonPause, c->buttonAlwaysOnTop, options, clear};
        // The layout may settle after the resize, so the check waits until it passes or the hang
        // guard runs out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return overlaps(w, bar).isEmpty(); }, kit::kHangGuardMs))
            << width << ": " << overlaps(w, bar).toStdString();

        QTest::mouseClick(options, Qt::LeftButton);
        // The open panel adds twelve level boxes, both combos and Apply to the bar's widgets, and
        // all of them must fit together.
        std::vector<QWidget *> panel = bar;
        for (int i = 0; i < 12; ++i)
            panel.push_back(c->levelBox(i));
        panel.push_back(c->comboTimeFormat);
        panel.push_back(c->comboSecondFormat);
        panel.push_back(barButton(w, "Apply"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return overlaps(w, panel).isEmpty(); }, kit::kHangGuardMs))
            << width << ": " << overlaps(w, panel).toStdString();
        EXPECT_LE(w->width(), width) << "the open panel widens nothing";
        EXPECT_LE(w->height(), 480) << "nor does it heighten";
        QTest::mouseClick(options, Qt::LeftButton);
    }
}

TEST_F(LogWindowTest, EscapeClosesTheWindowLikeTheOtherToolWindows)
{
    XLogWindow *w = shown();
    ASSERT_NE(w, nullptr);
    // Escape goes to the active window, so the test waits until the window really is active.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, kit::kHangGuardMs));
    kit::keyToWindow(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(XLogWindow::isLogShown());
    // Escape only hides the window; showLog returns the same object, and the window is not built
    // again.
    EXPECT_EQ(XLogWindow::showLog(true, false), w) << "only hidden: the same window comes back";
}

TEST_F(LogWindowTest, LevelBoxesFilterAndClearResumesAPausedList)
{
    model().append(windowMessage(1, kBase, QStringLiteral("info")));
    model().append(windowMessage(2, kBase, QStringLiteral("error"), qel::LOG_LEVEL_ERROR));
    model().append(windowMessage(3, kBase, QStringLiteral("debug"), qel::LOG_LEVEL_DEBUG));
    XLogWindow *w = shown();
    ASSERT_NE(w, nullptr);
    ContentLogPanel *c = w->getContent();
    // Starts from all levels, so the DEBUG click below removes exactly one bit and one of the
    // three rows.
    w->setLogFilter(qel::LOG_LEVEL_ALL);
    EXPECT_EQ(model().visibleCount(), 3);
    c->cbDebug->click();
    EXPECT_EQ(model().levelMask(), qel::LOG_LEVEL_ALL & ~qel::LOG_LEVEL_DEBUG);
    EXPECT_EQ(model().visibleCount(), 2);
    // The filter list from the GUI is null here even with a level removed.
    EXPECT_EQ(w->filterListFromGui(), nullptr);

    QTest::mouseClick(c->buttonPause, Qt::LeftButton);
    EXPECT_TRUE(XLogWindow::isPause());
    // A message added while paused is not listed, so the visible count stays at 2.
    model().append(windowMessage(4, kBase, QStringLiteral("while paused")));
    EXPECT_EQ(model().visibleCount(), 2);
    // Puts text in the field so the test can see that clearing empties it.
    c->editDeltaAll->setText(QStringLiteral("1.0"));
    // Clearing also ends the pause and unchecks the button; a message appended afterwards is
    // listed again.
    XLogWindow::clearMessages();
    EXPECT_FALSE(XLogWindow::isPause());
    EXPECT_FALSE(c->buttonPause->isChecked());
    EXPECT_EQ(model().allCount(), 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return c->editDeltaAll->text().isEmpty(); }, kit::kHangGuardMs))
        << "clearing the list kept " << qPrintable(c->editDeltaAll->text());
    model().append(windowMessage(5, kBase, QStringLiteral("after")));
    EXPECT_EQ(model().visibleCount(), 1);
}

// ---- the debug buttons -----------------------------------------------------------------------------------------

TEST_F(LogWindowTest, ExitButtonEndsWithEightAndItsLine)
{
    if (kit::isChild()) {
        qel::AppenderConsole console(true);
        qel::Logger::getLogger()->addAppender(&console);
        qel::Logger::getLogger()->startLogger();
        qel::KernelGUIConfig::flagLoggerExit = true;
        qel::KernelGUIConfig::flagLoggerApplicationQuit = true;
        XLogWindow *w = XLogWindow::showLog(true, false);
        if (!w || !w->getContent()->buttonQuit || w->getContent()->buttonQuit->text() != "&Quit Application")
            std::_Exit(3);
        QTest::mouseClick(w->getContent()->buttonExit, Qt::LeftButton);
        std::_Exit(4);
    }
    const kit::ChildResult r = kit::runSelf(QStringLiteral("LogWindowTest.ExitButtonEndsWithEightAndItsLine"));
    EXPECT_EQ(r.exitCode, 8) << r.out.constData() << r.err.constData();
    EXPECT_TRUE(r.out.contains("Forced Application to exit(8) !")) << r.out.constData();
}

// ---- the message window from the list --------------------------------------------------------------------------

TEST_F(LogWindowTest, DoubleClickOpensTheMessageUnlessTheHookTakesIt)
{
    model().append(windowMessage(1207, kBase, QStringLiteral("double clicked"), qel::LOG_LEVEL_ERROR));
    XLogWindow *w = shown();
    ASSERT_NE(w, nullptr);
    QWidget *l = list(w);

    int hooked = 0;
    // The hook adds 1 for message 1207 and 100 for any other, so a total of 1 means it ran exactly
    // once and for the right message. Returning true keeps the window's own message window from
    // opening.
    qel::XRuntime::set_log_Message_Visualisation([&hooked](const LogMessage *msg, QColor, QColor) {
        hooked += msg->getSequenceNumber() == 1207 ? 1 : 100;
        return true;
    });
    send(l, QEvent::MouseButtonDblClick, rowPoint(w, 0), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(hooked, 1);
    EXPECT_TRUE(w->findChildren<qel::WindowMessage *>().isEmpty());

    // A default-built Visualisation removes the hook, so the same double click now opens a
    // WindowMessage as a child of the log window.
    qel::XRuntime::set_log_Message_Visualisation(qel::XRuntime::Visualisation());
    send(l, QEvent::MouseButtonDblClick, rowPoint(w, 0), Qt::LeftButton, Qt::LeftButton);
    const QList<qel::WindowMessage *> windows = w->findChildren<qel::WindowMessage *>();
    ASSERT_EQ(windows.size(), 1);
    qel::WindowMessage *m = windows.front();
    EXPECT_TRUE(m->isWindow());
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->windowTitle(), "LogMessage [1207]");
    EXPECT_EQ(m->width(), 400);

    // Clearing the list leaves the window's texts.
    XLogWindow::clearMessages();
    bool found = false;
    for (qel::XLineEdit *e : m->findChildren<qel::XLineEdit *>())
        found = found || e->text() == "double clicked";
    EXPECT_TRUE(found);
    m->close();
    // Closing deletes the window later, not at once, so the test waits for it to leave the
    // children.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->findChildren<qel::WindowMessage *>().isEmpty(); }, kit::kHangGuardMs))
        << "the closed message window was never deleted";
}

} // namespace
