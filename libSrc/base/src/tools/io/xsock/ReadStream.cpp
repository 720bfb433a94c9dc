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
    std::memset(lineBuffer, 0, bufferSize + 1);
    int c = readByte();
    if (c < 0) {
        failed = true;
        return QString();
    }
    std::uint64_t length = 0;
    for (;;) {
        if (length == bufferSize) {
            logWarn("string tooo long:$", bufferSize);
            // The byte in hand is the last one taken from the buffer: give it
            // back, so the next line starts with it instead of losing it.
            --readPos;
            break;
        }
        if (c == '\n')
            break;
        if (c != '\r')
            lineBuffer[length++] = char(c);
        c = readByte();
        if (c < 0) {
            failed = true;
            return QString();
        }
    }
    return QString::fromUtf8(lineBuffer, int(std::strlen(lineBuffer)));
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
