// The GUI log appender and its message model built alone under
// ThreadSanitizer (the suite's address sanitizer cannot share a program with
// it). Eight threads log through a stand-in of the logger thread into the
// appender while this thread, as the GUI thread, pauses, changes the mask,
// clears, selects and reads rows as the painter does, and runs what the
// appender posts to it. Races fail the run (halt_on_error).

#include "qel/Kernel.h"
#include "qel/LogAttachment.h"
#include "qel/LogMessageString.h"
#include "qel/Logger.h"
#include "qel/QelVersion.h"
#include "qel/XThread.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/ModelLogMessageGui.h"
#include "qel/vistra/RendererModelLogMessages.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What the appender posts to the GUI thread, run by the test's GUI loop.
struct GuiQueue
{
    std::mutex mutex;
    std::deque<std::function<void()>> functions;
    int outstanding = 0;
    int maxOutstanding = 0;
    std::atomic<int> scrolls{0};

    void post(std::function<void()> f)
    {
        std::lock_guard<std::mutex> lock(mutex);
        functions.push_back(std::move(f));
        maxOutstanding = std::max(maxOutstanding, ++outstanding);
    }
    // A function waits from its post until it is taken: once it runs, the
    // appender may post the next one (counted after the run, a run that lost
    // the processor would be counted beside its successor).
    void runAll()
    {
        for (;;) {
            std::function<void()> f;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (functions.empty())
                    return;
                f = std::move(functions.front());
                functions.pop_front();
                --outstanding;
            }
            f();
        }
    }
};

GuiQueue gui;
std::thread::id guiThread;

} // namespace

// ---- the few services of the libraries that the two sources use ---------------

namespace qel {

namespace qt {
void run_in_Gui_Thread(std::function<void()> function, std::uint32_t)
{
    if (std::this_thread::get_id() == guiThread)
        function();
    else
        gui.post(std::move(function));
}
} // namespace qt

void RendererModelLogMessages::scrollToEnd() { ++gui.scrolls; }
// The library defines it in its load-time unit, which this program leaves out.
XAtomic<bool> AppenderGui::atomicFlagReady(false);

std::uint32_t getCurrentThreadID() { return static_cast<std::uint32_t>(syscall(SYS_gettid)); }
bool Logger::isMainThread(std::uint32_t) { return std::this_thread::get_id() == guiThread; }
void Logger::log(LogMessage *msg, std::uint32_t, std::uint32_t) { delete msg; }
std::uint64_t LogAttachment::getSize() const { return 0; }
std::function<const char *(uint32_t)> QelVersion::getQelLibName;

} // namespace qel

void nullPointerHandling(const char *file, int line, const char *text)
{
    std::fprintf(stderr, "%s:%d: %s\n", file, line, text);
    std::abort();
}

namespace {

using qel::AppenderGui;
using qel::LogMessage;
using qel::ModelLogMessageGui;

// The logger: producers queue, one thread hands each message to the appender
// and frees it.
struct LoggerStandIn
{
    explicit LoggerStandIn(AppenderGui &a) : appender(a), thread([this] { run(); }) { }
    ~LoggerStandIn()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_one();
        thread.join();
    }
    void log(LogMessage *msg)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            msg->setSequenceNumber(++sequence);
            queue.push_back(msg);
        }
        wake.notify_one();
    }
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quit || !queue.empty(); });
            if (queue.empty())
                return;
            LogMessage *msg = queue.front();
            queue.pop_front();
            lock.unlock();
            appender.append(msg);
            delete msg;
            ++delivered;
            lock.lock();
        }
    }
    AppenderGui &appender;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<LogMessage *> queue;
    std::uint32_t sequence = 0;
    bool quit = false;
    std::atomic<std::uint64_t> delivered{0};
    std::thread thread;
};

void produce(LoggerStandIn &logger, int threads, int perThread)
{
    std::vector<std::thread> producers;
    for (int t = 0; t < threads; ++t) {
        producers.emplace_back([&logger, t, perThread] {
            for (int i = 0; i < perThread; ++i) {
                auto *msg = new qel::LogMessageString(QStringLiteral("thread %1 message %2").arg(t).arg(i));
                msg->setLogLevel(i % 3 == 0 ? qel::LOG_LEVEL_DEBUG : qel::LOG_LEVEL_INFO);
                logger.log(msg);
            }
        });
    }
    for (std::thread &p : producers)
        p.join();
}

