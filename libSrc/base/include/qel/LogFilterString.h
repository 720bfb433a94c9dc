#pragma once

#include "qel/BaseExport.h"
#include "qel/LogFilter.h"

#include <QString>

namespace qel {

// Matches messages whose text contains the filter text (reversed when negated).
class BASE_EXPORT LogFilterString : public LogFilter
{
public:
    explicit LogFilterString(const QString &text = QString(), bool ignoreCase = false, bool negated = false);
    ~LogFilterString() override;

    // A null message never matches; an empty filter text is found in every text.
    bool matchLogMessage(const LogMessage *msg) const override;
    QString toString() const override;

    const QString &stringFilter() const { return m_text; }
    void setStringFilter(const QString &text) { m_text = text; }
    bool isIgnoreCase() const { return m_ignoreCase; }
    void setIgnoreCase(bool ignoreCase) { m_ignoreCase = ignoreCase; }

private:
    QString m_text;
    bool m_ignoreCase;
};

} // namespace qel
