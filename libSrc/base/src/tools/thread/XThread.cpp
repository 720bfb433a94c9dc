#include "qel/XThread.h"

#include "qel/Logger.h"
#include "qel/QelTime.h"

#include <QThread>

#include <atomic>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qel {

namespace {

// Every log message asks for its thread's id: ask the system once per thread,
// and again in a forked child, whose thread has a new id.
std::atomic<unsigned> forkGeneration{0};

struct ForkWatch
{
    ForkWatch() { pthread_atfork(nullptr, nullptr, [] { forkGeneration.fetch_add(1); }); }
} forkWatch;

} // namespace

std::uint32_t getCurrentThreadID()
{
    thread_local std::uint32_t id = 0;
    thread_local unsigned generation = 0;
    const unsigned current = forkGeneration.load(std::memory_order_relaxed);
    if (id == 0 || generation != current) {
        id = static_cast<std::uint32_t>(::syscall(SYS_gettid));
        generation = current;
    }
    return id;
}

// The operating-system thread that carries one run of an XThread.
class HelperThread : public QThread
{
public:
    explicit HelperThread(XThread *owner) : owner(owner) {}
    ~HelperThread() override = default;

protected:
    void run() override { owner->carry(); }

private:
    XThread *owner;
};

XThread::XThread()
{
    state.set_flags_quiet(INITIALIZED);
}

XThread::~XThread()
{
    stopJoin();
}

QString XThread::toString() const
{
    return QStringLiteral("XTHREAD [%1]").arg(m_threadId.load());
}

void XThread::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A held carrier is running or finished and not joined yet.
    if (m_carrier)
        return;
    // Mark the run before the carrier exists, so that a stop or join right
    // after start sees it.
    setRunning(true);
    setJoined(false);
    m_runEnded.store(false);
    m_carrier = new HelperThread(this);
    m_carrier->start(QThread::InheritPriority);
}

void XThread::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_carrier && isRunning())
        setRunning(false);
}

void XThread::join()
{
    HelperThread *carrier = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_carrier || isRunning() || isJoined())
            return;
        carrier = m_carrier;
        m_carrier = nullptr;
    }
    carrier->wait();
    m_runEnded.load(std::memory_order_acquire);
    delete carrier;
    setJoined(true);
}

void XThread::stopJoin()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_carrier)
            return;
        if (isRunning())
            setRunning(false);
        else if (isJoined())
            return;
    }
    join();
}

void XThread::carry()
{
    m_threadId.store(getCurrentThreadID());
    run();
    setRunning(false);
    setFinished(true);
    afterRun();
    m_runEnded.store(true, std::memory_order_release);
}

void XThread::run()
{
    logDebug("XThread::run - overwrite me");
    while (isRunning()) {
        xSleep(1000);
        logDebug("XThread::run, *this thread has _threadId:$", m_threadId.load());
    }
    logDebug("XThread::~run - overwrite me");
}

void XThread::afterRun()
{
}

} // namespace qel
