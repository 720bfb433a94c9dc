#include "qel/XProgramStraight.h"

#include "qel/ArgsEnv.h"
#include "qel/Environment.h"
#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/Platform.h"
#include "qel/XProcess.h"

#include <QFileInfo>

namespace qel {

XProgramStraight::~XProgramStraight() = default;

bool XProgramStraight::hasValidWorkPath() const { return !m_workPath.isEmpty() && dirExists(m_workPath); }

QString XProgramStraight::resolveProgram(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return name;
    const QStringList folders = getEnv(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &folder : folders) {
        const QFileInfo candidate(folder + QLatin1Char('/') + name);
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.filePath();
    }
    return name;
}

QStringList XProgramStraight::buildArguments(const CommandLine &commandLine)
{
    QStringList arguments;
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
