/*
 * Collects log messages from any thread and hands them to one logger thread, which passes them to
 * the registered appenders. Callers go through log, logPreparedMessage or logMessage. These drop a
 * message when the logger is not running or the level mask rejects it; otherwise they number it
 * and append it to a shared queue under the list lock. LoggerThread, started once by startLogger
 * on the state's pool, takes the queue in batches, runs each message through a copy of the
 * appender list, and then deletes or keeps it. The process-wide LoggerState outlives any Logger,
 * which holds only the level mask and the header lines queued ahead of its first message; quit
 * queues a quit message that ends the loop.
 */
#include "qel/Logger.h"

#include "qel/AppenderConsole.h"
#include "qel/AppenderLimitMemory.h"
#include "qel/Environment.h"
#include "qel/LogAttachment.h"
#include "qel/LogMessageQuit.h"
#include "qel/Platform.h"
#include "qel/QelTime.h"
#include "qel/QelVersion.h"
#include "qel/XThread.h"
#include "qel/XThreadPool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace qel {

// Starts false, so the logger thread keeps the first dispatched messages; once more than
// KEPT_MESSAGES_LIMIT are kept it is set, and each later message is deleted right after dispatch.
std::atomic<bool> Logger::atomicFlagDeleteMessage{false};
// While set, the loop holds the message it has taken and polls every 10 ms without dispatching, so
// nothing is lost during a pause.
std::atomic<bool> Logger::atomicPause{false};

namespace {

// The logger thread keeps the first dispatched messages for appenders that
// hold on to their addresses (the GUI log appender until its window exists).
constexpr std::uint32_t KEPT_MESSAGES_LIMIT = 500;

// Process-wide state that outlives a replaced logger. Made on first use and
// never destroyed, so that logging from other static destructors stays safe;
// the running logger is stopped by an exit handler instead.
struct LoggerState
{
    // The appender list, guarded by listMutex, which also serialises
    // numbering and queueing so that numbers rise in queue order.
    std::mutex listMutex;
    // Appenders are only added and erased here; this file never deletes one.
    std::vector<Appender *> appenders;
    // Raised on every add and remove; LoggerThread compares it with the version of its own copy to
    // know when to copy the list again.
    std::atomic<std::uint64_t> listVersion{0};
    // Next sequence number, shared by header lines and messages; reset by resetLogMessageCounter
    // and, in regression mode, after the header.
    std::uint64_t sequence = 0;
    // Set when a quit message is queued; from then on logMessage releases every message instead of
    // queueing it, and stopAtExit does not queue a second quit.
    bool quitQueued = false;

    // Held by the logger thread while appenders run; removeAppender passes
    // through it so that a removed appender is no longer in use afterwards.
    std::mutex dispatchMutex;

    std::mutex queueMutex;
    std::condition_variable queueCond;
    std::deque<LogMessage *> queue;
    // Cleared only while the logger thread waits on an empty queue, so getAppenderLimitMemory can
    // tell that messages already moved into a batch are still being written.
    bool dispatching = false; // guarded by queueMutex

    // The active Logger; swapped by replaceLogger and created on demand by standardIni, both under
    // creationMutex.
    std::atomic<Logger *> current{nullptr};
    std::mutex creationMutex;

    // Set by startLogger and not cleared in this file; messages are only accepted while it is set.
    std::atomic<bool> running{false};
    // True from startLogger until the loop returns; waiters use it to stop waiting for a thread
    // that has ended.
    std::atomic<bool> loopActive{false};
    std::atomic<bool> ready{false};
    std::atomic<bool> initialized{false};
    std::atomic<bool> regression{false};
    std::atomic<std::uint32_t> mainThreadID{0};
    // Lets quit, stopAtExit and removeAppender recognise a call made from an appender on the
    // logger thread, where waiting for that thread would never end.
    std::atomic<std::uint32_t> loggerThreadID{0};
    // One saved mask slot: a second saveLogLevel overwrites the first.
    std::atomic<std::uint32_t> logLevelMaskOld{0};
    std::uint32_t kept = 0;                // logger thread only
    std::vector<LogMessage *> keptMessages; // logger thread only

