#pragma once

#include "qel/BaseExport.h"
#include "qel/XAtomic.h"
#include "qel/XEventListener.h"

#include <QProcess>
#include <QString>

#include <cstdint>
#include <functional>

namespace qel {

class XRecord;

// A child process with listener lists for state changes, errors and its end.
// The lists are fired on the thread that owns the object. A child that cannot
// start reports through listenerError and never through listenerExit.
class BASE_EXPORT XProcess : public QProcess
{
public:
    XProcess();
    ~XProcess() override;

    // The child's environment: the system environment of this moment plus
    // the `--key value` pairs of the text; each call starts afresh.
    void addEnv(const QString &pairs);
    // The same with the entries of a record, values taken as they are.
    void addEnv(const XRecord &record);
    // Puts the folder in front of PATH of this process (children inherit it).
    static void addToPath(const QString &folder);
    // The child's arguments: the words of the text split at blanks, tabs and
    // line feeds (quotes have no meaning). For arguments that may hold
    // blanks use QProcess::setArguments with a list.
    void setArgs(const QString &text);
    // A child in a console of its own: on this platform its output goes to
    // the null device instead of our console or pipes.
    void setWindowsConsoleWin();

    bool isRunning() const { return state() == QProcess::Running; }
    bool isStarting() const { return state() == QProcess::Starting; }
    bool isNotRunning() const { return state() == QProcess::NotRunning; }
    std::int64_t processId_past() const { return m_lastProcessId; }

    QString processStateAsString() const;
    QString processErrorAsString() const;
    static QString processStateToString(QProcess::ProcessState state);
    static QString processErrorToString(QProcess::ProcessError error);
    QString toString() const;
    // Logs the environment set for the child, sorted, secret values masked.
    void showEnv(unsigned indentation) const;

    XEventListener<std::function<void()>> listenerStateChanged;
    XEventListener<std::function<void()>> listenerError;
    XEventListener<std::function<void(bool)>> listenerExit;

    static XAtomic<bool> atomicFlagDebug;

private:
    void onStateChanged(QProcess::ProcessState newState);
    void onError(QProcess::ProcessError error);
    void onFinished(int exitCode, QProcess::ExitStatus status);

    std::int64_t m_lastProcessId = 0;
};

} // namespace qel
