/*
 * Combines shared filters so that a message matches only when every filter matches it. The filters
 * are tried in the order they were added, the first refusal ends the check, and an empty list
 * matches everything.
 */
#include "qel/LogFilterList.h"

#include "qel/Logger.h"

#include <algorithm>

namespace qel {

// Built not negated; matchLogMessage here never consults negation anyway.
LogFilterList::LogFilterList()
    : LogFilter(false)
{
}

LogFilterList::~LogFilterList() = default;

void LogFilterList::addFilter(const std::shared_ptr<LogFilter> &filter)
{
    if (!filter)
        nullPointerHandling(__FILE__, __LINE__, "filter == NULL");
    m_filters.push_back(filter);
}

void LogFilterList::removeFilter(const std::shared_ptr<LogFilter> &filter)
{
    if (!filter)
        nullPointerHandling(__FILE__, __LINE__, "filter == NULL");
    // Compares pointers and removes only the first equal entry; a filter not in the list is
    // ignored.
    const auto it = std::find(m_filters.begin(), m_filters.end(), filter);
    if (it != m_filters.end())
        m_filters.erase(it);
}

bool LogFilterList::matchLogMessage(const LogMessage *lm) const
{
    QEL_CHECK_NULL(lm);
    for (const auto &filter : m_filters) {
        if (!filter->matchLogMessage(lm))
            return false;
    }
    return true;
}

void LogFilterList::show(std::uint32_t indentation) const
{
    logDebugIndented(indentation, "LogFilterList: $ filter", m_filters.size());
    std::size_t index = 0;
    // Each filter is listed four columns deeper than the list's own line.
    for (const auto &filter : m_filters)
        logDebugIndented(indentation + 4, "filter[$]: '$'", index++, filter->toString());
}

} // namespace qel
