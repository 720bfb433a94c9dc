#pragma once

#include "qel/AppenderRotatingFile.h"
#include "qel/BaseExport.h"
#include "qel/XCalendarUTC.h"
#include "qel/XSchedulerAction.h"

#include <QString>

#include <cstdint>

namespace qel {

class Logger;

// The log-rotation action: at each new period the scheduler calls schedule,
// which adds the file of the new period to the logger and then removes and
// closes the old one, so no message falls between the two files.
// File names: <folder>/<fileName>_<period stamp>.txt, the stamp in UTC.
class BASE_EXPORT SchedulerFileSystemAction : public XSchedulerAction
{
public:
    // The action owns the appender from here on.
    SchedulerFileSystemAction(Logger *logger, AppenderRotatingFile *appender, const QString &folder,
        const QString &fileName, std::uint64_t maxLen);
    SchedulerFileSystemAction(const SchedulerFileSystemAction &) = delete;
    SchedulerFileSystemAction &operator=(const SchedulerFileSystemAction &) = delete;
    virtual ~SchedulerFileSystemAction();

    // Called on the scheduler's thread when the period's field has moved on;
    // the calendar names the new period's file.
    void schedule(SCHEDULE period, const XCalendarUTC &calendar) override;

    // A new, open appender for the period of the calendar (now, without one),
    // or null when the folder cannot be made or the file not opened.
    static AppenderRotatingFile *createAppenderFile(SCHEDULE period, const QString &folder, const QString &fileName,
        std::uint64_t maxLen);
    static AppenderRotatingFile *createAppenderFile(SCHEDULE period, const QString &folder, const QString &fileName,
        std::uint64_t maxLen, const XCalendarUTC &calendar);
    // The file path of the period of the calendar.
    static QString periodFilePath(SCHEDULE period, const QString &folder, const QString &fileName,
        const XCalendarUTC &calendar);

    AppenderRotatingFile *currentAppender() const { return appender; }

private:
    Logger *logger;
    AppenderRotatingFile *appender;
    QString folder;
    QString fileName;
    std::uint64_t maxLen;
};

} // namespace qel
