#pragma once

// The entries of a tree sorted by category, each list in key order. The
// pairs refer to the tree's own keys and values: valid until the tree changes.

#include <QString>

#include <utility>
#include <vector>

namespace qel {

class XVal;

struct XTree_View
{
    using Entry = std::pair<const QString *, XVal *>;

    std::vector<Entry> trees;
    std::vector<Entry> arrays;
    std::vector<Entry> links;
    std::vector<Entry> simples;
};

} // namespace qel
