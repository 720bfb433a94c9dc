/*
 * Reads binary values, Latin-1 lines and whole files through a stdio FILE stream that
 * XAbstractFile holds and closes. Public calls take m_mutex, while readStep and closeLocked expect
 * the caller to hold it already. readStep is the only place bytes come in, and a call that yields
 * nothing closes the stream, so end of file shows to callers as isOpen() turning false. The static
 * helpers readBufferFromFile and readXByteArrayFromFile check the size with stat first, then read
 * the whole file through a temporary FileReader.
 */
#include "qel/FileReader.h"

#include "qel/Logger.h"
#include "qel/XByteArray.h"
#include "qel/XError.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>

namespace qel {

namespace {

// The largest count passed to one fread. A request of 5000000000 bytes goes out as 2147483647 +
// 2147483647 + 705032706.
constexpr std::uint64_t kStepMax = std::uint64_t(std::numeric_limits<std::int32_t>::max());

FILE *openForReading(const char *path)
{
    // "e": close on exec, so child processes never inherit our files.
    return std::fopen(path, "rbe");
}

// Length of a regular file, -1 when missing or not a regular file.
std::int64_t regularFileLength(const char *path)
{
    // stat follows symbolic links, so a link to a regular file reports the target's size.
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return std::int64_t(st.st_size);
}

} // namespace

// ---------------------------------------------------------------- XAbstractFile

XAbstractFile::~XAbstractFile()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The lock is already held here, so the Locked variant is called directly.
    closeLocked();
}

bool XAbstractFile::isOpen()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_fp != nullptr;
}

std::int64_t XAbstractFile::tell()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    FILE *fp = m_fp;
    QEL_CHECK_NULL(fp);
    return std::int64_t(ftello(fp));
}

bool XAbstractFile::close()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return closeLocked();
}

bool XAbstractFile::closeLocked()
{
    // Expects m_mutex held. m_fp is cleared even when fclose fails, so a second close returns
    // true; false comes only from an fclose error.
    if (!m_fp)
        return true;
    const int rc = std::fclose(m_fp);
    m_fp = nullptr;
    return rc == 0;
}

AbstractReader::~AbstractReader() = default;

// ---------------------------------------------------------------- FileReader

FileReader::FileReader() = default;

FileReader::FileReader(const QString &path)
{
    // An empty path leaves the reader closed, so isOpen() is false.
    if (!path.isEmpty())
        open(path);
}

FileReader::FileReader(const char *path)
{
    if (path)
        open(path);
}

FileReader::~FileReader()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    closeLocked();
}

bool FileReader::open(const QString &path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Any earlier stream is closed and m_eof is reset, so one reader can be reopened on another
    // file.
    closeLocked();
    m_eof = false;
    m_fileName = path;
    const QByteArray encoded = QFile::encodeName(path);
    // The length is taken before opening. It stays -1 for a missing or non-regular file, and
    // readLastLONG then refuses.
    m_fileLength = regularFileLength(encoded.constData());
    m_fp = openForReading(encoded.constData());
    if (!m_fp) {
        // errno is saved around logging, so a caller still sees fopen's error after false.
        const int err = errno;
        logDebug("FileReader::open, file problems with '$'", path);
        errno = err;
        return false;
    }
    return true;
}

bool FileReader::open(const char *pFileName)
{
    QEL_CHECK_NULL(pFileName);
    return open(QFile::decodeName(pFileName));
}

// Expects m_mutex held. Returns the number of bytes read, and only a call that reads nothing
// closes the stream. Reading the exact last bytes therefore still succeeds, and the following call
// returns 0 and closes.
std::uint64_t FileReader::readStep(char *values, std::uint64_t count)
{
    if (!m_fp) {
        logDebug("::readTheArray, fp == NULL");
        return 0;
    }
    if (count == 0) {
        logDebug("::readTheArray, within file '$', try to read 0 bytes", m_fileName);
        return 0;
    }
    std::uint64_t done = 0;
    while (done < count) {
        const std::uint64_t want = std::min(count - done, kStepMax);
        const std::size_t got = std::fread(values + done, 1, std::size_t(want), m_fp);
        done += got;
        // A short fread means end of file or an error, so the loop stops instead of retrying.
        if (got < want)
            break;
    }
    // Partial data counts as a result, and the caller compares it with count.
    if (done > 0)
        return done;
    const int err = errno;
    if (std::feof(m_fp)) {
        logDebug("::readTheArray, within file '$' EOF, close file now!", m_fileName);
    } else {
        logDebug("::readTheArray, posMemory:$", std::int64_t(ftello(m_fp)));
        logDebug("::readTheArray, r:$, within file '$', errno:$, try to close file", done, m_fileName, err);
    }
    closeLocked();
    return 0;
}

