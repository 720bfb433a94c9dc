#pragma once

#include "qel/vistra/VistraExport.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace qel {

class LogFilterList;
class LogMessage;

// The GUI log appender's messages: every copy received (owned), the visible
// subsequence that the log list shows (a row is an index into it) and the
// selected rows. The logger thread appends; the GUI thread reads, filters,
// pauses, selects, clears and trims. Every operation but the two array
// accessors holds `mutex()` for its whole run. `selectedMessages` changes
// only on the GUI thread and is read there without the lock; read
// `visibleMessages` only while holding `mutex()`.
class VISTRA_EXPORT ModelLogMessageGui
{
public:
    using List = std::vector<LogMessage *>;

    static constexpr std::uint32_t DEFAULT_LEVEL_MASK = 0xBDE;
    static constexpr std::uint64_t DEFAULT_MAX_MESSAGES = 200000;

    ModelLogMessageGui();
    ModelLogMessageGui(const ModelLogMessageGui &) = delete;
    ModelLogMessageGui &operator=(const ModelLogMessageGui &) = delete;
    // Frees the messages still kept.
    virtual ~ModelLogMessageGui();

    // Takes ownership of the copy. True when the count has passed the cap by
    // a tenth and no trim was asked for yet: the caller then has `trim` run
    // on the GUI thread.
    bool append(LogMessage *copy);
    // GUI thread: empties all three lists and frees every message.
    void clear();
    // GUI thread: removes the oldest messages beyond the cap from all three
    // lists, then frees them.
    void trim();

    // Out of range: a line on Qt's debug output and the first visible
    // message (null when none is visible).
    LogMessage *messageAt(int row);
    int visibleCount();
    std::uint64_t allCount();

    std::uint32_t levelMask();
    // Stores the mask and rebuilds the visible list.
    void setLevelMask(std::uint32_t mask);
    // Replaces the extra test (empty: none); does not rebuild.
    void setFilter(std::shared_ptr<LogFilterList> filter);
    // Pausing freezes the visible list; resuming rebuilds it.
    void setPaused(bool paused);
    bool isPaused() const { return paused.load(std::memory_order_relaxed); }

    // 0 keeps every message.
    void setMaxMessages(std::uint64_t max);
    std::uint64_t maxMessages();

    // With select, the rows first..last (either order) become the selection.
    // The time of the later row minus that of the earlier one in
    // microseconds, or -1 when a row is out of range or nothing is selected.
    std::int64_t selectRange(int first, int last, bool select);

    const List &selectedMessages() const { return selected; }
    const List &visibleMessages() const { return visible; }
    std::mutex &mutex() { return lock; }

private:
    bool isVisible(const LogMessage *msg) const;
    void rebuild();

    List all;
    List visible;
    List selected;
    std::mutex lock;
    std::uint32_t mask = DEFAULT_LEVEL_MASK;
    std::shared_ptr<LogFilterList> filter;
    std::atomic<bool> paused{false};
    std::uint64_t maxCount = DEFAULT_MAX_MESSAGES;
    bool trimAsked = false;
};

} // namespace qel
