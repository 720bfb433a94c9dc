/*
 * Drives a shown XListBox through real clicks, key clicks and direct calls, and checks what its
 * listener lists receive, in firing order. ShownBox fills the box with "row 0".., shows it, and
 * hooks each item and text list so that it appends "<list name> <item text>" to calls. A test can
 * then compare one whole QStringList of fires. Other tests cover the blocking flags, checking all
 * items, the underline on the current row, item creation with its log dump, and adds posted from
 * worker threads, including a box that dies before its posted adds run.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/WaitWhileMoving.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XListBox.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

using qel::XListBox;

namespace {

// A shown list box with the rows "row 0".. and every item and text list recorded.
struct ShownBox
{
    // Rows are added before any listener is hooked, so building the box records nothing, and the
    // box must be exposed before clicks can land on its visual item rects.
    explicit ShownBox(int rows)
    {
        for (int i = 0; i < rows; ++i)
            box.addItem(QStringLiteral("row %1").arg(i));
        box.resize(200, 300);
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box, kit::kHangGuardMs));
        // item and text return a recorder bound to one list name, so every list writes the same
        // "<name> <text>" shape and a comparison shows which list fired.
        auto item = [this](const char *name) {
            return [this, name](QListWidgetItem *it) { calls << QString(name) + " " + it->text(); };
        };
        auto text = [this](const char *name) { return [this, name](const QString &t) { calls << QString(name) + " " + t; }; };
        box.listenerItemPressed += item("item-pressed");
        box.listenerPressedText += text("text-pressed");
        box.listenerItemClicked += item("item-clicked");
        box.listenerClickedText += text("text-clicked");
        box.listenerItemDoubleClicked += item("item-double");
        box.listenerDoubleClickedText += text("text-double");
        box.listenerItemChanged += item("changed");
        // The current-row list writes a bare "row <n>" with no list name in front, which tells it
        // apart from the item and text recorders.
        box.listenerCurrentRow += [this](int row) { calls << QStringLiteral("row %1").arg(row); };
    }
    // Centre of the row's visual rect in viewport coordinates, which is what the mouse calls on
    // viewport() expect.
    QPoint centreOf(int row) { return box.visualItemRect(box.item(row)).center(); }

    XListBox box;
    QStringList calls;
};

bool underlined(const XListBox &box, int row) { return box.item(row)->font().underline(); }

} // namespace

TEST(XListBox, ClickReportsItemAndTextInSignalOrder)
{
    ShownBox s(3);
    QTest::mouseClick(s.box.viewport(), Qt::LeftButton, Qt::NoModifier, s.centreOf(1));
    // Qt makes the row current before it reports the press.
    EXPECT_EQ(s.calls, QStringList({"row 1", "item-pressed row 1", "text-pressed row 1", "item-clicked row 1",
                           "text-clicked row 1"}));
    // After enableListeners(false) the same kind of click fires only the current-row list, so that
    // list is outside the switch.
    s.calls.clear();
    s.box.enableListeners(false);
    QTest::mouseClick(s.box.viewport(), Qt::LeftButton, Qt::NoModifier, s.centreOf(2));
    EXPECT_EQ(s.calls, QStringList({"row 2"})) << "the current-row list is not among the switched ones";
}

TEST(XListBox, BlockedMouseAndKeysStillReachTheMixIn)
{
    ShownBox s(3);
    s.box.setCurrentRow(0);
    int presses = 0;
    int keys = 0;
    s.box.listenerMousePress += [&presses](const qel::XMouseEvent &) { ++presses; };
    s.box.listenerKeyPress += [&keys](const qel::XQelKeyEvent &) { ++keys; };
    s.calls.clear();

    // With atomicFlagMouseBlocked set, the box's own mouse list still counts the press, but the
    // current row, the selection and every recorded list stay as they were.
    s.box.atomicFlagMouseBlocked = true;
    QTest::mouseClick(s.box.viewport(), Qt::LeftButton, Qt::NoModifier, s.centreOf(2));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(s.box.currentRow(), 0);
    EXPECT_EQ(s.box.selectedItems(), QList<QListWidgetItem *>({s.box.item(0)}));
    EXPECT_TRUE(s.calls.isEmpty()) << qPrintable(s.calls.join('|'));
    s.box.atomicFlagMouseBlocked = false;

    s.box.setFocus();
    // With atomicFlagKeysBlocked set, Down still reaches listenerKeyPress but leaves row 0
    // current; once the flag is cleared, the next Down moves to row 1.
    s.box.atomicFlagKeysBlocked = true;
    QTest::keyClick(&s.box, Qt::Key_Down);
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(s.box.currentRow(), 0);
    s.box.atomicFlagKeysBlocked = false;
    QTest::keyClick(&s.box, Qt::Key_Down);
    EXPECT_EQ(s.box.currentRow(), 1);
}

TEST(XListBox, CheckingAllNotifiesOnlyWhenAsked)
{
    ShownBox s(0);
    // Three unchecked items a, b and c; b is then checked by hand so that the first pass starts
    // from mixed states.
    for (const char *t : {"a", "b", "c"})
        s.box.createListItem(t, QString(), false, false);
    s.box.item(1)->setCheckState(Qt::Checked);
    s.calls.clear();
    // With the second argument false no change is reported, and the item and text lists are on
    // again afterwards.
    s.box.setItemsAllChecked(true, false);
    EXPECT_TRUE(s.calls.isEmpty());
    for (QListWidgetItem *it : s.box.all_Items())
        EXPECT_EQ(it->checkState(), Qt::Checked);
    EXPECT_TRUE(s.box.listenerItemChanged.isEnabled());
    EXPECT_TRUE(s.box.listenerClickedText.isEnabled());

    // All three were checked, so unchecking with notification fires once for each, in row order.
    s.box.setItemsAllChecked(false, true);
    EXPECT_EQ(s.calls, QStringList({"changed a", "changed b", "changed c"}));
    s.calls.clear();
    s.box.item(2)->setCheckState(Qt::Checked);
    s.calls.clear();
    // Now a and b are unchecked and c is checked, so checking all fires only for a and b, because
    // c already matches.
    s.box.setItemsAllChecked(true, true);
    EXPECT_EQ(s.calls, QStringList({"changed a", "changed b"})) << "once per item whose state changed";

    // Even with every list switched off first, the call leaves them switched on.
    s.box.enableListeners(false);
    s.box.setItemsAllChecked(false, false);
    EXPECT_TRUE(s.box.listenerItemPressed.isEnabled()) << "switched on afterwards, also when it was off";
}

TEST(XListBox, CurrentRowIsUnderlined)
{
    ShownBox s(3);
    // The underline follows setCurrentRow, and the font change it makes is not reported as an item
    // change.
    s.box.setCurrentRow(0);
    EXPECT_TRUE(underlined(s.box, 0));
    s.calls.clear();
    s.box.setCurrentRow(2);
    EXPECT_EQ(s.calls, QStringList({"row 2"})) << "the underline is no item change";
    EXPECT_FALSE(underlined(s.box, 0));
    EXPECT_TRUE(underlined(s.box, 2));
    s.calls.clear();
    // Row -1 is still reported to the current-row list, but the underline stays on row 2, the last
    // real current row.
    s.box.setCurrentRow(-1);
    EXPECT_EQ(s.calls, QStringList({"row -1"}));
    EXPECT_TRUE(underlined(s.box, 2)) << "no current row leaves the underline";
    EXPECT_FALSE(underlined(s.box, 1));
}

TEST(XListBox, CheckableItemWithoutIcon)
{
    XListBox box;
    // An empty icon path gives a null icon, and with the last argument true the new item starts
    // checked.
    QListWidgetItem *item = box.createListItem("checked", "", false, true);
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.item(0), item);
    EXPECT_EQ(item->checkState(), Qt::Checked);
    // The flags are compared as one whole value, and the next line checks that selectability is
    // not among them.
    EXPECT_EQ(int(item->flags()), 48);
    EXPECT_FALSE(item->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(item->icon().isNull());
    EXPECT_FALSE(box.createListItem("with icon", ":/res/icons/ok-apply.png", true, false)->icon().isNull());

    // LogCapture gathers what showInLogger writes, and sync must succeed before the lines are
    // read. Only debug lines are kept, as "<indentation>:<text>": the header uses the given
    // indentation 2 and each item line uses 6, with state 2 for the checked item and 0 for the
    // unchecked one.
    kit::LogCapture log;
    box.showInLogger(2);
    ASSERT_TRUE(log.sync());
    const auto lines = log.lines();
    QStringList shown;
    for (const kit::LogLine &l : lines) {
        if (l.level == qel::LOG_LEVEL_DEBUG)
            shown << QString::number(l.indentation) + ":" + l.text;
    }
    EXPECT_EQ(shown, QStringList({"2:XListBox, 2 items", "6:item[0]: 'checked', state:2", "6:item[1]: 'with icon', state:0"}));
}

TEST(XListBox, AddsFromAWorkerKeepCallOrderAndScrollToTheBottom)
{
    ShownBox s(40);
    // On the GUI thread the add is inserted at once, so after 40 rows the new item sits at index
    // 40.
    s.box.addStringItemThreadSafe("at once");
    EXPECT_EQ(s.box.item(40)->text(), "at once") << "on the GUI thread";
    // From a worker the adds are only posted: after join the count is still 41, and they arrive
    // while qWaitFor runs the event loop.
    std::thread worker([&s] {
        for (const char *t : {"one", "two", "three"})
            s.box.addStringItemThreadSafe(t);
    });
    worker.join();
    EXPECT_EQ(s.box.count(), 41) << "posted, not yet inserted";
    ASSERT_TRUE(QTest::qWaitFor([&s] { return s.box.count() == 44; }, kit::kHangGuardMs));
    EXPECT_EQ(s.box.item(41)->text(), "one");
    EXPECT_EQ(s.box.item(42)->text(), "two");
    EXPECT_EQ(s.box.item(43)->text(), "three");
    // The posted adds leave the vertical bar at its bottom, once there are enough rows to give it
    // range.
    QScrollBar *bar = s.box.verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(XListBox, PostedInsertionIsDroppedWithTheList)
{
    // The worker posts an add and the box is destroyed before the event loop runs; the posted
    // events are then flushed with no box left to take the insertion.
    auto box = std::make_unique<XListBox>();
    std::thread worker([&box] { box->addStringItemThreadSafe("late"); });
    worker.join();
    box.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    SUCCEED() << "no use after free under the sanitizer";
}

TEST(XListBox, AMillionAddsFromFourThreads)
{
    XListBox box;
    constexpr int perThread = 250000;
    // All four workers spin on go, so their adds interleave; each one writes "<thread>:<index>"
    // with a one-digit thread number.
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&box, &go, t] {
            while (!go)
                std::this_thread::yield();
            const QString prefix = QStringLiteral("%1:").arg(t);
            for (int i = 0; i < perThread; ++i)
                box.addStringItemThreadSafe(prefix + QString::number(i));
        });
    }
    go = true;
    for (std::thread &w : workers)
        w.join();
    // The rows come in while the GUI thread takes the posted adds: however
    // long that takes, only rows that stop coming fail the wait.
    ASSERT_TRUE(kit::waitForWhole(
        [&box] { return box.count() == 4 * perThread; }, [&box] { return box.count(); }, 4 * perThread, "rows added"));
    // Each thread's texts keep their order.
    std::vector<int> next(4, 0);
    // next[t] holds the index that thread t must show next, so rows "2:0" and then "2:1" move
    // next[2] from 0 to 2. left(1) and mid(2) rely on the one-digit prefix, and the first row out
    // of order ends the walk.
    bool ordered = true;
    for (int row = 0; row < box.count() && ordered; ++row) {
        const QString text = box.item(row)->text();
        const int t = text.left(1).toInt();
        ordered = text.mid(2).toInt() == next[t]++;
    }
    EXPECT_TRUE(ordered);
}
