#pragma once

// A search request: which files take part (file filter) and what they must
// contain (content filter). Built on the GUI thread, then copied to the scan
// and search threads.

#include "qel/BaseExport.h"
#include "qel/XFileFilter.h"
#include "qel/find/XContentFilter.h"

#include <QString>

namespace qel {
namespace find {

class BASE_EXPORT XFilter
{
public:
    qel::XFileFilter fileFilter;
    XContentFilter contentFilter;

    bool has_content_filter() const { return contentFilter.hasContents(); }
    QString toString(bool unused = false) const;
};

} // namespace find
} // namespace qel
