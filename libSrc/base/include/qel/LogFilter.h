#pragma once

// Filters decide whether a viewer shows a log message; the logger itself
// does not consult them.

#include "qel/BaseExport.h"

#include <QString>

namespace qel {

class LogMessage;

class BASE_EXPORT LogFilter
{
public:
    explicit LogFilter(bool negated = false)
        : m_negated(negated)
    {
    }
    virtual ~LogFilter();
    virtual bool matchLogMessage(const LogMessage *msg) const = 0;
    virtual QString toString() const;

    bool isNegated() const { return m_negated; }
    void setNegated(bool negated) { m_negated = negated; }

private:
    bool m_negated;
};

} // namespace qel
