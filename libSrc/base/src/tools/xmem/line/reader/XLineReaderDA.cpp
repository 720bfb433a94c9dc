#include "qel/XLineReaderDA.h"

#include "qel/AbstractMemory.h"
#include "qel/SigbusGuard.h"
#include "qel/XLineIndexControl.h"
#include "qel/XDelimiter.h"
#include "tools/xmem/line/LineDeps_p.h"
#include "tools/xmem/line/reader/FileReadBuffer.h"
#include "tools/xmem/line/reader/LineFeedScan_p.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qel {

namespace {

std::atomic<bool> g_vectorScan{true};

} // namespace

void setLineFeedVectorScan(bool on)
{
    g_vectorScan.store(on);
}

bool lineFeedVectorScan()
{
    return g_vectorScan.load();
}

namespace {

// Where a long line may be cut: the ASCII delimiters (and NUL), and the CJK
// marks, looked up by their first byte before comparing all three.
struct CutTables
{
    bool delim[256] = {};
    bool cjkLead[256] = {};
    std::vector<const unsigned char *> cjk;

    CutTables()
    {
        delim[0] = true;
        for (const char *p = XDelimiter::pDelimASCII; *p; ++p)
            delim[static_cast<unsigned char>(*p)] = true;
        for (const char *mark : XDelimiter::arDelimChinese) {
            if (std::strlen(mark) != 3)
                continue;
            const auto *m = reinterpret_cast<const unsigned char *>(mark);
            cjk.push_back(m);
            cjkLead[m[0]] = true;
        }
    }

    bool isCjkMark(const unsigned char *p) const
    {
        if (!cjkLead[p[0]])
            return false;
        for (const unsigned char *m : cjk) {
            if (m[0] == p[0] && m[1] == p[1] && m[2] == p[2])
                return true;
        }
        return false;
    }
};

const CutTables &cutTables()
{
    static const CutTables tables;
    return tables;
}

// Binary when a byte below 32 other than backspace, tab, line feed and
// carriage return is among the first 1024 bytes.
bool looksBinary(const unsigned char *p, std::uint64_t size)
{
    const std::uint64_t n = std::min<std::uint64_t>(size, 1024);
    std::uint64_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: a search asks this of every file it reads.
    const __m128i highestControl = _mm_set1_epi8(31);
    const __m128i backspace = _mm_set1_epi8(8);
    const __m128i tab = _mm_set1_epi8(9);
    const __m128i lineFeed = _mm_set1_epi8(10);
    const __m128i carriageReturn = _mm_set1_epi8(13);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, highestControl), v);
        const __m128i allowed = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, backspace), _mm_cmpeq_epi8(v, tab)),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, lineFeed), _mm_cmpeq_epi8(v, carriageReturn)));
        if (_mm_movemask_epi8(_mm_andnot_si128(allowed, control)) != 0)
            return true;
    }
#endif
    for (; i < n; ++i) {
        const unsigned char b = p[i];
        if (b < 32 && b != 8 && b != 9 && b != 10 && b != 13)
            return true;
    }
    return false;
}

// A guess of the number of records, from the line feeds of four stretches
// spread over the block (the head of a file is often unlike the rest), so
// that the index is allocated once in the common case.
std::uint64_t estimateRecords(const unsigned char *p, std::uint64_t size, std::uint64_t maxLen)
{
    constexpr std::uint64_t kStretch = 64 * 1024;
    constexpr int kStretches = 4;
    std::uint64_t lineFeeds = 0;
    std::uint64_t sampled = 0;
    for (int k = 0; k < kStretches; ++k) {
        const std::uint64_t from = size <= kStretch * kStretches ? k * kStretch : size / kStretches * k;
        if (from >= size)
            break;
        const std::uint64_t n = std::min<std::uint64_t>(kStretch, size - from);
        const unsigned char *q = p + from;
        const unsigned char *end = q + n;
        while (q < end) {
            const void *f = std::memchr(q, '\n', std::uint64_t(end - q));
            if (!f)
                break;
            ++lineFeeds;
            q = static_cast<const unsigned char *>(f) + 1;
        }
        sampled += n;
    }
    std::uint64_t estimate = size / maxLen + 16;
    if (lineFeeds > 0 && sampled > 0)
        estimate += std::uint64_t(double(size) / double(sampled) * double(lineFeeds) * 1.25);
    return std::min<std::uint64_t>(estimate, size / 2 + 16);
}

