#pragma once

// Runs the built program as a child: offscreen, in test mode, with its
// configuration below a data folder of the test's own.

#include "kit/HangGuard.h"
#include "kit/WaitWhileMoving.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace sorvikTest {

struct ProgramRun
{
    int exitCode = -1;
    bool crashed = false;
    QString out; // standard output and error, where the log goes
};

// The environment of a run with its configuration below `data`; `extraEnv`:
// "NAME=value" pairs.
inline QProcessEnvironment programEnvironment(const QString &data, const QStringList &extraEnv = QStringList())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QELTESTING"), QStringLiteral("X"));
    env.insert(QStringLiteral("qelShowState"), QStringLiteral("2"));
    env.remove(QStringLiteral("KIT_CHILD"));
    for (const QString &pair : extraEnv) {
        const int eq = pair.indexOf(QLatin1Char('='));
        env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    return env;
}

// `extraEnv`: "NAME=value" pairs. `asNobody`: as user and group 65534 (through
// setpriv; the caller checks that it is root and that setpriv exists).
inline ProgramRun runProgram(const QStringList &args, const QString &data, const QStringList &extraEnv = QStringList(),
    bool asNobody = false)
{
    QProcess process;
    process.setProcessEnvironment(programEnvironment(data, extraEnv));
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (asNobody)
        process.start(QStringLiteral("setpriv"),
            QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", QStringLiteral(SORVIK_EXE)} + args);
    else
        process.start(QStringLiteral(SORVIK_EXE), args);
    ProgramRun run;
    if (!process.waitForStarted(kit::kHangGuardMs))
        return run;
    // An ASan program on two loaded cores is slow: only one that stops
    // logging fails.
    if (!kit::finishWhileWriting(process)) {
        process.kill();
        process.waitForFinished(kit::kHangGuardMs);
    }
    run.out = QString::fromLocal8Bit(process.readAll());
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = run.crashed ? -1 : process.exitCode();
    return run;
}

} // namespace sorvikTest
