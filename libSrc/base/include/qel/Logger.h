#pragma once

// The process-wide logger. Any thread logs by handing a heap message to
// `Logger::log`; the logger keeps it when its level passes the mask and the
// logger thread runs, numbers it in queue order, and its own thread hands it
// to every enabled appender. Callers never wait for output.
//
//   qel::logError("FileWriter::open, cannot open '$'", path);
//   qel::logDebugIndented(4, "item $ of $", i, n);

#include "qel/BaseExport.h"
#include "qel/LogMessage.h"
#include "qel/LogMessageString.h"
#include "qel/XError.h"

#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <new>
#include <vector>

namespace qel {

class Appender;
class AppenderConsole;
class AppenderLimitMemory;
class CommandLine;
class XMemFile;

// An ordered list of header lines; each line is an INFO message of `base`.
class BASE_EXPORT LogHeaderInfos
{
public:
    using List = std::vector<LogMessageString *>;

    void addString(const QString &text);
    void addLogMessage(LogMessageString *message);
    std::size_t size() const { return m_lines.size(); }
    List::const_iterator begin() const { return m_lines.begin(); }
    List::const_iterator end() const { return m_lines.end(); }

private:
    List m_lines;
};

// Header lines that other libraries and programs add at load time, before any
// logger exists; each new logger takes them after its own lines.
class BASE_EXPORT XAdditionalLibInfos
{
public:
    XAdditionalLibInfos() = delete;
    // The flag is not used; always true.
    static bool addLibInfo(const QString &text, bool flag);
    static LogHeaderInfos &libLogInfos();
};

class BASE_EXPORT Logger
{
public:
    explicit Logger(std::uint32_t logLevelMask = LOG_LEVEL_ALL);
    virtual ~Logger();
    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

    // --- set-up and lifecycle ---------------------------------------------
    // Sets up and starts the logger from the command line (keys logConsole,
    // logFile, logDir, logTrailler); false when the log file cannot be set up.
    static bool ini(const CommandLine &commandLine, const QList<Appender *> *appenders = nullptr,
        std::uint32_t logLevelMask = LOG_LEVEL_ALL);
    // Makes a logger with all levels when there is none; does not start it.
    static void standardIni();
    // The current logger, made by standardIni when there is none.
    static Logger *getLogger();
    // Starts the logger thread on the logger's own pool.
    void startLogger();
    // Queues the quit message and waits (600 ms, then at most 600 ms for the
    // pool). Messages logged afterwards are released, never queued.
    static void quit();

    static bool isRunning();
    static bool isReady();
    static bool isInitialized();
    static void prepareForRegressionTests(bool on);
    static void resetLogMessageCounter();
    static std::uint32_t getThreadIDMain();
    // The calling thread becomes the main thread (its console lines show 000000).
    static void setThreadIDMain();
    static bool isMainThread(std::uint32_t threadID);

    // When set, the logger thread deletes every message after dispatch.
    static std::atomic<bool> atomicFlagDeleteMessage;
    // While set, the logger thread holds its current message.
    static std::atomic<bool> atomicPause;

    // --- logging ------------------------------------------------------------
    // The entry of all logging functions: stamps the level bits (with the id
    // of `base`) and the indentation and queues the message when the logger
    // runs; otherwise releases it. A null message is fatal.
    static void log(LogMessage *msg, std::uint32_t levelBits, std::uint32_t indentation);

    // A DEBUG message formatted like printf, cut to 4095 characters.
    static void debug(const char *format, ...) __attribute__((format(printf, 1, 2)));
    // The same with that many blanks in front of the text.
    static void debug(unsigned blanks, const char *format, ...) __attribute__((format(printf, 2, 3)));

    // A message with a memory block attached: a copy of the block, or (copy
    // false) its content, leaving the caller's block empty.
    static void logMem(XMemFile &block, bool copy, std::uint32_t levelBits, const QString &text);
    static void logMemCommand(XMemFile &block, bool copy, const QString &text);
    static void logMemDebug(XMemFile &block, bool copy, const QString &text);
    static void logMemError(XMemFile &block, bool copy, const QString &text);
    static void logMemInfo(XMemFile &block, bool copy, const QString &text);
    static void logMemRequest(XMemFile &block, bool copy, const QString &text);
    static void logMemResponse(XMemFile &block, bool copy, const QString &text);
    static void logMemState(XMemFile &block, bool copy, const QString &text);
    static void logMemTest(XMemFile &block, bool copy, const QString &text);
    static void logMemWarning(XMemFile &block, bool copy, const QString &text);

