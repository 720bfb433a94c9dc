#include "qel/ReadStream.h"

#include "qel/AbstractReceiver.h"
#include "qel/Logger.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace qel {

ReadStream::ReadStream(AbstractReceiver *source, std::uint64_t size)
    : receiver(source)
    , bufferSize(size)
    , data(new char[size + 1]())
    , dataEnd(source == nullptr ? size : 0)
    , lineBuffer(new char[size + 1]())
{
}

ReadStream::~ReadStream()
{
    delete[] data;
    delete[] lineBuffer;
}

int ReadStream::readByte()
{
    if (readPos < dataEnd)
        return static_cast<unsigned char>(data[readPos++]);
    if (receiver == nullptr)
        return -1;
    const int r = receiver->receive(data, int(std::min<std::uint64_t>(bufferSize, INT_MAX)), 0);
    if (r <= 0)
        return -1;
    dataEnd = std::uint64_t(r);
    readPos = 0;
    return static_cast<unsigned char>(data[readPos++]);
}

int ReadStream::read(char *destination, int n)
{
    if (n < 0) {
        logError("ReadStream::read, n == -1");
        return -1;
    }
    const std::uint64_t count = std::min({std::uint64_t(n), bufferSize, dataEnd - readPos});
    std::memcpy(destination, data + readPos, count);
    readPos += count;
    return int(count);
}

QString ReadStream::readString(bool &failed)
{
    failed = false;
    // Nothing below reads the line buffer past `length`, so it needs no zeroing.
    std::uint64_t length = 0;
    const auto text = [&] {
        const void *zero = std::memchr(lineBuffer, 0, length);
        const std::uint64_t n = zero ? std::uint64_t(static_cast<const char *>(zero) - lineBuffer) : length;
        return QString::fromUtf8(lineBuffer, int(n));
    };
    for (;;) {
        if (readPos == dataEnd) {
            if (readByte() < 0) {
                failed = true;
                return QString();
            }
            --readPos; // scanned below with the rest of the buffer
        }
        const char *p = data + readPos;
        const char *end = data + dataEnd;
        while (p < end) {
            if (length == bufferSize) {
                logWarn("string tooo long:$", bufferSize);
                // The byte in hand stays in the buffer: the next line starts with it.
                readPos = std::uint64_t(p - data);
                return text();
            }
            if (*p == '\n') {
                readPos = std::uint64_t(p - data) + 1;
                return text();
            }
            if (*p == '\r') {
                ++p;
                continue;
            }
            // A run of line bytes up to the next CR or LF, within the room left.
            const char *runEnd = p + std::min<std::uint64_t>(std::uint64_t(end - p), bufferSize - length);
            const void *lineFeed = std::memchr(p, '\n', std::size_t(runEnd - p));
            if (lineFeed)
                runEnd = static_cast<const char *>(lineFeed);
            const void *carriageReturn = std::memchr(p, '\r', std::size_t(runEnd - p));
            if (carriageReturn)
                runEnd = static_cast<const char *>(carriageReturn);
            std::memcpy(lineBuffer + length, p, std::size_t(runEnd - p));
            length += std::uint64_t(runEnd - p);
            p = runEnd;
        }
        readPos = dataEnd;
    }
}

void ReadStream::fill(char c)
{
    std::memset(data, c, bufferSize + 1);
    readPos = 0;
}

void ReadStream::fillPattern(const char *pattern, int length)
{
    // Up to and including the end of the valid data (the buffer has one spare byte).
    for (std::uint64_t i = 0; i <= dataEnd && i <= bufferSize; ++i)
        data[i] = pattern[i % std::uint64_t(length)];
    readPos = 0;
}

void ReadStream::fill_0123456789()
{
    fillPattern("0123456789", 10);
}

void ReadStream::fill_ABC()
{
    fillPattern("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26);
}

} // namespace qel
