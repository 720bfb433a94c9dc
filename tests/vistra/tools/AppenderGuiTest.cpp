/*
 * Tests AppenderGui, which copies messages delivered from logger threads into a ModelLogMessageGui
 * painted by a RendererModelLogMessages in an XScrollPane. It also tests the model's filtering,
 * pausing, selection and trimming on their own. Messages are made by appenderMessage and handed
 * over by deliver, which deletes each one after append, as the logger does. The static
 * AppenderGui::atomicFlagReady gates the scroll request posted to the GUI thread, and PostCounter
 * counts such posts through an application event filter.
 */
#include "qel/KernelEvents.h"
#include "qel/LogMessageString.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/ModelLogMessageGui.h"
#include "qel/vistra/RendererModelLogMessages.h"
#include "qel/vistra/XScrollPane.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using qel::AppenderGui;
using qel::LogMessage;
using qel::ModelLogMessageGui;

// A message as the logger hands it: numbered, stamped, at a level.
LogMessage *appenderMessage(std::uint32_t seq, std::uint32_t level = qel::LOG_LEVEL_INFO, std::uint64_t micros = 0)
{
    auto *msg = new qel::LogMessageString(QStringLiteral("m%1").arg(seq));
    msg->setSequenceNumber(seq);
    msg->setLogLevel(level);
    // With micros 0 the time is seq seconds in microseconds, e.g. seq 3 gives 3 000 000.
    msg->setTime(qel::QelTime(micros ? micros : 1000000ull * seq));
    return msg;
}

// The logger keeps its message: the appender must copy.
void deliver(AppenderGui &appender, LogMessage *msg)
{
    appender.append(msg);
    // Deleting right after append means any message the appender shows must be its own copy.
    delete msg;
}

std::vector<std::uint32_t> visibleSequence(ModelLogMessageGui &model)
{
    std::vector<std::uint32_t> seq;
    for (int i = 0; i < model.visibleCount(); ++i)
        seq.push_back(model.messageAt(i)->getSequenceNumber());
    return seq;
}

std::vector<std::uint32_t> range(std::uint32_t from, std::uint32_t to)
{
    std::vector<std::uint32_t> seq;
    for (std::uint32_t i = from; i <= to; ++i)
        seq.push_back(i);
    return seq;
}

// Counts the posts that reach the GUI thread.
struct PostCounter : QObject
{
    PostCounter() { qApp->installEventFilter(this); }
    ~PostCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Counts only kernel events sent to the application object; returning false lets every
        // event through.
        if (o == qApp && qel::KernelEvents::is_kernel_event(e))
            ++posts;
        return false;
    }
    int posts = 0;
};

// An appender with its painted list in a pane tall enough for 5 rows.
struct Fixture
{
    Fixture()
    {
        // 120 pixels high: five rows of 20 plus 20.
        pane.resize(400, 20 * 5 + 20);
        pane.show();
        QCoreApplication::processEvents();
        // The flag is static, so an earlier test may have left it true.
        AppenderGui::atomicFlagReady.store(false);
    }
    // Detaches the view in the destructor body, before the pane and appender members are
    // destroyed.
    ~Fixture() { appender.clearView(view); }
    void attach() { appender.setView(view); }
    // Delivers from a thread of its own, as the logger does.
    void deliverOnThread(std::uint32_t from, std::uint32_t to, std::uint32_t level = qel::LOG_LEVEL_INFO)
    {
        // The thread is joined at once: delivery happens off the GUI thread, but the call returns
        // only when every message is appended.
        std::thread([&] {
            for (std::uint32_t i = from; i <= to; ++i)
                deliver(appender, appenderMessage(i, level));
        }).join();
    }
    AppenderGui appender;
    // Declared after appender, so the model exists when the view is built from it.
    qel::RendererModelLogMessages *view = new qel::RendererModelLogMessages(&appender.getModel(), nullptr);
    qel::XScrollPane pane{view};
};

