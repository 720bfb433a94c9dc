/*
 * Keeps a bounded stack of snapshots and owns their root trees. push adds at the back and trim
 * deletes the oldest beyond the cap, where a cap of 0 counts as 1; pop hands the newest item and
 * its root to the caller.
 */
#include "qel/vistra/Undo.h"

#include "qel/Logger.h"
#include "qel/XNode.h"

namespace qel {

Undo::Undo(std::size_t cap) : maxItems(cap == 0 ? 1 : cap) {}

Undo::~Undo()
{
    clear();
}

void Undo::push(const UndoItem &item)
{
    items.push_back(item);
    trim();
}

UndoItem Undo::pop()
{
    if (items.empty())
        return UndoItem();
    UndoItem item = items.back();
    items.pop_back();
    return item;
}

void Undo::clear()
{
    for (UndoItem &item : items)
        delete item.root;
    items.clear();
}

void Undo::setCap(std::size_t cap)
{
    maxItems = cap == 0 ? 1 : cap;
    trim();
}

void Undo::trim()
{
    while (items.size() > maxItems) {
        logDebug("Undo, cap of $ snapshots reached, the oldest is dropped", maxItems);
        delete items.front().root;
        items.erase(items.begin());
    }
}

} // namespace qel
