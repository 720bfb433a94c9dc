#pragma once

#include "qel/XEventListener.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace sorvik {

class XApp;

// Starts the configured programs for files; their output texts reach the
// program through listenerOutput (enabled from load time).
//
// A program is started from an argument list, never from a command text: the
// stored arguments are split first and placeholders are replaced inside each
// argument afterwards, so a file name is always exactly one argument, whatever
// characters it holds. Starts are asynchronous; the GUI thread never waits for
// a child. GUI thread only.
class XAppRunner
{
public:
    static qel::XEventListener<std::function<void(const QString &)>> listenerOutput;
    // A direct start that fails, or a program that then crashes or ends
    // with a code other than 0 within quickEndMs without its output shown:
    // the record's name and failure_text, for a box where the user looks.
    static qel::XEventListener<std::function<void(const QString &title, const QString &text)>> listenerFailure;

    // Starts the record in a terminal window ("flagTerminal") or directly,
    // with its "enviro" pairs, in its working folder. The caller sets the
    // file's G_ variables first. A direct start with "flagShowOutput" fires
    // listenerOutput with the output once the program has ended; a direct
    // start that fails fires listenerFailure. True in every case (failures,
    // and every end with a code other than 0, are logged); a null record is
    // fatal.
    static bool start_program(const XApp *app);

    // The words of an argument text: blanks, tabs and line feeds separate,
    // double quotes group (and are dropped); "" gives an empty argument.
    static QStringList split_arguments(const QString &text);
    // Every $(NAME) replaced by the variable's value exactly as it is set
    // (a file name keeps its quotes); unset or empty variables stay written.
    static QString replace_placeholders(const QString &text);
    // The record's arguments split, then placeholders replaced in each one.
    static QStringList program_arguments(const XApp &app);
    // What a terminal start runs: the emulator's program and its arguments.
    // Empty when no terminal emulator is found.
    static QStringList terminal_command(const XApp &app);

    // The keep-open starter ("Keep Terminal Window open"): runs a program as
    // its child, waits, prints how it ended and becomes the user's shell.
    // By default the one installed beside the running program.
    static QString starter_path();
    static void set_starter_path(const QString &path);

    // Output texts are written to these files, removed when the program quits.
    static void add_output_file(const QString &path);
    static void remove_output_files();
    static QStringList output_files();

    // Output kept for showing; the rest is dropped with a WARN line and a
    // last line saying so.
    static std::int64_t maxOutputBytes;
    // How long after its start a direct start's end with a code other than 0
    // is said in a box: such an end answers the user's click. A later one is
    // logged only.
    static std::int64_t quickEndMs;

    // textProcessError, then the program and the system's reason ("No such
    // file or directory"), each on a line of its own.
    static QString failure_text(const QString &program, const QString &reason);

    static const QString textProcessError;
    static const QString textCrashed;
    static const QString textEmpty;
    // The reason of an end with a code other than 0; %1 is the code.
    static const QString textExitCode;
    static const QString textOutputCut;
};

} // namespace sorvik
