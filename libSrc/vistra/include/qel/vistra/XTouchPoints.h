#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XTouchLine.h"

#include <QPoint>
#include <QSet>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace qel {

class XTouchEvent;

// The path of every finger of one touch sequence, in the order the fingers
// were first seen. A begin event starts a new sequence.
class VISTRA_EXPORT XTouchPoints
{
public:
    XTouchPoints() = default;

    void clear();
    void fromTouchEvent(const XTouchEvent &e);
    unsigned countPointArrays() const { return static_cast<unsigned>(m_order.size()); }
    bool isTimedOut() const { return msEnd - msStart > timeout; }
    // A copy of the i-th finger's path; an index out of range logs WARN and gives none.
    std::vector<QPoint> pointsFromFinger(unsigned index);
    // From the first to the last point; (0,0)-(0,0) without two points.
    XTouchLine touchLineFromFinger(unsigned index);

    // The milliseconds clock of the touch classes; tests replace it.
    static std::function<std::uint64_t()> clock;

    std::uint64_t msEnd = 0;
    std::uint64_t msStart = 0;
    std::uint64_t timeout = 1000;

private:
    QSet<int> m_ids;
    std::vector<int> m_order;
    std::map<int, std::vector<QPoint>> m_paths;
};

} // namespace qel