// What a paint reads: the visible rows of one screen and the selection.
std::size_t paintOnce(ModelLogMessageGui &model, int first)
{
    std::size_t chars = 0;
    const int rows = model.visibleCount();
    for (int row = first; row < std::min(rows, first + 40); ++row) {
        const LogMessage *msg = model.messageAt(row);
        chars += static_cast<std::size_t>(msg->toString().size()) + (msg->getTime().getMicroseconds() & 1);
    }
    for (const LogMessage *msg : model.selectedMessages())
        chars += msg->getSequenceNumber() & 1;
    return chars;
}

void waitDelivered(LoggerStandIn &logger, std::uint64_t count)
{
    while (logger.delivered.load() < count) {
        gui.runAll();
        std::this_thread::yield();
    }
    gui.runAll();
}

// A dummy the stand-in scroll never touches; the appender only needs a view address.
alignas(qel::RendererModelLogMessages) unsigned char viewStorage[sizeof(qel::RendererModelLogMessages)];

// The appender with a view, its logger stand-in, and a flood of messages
// from eight threads; `gui` runs one step of the GUI thread until all of
// them were delivered.
struct Rig
{
    explicit Rig(std::uint64_t cap)
    {
        guiThread = std::this_thread::get_id();
        appender.getModel().setMaxMessages(cap);
        appender.setView(reinterpret_cast<qel::RendererModelLogMessages *>(viewStorage));
        logger.log(new qel::LogMessageString(QStringLiteral("first")));
        waitDelivered(logger, 1);
    }
    void flood(int perThread, const std::function<void(int)> &guiStep)
    {
        // Counted before the producers start: a message delivered before the
        // count would be counted twice, and the loop would wait for it forever.
        const std::uint64_t target = logger.delivered.load() + std::uint64_t(kThreads) * perThread;
        std::atomic<bool> done{false};
        std::thread producers([&] {
            produce(logger, kThreads, perThread);
            done = true;
        });
        for (int step = 0; !done.load() || logger.delivered.load() < target; ++step) {
            gui.runAll();
            guiStep(step);
            std::this_thread::yield();
        }
        producers.join();
        waitDelivered(logger, target);
    }
    static constexpr int kThreads = 8;
    AppenderGui appender;
    ModelLogMessageGui &model = appender.getModel();
    LoggerStandIn logger{appender};
};

TEST(LogModelTsan, FloodWhileTheGuiThreadChangesTheModel)
{
    Rig rig(ModelLogMessageGui::DEFAULT_MAX_MESSAGES);
    ModelLogMessageGui &model = rig.model;
    AppenderGui::atomicFlagReady.store(true);
    std::size_t sink = 0;
    rig.flood(100000, [&](int step) {
        // Resuming and mask changes rebuild the visible list: every 30th step.
        switch (step % 30) {
        case 0: model.setPaused(true); break;
        case 1: model.setPaused(false); break;
        case 2: model.setLevelMask(step % 60 == 2 ? 0xBDE | qel::LOG_LEVEL_DEBUG : 0xBDE); break;
        case 3: if (step % 90 == 3) model.clear(); break;
        default: model.selectRange(step % 50, step % 50 + 10, true); break;
        }
        const int rows = model.visibleCount();
        sink += paintOnce(model, rows > 40 ? rows - 40 : 0);
    });
    EXPECT_GT(sink, 0u);
    EXPECT_GT(gui.scrolls.load(), 0);
    // One scroll request waits at a time (a trim request may wait beside it).
    EXPECT_LE(gui.maxOutstanding, 2);

    // Kept exactly: what was logged since the last clear.
    model.setPaused(false);
    model.clear();
    rig.flood(1000, [](int) {});
    EXPECT_EQ(model.allCount(), static_cast<std::uint64_t>(Rig::kThreads * 1000));
}

TEST(LogModelTsan, CappedModelStaysFlatAndTheSelectionHoldsNoFreedMessage)
{
    Rig rig(10000);
    ModelLogMessageGui &model = rig.model;
    std::uint64_t most = 0;
    std::size_t sink = 0;
    rig.flood(25000, [&](int step) {
        most = std::max(most, model.allCount());
        if (step % 5 == 0)
            model.selectRange(0, 30, true);
        // Reading every selected message: a freed one would be a race report.
        sink += paintOnce(model, 0);
    });
    EXPECT_GT(sink, 0u);
    // The logger thread may run ahead of the trim by the tenth and what
    // arrives until the GUI thread gets to it.
    EXPECT_LE(most, 10000u + 1000u + 20000u);
    EXPECT_LE(model.allCount(), 11000u);
}

} // namespace
