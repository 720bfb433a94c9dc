/*
 * Owns a malloc'd byte block with separate size and capacity, and gives each instance a number
 * from a global counter. All growth goes through tryResize, which grows capacity by at least half,
 * zeroes newly exposed bytes and leaves the block unchanged when realloc fails; resizeStorage
 * hands that failure to the null-pointer handler. On top of it sit string setters that store a
 * terminating zero, a string-array format built from little-endian 64-bit counts, file loading
 * through QFile or FileReader, and saving through saveAtomically.
 */
#include "qel/XMem.h"

#include "AtomicSave_p.h"

#include "qel/FileReader.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XByteArray.h"
#include "qel/XRamInfo.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qel {

// Shared by every instance on every thread; fetch_add keeps the numbers distinct.
std::atomic<std::uint32_t> XMem::s_counter{0};

namespace {

const char *const kOpenFail = "XMem::loadFromFile, cannot open file '$' for reading";
constexpr std::uint64_t kQtArrayMax = std::uint64_t(std::numeric_limits<int>::max());

// Writes value as 8 little-endian bytes, e.g. 258 gives 02 01 00 00 00 00 00 00; getInt64 reads
// them back.
void putInt64(unsigned char *p, std::int64_t value)
{
    const auto v = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::int64_t getInt64(const unsigned char *p)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return static_cast<std::int64_t>(v);
}

} // namespace

// fetch_add returns the old value, so the first number given out is 0.
void XMem::number() { m_counter = s_counter.fetch_add(1); }

XMem::XMem()
{
    number();
    if (isDebug())
        logDebug("XMem::XMem");
}

XMem::XMem(std::uint64_t size, int fill)
{
    number();
    if (size) {
        // Only the low byte of fill is used, e.g. 0x141 fills with 0x41; a negative fill gives
        // zeros.
        reAlloc(size, fill >= 0 ? (fill & 0xFF) : 0);
    }
    if (isDebug())
        logDebug("XMem::XMem ( sz:$ )", size);
}

XMem::XMem(const char *pStr)
{
    number();
    if (isDebug())
        logDebug("XMem::XMem ( const char *pStr )");
    // A null pStr leaves the block empty.
    XMem::setString(pStr);
}

XMem::XMem(const QString &text)
{
    number();
    if (isDebug())
        logDebug("XMem::XMem ( QString )");
    // Stores the UTF-8 bytes up to the first zero plus a terminator.
    const QByteArray utf8 = text.toUtf8();
    XMem::setString(utf8.constData());
}

XMem::XMem(const std::string &text)
{
    number();
    if (isDebug())
        logDebug("XMem::XMem ( std::string )");
    XMem::setString(text.c_str());
}

XMem::XMem(const QByteArray &bytes)
{
    number();
    if (isDebug())
        logDebug("XMem::XMem ( const QByteArray & ar )");
    // An empty array leaves the object without an allocation.
    if (!bytes.isEmpty())
        XMem::set_raw_data(bytes.constData(), std::uint64_t(bytes.size()));
}

// The copy gets a new number and starts with no error, whatever other carried.
XMem::XMem(const XMem &other) : AbstractMemory()
{
    number();
    if (isDebug())
        logDebug("XMem::XMem ( const XMem & mem )");
    if (other.m_size)
        XMem::set_raw_data(other.m_data, other.m_size);
}

// The source's number and error state move along; the source is left empty, with its error
// cleared.
XMem::XMem(XMem &&other) noexcept : AbstractMemory(other)
{
    if (isDebug())
        logDebug("XMem::XMem( MOVE )");
    m_data = other.m_data;
    m_size = other.m_size;
    m_capacity = other.m_capacity;
    m_counter = other.m_counter;
    other.m_data = nullptr;
    other.m_size = 0;
    other.m_capacity = 0;
    other.clearError();
}

XMem::~XMem() { std::free(m_data); }

