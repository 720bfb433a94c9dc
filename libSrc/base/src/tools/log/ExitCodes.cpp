/*
 * Maps the EXIT_QEL codes to short descriptions. exitApp logs a text, counts down the given
 * seconds with a warning each second, shuts the logger down and ends the process.
 */
#include "qel/ExitCodes.h"

#include "qel/Logger.h"
#include "qel/QelTime.h"

#include <cstdlib>

namespace qel {

QString exitQelErrorCodeToString(int exitCode)
{
    switch (exitCode) {
    case EXIT_QEL_OK:
        return QStringLiteral("everything OK");
    case EXIT_QEL_GENERAL_FAILURE:
        return QStringLiteral("general failure");
    case EXIT_QEL_CONFIGURATION:
        return QStringLiteral("configuration problem");
    case EXIT_QEL_MATH:
        return QStringLiteral("mathematical problem");
    case EXIT_QEL_FILE_NOT_FOUND:
        return QStringLiteral("file not found");
    case EXIT_QEL_IO:
        return QStringLiteral("io problem");
    case EXIT_QEL_ARGUMENT:
        return QStringLiteral("argument problem (missing, range, ... ?)");
    case EXIT_QEL_XML:
        return QStringLiteral("xml problem");
    case EXIT_QEL_QUIT_GUI_DIRECTLY:
        return QStringLiteral("quit gui directly (debug mode)");
    case EXIT_QEL_PARSING:
        return QStringLiteral("parsing problem");
    case EXIT_QEL_CHECKSUM:
        return QStringLiteral("checksum problem");
    case EXIT_QEL_MAIN_HELPER:
        return QStringLiteral("main helper problem");
    // Any code not listed above maps to this text.
    default:
        return QStringLiteral("unknown errorcode");
    }
}

void exitApp(const QString &text, int seconds)
{
    logError("$", text);
    // One warning per remaining second, each followed by a one-second sleep. Example: seconds 3
    // logs 3, 2, 1. Zero or less skips the countdown.
    for (int left = seconds; left >= 1; --left) {
        logWarn("program end $ sec", left);
        xSleep(1000);
    }
    Logger::quit();
    // The exit status is always 1, whatever the text, not one of the codes mapped above.
    std::exit(1);
}

} // namespace qel
