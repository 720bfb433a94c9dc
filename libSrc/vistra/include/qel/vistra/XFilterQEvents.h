#pragma once

#include "qel/vistra/VistraExport.h"

#include <atomic>
#include <unordered_set>

namespace qel {

class XNode;

// The event-logging choice of the application event filter: debug flags, white
// or black list, and the Qt event types of the list. Stored in a configuration
// node as the attribute "base64" (a value tree in base64 text).
struct VISTRA_EXPORT XFilterQEvents
{
    enum DEBUG_OUTPUT : int {
        DEBUG_OUTPUT_NONE = 0,
        DEBUG_OUTPUT_ON = 2,
        DEBUG_OUTPUT_HIERARCHY = 4,
    };

    std::atomic<int> debugOutput{0};
    std::atomic<bool> flagWhiteList{true};
    std::unordered_set<int> types;

    XFilterQEvents() = default;
    XFilterQEvents(const XFilterQEvents &other);
    XFilterQEvents(XFilterQEvents &&other) noexcept;
    XFilterQEvents &operator=(const XFilterQEvents &other);
    XFilterQEvents &operator=(XFilterQEvents &&other) noexcept;

    bool isEnabled() const { return debugOutput.load() > 0; }
    bool isDebug() const { return (debugOutput.load() & DEBUG_OUTPUT_ON) != 0; }
    bool isTreeConsole() const { return (debugOutput.load() & DEBUG_OUTPUT_HIERARCHY) != 0; }

    // A null node is a programming error (null-pointer handler). A damaged
    // "base64" value changes nothing and logs one ERROR line.
    void fromNode(XNode *node);
    void toNode(XNode *node) const;
};

} // namespace qel