// The index of a big file is hundreds of megabytes written once from front
// to back; on 4 KiB pages every page costs a fault, which dominates the
// build. Asking for huge pages over the reserved storage removes nearly all.
void adviseHugePages(const void *p, std::uint64_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    if (bytes < 2 * huge)
        return;
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(p) + huge - 1) & ~(huge - 1);
    const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(huge - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

struct CutState
{
    std::uint64_t lineCount;
    std::uint64_t wrapCount;
    bool wrappedExtended;
    bool cancelled;
};

// A line feed is looked for at most this far ahead at a time, so that a huge
// line without one is not searched to its end before the build can notice a
// cancel or report progress.
constexpr std::uint64_t kLineFeedWindow = std::uint64_t(4) << 20;

// Cuts [pos, size) of the block into records. Line feeds are found with
// memchr, and a found one is kept while the pieces of a long line are cut, so
// a huge line is searched once, not once per piece. With a control, the
// position is published and the cancel flag read at least every
// XLineIndexControl::INTERVAL bytes. Returns the position reached.
std::uint64_t cutRecords(const unsigned char *base, std::uint64_t pos, std::uint64_t size, std::uint64_t L,
    bool wrap, CutState &st, std::vector<XLineInfo> &out, XLineIndexControl *control)
{
    const CutTables &tables = cutTables();
    const std::uint64_t window = std::max(kLineFeedWindow, L + 1);
    std::uint64_t c = pos;
    // lf is the line feed ending the current line (or the end of the data);
    // while !lfReal it is only the end of a searched window without one.
    std::uint64_t lf = 0;
    bool lfKnown = false;
    bool lfReal = false;
    std::uint64_t nextCheck = control ? c : UINT64_MAX;
    // Storage that is reserved but never written costs no memory, so the
    // estimate is generous; should it still fall short, the index grows to
    // what the part read so far predicts instead of doubling.
    auto push = [&](const XLineInfo &r) {
        if (out.size() == out.capacity()) {
            const double done = std::min(1.0, double(c - pos + 1) / double(size - pos));
            out.reserve(std::max(out.size() + 1024, std::size_t(double(out.size()) / done * 1.1)));
        }
        out.push_back(r);
    };
#if defined(__SSE2__)
    const bool vector = g_vectorScan.load(std::memory_order_relaxed);
#endif
    // Where the vector loop last stopped at a line longer than the maximum:
    // that line is the byte loop's, and the vector loop waits until it is cut.
    std::uint64_t longLineAt = UINT64_MAX;
    while (c < size) {
        if (c >= nextCheck) {
            control->bytesIndexed.store(c, std::memory_order_relaxed);
            control->reached(c);
            if (control->isCancelled()) {
                st.cancelled = true;
                return c;
            }
            nextCheck = c + XLineIndexControl::INTERVAL;
        }
#if defined(__SSE2__)
        // Short lines: the line feeds of 64 bytes at once as a bit mask, one
        // record per set bit. Stops at a line longer than the maximum, before
        // the last 64 bytes and at the next control check.
        if (vector && c != longLineAt && (!lfKnown || lf < c)) {
            const std::uint64_t from = c;
            const std::uint64_t limit = std::min(size, nextCheck);
            const __m128i lineFeed = _mm_set1_epi8('\n');
            bool longLine = false;
            for (std::uint64_t p = c; p + 64 <= limit && !longLine; p += 64) {
                // The processor's own prefetch stops at each 4 KiB page of a
                // mapping; asking ahead keeps the bytes coming (about 10 %
                // on a log of short lines).
                __builtin_prefetch(base + p + 2048);
                const auto *v = reinterpret_cast<const __m128i *>(base + p);
                std::uint64_t mask =
                    std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(v), lineFeed))))
                    | std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(v + 1), lineFeed)))) << 16
                    | std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(v + 2), lineFeed)))) << 32
                    | std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(v + 3), lineFeed)))) << 48;
                if (mask != 0 && out.capacity() - out.size() < 64) {
                    const double done = std::min(1.0, double(p - pos + 1) / double(size - pos));
                    out.reserve(std::max(out.size() + 1024, std::size_t(double(out.size()) / done * 1.1)));
                }
                while (mask != 0) {
                    const std::uint64_t at = p + std::uint64_t(__builtin_ctzll(mask));
                    mask &= mask - 1;
                    const std::uint64_t d = at - c;
                    const std::uint64_t textLen = (d >= 1 && base[at - 1] == '\r') ? d - 1 : d;
                    if (textLen > L) {
                        longLine = true;
                        break;
                    }
                    XLineInfo r;
                    r.posMemory = std::int64_t(c);
                    r.len = std::uint32_t(textLen);
                    r.lenConsumed = std::uint32_t(d + 1);
                    r.lineNr = st.lineCount;
                    r.lineFeed = true;
                    if (wrap)
                        r.wrapPart = std::int32_t(st.wrapCount);
                    st.wrapCount = 0;
                    ++st.lineCount;
                    out.push_back(r);
                    c = at + 1;
                }
                // No line feed in [c, p + 64): a line of more than the maximum.
                if (p + 64 - c > L + 1)
                    longLine = true;
            }
            if (longLine)
                longLineAt = c;
            if (c != from)
                continue;
        }
