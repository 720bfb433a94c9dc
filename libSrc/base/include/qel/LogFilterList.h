#pragma once

#include "qel/BaseExport.h"
#include "qel/LogFilter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qel {

// The AND of its filters; an empty list matches every message. The filters
// are shared with whoever else holds them.
class BASE_EXPORT LogFilterList : public LogFilter
{
public:
    LogFilterList();
    LogFilterList(const LogFilterList &) = default;
    LogFilterList(LogFilterList &&) = default;
    LogFilterList &operator=(const LogFilterList &) = default;
    LogFilterList &operator=(LogFilterList &&) = default;
    ~LogFilterList() override;

    // An empty pointer is fatal.
    void addFilter(const std::shared_ptr<LogFilter> &filter);
    // Removes the first entry pointing to the same filter; an empty pointer is fatal.
    void removeFilter(const std::shared_ptr<LogFilter> &filter);
    std::uint64_t size() const { return m_filters.size(); }

    // A null message is fatal.
    bool matchLogMessage(const LogMessage *msg) const override;
    // Logs the list at DEBUG with the indentation (its filters indented 4 more).
    void show(std::uint32_t indentation) const;

private:
    std::vector<std::shared_ptr<LogFilter>> m_filters;
};

} // namespace qel
