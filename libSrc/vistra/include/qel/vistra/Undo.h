#pragma once

#include "qel/vistra/UndoItem.h"
#include "qel/vistra/VistraExport.h"

#include <cstddef>
#include <vector>

namespace qel {

// The snapshots of an editor, newest last. Owns the copies; at most `cap`
// are kept, the oldest going first.
class VISTRA_EXPORT Undo
{
public:
    explicit Undo(std::size_t cap = 100);
    ~Undo();
    Undo(const Undo &) = delete;
    Undo &operator=(const Undo &) = delete;

    void push(const UndoItem &item);
    // The newest item; the caller owns its copy. A default item when empty.
    UndoItem pop();
    // Frees every copy.
    void clear();
    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    std::size_t cap() const { return maxItems; }
    void setCap(std::size_t cap);

private:
    void trim();

    std::vector<UndoItem> items;
    std::size_t maxItems;
};

} // namespace qel