XMem &XMem::operator=(const XMem &other)
{
    if (isDebug())
        logDebug("XMem::operator= ( const XMem & mem )");
    // The existing allocation is reused; this object keeps its own error state but takes a new
    // number.
    if (this != &other) {
        if (other.m_size)
            XMem::set_raw_data(other.m_data, other.m_size);
        else
            m_size = 0;
        number();
    }
    return *this;
}

XMem &XMem::operator=(XMem &&other) noexcept
{
    if (isDebug())
        logDebug("XMem::opertor = ( MOVE )");
    if (this != &other) {
        // The old block is freed before taking over the source's block.
        std::free(m_data);
        m_data = other.m_data;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        m_counter = other.m_counter;
        AbstractMemory::operator=(other);
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
        other.clearError();
    }
    return *this;
}

XMem &XMem::operator=(const std::string &text)
{
    setString(text.c_str());
    return *this;
}

XMem &XMem::operator=(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    setString(utf8.constData());
    return *this;
}

XMem &XMem::operator=(const char *text)
{
    setString(text);
    return *this;
}

XMem &XMem::operator=(const QByteArray &bytes)
{
    set_raw_data(bytes);
    return *this;
}

// Unlike copy assignment, this also copies the error state and the number.
void XMem::_assign(const XMem &other)
{
    if (isDebug())
        logDebugIndented(4, "XMem::_assign");
    if (this == &other)
        return;
    if (other.m_size)
        XMem::set_raw_data(other.m_data, other.m_size);
    else
        m_size = 0;
    AbstractMemory::operator=(other);
    m_counter = other.m_counter;
}

// The result carries this object's number, and this object takes a new one.
XMem XMem::copy()
{
    XMem result;
    result._assign(*this);
    number();
    return result;
}

// Capacity grows by at least half, e.g. capacity 100 asked for 101 becomes 150, while asking for
// 200 gives 200 and a first allocation is exact. If the larger realloc fails, the exact size is
// tried again. Shrinking only lowers m_size. On failure the block and its size stay as they were.
bool XMem::tryResize(std::uint64_t size)
{
    if (size > m_capacity) {
        std::uint64_t capacity = size;
        // Appends grow geometrically; a first allocation is exact.
        if (m_capacity && m_capacity + m_capacity / 2 > capacity)
            capacity = m_capacity + m_capacity / 2;
        // Guards against capacities that do not fit size_t.
        if (capacity > std::uint64_t(std::numeric_limits<std::size_t>::max()))
            return false;
        char *p = static_cast<char *>(std::realloc(m_data, std::size_t(capacity)));
        if (!p && capacity != size) {
            capacity = size;
            p = static_cast<char *>(std::realloc(m_data, std::size_t(capacity)));
        }
        if (!p)
            return false;
        m_data = p;
        m_capacity = capacity;
    }
    if (size > m_size)
        std::memset(m_data + m_size, 0, std::size_t(size - m_size));
    m_size = size;
    return true;
}

void XMem::resizeStorage(std::uint64_t size)
{
    if (!tryResize(size))
        ::nullPointerHandling(__FILE__, __LINE__, "pData == NULL");
}

void XMem::reAlloc(std::uint64_t size, int fill)
{
    if (isDebug())
        logDebug("XMem::reAlloc, sz:$", size);
    resizeStorage(size);
    // A fill of -1 keeps the contents; growth has already zeroed any new bytes.
    if (fill != -1 && m_size)
        std::memset(m_data, fill & 0xFF, m_size);
}

XByteArray XMem::createByteArray() const
{
    if (!m_data) {
        logError("XMem::createByteArray, mem() == nullptr");
        return XByteArray();
    }
    if (m_size == 0) {
        logError("XMem::createByteArray, length() == 0");
        return XByteArray();
    }
    if (m_size > kQtArrayMax) {
        logError("XMem::createByteArray, $ bytes do not fit a byte array", m_size);
        XByteArray refused;
        refused.setQelError(QEL_ERROR_NUMBER_TOO_BIG);
        return refused;
    }
    return XByteArray(m_data, int(m_size));
}

