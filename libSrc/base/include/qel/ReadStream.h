#pragma once

// A fixed buffer in front of any receiver: bytes, blocks and lines are served
// from the buffer, which is refilled with one receive of up to its size only
// when it is exhausted. Without a receiver the stream works on its own buffer
// (filled with patterns by test code). Owns its buffers; not copied.

#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>

namespace qel {

class AbstractReceiver;

class BASE_EXPORT ReadStream
{
public:
    ReadStream(AbstractReceiver *receiver, std::uint64_t size);
    virtual ~ReadStream();
    ReadStream(const ReadStream &) = delete;
    ReadStream &operator=(const ReadStream &) = delete;

    // The next byte 0..255, or -1 when none can be had.
    int readByte();
    // Copies buffered bytes only (no refill); -1 for a negative n.
    int read(char *destination, int n);
    // The next line without CR and LF, as UTF-8 up to a zero byte. A line
    // longer than the buffer is cut at the buffer size and the rest comes with
    // the next call. failed: no byte, or the source ended inside the line.
    QString readString(bool &failed);

    bool canReceive() const { return readPos < dataEnd; }
    int countCanRead() const { return int(dataEnd - readPos); }
    // Index of the last byte read (wraps before the first byte).
    std::uint64_t pos() const { return readPos - 1; }
    void reset() { readPos = 0; }
    std::uint64_t size() const { return bufferSize; }

    void fill(char c);
    void fill_0123456789();
    void fill_ABC();

private:
    void fillPattern(const char *pattern, int length);

    AbstractReceiver *receiver;
    std::uint64_t bufferSize;
    char *data;
    std::uint64_t readPos = 0;
    std::uint64_t dataEnd = 0;
    char *lineBuffer;
};

} // namespace qel
