#pragma once

#include "qel/BaseExport.h"
#include "qel/SearchFilter.h"

#include <QString>

namespace qel {

// Matches nodes by their path. Without flagContains the path must end with
// searchText, so "a.txt" also matches ".../xa.txt" (callers rely on that
// plain suffix test); with it the text may occur anywhere.
class BASE_EXPORT SearchFileName : public SearchFilter
{
public:
    bool match(AbstractFile *node) override;

    QString searchText;
    bool flagIgnoreCase = false;
    bool flagContains = false;
};

} // namespace qel
