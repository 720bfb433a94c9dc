/*
 * Byte-array helpers: a zero-free byte stuffing, zero-delimited frames with an optional MD5 text
 * tag, a checksum byte, test buffers, checked removal and one-line text dumps for the log.
 * stuffData and unStuffData work on raw pointers whose output the caller sizes; the QByteArray
 * wrappers size that output, frameQByteArray adds the delimiters around the stuffed body, and the
 * MD5 variants append a 32-character tag before framing and check it after unframing. Every dump
 * picks its bytes through Shown and builds its text in either dumpText or multiPartText. Random
 * filling takes the lock shared by all users of the process-wide generator.
 */
#include "qel/ArrayTools.h"

#include "ArrayTools_p.h"
#include "qel/Logger.h"
#include "qel/MD5.h"
#include "qel/MersenneTwister.h"
#include "qel/NumberTexts.h"
#include "qel/Vector3.h"
#include "qel/xformat.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace qel {

namespace {

// Upper-case digits, shared by the dumps and md5Tag.
const char hexDigits[] = "0123456789ABCDEF";

// The process-wide generator is not synchronised; its users here share one lock.
QMutex &generatorMutex()
{
    static QMutex mutex;
    return mutex;
}

QString md5Text(const char *p, std::uint64_t size)
{
    MD5 md5;
    md5.update64(reinterpret_cast<const unsigned char *>(p), size);
    return md5.finalize().hexdigest(true, false);
}

// Which bytes a dump shows: all n, or [0, head) and [n - tail, n) with " .. "
// between them.
struct Shown
{
    // Shortening needs head + tail < n, e.g. n 10, head 3, tail 2 shows bytes 0..2, the gap, then
    // 8..9; with head 6 and tail 4 all ten are shown. Head and tail both 0 on a non-empty range
    // shortens to the gap alone.
    Shown(std::uint64_t n, std::uint64_t head, std::uint64_t tail)
        : n(n), shorten(head < n && tail < n && head + tail < n), head(head), tail(tail)
    {
    }
    template <typename Byte, typename Gap>
    void forEach(Byte byte, Gap gap) const
    {
        if (!shorten) {
            for (std::uint64_t i = 0; i < n; ++i)
                byte(i);
            return;
        }
        for (std::uint64_t i = 0; i < head; ++i)
            byte(i);
        gap();
        for (std::uint64_t i = n - tail; i < n; ++i)
            byte(i);
    }
    std::uint64_t n;
    bool shorten;
    std::uint64_t head;
    std::uint64_t tail;
};

// Builds one text per flagged view at the same time, so all views cover the same bytes; the gap is
// added to every view but only flagged views are printed.
QString multiPartText(const QByteArray &ar, std::uint32_t flags, std::uint64_t head, std::uint64_t tail)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(ar.constData());
    const Shown shown(std::uint64_t(ar.size()), head, tail);
    QString asc;
    QString hex;
    QString dec;
    QString bin;
    const QString gap = QStringLiteral(" .. ");
    shown.forEach(
        [&](std::uint64_t i) {
            const unsigned char b = p[i];
            const bool last = i + 1 == shown.n;
            if (flags & ArrayTools::SHOW_ASC)
                asc += b < 0x20 ? QLatin1Char('.') : QChar(ushort(b));
            if (flags & ArrayTools::SHOW_HEX) {
                hex += QLatin1Char(hexDigits[b >> 4]);
                hex += QLatin1Char(hexDigits[b & 0xF]);
                // Separators go between bytes only; `last` compares with the full size, so the
                // last head byte still gets one before the gap.
                if (!last)
                    hex += QLatin1Char(' ');
            }
            if (flags & ArrayTools::SHOW_DEC) {
                dec += QString::number(b).rightJustified(3, QLatin1Char('0'));
                if (!last)
                    dec += QLatin1Char(' ');
            }
            if (flags & ArrayTools::SHOW_BIN) {
                // Bits go lowest first, '*' for 1: 0x05 gives "*.*.....".
                for (int bit = 0; bit < 8; ++bit)
                    bin += (b >> bit) & 1 ? QLatin1Char('*') : QLatin1Char('.');
                if (!last)
                    bin += QLatin1Char('|');
            }
        },
        [&] {
            asc += gap;
            hex += gap;
            dec += gap;
            bin += gap;
        });
    QString text = xformat("[$] = ", format1000(std::int64_t(shown.n)));
    if (flags & ArrayTools::SHOW_ASC)
        text += xformat("ASC{$} ", asc);
    if (flags & ArrayTools::SHOW_HEX)
        text += xformat("HEX{$} ", hex);
    if (flags & ArrayTools::SHOW_DEC)
        text += xformat("DEC{$} ", dec);
    if (flags & ArrayTools::SHOW_BIN)
        text += xformat("BIN{$} ", bin);
    if (flags & ArrayTools::SHOW_MD5)
        text += xformat("MD5{$} ", md5Text(ar.constData(), std::uint64_t(ar.size())));
    return text;
}

} // namespace

