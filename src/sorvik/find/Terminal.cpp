/*
 * Opens a terminal window in a folder. open_here takes the folder itself, or a file's parent
 * folder. find_emulator picks the first of three terminal programs found on PATH.
 * open_terminal_windows starts that program in the folder with an empty input. The process object
 * is freed through deleteLater when it exits, or when it fails to start.
 */
#include "find/Terminal.h"

#include "qel/Logger.h"
#include "qel/XProcess.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace sorvik {

bool Terminal::open_here(const QFileInfo &info)
{
    // A file gives its parent folder: /a/b.txt opens in /a.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    qel::logDebug("Terminal::open_here '$'", folder);
    return open_terminal_windows(folder);
}

Terminal::Emulator Terminal::find_emulator()
{
    static const struct
    {
        const char *name;
        const char *execOption;
    } kEmulators[] = {{"x-terminal-emulator", "-e"}, {"gnome-terminal", "--"}, {"xterm", "-e"}};
    // The table's order is the preference; the first program found on PATH wins.
    for (const auto &emulator : kEmulators) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(emulator.name));
        if (!program.isEmpty())
            return {program, QString::fromLatin1(emulator.execOption)};
    }
    // An empty program means none of the three was found.
    return {};
}

bool open_terminal_windows(const QString &folder)
{
    qel::logDebug("open_terminal_windows,*, sPath '$'", folder);
    if (!QFileInfo(folder).isDir()) {
        qel::logError("open_terminal_windows, no folder '$'", folder);
        return false;
    }
    const QString program = Terminal::find_emulator().program;
    if (program.isEmpty()) {
        qel::logError("open_terminal_windows, no terminal emulator on PATH");
        return false;
    }
    // Lives until the terminal ends; the folder is only its working folder,
    // and the terminal's own output never reaches ours.
    auto *process = new qel::XProcess();
    process->setProgram(program);
    // The exec option is not passed here: the emulator starts with no arguments at all.
    process->setArguments(QStringList());
    process->setWorkingDirectory(folder);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setWindowsConsoleWin();
    process->listenerStateChanged += [process]() {
        if (process->isRunning())
            qel::logTest("open_terminal_windows, running PID:$", process->processId());
    };
    QObject::connect(process, &QProcess::started, process,
        [process]() { qel::logInfo("open_terminal_windows, processID:$ started", process->processId()); });
    process->listenerError += [process]() {
        qel::logError("open_terminal_windows, da proc err:$", process->toString());
        // A child that never started never finishes either.
        if (process->error() == QProcess::FailedToStart) {
            qel::logError("open_terminal_windows, processID cannot start_global:$", process->errorString());
            // Other errors leave the deletion to the exit handler.
            process->deleteLater();
        }
    };
    process->listenerExit += [process](bool crashed) {
        if (crashed)
            qel::logError("open_terminal_windows, listenerExit, process [$] exit, flagCrashed:$",
                process->processId_past(), "true");
        else
            qel::logTest("open_terminal_windows, listenerExit, process [$] exit", process->processId_past());
        // deleteLater rather than delete, since the process object is still inside its own signal.
        process->deleteLater();
    };
    // True only means the start was asked for; a failure to start is reported through
    // listenerError alone.
    process->start(QIODevice::ReadWrite);
    qel::logDebug("~open_terminal_windows");
    return true;
}

} // namespace sorvik