bool XMem::setMem(const void *pMem, std::uint64_t sz)
{
    if (!pMem) {
        logError("AbstractMemory::setMem, pMem == null");
        return false;
    }
    if (isDebug())
        logDebug("XMem::setMem, sz:$", sz);
    // Unlike the base version, the block is resized to sz instead of refusing a larger source.
    reAlloc(sz, -1);
    if (sz)
        std::memmove(m_data, pMem, sz);
    return true;
}

QString XMem::toString(std::uint64_t head, std::uint64_t tail, bool ascii, bool hex, bool md5) const
{
    if (!m_data)
        return QStringLiteral("mem() == nullptr");
    if (m_size == 0)
        return QStringLiteral("length() == 0");
    return dumpBytes(m_data, m_size, head, tail, ascii, hex, md5);
}

bool XMem::setString(const char *pString)
{
    if (!pString) {
        m_size = 0;
        logTest("XMem::setString, pString == null");
        return false;
    }
    const std::uint64_t len = std::strlen(pString);
    // 2^33 bytes is 8 GiB; the length is only logged and the copy still goes ahead.
    if (len > (std::uint64_t(1) << 33))
        Logger::printToCout(xformat("XMem::setString, len > 8GB, len:$", format1000(std::int64_t(len))));
    // The size includes the terminator, e.g. "abc" gives m_size 4.
    resizeStorage(len + 1);
    std::memmove(m_data, pString, len);
    m_data[len] = 0;
    return true;
}

bool XMem::setString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return setString(utf8.constData());
}

bool XMem::setString(const std::string &text) { return setString(text.c_str()); }

void XMem::set_raw_data(const QByteArray &bytes) { set_raw_data(bytes.constData(), std::uint64_t(bytes.size())); }

void XMem::set_raw_data(const void *pMem, std::uint64_t sz)
{
    QEL_CHECK_NULL(pMem);
    if (isDebug())
        logDebug("XMem::set_raw_data, sz:$", sz);
    resizeStorage(sz);
    if (sz)
        std::memmove(m_data, pMem, sz);
}

void XMem::append_raw_data(const QByteArray &bytes)
{
    append_raw_data(bytes.constData(), std::uint64_t(bytes.size()));
}

void XMem::append_raw_data(const void *ppMem, std::uint64_t sz)
{
    QEL_CHECK_NULL(ppMem);
    if (isDebug())
        logDebug("XMem::append_raw_data, sz:$", sz);
    if (sz == 0)
        return;
    const std::uint64_t old = m_size;
    // The source may lie inside this block: remember its offset across the realloc.
    const char *src = static_cast<const char *>(ppMem);
    // The range check uses the capacity, and the offset is applied again after the block may have
    // moved.
    const bool inside = m_data && src >= m_data && src < m_data + m_capacity;
    const std::uint64_t offset = inside ? std::uint64_t(src - m_data) : 0;
    resizeStorage(old + sz);
    std::memmove(m_data + old, inside ? m_data + offset : src, sz);
}

// The capacity and allocation are kept; only the size and error state are reset.
void XMem::clear()
{
    clearError();
    m_size = 0;
}

// Appends an 8-byte little-endian length then the UTF-8 bytes, with no terminator, e.g. "hi" takes
// 10 bytes.
void XMem::append_string(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    unsigned char len[8];
    putInt64(len, utf8.size());
    append_raw_data(len, 8);
    if (!utf8.isEmpty())
        append_raw_data(utf8.constData(), std::uint64_t(utf8.size()));
}

void XMem::set_string_array(const std::vector<QString> &texts)
{
    // Replaces the contents with a count and then each text, e.g. {"a"} takes 8 + 8 + 1 = 17
    // bytes.
    m_size = 0;
    unsigned char count[8];
    putInt64(count, std::int64_t(texts.size()));
    append_raw_data(count, 8);
    for (const QString &text : texts)
        append_string(text);
}

