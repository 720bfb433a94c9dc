/*
 * Matches a message when its text contains the filter text, optionally ignoring case, and inverts
 * the result when the filter is negated.
 */
#include "qel/LogFilterString.h"

#include "qel/LogMessage.h"
#include "qel/xformat.h"

namespace qel {

LogFilterString::LogFilterString(const QString &text, bool ignoreCase, bool negated)
    : LogFilter(negated)
    , m_text(text)
    , m_ignoreCase(ignoreCase)
{
}

LogFilterString::~LogFilterString() = default;

bool LogFilterString::matchLogMessage(const LogMessage *msg) const
{
    // A null message never matches, even for a negated filter.
    if (!msg)
        return false;
    const QString text = msg->toString();
    bool found;
    // Both sides are uppercased, e.g. filter "Err" matches "ERROR".
    if (m_ignoreCase)
        found = text.toUpper().contains(m_text.toUpper());
    else
        found = text.contains(m_text);
    return isNegated() ? !found : found;
}

QString LogFilterString::toString() const
{
    return xformat("isIgnoreCase:$, filter '$'", m_ignoreCase, m_text);
}

} // namespace qel
