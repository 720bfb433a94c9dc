// Setting up the logger from the command line: appenders, the log file and
// its rotation.

#include "qel/Logger.h"

#include "qel/AppenderConsole.h"
#include "qel/AppenderFile.h"
#include "qel/CommandLine.h"
#include "qel/SchedulerFileSystemAction.h"
#include "qel/XScheduler.h"
#include "qel/xformat.h"

#include <QThread>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace qel {

namespace {

// The rotation runs from its set-up until the process ends; the scheduler is
// stopped before its action goes.
struct RotationState
{
    std::mutex mutex;
    std::unique_ptr<XScheduler> scheduler;
    std::unique_ptr<SchedulerFileSystemAction> action;
};

RotationState &rotation()
{
    // Never destroyed: the exit handler below ends the thread instead.
    static RotationState *const state = new RotationState;
    return *state;
}

// Ends the scheduler thread; its action and file stay with the logger, so
// messages logged at exit still land in the file.
void stopScheduler()
{
    RotationState &r = rotation();
    std::unique_ptr<XScheduler> scheduler;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        scheduler = std::move(r.scheduler);
    }
    if (scheduler)
        scheduler->stopJoin();
}

void startRotation(Logger *logger, SCHEDULE period, AppenderRotatingFile *appender, const QString &folder,
    const QString &fileName, std::uint64_t maxLen)
{
    stopScheduler();
    RotationState &r = rotation();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A rotation set up before (for a logger that never ran) takes its file away.
    r.action = std::make_unique<SchedulerFileSystemAction>(logger, appender, folder, fileName, maxLen);
    r.scheduler = std::make_unique<XScheduler>();
    r.scheduler->period = period;
    r.scheduler->setSchedAction(r.action.get());
    r.scheduler->start();
    static std::once_flag exitHandler;
    std::call_once(exitHandler, [] { std::atexit(stopScheduler); });
}

} // namespace

bool Logger::ini(const CommandLine &commandLine, const QList<Appender *> *appenders, std::uint32_t logLevelMask)
{
    if (currentLogger() && isRunning()) {
        printToCout("Logger::ini, already called");
        return true;
    }
    Logger *logger = new Logger(logLevelMask);
    replaceLogger(logger);

    if (appenders) {
        for (Appender *appender : *appenders)
            logger->addAppender(appender);
    } else if (commandLine.isBool(QStringLiteral("logConsole"), true)) {
        logger->addAppender(new AppenderConsole(true));
    }

    if (commandLine.hasKey(QStringLiteral("logFile")) && commandLine.hasKey(QStringLiteral("logDir"))) {
        if (!logger->iniFileAppender(commandLine))
            return false;
    }

    logger->startLogger();
    while (!isRunning())
        QThread::msleep(20);

    setIncludeTraillerConsole(commandLine.isBool(QStringLiteral("logTrailler"), true));
    setReady(true);
    return true;
}

bool Logger::iniFileAppender(const CommandLine &commandLine)
{
    const QString fileName = commandLine.getString(QStringLiteral("logFile"), QString());
    const QString folder = commandLine.getString(QStringLiteral("logDir"), QString());
    const std::uint64_t maxLen = commandLine.getULong(QStringLiteral("logFileLen"), 0);
    const QString displayPath = folder + QLatin1Char('/') + fileName;
    if (fileName.isEmpty() || folder.isEmpty())
        return true; // no log file

    if (!commandLine.hasKey(QStringLiteral("logRotate"))) {
        // A log file without rotation starts empty at each start.
        if (AppenderFile *appender = AppenderFile::createAppenderFile(folder, fileName, maxLen)) {
            addAppender(appender);
            addHeaderString(xformat("Logger::iniFileAppender => '$'", displayPath));
        }
        return true;
    }

    const SCHEDULE period = XScheduler::fromString(commandLine.getString(QStringLiteral("logRotate"), QString()));
    if (period == SCHEDULE_NONE) {
        // The logger does not run yet: say it on the console too.
        logDebug("logRotate can be: second, minute, hour, day, month or year");
        printToCout("logRotate can be: second, minute, hour, day, month or year");
        return false;
    }
    AppenderRotatingFile *appender = SchedulerFileSystemAction::createAppenderFile(period, folder, fileName, maxLen);
    if (appender) {
        addAppender(appender);
        startRotation(this, period, appender, folder, fileName, maxLen);
    }
    return true;
}

} // namespace qel
