#pragma once

#include "qel/BaseExport.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace qel {

class Appender;
class Kernel;
class KernelTerminal;

// The console runner: starts the logger, runs the context named by the
// kernel's command and frames its output with result lines; the context's
// result becomes the exit code. An unknown command lists the contexts that
// match it and ends with 1.
class BASE_EXPORT QelTestFramework
{
public:
    explicit QelTestFramework(Kernel &kernel);
    QelTestFramework(const QelTestFramework &other);
    QelTestFramework &operator=(const QelTestFramework &) = delete;
    virtual ~QelTestFramework();

    // Takes the appender over. A second console appender is refused (the
    // caller keeps it).
    void addLogAppender(Appender *appender);
    // Starts the logger with the kernel, the appenders and the mask.
    virtual bool iniTestFramework(std::uint32_t logLevelMask);
    bool iniSimple(unsigned simpleLevel);
    // Runs the context named by the kernel's command.
    virtual int execTest();

    static bool hasTest(const QString &key);
    // "debug", "test", "info", "warn"/"warning", "err"/"error"; anything else: all levels.
    static std::uint32_t stringToLogLevel(const QString &text);
    static int mainTest(KernelTerminal &kernel);
    // Builds a console kernel from the arguments and runs the form above.
    static int mainTest(int argc, char **argv, char **envp, bool insertPlaceholder);

private:
    // Removes the appenders this runner handed to the logger and deletes them.
    void releaseAppenders();

    Kernel *m_kernel;
    QList<Appender *> m_appenders;
};

} // namespace qel