    std::mutex consoleMutex;
    // Runs one task, the message loop; waitForDone on it is how callers wait for the loop to end.
    XThreadPool pool;
};

// The function-local static is initialised once, even when several threads make the first call
// together.
LoggerState &state()
{
    static LoggerState *const s = new LoggerState;
    return *s;
}

void writeConsoleNotice(const char *text)
{
    Logger::printToCout(text);
}

// Registered with atexit once, by the first startLogger; it does nothing when the loop has already
// ended.
void stopAtExit()
{
    LoggerState &s = state();
    if (!s.loopActive.load())
        return;
    bool quitQueued = false;
    {
        // The flag is read under the list lock, where logMessage sets it.
        std::lock_guard<std::mutex> lock(s.listMutex);
        quitQueued = s.quitQueued;
    }
    if (!quitQueued)
        Logger::quit();
    // Lets the logger thread write what is queued and end before the
    // appenders and the rest of the process go away; also after a quit of
    // the program's own, whose wait is short and may end first on a loaded
    // machine. The logger thread itself (an exit from an appender) waits for no one.
    if (getCurrentThreadID() != s.loggerThreadID.load())
        s.pool.waitForDone(10000);
}

} // namespace

// The message loop, run as one task on the logger's own pool.
class LoggerThread
{
public:
    void run();

private:
    LogMessage *take();
    void dispatch(LogMessage *msg);

    std::vector<Appender *> m_snapshot;
    std::uint64_t m_snapshotVersion = ~std::uint64_t(0);
    // Messages taken from the queue in one go; dispatching stays set while any are left.
    std::deque<LogMessage *> m_batch;
};

// Returns the next message and refills the batch only when it is empty: with three messages
// queued, the first call moves all three under one lock, and the next two calls take no lock at
// all.
LogMessage *LoggerThread::take()
{
    if (m_batch.empty()) {
        LoggerState &s = state();
        std::unique_lock<std::mutex> lock(s.queueMutex);
        s.dispatching = false;
        // The predicate covers spurious wakeups; with an empty queue this waits without a time
        // limit.
        s.queueCond.wait(lock, [&s] { return !s.queue.empty(); });
        // The batch is empty here, so the swap leaves the shared queue empty, and producers never
        // wait while messages are dispatched.
        m_batch.swap(s.queue);
        s.dispatching = true;
    }
    LogMessage *msg = m_batch.front();
    m_batch.pop_front();
    return msg;
}

// Holds the dispatch lock for the whole pass, so removeAppender can wait until a removed appender
// is out of use.
void LoggerThread::dispatch(LogMessage *msg)
{
    LoggerState &s = state();
    std::lock_guard<std::mutex> dispatchLock(s.dispatchMutex);
    // The version is raised under the list lock before a remover passes the
    // dispatch lock, so a changed list is always seen here.
    if (m_snapshotVersion != s.listVersion.load()) {
        std::lock_guard<std::mutex> lock(s.listMutex);
        m_snapshot = s.appenders;
        m_snapshotVersion = s.listVersion.load();
    }
    // The list lock is free while appenders run: an appender that logs takes it.
    for (Appender *appender : m_snapshot) {
        // Disabled appenders stay in the list and are skipped for each message.
        if (appender->isEnabled())
            appender->append(msg);
    }
}

