/*
 * Tests History, a list of visited files with a current index and a state made of PREV and NEXT
 * flags, and the step function for NavigationBar thumbnail sizes. The fixture creates files A to D
 * in a temporary directory and counts listenerStateChanged calls in `fired`. Adding a file after
 * stepping back drops the newer entries. Paths with no file behind them are not added. Stepping
 * past either end returns a QFileInfo that does not exist and logs the reason.
 */
#include "win/History.h"
#include "win/NavigationBar.h"

#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "qel/LogMessage.h"

#include <gtest/gtest.h>

using sorvik::History;

namespace {

class HistoryTest : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        // The files must exist, because addFile skips paths with no file.
        for (const char *name : {"A", "B", "C", "D"})
            writeFile(QString::fromLatin1(name), "x");
        // Counts only real state changes, as ListenerFiresOnlyOnChanges shows.
        history.listenerStateChanged += [this]() { ++fired; };
    }
    QFileInfo entry(const char *name) const { return QFileInfo(path(QString::fromLatin1(name))); }
    void visit(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            history.addFile(entry(name));
    }
    QStringList names() const
    {
        QStringList list;
        for (const QFileInfo &info : history.files())
            list << info.fileName();
        return list;
    }

    History history;
    int fired = 0;
};

TEST_F(HistoryTest, BackTwiceThenANewEntryDropsTheNewerOnes)
{
    // An untouched history reports NOT_INITIALIZED, which state_to_string(-1) names.
    EXPECT_EQ(history.state(), History::NOT_INITIALIZED);
    visit({"A", "B", "C"});
    EXPECT_EQ(history.get_prev().fileName(), QStringLiteral("B"));
    EXPECT_EQ(history.get_prev().fileName(), QStringLiteral("A"));
    EXPECT_EQ(history.current_index(), 0u);
    // At index 0 only a step forward is possible.
    EXPECT_EQ(history.state(), History::NEXT);
    EXPECT_EQ(history.state_to_string(), QStringLiteral("NEXT"));

    // Adding D at index 0 drops B and C, and D becomes current at index 1.
    visit({"D"});
    EXPECT_EQ(names(), (QStringList{"A", "D"}));
    EXPECT_EQ(history.current_index(), 1u);
    EXPECT_EQ(history.state(), History::PREV);
}

TEST_F(HistoryTest, SameEntryTwiceStandsTwice)
{
    // No entries are merged, so a repeated file is simply appended.
    visit({"A", "B", "A"});
    EXPECT_EQ(names(), (QStringList{"A", "B", "A"}));
    EXPECT_EQ(history.current_index(), 2u);
}

TEST_F(HistoryTest, StatesAndTheirTextsFollowThePosition)
{
    visit({"A"});
    EXPECT_EQ(history.state(), History::NOT_ENABLED) << "one entry: neither way";
    visit({"B", "C"});
    history.get_prev();
    // Both flags are set because the current entry has neighbours on both sides.
    EXPECT_EQ(history.state(), History::PREV | History::NEXT);
    EXPECT_EQ(history.state_to_string(), QStringLiteral("PREV | NEXT"));
    EXPECT_EQ(History::state_to_string(-1), QStringLiteral("NOT_INITIALIZED"));
    EXPECT_EQ(History::state_to_string(0), QStringLiteral("NOT_ENABLED"));
    EXPECT_EQ(History::state_to_string(2), QStringLiteral("PREV"));
    // A value matching no state gives "unknown".
    EXPECT_EQ(History::state_to_string(8), QStringLiteral("unknown"));
}

TEST_F(HistoryTest, ListenerFiresOnlyOnChanges)
{
    visit({"A"});
    // The first entry changes the state from NOT_INITIALIZED to NOT_ENABLED. The second entry
    // changes it to PREV.
    EXPECT_EQ(fired, 1) << "-1 to 0";
    visit({"B"});
    EXPECT_EQ(fired, 2);
    visit({"C"});
    EXPECT_EQ(fired, 2) << "still PREV";
    // Recomputing the same state does not fire the listener.
    history.update_state();
    EXPECT_EQ(fired, 2);
}

TEST_F(HistoryTest, EndsAndMissingEntriesChangeNothing)
{
    kit::LogCapture log;
    EXPECT_FALSE(history.get_prev().exists());
    EXPECT_FALSE(history.get_next().exists()) << "empty list";
    visit({"A", "B"});
    EXPECT_FALSE(history.get_next().exists());
    EXPECT_EQ(history.current_index(), 1u);
    // No file exists at this path, so it is not added. An error containing "does not exist" is
    // logged.
    history.addFile(QFileInfo(path("gone")));
    EXPECT_EQ(history.count(), 2);
    history.get_prev();
    EXPECT_FALSE(history.get_prev().exists());
    EXPECT_EQ(history.current_index(), 0u);
    EXPECT_TRUE(log.hasText(QStringLiteral("History::get_prev, index == 0")));
    EXPECT_TRUE(log.hasText(QStringLiteral("History::get_next, index == history.arFiles.size()-1")));
    EXPECT_EQ(log.count(QStringLiteral("History::addFile, <<<")), 1);
    EXPECT_FALSE(log.texts(qel::LOG_LEVEL_ERROR).filter(QStringLiteral("does not exist")).isEmpty());
}

TEST_F(HistoryTest, SetIndexAndReset)
{
    visit({"A", "B", "C"});
    // An index outside the list is ignored, so the index stays at 2.
    history.set_index(7);
    EXPECT_EQ(history.current_index(), 2u) << "outside the list";
    history.set_index(0);
    EXPECT_EQ(history.current_index(), 0u);
    // The state is not recomputed by set_index, so it stays at PREV from the last entry.
    EXPECT_EQ(history.state(), History::PREV) << "set_index leaves the state";
    const int before = fired;
    history.reset();
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(fired, before + 1);
    // Once reset has emptied the list, update_state gives NOT_ENABLED, not NOT_INITIALIZED.
    history.update_state();
    EXPECT_EQ(history.state(), History::NOT_ENABLED);
}

TEST(ThumbSizeSteps, MoveToTheNeighbouringStep)
{
    struct Case
    {
        int sz, bigger, smaller;
    };
    // The steps visible in these cases are 64, 90, 128, 160, 200 and 256. A size between two steps
    // moves to the neighbouring one, so 100 gives 128 up and 90 down. At or beyond the smallest or
    // largest step, the size stays put in that direction: 20 stays 20 going down, and 300 stays
    // 300 going up.
    for (const Case &c : {Case{100, 128, 90}, Case{150, 160, 128}, Case{256, 256, 200}, Case{64, 90, 64},
             Case{128, 160, 90}, Case{20, 64, 20}, Case{300, 300, 256}}) {
        EXPECT_EQ(sorvik::WinSorvik::NavigationBar::thumb_size_step(c.sz, true), c.bigger) << c.sz;
        EXPECT_EQ(sorvik::WinSorvik::NavigationBar::thumb_size_step(c.sz, false), c.smaller) << c.sz;
    }
}

} // namespace