#endif
        if (!lfKnown || lf < c || (!lfReal && lf - c <= L)) {
            const std::uint64_t to = size - c > window ? c + window : size;
            const void *f = std::memchr(base + c, '\n', to - c);
            lf = f ? std::uint64_t(static_cast<const unsigned char *>(f) - base) : to;
            lfReal = f != nullptr || to == size;
            lfKnown = true;
        }
        const std::uint64_t d = lf - c;
        // A carriage return before the line feed is line end, not text: a
        // line of exactly L characters ended by CR LF stays whole. Without a
        // line feed in the window, d > L and the line is cut below.
        const std::uint64_t textLen = (lfReal && d >= 1 && base[lf - 1] == '\r') ? d - 1 : d;

        XLineInfo r;
        r.posMemory = std::int64_t(c);
        r.lineNr = st.lineCount;
        if (textLen <= L) {
            r.len = std::uint32_t(textLen);
            r.lenConsumed = std::uint32_t(d + 1);
            r.lineFeed = true;
            if (wrap)
                r.wrapPart = std::int32_t(st.wrapCount);
            st.wrapCount = 0;
            ++st.lineCount;
            c = lf + 1;
            push(r);
            continue;
        }
        if (!wrap) {
            r.len = r.lenConsumed = std::uint32_t(L);
            c += L;
            push(r);
            continue;
        }

        // Soft wrap: the window is [c, c + L); the byte at c + L lies before
        // the line feed, so every byte looked at is inside the block.
        const unsigned char *w = base + c;
        std::uint64_t cut = 0;
        for (std::uint64_t q = L; q >= 1; --q) {
            const unsigned char b = w[q];
            if (tables.delim[b]) {
                cut = q == L ? L : q + 1;
                break;
            }
            if (q + 3 <= L && tables.isCjkMark(w + q)) {
                cut = q + 3;
                st.wrappedExtended = true;
                break;
            }
        }
        if (cut == 0) {
            for (std::uint64_t q = L; q >= 1; --q) {
                if (XUTF8_Detector::matchFirstByteOfSequences(w[q])) {
                    cut = q;
                    break;
                }
            }
        }
        if (cut == 0)
            cut = L;
        r.len = r.lenConsumed = std::uint32_t(cut);
        r.wrapPart = std::int32_t(st.wrapCount);
        ++st.wrapCount;
        c += cut;
        push(r);
    }
    return c < size ? c : size;
}

// The storage of one index kept per thread: a search indexes file after file
// on each of its threads, and fresh storage per file costs an allocation and
// the first touch of its pages every time. Larger storage goes back to the
// system.
constexpr std::size_t kKeepRecords = std::size_t(128) << 10;

struct SpareRecords
{
    std::vector<XLineInfo> records;
};