// Runs until a quit message or a null one is taken; each dispatched message is then either deleted
// or stored in keptMessages.
void LoggerThread::run()
{
    LoggerState &s = state();
    // Recorded before the first take, so waits elsewhere can recognise this thread.
    s.loggerThreadID = getCurrentThreadID();
    LogMessage *msg = take();
    while (msg && !msg->isQuitMessage()) {
        // continue skips take, so the same message is retried after the sleep.
        if (Logger::atomicPause.load()) {
            xSleep(10);
            continue;
        }
        dispatch(msg);
        if (Logger::atomicFlagDeleteMessage.load()) {
            delete msg;
        } else {
            s.keptMessages.push_back(msg);
            if (++s.kept > KEPT_MESSAGES_LIMIT)
                Logger::atomicFlagDeleteMessage = true;
        }
        msg = take();
    }
    // A null message also ends the loop; the notice and the pause keep it visible on the console.
    if (!msg) {
        writeConsoleNotice("Logger::run - msg == nullptr - uh!");
        xSleep(3000);
    }
    // The quit message itself is never dispatched.
    delete msg;
    // Anything still in the batch after the quit message is released without being dispatched.
    for (LogMessage *left : m_batch)
        delete left;
    m_batch.clear();
    {
        // Cleared under the queue lock, as take does, before loopActive drops, so waiters see a
        // settled state.
        std::lock_guard<std::mutex> lock(s.queueMutex);
        s.dispatching = false;
    }
    s.loopActive = false;
}

// --- LogHeaderInfos / XAdditionalLibInfos ---------------------------------

void LogHeaderInfos::addString(const QString &text)
{
    // Header lines carry the info level and the base library bit with zero indentation.
    LogMessageString *line = new (std::nothrow) LogMessageString(text);
    QEL_CHECK_NULL(line);
    line->setFlagWord(LOG_LEVEL_INFO | LOG_LIBRARY_BASE);
    line->setSpace(0);
    m_lines.push_back(line);
}

void LogHeaderInfos::addLogMessage(LogMessageString *message)
{
    QEL_CHECK_NULL(message);
    m_lines.push_back(message);
}

// The second parameter is ignored, and the result is always true.
bool XAdditionalLibInfos::addLibInfo(const QString &text, bool)
{
    libLogInfos().addString(text);
    return true;
}

LogHeaderInfos &XAdditionalLibInfos::libLogInfos()
{
    // Never destroyed: libraries add lines from their load-time code.
    static LogHeaderInfos *const infos = new LogHeaderInfos;
    return *infos;
}

// --- Logger -----------------------------------------------------------------

Logger::Logger(std::uint32_t logLevelMask)
    : m_mask(logLevelMask)
{
    // The thread that builds a logger is recorded as the main thread; the header lines made here
    // wait until the first message is logged.
    LoggerState &s = state();
    s.mainThreadID = getCurrentThreadID();
    m_header.addString(xformat("PID:$", getCurrentProcessID()));
    if (is_running_inside_VM())
        m_header.addString(QStringLiteral("VM:true"));
    m_header.addString(xformat("CPU, threads:$", std::thread::hardware_concurrency()));
    const QString os = getOSVersion();
    if (!os.isEmpty())
        m_header.addString(QStringLiteral("OS :") + os);
    m_header.addString(xformat("lib:Qt $", QT_VERSION_STR));
    m_header.addString(xformat("lib:Qel $ - build at $ / $", QelVersion::getVersion(),
        QelVersion::getTimestamp_Date(), QelVersion::getTimestamp_Time()));
    // Fresh lines: each logger owns the lines it queues.
    for (const LogMessageString *line : XAdditionalLibInfos::libLogInfos())
        m_header.addString(line->toString());
}

// Header lines are deleted here only if they were never queued; once queued they belong to the
// logger thread.
Logger::~Logger()
{
    writeConsoleNotice("Logger::~Logger");
    LoggerState &s = state();
    Logger *self = this;
    // Clears the current pointer only if it still names this logger, so a logger that
    // replaceLogger has already swapped out leaves the new one in place.
    s.current.compare_exchange_strong(self, nullptr);
    if (!m_headerSent) {
        for (LogMessageString *line : m_header)
            delete line;
    }
}

