/*
 * Writes log lines to files named after a period and switches to a new file on each schedule.
 * AppenderRotatingFile appends to a file and stops for good once the file reaches its limit.
 * SchedulerFileSystemAction owns the current appender and builds each path from folder, name and
 * the calendar's text for the period. On schedule it registers the new appender with the logger
 * before removing and deleting the old one.
 */
#include "qel/SchedulerFileSystemAction.h"

#include "qel/AppenderFile.h"
#include "qel/LogMessage.h"
#include "qel/Logger.h"

#include <QDebug>
#include <QDir>

namespace qel {

// ---- AppenderRotatingFile ------------------------------------------------------

AppenderRotatingFile::~AppenderRotatingFile() { close(); }

// Reopening closes any earlier file and clears full, so the appender starts over with the new
// limit.
bool AppenderRotatingFile::open(const QString &path, std::uint64_t maxLenBytes)
{
    close();
    m_maxLen = maxLenBytes;
    m_full = false;
    m_file.setFileName(path);
    // Append keeps lines already in a file of the same name, and the limit check counts them too.
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void AppenderRotatingFile::append(LogMessage *msg)
{
    if (isFull() || !m_file.isOpen())
        return;
    // Checked before writing: the line that crosses the limit is still written whole.
    if (m_maxLen > 0 && std::uint64_t(m_file.size()) >= m_maxLen) {
        // Unlike AppenderFile, the limit is tested against the whole file size, including what the
        // file held before it was opened.
        m_full = true;
        return;
    }
    QByteArray bytes = AppenderFile::lineFromLogMessage(msg).toUtf8();
    bytes += '\n';
    m_file.write(bytes);
    m_file.flush();
}

void AppenderRotatingFile::close()
{
    if (m_file.isOpen())
        m_file.close();
}

// ---- SchedulerFileSystemAction -------------------------------------------------

SchedulerFileSystemAction::SchedulerFileSystemAction(Logger *logger_, AppenderRotatingFile *appender_,
    const QString &folder_, const QString &fileName_, std::uint64_t maxLen_)
    : logger(logger_)
    , appender(appender_)
    , folder(folder_)
    , fileName(fileName_)
    , maxLen(maxLen_)
{
}

// The appender is removed from the logger before it is deleted, so the logger keeps no pointer to
// freed memory.
SchedulerFileSystemAction::~SchedulerFileSystemAction()
{
    if (appender && logger)
        logger->removeAppender(appender);
    delete appender;
}

QString SchedulerFileSystemAction::periodFilePath(SCHEDULE period, const QString &folder, const QString &fileName,
    const XCalendarUTC &calendar)
{
    // Example: folder "logs" and name "app" give logs/app_ followed by the calendar's text for the
    // period and ".txt".
    return folder + QLatin1Char('/') + fileName + QLatin1Char('_') + calendar.asString(period)
        + QLatin1String(".txt");
}

AppenderRotatingFile *SchedulerFileSystemAction::createAppenderFile(SCHEDULE period, const QString &folder,
    const QString &fileName, std::uint64_t maxLen)
{
    XCalendarUTC now;
    now.fromNow();
    return createAppenderFile(period, folder, fileName, maxLen, now);
}

AppenderRotatingFile *SchedulerFileSystemAction::createAppenderFile(SCHEDULE period, const QString &folder,
    const QString &fileName, std::uint64_t maxLen, const XCalendarUTC &calendar)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        qDebug() << "SchedulerFileSystemAction::createAppenderFile, mkdir failed, NIX";
        return nullptr;
    }
    const QString path = periodFilePath(period, folder, fileName, calendar);
    AppenderRotatingFile *next = new AppenderRotatingFile;
    if (!next->open(path, maxLen)) {
        qDebug().noquote() << "SchedulerFileSystemAction::createAppenderFile, cannot log to file:" << path;
        delete next;
        return nullptr;
    }
    return next;
}

void SchedulerFileSystemAction::schedule(SCHEDULE period, const XCalendarUTC &calendar)
{
    logDebug("SchedulerFileSystemAction::schedule, *** schedule:$", int(period));
    logDebug("SchedulerFileSystemAction::schedule, *** cal:$", calendar.toString());

    // When creation fails, next is null: the old appender is still removed and appender becomes
    // null, so file logging stops until a later schedule succeeds.
    AppenderRotatingFile *next = createAppenderFile(period, folder, fileName, maxLen, calendar);
    // The new file first, so a message dispatched meanwhile lands in one of the two.
    if (next && logger)
        logger->addAppender(next);
    AppenderRotatingFile *old = appender;
    appender = next;
    if (old) {
        // After removeAppender the logger thread no longer uses it.
        if (logger)
            logger->removeAppender(old);
        old->close();
        delete old;
    }
}

} // namespace qel
