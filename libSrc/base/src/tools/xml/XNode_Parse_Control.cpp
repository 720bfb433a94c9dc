/*
 * Tracks the progress of one XNode parse in atomic fields (cancel flag, percent, start and end
 * times, byte counts, result), so other threads can read them while parsing runs, and turns them
 * into a one-line status text. Moving copies each atomic value one at a time and exchanges the
 * listener entries with the source.
 */
#include "qel/XNode_Parse_Control.h"

#include "qel/NumberTexts.h"
#include "qel/xformat.h"

namespace qel {

XNode_Parse_Control::XNode_Parse_Control(XNode_Parse_Control &&other) noexcept
{
    // Atomics cannot be copy-assigned, so copyValues loads each one. The source keeps its values.
    copyValues(other);
    listener.exchangeEntries(other.listener);
}

XNode_Parse_Control &XNode_Parse_Control::operator=(XNode_Parse_Control &&other) noexcept
{
    if (this != &other) {
        copyValues(other);
        listener.exchangeEntries(other.listener);
    }
    return *this;
}

void XNode_Parse_Control::copyValues(const XNode_Parse_Control &other)
{
    flagCancel = other.flagCancel.load();
    percent = other.percent.load();
    timeStart = other.timeStart.load();
    timeEnd = other.timeEnd.load();
    bytes = other.bytes.load();
    bytesTotal = other.bytesTotal.load();
    nResult = other.nResult.load();
}

// bytes and bytesTotal are left as they are. Only the cancel flag, percent, times and result go
// back to their start values.
void XNode_Parse_Control::reset()
{
    flagCancel = false;
    percent = 0;
    timeStart = 0;
    timeEnd = 0;
    nResult = nullptr;
}

QString XNode_Parse_Control::toString() const
{
    const QString done = formatBytes(double(bytes.load()));
    // A negative time_consumption() is clamped to 0 before the unsigned cast, so it shows as zero
    // rather than a huge number.
    const QString time = formatMicrosecond_as_Sec(std::uint64_t(std::max<std::int64_t>(0, time_consumption())));
    // Cancellation is checked first, so a cancelled parse at 100 % still reports as cancelled.
    if (flagCancel)
        return xformat("XNode parsing Cancelled! Bytes proceed:$, at: $ %, time consumption:$", done, percent.load(), time);
    if (percent == 100)
        return xformat("XNode parsing DONE! bytes:$, time consumption $ sec", done, time);
    return xformat("XNode still parsing...  Bytes proceed:$, at $ % ,time consumption:$", done, percent.load(), time);
}

} // namespace qel
