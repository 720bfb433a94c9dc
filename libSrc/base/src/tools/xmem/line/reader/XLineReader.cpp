/*
 * Walks a block of AbstractMemory line by line, copying each line into a private zero-terminated
 * buffer of the maximum line length, and extracts text or runs UTF-8 detection over the same
 * block. Each access to the bytes goes through readBlock; when it reports failure, the walk ends
 * and the faulted flag is set. setMemory must succeed before reading.
 */
#include "qel/XLineReader.h"

#include "qel/AbstractMemory.h"
#include "qel/QtToString.h"
#include "qel/SigbusGuard.h"
#include "qel/XFileMapper.h"
#include "tools/xmem/line/LineDeps_p.h"

#include <QFileInfo>

#include <cstring>
#include <new>

namespace qel {

namespace {

// Record lengths are 32-bit, and the line buffer is allocated at this size.
constexpr std::uint64_t kLargestLineLength = 0xFFFFFFFFULL;

// The buffer must hold at least one byte plus the terminator.
bool acceptableLength(std::uint64_t n) { return n >= 2 && n <= kLargestLineLength; }

} // namespace

XLineReader::XLineReader(AbstractMemory *mem, std::uint64_t maxLength)
{
    setMemory(mem, maxLength);
}

XLineReader::~XLineReader()
{
    delete[] pLine;
}

bool XLineReader::setMemory(AbstractMemory *mem, std::uint64_t maxLength)
{
    QEL_CHECK_NULL(mem);
    if (!acceptableLength(maxLength)) {
        logError("XLineReader::setMemory, maxLineLength == $", maxLength);
        return false;
    }
    const char *first = mem->mem();
    const std::uint64_t size = mem->length();
    if (first == nullptr && size != 0) {
        logError("XLineReader::setMemory, pMem == NULL, length:$", size);
        return false;
    }
    // Members change only after every check passes, so a refused call leaves the previous memory
    // in place.
    m_maxLineLength = maxLength;
    memory = mem;
    pMem = first;
    pCurrent = first;
    pEnd = first ? first + size : first;
    m_faulted = false;
    m_mapped = dynamic_cast<const XFileMapper *>(mem) != nullptr;
    return true;
}

bool XLineReader::setMaxLineLength(std::uint64_t n)
{
    if (!acceptableLength(n)) {
        logError("XLineReader::setMaxLineLength, sz == $", n);
        return false;
    }
    m_maxLineLength = n;
    return true;
}

char *XLineReader::lineBuffer() const
{
    // Reallocated lazily whenever the maximum length has changed since the last allocation; old
    // contents are discarded.
    if (m_lineCapacity != m_maxLineLength) {
        delete[] pLine;
        pLine = new (std::nothrow) char[m_maxLineLength];
        m_lineCapacity = pLine ? m_maxLineLength : 0;
        if (pLine == nullptr)
            logError("XLineReader::nextLine, MEMORY PROBLEM, no line buffer of $ bytes", m_maxLineLength);
    }
    return pLine;
}

const char *XLineReader::readLine() const
{
    // Null means end of data, a refused length, no buffer or a fault; faulted() tells the last
    // case apart.
    if (pCurrent >= pEnd || m_maxLineLength < 2)
        return nullptr;
    char *line = lineBuffer();
    if (line == nullptr)
        return nullptr;
    const std::uint64_t L = m_maxLineLength;
    const char *cur = pCurrent;
    const char *end = pEnd;
    const char *next = cur;
    const bool ok = readBlock([&] {
        const std::uint64_t remaining = std::uint64_t(end - cur);
        const auto *lf = static_cast<const char *>(std::memchr(cur, '\n', remaining));
        if (lf) {
            const std::uint64_t n = std::uint64_t(lf - cur);
            // A line of L bytes or more is cut at L-1 bytes and the rest comes back as the next
            // line: with L=4, "abcdef\n" yields "abc", then "def".
            if (n < L) {
                std::memcpy(line, cur, n);
                line[n] = 0;
                // A CR just before the LF is blanked, so CRLF lines read like LF lines; the cut
                // branch keeps any CR.
                if (n >= 1 && cur[n - 1] == '\r')
                    line[n - 1] = 0;
                next = lf + 1;
            } else {
                std::memcpy(line, cur, L - 1);
                line[L - 1] = 0;
                next = cur + (L - 1);
            }
        } else {
            // A last line without a line feed is returned as is, also cut to L-1 bytes when
            // longer.
            const std::uint64_t n = remaining < L - 1 ? remaining : L - 1;
            std::memcpy(line, cur, n);
            line[n] = 0;
            next = cur + n;
        }
    });
    if (!ok) {
        logError("XLineReader::nextLine, the mapped data became unreadable (file truncated?), pos:$",
                 std::uint64_t(cur - pMem));
        m_faulted = true;
        // Jumping to the end makes later calls return null until seekHome.
        pCurrent = pEnd;
        return nullptr;
    }
    // Only a successful copy advances the position.
    pCurrent = next;
    return pLine;
}

char *XLineReader::nextLine()
{
    return const_cast<char *>(readLine());
}

const char *XLineReader::nextLine() const
{
    return readLine();
}

void XLineReader::seekHome()
{
    if (memory == nullptr) {
        logError("XLineReader::seekHome, memory == nullptr");
        return;
    }
    pCurrent = pMem;
}

QString XLineReader::midString(std::uint64_t posStart, std::uint64_t posEnd) const
{
    QEL_CHECK_NULL(memory);
    if (posEnd > length()) {
        logError("XLineReader::midString, posEnd > length(), $ > $", posEnd, length());
        // An end past the data is clamped rather than refused; a start at or past the end then
        // fails the next test.
        posEnd = length();
    }
    if (posEnd <= posStart) {
        logError("XLineReader::midString, posEnd <= posStart, $ <= $", posEnd, posStart);
        return QString();
    }
    const std::uint64_t n = posEnd - posStart;
    // QByteArray sizes are int, so longer ranges are refused.
    if (n > std::uint64_t(INT32_MAX)) {
        logError("XLineReader::midString, range too long for a text, $ bytes", n);
        return QString();
    }
    QByteArray bytes(int(n), Qt::Uninitialized);
    char *dst = bytes.data();
    const char *src = pMem + posStart;
    if (!readBlock([&] { std::memcpy(dst, src, n); })) {
        logError("XLineReader::midString, the mapped data became unreadable (file truncated?), pos:$", posStart);
        m_faulted = true;
        return QString();
    }
    // Decoded as UTF-8; invalid sequences become replacement characters.
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

XUTF8_Detector XLineReader::detect_UTF8(std::uint64_t n) const
{
    XUTF8_Detector detector;
    if (memory == nullptr) {
        logError("XLineReader::detect_UTF8, memory == nullptr");
        return detector;
    }
    const std::uint64_t count = n < length() ? n : length();
    // Zero bytes or no memory give a detector that analyzed an empty buffer, so all counts are
    // zero.
    if (count == 0 || pMem == nullptr) {
        const char empty = 0;
        detector.analyze(&empty, 0);
        return detector;
    }
    // A separate detector is filled so that a fault returns the untouched one, not a partly
    // scanned one.
    XUTF8_Detector scanned;
    const char *first = pMem;
    if (!readBlock([&] { scanned.analyze(first, count); })) {
        logError("XLineReader::detect_UTF8, the mapped data became unreadable (file truncated?)");
        m_faulted = true;
        return detector;
    }
    return scanned;
}

std::vector<QString> XLineReader::all_lines_from_file(const QFileInfo &file, unsigned flags, std::uint64_t maxLength)
{
    std::vector<QString> lines;
    XFileMapper mapper(file, nullptr);
    if (!mapper.mapReadOnly()) {
        logDebug("XLineReader::all_lines_from_file, problems with '$'", qt::toString(file));
        return lines;
    }
    if (mapper.mem() == nullptr) {
        // An empty file maps to no memory: it simply has no lines.
        if (mapper.length() != 0)
            logDebug("XLineReader::all_lines_from_file, problems with '$'", qt::toString(file));
        return lines;
    }
    XLineReader reader;
    if (!reader.setMemory(&mapper, maxLength))
        return lines;
    while (const char *line = reader.nextLine()) {
        // Lines are tested after CR removal, so a line holding only a CR counts as empty.
        if (line[0] == 0) {
            if (flags & SKIP_EMPTY_LINES)
                continue;
        } else if (line[0] == '#' && (flags & SKIP_COMMENT_LINES)) {
            continue;
        }
        lines.push_back(QString::fromUtf8(line));
    }
    if (reader.faulted()) {
        // A half-read file is no list of its lines.
        logError("XLineReader::all_lines_from_file, '$' changed while it was read", qt::toString(file));
        lines.clear();
    }
    // Unmapped only after the reader has finished, since the reader points into the mapping.
    mapper.unMap();
    return lines;
}

std::vector<QString> XLineReader::all_lines_from_file(const QString &fileName, unsigned flags, std::uint64_t maxLength)
{
    return all_lines_from_file(QFileInfo(fileName), flags, maxLength);
}

} // namespace qel
