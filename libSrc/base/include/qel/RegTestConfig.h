#pragma once

#include "qel/BaseExport.h"

#include <QString>

namespace qel {

// The configuration line of a regression file:
// RegTestConfig --resetLogLineNumber true --logLevel 2
class BASE_EXPORT RegTestConfig
{
public:
    RegTestConfig() = default;
    // Sets both fields from the line (absent keys: false and 3). True.
    bool fromString(const QString &text);

    bool resetLogLineNumber = true;
    unsigned logLevel = 3;
};

} // namespace qel
