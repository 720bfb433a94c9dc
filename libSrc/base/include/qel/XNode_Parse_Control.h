#pragma once

#include "qel/BaseExport.h"
#include "qel/XEventListener.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace qel {

class XNode;

// Progress and cancel record of one XML parse. Another thread may set
// flagCancel and read the progress fields at any time; the listeners run on
// the GUI thread at each progress point and at the end. The caller keeps the
// record alive until the parse has returned and its posted notifications ran.
class BASE_EXPORT XNode_Parse_Control
{
public:
    // Consumed characters between two progress points.
    static constexpr std::int64_t BYTES_BETWEEN_TIME_CALLS = 500000;

    XNode_Parse_Control() = default;
    XNode_Parse_Control(XNode_Parse_Control &&other) noexcept;
    XNode_Parse_Control &operator=(XNode_Parse_Control &&other) noexcept;

    // Clears cancel, percent, times and the result; byte counts stay.
    void reset();
    bool isDone() const { return flagCancel || percent == 100; }
    bool isOK() const { return percent == 100 && nResult != nullptr; }
    std::int64_t time_consumption() const { return timeEnd - timeStart; }
    QString toString() const;

    std::atomic<bool> flagCancel{false};
    std::atomic<std::int32_t> percent{0};
    std::atomic<std::int64_t> timeStart{0};
    std::atomic<std::int64_t> timeEnd{0};
    std::atomic<std::int64_t> bytes{0};
    std::atomic<std::int64_t> bytesTotal{0};
    std::atomic<XNode *> nResult{nullptr};
    XEventListener<std::function<void(XNode_Parse_Control *)>> listener;

private:
    void copyValues(const XNode_Parse_Control &other);
};

} // namespace qel