// The creation lock keeps two threads from each creating a default logger; an existing logger is
// left as it is.
void Logger::standardIni()
{
    writeConsoleNotice("Logger::standardIni");
    LoggerState &s = state();
    std::lock_guard<std::mutex> lock(s.creationMutex);
    if (!s.current.load())
        s.current = new Logger(LOG_LEVEL_ALL);
}

// The fast path reads the pointer without a lock; only a missing logger goes through standardIni.
Logger *Logger::getLogger()
{
    Logger *logger = state().current.load();
    if (logger)
        return logger;
    standardIni();
    return state().current.load();
}

Logger *Logger::currentLogger()
{
    return state().current.load();
}

// Deletes the previous logger unless it is the one passed in; passing nullptr deletes the current
// logger, and the next getLogger then makes a default one.
void Logger::replaceLogger(Logger *logger)
{
    LoggerState &s = state();
    std::lock_guard<std::mutex> lock(s.creationMutex);
    Logger *old = s.current.exchange(logger);
    if (old != logger)
        delete old;
}

void Logger::setReady(bool ready)
{
    state().ready = ready;
}

// exchange makes every call after the first a no-op with a console notice, even once the loop has
// ended.
void Logger::startLogger()
{
    LoggerState &s = state();
    if (s.running.exchange(true)) {
        writeConsoleNotice("Logger::startLogger, already running !");
        return;
    }
    static std::once_flag exitHandler;
    std::call_once(exitHandler, [] { std::atexit(stopAtExit); });
    s.loopActive = true;
    // The loop object lives on the pool thread for the length of run.
    s.pool.start([] { LoggerThread().run(); });
}

// Queues a quit message that bypasses the level mask; off the logger thread it then waits up to
// 1200 ms for the loop to end. When the logger is not running, nothing is queued.
void Logger::quit()
{
    LogMessageQuit *msg = new (std::nothrow) LogMessageQuit;
    QEL_CHECK_NULL(msg);
    LoggerState &s = state();
    if (!s.running.load()) {
        delete msg;
        return;
    }
    msg->setFlagWord(LOG_LEVEL_DEBUG | LOG_LIBRARY_BASE);
    msg->setSpace(0);
    // getLogger may create a default logger here if none is current.
    getLogger()->logMessage(msg);
    // Returns as soon as the logger thread has written the queue and ended.
    if (getCurrentThreadID() != s.loggerThreadID.load())
        s.pool.waitForDone(1200);
}

void loggerQuit()
{
    Logger::quit();
}

bool Logger::isRunning()
{
    return state().running.load();
}

bool Logger::isReady()
{
    return state().ready.load();
}

bool Logger::isInitialized()
{
    return state().initialized.load();
}

void Logger::prepareForRegressionTests(bool on)
{
    state().regression = on;
}

void Logger::resetLogMessageCounter()
{
    LoggerState &s = state();
    std::lock_guard<std::mutex> lock(s.listMutex);
    s.sequence = 0;
}

std::uint32_t Logger::getThreadIDMain()
{
    return state().mainThreadID.load();
}

void Logger::setThreadIDMain()
{
    state().mainThreadID = getCurrentThreadID();
}

bool Logger::isMainThread(std::uint32_t threadID)
{
    // A relaxed load is enough: only this one word is compared, and nothing else is read through
    // it.
    return threadID == state().mainThreadID.load(std::memory_order_relaxed);
}

// --- logging ----------------------------------------------------------------

void Logger::log(LogMessage *msg, std::uint32_t levelBits, std::uint32_t indentation)
{
    if (!msg)
        nullPointerHandling(__FILE__, __LINE__, "msg == NULL");
    if (!state().running.load(std::memory_order_relaxed)) {
        delete msg;
        return;
    }
    msg->setFlagWord(levelBits | LOG_LIBRARY_BASE);
    msg->setSpace(indentation);
    getLogger()->logMessage(msg);
}

