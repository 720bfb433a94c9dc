/*
 * Computes MD5 digests of byte buffers, strings and files with its own block transform. An MD5
 * object collects input through the update functions, which buffer partial 64-byte blocks and pass
 * whole ones to transformBlocks. finalize pads the message, appends the bit count and writes the
 * 16-byte digest, and the text and comparison functions rely on that finished state. The static
 * helpers build an object, feed it and finalize it in one call. Files are read in 64 KiB chunks by
 * feedFile, which gives up on anything but a regular file or a read that ends short.
 */
#include "qel/MD5.h"

#include "qel/Logger.h"
#include "qel/XError.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

namespace {

// One 0x80 byte (a single 1 bit) followed by 63 zeros; finalize feeds as many of these bytes as
// the padding needs.
const unsigned char kPadding[64] = {0x80};

// The steps below pass shifts between 4 and 23; a shift of 0 would make the right shift 32 bits,
// which C++ leaves undefined for a 32-bit value.
inline std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Builds the word little-endian whatever the host's byte order, since MD5 reads its message words
// that way.
inline std::uint32_t load32le(const unsigned char *p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

inline void store32le(unsigned char *p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// Sixteen bytes give 32 digits plus at most 15 spaces, 47 characters, which fits the 48-character
// buffer.
QString hexText(const unsigned char *digest, bool upper, bool spaced)
{
    static const char upperDigits[] = "0123456789ABCDEF";
    static const char lowerDigits[] = "0123456789abcdef";
    const char *digits = upper ? upperDigits : lowerDigits;
    char text[48];
    int pos = 0;
    for (int i = 0; i < 16; ++i) {
        if (spaced && i > 0)
            text[pos++] = ' ';
        text[pos++] = digits[digest[i] >> 4];
        text[pos++] = digits[digest[i] & 0x0F];
    }
    return QString::fromLatin1(text, pos);
}

} // namespace

MD5::MD5()
{
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::memset(m_digest, 0, sizeof m_digest);
    m_count[0] = m_count[1] = 0;
    // These are the MD5 standard's initial state words; with m_count at zero this is the state for
    // an empty message.
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
}

MD5::MD5(const QString &text) : MD5()
{
    // The text is fed as UTF-8 here, while updateString feeds Latin-1, so a text with characters
    // above 127 gives different digests along the two paths.
    const QByteArray bytes = text.toUtf8();
    update64(reinterpret_cast<const unsigned char *>(bytes.constData()), std::uint64_t(bytes.size()));
    finalize();
}

MD5::MD5(const unsigned char *buf, unsigned int length) : MD5()
{
    QEL_CHECK_NULL(buf);
    update(buf, length);
    finalize();
}

MD5::MD5(const void *buf, unsigned int length) : MD5(static_cast<const unsigned char *>(buf), length) {}

// Builds an object that already holds a known digest. finalize marks it finished so hexdigest and
// isSame accept it, and its empty-input digest is then overwritten by the 16 given bytes.
MD5::MD5(const unsigned char *digest16) : MD5()
{
    finalize();
    std::memcpy(m_digest, digest16, 16);
}

void MD5::transform(const unsigned char *block) { transformBlocks(block, 1); }

#define QEL_MD5_STEP(f, a, b, c, d, x, t, s) \
    a += f(b, c, d) + (x) + (t);           \
    a = rotl(a, s) + b;

// F is written as z ^ (x & (y ^ z)), which picks y where x has a 1 bit and z elsewhere; G likewise
// picks x where z is set and y elsewhere.
#define QEL_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define QEL_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define QEL_H(x, y, z) ((x) ^ (y) ^ (z))
#define QEL_I(x, y, z) ((y) ^ ((x) | ~(z)))

// The caller must supply blocks * 64 readable bytes. The state stays in locals across all blocks
// and is written back once at the end.
void MD5::transformBlocks(const unsigned char *data, std::size_t blocks)
{
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    while (blocks--) {
        std::uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = load32le(data + 4 * i);
        // Each block's result is added to the state the block started from rather than replacing
        // it.
        const std::uint32_t oa = a, ob = b, oc = c, od = d;

        QEL_MD5_STEP(QEL_F, a, b, c, d, x[0], 0xd76aa478, 7)
        QEL_MD5_STEP(QEL_F, d, a, b, c, x[1], 0xe8c7b756, 12)
        QEL_MD5_STEP(QEL_F, c, d, a, b, x[2], 0x242070db, 17)
        QEL_MD5_STEP(QEL_F, b, c, d, a, x[3], 0xc1bdceee, 22)
        QEL_MD5_STEP(QEL_F, a, b, c, d, x[4], 0xf57c0faf, 7)
        QEL_MD5_STEP(QEL_F, d, a, b, c, x[5], 0x4787c62a, 12)
        QEL_MD5_STEP(QEL_F, c, d, a, b, x[6], 0xa8304613, 17)
        QEL_MD5_STEP(QEL_F, b, c, d, a, x[7], 0xfd469501, 22)
        QEL_MD5_STEP(QEL_F, a, b, c, d, x[8], 0x698098d8, 7)
        QEL_MD5_STEP(QEL_F, d, a, b, c, x[9], 0x8b44f7af, 12)
        QEL_MD5_STEP(QEL_F, c, d, a, b, x[10], 0xffff5bb1, 17)
        QEL_MD5_STEP(QEL_F, b, c, d, a, x[11], 0x895cd7be, 22)
        QEL_MD5_STEP(QEL_F, a, b, c, d, x[12], 0x6b901122, 7)
        QEL_MD5_STEP(QEL_F, d, a, b, c, x[13], 0xfd987193, 12)
        QEL_MD5_STEP(QEL_F, c, d, a, b, x[14], 0xa679438e, 17)
        QEL_MD5_STEP(QEL_F, b, c, d, a, x[15], 0x49b40821, 22)

        QEL_MD5_STEP(QEL_G, a, b, c, d, x[1], 0xf61e2562, 5)
        QEL_MD5_STEP(QEL_G, d, a, b, c, x[6], 0xc040b340, 9)
        QEL_MD5_STEP(QEL_G, c, d, a, b, x[11], 0x265e5a51, 14)
        QEL_MD5_STEP(QEL_G, b, c, d, a, x[0], 0xe9b6c7aa, 20)
        QEL_MD5_STEP(QEL_G, a, b, c, d, x[5], 0xd62f105d, 5)
        QEL_MD5_STEP(QEL_G, d, a, b, c, x[10], 0x02441453, 9)
        QEL_MD5_STEP(QEL_G, c, d, a, b, x[15], 0xd8a1e681, 14)
        QEL_MD5_STEP(QEL_G, b, c, d, a, x[4], 0xe7d3fbc8, 20)
        QEL_MD5_STEP(QEL_G, a, b, c, d, x[9], 0x21e1cde6, 5)
        QEL_MD5_STEP(QEL_G, d, a, b, c, x[14], 0xc33707d6, 9)
        QEL_MD5_STEP(QEL_G, c, d, a, b, x[3], 0xf4d50d87, 14)
        QEL_MD5_STEP(QEL_G, b, c, d, a, x[8], 0x455a14ed, 20)
        QEL_MD5_STEP(QEL_G, a, b, c, d, x[13], 0xa9e3e905, 5)
        QEL_MD5_STEP(QEL_G, d, a, b, c, x[2], 0xfcefa3f8, 9)
        QEL_MD5_STEP(QEL_G, c, d, a, b, x[7], 0x676f02d9, 14)
        QEL_MD5_STEP(QEL_G, b, c, d, a, x[12], 0x8d2a4c8a, 20)

        QEL_MD5_STEP(QEL_H, a, b, c, d, x[5], 0xfffa3942, 4)
        QEL_MD5_STEP(QEL_H, d, a, b, c, x[8], 0x8771f681, 11)
        QEL_MD5_STEP(QEL_H, c, d, a, b, x[11], 0x6d9d6122, 16)
        QEL_MD5_STEP(QEL_H, b, c, d, a, x[14], 0xfde5380c, 23)
        QEL_MD5_STEP(QEL_H, a, b, c, d, x[1], 0xa4beea44, 4)
        QEL_MD5_STEP(QEL_H, d, a, b, c, x[4], 0x4bdecfa9, 11)
        QEL_MD5_STEP(QEL_H, c, d, a, b, x[7], 0xf6bb4b60, 16)
        QEL_MD5_STEP(QEL_H, b, c, d, a, x[10], 0xbebfbc70, 23)
        QEL_MD5_STEP(QEL_H, a, b, c, d, x[13], 0x289b7ec6, 4)
        QEL_MD5_STEP(QEL_H, d, a, b, c, x[0], 0xeaa127fa, 11)
        QEL_MD5_STEP(QEL_H, c, d, a, b, x[3], 0xd4ef3085, 16)
        QEL_MD5_STEP(QEL_H, b, c, d, a, x[6], 0x04881d05, 23)
        QEL_MD5_STEP(QEL_H, a, b, c, d, x[9], 0xd9d4d039, 4)
        QEL_MD5_STEP(QEL_H, d, a, b, c, x[12], 0xe6db99e5, 11)
        QEL_MD5_STEP(QEL_H, c, d, a, b, x[15], 0x1fa27cf8, 16)
        QEL_MD5_STEP(QEL_H, b, c, d, a, x[2], 0xc4ac5665, 23)

        QEL_MD5_STEP(QEL_I, a, b, c, d, x[0], 0xf4292244, 6)
        QEL_MD5_STEP(QEL_I, d, a, b, c, x[7], 0x432aff97, 10)
        QEL_MD5_STEP(QEL_I, c, d, a, b, x[14], 0xab9423a7, 15)
        QEL_MD5_STEP(QEL_I, b, c, d, a, x[5], 0xfc93a039, 21)
        QEL_MD5_STEP(QEL_I, a, b, c, d, x[12], 0x655b59c3, 6)
        QEL_MD5_STEP(QEL_I, d, a, b, c, x[3], 0x8f0ccc92, 10)
        QEL_MD5_STEP(QEL_I, c, d, a, b, x[10], 0xffeff47d, 15)
        QEL_MD5_STEP(QEL_I, b, c, d, a, x[1], 0x85845dd1, 21)
        QEL_MD5_STEP(QEL_I, a, b, c, d, x[8], 0x6fa87e4f, 6)
        QEL_MD5_STEP(QEL_I, d, a, b, c, x[15], 0xfe2ce6e0, 10)
        QEL_MD5_STEP(QEL_I, c, d, a, b, x[6], 0xa3014314, 15)
        QEL_MD5_STEP(QEL_I, b, c, d, a, x[13], 0x4e0811a1, 21)
        QEL_MD5_STEP(QEL_I, a, b, c, d, x[4], 0xf7537e82, 6)
        QEL_MD5_STEP(QEL_I, d, a, b, c, x[11], 0xbd3af235, 10)
        QEL_MD5_STEP(QEL_I, c, d, a, b, x[2], 0x2ad7d2bb, 15)
        QEL_MD5_STEP(QEL_I, b, c, d, a, x[9], 0xeb86d391, 21)

        a += oa;
        b += ob;
        c += oc;
        d += od;
        data += 64;
    }
    m_state[0] = a;
    m_state[1] = b;
    m_state[2] = c;
    m_state[3] = d;
}

#undef QEL_MD5_STEP
#undef QEL_F
#undef QEL_G
#undef QEL_H
#undef QEL_I

void MD5::update64(const unsigned char *input, std::uint64_t length)
{
    if (length == 0)
        return;
    // This is the number of bytes already waiting in m_buffer: the bit count divided by 8, modulo
    // 64.
    std::size_t index = (m_count[0] >> 3) & 0x3F;
    // The bit count is kept modulo 2^64, low word first.
    const std::uint64_t bits = (std::uint64_t(m_count[1]) << 32 | m_count[0]) + (length << 3);
    m_count[0] = std::uint32_t(bits);
    m_count[1] = std::uint32_t(bits >> 32);

    const std::size_t partLen = 64 - index;
    std::uint64_t i = 0;
    // For example, after 10 bytes index is 10 and partLen 54. Adding 100 bytes fills the buffer
    // with 54 of them and transforms it; (100 - 54) / 64 gives no whole block, and the last 46
    // bytes wait at index 0.
    if (length >= partLen) {
        std::memcpy(m_buffer + index, input, partLen);
        transform(m_buffer);
        i = partLen;
        const std::uint64_t blocks = (length - i) / 64;
        if (blocks) {
            transformBlocks(input + i, std::size_t(blocks));
            i += blocks * 64;
        }
        index = 0;
    }
    std::memcpy(m_buffer + index, input + i, std::size_t(length - i));
}

void MD5::update(const unsigned char *input, unsigned int length)
{
    // A zero length is dropped here; update64 would return early on it too.
    if (length)
        update64(input, length);
}

void MD5::update(const char *input, unsigned int length)
{
    update(reinterpret_cast<const unsigned char *>(input), length);
}

void MD5::update(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    update64(&byte, 1);
}

void MD5::updateString(const QString &text)
{
    if (text.isEmpty())
        return;
    // Each character becomes one Latin-1 byte.
    const QByteArray bytes = text.toLatin1();
    update64(reinterpret_cast<const unsigned char *>(bytes.constData()), std::uint64_t(bytes.size()));
}

void MD5::updateString(const char *text)
{
    if (!text)
        return;
    // A null pointer feeds nothing, and strlen stops at the first zero byte.
    update64(reinterpret_cast<const unsigned char *>(text), std::strlen(text));
}

// This goes through addMD5FromFile, so a file that cannot be read whole leaves this object as it
// was.
void MD5::updateFile(const char *path) { addMD5FromFile(path, *this); }

MD5 &MD5::finalize()
{
    if (m_finalized)
        return *this;
    // The bit count is taken before padding, because feeding the padding advances m_count.
    unsigned char bits[8];
    store32le(bits, m_count[0]);
    store32le(bits + 4, m_count[1]);
    const unsigned index = (m_count[0] >> 3) & 0x3F;
    // The padding brings the buffered bytes to 56 modulo 64, leaving 8 bytes for the length. With
    // 10 bytes buffered, 46 pad bytes make 56 and the count makes 64. With 60 buffered, 60 pad
    // bytes make 120 and the count makes 128, two blocks.
    const unsigned padLen = index < 56 ? 56 - index : 120 - index;
    update64(kPadding, padLen);
    update64(bits, 8);
    for (int i = 0; i < 4; ++i)
        store32le(m_digest + 4 * i, m_state[i]);
    // Buffer and count are wiped once the digest is out. m_finalized makes later calls return at
    // once instead of padding again.
    std::memset(m_buffer, 0, sizeof m_buffer);
    m_count[0] = m_count[1] = 0;
    m_finalized = true;
    return *this;
}

bool MD5::isValid() const
{
    // The digest counts as valid when any of its bytes is nonzero, so setInvalid's all-zero digest
    // reads as invalid.
    for (unsigned char b : m_digest)
        if (b)
            return true;
    return false;
}

bool MD5::isSame(const MD5 &other) const
{
    // This is true when this object is finalized and both 16-byte digests are equal byte for byte.
    return m_finalized && std::memcmp(m_digest, other.m_digest, 16) == 0;
}

void MD5::setInvalid()
{
    // Marks the object finished, so the text functions print a digest of zeros rather than the
    // not-finalized marker.
    m_finalized = true;
    std::memset(m_digest, 0, sizeof m_digest);
}

QString MD5::hexdigest(bool upperCase, bool spaced) const
{
    // An unfinished object gives this marker text rather than digits of a partial state.
    if (!m_finalized)
        return QStringLiteral("MD5-NOT-FINALIZED");
    return hexText(m_digest, upperCase, spaced);
}

QByteArray MD5::hexDigest(bool spaced) const
{
    // Returns an empty array when the object is unfinished; otherwise uppercase hex as Latin-1
    // bytes.
    if (!m_finalized)
        return QByteArray();
    return hexText(m_digest, true, spaced).toLatin1();
}

QString MD5::toString() const { return hexdigest(true, false); }

QString MD5::md5FromBuffer(const unsigned char *pBuffer, unsigned int length)
{
    QEL_CHECK_NULL(pBuffer);
    return md5_from_Buffer(pBuffer, length).toString();
}

MD5 MD5::md5_from_Buffer(const unsigned char *pBuffer, unsigned int length)
{
    QEL_CHECK_NULL(pBuffer);
    MD5 md5;
    md5.update(pBuffer, length);
    md5.finalize();
    return md5;
}

QString MD5::md5FromString(QString text) { return MD5(text).toString(); }

QByteArray MD5::md5FromQByteArray(const QByteArray &bytes, bool)
{
    MD5 md5;
    md5.update64(reinterpret_cast<const unsigned char *>(bytes.constData()), std::uint64_t(bytes.size()));
    // The result is uppercase, unspaced hex.
    return md5.finalize().hexDigest(false);
}

QByteArray MD5::md5_16(const QByteArray &bytes)
{
    MD5 md5;
    md5.update64(reinterpret_cast<const unsigned char *>(bytes.constData()), std::uint64_t(bytes.size()));
    md5.finalize();
    // These are the raw 16 digest bytes, not hex.
    return QByteArray(reinterpret_cast<const char *>(md5.m_digest), 16);
}

namespace {

// Feeds the whole regular file into md5; false (md5 untouched or partly fed)
// when it cannot be opened, is no regular file, or a read fails or ends short.
bool feedFile(const char *pFile, MD5 &md5)
{
    // The path's bytes go to the system as they are: UTF-8 names open.
    const int fd = ::open(pFile, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    // The open is non-blocking so that a FIFO does not hold it; fstat then rejects anything but a
    // regular file.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Only the size seen by fstat is read. Bytes appended later are left out, and a file that
    // shrinks ends the reads early and fails.
    const std::uint64_t length = std::uint64_t(st.st_size);
    constexpr std::size_t kChunk = 65536;
    // The 64 KiB buffer lives on the stack.
    unsigned char buffer[kChunk];
    std::uint64_t done = 0;
    bool failed = false;
    while (done < length) {
        const std::uint64_t left = length - done;
        const std::size_t want = left < kChunk ? std::size_t(left) : kChunk;
        const ssize_t got = ::read(fd, buffer, want);
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR)
            continue;
        // A zero-byte read before length is reached means the file ended early.
        if (got <= 0) {
            failed = true;
            break;
        }
        // Each chunk goes straight into md5, so a failure leaves it partly fed; addMD5FromFile
        // guards against that with a copy.
        md5.update64(buffer, std::uint64_t(got));
        done += std::uint64_t(got);
    }
    ::close(fd);
    return !failed;
}

} // namespace

QString MD5::md5FromFile(const char *pFile)
{
    QEL_CHECK_NULL(pFile);
    MD5 md5;
    // A file we could not read has no digest; the digest of empty input
    // would pass for that of an empty file.
    if (!feedFile(pFile, md5)) {
        logError("MD5::md5FromFile, cannot read '$'", QFile::decodeName(pFile));
        // An empty QString marks a file that could not be read.
        return QString();
    }
    return md5.finalize().toString();
}

// The QString path is converted with Qt's file-name encoding before the open.
QString MD5::md5FromFile(const QString &path) { return md5FromFile(QFile::encodeName(path).constData()); }

void MD5::addMD5FromFile(const char *pFile, MD5 &md5)
{
    // A null path leaves md5 unchanged.
    if (!pFile)
        return;
    // Bytes go into a copy first, so a file that fails halfway leaves md5 unchanged.
    MD5 fed = md5;
    if (feedFile(pFile, fed))
        md5 = fed;
}

QString MD5::bytes16AsHex(const char *digest)
{
    QEL_CHECK_NULL(digest);
    // Reads exactly 16 bytes from digest and gives lowercase, unspaced hex, unlike toString's
    // uppercase.
    return hexText(reinterpret_cast<const unsigned char *>(digest), false, false);
}

} // namespace qel