std::uint64_t FileReader::readBytes(char *values, std::uint64_t count)
{
    QEL_CHECK_NULL(values);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return readStep(values, count);
}

// Bytes are copied raw, in host byte order and layout. A short read leaves T{}, i.e. 0 or 0.0,
// which cannot be told apart from a stored zero.
template <typename T> T FileReader::readValue()
{
    T value{};
    char bytes[sizeof(T)] = {};
    if (readBytes(bytes, sizeof(T)) == sizeof(T))
        std::memcpy(&value, bytes, sizeof(T));
    return value;
}

unsigned char FileReader::readUChar() { return readValue<unsigned char>(); }
char FileReader::readChar() { return readValue<char>(); }
// Only byte value 1 is true. A stored 0 or 2, or a missing byte, gives false, matching the 1/0
// bytes that writeBool writes.
bool FileReader::readBool() { return readValue<unsigned char>() == 1; }
unsigned short FileReader::readUShort() { return readValue<unsigned short>(); }
short FileReader::readShort() { return readValue<short>(); }
unsigned int FileReader::readUInt() { return readValue<unsigned int>(); }
int FileReader::readInt() { return readValue<int>(); }
std::uint32_t FileReader::readUINT() { return readValue<std::uint32_t>(); }
std::int64_t FileReader::readLONG() { return readValue<std::int64_t>(); }
std::uint64_t FileReader::readULONG() { return readValue<std::uint64_t>(); }
float FileReader::readFloat() { return readValue<float>(); }
double FileReader::readDouble() { return readValue<double>(); }

// Reads up to a 0 byte, which is not kept, and maps each byte to the same code point, so 0xE9
// becomes U+00E9. At end of file without a terminator, the text read so far is returned and the
// stream is closed.
QString FileReader::readString()
{
    QString text;
    char c = 0;
    while (readBytes(&c, 1) == 1 && c != 0)
        text += QChar(ushort(static_cast<unsigned char>(c)));
    return text;
}

std::int64_t FileReader::readLastLONG()
{
    // Uses the length recorded by open. A file under 8 bytes or a non-regular file gives -1, which
    // a stored value of -1 also gives.
    if (m_fileLength < 8) {
        logDebug("FileReader::readLastLONG, len < 8");
        return -1;
    }
    seek(m_fileLength - 8);
    return readLONG();
}

bool FileReader::seek(std::int64_t position)
{
    FILE *fp = m_fp;
    QEL_CHECK_NULL(fp);
    const bool ok = fseeko(fp, off_t(position), SEEK_SET) == 0;
    if (!ok) {
        const int err = errno;
        logDebug("FileBin::seek, problems at posMemory %$, errno:$", position, err);
    }
    logDebug("FileReader::seek, posMemory:$", position);
    return ok;
}

std::int64_t FileReader::getReadPos()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_fp ? std::int64_t(ftello(m_fp)) : 0;
}

QString FileReader::toString()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_fp)
        return xformat("$, open, readPos:$", m_fileName, std::int64_t(ftello(m_fp)));
    return m_fileName + QStringLiteral(", not open reading");
}

QString FileReader::readAsciiLine(std::uint32_t maxLen)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_fp) {
        logError("FileReader::readAsciiLine - file not open");
        return QString();
    }
    if (m_eof)
        return QString();
    // At most maxLen - 3 bytes per call; longer lines come in pieces.
    const std::uint32_t piece = maxLen > 4 ? maxLen - 3 : 1;
    QByteArray line;
    line.reserve(int(std::min<std::uint32_t>(piece, 4096)));
    int c = 0;
    // getc_unlocked skips stdio's own locking, and the held m_mutex serializes access through this
    // class.
    while (std::uint32_t(line.size()) < piece && (c = getc_unlocked(m_fp)) != EOF) {
        line.append(char(c));
        if (c == '\n')
            break;
    }
    // Only a call that reads nothing is empty here, because a blank line still holds "\n". m_eof
    // then stays set until open, and later calls return an empty string at once.
    if (line.isEmpty()) {
        m_eof = true;
        return QString();
    }
    // Removes "\n" or "\r\n". A piece cut off by the length limit has no newline and is kept
    // whole.
    if (line.endsWith('\n')) {
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // Each byte becomes one code point, with no UTF-8 decoding.
    return QString::fromLatin1(line);
}

