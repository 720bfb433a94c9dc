/*
 * Presents a caller-supplied block of memory as an unbuffered QIODevice, without copying it or
 * freeing it. m_start and m_size bound the block, and m_current is the single read and write
 * cursor that pos, seek, reset, readData and writeData share. The constructors can open the device
 * at once through openAtOnce, and a move hands the block to the new object while emptying the
 * source. The bytes between m_start and the cursor are what createByteArray, createMD5 and
 * toString report, so after writing they cover exactly the written bytes.
 */
#include "qel/XMemoryWrapper.h"

#include "qel/Logger.h"
#include "qel/XByteArray.h"
#include "qel/XError.h"
#include "qel/XMem.h"

#include <cstring>
#include <limits>

namespace qel {

std::atomic<bool> XMemoryWrapper::atomicFlagDebug{false};

namespace {

// Reports a missing block with the caller's line, so each null check here names its own line.
[[noreturn]] void noBlock(int line) { nullPointerHandling(__FILE__, line, "pMem == NULL"); }

} // namespace

XMemoryWrapper::XMemoryWrapper() = default;

// Wraps the array's buffer directly; nothing is copied.
XMemoryWrapper::XMemoryWrapper(XByteArray &bytes, QIODevice::OpenMode mode)
    : m_start(bytes.data()), m_current(m_start), m_size(bytes.size())
{
    openAtOnce(mode);
}

XMemoryWrapper::XMemoryWrapper(XMem &block, QIODevice::OpenMode mode)
{
    // A null block leaves the wrapper empty and unopened, with only a warning.
    if (!block.mem()) {
        logWarn("XMemoryWrapper::XMemoryWrapper, pMem == nullptr");
        return;
    }
    // A block too large for qint64 also leaves the wrapper empty and unopened, but without any log
    // entry.
    if (block.size() > std::uint64_t(std::numeric_limits<qint64>::max()))
        return;
    m_start = block.mem();
    m_current = m_start;
    m_size = qint64(block.size());
    openAtOnce(mode);
}

XMemoryWrapper::XMemoryWrapper(void *p, std::uint64_t size, QIODevice::OpenMode mode)
{
    if (!p)
        nullPointerHandling(__FILE__, __LINE__, "mem == NULL");
    m_start = static_cast<char *>(p);
    m_current = m_start;
    // Sizes beyond the qint64 range are clamped to its maximum instead of refusing the block.
    m_size = size > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                        : qint64(size);
    openAtOnce(mode);
}

// Only the block and the cursor move. The new QIODevice starts closed and must be opened again,
// and the source keeps its open state but holds no block.
XMemoryWrapper::XMemoryWrapper(XMemoryWrapper &&other) : QIODevice(), AbstractMemory(other)
{
    if (!other.m_start)
        noBlock(__LINE__);
    m_start = other.m_start;
    m_current = other.m_current;
    m_size = other.m_size;
    other.m_start = other.m_current = nullptr;
    other.m_size = 0;
}

XMemoryWrapper &XMemoryWrapper::operator=(XMemoryWrapper &&other)
{
    if (this == &other)
        return *this;
    if (!other.m_start)
        noBlock(__LINE__);
    // The open state of this object is not changed by the assignment.
    AbstractMemory::operator=(other);
    m_start = other.m_start;
    m_current = other.m_current;
    m_size = other.m_size;
    other.m_start = other.m_current = nullptr;
    other.m_size = 0;
    return *this;
}

XMemoryWrapper::~XMemoryWrapper()
{
    // Closing is all the destructor does; the block stays with its owner.
    if (isOpen())
        close();
}

void XMemoryWrapper::openAtOnce(QIODevice::OpenMode mode)
{
    if (mode == QIODevice::NotOpen)
        return;
    if (!open(mode))
        logError("XMemoryWrapper::XMemoryWrapper, cannot open device, err:$", errorString());
}

// Unbuffered keeps QIODevice from reading ahead into its own buffer, so every read and write
// reaches readData and writeData at the cursor.
bool XMemoryWrapper::open(QIODevice::OpenMode mode) { return QIODevice::open(mode | QIODevice::Unbuffered); }

qint64 XMemoryWrapper::pos() const { return qint64(m_current - m_start); }

qint64 XMemoryWrapper::size() const { return m_size; }

bool XMemoryWrapper::seek(qint64 position)
{
    if (!isOpen()) {
        logError("XMemoryWrapper::seek, device not open");
        return false;
    }
    if (position < 0 || position > m_size) {
        logError("XMemoryWrapper::seek, position $ outside the block of $ bytes", position, m_size);
        return false;
    }
    // The cursor moves first, and QIODevice::seek then updates its own position so that both
    // agree.
    m_current = m_start + position;
    return QIODevice::seek(position);
}

bool XMemoryWrapper::atEnd() const
{
    const bool end = restSize() <= 0;
    if (end)
        logDebug("XMemoryWrapper::atEnd");
    return end;
}

bool XMemoryWrapper::reset()
{
    if (!isOpen()) {
        logError("XMemoryWrapper::reset, device not open");
        return false;
    }
    m_current = m_start;
    return QIODevice::reset();
}

qint64 XMemoryWrapper::bytesAvailable() const
{
    logDebug("XMemoryWrapper::bytesAvailable");
    return restSize();
}

qint64 XMemoryWrapper::readData(char *data, qint64 maxSize)
{
    QEL_CHECK_NULL(data);
    const qint64 rest = restSize();
    // Nothing left is reported as -1. For example, 10 bytes with the cursor at 8 and maxSize 5
    // copy 2 bytes and leave the cursor at 10.
    if (rest <= 0) {
        logWarn("XMemoryWrapper::readData, EOF");
        return -1;
    }
    const qint64 n = maxSize < rest ? maxSize : rest;
    if (n <= 0)
        return 0;
    std::memcpy(data, m_current, std::size_t(n));
    m_current += n;
    return n;
}

qint64 XMemoryWrapper::writeData(const char *data, qint64 count)
{
    const qint64 rest = restSize();
    // A write is all or nothing: with 4 bytes left, a 6-byte write stores nothing and returns -1.
    if (count > rest) {
        logError("XMemoryWrapper::writeData, want to write:$ bytes but only:$ free bytes left", count, rest);
        return -1;
    }
    if (count <= 0)
        return 0;
    std::memcpy(m_current, data, std::size_t(count));
    m_current += count;
    return count;
}

// readAll takes the rest from the cursor onward; fromUtf8 on a plain char pointer stops at the
// first zero byte.
QString XMemoryWrapper::readString() { return QString::fromUtf8(readAll().constData()); }

// Goes through write, so a text longer than the space left is not written at all.
qint64 XMemoryWrapper::writeString(const QString &text) { return write(text.toUtf8()); }

const char *XMemoryWrapper::mem() const
{
    if (!m_start)
        noBlock(__LINE__);
    return m_start;
}

char *XMemoryWrapper::mem()
{
    if (!m_start)
        noBlock(__LINE__);
    return m_start;
}

XByteArray XMemoryWrapper::createByteArray() const
{
    if (!isOpen()) {
        logError("XMemoryWrapper::createByteArray, XMemoryWrapper is not open!");
        return XByteArray();
    }
    if (isError()) {
        logError("XMemoryWrapper::createByteArray, error: '$'", errorString());
        return XByteArray();
    }
    // The copy covers only the bytes from the start up to the cursor, so a cursor at 0 yields an
    // empty array.
    if (m_size == 0) {
        logError("XMemoryWrapper::createByteArray, length() == 0");
        return XByteArray();
    }
    const qint64 done = pos();
    if (done == 0) {
        logError("XMemoryWrapper::createByteArray, posMemory() == 0");
        return XByteArray();
    }
    if (done > qint64(std::numeric_limits<int>::max())) {
        logError("XMemoryWrapper::createByteArray, $ bytes do not fit a byte array", done);
        return XByteArray();
    }
    return XByteArray(m_start, int(done));
}

void XMemoryWrapper::fill(char c)
{
    // Fills the whole block, whatever the cursor position.
    if (m_start && m_size > 0)
        std::memset(m_start, c, std::size_t(m_size));
}

void XMemoryWrapper::fillPattern(const QString &pattern)
{
    if (m_start)
        AbstractMemory::fillPattern(pattern);
}

MD5 XMemoryWrapper::createMD5() const
{
    // Only an empty block is refused; with the cursor at 0 the digest covers zero bytes.
    if (m_size == 0) {
        logError("XMemoryWrapper::createMD5, length() == 0");
        return MD5();
    }
    MD5 md5;
    md5.update64(reinterpret_cast<const unsigned char *>(m_start), std::uint64_t(pos()));
    return md5.finalize();
}

QString XMemoryWrapper::toString(std::uint64_t head, std::uint64_t tail, bool ascii, bool hex, bool md5) const
{
    if (!isOpen())
        return QStringLiteral("XMemoryWrapper is not open!");
    if (isError())
        return xformat("XMemoryWrapper, error:$", errAsString());
    if (m_size == 0)
        return QStringLiteral("XMemoryWrapper, length() == 0");
    // Dumps the bytes before the cursor, not the whole block.
    return dumpBytes(m_start, std::uint64_t(pos()), head, tail, ascii, hex, md5);
}

} // namespace qel
