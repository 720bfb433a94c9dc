/*
 * Wraps QProcess and turns its stateChanged, errorOccurred and finished signals into the
 * listenerStateChanged, listenerError and listenerExit events. It also sets arguments and
 * environment from text or records, puts a folder in front of PATH, and turns state and error
 * values into text for logs. Environment values pass through the secret masks before they are
 * logged, and atomicFlagDebug switches the trace lines on for all instances.
 */
#include "qel/XProcess.h"

#include "qel/SecretMask.h"

#include "qel/Environment.h"
#include "qel/Logger.h"
#include "qel/Tokenizer.h"
#include "qel/XArgs.h"
#include "qel/XRecord.h"
#include "qel/xformat.h"

#include <QMetaEnum>
#include <QProcessEnvironment>

#include <algorithm>

namespace qel {

XAtomic<bool> XProcess::atomicFlagDebug;

XProcess::XProcess()
    : QProcess(nullptr)
{
    if (atomicFlagDebug)
        logDebug("XProcess::XProcess");
    // Direct connections run the handlers, and so the listeners, inside the emitting call on the
    // emitting thread.
    connect(this, &QProcess::stateChanged, this, &XProcess::onStateChanged, Qt::DirectConnection);
    connect(this, &QProcess::errorOccurred, this, &XProcess::onError, Qt::DirectConnection);
    connect(this, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &XProcess::onFinished,
            Qt::DirectConnection);
}

XProcess::~XProcess()
{
    if (atomicFlagDebug)
        logDebug("XProcess::~XProcess");
    // Qt kills a still running child here; our handlers must not run on a
    // half-destroyed object.
    disconnect(this, nullptr, this, nullptr);
}

void XProcess::onStateChanged(QProcess::ProcessState newState)
{
    if (atomicFlagDebug)
        logDebug("XProcess::XProcess, QProcess::stateChanged, state:$", processStateToString(newState));
    listenerStateChanged.fire();
    // The PID is kept while the child runs because QProcess reports 0 once no process is running.
    if (state() == QProcess::Running)
        m_lastProcessId = processId();
}

void XProcess::onError(QProcess::ProcessError error)
{
    if (atomicFlagDebug)
        logWarn("XProcess::XProcess, QProcess::ProcessError, error:$", processErrorToString(error));
    listenerError.fire();
}

void XProcess::onFinished(int, QProcess::ExitStatus status)
{
    if (atomicFlagDebug)
        logWarn("XProcess::XProcess, QProcess::ExitStatus:$", status == QProcess::CrashExit ? "CRASH" : "NORMAL");
    // Listeners receive true only for a crash exit; the exit code is dropped.
    listenerExit.fire(status == QProcess::CrashExit);
}

void XProcess::addEnv(const QString &pairs)
{
    if (atomicFlagDebug)
        logDebug("XProcess::addEnv, strEnv:$", pairs);
    // pairs use the XArgs form, for example "--LANG C --HOME /tmp".
    XArgs args;
    args.fromString(pairs);
    addEnv(args);
}

void XProcess::addEnv(const XRecord &record)
{
    // Each call starts again from the system environment, so values set by an earlier addEnv call
    // on this process are not kept.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &key : record.keys()) {
        const QString value = record.getString(key);
        if (atomicFlagDebug)
            logDebugIndented(4, "XProcess::addEnv, key:$, val:$", key, secret::maskedValue(key, value));
        environment.insert(key, value);
    }
    setProcessEnvironment(environment);
}

void XProcess::addToPath(const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QString pathOld = getEnv(QStringLiteral("PATH"));
    logInfo("pathOld:'$'", pathOld);
    // Example: folder /opt/bin with PATH /usr/bin gives /opt/bin:/usr/bin, so the new folder is
    // searched first.
    const QString pathNew = pathOld.isEmpty() ? folder : folder + QLatin1Char(':') + pathOld;
    logInfo("pathNew:'$'", pathNew);
    setEnv(QStringLiteral("PATH"), pathNew);
}

void XProcess::setArgs(const QString &text)
{
    // Splits at blanks, tabs and newlines and drops empty words before handing the list to
    // QProcess.
    Tokenizer tokenizer(text, QStringLiteral(" \t\n"));
    QStringList words;
    for (uint32_t i = 0; i < tokenizer.size(); ++i) {
        const QString word = tokenizer[i];
        if (!word.isEmpty())
            words << word;
    }
    setArguments(words);
}

void XProcess::setWindowsConsoleWin()
{
    logDebug("XProcess::setWindowsConsoleWin");
    // Both output channels of the child are discarded.
    setStandardOutputFile(QProcess::nullDevice());
    setStandardErrorFile(QProcess::nullDevice());
}

QString XProcess::processStateAsString() const { return processStateToString(state()); }

QString XProcess::processErrorAsString() const { return processErrorToString(error()); }

QString XProcess::processStateToString(QProcess::ProcessState state)
{
    switch (state) {
    case QProcess::NotRunning:
        return QStringLiteral("NOT RUNNING");
    case QProcess::Starting:
        return QStringLiteral("STARTING");
    case QProcess::Running:
        return QStringLiteral("RUNNING");
    }
    // Reached only for a value outside the listed enumerators.
    return xformat("UNKNOWN-PROCESS-STATE:$", int(state));
}

QString XProcess::processErrorToString(QProcess::ProcessError error)
{
    switch (error) {
    case QProcess::FailedToStart:
        return QStringLiteral("FailedToStart");
    case QProcess::Crashed:
        return QStringLiteral("Crashed");
    case QProcess::Timedout:
        return QStringLiteral("Timedout");
    case QProcess::ReadError:
        return QStringLiteral("ReadError");
    case QProcess::WriteError:
        return QStringLiteral("WriteError");
    case QProcess::UnknownError:
        return QStringLiteral("UnknownError");
    }
    return xformat("UNKNOWN ERROR:$", int(error));
}

QString XProcess::toString() const
{
    if (error() == QProcess::UnknownError)
        return xformat("[$], $ (unknown?)", processId(), processStateAsString());
    return xformat("[$], $ err:$", processId(), processStateAsString(), processErrorAsString());
}

void XProcess::showEnv(unsigned indentation) const
{
    QStringList entries = processEnvironment().toStringList();
    logDebugIndented(indentation, "environment variables:$", entries.size());
    // Sorted so the listing comes out in the same order each time.
    std::sort(entries.begin(), entries.end());
    for (const QString &entry : entries)
        logDebugIndented(indentation + 4, "$", secret::maskedEntry(entry));
}

} // namespace qel