thread_local SpareRecords t_spareRecords;

std::vector<XLineInfo> takeRecords()
{
    std::vector<XLineInfo> records;
    records.swap(t_spareRecords.records);
    records.clear();
    return records;
}

void giveBackRecords(std::vector<XLineInfo> &records)
{
    if (records.capacity() <= kKeepRecords && records.capacity() > t_spareRecords.records.capacity())
        records.swap(t_spareRecords.records);
    std::vector<XLineInfo>().swap(records);
}

const XLineInfo &defaultRecord()
{
    static const XLineInfo record;
    return record;
}

} // namespace

XLineReaderDA::XLineReaderDA() = default;

XLineReaderDA::XLineReaderDA(AbstractMemory *mem, std::uint64_t maxLineLength, bool index)
{
    if (maxLineLength < 2) {
        logError("XLineReaderDA::XLineReaderDA, maxLineLength == $", maxLineLength);
        return;
    }
    if (!lineReader.setMemory(mem, maxLineLength))
        return;
    if (index) {
        giveBackRecords(arLines);
        arLines = createLineInfos(true);
        indexed = true;
    }
}

XLineReaderDA::~XLineReaderDA()
{
    releaseFile();
    giveBackRecords(arLines);
}

void XLineReaderDA::releaseFile()
{
    if (fileMapper.isMapped())
        fileMapper.unMap();
    if (fileBytes) {
        FileReadBuffer::giveBack(fileBytes);
        fileBytes = nullptr;
    }
    fileRead = false;
}

// Files up to this size are read instead of mapped: taking a mapping down
// makes every processor flush its page tables, which dominates a search over
// thousands of small files. Larger ones are few and mapped: read, each would
// leave its thread holding storage of its size for the rest of the search.
static constexpr std::uint64_t kReadWholeLimit = std::uint64_t(1) << 20;

