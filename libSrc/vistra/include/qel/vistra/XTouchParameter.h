#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

#include <cstdint>

namespace qel {

class XNode;

// The limits of a single-finger gesture, kept in a configuration node under
// the field names. Null nodes are fatal.
class VISTRA_EXPORT XTouchParameter
{
public:
    XTouchParameter() = default;

    // A missing or unreadable value takes its default, which is written back.
    void fromNode(XNode *n);
    // timeout is written with its low 32 bits.
    void toNode(XNode *n) const;
    QString toString() const;

    std::uint64_t timeout = 500;   // milliseconds
    std::uint32_t minLenLine = 100; // pixels
    std::uint32_t degreeTolerance = 10; // half width of a direction's window
};

} // namespace qel
