/*
 * Starts a program record either through a terminal emulator or as a direct child process. Both
 * starts are asynchronous on heap-allocated processes that release themselves with deleteLater
 * once they exit or fail to start. Direct starts collect standard output up to maxOutputBytes when
 * output is to be shown, and they time the run. They turn start failures, errors and quick ends
 * with a nonzero code into listenerFailure or listenerOutput events posted to the GUI thread after
 * a short delay. The static helpers split the argument text into words before replacing $(NAME)
 * placeholders in each word. The starter path and the output-file list are file-local globals
 * reached through their setters.
 */
#include "data/XAppRunner.h"

#include "data/XApp.h"
#include "find/Terminal.h"

#include "qel/Environment.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XProcess.h"
#include "qel/XProgramStraight.h"
#include "qel/vistra/XTools.h"
#include "qel/xformat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace sorvik {

qel::XEventListener<std::function<void(const QString &)>> XAppRunner::listenerOutput;
qel::XEventListener<std::function<void(const QString &, const QString &)>> XAppRunner::listenerFailure;

// 64 * 1024 * 1024 = 67108864 bytes; the first factor is 64-bit, so the product is computed in 64
// bits.
std::int64_t XAppRunner::maxOutputBytes = std::int64_t(64) * 1024 * 1024;
// Ten seconds, compared with the elapsed milliseconds of a direct start.
std::int64_t XAppRunner::quickEndMs = 10000;

const QString XAppRunner::textProcessError = QStringLiteral("Process Error");
const QString XAppRunner::textCrashed
    = QStringLiteral("Process crashed\nProcess crashed\nProcess crashed\nProcess crashed\n");
const QString XAppRunner::textEmpty = QStringLiteral("Process result is empty!");
const QString XAppRunner::textExitCode = QStringLiteral("Exit code %1");
const QString XAppRunner::textOutputCut = QStringLiteral("\n[output too long: the rest was dropped]\n");

namespace {

// Output texts reach the window a little after the process has gone, as the
// window expects them.
constexpr unsigned kOutputDelayMs = 100;

QString gStarterPath;
QStringList gOutputFiles;

// Collects a child's standard output up to the limit.
struct Output
{
    QByteArray bytes;
    bool cut = false;

