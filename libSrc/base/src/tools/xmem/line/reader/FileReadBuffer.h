#pragma once

// The bytes of a small file read whole, in storage that a thread keeps for
// its next file: a search reads tens of thousands of small files one after
// another, and a fresh, zero-filled block per file costs more than the read.

#include "qel/AbstractMemory.h"

#include <cstdint>

namespace qel {

class FileReadBuffer : public AbstractMemory
{
public:
    // A buffer from the calling thread's spares, or a new one; hand it back
    // with giveBack, never delete it.
    static FileReadBuffer *take();
    // Keeps the buffer (its storage) for the calling thread's next take.
    static void giveBack(FileReadBuffer *buffer);

    FileReadBuffer() = default;
    ~FileReadBuffer() override;
    FileReadBuffer(const FileReadBuffer &) = delete;
    FileReadBuffer &operator=(const FileReadBuffer &) = delete;

    // Room for `size` bytes, left as they are (a read overwrites them next);
    // false when the storage cannot be had.
    bool resize(std::uint64_t size);

    const char *mem() const override { return m_data; }
    char *mem() override { return m_data; }
    std::uint64_t length() const override { return m_size; }
    XByteArray createByteArray() const override;

private:
    char *m_data = nullptr;
    std::uint64_t m_size = 0;
    std::uint64_t m_capacity = 0;
};

} // namespace qel
