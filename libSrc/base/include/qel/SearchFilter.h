#pragma once

#include "qel/BaseExport.h"

#include <vector>

namespace qel {

class AbstractFile;

// Collects the nodes of a folder tree that match, in the order XNodeDir::search
// offers them. The nodes stay owned by their tree.
class BASE_EXPORT SearchFilter
{
public:
    SearchFilter() = default;
    SearchFilter(const SearchFilter &) = default;
    SearchFilter(SearchFilter &&) = default;
    SearchFilter &operator=(const SearchFilter &) = default;
    SearchFilter &operator=(SearchFilter &&) = default;
    virtual ~SearchFilter();

    // Appends a matching node to arResult.
    virtual bool match(AbstractFile *node) = 0;
    virtual void show(unsigned indent) const;

    bool hasResult() const { return !arResult.empty(); }

    std::vector<AbstractFile *> arResult;
    bool flagFirstOnly = false;
};

} // namespace qel