    // Writes the short line head, the text and a line feed to the standard
    // output under the console lock, past queue and appenders.
    static void printToCout(const QString &text);
    static void printToCout(const char *text);

    // Appends a header line; lines added after the header was sent are never sent.
    static void addHeaderString(const QString &text);

    // --- mask ---------------------------------------------------------------
    static std::uint32_t getLogLevel();
    static void setLogLevel(std::uint32_t mask);
    static void setLogLevelSimple(int simpleLevel);
    static void saveLogLevel();
    static void restoreLogLevel();
    static void showLogLevel();
    std::uint32_t getLogLevelMask() const { return m_mask.flags(); }
    void setLogLevelMask(std::uint32_t mask);
    bool isLogLevelMatching(std::uint32_t bits) const { return (m_mask.flags() & bits) != 0; }

    // --- appenders (the list does not own them) ----------------------------
    void addAppender(Appender *appender);
    // Removes the first entry equal to the appender; true if found. When it
    // returns, the logger thread no longer uses the appender (unless called
    // from an appender on the logger thread), so the caller may delete it.
    bool removeAppender(Appender *appender);
    bool hasAppenderConsole() const;
    bool hasAppenderFile() const;
    bool hasAppenderGUI() const;
    Appender *getAppenderGUI() const;
    // Waits while the logger thread still has messages to dispatch, then the
    // first memory-limited appender, or null. Does not wait when no thread dispatches.
    AppenderLimitMemory *getAppenderLimitMemory() const;
    bool IsConsoleAppenderEnabled() const;
    void enableConsoleAppender(bool enable);
    static bool isIncludeTraillerConsole();
    static void setIncludeTraillerConsole(bool on);
    // The appenders in list order (a copy taken under the list's lock).
    std::vector<Appender *> getAppenders() const;

protected:
    static void logPreparedMessage(LogMessage *msg);
    void logMessage(LogMessage *msg);
    void _logHeaderMessages();
    // Sets up the log file appender and rotation from the command line.
    bool iniFileAppender(const CommandLine &commandLine);

    // For `ini`: the current logger or null (no logger is made); making a
    // logger the current one (the previous one is deleted); the ready flag.
    static Logger *currentLogger();
    static void replaceLogger(Logger *logger);
    static void setReady(bool ready);
    AppenderConsole *firstConsoleAppender() const;

private:
    friend class LoggerThread;
    // Regression runs log lines with their own library id past the stamping.
    friend class RegTest;

    Appender *findAppender(bool (Appender::*question)() const) const;

    AtomicBits m_mask;
    LogHeaderInfos m_header;
    bool m_headerSent = false;
};

BASE_EXPORT void loggerQuit();

namespace detail {

template <typename... Args>
void logAt(std::uint32_t level, std::uint32_t indentation, const char *format, const Args &...args)
{
    LogMessageString *msg = new (std::nothrow) LogMessageString(format, args...);
    if (!msg)
        nullPointerHandling(__FILE__, __LINE__, "msg == NULL");
    Logger::log(msg, level, indentation);
}

} // namespace detail

template <typename... Args>
void logError(const char *format, const Args &...args)
{
    detail::logAt(LOG_LEVEL_ERROR, 0, format, args...);
}

template <typename... Args>
void logWarn(const char *format, const Args &...args)
{
    detail::logAt(LOG_LEVEL_WARNING, 0, format, args...);
}

template <typename... Args>
void logInfo(const char *format, const Args &...args)
{
    detail::logAt(LOG_LEVEL_INFO, 0, format, args...);
}

template <typename... Args>
void logDebug(const char *format, const Args &...args)
{
    detail::logAt(LOG_LEVEL_DEBUG, 0, format, args...);
}

template <typename... Args>
void logTest(const char *format, const Args &...args)
{
    detail::logAt(LOG_LEVEL_TEST, 0, format, args...);
}

template <typename... Args>
void logDebugIndented(std::uint32_t indentation, const char *format, const Args &...args)
{
    detail::logAt(LOG_LEVEL_DEBUG, indentation, format, args...);
}

template <typename... Args>
void logTestIndented(std::uint32_t indentation, const char *format, const Args &...args)
{
    detail::logAt(LOG_LEVEL_TEST, indentation, format, args...);
}

} // namespace qel