TEST(AppenderGui, KeepsTheFirstHundredUntilTheListExists)
{
    Fixture f;
    EXPECT_TRUE(f.appender.isAppenderGUI());
    EXPECT_EQ(f.appender.getName(), "gui");
    for (std::uint32_t i = 1; i <= 150; ++i)
        deliver(f.appender, appenderMessage(i));
    // Of 150 deliveries before any view exists, only the first 100 are held; the model stays
    // empty.
    EXPECT_EQ(f.appender.pendingCount(), 100);
    EXPECT_EQ(f.appender.getModel().allCount(), 0u);

    f.attach();
    // Nothing moves until the next message.
    EXPECT_EQ(f.appender.pendingCount(), 100);
    EXPECT_EQ(f.appender.getModel().allCount(), 0u);
    deliver(f.appender, appenderMessage(151));
    std::vector<std::uint32_t> expected = range(1, 100);
    expected.push_back(151);
    // The held 100 are moved in ahead of the first message delivered after attach.
    EXPECT_EQ(visibleSequence(f.appender.getModel()), expected);
    EXPECT_EQ(f.appender.pendingCount(), 0);
}

TEST(AppenderGui, ManyEarlyMessagesFreedByTheLoggerStillShowTheFirstHundred)
{
    Fixture f;
    for (std::uint32_t i = 1; i <= 600; ++i)
        deliver(f.appender, appenderMessage(i));
    f.attach();
    deliver(f.appender, appenderMessage(601));
    const std::vector<std::uint32_t> seq = visibleSequence(f.appender.getModel());
    // 100 held plus message 601; messages 101 to 600 were dropped.
    ASSERT_EQ(seq.size(), 101u);
    EXPECT_EQ(seq[0], 1u);
    EXPECT_EQ(seq[99], 100u);
    EXPECT_EQ(seq[100], 601u);
}

TEST(AppenderGui, LevelMaskAndPause)
{
    Fixture f;
    f.attach();
    ModelLogMessageGui &model = f.appender.getModel();
    // Debug is not in the default mask 0xBDE, so message 2 is stored but hidden.
    EXPECT_EQ(model.levelMask(), 0xBDEu);
    deliver(f.appender, appenderMessage(1));
    deliver(f.appender, appenderMessage(2, qel::LOG_LEVEL_DEBUG));
    deliver(f.appender, appenderMessage(3, qel::LOG_LEVEL_ERROR));
    EXPECT_EQ(visibleSequence(model), std::vector<std::uint32_t>({1, 3}));
    // allCount counts hidden messages too.
    EXPECT_EQ(model.allCount(), 3u);
    model.setLevelMask(0xBDE | qel::LOG_LEVEL_DEBUG);
    EXPECT_EQ(visibleSequence(model), std::vector<std::uint32_t>({1, 2, 3}));

    // Paused: stored, not shown, no scroll request; resumed: shown in order.
    AppenderGui::atomicFlagReady.store(true);
    PostCounter counter;
    model.setPaused(true);
    EXPECT_TRUE(model.isPaused());
    f.deliverOnThread(4, 20);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.posts, 0);
    EXPECT_EQ(model.visibleCount(), 3);
    EXPECT_EQ(model.allCount(), 20u);
    model.setPaused(false);
    EXPECT_EQ(visibleSequence(model), range(1, 20));
}

TEST(AppenderGui, AShownMessageScrollsTheReadyListToItsEndWithOnePost)
{
    Fixture f;
    f.attach();
    PostCounter counter;
    // Not ready: copied, no request.
    f.deliverOnThread(1, 10);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.posts, 0);
    EXPECT_EQ(f.pane.getPosV(), 0);

    AppenderGui::atomicFlagReady.store(true);
    // A flood while the GUI thread is busy leaves one request, not one per message.
    f.deliverOnThread(11, 1000);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.posts, 1);
    // The last row sits at the bottom of the list.
    EXPECT_EQ(f.pane.getPosV() + static_cast<int>(f.view->getLinesPerClientRect()) - 2, 999);

    // Filtered out: no request.
    f.deliverOnThread(1001, 1010, qel::LOG_LEVEL_DEBUG);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.posts, 1);

    // A request that arrives after the list is gone does nothing.
    f.appender.clearView(f.view);
    f.deliverOnThread(1011, 1011);
    QCoreApplication::sendPostedEvents();
    // The post is still sent and counted once the view is cleared, but the model keeps storing
    // messages.
    EXPECT_EQ(counter.posts, 2);
    EXPECT_EQ(f.appender.getModel().allCount(), 1011u);
}

TEST(AppenderGui, ClearFreesAllAndLaterMessagesAppear)
{
    Fixture f;
    f.attach();
    ModelLogMessageGui &model = f.appender.getModel();
    f.deliverOnThread(1, 10);
    model.selectRange(2, 4, true);
    model.clear();
    EXPECT_EQ(model.visibleCount(), 0);
    EXPECT_EQ(model.allCount(), 0u);
    // clear also empties the selection made just before.
    EXPECT_TRUE(model.selectedMessages().empty());
    f.deliverOnThread(11, 12);
    EXPECT_EQ(visibleSequence(model), std::vector<std::uint32_t>({11, 12}));
}