// Appends to lines and returns how many were added. Bit 2 trims each line, bit 4 skips empty lines
// after any trimming, and bit 8 skips lines starting with '#'; an indented "#" line is skipped
// only when bit 2 is also set.
std::uint32_t FileReader::readAllAsciiLines(std::vector<QString> &lines, std::uint32_t maxLen, int flags)
{
    std::uint32_t added = 0;
    while (true) {
        QString line = readAsciiLine(maxLen);
        // m_eof is set only by a call that read nothing, so a last line without a newline is still
        // kept.
        if (m_eof || !isOpen())
            break;
        if (flags & 2)
            line = line.trimmed();
        if ((flags & 4) && line.isEmpty())
            continue;
        if ((flags & 8) && line.startsWith(QLatin1Char('#')))
            continue;
        lines.push_back(line);
        ++added;
    }
    return added;
}

// The caller owns the returned buffer and frees it with delete[]. It holds lenReal + 1 bytes, and
// the extra byte is not written here. length stays 0 on every failure, and an empty file gives a
// buffer with length 0.
char *FileReader::readBufferFromFile(const QString &path, std::int64_t &length, std::int64_t maxLen)
{
    length = 0;
    const QByteArray encoded = QFile::encodeName(path);
    const std::int64_t lenReal = regularFileLength(encoded.constData());
    if (lenReal < 0) {
        logDebug("FileReader::readBufferFromFile, '$' does not exist", path);
        return nullptr;
    }
    // The limit is checked against the stat size before anything is read or allocated.
    if (lenReal > maxLen) {
        logDebug("FileReader::readBufferFromFile, '$ ' problems, lenReal:$, MAX_LEN:$", path, lenReal, maxLen);
        return nullptr;
    }
    char *buffer = new (std::nothrow) char[std::size_t(lenReal) + 1];
    if (!buffer) {
        logError("FileReader::readBufferFromFile, no memory for $ bytes of '$'", lenReal, path);
        return nullptr;
    }
    FileReader reader(path);
    std::uint64_t got = 0;
    if (lenReal > 0) {
        // readStep expects the reader's lock to be held, and this static member can reach the
        // private mutex.
        std::lock_guard<std::recursive_mutex> lock(reader.m_mutex);
        got = reader.readStep(buffer, std::uint64_t(lenReal));
    }
    // A file that shrank since stat, or a read error, gives nullptr, and the buffer is freed
    // first.
    if (got != std::uint64_t(lenReal)) {
        logError("FileReader::readBufferFromFile, '$' came up short: $ of $ bytes", path, got, lenReal);
        delete[] buffer;
        return nullptr;
    }
    length = lenReal;
    return buffer;
}

// Returns an empty array when the file is missing, over maxLen or read short. A file too large for
// an int-sized array, e.g. 3000000000 bytes over 2147483647, also returns empty but carries
// QEL_ERROR_NUMBER_TOO_BIG, so callers can tell the cases apart.
XByteArray FileReader::readXByteArrayFromFile(const QString &path, std::int64_t maxLen)
{
    const QByteArray encoded = QFile::encodeName(path);
    const std::int64_t lenReal = regularFileLength(encoded.constData());
    if (lenReal < 0) {
        logDebug("FileReader::readXByteArrayFromFile, '$' does not exist", path);
        return XByteArray();
    }
    if (lenReal > maxLen) {
        logDebug("FileReader::readXByteArrayFromFile, '$ ' problems, lenReal:$, MAX_LEN:$", path, lenReal, maxLen);
        return XByteArray();
    }
    if (lenReal > std::numeric_limits<int>::max()) {
        logError("FileReader::readXByteArrayFromFile, '$' has $ bytes, more than a byte array holds", path, lenReal);
        XByteArray refused;
        refused.setQelError(QEL_ERROR_NUMBER_TOO_BIG);
        return refused;
    }
    XByteArray bytes;
    // An empty file returns here without being opened.
    if (lenReal == 0)
        return bytes;
    bytes.resize(int(lenReal));
    FileReader reader(path);
    std::uint64_t got = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(reader.m_mutex);
        got = reader.readStep(bytes.data(), std::uint64_t(lenReal));
    }
    if (got != std::uint64_t(lenReal)) {
        logError("FileReader::readXByteArrayFromFile, '$' came up short: $ of $ bytes", path, got, lenReal);
        return XByteArray();
    }
    return bytes;
}

} // namespace qel