std::vector<QString> XMem::get_string_array() const
{
    std::vector<QString> result;
    if (m_size == 0)
        return result;
    if (m_size < 8) {
        logError("XMem::get_string_array, byteArray.size() < sizeof (long long)");
        return result;
    }
    const auto *p = reinterpret_cast<const unsigned char *>(m_data);
    const std::int64_t count = getInt64(p);
    // A count of zero or below gives an empty vector.
    if (count <= 0)
        return result;
    std::uint64_t pos = 8;
    for (std::int64_t i = 0; i < count; ++i) {
        // The stored counts are outside input: stop where the block ends.
        if (m_size - pos < 8) {
            logError("XMem::get_string_array, damaged: text $ of $ runs past the block end", i, count);
            // On damage, the texts read so far are returned.
            break;
        }
        const std::int64_t len = getInt64(p + pos);
        pos += 8;
        if (len < 0 || std::uint64_t(len) > m_size - pos || std::uint64_t(len) > kQtArrayMax) {
            logError("XMem::get_string_array, damaged: length $ of text $ runs past the block end", len, i);
            break;
        }
        result.push_back(QString::fromUtf8(m_data + pos, int(len)));
        pos += std::uint64_t(len);
    }
    return result;
}

bool XMem::setCharAtPos(char c, std::uint64_t position)
{
    if (!m_data) {
        setQelError(QEL_ERROR_NOT_INITIALIZED);
        return false;
    }
    if (position >= m_size) {
        setQelError(QEL_ERROR_OUT_OF_RANGE);
        return false;
    }
    m_data[position] = c;
    return true;
}

bool XMem::charAtPos(char &c, std::uint64_t position)
{
    if (!m_data || m_size == 0) {
        setQelError(QEL_ERROR_NOT_INITIALIZED);
        return false;
    }
    if (position >= m_size) {
        setQelError(QEL_ERROR_OUT_OF_RANGE);
        return false;
    }
    c = m_data[position];
    return true;
}

QString XMem::get_string() const
{
    if (m_size == 0)
        return QString();
    // Drops the last byte, which setString stores as the terminator, e.g. 4 stored bytes of "abc"
    // give 3 characters; the length is capped at the int limit.
    const std::uint64_t len = std::min<std::uint64_t>(m_size - 1, kQtArrayMax);
    return QString::fromUtf8(m_data, int(len));
}

std::uint64_t XMem::stringLen() const
{
    if (!m_data || m_size == 0)
        return 0;
    const void *zero = std::memchr(m_data, 0, m_size);
    // Only a zero inside the current size ends the text.
    if (!zero) {
        // No terminator inside the block: the text is at least one byte longer.
        logWarn("XMem::stringLen - len is string len is bigger than capacity, return 0 now. $ > $", m_size + 1,
                m_size);
        return 0;
    }
    return std::uint64_t(static_cast<const char *>(zero) - m_data);
}

// partSize 0 or one larger than the file reads the whole file, and addZero reserves one more byte
// for a terminator. The result is true only if some bytes were read; an empty file gives false.
bool XMem::readQtFile(const QString &name, std::uint64_t partSize, bool addZero, const char *openFailMessage)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        logError(openFailMessage, name);
        setQelError(QEL_ERROR_CANNOT_READ_RESOURCE);
        return false;
    }
    std::uint64_t count = std::uint64_t(file.size());
    if (partSize != 0 && partSize < count)
        count = partSize;
    if (!tryResize(count + (addZero ? 1 : 0))) {
        logError("XMem::loadFromFile, no memory for $ bytes of '$'", count, name);
        setQelError(QEL_ERROR_NUMBER_TOO_BIG);
        // The size drops to 0, so old contents are no longer reported, while the allocation is
        // kept.
        m_size = 0;
        return false;
    }
    std::uint64_t done = 0;
    while (done < count) {
        const qint64 got = file.read(m_data + done, qint64(count - done));
        if (got <= 0)
            break;
        done += std::uint64_t(got);
    }
    // A file that shrank while we read: keep only the bytes that came.
    m_size = done;
    if (addZero) {
        // The terminator goes right after the last byte that was read.
        m_data[done] = 0;
        m_size = done + 1;
    }
    return done > 0;
}

