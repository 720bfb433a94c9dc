/*
 * Serves rows of bytesPerRow bytes to the hex view, either from a memory block the caller keeps
 * alive or from an open file descriptor. set_mem and set_file both call clear first, so only one
 * source is active at a time, and both cap the length at LIMIT. For a file, rows are read with
 * pread into a window buffer that holds consecutive rows. getAt reads a one-row window when the
 * asked row lies outside it, and prefetch can load a larger range ahead. A short read shrinks the
 * window and is logged once until the next clear.
 */
#include "qel/vistra/MemMapModel.h"

#include "qel/Logger.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace qel::hexViewer {

namespace {

// One screen of even a tiny font on a tall monitor stays far below this; it
// only bounds what a single read may ask for.
constexpr std::uint64_t MAX_WINDOW_ROWS = 8192;

} // namespace

MemMapModel::MemMapModel() = default;

MemMapModel::~MemMapModel() = default;

// Rounds up so a partial last row counts: len 100 with 16 bytes per row gives (100+15)/16 = 7
// rows, the last holding 4 bytes.
std::uint64_t MemMapModel::size() const { return (len + bytesPerRow - 1) / bytesPerRow; }

bool MemMapModel::isEmpty() { return memory == nullptr && fd < 0; }

void MemMapModel::set_mem(const char *mem, std::uint64_t length)
{
    clear();
    if (!mem || length == 0)
        return;
    memory = mem;
    len = std::min(length, LIMIT);
    // Address of the last shown byte; getAt clamps each memory row against it.
    lastByte = memory + len - 1;
}

void MemMapModel::set_file(int descriptor, std::uint64_t length, const QString &name)
{
    clear();
    if (descriptor < 0 || length == 0)
        return;
    // Only the descriptor's number is kept; clear forgets it without closing it, so the caller
    // must close it after clearing.
    fd = descriptor;
    len = std::min(length, LIMIT);
    path = name;
}

void MemMapModel::clear()
{
    memory = nullptr;
    lastByte = nullptr;
    len = 0;
    fd = -1;
    path.clear();
    window.clear();
    windowFirst = 0;
    windowRows = 0;
    // Lets the next short read of a new source be logged again.
    shortReadReported = false;
}

void MemMapModel::prefetch(std::uint32_t first, std::uint32_t count)
{
    // Memory sources need no reading, and rows past the end or an empty range are ignored.
    if (fd < 0 || first >= size() || count == 0)
        return;
    readWindow(first, count);
}

bool MemMapModel::readWindow(std::uint64_t first, std::uint64_t count)
{
    // Clamped to the rows left and to MAX_WINDOW_ROWS: with 7 rows, first 5 and count 10 gives 2.
    count = std::min({count, size() - first, MAX_WINDOW_ROWS});
    const std::uint64_t offset = first * bytesPerRow;
    // The last row may be partial: offset 80 in a 100-byte source wants min(32, 20) = 20 bytes.
    const std::uint64_t wanted = std::min(count * bytesPerRow, len - offset);
    window.resize(static_cast<int>(wanted));
    windowFirst = first;
    windowRows = count;
    std::uint64_t got = 0;
    int error = 0;
    // pread may return fewer bytes than asked, so it repeats until the window is full; 0 means the
    // file ended early, and then error stays 0.
    while (got < wanted) {
        const ssize_t n = ::pread(fd, window.data() + got, wanted - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        got += static_cast<std::uint64_t>(n);
    }
    if (got == wanted)
        return true;
    // Rows missing from the short window fail getAt's window-size test and come back empty.
    window.resize(static_cast<int>(got));
    if (!shortReadReported) {
        shortReadReported = true;
        logError("MemMapModel, file '$' gave $ of $ bytes at offset $ (shrunk or unreadable: $)", path, got, wanted,
            offset, error ? QString::fromLocal8Bit(strerror(error)) : QStringLiteral("end of file"));
    }
    return false;
}

QByteArray MemMapModel::getAt(std::uint32_t index)
{
    if (isEmpty()) {
        logWarn("MemMapModel::getAt, pMem == null");
        return QByteArray();
    }
    if (index >= size()) {
        logTest("MemMapModel::index problem, index:$, size():$", index, size());
        return QByteArray();
    }
    // The last row may be shorter than bytesPerRow, so count is cut to the bytes left in len.
    const std::uint64_t offset = static_cast<std::uint64_t>(index) * bytesPerRow;
    const int count = static_cast<int>(std::min<std::uint64_t>(bytesPerRow, len - offset));
    if (memory) {
        const char *from = memory + offset;
        return QByteArray(from, static_cast<int>(std::min<std::uint64_t>(count, lastByte - from + 1)));
    }
    // A row outside the current window replaces the window with just that row.
    if (index < windowFirst || index >= windowFirst + windowRows)
        readWindow(index, 1);
    const std::uint64_t at = (index - windowFirst) * bytesPerRow;
    // A short read left no bytes for this row.
    if (at >= static_cast<std::uint64_t>(window.size()))
        return QByteArray();
    return window.mid(static_cast<int>(at), count);
}

} // namespace qel::hexViewer
