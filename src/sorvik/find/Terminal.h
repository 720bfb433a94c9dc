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
    // The folder is the entry itself when it is a folder, else its folder.
    static bool open_here(const QFileInfo &info);
    // False (logged) when no terminal emulator is found or it does not start.
    static bool open_terminal(const QString &folder);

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

} // namespace sorvik