    // Called on each readyReadStandardOutput and once more at exit. Once cut is set, later chunks
    // are still read and then dropped, so the pipe keeps draining.
    void take(qel::XProcess &process)
    {
        const QByteArray chunk = process.readAllStandardOutput();
        if (cut || chunk.isEmpty())
            return;
        // Example with a 10-byte limit: with 8 bytes held, a 5-byte chunk gives room 2. Two bytes
        // are kept, cut is set and the warning is logged once.
        const std::int64_t room = XAppRunner::maxOutputBytes - bytes.size();
        if (std::int64_t(chunk.size()) <= room) {
            bytes += chunk;
            return;
        }
        // room can be 0 when the kept bytes exactly fill the limit. The int cast holds because
        // room is below chunk.size() here.
        if (room > 0)
            bytes += chunk.left(int(room));
        cut = true;
        qel::logWarn(
            "XAppRunner::start_program, output longer than $ bytes: the rest is dropped", XAppRunner::maxOutputBytes);
    }
};

void fireOutputLater(const QString &text)
{
    // The text is captured by value because the lambda runs after this call has returned.
    qel::XTools::run_in_gui_thread([text]() { XAppRunner::listenerOutput.fire(text); }, kOutputDelayMs);
}

void fireFailureLater(const QString &name, const QString &program, const QString &reason)
{
    qel::logError("XAppRunner::start_program, process error: '$': $", program, reason);
    const QString text = XAppRunner::failure_text(program, reason);
    qel::XTools::run_in_gui_thread([name, text]() { XAppRunner::listenerFailure.fire(name, text); }, kOutputDelayMs);
}

// The program as the user gave it and why it did not run: the system's
// reason where the program cannot be started, else what the process says
// (a missing working folder, a crash).
void fireFailureLater(const QString &name, const qel::XProcess &process)
{
    const QString program = process.program();
    QString path;
    QString reason;
    // When checkStartable finds the program cannot be started, its reason is kept. Otherwise the
    // process's own error text is used.
    if (qel::XProgramStraight::checkStartable(program, path, reason))
        reason = process.errorString();
    fireFailureLater(name, program, reason);
}

// A normal end with a code other than 0. Soon after the start it is the
// answer to the user's click (xdg-open without a program for the file ends
// so): said like a failed start, unless the output window shows the end.
// Later the user has long moved on: the log has it.
void reportExitCode(const QString &name, const qel::XProcess &process, std::int64_t ranMs, bool outputShown)
{
    const int code = process.exitCode();
    if (code == 0)
        return;
    // Example: exit code 1 after 300 ms without output shown goes to the failure box as "Exit code
    // 1". The same end after 20 s, or with the output window shown, is only a WARN line.
    if (ranMs <= XAppRunner::quickEndMs && !outputShown) {
        fireFailureLater(name, process.program(), XAppRunner::textExitCode.arg(code));
        return;
    }
    qel::logWarn("XAppRunner::start_program, '$' ended with exit code $ after $ ms", process.program(), code, ranMs);
}

// Logs the start; a process that could not start never finishes, so it is
// released here.
void watchStart(qel::XProcess *process)
{
    process->listenerStateChanged += [process]() {
        // State changes are logged only when they reach running, which gives the process id once
        // per start.
        if (process->isRunning())
            qel::logInfo("WinRunProgram::on_exec, processID:$ started", process->processId());
    };
    process->listenerError += [process]() {
        if (process->error() != QProcess::FailedToStart)
            return;
        qel::logError(
            "WinRunProgram::on_exec, processID cannot start_global:$ ($)", process->errorString(), process->program());
        // deleteLater, not delete, because the process is still delivering this error.
        process->deleteLater();
    };
}

void startTerminal(const XApp &app)
{
    auto *process = new qel::XProcess();
    // The terminal process is released from its exit listener once the emulator ends.
    process->listenerExit += [process](bool crashed) {
        // The emulator's own code: the program's window shows how it ended.
        if (!crashed && process->exitCode() != 0)
            qel::logWarn("XAppRunner::start_program, terminal '$' ended with exit code $", process->program(),
                process->exitCode());
        qel::logDebug("fertig !");
        qel::logDebug("arBytes<<$>>", QString::fromUtf8(process->readAllStandardOutput()));
        process->deleteLater();
    };
    watchStart(process);

    const QStringList command = XAppRunner::terminal_command(app);
    qel::logDebug("-");
    for (const QString &word : command)
        qel::logDebug("$", word);
    qel::logDebug("-");
    // With no emulator the process was never started, so no listener will release it and it is
    // deleted at once.
    if (command.isEmpty()) {
        qel::logError("WinRunProgram::on_exec, processID cannot start_global:no terminal emulator on PATH");
        delete process;
        return;
    }
    process->addEnv(app.get_enviro(true));
    const QString folder = XAppRunner::replace_placeholders(app.get_workingDir(false));
    // An empty folder leaves the child in this program's current directory.
    if (!folder.isEmpty())
        process->setWorkingDirectory(folder);
    // Nothing of the terminal passes through the program.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Program and arguments go as a list, so no shell parses them.
    process->start(command.first(), command.mid(1), QIODevice::ReadOnly);
}

void startDirect(const XApp &app)
{
    qel::logDebug("WinRunProgram::on_exec, no terminal");
    auto *process = new qel::XProcess();
    const bool showOutput = app.is_flagShowOutput();
    // Output and clock are shared with the listener lambdas, which run after this function has
    // returned.
    auto output = std::make_shared<Output>();
    auto clock = std::make_shared<QElapsedTimer>();
    process->listenerExit += [process, showOutput, output, clock, name = app.get_name(false)](bool crashed) {
        // A crash is said by the error listener.
        if (!crashed)
            reportExitCode(name, *process, clock->elapsed(), showOutput);
        if (showOutput) {
            QString text;
            if (crashed) {
                qel::logError("XAppRunner::start_program, process crashed");
                text = XAppRunner::textCrashed;
            } else {
                qel::logDebug("XAppRunner::start_program, process exit");
                // One last take catches output that arrived after the final readyRead signal.
                output->take(*process);
                text = QString::fromUtf8(output->bytes);
                if (output->cut)
                    text += XAppRunner::textOutputCut;
                // An empty output still fires listenerOutput, with textEmpty, so the user sees
                // that the program ended.
                if (text.isEmpty())
                    text = XAppRunner::textEmpty;
            }
            fireOutputLater(text);
        }
        process->deleteLater();
    };
    // Each error the process reports, a crash included, becomes a failure message naming the
    // record.
    process->listenerError += [process, name = app.get_name(false)]() { fireFailureLater(name, *process); };
    watchStart(process);

    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Without showOutput the output goes to the null device. With it, the output is read as it
    // comes, so the pipe does not fill and stall the child.
    if (showOutput)
        QObject::connect(
            process, &QProcess::readyReadStandardOutput, process, [process, output]() { output->take(*process); });
    else
        process->setStandardOutputFile(QProcess::nullDevice());
    process->setArguments(XAppRunner::program_arguments(app));
    process->addEnv(app.get_enviro(true));
    const QString folder = XAppRunner::replace_placeholders(app.get_workingDir(false));
    if (!folder.isEmpty())
        process->setWorkingDirectory(folder);
    // The path has its placeholders replaced but is not split, so a path with blanks stays one
    // program.
    process->setProgram(XAppRunner::replace_placeholders(app.get_path(false)));
    // The clock starts just before the start, so the elapsed time covers the child's whole run.
    clock->start();
    process->start(QIODevice::ReadOnly);
}

} // namespace

