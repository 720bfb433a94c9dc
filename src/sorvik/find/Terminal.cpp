#include "find/Terminal.h"

#include "qel/Logger.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace sorvik {

bool Terminal::open_here(const QFileInfo &info)
{
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    qel::logDebug("Terminal::open_here '$'", folder);
    return open_terminal(folder);
}

Terminal::Emulator Terminal::find_emulator()
{
    static const struct
    {
        const char *name;
        const char *execOption;
    } kEmulators[] = {{"x-terminal-emulator", "-e"}, {"gnome-terminal", "--"}, {"xterm", "-e"}};
    for (const auto &emulator : kEmulators) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(emulator.name));
        if (!program.isEmpty())
            return {program, QString::fromLatin1(emulator.execOption)};
    }
    return {};
}

bool Terminal::open_terminal(const QString &folder)
{
    qel::logDebug("open_terminal_windows,*, sPath '$'", folder);
    if (!QFileInfo(folder).isDir()) {
        qel::logError("open_terminal_windows, no folder '$'", folder);
        return false;
    }
    const QString program = find_emulator().program;
    if (program.isEmpty()) {
        qel::logError("open_terminal_windows, no terminal emulator on PATH");
        return false;
    }
    qint64 pid = 0;
    if (!QProcess::startDetached(program, QStringList(), folder, &pid)) {
        qel::logError("open_terminal_windows, processID cannot start_global:$", program);
        return false;
    }
    qel::logInfo("open_terminal_windows, processID:$ started", pid);
    return true;
}

} // namespace sorvik