namespace {

constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A path longer than the system takes in one call (a file deep in a tree) is
// opened folder by folder, a stretch of names at a time, holding at most two
// descriptors.
int openLongPath(const QByteArray &native)
{
    constexpr int kStretch = PATH_MAX / 2;
    int at = native.startsWith('/') ? 1 : 0;
    int dirFd = ::open(at == 1 ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return -1;
    const int lastSlash = native.lastIndexOf('/');
    while (at < lastSlash) {
        // The longest run of whole names that fits, at least one name.
        int end = native.indexOf('/', at);
        for (int slash = end; slash >= 0 && slash <= lastSlash && slash - at <= kStretch;
             slash = native.indexOf('/', slash + 1))
            end = slash;
        if (end > at) {
            const int next = ::openat(dirFd, native.mid(at, end - at).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const int saved = errno;
            ::close(dirFd);
            if (next < 0) {
                errno = saved;
                return -1;
            }
            dirFd = next;
        }
        at = end + 1;
    }
    const int fd = ::openat(dirFd, native.constData() + std::max(at, lastSlash + 1), kOpenFlags);
    const int saved = errno;
    ::close(dirFd);
    errno = saved;
    return fd;
}

// The C library's text of an error number; strerror_r, since pool threads
// open files too.
QString readerErrorText(int error)
{
    char buffer[256];
    buffer[0] = 0;
    const char *text = strerror_r(error, buffer, sizeof buffer);
    return text && *text ? QString::fromLocal8Bit(text) : QStringLiteral("error %1").arg(error);
}

// Opens without blocking: a path listed as a file may have become a FIFO or
// a device since, and an open of those would wait for a writer or a line.
int openForReading(const QByteArray &native)
{
    const int fd = ::open(native.constData(), kOpenFlags);
    if (fd >= 0 || errno != ENAMETOOLONG)
        return fd;
    return openLongPath(native);
}

// The bytes of a path for the system. An ASCII path (nearly every one) is
// the same in every locale's encoding: its bytes go into the thread's own
// buffer, without the codec and without an allocation per file.
const QByteArray &nativePath(const QString &name)
{
    thread_local QByteArray t_native;
    const int n = name.size();
    t_native.resize(n);
    const QChar *in = name.constData();
    char *out = t_native.data();
    for (int i = 0; i < n; ++i) {
        const ushort u = in[i].unicode();
        if (u >= 0x80) {
            t_native = QFile::encodeName(name);
            return t_native;
        }
        out[i] = char(u);
    }
    return t_native;
}

} // namespace

bool XLineReaderDA::readWhole(int fd, std::uint64_t size)
{
    if (!fileBytes)
        fileBytes = FileReadBuffer::take();
    if (!fileBytes->resize(size))
        return false;
    std::uint64_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, fileBytes->mem() + done, std::size_t(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            m_failure = readerErrorText(errno);
        if (got <= 0)
            break;
        done += std::uint64_t(got);
    }
    if (done != size) {
        FileReadBuffer::giveBack(fileBytes);
        fileBytes = nullptr;
        return false;
    }
    fileRead = true;
    return true;
}

bool XLineReaderDA::openFile(const QString &name, std::uint64_t maxLineLength, bool index, XLineIndexControl *control)
{
    if (fromFile.load()) {
        logError("XLineReaderDA::openFile, <<<$>>> already mapped", name);
        return false;
    }
    if (maxLineLength < 2) {
        logError("XLineReaderDA::openFile, maxLineLength == $, file <$>", maxLineLength, name);
        return false;
    }
    fromFile.store(true);
    longestLineCache.store(0);
    fileName = name;
    m_failure.clear();

    const int fd = openForReading(nativePath(name));
    if (fd < 0) {
        m_failure = readerErrorText(errno);
        logError("XLineReaderDA::openFile, <$> cannot be read: $", name, m_failure);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        m_failure = readerErrorText(errno);
        ::close(fd);
        logError("XLineReaderDA::openFile, <$> cannot be read: $", name, m_failure);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        logError("XLineReaderDA::openFile, <$> is not a regular file, not read", name);
        return false;
    }
    const std::uint64_t size = st.st_size > 0 ? std::uint64_t(st.st_size) : 0;
    if (size == 0) {
        ::close(fd);
        return false;
    }
    if (size <= kReadWholeLimit) {
        const bool read = readWhole(fd, size);
        ::close(fd);
        if (!read) {
            if (m_failure.isEmpty())
                logError("XLineReaderDA::open, problems reading file <$> !", name);
            else
                logError("XLineReaderDA::openFile, <$> cannot be read: $", name, m_failure);
            return false;
        }
        if (!lineReader.setMemory(fileBytes, maxLineLength)) {
            releaseFile();
            return false;
        }
    } else {
        // The mapping is made of the very file checked above, through its
        // descriptor: the path may meanwhile lead elsewhere, or be too long
        // to open by name.
        fileMapper.setFileName(QStringLiteral("/proc/self/fd/%1").arg(fd));
        bool mapped = fileMapper.mapReadOnly();
        if (!mapped) {
            fileMapper.setFileName(name);
            mapped = fileMapper.mapReadOnly();
        }
        ::close(fd);
        if (!mapped) {
            logError("XLineReaderDA::open, problems mapping file <$> !", name);
            return false;
        }
        if (fileMapper.length() == 0)
            return false;
        if (fileMapper.mem() == nullptr) {
            logError("XLineReaderDA::open, mem() == nullptr, file <$> !", name);
            return false;
        }
        if (!lineReader.setMemory(&fileMapper, maxLineLength))
            return false;
    }
    if (index && !buildIndex(control)) {
        releaseFile();
        return false;
    }
    return true;
}

bool XLineReaderDA::openFile(const QFileInfo &file, std::uint64_t maxLineLength, bool index, XLineIndexControl *control)
{
    return openFile(file.absoluteFilePath(), maxLineLength, index, control);
}

bool XLineReaderDA::buildIndex(XLineIndexControl *control)
{
    giveBackRecords(arLines);
    arLines = createLineInfos(true, control);
    indexed = !buildCancelled;
    return !buildCancelled && !lineReader.faulted();
}

bool XLineReaderDA::setMemory(AbstractMemory *mem, std::uint64_t maxLineLength)
{
    if (!lineReader.setMemory(mem, maxLineLength))
        return false;
    fromFile.store(false);
    indexed = false;
    m_cString.clear();
    return true;
}

bool XLineReaderDA::re_load(std::uint64_t maxLineLength, XLineIndexControl *control)
{
    lineCount = 0;
    wrapCount = 0;
    if (fromFile.load() && !isFileOpen()) {
        logError("XLineReaderDA::re_load, !fileMapper.isMapped()");
        return false;
    }
    lineReader.seekHome();
    lineReader.setMaxLineLength(maxLineLength);
    longestLineCache.store(0);
    m_cString.clear();
    return buildIndex(control);
}

std::vector<XLineInfo> XLineReaderDA::createLineInfos(bool wrap, XLineIndexControl *control)
{
    std::vector<XLineInfo> records = takeRecords();
    binaryFile.store(false);
    buildCancelled = false;
    const auto *base = reinterpret_cast<const unsigned char *>(lineReader.pMem);
    const std::uint64_t size = lineReader.length();
    if (base == nullptr || size == 0 || lineReader.faulted())
        return records;
    const std::uint64_t L = lineReader.maxLineLength();
    const std::uint64_t start = lineReader.posMemory();

    bool binary = false;
    std::uint64_t estimate = 0;
    std::uint64_t reached = start;
    CutState st{lineCount, wrapCount, wrappedUTF8Extended, false};
    if (control)
        control->bytesIndexed.store(start, std::memory_order_relaxed);
    // A mapped file is read once from front to back: on huge pages, where
    // the file system gives them, its page faults nearly vanish.
    if (fileMapper.isMapped())
        adviseHugePages(base, size);
    // The vector is made outside the guarded body; inside it only grows,
    // and faults can only come from reads of the block, never mid-growth.
    const bool ok = lineReader.readBlock([&] {
        binary = looksBinary(base, size);
        estimate = estimateRecords(base + start, size - start, L);
        records.reserve(estimate);
        // Only storage that goes back to the system after this file: a
        // thread's kept storage serves small files, which huge pages would
        // only make dearer to fault in.
        if (records.capacity() > kKeepRecords)
            adviseHugePages(records.data(), records.capacity() * sizeof(XLineInfo));
        reached = cutRecords(base, start, size, L, wrap, st, records, control);
    });
    if (!ok) {
        logError("XLineReaderDA::createLineInfos, the mapped data became unreadable (file truncated?), file <$>",
                 fileName);
        lineReader.m_faulted = true;
        lineReader.pCurrent = lineReader.pEnd;
        giveBackRecords(records);
        return std::vector<XLineInfo>();
    }
    if (st.cancelled) {
        logDebug("XLineReaderDA::createLineInfos, cancelled after $ of $ bytes, file <$>", reached, size, fileName);
        buildCancelled = true;
        lineReader.pCurrent = lineReader.pMem;
        giveBackRecords(records);
        return std::vector<XLineInfo>();
    }
    if (control) {
        control->bytesIndexed.store(size, std::memory_order_relaxed);
        control->reached(size);
    }
    binaryFile.store(binary);
    lineCount = st.lineCount;
    wrapCount = st.wrapCount;
    wrappedUTF8Extended = st.wrappedExtended;
    lineReader.pCurrent = lineReader.pMem + reached;
    return records;
}

bool XLineReaderDA::isBinaryData(const char *data, std::uint64_t size)
{
    return data != nullptr && looksBinary(reinterpret_cast<const unsigned char *>(data), size);
}

std::uint64_t XLineReaderDA::create_internal_line_infos()
{
    giveBackRecords(arLines);
    arLines = createLineInfos(true, nullptr);
    indexed = true;
    longestLineCache.store(0);
    return arLines.size();
}

void XLineReaderDA::seekHome()
{
    lineReader.seekHome();
    lineCount = 0;
    wrapCount = 0;
    wrappedUTF8Extended = false;
}

void XLineReaderDA::closeFile()
{
    if (fromFile.load())
        releaseFile();
}

bool XLineReaderDA::isOpen() const
{
    return fromFile.load() ? isFileOpen() : true;
}

const char *XLineReaderDA::getMemory() const
{
    return (fromFile.load() && isFileOpen()) ? lineReader.getMemory() : nullptr;
}

std::uint64_t XLineReaderDA::countAllBytes() const
{
    if (!fromFile.load() || !isFileOpen())
        return 0;
    return fileRead ? fileBytes->length() : fileMapper.length();
}

const XLineInfo &XLineReaderDA::lineInfoAt(std::uint64_t index) const
{
    return index < arLines.size() ? arLines[index] : defaultRecord();
}

bool XLineReaderDA::checkRecord(const XLineInfo &li, const char *msgA, const char *msgB, bool withRecord) const
{
    if (li.posMemory < 0 || !lineReader.isValidPos(std::uint64_t(li.posMemory))) {
        logError(msgA, li.posMemory);
        return false;
    }
    const std::uint64_t last = std::uint64_t(li.posMemory) + li.len - 1;
    if (!lineReader.isValidPos(last)) {
        logError(msgB, last, lineReader.length());
        if (withRecord)
            logError("li:$", li.toString());
        return false;
    }
    if (fromFile.load() && !isFileOpen()) {
        logError("XLineReaderDA::lineAt, file <$> is closed", fileName);
        return false;
    }
    return true;
}

bool XLineReaderDA::copyOut(const XLineInfo &li, const char *what) const
{
    if (lineReader.faulted())
        return false;
    if (li.len > std::uint32_t(INT32_MAX)) {
        logError("$, record too long for a text, $ bytes", what, li.len);
        return false;
    }
    m_bytes.resize(int(li.len));
    char *dst = m_bytes.data();
    const char *src = lineReader.pMem + li.posMemory;
    const std::uint32_t n = li.len;
    if (!lineReader.readBlock([&] { std::memcpy(dst, src, n); })) {
        logError("$, the mapped data became unreadable (file truncated?), file <$>", what, fileName);
        lineReader.m_faulted = true;
        return false;
    }
    return true;
}

bool XLineReaderDA::readBytes(std::int64_t pos, std::uint64_t len, QByteArray &out) const
{
    if (len == 0) {
        out.clear();
        return true;
    }
    if (pos < 0 || len > std::uint64_t(INT32_MAX) || !lineReader.isValidPos(std::uint64_t(pos))
        || !lineReader.isValidPos(std::uint64_t(pos) + len - 1) || (fromFile.load() && !isFileOpen()))
        return false;
    out.resize(int(len)); // keeps the buffer of an earlier, longer read
    char *dst = out.data();
    const char *src = lineReader.pMem + pos;
    return readData([&] { std::memcpy(dst, src, std::size_t(len)); });
}

QString XLineReaderDA::lineAt(const XLineInfo &li) const
{
    if (li.len == 0)
        return QString();
    if (!checkRecord(li, "XLineReaderDA::lineAt, !lineReader.isValidPos(li.posMemory), pos:$",
            "XLineReaderDA::lineAt,B, !lineReader.isValidPos(li.posMemory), pos:$, get_max pos:$", true))
        return QString();
    if (!copyOut(li, "XLineReaderDA::lineAt"))
        return QString();
    return QString::fromUtf8(m_bytes.constData(), m_bytes.size());
}

QString XLineReaderDA::lineAt(std::uint64_t index) const
{
    if (index >= arLines.size()) {
        logError("XLineReaderDA::lineAt, index:$, allowed range:0-$", index, std::uint64_t(arLines.size()));
        return QString();
    }
    const XLineInfo &li = arLines[index];
    if (li.len == 0)
        return QString();
    if (!checkRecord(li, "XLineReaderDA::lineAt, !lineReader.isValidPos(li.posMemory), pos:$",
            "XLineReaderDA::lineAt,B, !lineReader.isValidPos(li.posMemory), pos:$, get_max pos:$", false))
        return QString();
    if (!copyOut(li, "XLineReaderDA::lineAt"))
        return QString();
    if (!binaryFile.load())
        return QString::fromUtf8(m_bytes.constData(), m_bytes.size());
    return binaryDisplayText(m_bytes);
}

QString XLineReaderDA::binaryDisplayText(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *out++ = (b >= 0x20 && b <= 0x7F) ? QChar(b) : QChar('.');
    }
    return text;
}

namespace {

// The first record in index order whose closed range holds pos. Records of an
// index are in file order and ranges of neighbours touch, so a binary search
// finds the candidate and a step back finds an earlier one that also holds it.
const XLineInfo *findRecord(const std::vector<XLineInfo> &lines, std::int64_t pos)
{
    if (pos < 0 || lines.empty())
        return nullptr;
    auto it = std::upper_bound(lines.begin(), lines.end(), pos,
        [](std::int64_t p, const XLineInfo &li) { return p < li.posMemory; });
    if (it == lines.begin())
        return nullptr;
    --it;
    // Walk back over earlier records whose closed range still reaches pos
    // (a piece of a wrapped line ends where the next begins).
    while (it != lines.begin() && (it - 1)->isInRange(std::uint64_t(pos)))
        --it;
    if (it->isInRange(std::uint64_t(pos)))
        return &*it;
    return nullptr;
}

} // namespace

QString XLineReaderDA::lineAtRamPos(std::int64_t pos) const
{
    const XLineInfo *li = findRecord(arLines, pos);
    return li ? lineAt(*li) : QString();
}

XLineInfo XLineReaderDA::lineInfoAtRamPos(std::int64_t pos) const
{
    const XLineInfo *li = findRecord(arLines, pos);
    return li ? *li : XLineInfo();
}

std::int64_t XLineReaderDA::lineIndexAtRamPos(std::int64_t pos) const
{
    const XLineInfo *li = findRecord(arLines, pos);
    return li ? std::int64_t(li - arLines.data()) : -1;
}

const char *XLineReaderDA::cStringAt(const XLineInfo &li) const
{
    m_cString.clear();
    if (li.len == 0)
        return m_cString.constData();
    if (!checkRecord(li, "XLineReaderDA::cStringAt, !lineReader.isValidPos(li.posMemory), pos:$",
            "XLineReaderDA::cStringAt,C, !lineReader.isValidPos(li.posMemory), pos:$, get_max pos:$", false))
        return m_cString.constData();
    if (!copyOut(li, "XLineReaderDA::cStringAt"))
        return m_cString.constData();
    const int nul = m_bytes.indexOf('\0');
    m_cString = nul < 0 ? m_bytes : m_bytes.left(nul);
    return m_cString.constData();
}

QString XLineReaderDA::midString(std::uint64_t start, std::uint64_t end) const
{
    if (fromFile.load() && !isFileOpen()) {
        logError("XLineReaderDA::midString, file <$> is closed", fileName);
        return QString();
    }
    return lineReader.midString(start, end);
}

std::uint64_t XLineReaderDA::longestLine() const
{
    std::uint64_t cached = longestLineCache.load();
    if (cached == 0) {
        for (const XLineInfo &li : arLines)
            cached = std::max<std::uint64_t>(cached, li.len);
        longestLineCache.store(cached);
    }
    return cached;
}

std::int64_t XLineReaderDA::file_to_screen(std::uint64_t index) const
{
    if (index >= arLines.size()) {
        logError("XLineReaderDA::file_to_screen, range problem, index >= arLines.size(), $ >=$", index,
                 std::uint64_t(arLines.size()));
        return -1;
    }
    // Physical line numbers never fall and grow by one per line, so the
    // number of increases up to index is the difference to the first record.
    return std::int64_t(arLines[index].lineNr - arLines.front().lineNr);
}

QString XLineReaderDA::toString(bool detailed) const
{
    if (fileName.isEmpty())
        return QStringLiteral("file ???");
    if (fromFile.load() && !isFileOpen())
        return QStringLiteral("not open (XLineReaderDA)");
    if (!detailed)
        return xformat("lines:$", std::uint64_t(arLines.size()));
    std::uint64_t consumed = 0;
    std::uint64_t text = 0;
    for (const XLineInfo &li : arLines) {
        consumed += li.lenConsumed;
        text += li.len;
    }
    return xformat("lines:$, bytesTotal:$, bytesInLines:$, longestLine:$", std::uint64_t(arLines.size()),
                   format1000(std::int64_t(consumed)), format1000(std::int64_t(text)), longestLine());
}

} // namespace qel
