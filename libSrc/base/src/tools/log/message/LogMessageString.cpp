/*
 * A debug-level log message that carries a text; a copy takes over the source's attachment through
 * the base class and copies the text.
 */
#include "qel/LogMessageString.h"

namespace qel {

LogMessageString::LogMessageString(const QString &text)
    : LogMessage(LOG_LEVEL_DEBUG)
    , m_text(text)
{
}

LogMessageString::LogMessageString(QString &&text)
    : LogMessage(LOG_LEVEL_DEBUG)
    , m_text(std::move(text))
{
}

LogMessageString::LogMessageString(const LogMessageString *source)
    : LogMessage(source)
    , m_text(source->m_text)
{
}

LogMessage *LogMessageString::createCopy() const
{
    return new LogMessageString(this);
}

std::uint64_t LogMessageString::getSize() const
{
    // Adds two bytes per UTF-16 unit plus 10 to the base size; e.g. a 5-unit text with no
    // attachment gives 32 + 10 + 10 = 52.
    return LogMessage::getSize() + 2 * std::uint64_t(m_text.size()) + 10;
}

} // namespace qel