namespace detail {

QString dumpText(const char *p, std::uint64_t size, std::uint64_t head, std::uint64_t tail, bool chars, bool hex,
                 bool md5, std::uint64_t maxBytes, std::uint32_t groupSize, const QString &groupSeparator)
{
    // maxBytes 0 means no cap; a cap only limits what is shown, while the MD5 below still covers
    // all `size` bytes.
    const std::uint64_t n = maxBytes > 0 && maxBytes < size ? maxBytes : size;
    const Shown shown(n, head, tail);
    QString charPart;
    QString hexPart;
    shown.forEach(
        [&](std::uint64_t i) {
            const unsigned char b = static_cast<unsigned char>(p[i]);
            if (chars)
                charPart += b < 0x20 ? QLatin1Char('.') : QChar(ushort(b));
            if (hex) {
                hexPart += QLatin1Char(hexDigits[b >> 4]);
                hexPart += QLatin1Char(hexDigits[b & 0xF]);
                if (i + 1 != n) {
                    // The group separator replaces the space after every groupSize-th byte,
                    // counted from the start of the range and not from the gap: with groupSize 4
                    // it follows bytes 3, 7, 11. Group sizes 0 and 1 give plain spaces.
                    if (groupSize >= 2 && i > 0 && (i + 1) % groupSize == 0)
                        hexPart += groupSeparator;
                    else
                        hexPart += QLatin1Char(' ');
                }
            }
        },
        [&] {
            charPart += QLatin1String(" .. ");
            hexPart += QLatin1String(" .. ");
        });
    QString text = xformat("[$] = ", format1000(std::int64_t(n)));
    if (chars)
        text += xformat("{$} ", charPart);
    if (hex)
        text += xformat("HEX{$} ", hexPart);
    if (md5)
        text += xformat("MD5{$} ", md5Text(p, size));
    return text;
}

} // namespace detail

// --- framing and stuffing ------------------------------------------------------

std::uint64_t ArrayTools::stuffData(const unsigned char *src, std::uint64_t length, unsigned char *dst)
{
    // Zero-free encoding: each block starts with a code byte, written once the block ends, that
    // holds one more than the number of data bytes in it; a zero in the input ends a block and is
    // dropped. Example: 11 00 22 becomes 02 11 02 22. Empty input gives the single byte 01, and no
    // output byte is ever zero. dst must hold length + 1 + length / 254 bytes.
    unsigned char *codeSlot = dst;
    unsigned char *out = dst + 1;
    unsigned code = 1;
    const unsigned char *p = src;
    const unsigned char *const end = src + length;
    while (p < end) {
        // A full block of 254 data bytes gets code 255 and a new block starts without an input
        // zero; unStuffData inserts no zero after a 255 block.
        if (code == 255) {
            *codeSlot = 255;
            codeSlot = out++;
            code = 1;
        }
        // Copy the run up to the next zero, at most until the block is full.
        const std::size_t n = std::min<std::size_t>(255 - code, std::size_t(end - p));
        // memchr looks at no more than the block still has room for, so a run never crosses the
        // 254-byte limit.
        const unsigned char *zero = static_cast<const unsigned char *>(std::memchr(p, 0, n));
        const std::size_t run = zero ? std::size_t(zero - p) : n;
        std::memcpy(out, p, run);
        out += run;
        code += unsigned(run);
        p += run;
        // The zero itself is skipped: it is stored only as the end of the block, by the code just
        // written.
        if (zero) {
            *codeSlot = static_cast<unsigned char>(code);
            codeSlot = out++;
            code = 1;
            ++p;
        }
    }
    *codeSlot = static_cast<unsigned char>(code);
    return std::uint64_t(out - dst);
}