bool XMem::loadFromFile(const QString &name, std::uint64_t partSize)
{
    logInfo("XMem::loadFromFile, # s:'$', szPart:$", name, partSize);
    return readQtFile(name, partSize, false, kOpenFail);
}

bool XMem::loadFromFileAsString(const QString &name) { return readQtFile(name, 0, true, kOpenFail); }

// Always loads the whole file. Resource paths go through readQtFile and other files through
// FileReader, where a short read empties the block.
bool XMem::loadMem(const QString &name)
{
    if (name.startsWith(QLatin1Char(':')))
        return readQtFile(name, 0, false, kOpenFail);

    FileReader reader;
    if (!reader.open(name)) {
        // errno is saved before logging, which could change it.
        const int err = errno;
        logError("XMem::loadFromFile, cannot open file '$' for reading", name);
        setErrno(err);
        return false;
    }
    const std::int64_t len = reader.getFileLen();
    if (len <= 0) {
        logError("XMem::loadFromFile, cannot open file '$' for reading, file is empty - 0 bytes", name);
        setQelError(QEL_ERROR_CANNOT_READ_RESOURCE);
        return false;
    }
    if (!tryResize(std::uint64_t(len))) {
        logError("XMem::loadFromFile, no memory for $ bytes of '$'", len, name);
        setQelError(QEL_ERROR_NUMBER_TOO_BIG);
        m_size = 0;
        return false;
    }
    std::uint64_t done = 0;
    while (done < std::uint64_t(len)) {
        const std::uint64_t got = reader.readBytes(m_data + done, std::uint64_t(len) - done);
        if (got == 0)
            break;
        done += got;
    }
    if (done != std::uint64_t(len)) {
        // Never hand out a half-read file as its content.
        logError("XMem::loadFromFile, '$' came up short: $ of $ bytes", name, done, len);
        setQelError(QEL_ERROR_TRUNCATE);
        m_size = 0;
        return false;
    }
    return true;
}

bool XMem::saveBytes(const QString &name, std::uint64_t count, bool errnoOnOpen)
{
    const xmem::SaveResult result = xmem::saveAtomically(name, m_data, count);
    switch (result.step) {
    case xmem::SaveResult::Ok:
        return true;
    case xmem::SaveResult::Open:
        logError("XMem::saveToFile, cannot open file '$' for writing", name);
        // With errnoOnOpen, a nonzero errno from the open is kept; otherwise a Qel error is set.
        if (errnoOnOpen && result.err)
            setErrno(result.err);
        else
            setQelError(QEL_ERROR_CANNOT_READ_RESOURCE);
        return false;
    case xmem::SaveResult::Write:
        logError("XMem::saveToFile, problems saving '$'", name);
        break;
    case xmem::SaveResult::Short:
    case xmem::SaveResult::Commit:
        logError("XMem::saveToFile, problems saving '$', ret:$, szToWrite:$", name, result.written, count);
        break;
    }
    setErrno(result.err);
    return false;
}

bool XMem::saveMem(const QString &name)
{
    if (!m_data || m_size == 0) {
        setQelError(QEL_ERROR_NOT_INITIALIZED);
        return false;
    }
    // The whole block is saved, and an open failure is always reported as a Qel error.
    return saveBytes(name, m_size, false);
}

bool XMem::saveToFile(const QString &name, std::uint64_t partSize)
{
    if (!m_data || m_size == 0) {
        setQelError(QEL_ERROR_NOT_INITIALIZED);
        return false;
    }
    // Checked before the file is touched, so a refused save leaves it as it was.
    if (partSize > m_size) {
        setQelError(QEL_ERROR_OUT_OF_RANGE);
        return false;
    }
    // partSize 0 saves the whole block.
    return saveBytes(name, partSize ? partSize : m_size, true);
}

XRamInfo XMem::createRamInfo() const { return XRamInfo::ramInfoFromRawMemory(m_data, m_size); }

} // namespace qel
