#pragma once

#include "qel/BaseExport.h"

#include <QString>

namespace qel {

// Exit codes of the programs; the program frame ends with 20 after the help text.
enum EXIT_QEL_ERROR : int {
    EXIT_QEL_OK = 0,
    EXIT_QEL_GENERAL_FAILURE = 1,
    EXIT_QEL_CONFIGURATION = 2,
    EXIT_QEL_MATH = 3,
    EXIT_QEL_FILE_NOT_FOUND = 4,
    EXIT_QEL_IO = 5,
    EXIT_QEL_ARGUMENT = 6,
    EXIT_QEL_XML = 7,
    EXIT_QEL_QUIT_GUI_DIRECTLY = 8,
    EXIT_QEL_PARSING = 9,
    EXIT_QEL_CHECKSUM = 10,
    EXIT_QEL_HELP = 20,
    EXIT_QEL_MAIN_HELPER = 30,
};

// The text of an exit code; "unknown errorcode" for a code without one (20 included).
BASE_EXPORT QString exitQelErrorCodeToString(int exitCode);

// Logs the text at ERROR, counts down the seconds at WARN (one per second),
// stops the logger and ends the process with 1. Does not return.
[[noreturn]] BASE_EXPORT void exitApp(const QString &text, int seconds);

} // namespace qel