std::uint64_t ArrayTools::unStuffData(const unsigned char *src, std::uint64_t length, unsigned char *dst)
{
    // Every block consumes its code byte and yields at most one byte for it
    // (the zero before it), the first block none: the output never exceeds
    // the input, whatever the code bytes say.
    const unsigned char *p = src;
    const unsigned char *const end = src + length;
    unsigned char *out = dst;
    unsigned previous = 0;
    bool first = true;
    while (p < end) {
        if (!first && previous != 255)
            *out++ = 0;
        first = false;
        const unsigned code = *p++;
        // A zero code byte ends decoding, as it would mark the next frame delimiter.
        if (code == 0)
            break;
        // A code larger than the bytes left copies only what is there.
        const std::size_t n = std::min<std::size_t>(code - 1, std::size_t(end - p));
        std::memcpy(out, p, n);
        out += n;
        p += n;
        previous = code;
    }
    return std::uint64_t(out - dst);
}

void ArrayTools::stuffToQByteArray(const QByteArray &src, QByteArray &dst)
{
    const std::uint64_t n = std::uint64_t(src.size());
    // The input is not stuffed at all when this worst case exceeds the largest int size of a
    // QByteArray; dst is left empty then.
    const std::uint64_t bound = n + 1 + n / 254;
    if (bound > 0x7FFFFFFFu) {
        logError("ArrayTools::stuffToQByteArray, $ bytes do not fit a frame", n);
        dst.clear();
        return;
    }
    dst.resize(int(bound));
    const std::uint64_t written = stuffData(reinterpret_cast<const unsigned char *>(src.constData()), n,
                                            reinterpret_cast<unsigned char *>(dst.data()));
    // Shrinks to what was written, as the output is at most the bound.
    dst.resize(int(written));
}

void ArrayTools::unStuffQData(const QByteArray &src, QByteArray &dst)
{
    dst.resize(src.size());
    const std::uint64_t written = unStuffData(reinterpret_cast<const unsigned char *>(src.constData()),
                                              std::uint64_t(src.size()), reinterpret_cast<unsigned char *>(dst.data()));
    dst.resize(int(written));
}

// The tag is the hex of digest bytes 0..9, each followed by a space, then the hex of byte 15: 10 ×
// 3 + 2 = 32 characters, the length unFrameQByteArray_MD5 splits off.
QByteArray ArrayTools::md5Tag(const QByteArray &data)
{
    MD5 md5;
    md5.update64(reinterpret_cast<const unsigned char *>(data.constData()), std::uint64_t(data.size()));
    md5.finalize();
    const unsigned char *d = md5.getDigest();
    QByteArray tag;
    tag.reserve(32);
    auto put = [&](unsigned char b) {
        tag += hexDigits[b >> 4];
        tag += hexDigits[b & 0xF];
    };
    for (int i = 0; i < 10; ++i) {
        put(d[i]);
        tag += ' ';
    }
    put(d[15]);
    return tag;
}

QByteArray ArrayTools::frameQByteArray(const QByteArray &data)
{
    QByteArray stuffed;
    stuffToQByteArray(data, stuffed);
    // An empty stuffed result only comes from the size failure, since stuffing even empty data
    // gives one byte.
    if (stuffed.isEmpty())
        return QByteArray();
    QByteArray frame;
    frame.reserve(stuffed.size() + 2);
    // Zero bytes can only be these delimiters, as the stuffed body has none.
    frame += '\0';
    frame += stuffed;
    frame += '\0';
    return frame;
}

