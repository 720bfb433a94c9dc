/*
 * Starts another program as a child process from a parsed command line (m_cmd), an environment
 * record (m_recEnv) and an optional work folder. The program name is looked up in PATH, and the
 * command and its "--key value" items become an argument list. The child gets its own working
 * directory and forwards its output to ours. The returned XProcess logs its state changes and
 * schedules its own deletion once it exits.
 */
#include "qel/XProgramStraight.h"

#include "qel/ArgsEnv.h"
#include "qel/Environment.h"
#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/Platform.h"
#include "qel/XProcess.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

XProgramStraight::~XProgramStraight() = default;

bool XProgramStraight::hasValidWorkPath() const { return !m_workPath.isEmpty() && dirExists(m_workPath); }

QString XProgramStraight::resolveProgram(const QString &name)
{
    // Names with a slash or a backslash count as paths and are returned unchanged, as is an empty
    // name.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return name;
    // Example: "tool" with PATH "/usr/local/bin::/bin" skips the empty part and tries
    // /usr/local/bin/tool, then /bin/tool; the first regular executable file wins, otherwise
    // "tool" comes back as given.
    const QStringList folders = getEnv(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &folder : folders) {
        const QFileInfo candidate(folder + QLatin1Char('/') + name);
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.filePath();
    }
    return name;
}

bool XProgramStraight::checkStartable(const QString &program, QString &path, QString &reason)
{
    path = resolveProgram(program);
    int error = 0;
    // A name that PATH did not turn into a path would be looked up in the
    // working folder by the exec call, which is not what the user meant.
    if (path.isEmpty() || !path.contains(QLatin1Char('/'))) {
        error = ENOENT;
    } else {
        const QByteArray native = QFile::encodeName(path);
        struct stat info {};
        if (::stat(native.constData(), &info) != 0)
            error = errno;
        else if (S_ISDIR(info.st_mode))
            error = EISDIR;
        else if (!S_ISREG(info.st_mode))
            error = EACCES; // what the exec call answers for devices and pipes
        else if (::access(native.constData(), X_OK) != 0)
            error = errno;
    }
    if (error == 0) {
        reason.clear();
        return true;
    }
    // reason holds the system's text for that errno value.
    reason = QString::fromLocal8Bit(std::strerror(error));
    logDebug("XProgramStraight::checkStartable, '$': $", program, reason);
    return false;
}

QStringList XProgramStraight::buildArguments(const CommandLine &commandLine)
{
    QStringList arguments;
    // Example: command "run" with items a = 1 and b empty gives run, --a, 1, --b.
    if (!commandLine.getCommand().isEmpty())
        arguments << commandLine.getCommand();
    for (const CommandLineItem &item : commandLine.getItems()) {
        arguments << QLatin1String("--") + item.key;
        if (!item.value.isEmpty())
            arguments << item.value;
    }
    return arguments;
}

XProcess *XProgramStraight::startProgram()
{
    logDebug("XProgramStraight::startProgram");
    const QString path = resolveProgram(m_cmd.getProgram());
    logDebug("XProgramStraight::startProgram, strPath '$'", path);

    XProcess *process = new XProcess;
    // The listeners capture the raw pointer; the exit listener is the one that ends the object.
    process->listenerStateChanged.add([process] {
        if (process->isRunning())
            logDebug("XProgramStraight::startProgram, running PID:$", process->processId());
    });
    process->listenerError.add(
        [process] { logError("XProgramStraight::startProgram, da proc err:$", process->toString()); });
    process->listenerExit.add([process](bool crashed) {
        if (crashed)
            logError("XProgramStraight::startProgram, listenerExit, process [$] exit, flagCrashed:$",
                     process->processId_past(), "true");
        else
            logTest("XProgramStraight::startProgram, listenerExit, process [$] exit", process->processId_past());
        // deleteLater frees the object once control is back in the event loop, so the pointer
        // returned by startProgram must not be used after the exit event was handled.
        process->deleteLater();
    });

    m_cmd.showParsedArgs(8);
    // The work folder belongs to the child; ours stays where it is.
    if (!m_workPath.isEmpty()) {
        if (dirExists(m_workPath))
            process->setWorkingDirectory(m_workPath);
        else
            logError("WinStarter::execProgram, cannot set directory to '$'", m_workPath);
    }
    // A list, never a text split again at blanks: values with blanks stay whole.
    process->setArguments(buildArguments(m_cmd));
    process->addEnv(m_recEnv);
    // Nobody reads the child's output: it goes where ours goes instead of
    // filling a pipe until the child blocks.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setProgram(path);
    process->start(QIODevice::ReadWrite);
    // Waits up to 30 seconds; the process is returned whether or not it started, and errorString
    // tells why it did not.
    if (process->waitForStarted(30000))
        logInfo("XProgramStraight::startProgram, processID:$ started", process->processId());
    else
        logError("XProgramStraight::startProgram, processID cannot start_global:$", process->errorString());
    return process;
}

bool XProgramStraight::reStartProgram()
{
    logDebug("XProgramStraight::reStartProgram");
    ArgsEnv argsEnv;
    argsEnv.fromCommandLine(m_cmd, false);
    argsEnv.fromRecord(m_recEnv);
    argsEnv.restartProgram();
    // Returns false whatever restartProgram did.
    return false;
}

void XProgramStraight::show(unsigned indentation) const
{
    logDebugIndented(indentation, "XProgramStraight");
    m_cmd.showParsedArgs(indentation + 4);
    logDebugIndented(indentation + 4, "Environment");
    m_recEnv.showContents(indentation + 8, LOG_LEVEL_DEBUG, AbstractXRecord::kvAsString);
}

} // namespace qel