void Logger::logPreparedMessage(LogMessage *msg)
{
    if (!msg)
        nullPointerHandling(__FILE__, __LINE__, "msg == NULL");
    getLogger()->logMessage(msg);
}

// Takes ownership of msg in every case: it is either queued for the logger thread or deleted here.
void Logger::logMessage(LogMessage *msg)
{
    // Checked before the lock: the handler stops the logger, which takes it.
    if (!msg)
        nullPointerHandling(__FILE__, __LINE__, "msg == NULL");
    LoggerState &s = state();
    const bool quitMessage = msg->isQuitMessage();
    // The mask is an atomic word read without the lock; masked-out messages never wait.
    if (!s.running.load(std::memory_order_relaxed) || (!quitMessage && !isLogLevelMatching(msg->getLogLevel()))) {
        delete msg;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s.listMutex);
        // After quit no thread dispatches: later messages are released.
        if (!s.quitQueued) {
            // Example: with six header lines and sequence 0, the lines get 0 to 5 and this message
            // gets 6; in regression mode the sequence is reset after the header, so the message
            // gets 0.
            if (!m_headerSent) {
                s.initialized = true;
                _logHeaderMessages();
                if (s.regression.load())
                    s.sequence = 0;
            }
            // Numbering and queueing under one lock keep sequence numbers rising in queue order
            // across threads.
            msg->setSequenceNumber(std::uint32_t(s.sequence++));
            if (quitMessage)
                s.quitQueued = true;
            {
                std::lock_guard<std::mutex> queueLock(s.queueMutex);
                s.queue.push_back(msg);
            }
            s.queueCond.notify_one();
            // Marks the message as handed over, so the delete below does nothing.
            msg = nullptr;
        }
    }
    delete msg;
}

// Queues every header line ahead of the first message, each with its own sequence number, and
// marks the header sent so it is queued only once per logger.
void Logger::_logHeaderMessages()
{
    // Called with the list lock held.
    LoggerState &s = state();
    m_headerSent = true;
    for (LogMessageString *line : m_header) {
        line->setSequenceNumber(std::uint32_t(s.sequence++));
        {
            std::lock_guard<std::mutex> queueLock(s.queueMutex);
            s.queue.push_back(line);
        }
        s.queueCond.notify_all();
    }
}

namespace {

constexpr int DEBUG_TEXT_LIMIT = 4095;

// Formats into a fixed stack buffer; vsnprintf truncates, so a 5000-character result comes back as
// its first 4095 characters, and a format error or a null format gives an empty string.
QString formatPrintf(const char *format, va_list args)
{
    if (!format)
        return QString();
    char buffer[DEBUG_TEXT_LIMIT + 1];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0)
        return QString();
    return QString::fromLocal8Bit(buffer);
}

} // namespace

void Logger::debug(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = formatPrintf(format, args);
    va_end(args);
    LogMessageString *msg = new (std::nothrow) LogMessageString(text);
    QEL_CHECK_NULL(msg);
    log(msg, LOG_LEVEL_DEBUG, 0);
}

// The blanks become leading spaces in the text itself while the indentation stays 0: blanks 3
// turns "x" into "   x".
void Logger::debug(unsigned blanks, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = formatPrintf(format, args);
    va_end(args);
    LogMessageString *msg = new (std::nothrow) LogMessageString(QString(int(blanks), QLatin1Char(' ')) + text);
    QEL_CHECK_NULL(msg);
    log(msg, LOG_LEVEL_DEBUG, 0);
}

// With copy set, the attachment copies block; otherwise it moves from block, leaving the caller's
// block in whatever state that move leaves it.
void Logger::logMem(XMemFile &block, bool copy, std::uint32_t levelBits, const QString &text)
{
    LogMessageString *msg = new (std::nothrow) LogMessageString(text);
    QEL_CHECK_NULL(msg);
    LogAttachment *attachment
        = copy ? new (std::nothrow) LogAttachment(block) : new (std::nothrow) LogAttachment(std::move(block));
    QEL_CHECK_NULL(attachment);
    msg->attach(attachment);
    log(msg, levelBits, 0);
}

