#pragma once

#include <QFileInfo>
#include <QString>

namespace sorvik {

// Opens the desktop's terminal emulator in a folder: the first of
// x-terminal-emulator, gnome-terminal and xterm found on PATH, started on its
// own, with the folder as its working directory and no arguments. The folder
// never becomes part of a command text. Nothing of the terminal's input or
// output passes through the program.
class Terminal
{
public:
    // The folder is the entry itself when it is a folder, else its folder;
    // the result is open_terminal_windows's.
    static bool open_here(const QFileInfo &info);

    // The terminal emulator the program uses and the option after which it
    // takes a program and that program's arguments, each a separate argument
    // (x-terminal-emulator and xterm "-e", gnome-terminal "--"); an empty
    // program when none is on PATH.
    struct Emulator
    {
        QString program;
        QString execOption;
    };
    static Emulator find_emulator();
};

// Starts the terminal emulator in the folder without waiting for it: the
// process object logs its start, errors and end with the process id and
// deletes itself when the terminal has ended or could not start. False
// (logged) when the folder is not one or no emulator is on PATH; then no
// process object is made.
bool open_terminal_windows(const QString &folder);

} // namespace sorvik
