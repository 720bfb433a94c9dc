/*
 * Implements common operations over a memory block known only through mem() and length(), which
 * derived classes supply: copying bytes in, filling, reading single bytes, hashing, dumping and
 * copying out. Each operation checks for a null pointer or a zero length first, logs and returns a
 * neutral result instead of touching memory. Hashing reads the bytes under SigbusGuard, so a
 * mapped block whose pages vanish yields an empty digest. hasSameContents builds on createMD5, and
 * show and toStdString build on toString.
 */
#include "qel/AbstractMemory.h"

#include "tools/ArrayTools_p.h"
#include "qel/ArrayTools.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/SigbusGuard.h"
#include "qel/XByteArray.h"

#include <QBuffer>

#include <cstring>
#include <limits>

namespace qel {

std::atomic<bool> AbstractMemory::atomicFlagDebug{false};

AbstractMemory::~AbstractMemory() = default;

// Copies into the block as it stands and never grows it; sz larger than length() is refused and sz
// 0 only checks the pointer.
bool AbstractMemory::setMem(const void *pMem, std::uint64_t sz)
{
    if (!pMem) {
        logError("AbstractMemory::set_mem_file, pMem == null");
        return false;
    }
    if (sz > length()) {
        logError("AbstractMemory::set_mem_file, sz > length(), $ > $", sz, length());
        return false;
    }
    if (sz)
        std::memcpy(mem(), pMem, sz);
    return true;
}

bool AbstractMemory::setString(const char *pMem, bool withTerminator)
{
    if (!pMem) {
        logError("AbstractMemory::setString, pMem == null");
        return false;
    }
    // withTerminator counts the trailing zero, so "abc" writes 4 bytes instead of 3.
    return setMem(pMem, std::strlen(pMem) + (withTerminator ? 1 : 0));
}

bool AbstractMemory::setQString(const QString &text)
{
    // Characters outside Latin-1 do not survive this conversion unchanged.
    const QByteArray latin1 = text.toLatin1();
    return setString(latin1.constData(), true);
}

void AbstractMemory::fill(char c)
{
    char *p = mem();
    if (p && length())
        std::memset(p, c, length());
}

void AbstractMemory::fillPattern(const QString &pattern)
{
    char *p = mem();
    // An empty pattern has nothing to repeat: the block stays as it is.
    if (!p || pattern.isEmpty())
        return;
    const std::uint64_t len = length();
    const int n = pattern.size();
    int k = 0;
    // The pattern repeats to the end of the block, e.g. "ab" over 5 bytes gives "ababa"; code
    // units above 255 are written as 0.
    for (std::uint64_t i = 0; i < len; ++i) {
        const ushort code = pattern.at(k).unicode();
        p[i] = code <= 255 ? static_cast<char>(code) : 0;
        if (++k == n)
            k = 0;
    }
}

int AbstractMemory::charAt(std::uint32_t position)
{
    const char *p = mem();
    if (!p) {
        logError("AbstractMemory::charAt, mem() == nullptr");
        return -1;
    }
    const std::uint64_t len = length();
    if (len == 0) {
        logError("AbstractMemory::charAt, length() == nullptr");
        return 0;
    }
    if (position >= len) {
        logError("AbstractMemory::charAt, rnage problem, valid range 0-$, position to read:$", len, position);
        return 0;
    }
    // The byte is read as signed, so 0x80 to 0xFF come back as -128 to -1.
    return static_cast<int>(static_cast<signed char>(p[position]));
}

namespace {

// Bundles the digest inputs because the guarded callback receives them through a single context
// pointer.
struct DigestJob
{
    const unsigned char *data;
    std::uint64_t len;
    MD5 *md5;
};

} // namespace

MD5 AbstractMemory::createMD5() const
{
    const char *p = mem();
    if (!p) {
        logError("AbstractMemory::createMD5, mem() == nullptr");
        return MD5();
    }
    const std::uint64_t len = length();
    if (len == 0) {
        logError("AbstractMemory::createMD5, length() == 0");
        return MD5();
    }
    MD5 md5;
    DigestJob job{reinterpret_cast<const unsigned char *>(p), len, &md5};
    // A mapped block may lose its pages under us; a fault gives a fresh digest.
    const bool ok = SigbusGuard::run([](void *ctx) {
        auto *j = static_cast<DigestJob *>(ctx);
        j->md5->update64(j->data, j->len);
    }, &job);
    if (!ok) {
        logError("AbstractMemory::createMD5, bytes not readable (file truncated while mapped?)");
        return MD5();
    }
    // Finalized only after every byte was read; failure paths return a fresh digest.
    md5.finalize();
    return md5;
}

void AbstractMemory::show(unsigned indentation) const
{
    // Dumps the first and last 5 bytes in hex, with no ASCII column and no digest.
    logDebugIndented(indentation, "$", toString(5, 5, false, true, false));
}

QString AbstractMemory::dumpBytes(const char *p, std::uint64_t len, std::uint64_t head, std::uint64_t tail, bool ascii,
                                  bool hex, bool md5)
{
    // Blocks up to the int limit are wrapped without copying; larger ones go to the text dumper
    // that takes a 64-bit length.
    if (len <= std::uint64_t(std::numeric_limits<int>::max()))
        return ArrayTools::qByteArrayToString(QByteArray::fromRawData(p, int(len)), head, tail, ascii, hex, md5, 0, 0,
                                              QString());
    // Mapped files beyond what a byte array can view.
    return detail::dumpText(p, len, head, tail, ascii, hex, md5, 0, 0, QString());
}

QString AbstractMemory::toString(std::uint64_t head, std::uint64_t tail, bool ascii, bool hex, bool md5) const
{
    if (isError())
        return xformat("AbstractMemory, error:$", errAsString());
    const char *p = mem();
    if (!p)
        return QStringLiteral("mem() == nullptr");
    if (length() == 0)
        return QStringLiteral("length() == 0");
    return dumpBytes(p, length(), head, tail, ascii, hex, md5);
}

std::string AbstractMemory::toStdString(std::uint64_t head, std::uint64_t tail, bool ascii, bool hex, bool md5) const
{
    return toString(head, tail, ascii, hex, md5).toStdString();
}

const char *AbstractMemory::memCopy() const
{
    const char *p = mem();
    if (!p) {
        logError("AbstractMemory::memCopy, mem() == nullptr");
        return nullptr;
    }
    const std::uint64_t len = length();
    if (len == 0) {
        logError("AbstractMemory::memCopy, length() == 0");
        return nullptr;
    }
    // Allocated with nothrow new, so allocation failure returns null; the caller owns the copy and
    // frees it with delete[].
    char *copy = new (std::nothrow) char[len];
    if (copy)
        std::memcpy(copy, p, len);
    return copy;
}

// Forwards to the const version, which already returns a fresh writable copy.
char *AbstractMemory::memCopy() { return const_cast<char *>(static_cast<const AbstractMemory *>(this)->memCopy()); }

bool AbstractMemory::writeToQBuffer(QBuffer &buffer) const
{
    const char *p = mem();
    const std::uint64_t len = length();
    if (!p || len == 0)
        return false;
    // Qt's byte arrays count in int: a larger block cannot be handed over whole.
    if (len > std::uint64_t(std::numeric_limits<int>::max()))
        return false;
    buffer.setData(p, int(len));
    return true;
}

bool AbstractMemory::hasSameContents(const AbstractMemory &other) const
{
    if (!mem()) {
        logError("AbstractMemory::hasSameContents, mem() == nullptr");
        return false;
    }
    if (length() == 0) {
        logError("AbstractMemory::hasSameContents, length() == 0");
        return false;
    }
    // Compares digests, not bytes; both blocks are hashed in full, and an unreadable other block
    // gives an empty digest.
    return createMD5().isSame(other.createMD5());
}

} // namespace qel
