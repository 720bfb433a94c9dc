// The find panel's combo box histories across runs.
#include "win/WinSorvik.h"

#include "config/WinSorvikConfig.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XTypedComboBox.h"
#include "win/SearchHistory.h"

#include <vector>

namespace sorvik {

namespace {

QStringList itemsOf(const qel::XComboBox *combo)
{
    const std::vector<QString> items = combo->get_string_items();
    return QStringList(items.cbegin(), items.cend());
}

// An index outside the list leaves the box as the refilling left it. The
// items go in as one insertion: a long history would cost one model change
// per item.
void refill(qel::XComboBox *combo, const QStringList &items, int index)
{
    combo->clear();
    combo->addItems(items);
    if (index >= 0 && index < combo->count())
        combo->setCurrentIndex(index, true);
}

} // namespace

void WinSorvik::saveSearchHistory()
{
    qel::logDebug("WinSorvik::saveSearchHistory");
    qel::XNode *nWin = getNodeWin();
    if (!nWin)
        qel::nullPointerHandling(__FILE__, __LINE__, "nWin == NULL");
    // A window whose panel was never built keeps the stored history.
    if (!stackFind)
        return;
    SearchHistory history;
    history.patterns = itemsOf(comboPattern);
    history.patternIndex = comboPattern->currentIndex();
    history.notPatterns = itemsOf(comboNPattern);
    history.notPatternIndex = comboNPattern->currentIndex();
    history.contents = itemsOf(comboContent);
    history.contentIndex = comboContent->currentIndex();
    history.scopeIndex = comboScope->currentIndex();
    history.toNode(nWin);
}

void WinSorvik::restoreSearchHistory()
{
    qel::logDebug("WinSorvik::restoreSearchHistory");
    qel::XNode *nWin = getNodeWin();
    if (!nWin)
        qel::nullPointerHandling(__FILE__, __LINE__, "nWin == NULL");
    if (!stackFind)
        return;
    SearchHistory history;
    history.fromNode(nWin, static_cast<int>(gConfig.scopeUsed()));
    refill(comboPattern, history.patterns, history.patternIndex);
    refill(comboNPattern, history.notPatterns, history.notPatternIndex);
    refill(comboContent, history.contents, history.contentIndex);
    if (history.scopeIndex >= 0 && history.scopeIndex < comboScope->count())
        comboScope->setCurrentIndex(history.scopeIndex, true);
}

} // namespace sorvik
