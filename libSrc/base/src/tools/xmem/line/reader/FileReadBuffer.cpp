#include "tools/xmem/line/reader/FileReadBuffer.h"

#include "qel/XByteArray.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <limits>

namespace qel {

namespace {

// Storage above this is given back to the system rather than kept: a reader
// reads files up to 1 MiB whole and maps larger ones.
constexpr std::uint64_t kKeepCapacity = std::uint64_t(1) << 20;

// One spare per thread: a search thread holds one file at a time.
struct Spares
{
    FileReadBuffer *spare = nullptr;
    ~Spares() { delete spare; }
};

thread_local Spares t_spares;

} // namespace

FileReadBuffer *FileReadBuffer::take()
{
    FileReadBuffer *buffer = t_spares.spare;
    t_spares.spare = nullptr;
    return buffer ? buffer : new FileReadBuffer();
}

void FileReadBuffer::giveBack(FileReadBuffer *buffer)
{
    if (!buffer)
        return;
    buffer->m_size = 0;
    if (buffer->m_capacity > kKeepCapacity || t_spares.spare) {
        // Keep the larger storage.
        if (t_spares.spare && buffer->m_capacity <= kKeepCapacity
            && buffer->m_capacity > t_spares.spare->m_capacity)
            std::swap(buffer, t_spares.spare);
        delete buffer;
        return;
    }
    t_spares.spare = buffer;
}

FileReadBuffer::~FileReadBuffer()
{
    std::free(m_data);
}

bool FileReadBuffer::resize(std::uint64_t size)
{
    if (size > m_capacity) {
        if (size > std::uint64_t(std::numeric_limits<std::size_t>::max()))
            return false;
        // Grown in steps, so a thread's storage settles after a few files,
        // but never past what a thread keeps for a size within it.
        std::uint64_t capacity = std::max<std::uint64_t>(size, std::min(m_capacity * 2, kKeepCapacity));
        capacity = std::max<std::uint64_t>(capacity, 64 * 1024);
        std::free(m_data); // nothing in it is kept
        m_data = static_cast<char *>(std::malloc(std::size_t(capacity)));
        if (!m_data && capacity != size) {
            capacity = size;
            m_data = static_cast<char *>(std::malloc(std::size_t(capacity)));
        }
        if (!m_data) {
            m_size = m_capacity = 0;
            return false;
        }
        m_capacity = capacity;
    }
    m_size = size;
    return true;
}

XByteArray FileReadBuffer::createByteArray() const
{
    if (!m_data || m_size == 0 || m_size > std::uint64_t(std::numeric_limits<int>::max()))
        return XByteArray();
    return XByteArray(m_data, int(m_size));
}

} // namespace qel
