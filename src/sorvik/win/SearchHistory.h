#pragma once

#include <QStringList>

namespace qel {
class XNode;
}

namespace sorvik {

// The find panel's three combo box histories (name patterns, exclusion
// patterns, content expressions) with their current indexes, and the content
// scope. Kept below a main window's node as "SearchHistory" with the records
// "PatternFile", "NPatternFile" and "Content"; each list is one attribute
// "pattern" in the string-list form. A plain copyable value; GUI thread.
class SearchHistory
{
public:
    QStringList patterns;
    int patternIndex = 0;
    QStringList notPatterns;
    int notPatternIndex = 0;
    QStringList contents;
    int contentIndex = 0;
    int scopeIndex = 1;

    // Reads below the window node, creating the missing records; absent keys
    // give empty lists, index 0 and the given scope. A null node is a
    // programming error.
    void fromNode(qel::XNode *nWin, int defaultScope);
    void toNode(qel::XNode *nWin) const;
};

} // namespace sorvik