TEST(ModelLogMessageGui, SelectRange)
{
    ModelLogMessageGui model;
    // Row r is at r * 1000 + r * r microseconds.
    for (std::uint32_t r = 0; r < 10; ++r)
        model.append(appenderMessage(r, qel::LOG_LEVEL_INFO, 5000000 + r * 1000 + r * r));
    // The span a range reports; rows 5 and 2 give 5025 - 2004 = 3021 microseconds.
    const auto time = [](int r) { return static_cast<std::int64_t>(r * 1000 + r * r); };
    struct Row
    {
        const char *name;
        int first, last;
        bool select;
        std::int64_t result;
        std::vector<std::uint32_t> selected;
    };
    // Reversed bounds are swapped. select false measures the span without changing the selection,
    // but only while a selection exists. Any bound outside the list, negative or past the end,
    // clears it and gives -1.
    const Row rows[] = {
        {"reversed", 5, 2, true, time(5) - time(2), {2, 3, 4, 5}},
        {"one row", 7, 7, true, 0, {7}},
        {"measure keeps selection", 8, 9, false, time(9) - time(8), {7}},
        {"negative clears", -1, -1, true, -1, {}},
        {"measure without selection", 3, 4, false, -1, {}},
        {"past the end", 8, 10, true, -1, {}},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(model.selectRange(row.first, row.last, row.select), row.result) << row.name;
        std::vector<std::uint32_t> seq;
        for (const LogMessage *m : model.selectedMessages())
            seq.push_back(m->getSequenceNumber());
        EXPECT_EQ(seq, row.selected) << row.name;
    }
}

TEST(ModelLogMessageGui, MessageAtOutsideTheList)
{
    ModelLogMessageGui model;
    EXPECT_EQ(model.messageAt(0), nullptr);
    model.append(appenderMessage(1));
    model.append(appenderMessage(2));
    EXPECT_EQ(model.messageAt(1)->getSequenceNumber(), 2u);
    // Indexes outside the list, 2 and -1, give the first row; an empty list gives nullptr.
    EXPECT_EQ(model.messageAt(2)->getSequenceNumber(), 1u);
    EXPECT_EQ(model.messageAt(-1)->getSequenceNumber(), 1u);
}

// Past the cap by a tenth the model asks for a trim; the trim drops the
// oldest from every list, the selection included.
TEST(ModelLogMessageGui, CapTrimsTheOldest)
{
    ModelLogMessageGui model;
    // Odd numbers are INFO and visible, even are DEBUG and hidden.
    model.setMaxMessages(100);
    int asked = 0;
    for (std::uint32_t i = 1; i <= 105; ++i)
        asked += model.append(appenderMessage(i, i % 2 ? qel::LOG_LEVEL_INFO : qel::LOG_LEVEL_DEBUG)) ? 1 : 0;
    // Visible rows 0 to 3 are messages 1, 3, 5 and 7, at 1 s and 7 s; the span is 6 000 000
    // microseconds.
    EXPECT_EQ(model.selectRange(0, 3, true), 6000000);
    for (std::uint32_t i = 106; i <= 120; ++i)
        asked += model.append(appenderMessage(i, i % 2 ? qel::LOG_LEVEL_INFO : qel::LOG_LEVEL_DEBUG)) ? 1 : 0;
    // Across all 120 appends only one asks for a trim.
    EXPECT_EQ(asked, 1);
    model.trim();
    // The newest 100 remain, messages 21 to 120, half of them INFO, hence 50 visible.
    EXPECT_EQ(model.allCount(), 100u);
    EXPECT_EQ(model.messageAt(0)->getSequenceNumber(), 21u);
    EXPECT_EQ(model.visibleCount(), 50);
    // Rows 1, 3, 5, 7 were selected; those below 21 went.
    EXPECT_TRUE(model.selectedMessages().empty());
    model.selectRange(0, 1, true);
    model.trim();
    // Rows 0 and 1 are messages 21 and 23; at the cap, a second trim removes nothing, so both stay
    // selected.
    EXPECT_EQ(model.selectedMessages().size(), 2u);
}

} // namespace