void Logger::logMemCommand(XMemFile &block, bool copy, const QString &text)
{
    logMem(block, copy, LOG_LEVEL_COMMAND, text);
}

void Logger::logMemDebug(XMemFile &block, bool copy, const QString &text)
{
    logMem(block, copy, LOG_LEVEL_DEBUG, text);
}

void Logger::logMemError(XMemFile &block, bool copy, const QString &text)
{
    logMem(block, copy, LOG_LEVEL_ERROR, text);
}

void Logger::logMemInfo(XMemFile &block, bool copy, const QString &text)
{
    logMem(block, copy, LOG_LEVEL_INFO, text);
}

void Logger::logMemRequest(XMemFile &block, bool copy, const QString &text)
{
    logMem(block, copy, LOG_LEVEL_REQUEST, text);
}

void Logger::logMemResponse(XMemFile &block, bool copy, const QString &text)
{
    logMem(block, copy, LOG_LEVEL_RESPONSE, text);
}

void Logger::logMemState(XMemFile &block, bool copy, const QString &text)
{
    logMem(block, copy, LOG_LEVEL_STATE, text);
}

void Logger::logMemTest(XMemFile &block, bool copy, const QString &text)
{
    logMem(block, copy, LOG_LEVEL_TEST, text);
}

void Logger::logMemWarning(XMemFile &block, bool copy, const QString &text)
{
    logMem(block, copy, LOG_LEVEL_WARNING, text);
}

// The whole line is built first and written under the console lock, so lines from several threads
// do not interleave.
void Logger::printToCout(const QString &text)
{
    QByteArray line = AppenderConsole::trailerSimple().toLocal8Bit();
    line += text.toLocal8Bit();
    line += '\n';
    std::lock_guard<std::mutex> lock(state().consoleMutex);
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fflush(stdout);
}

// A null pointer prints a fixed marker line instead of being converted.
void Logger::printToCout(const char *text)
{
    if (!text) {
        QByteArray line = AppenderConsole::trailerSimple().toLocal8Bit();
        line += "ppCout(nullptr)\n";
        std::lock_guard<std::mutex> lock(state().consoleMutex);
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
        std::fflush(stdout);
        return;
    }
    printToCout(QString::fromLocal8Bit(text));
}

// The list lock guards the header against _logHeaderMessages; a line added after the first message
// has been logged is not queued.
void Logger::addHeaderString(const QString &text)
{
    Logger *logger = getLogger();
    std::lock_guard<std::mutex> lock(state().listMutex);
    logger->m_header.addString(text);
}

// --- mask ---------------------------------------------------------------------

std::uint32_t Logger::getLogLevel()
{
    return getLogger()->getLogLevelMask();
}

void Logger::setLogLevel(std::uint32_t mask)
{
    getLogger()->setLogLevelMask(mask);
}

void Logger::setLogLevelMask(std::uint32_t mask)
{
    m_mask.set_flags_quiet(mask);
}

void Logger::setLogLevelSimple(int simpleLevel)
{
    setLogLevel(mapToLogLevelFlags(simpleLevel));
}

// Saves the current logger's mask into the single shared slot that restoreLogLevel reads.
void Logger::saveLogLevel()
{
    state().logLevelMaskOld = getLogLevel();
}

void Logger::restoreLogLevel()
{
    setLogLevel(state().logLevelMaskOld.load());
}

void Logger::showLogLevel()
{
    printToCout(xformat("Logger::llogLevel:$", logLevelToStringAllBits(getLogLevel())));
}

// --- appenders ------------------------------------------------------------------

void Logger::addAppender(Appender *appender)
{
    QEL_CHECK_NULL(appender);
    LoggerState &s = state();
    std::lock_guard<std::mutex> lock(s.listMutex);
    s.appenders.push_back(appender);
    ++s.listVersion;
}

