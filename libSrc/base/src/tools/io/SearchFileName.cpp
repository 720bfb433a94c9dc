/*
 * Upper-cases both the node path and searchText when ignoring case, tests containment or suffix,
 * and appends every matching node to arResult.
 */
#include "qel/SearchFileName.h"

#include "qel/AbstractFile.h"

namespace qel {

bool SearchFileName::match(AbstractFile *node)
{
    if (!node)
        return false;
    const QString path = flagIgnoreCase ? node->path().toUpper() : node->path();
    const QString text = flagIgnoreCase ? searchText.toUpper() : searchText;
    const bool found = flagContains ? path.contains(text) : path.endsWith(text);
    if (found)
        arResult.push_back(node);
    return found;
}

} // namespace qel
