/*
 * Logs the result count, then each result's path and file name four columns deeper, followed by an
 * empty line, or "NO RESULT" when nothing matched.
 */
#include "qel/SearchFilter.h"

#include "qel/AbstractFile.h"
#include "qel/Logger.h"

namespace qel {

SearchFilter::~SearchFilter() = default;

void SearchFilter::show(unsigned indent) const
{
    if (arResult.empty()) {
        logDebugIndented(indent, "NO RESULT");
        return;
    }
    logDebugIndented(indent, "results:$", arResult.size());
    for (const AbstractFile *node : arResult) {
        logDebugIndented(indent + 4, "$", node->path());
        logDebugIndented(indent + 4, "$", node->fileName());
    }
    logDebugIndented(0, "");
}

} // namespace qel