QByteArray ArrayTools::frameQByteArray_MD5(const QByteArray &data)
{
    return frameQByteArray(data + md5Tag(data));
}

QByteArray ArrayTools::unFrameQByteArray(const QByteArray &framed)
{
    if (framed.isEmpty()) {
        logWarn("ArrayTools::unFrameQByteArray, arSrcFramed.size() == 0");
        return framed;
    }
    QByteArray body;
    body.reserve(framed.size());
    // Drops every zero byte, wherever it is, so only the delimiters go and the body is decoded as
    // it was stuffed.
    for (char c : framed)
        if (c != '\0')
            body += c;
    QByteArray decoded;
    unStuffQData(body, decoded);
    return decoded;
}

bool ArrayTools::unFrameQByteArray_MD5(const QByteArray &framed, QByteArray &out)
{
    const QByteArray payload = unFrameQByteArray(framed);
    // The payload needs at least one byte beyond the 32-character tag.
    if (payload.size() <= 32)
        return false;
    const QByteArray data = payload.left(payload.size() - 32);
    const QByteArray tag = payload.right(32);
    const QByteArray expected = md5Tag(data);
    if (expected.size() == tag.size() && expected == tag) {
        // Appends to `out`, which is not cleared first.
        out += data;
        return true;
    }
    logError("ArrayTools::unFrameQByteArray_MD5, CHECKSUM problems");
    return false;
}

// --- buffers ---------------------------------------------------------------------

void ArrayTools::addChecksumByte(QByteArray &ar)
{
    unsigned sum = 0;
    for (char c : qAsConst(ar))
        sum += static_cast<unsigned char>(c);
    // The added byte makes the sum of all bytes 0 modulo 256: 01 02 sum to 3, so FD is appended.
    // An empty array gets a 00 byte.
    ar += static_cast<char>((256 - (sum & 0xFF)) & 0xFF);
}

std::uint32_t ArrayTools::countCharsOf(const QByteArray &ar, char byte)
{
    return std::uint32_t(ar.count(byte));
}

QByteArray ArrayTools::createQByteArrayABC(std::uint64_t count)
{
    if (count > 0x7FFFFFFFu) {
        logError("ArrayTools::createQByteArrayABC, count:$ does not fit a byte array", count);
        return QByteArray();
    }
    QByteArray ar(int(count), Qt::Uninitialized);
    // Letters repeat A..Z, so 28 bytes end "...XYZAB".
    for (std::uint64_t i = 0; i < count; ++i)
        ar[int(i)] = char('A' + i % 26);
    return ar;
}

QByteArray ArrayTools::randQByteArray(std::uint64_t count, std::uint32_t low, std::uint32_t high)
{
    QByteArray ar;
    randomfillQByteArray(ar, count, low, high);
    return ar;
}

void ArrayTools::randomfillQByteArray(QByteArray &ar, std::uint64_t count, std::uint32_t low, std::uint32_t high)
{
    // The process-wide generator has no lock of its own, so every use here goes through this one.
    QMutexLocker lock(&generatorMutex());
    MersenneTwister::processWide.fillQByteArray(ar, count, low, high);
}

bool ArrayTools::canRemove(const QByteArray &ar, std::uint32_t pos, std::uint32_t len)
{
    if (len == 0) {
        logError("ArrayTools::arRemove, len == 0");
        return false;
    }
    const std::uint64_t size = std::uint64_t(ar.size());
    // The sum is taken in 64 bits, so a large pos + len cannot wrap past the size check.
    return pos < size && std::uint64_t(pos) + len <= size;
}

