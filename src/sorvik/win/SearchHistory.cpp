/*
 * Moves a SearchHistory between its fields and a window's settings node. historyNode finds or
 * creates the SearchHistory child. readList and writeList each handle one record: a pattern list
 * plus its current index. fromNode and toNode visit the same three records in the same order, and
 * the content scope is stored on the Content record as an extra attribute.
 */
#include "win/SearchHistory.h"

#include "qel/XError.h"
#include "qel/XNode.h"

namespace sorvik {

namespace {

const QString kHistoryNode = QStringLiteral("SearchHistory");
const QString kPatternFile = QStringLiteral("PatternFile");
const QString kNPatternFile = QStringLiteral("NPatternFile");
const QString kContent = QStringLiteral("Content");
const QString kHistoryPattern = QStringLiteral("pattern");
const QString kCurrIndex = QStringLiteral("currIndex");
const QString kScopeIndex = QStringLiteral("scopeIndex");

// Both fromNode and toNode start here, so a null window node is handled before any record is
// touched.
qel::XNode *historyNode(qel::XNode *nWin)
{
    if (!nWin)
        qel::nullPointerHandling(__FILE__, __LINE__, "nWin == NULL");
    return nWin->getCreateNode(kHistoryNode);
}

void readList(qel::XNode *nHistory, const QString &type, QStringList &items, int &index)
{
    const qel::XNode *n = nHistory->getCreateNode(type);
    items = n->get_string_array(kHistoryPattern);
    index = n->getInt(kCurrIndex, 0);
}

qel::XNode *writeList(qel::XNode *nHistory, const QString &type, const QStringList &items, int index)
{
    qel::XNode *n = nHistory->getCreateNode(type);
    n->set_string_array(kHistoryPattern, items);
    n->setInt(kCurrIndex, index);
    return n;
}

} // namespace

void SearchHistory::fromNode(qel::XNode *nWin, int defaultScope)
{
    qel::XNode *nHistory = historyNode(nWin);
    readList(nHistory, kPatternFile, patterns, patternIndex);
    readList(nHistory, kNPatternFile, notPatterns, notPatternIndex);
    readList(nHistory, kContent, contents, contentIndex);
    // Read from the Content record that readList has just found or created; if the attribute is
    // absent, defaultScope is used.
    scopeIndex = nHistory->getCreateNode(kContent)->getInt(kScopeIndex, defaultScope);
}

void SearchHistory::toNode(qel::XNode *nWin) const
{
    qel::XNode *nHistory = historyNode(nWin);
    writeList(nHistory, kPatternFile, patterns, patternIndex);
    writeList(nHistory, kNPatternFile, notPatterns, notPatternIndex);
    // writeList returns the Content record, so the scope is stored beside the content list.
    writeList(nHistory, kContent, contents, contentIndex)->setInt(kScopeIndex, scopeIndex);
}

} // namespace sorvik