bool XAppRunner::start_program(const XApp *app)
{
    QEL_CHECK_NULL(app);
    if (app->is_flagTerminal())
        startTerminal(*app);
    else
        startDirect(*app);
    return true;
}

QString XAppRunner::failure_text(const QString &program, const QString &reason)
{
    return textProcessError + QLatin1Char('\n') + program + QLatin1Char('\n') + reason;
}

QStringList XAppRunner::split_arguments(const QString &text)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    // Example: -a "my file" "" gives the three words -a, my file and an empty word. ab"c d"e gives
    // the one word abc de, because a quote sets inWord without ending the word.
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'))) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QString XAppRunner::replace_placeholders(const QString &text)
{
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        // Example with HOME set to /home/u: "x $(HOME)/y $(NOPE) $(" gives "x /home/u/y $(NOPE)
        // $(". An unset name and an unclosed "$(" are copied as written.
        const int start = text.indexOf(QLatin1String("$("), i);
        const int close = start < 0 ? -1 : text.indexOf(QLatin1Char(')'), start + 2);
        if (close < 0) {
            out += text.midRef(i);
            break;
        }
        out += text.midRef(i, start - i);
        const QString name = text.mid(start + 2, close - start - 2);
        // The name and the value go through the local 8-bit encoding, the form the environment
        // holds them in.
        const QByteArray value = qgetenv(name.toLocal8Bit().constData());
        if (value.isEmpty())
            out += text.midRef(start, close + 1 - start);
        else
            out += QString::fromLocal8Bit(value);
        // Scanning resumes after the ')', so a replaced value is never scanned again for
        // placeholders.
        i = close + 1;
    }
    return out;
}

QStringList XAppRunner::program_arguments(const XApp &app)
{
    // Splitting works on the raw text first, so a G_PATH value with blanks or quotes becomes a
    // single argument.
    QStringList arguments = split_arguments(app.get_arguments(false));
    for (QString &argument : arguments)
        argument = replace_placeholders(argument);
    return arguments;
}

QStringList XAppRunner::terminal_command(const XApp &app)
{
    const Terminal::Emulator emulator = Terminal::find_emulator();
    if (emulator.program.isEmpty())
        return QStringList();
    // The command is the emulator, its option, the optional starter, then the program and its
    // arguments, each a separate word.
    QStringList command{emulator.program, emulator.execOption};
    if (app.is_flagTermWinOpen()) {
        qel::logDebug("TERM OPEN");
        const QString starter = starter_path();
        // A starter that is missing or not executable is left out. The program still runs, but the
        // window closes with it.
        if (QFileInfo(starter).isExecutable())
            command << starter;
        else
            qel::logWarn(
                "XAppRunner::start_program, no starter '$': the terminal window closes with the program", starter);
    }
    command << replace_placeholders(app.get_path(false)) << program_arguments(app);
    return command;
}

QString XAppRunner::starter_path()
{
    // An empty set path falls back to the default beside the running program, so set_starter_path
    // with "" restores it.
    if (!gStarterPath.isEmpty())
        return gStarterPath;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/sorvik-keep-open");
}

void XAppRunner::set_starter_path(const QString &path)
{
    gStarterPath = path;
}

void XAppRunner::add_output_file(const QString &path)
{
    gOutputFiles << path;
}

void XAppRunner::remove_output_files()
{
    for (const QString &path : qAsConst(gOutputFiles))
        if (!QFile::remove(path) && QFileInfo::exists(path))
            qel::logWarn("XAppRunner::remove_output_files, '$' cannot be removed", path);
    // The list is emptied even when some removals failed, so those files are not tried again.
    gOutputFiles.clear();
}

QStringList XAppRunner::output_files()
{
    return gOutputFiles;
}

} // namespace sorvik