QByteArray ArrayTools::arRemove(QByteArray &ar, std::uint32_t pos, std::uint32_t len)
{
    if (len == 0) {
        logError("ArrayTools::arRemove, len == 0");
        return QByteArray();
    }
    const std::uint64_t size = std::uint64_t(ar.size());
    if (pos >= size) {
        logError("ArrayTools::arRemove, posMemory:$, ar.size():$", pos, size);
        return QByteArray();
    }
    if (std::uint64_t(pos) + len > size) {
        logError("ArrayTools::arRemove, posMemory:$, len:$, ar.size():$", pos, len, size);
        return QByteArray();
    }
    // The removed bytes are copied out before they are taken out of `ar`.
    QByteArray removed = ar.mid(int(pos), int(len));
    ar.remove(int(pos), int(len));
    return removed;
}

QByteArray ArrayTools::arRemoveAll(QByteArray &ar)
{
    QByteArray all = ar;
    ar.clear();
    return all;
}

// --- dumps -------------------------------------------------------------------------

QString ArrayTools::qByteArrayToString(const QByteArray &ar, std::uint64_t head, std::uint64_t tail, bool chars,
                                       bool hex, bool md5, std::uint64_t maxBytes, std::uint32_t groupSize,
                                       const QString &groupSeparator)
{
    return detail::dumpText(ar.constData(), std::uint64_t(ar.size()), head, tail, chars, hex, md5, maxBytes,
                            groupSize, groupSeparator);
}

QString ArrayTools::qByteArray_to_hex_string(const QByteArray &ar, std::uint64_t head, std::uint64_t tail,
                                             std::uint64_t maxBytes)
{
    const QString text = qByteArrayToString(ar, head, tail, false, true, false, maxBytes, 0, QString());
    // "[n] = HEX{...} " -> the part between the braces.
    const int open = text.indexOf(QLatin1String("HEX{"));
    // The text has the form "[n] = HEX{...} ": skip "HEX{" and drop the trailing "} ", i.e. length
    // = size − (open + 4) − 2.
    return text.mid(open + 4, text.size() - open - 4 - 2);
}

void ArrayTools::showQByteArray(unsigned indentation, const QByteArray &ar, std::uint64_t head, std::uint64_t tail,
                                bool chars, bool hex, bool md5, std::uint32_t groupSize,
                                const QString &groupSeparator)
{
    logTestIndented(indentation, "$",
                    qByteArrayToString(ar, head, tail, chars, hex, md5, 0, groupSize, groupSeparator));
}

void ArrayTools::showArray(unsigned indentation, const void *mem, std::uint64_t length, std::uint64_t head,
                           std::uint64_t tail, bool chars, bool hex, bool md5, std::uint32_t groupSize,
                           const QString &groupSeparator)
{
    if (mem == nullptr && length > 0) {
        logError("ArrayTools::showArray, mem == nullptr");
        return;
    }
    logTestIndented(indentation, "$",
                    detail::dumpText(mem ? static_cast<const char *>(mem) : "", length, head, tail, chars, hex, md5, 0,
                                     groupSize, groupSeparator));
}

void ArrayTools::show_array(unsigned indentation, const void *mem, std::uint64_t length, std::uint64_t head,
                            std::uint64_t tail, std::uint32_t flags, std::uint32_t groupSize,
                            const QString &groupSeparator)
{
    // Only the ASC, HEX and MD5 flags carry over; decimal and binary views are left out here.
    showArray(indentation, mem, length, head, tail, (flags & SHOW_ASC) != 0, (flags & SHOW_HEX) != 0,
              (flags & SHOW_MD5) != 0, groupSize, groupSeparator);
}

void ArrayTools::show(unsigned indentation, std::uint32_t levelBit, const QByteArray &ar, std::uint32_t flags,
                      std::uint64_t head, std::uint64_t tail)
{
    // Unlike the other dumps, this one can show decimal and binary views and logs at the given
    // level bit.
    detail::logAt(levelBit, indentation, "$", multiPartText(ar, flags, head, tail));
}

QString ArrayTools::toStringHelper(const Vector3 &v)
{
    return v.toString(false);
}

} // namespace qel