// Returns false when the appender is not in the list; on success the appender is not deleted.
bool Logger::removeAppender(Appender *appender)
{
    LoggerState &s = state();
    {
        std::lock_guard<std::mutex> lock(s.listMutex);
        const auto it = std::find(s.appenders.begin(), s.appenders.end(), appender);
        if (it == s.appenders.end())
            return false;
        s.appenders.erase(it);
        ++s.listVersion;
    }
    // Waits for a dispatch that may still use the appender; the next one
    // takes a fresh snapshot. An appender removing itself must not wait.
    if (getCurrentThreadID() != s.loggerThreadID.load() || !s.loopActive.load()) {
        std::lock_guard<std::mutex> dispatchLock(s.dispatchMutex);
    }
    return true;
}

// Returns a copy, so callers can walk it without holding the list lock.
std::vector<Appender *> Logger::getAppenders() const
{
    LoggerState &s = state();
    std::lock_guard<std::mutex> lock(s.listMutex);
    return s.appenders;
}

// Returns the first appender, in list order, for which the given member function returns true, or
// nullptr.
Appender *Logger::findAppender(bool (Appender::*question)() const) const
{
    for (Appender *appender : getAppenders()) {
        if ((appender->*question)())
            return appender;
    }
    return nullptr;
}

bool Logger::hasAppenderConsole() const
{
    return findAppender(&Appender::isAppenderConsole) != nullptr;
}

bool Logger::hasAppenderFile() const
{
    return findAppender(&Appender::isAppenderFile) != nullptr;
}

bool Logger::hasAppenderGUI() const
{
    return findAppender(&Appender::isAppenderGUI) != nullptr;
}

Appender *Logger::getAppenderGUI() const
{
    return findAppender(&Appender::isAppenderGUI);
}

// Before searching, waits in 10 ms steps with no time limit until the queue is empty and no batch
// is being dispatched, or the loop has ended, so the memory appender holds every message logged so
// far.
AppenderLimitMemory *Logger::getAppenderLimitMemory() const
{
    LoggerState &s = state();
    // Only a running logger thread empties the queue; on that thread itself
    // there is nothing to wait for.
    if (getCurrentThreadID() != s.loggerThreadID.load()) {
        for (;;) {
            if (!s.loopActive.load())
                break;
            {
                std::lock_guard<std::mutex> lock(s.queueMutex);
                if (s.queue.empty() && !s.dispatching)
                    break;
            }
            xSleep(10);
        }
    }
    for (Appender *appender : getAppenders()) {
        if (AppenderLimitMemory *memory = dynamic_cast<AppenderLimitMemory *>(appender))
            return memory;
    }
    return nullptr;
}

// Needs both the console flag and a successful dynamic_cast to AppenderConsole.
AppenderConsole *Logger::firstConsoleAppender() const
{
    for (Appender *appender : getAppenders()) {
        if (appender->isAppenderConsole()) {
            if (AppenderConsole *console = dynamic_cast<AppenderConsole *>(appender))
                return console;
        }
    }
    return nullptr;
}

bool Logger::IsConsoleAppenderEnabled() const
{
    AppenderConsole *console = firstConsoleAppender();
    return console && console->isEnabled();
}

void Logger::enableConsoleAppender(bool enable)
{
    AppenderConsole *console = firstConsoleAppender();
    if (console)
        console->setEnabled(enable);
    // Hides the console window when disabling, even if no console appender exists.
    if (!enable)
        hideWindowsConsole();
}

bool Logger::isIncludeTraillerConsole()
{
    AppenderConsole *console = getLogger()->firstConsoleAppender();
    return console && console->isIncludeTrailler();
}

void Logger::setIncludeTraillerConsole(bool on)
{
    AppenderConsole *console = getLogger()->firstConsoleAppender();
    if (console)
        console->setIncludeTrailler(on);
}

} // namespace qel
