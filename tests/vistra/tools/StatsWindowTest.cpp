/*
 * Tests the time-statistics window, which lists the slots recorded by the XTimeStats collector in
 * a table, and the DummyTasks that generate such slots. The window is reached through static
 * functions: set_show and toggle_show_stats open or close it, and getWin returns the current one.
 * Its settings live in an XNode under the XTools node, so a reopened window rebuilds from what
 * that node holds. Each test uses StatsScope to start with an empty, enabled collector and to
 * leave no window or queued deletion behind. Most tests stop the window's timer and call refresh
 * themselves, so the table changes only when the test asks.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/UserInput.h"
#include "vistra/kernelGui/KernelAccess.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QtToString.h"
#include "qel/XNode.h"
#include "qel/XTimeSlot.h"
#include "qel/XTimeStats.h"
#include "qel/vistra/DummyTasks.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMainWindow.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XStatsWindow.h"
#include "qel/vistra/XTableWidget.h"
#include "qel/vistra/XTestWindow.h"
#include "qel/vistra/XTools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

using qel::XNode;
using qel::XStatsWindow;
using qel::XTimeStats;

// A program node, an empty and enabled collector; the window and its
// deferred deletion are gone afterwards.
class StatsScope
{
public:
    StatsScope()
        : program(QStringLiteral("test.stats"))
    {
        // Starts from zero recorded slots with recording on, so start_slot calls are counted.
        XTimeStats::getInstance().clear();
        XTimeStats::atomicFlagEnabled.store(true);
    }
    ~StatsScope()
    {
        // Hides the window, then flushes deferred deletes so it is really gone before the next
        // test opens one. Clearing and re-enabling undo any test that switched recording off.
        XStatsWindow::hideWin();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        XTimeStats::getInstance().clear();
        XTimeStats::atomicFlagEnabled.store(true);
    }
    XNode *statsNode()
    {
        // The same node the window reads and writes its settings to, as the first-open test
        // checks.
        return qel::KernelGUI::kernelGui()->getCreateNodeXTools()->getCreateNode(QStringLiteral("XStatsWindow"));
    }
    XStatsWindow *open()
    {
        // Opens the window; getWin then returns it.
        XStatsWindow::set_show(true);
        return XStatsWindow::getWin();
    }
    // Initialised before the constructor body runs, with the name "test.stats".
    ProgramNodeScope program;
};

void slotOnWorker(const QString &name)
{
    // The slot is created and destroyed on another thread, which is joined before returning. This
    // leaves one finished slot whose thread is not the main one.
    std::thread worker([name] { qel::XTimeSlot slot = XTimeStats::start_slot(name); });
    worker.join();
}

void clickHeader(XStatsWindow *win, int column)
{
    QHeaderView *header = win->getTable()->horizontalHeader();
    // Clicks the centre of the column's header section. The coordinates are relative to the header
    // viewport, which is also where the click is sent.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(), at);
}

QStringList column(XStatsWindow *win, int c)
{
    QStringList texts;
    for (int r = 0; r < win->getTable()->rowCount(); ++r)
        texts << (win->getTable()->item(r, c) ? win->getTable()->item(r, c)->text() : QStringLiteral("<none>"));
    return texts;
}

TEST(XStatsWindow, NamesOfColumnsAndModes)
{
    EXPECT_EQ(XStatsWindow::columnType_toString(2), "SLOT_TYPE");
    // Unknown values fall back to a prefixed number, for example "COLUMN:9" and "REFRESH:-1".
    EXPECT_EQ(XStatsWindow::columnType_toString(9), "COLUMN:9");
    EXPECT_EQ(XStatsWindow::columnType_to_sortType(1), XTimeStats::SORT::THREAD);
    EXPECT_EQ(XStatsWindow::columnType_to_sortType(2), XTimeStats::SORT::TYPE_SLOT);
    EXPECT_EQ(XStatsWindow::columnType_to_sortType(4), XTimeStats::SORT::DELTA_TIME);
    EXPECT_EQ(XStatsWindow::columnType_to_sortType(5), XTimeStats::SORT::NUMBER);
    EXPECT_EQ(XStatsWindow::refreshToString(1), "MANUAL");
    EXPECT_EQ(XStatsWindow::refreshToString(-1), "REFRESH:-1");
}

// No "inf" or "nan" ever reaches a cell.
TEST(XStatsWindow, DeltaAndPercentTexts)
{
    struct Case
    {
        bool running;
        std::uint64_t micros;
        bool fps;
        const char *expected;
    } cases[] = {
        {false, 200000, true, "5.00"},
        {false, 0, true, "-"},
        {true, 0, true, "RUNNING"},
        {true, 5, false, "RUNNING"},
        {false, 1500000, false, "1,500.000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(XStatsWindow::deltaText(c.running, c.micros, c.fps), c.expected) << c.micros;
    // A zero total yields 0 % instead of a division by zero; 1 of 4 yields 25 %.
    EXPECT_EQ(XStatsWindow::percentText(5, 0), qel::formatPercent(0.0, 3));
    EXPECT_EQ(XStatsWindow::percentText(1, 4), qel::formatPercent(25.0, 3));
}

TEST(XStatsWindow, FirstOpenThenToggledTwiceRebuildsFromItsNode)
{
    StatsScope scope;
    XStatsWindow *win = scope.open();
    ASSERT_NE(win, nullptr);
    XNode *node = win->getNodeWin();
    ASSERT_EQ(node, scope.statsNode());
    // First open writes defaults to the node: bounds 50,50 960 x 400, visible, automatic mode "0"
    // and a 1 s timer.
    EXPECT_EQ(node->getString(QStringLiteral("bounds")), qel::qt::toString(QRect(50, 50, 960, 400)));
    EXPECT_TRUE(node->getBool(QStringLiteral("visible"), false));
    EXPECT_EQ(node->getString(QStringLiteral("modeRefresh")), "0");
    EXPECT_TRUE(win->getTimer().isActive());
    EXPECT_EQ(win->getTimer().interval(), 1000);
    EXPECT_EQ(win->getIntervalBox()->currentText(), "1");
    EXPECT_EQ(win->getHeaders(), QStringList({"No", "Thread", "Slot Type", "Time", "Delta (sec)", " % ", "Message"}));
    EXPECT_TRUE(XStatsWindow::isShown());

    // Closing clears getWin at once. Setting interValSec on the node before reopening makes the
    // new window's timer run at 5 × 1000 ms.
    XStatsWindow::toggle_show_stats();
    // Gone at once, though its deletion is still queued.
    EXPECT_EQ(XStatsWindow::getWin(), nullptr);
    EXPECT_FALSE(XStatsWindow::isShown());
    node->setInt(QStringLiteral("interValSec"), 5);
    XStatsWindow::toggle_show_stats();
    XStatsWindow *second = XStatsWindow::getWin();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, win);
    EXPECT_EQ(second->getTimer().interval(), 5000);
    EXPECT_EQ(second->getIntervalBox()->currentText(), "5");
}

TEST(XStatsWindow, HeaderClicksSortAtTheNextRefresh)
{
    StatsScope scope;
    // The worker slot is recorded before the main one, so number order lists "worker" first.
    slotOnWorker(QStringLiteral("worker"));
    {
        qel::XTimeSlot mainSlot = XTimeStats::start_slot(QStringLiteral("main"));
    }
    XStatsWindow *win = scope.open();
    // The timer is stopped so only the explicit refresh calls rebuild the table.
    win->getTimer().stop();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win, kit::kHangGuardMs));
    EXPECT_EQ(column(win, 6), QStringList({"worker", "main"}));

    // A click on column 1 (Thread) sets an ascending sort; a second click on it flips the sort to
    // descending.
    clickHeader(win, 1);
    EXPECT_EQ(win->getSortColumn(), 1);
    EXPECT_TRUE(win->isAscending());
    EXPECT_EQ(column(win, 6), QStringList({"worker", "main"})); // not before the refresh
    win->refresh();
    EXPECT_EQ(column(win, 6), QStringList({"main", "worker"}));

    clickHeader(win, 1);
    EXPECT_FALSE(win->isAscending());
    win->refresh();
    EXPECT_EQ(column(win, 6), QStringList({"worker", "main"}));

    kit::LogCapture log;
    // Column 3 (Time) has no sort: the click logs at TEST level and the previous sort column
    // stays.
    clickHeader(win, 3);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_TEST, QStringLiteral("SORTING TIME not implemented")));
    EXPECT_EQ(win->getSortColumn(), 1);
}

TEST(XStatsWindow, CellsOfRunningAndFinishedSlotsAndTheSum)
{
    StatsScope scope;
    // This slot stays open for the whole test, so row 0 shows "RUNNING".
    qel::XTimeSlot running = XTimeStats::start_slot(QStringLiteral("run"));
    {
        qel::XTimeSlot done = XTimeStats::start_slot(QStringLiteral("done"));
        done->setType_READ();
        // The end message is shown joined to the begin message by ", ".
        done->setMessageEnd(QStringLiteral("end"));
    }
    XStatsWindow *win = scope.open();
    win->getTimer().stop();
    // Checking FPS renames the delta column's header, and unchecking restores it.
    win->getFPS()->setChecked(true);
    EXPECT_EQ(win->getTable()->horizontalHeaderItem(4)->text(), "FPS");
    win->refresh();
    EXPECT_EQ(column(win, 4).at(0), "RUNNING");
    EXPECT_EQ(column(win, 2).at(1), "READ");
    EXPECT_EQ(column(win, 6).at(1), "done, end");
    EXPECT_EQ(column(win, 0), QStringList({"0", "1"}));
    EXPECT_TRUE(win->getSumLabel()->text().endsWith(" sec"));
    // No delta or percent cell may show an infinite or undefined number, even for the running
    // slot.
    for (const QString &text : column(win, 4) + column(win, 5)) {
        EXPECT_FALSE(text.contains("inf") || text.contains("nan")) << text.toStdString();
    }
    win->getFPS()->setChecked(false);
    EXPECT_EQ(win->getTable()->horizontalHeaderItem(4)->text(), "Delta (sec)");

    // Clear empties both the table and the collector.
    win->getClear()->click();
    EXPECT_EQ(win->getTable()->rowCount(), 0);
    EXPECT_EQ(XTimeStats::getInstance().getCount(), 0);
}

TEST(XStatsWindow, AutoScrollOnlyWhenTheRowCountChanged)
{
    StatsScope scope;
    XStatsWindow *win = scope.open();
    win->getTimer().stop();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win, kit::kHangGuardMs));
    // Forty finished slots make the table taller than its viewport.
    for (int i = 0; i < 40; ++i)
        qel::XTimeSlot slot = XTimeStats::start_slot(QString::number(i));
    QScrollBar *bar = win->getTable()->verticalScrollBar();
    win->refresh();
    ASSERT_GT(bar->maximum(), 0);
    // The first refresh adds rows and scrolls to the bottom. The next refresh has the same row
    // count, so the user's position 0 stays.
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->setValue(0);
    win->refresh();
    EXPECT_EQ(bar->value(), 0);

    // Unchecking auto-scroll is stored in the node, and after that even a new row leaves the
    // scroll position alone.
    win->getAutoScroll()->setChecked(false);
    EXPECT_FALSE(scope.statsNode()->getBool(QStringLiteral("autoScroll"), true));
    qel::XTimeSlot more = XTimeStats::start_slot(QStringLiteral("more"));
    win->refresh();
    EXPECT_EQ(bar->value(), 0);
}

TEST(XStatsWindow, EnableSwitchesRecordingForTheProcess)
{
    StatsScope scope;
    {
        qel::XTimeSlot first = XTimeStats::start_slot(QStringLiteral("first"));
    }
    XStatsWindow *win = scope.open();
    win->getTimer().stop();
    ASSERT_TRUE(win->getEnable()->isChecked());
    // Unchecking switches recording off for the whole process and hides the refresh group. The
    // worker's slot is then not recorded, and the count stays 1.
    win->getEnable()->setChecked(false);
    EXPECT_FALSE(XTimeStats::atomicFlagEnabled.load());
    EXPECT_TRUE(win->getRefreshGroup()->isHidden());
    slotOnWorker(QStringLiteral("unrecorded"));
    EXPECT_EQ(XTimeStats::getInstance().getCount(), 1);
    win->refresh();
    EXPECT_EQ(column(win, 6), QStringList({"first"}));
    win->getEnable()->setChecked(true);
    EXPECT_TRUE(XTimeStats::atomicFlagEnabled.load());
    EXPECT_FALSE(win->getRefreshGroup()->isHidden());
}

// Stored settings the controls do not offer: a WARN, the defaults, no crash.
TEST(XStatsWindow, StoredSettingsOutsideTheControls)
{
    struct Case
    {
        const char *interval;
        const char *mode; // null: missing
        const char *modeAfter;
        bool warnInterval;
    } cases[] = {
        {"7", nullptr, "0", true},
        {"-3", "x", "0", true},
        {"99999999999", "1", "1", false}, // beyond int: the default 1
        {"garbage", "", "0", false}, // unreadable reads as the default 1
        {"2", "0", "0", false},
    };
    for (const Case &c : cases) {
        // A fresh scope per case, so each case opens a new window from its own node. The "garbage"
        // bounds must not stop the window from opening.
        StatsScope scope;
        XNode *node = scope.statsNode();
        node->setString(QStringLiteral("interValSec"), QString::fromLatin1(c.interval));
        node->setString(QStringLiteral("bounds"), QStringLiteral("garbage"));
        if (c.mode)
            node->setString(QStringLiteral("modeRefresh"), QString::fromLatin1(c.mode));
        kit::LogCapture log;
        XStatsWindow *win = scope.open();
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(node->getString(QStringLiteral("modeRefresh")), c.modeAfter) << c.interval;
        EXPECT_EQ(log.contains(QStringLiteral("XTypedComboBox<int>::select, value '")), c.warnInterval) << c.interval;
        if (c.warnInterval) {
            EXPECT_EQ(win->getTimer().interval(), 1000) << c.interval;
        }
    }
    StatsScope scope;
    // Mode 4 has no button, which the button group reports as a warning.
    scope.statsNode()->setString(QStringLiteral("modeRefresh"), QStringLiteral("4"));
    kit::LogCapture log;
    scope.open();
    EXPECT_TRUE(log.has(
        qel::LOG_LEVEL_WARNING, QStringLiteral("XButtonGroupTyped<TYPE>::select, bt with ID:4 does not exist")));
}

TEST(XStatsWindow, ManualModeEnablesRefreshAndStopsTheTimer)
{
    StatsScope scope;
    XStatsWindow *win = scope.open();
    // Refresh is disabled in automatic mode. Clicking MANUAL enables it, stops the timer, swaps
    // the interval panel for the button panel and stores "1".
    EXPECT_FALSE(win->getRefresh()->isEnabled());
    win->getModeGroup()->button(XStatsWindow::REFRESH::MANUAL)->click();
    EXPECT_TRUE(win->getRefresh()->isEnabled());
    EXPECT_FALSE(win->getTimer().isActive());
    EXPECT_TRUE(win->getIntervalPanel()->isHidden());
    EXPECT_FALSE(win->getButtonPanel()->isHidden());
    EXPECT_EQ(scope.statsNode()->getString(QStringLiteral("modeRefresh")), "1");
    {
        qel::XTimeSlot slot = XTimeStats::start_slot(QStringLiteral("one"));
    }
    // In manual mode the table fills only when Refresh is clicked; switching back to automatic
    // restarts the timer.
    win->getRefresh()->click();
    EXPECT_EQ(win->getTable()->rowCount(), 1);
    win->getModeGroup()->button(XStatsWindow::REFRESH::AUTOMATIC)->click();
    EXPECT_TRUE(win->getTimer().isActive());
}

// Empty when the window's controls below the table show inside it, none on another.
QString controlsOverlap(XStatsWindow *win)
{
    // Collects the visible buttons and combo boxes that are not inside the table, so header and
    // scroll-bar parts are left out.
    std::vector<QWidget *> controls;
    for (QWidget *w : win->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w);
        if (control && w->isVisible() && !win->getTable()->isAncestorOf(w))
            controls.push_back(w);
    }
    // Each control's rectangle in window coordinates.
    const auto rectOf = [win](QWidget *x) { return QRect(x->mapTo(win, QPoint(0, 0)), x->size()); };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // Reports the first control not fully inside the window, or the first pair that overlaps.
        if (!win->rect().contains(rectOf(controls[i])))
            return QStringLiteral("%1 outside").arg(controls[i]->metaObject()->className());
        for (std::size_t k = i + 1; k < controls.size(); ++k)
            if (rectOf(controls[i]).intersects(rectOf(controls[k])))
                return QStringLiteral("%1 on %2")
                    .arg(controls[i]->metaObject()->className(), controls[k]->metaObject()->className());
    }
    // Enable, the two modes, FPS, Clear and the interval box with autoScroll or Refresh.
    return controls.size() >= 6 ? QString() : QStringLiteral("only %1 controls").arg(controls.size());
}

// A small screen's window (640 x 480) takes the window with every control, in
// either refresh mode.
TEST(XStatsWindow, UsableAtASmallScreen)
{
    StatsScope scope;
    XStatsWindow *win = scope.open();
    ASSERT_NE(win, nullptr);
    // The check is retried until the hang guard expires, since the layout may settle only after
    // the mode click.
    win->resize(640, 480);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win, kit::kHangGuardMs));
    EXPECT_LE(win->width(), 640);
    EXPECT_LE(win->height(), 480);
    for (const auto mode : {XStatsWindow::REFRESH::AUTOMATIC, XStatsWindow::REFRESH::MANUAL}) {
        win->getModeGroup()->button(mode)->click();
        EXPECT_TRUE(QTest::qWaitFor([win] { return controlsOverlap(win).isEmpty(); }, kit::kHangGuardMs))
            << mode << ": " << controlsOverlap(win).toStdString();
    }
}

TEST(XStatsWindow, ColumnWidthsFollowTheGuiHint)
{
    // The global hint is saved and restored. The scope lives inside the loop, so each hint builds
    // a new window: hint 1 gives widths 65, 170 and 130, and hint 0 gives 50 and 150.
    const unsigned saved = qel::XTools::guiHint();
    for (unsigned hint : {1U, 0U}) {
        qel::XTools::setGuiHint(hint);
        StatsScope scope;
        XStatsWindow *win = scope.open();
        EXPECT_EQ(win->getTable()->columnWidth(0), hint == 1 ? 65 : 50);
        EXPECT_EQ(win->getTable()->columnWidth(3), hint == 1 ? 170 : 150);
        if (hint == 1) {
            EXPECT_EQ(win->getTable()->columnWidth(4), 130);
        }
    }
    qel::XTools::setGuiHint(saved);
}

TEST(XStatsWindow, CtrlPAndStartUpOpenTheWindow)
{
    StatsScope scope;
    // Ctrl+P on the test window logs the profiling debug text and opens the statistics window.
    auto *test = new qel::XTestWindow(*qel::KernelGUI::kernelGui());
    test->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(test, kit::kHangGuardMs));
    kit::LogCapture log;
    kit::keyToWindow(test, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("Profile - Time - Statistics")));
    ASSERT_TRUE(XStatsWindow::isShown());
    XStatsWindow::toggle_show_stats();
    EXPECT_FALSE(XStatsWindow::isShown());
    // Deleting the test window leaves the statistics node untouched.
    delete test;

    // The node still says visible: a start opens the window again.
    qel::KernelGUI::kernelGui()->startTools();
    EXPECT_TRUE(XStatsWindow::isShown());
}

TEST(XStatsWindow, LastOrdinaryWindowClosesOrMarksIt)
{
    StatsScope scope;
    // Closing the last main window while statistics are open closes them too, but keeps visible
    // true in the node.
    auto *main = new qel::XMainWindow();
    main->show();
    scope.open();
    main->close();
    EXPECT_EQ(XStatsWindow::getWin(), nullptr);
    EXPECT_TRUE(scope.statsNode()->getBool(QStringLiteral("visible"), false));
    delete main;

    // Closing a main window while no statistics window is open stores visible as false.
    auto *again = new qel::XMainWindow();
    again->show();
    again->close();
    EXPECT_FALSE(scope.statsNode()->getBool(QStringLiteral("visible"), true));
    delete again;
}

TEST(DummyTasks, FiveSlotsWithTheirTypes)
{
    StatsScope scope;
    // Background tasks and one foreground calculation together must leave five slots. The check
    // polls until all five slots exist and each one reports isValid.
    qel::DummyTasks::backGround_Tasks();
    qel::DummyTasks::foreground_LittleCalc();
    // The pool's tasks end within 2.5 s; each slot stops when its task ends.
    auto finished = [] {
        std::vector<qel::XTimeSlot_Impl> all
            = XTimeStats::getInstance().getSortedSlotsCopy(XTimeStats::SORT::NUMBER, true);
        if (all.size() != 5)
            return false;
        for (const qel::XTimeSlot_Impl &slot : all)
            if (!slot.isValid())
                return false;
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(finished, kit::kHangGuardMs))
        << "the five slots never all stopped: "
        << XTimeStats::getInstance().getSortedSlotsCopy(XTimeStats::SORT::NUMBER, true).size() << " slots";
    QMap<QString, int> types;
    // Maps each slot's begin message to its slot type for a single comparison.
    for (const qel::XTimeSlot_Impl &slot : XTimeStats::getInstance().getSortedSlotsCopy(XTimeStats::SORT::NUMBER, true))
        types[slot.messageBegin()] = slot.getSlotType();
    using S = qel::XTimeSlot_Impl::SLOT;
    EXPECT_EQ(types,
        (QMap<QString, int>{{"MemgCalc", S::CALC}, {"BMP => JPG", S::CONVERT}, {"Rendering", S::OPENGL},
            {"Write Big File", S::WRITE}, {"littleCalc", S::CALC}}));
}

} // namespace
