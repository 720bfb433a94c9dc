/*
 * A log message that always prints "QUIT" and is created at debug level; createCopy goes through
 * the base copy, which takes over the source's attachment.
 */
#include "qel/LogMessageQuit.h"

namespace qel {

LogMessageQuit::LogMessageQuit()
    : LogMessage(LOG_LEVEL_DEBUG)
{
}

LogMessageQuit::LogMessageQuit(const LogMessageQuit *source)
    : LogMessage(source)
{
}

LogMessage *LogMessageQuit::createCopy() const
{
    return new LogMessageQuit(this);
}

QString LogMessageQuit::toString() const
{
    return QStringLiteral("QUIT");
}

} // namespace qel
