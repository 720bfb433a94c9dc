/*
 * Base filter with a default destructor and a fixed name as its text form.
 */
#include "qel/LogFilter.h"

namespace qel {

LogFilter::~LogFilter() = default;

QString LogFilter::toString() const
{
    return QStringLiteral("LogFilter");
}

} // namespace qel
