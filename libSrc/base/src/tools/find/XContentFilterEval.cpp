// Evaluation of a compiled content query over a file indexed by the
// random-access line reader: per paragraph, per sentence or over the whole
// file, read left to right without precedence.

#include "qel/find/XContentFilter.h"

#include "qel/Logger.h"
#include "qel/XDelimiter.h"
#include "qel/XLineIndexControl.h"
#include "qel/XLineInfo.h"
#include "qel/XLineReaderDA.h"

#include "tools/find/ByteNeedle_p.h"
#include "tools/find/ByteRegEx.h"

#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>

namespace qel {
namespace find {

namespace {

std::atomic<std::uint64_t> g_markCap{1000000};
std::atomic<bool> g_fastPaths{true};

// Paragraphs longer than this are searched in windows of about this size:
// one text of a paragraph costs three times its length in memory, and a
// Qt string holds at most 2^30 characters.
constexpr std::uint64_t kMaxWindow = std::uint64_t(256) << 20;
std::atomic<std::uint64_t> g_window{std::uint64_t(64) << 20};
// How far a regular expression's text reaches past its window.
constexpr std::int64_t kRegExAhead = 64 * 1024;

enum class UnitStep { Search, Pass, Stop };

constexpr std::int64_t NO_POS = std::numeric_limits<std::int64_t>::max();

// Lets a stop reach a walk through a file of many GiB: the control is looked
// at once the walk's position has moved the control's interval (4 MiB) on,
// and the position counts into the control's progress. Once stopped it stays
// stopped. Without a control a walk pays one compare per step.
class StopPoll
{
public:
    explicit StopPoll(XLineIndexControl *control)
        : control(control), next(control ? 0 : NO_POS),
          step(control ? std::int64_t(std::max<std::uint64_t>(control->interval, 1)) : NO_POS)
    {
    }

    bool isActive() const { return control != nullptr; }
    // Bytes between two looks.
    std::int64_t interval() const { return step; }

    // True when the walk is to end.
    bool at(std::int64_t pos) { return pos >= next && check(pos); }

    bool check(std::int64_t pos)
    {
        if (!control)
            return false;
        control->reached(std::uint64_t(std::max<std::int64_t>(pos, 0)));
        if (control->isCancelled()) {
            next = std::numeric_limits<std::int64_t>::min();
            return true;
        }
        next = pos + step;
        return false;
    }

private:
    XLineIndexControl *control;
    std::int64_t next;
    std::int64_t step;
};

// `search(from, to)` over [from, size), a stretch of the poll's interval at a
// time when the poll is active: each stretch's `to` reaches `reach` bytes
// further, so a hit that starts in a stretch lies whole in it. The first
// position found, NO_POS when none or when the poll stopped.
template <typename Search>
std::int64_t searchStretches(StopPoll &poll, std::int64_t from, std::int64_t size, std::int64_t reach, Search search)
{
    if (!poll.isActive())
        return from < size ? search(from, size) : NO_POS;
    const std::int64_t step = poll.interval();
    for (std::int64_t f = from; f < size; f += step) {
        if (poll.check(f))
            return NO_POS;
        const std::int64_t at = search(f, std::min(size, f + step + reach));
        if (at != NO_POS)
            return at;
    }
    return NO_POS;
}

// Walks a unit's UTF-16 text forward and gives, for increasing indexes m, the
// same byte counts as XLineInfo::get_UTF8_Bytes_CountFromString(s, 0, m)
// without counting from the start each time. A prefix that ends between the
// two halves of a pair counts the high half as one byte (as a lone one), so
// crossing such a cut later adds the two bytes the pair has beyond that.
class Utf8Counter
{
public:
    explicit Utf8Counter(const QString &text)
        : p(reinterpret_cast<const ushort *>(text.constData())), n(text.size())
    {
    }

    std::int64_t bytesTo(int m)
    {
        while (at < m) {
            const ushort u = p[at];
            if (u < 0x80) {
                bytes += 1;
            } else if (u < 0x800) {
                bytes += 2;
            } else if (QChar::isHighSurrogate(u)) {
                if (at + 1 < n && QChar::isLowSurrogate(p[at + 1])) {
                    if (at + 1 < m) {
                        bytes += 4;
                        ++at;
                    } else {
                        // The prefix stops inside the pair.
                        bytes += 1;
                        split = true;
                    }
                } else {
                    bytes += 1;
                }
            } else if (QChar::isLowSurrogate(u)) {
                if (split) {
                    bytes += 3; // the pair now counts 4 in all
                    split = false;
                } else {
                    bytes += 1;
                }
            } else {
                bytes += 3;
            }
            ++at;
        }
        return bytes;
    }

private:
    const ushort *p;
    int n;
    int at = 0;
    std::int64_t bytes = 0;
    bool split = false;
};

// A unit's text and, when its bytes are not plain valid UTF-8, where each
// UTF-16 index of the text starts in those bytes. The library decoder turns
// every invalid byte into a replacement character of three UTF-8 bytes and
// drops a byte-order mark at the start of each text; here a replacement
// character stands for the one byte it replaced and U+FEFF keeps its three,
// so that marks point at the bytes that hold the hit.
struct UnitText
{
    QString text;
    std::vector<std::uint32_t> at; // empty: the text is the faithful decoding
};

bool startsWithBomBytes(const char *p, std::int64_t n)
{
    return n >= 3 && static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB
        && static_cast<unsigned char>(p[2]) == 0xBF;
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF);
// every byte that does not belong to a valid sequence is one U+FFFD.
void decodeExact(const unsigned char *s, std::uint32_t n, UnitText &out)
{
    out.text.resize(int(n));
    out.at.resize(std::size_t(n) + 1);
    ushort *t = reinterpret_cast<ushort *>(out.text.data());
    std::uint32_t *at = out.at.data();
    std::uint32_t i = 0;
    int k = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            at[k] = i;
            t[k++] = c;
            ++i;
            continue;
        }
        const std::uint32_t len = strictUtf8Length(s, i, n);
        const bool valid = len != 0;
        std::uint32_t cp = c & (0xFF >> (len + 1));
        for (std::uint32_t j = 1; j < len; ++j)
            cp = (cp << 6) | (s[i + j] & 0x3F);
        if (!valid) {
            at[k] = i;
            t[k++] = 0xFFFD;
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // The low half sits one byte in, as a prefix that ends inside
            // the pair is counted elsewhere.
            at[k] = i;
            t[k++] = QChar::highSurrogate(cp);
            at[k] = i + 1;
            t[k++] = QChar::lowSurrogate(cp);
        } else {
            at[k] = i;
            t[k++] = ushort(cp);
        }
        i += len;
    }
    at[k] = n;
    out.text.resize(k);
    out.at.resize(std::size_t(k) + 1);
}

// Whether every byte is below 0x80.
bool isAscii(const char *p, int n)
{
    unsigned char any = 0;
    for (int i = 0; i < n; ++i)
        any |= static_cast<unsigned char>(p[i]);
    return any < 0x80;
}

void decodeUnit(const QByteArray &bytes, UnitText &out)
{
    out.at.clear();
    const int n = bytes.size();
    if (isAscii(bytes.constData(), n)) {
        // The decoding of ASCII is its bytes widened, written into the
        // text's own storage (kept from the last unit when no one shares it).
        out.text.resize(n);
        const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
        QChar *text = out.text.data();
        for (int i = 0; i < n; ++i)
            text[i] = QChar(ushort(in[i]));
        return;
    }
    if (!startsWithBomBytes(bytes.constData(), bytes.size())) {
        out.text = QString::fromUtf8(bytes.constData(), bytes.size());
        // Valid UTF-8 decodes without replacement characters (one that the
        // file holds itself only costs the exact decoding below).
        if (!out.text.contains(QChar(0xFFFD)))
            return;
    }
    decodeExact(reinterpret_cast<const unsigned char *>(bytes.constData()), std::uint32_t(bytes.size()), out);
}

// A stretch of a unit's text with, when the text is not the faithful
// decoding, the byte offset table from its first index on.
struct UnitView
{
    const QString &text;
    const std::uint32_t *at; // null: count from the text
};

// Byte counts of prefixes of a view, for increasing indexes.
class Offsets
{
public:
    explicit Offsets(const UnitView &view) : counter(view.text), text(view.text), at(view.at) {}

    std::int64_t bytesTo(int m) { return at ? std::int64_t(at[m]) - std::int64_t(at[0]) : counter.bytesTo(m); }

    // The bytes of the file that the characters [m, e) stand for, given their
    // UTF-8 length: a replacement character for an invalid byte is one byte.
    std::int64_t sourceBytes(int m, int e, std::int64_t utf8Bytes) const
    {
        if (!at)
            return utf8Bytes;
        for (int i = m; i < e; ++i) {
            if (text.at(i).unicode() == 0xFFFD && at[i + 1] - at[i] == 1)
                utf8Bytes -= 2;
        }
        return utf8Bytes;
    }

private:
    Utf8Counter counter;
    const QString &text;
    const std::uint32_t *at;
};

std::uint64_t collectLimit(const XSymbol &symbol)
{
    return std::max<std::uint64_t>(g_markCap.load(std::memory_order_relaxed), symbol.countMinimum);
}

// The accepted occurrences of one term in one unit of text, as hit marks at
// the unit's base offset; empty when fewer than the minimum count were found.
XRamLayer searchTerm(const XSymbol &symbol, const UnitView &view, std::int64_t base, std::uint64_t minimum,
                     std::uint64_t limit)
{
    XRamLayer found;
    const QString &text = view.text;
    const Qt::CaseSensitivity cs = symbol.ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString &term = symbol.text;
    const int termChars = term.size();
    const std::int64_t termBytes = XLineInfo::countBytes(term);
    Offsets offsets(view);
    int m = text.indexOf(term, 0, cs);
    while (m >= 0) {
        if (!symbol.wholeWord || XDelimiter::isWord(text, m, m + termChars - 1, XDelimiter::sDelimAll)) {
            const std::int64_t start = base + offsets.bytesTo(m);
            found.arMarkRam.emplace_back(start, start + offsets.sourceBytes(m, std::min(m + termChars, text.size()), termBytes),
                                         XRam::CATEGORY_SEARCH);
            if (found.arMarkRam.size() >= limit)
                break;
        }
        if (m >= text.size())
            break;
        m = text.indexOf(term, m + 1, cs);
    }
    if (minimum > 0 && found.arMarkRam.size() < minimum)
        found.arMarkRam.clear();
    return found;
}

// Every match of a regular expression in a view (a global match, empty
// matches included), up to `cap` marks.
XRamLayer searchRegEx(const QRegularExpression &regEx, const UnitView &view, std::int64_t base, std::uint64_t cap)
{
    XRamLayer found;
    Offsets offsets(view);
    QRegularExpressionMatchIterator it = regEx.globalMatch(view.text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int m = match.capturedStart(0);
        if (m < 0)
            continue;
        const std::int64_t start = base + offsets.bytesTo(m);
        const std::int64_t bytes = offsets.sourceBytes(m, match.capturedEnd(0), XLineInfo::countBytes(match.captured(0)));
        found.arMarkRam.emplace_back(start, start + bytes, XRam::CATEGORY_SEARCH);
        if (found.arMarkRam.size() >= cap)
            break;
    }
    return found;
}

bool hasNegation(const std::vector<XSymbol> &symbols)
{
    return std::any_of(symbols.begin(), symbols.end(), [](const XSymbol &s) { return s.is_op_NOT(); });
}

// Skips up to and including the next closing bracket, one under the cursor
// included, so that the enclosing level goes on after a failed group.
void skipFailedGroup(XContentFilter &filter)
{
    while (filter.has_more_symbols()) {
        if (filter.next_symbol().isBracketClose())
            return;
    }
}

// Only a byte-order mark at the very start of the file is no text.
bool startsWithBom(const XLineReaderDA &reader)
{
    const char *mem = reader.getMemory();
    if (mem == nullptr || reader.getMemorySize() < 3)
        return false;
    char head[3] = {0, 0, 0};
    if (!reader.readData([&] { std::memcpy(head, mem, 3); }))
        return false;
    return startsWithBomBytes(head, 3);
}

// Candidate positions of every term's bytes in the mapped file, searched
// lazily from a unit's start; a unit before the nearest candidate cannot hold
// a hit of any term.
// A term's needle, made once per thread and term: a search looks at many
// thousands of files with the same few terms.
std::shared_ptr<const ByteNeedle> cachedNeedle(const QString &term, bool ignoreCase)
{
    struct Cached
    {
        QString term;
        bool ignoreCase;
        std::shared_ptr<const ByteNeedle> needle;
    };
    thread_local std::vector<Cached> t_cache;
    for (const Cached &c : t_cache) {
        if (c.ignoreCase == ignoreCase && c.term == term)
            return c.needle;
    }
    if (t_cache.size() >= 64)
        t_cache.clear(); // whoever holds a needle keeps it
    t_cache.push_back(Cached{term, ignoreCase, std::make_shared<const ByteNeedle>(ByteNeedle::forTerm(term, ignoreCase))});
    return t_cache.back().needle;
}

class CandidateSkipper
{
public:
    CandidateSkipper(const XLineReaderDA &reader, const std::vector<XSymbol> &symbols, StopPoll &poll)
        : reader(reader), poll(poll)
    {
        mem = reader.getMemory();
        size = std::int64_t(reader.getMemorySize());
        if (mem == nullptr || size <= 0)
            return;
        needleOf.assign(symbols.size(), -1);
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            const XSymbol &s = symbols[i];
            if (!s.isFind())
                continue;
            std::shared_ptr<const ByteNeedle> needle = cachedNeedle(s.text, s.ignoreCase);
            if (!needle->usable())
                return; // one term that cannot be looked for in bytes: no skipping
            needleOf[i] = int(needles.size());
            needles.push_back(std::move(needle));
        }
        next.assign(needles.size(), -1);
        active = !needles.empty();
    }

    bool isActive() const { return active; }

    // The needle of the symbol at `symbolIndex`, -1 when it has none.
    int needleFor(std::size_t symbolIndex) const
    {
        return active && symbolIndex < needleOf.size() ? needleOf[symbolIndex] : -1;
    }

    // The first candidate of term t that starts at or after from, NO_POS when none.
    std::int64_t nextFor(std::size_t t, std::int64_t from)
    {
        if (next[t] == NO_POS || next[t] >= from)
            return next[t];
        std::int64_t found = NO_POS;
        const ByteNeedle &needle = *needles[t];
        const char *base = mem;
        const std::int64_t reach = std::int64_t(needle.bytes().size()) - 1;
        if (!reader.readData([&] {
                found = searchStretches(poll, from, size, reach,
                                        [&](std::int64_t f, std::int64_t to) { return needle.find(base, to, f); });
            }))
            found = NO_POS; // the reader is faulted now; the walk ends on it
        next[t] = found;
        return found;
    }

    // Whether a candidate of any term starts in [from, to).
    bool anyIn(std::int64_t from, std::int64_t to)
    {
        for (std::size_t t = 0; t < needles.size(); ++t) {
            if (nextFor(t, from) < to)
                return true;
        }
        return false;
    }

    // Whether a candidate of term t starts in [from, to).
    bool termIn(std::size_t t, std::int64_t from, std::int64_t to) { return nextFor(t, from) < to; }

    bool exhausted(std::int64_t from)
    {
        for (std::size_t t = 0; t < needles.size(); ++t) {
            if (nextFor(t, from) != NO_POS)
                return false;
        }
        return true;
    }

private:
    const XLineReaderDA &reader;
    StopPoll &poll; // a stop reads as "no more candidates"
    const char *mem = nullptr;
    std::int64_t size = 0;
    std::vector<std::shared_ptr<const ByteNeedle>> needles;
    std::vector<int> needleOf;
    std::vector<std::int64_t> next;
    bool active = false;
};

// The next position of one byte in the reader's data, searched lazily from
// a unit's start.
class RequiredByte
{
public:
    RequiredByte(const XLineReaderDA &reader, int byte, StopPoll &poll) : reader(reader), poll(poll), byte(byte)
    {
        mem = reader.getMemory();
        size = std::int64_t(reader.getMemorySize());
        if (mem == nullptr || size <= 0)
            this->byte = -1;
    }

    bool isActive() const { return byte >= 0; }

    // The first position at or after from, NO_POS when none (or unreadable).
    std::int64_t next(std::int64_t from)
    {
        if (found == NO_POS || found >= from)
            return found;
        found = NO_POS;
        std::int64_t at = NO_POS;
        if (!reader.readData([&] {
                at = searchStretches(poll, from, size, 0, [&](std::int64_t f, std::int64_t to) {
                    const void *p = std::memchr(mem + f, byte, std::size_t(to - f));
                    return p ? static_cast<const char *>(p) - mem : NO_POS;
                });
            }))
            return found;
        found = at;
        return found;
    }

private:
    const XLineReaderDA &reader;
    StopPoll &poll; // a stop reads as "not found"
    int byte;
    const char *mem = nullptr;
    std::int64_t size = 0;
    std::int64_t found = -1;
};

// Appends a unit's marks to the file's result up to the cap; false once the
// cap is reached (logged once), which ends the walk: the file matches.
bool appendCapped(XRamLayer &result, const XRamLayer &unitMarks, const XLineReaderDA &reader)
{
    const std::uint64_t cap = g_markCap.load(std::memory_order_relaxed);
    const std::uint64_t room = cap > result.arMarkRam.size() ? cap - result.arMarkRam.size() : 0;
    if (unitMarks.arMarkRam.size() < room) {
        result.add_ram_layer(unitMarks);
        return true;
    }
    result.arMarkRam.insert(result.arMarkRam.end(), unitMarks.arMarkRam.begin(),
                            unitMarks.arMarkRam.begin() + std::ptrdiff_t(room));
    logWarn("XContentFilter::find, $ marks reached, further hits are not stored, file <$>", cap, reader.getFile());
    return false;
}

// A file that could not be read to the end is no match, whatever was found
// before the fault: its marks may point past the file's new end.
void settleFaults(XRamLayer &result, const XLineReaderDA &reader)
{
    result.binaryFile = reader.isBinaryFile();
    if (!reader.isFaulted() && !result.faulted)
        return;
    result.clear();
    result.faulted = true;
    result.partial = false;
    logWarn("XContentFilter::find, file <$> became unreadable while it was searched (truncated?), not counted as "
            "a match",
            reader.getFile());
}

// One physical line: its display records and its text bytes.
struct PhysicalLine
{
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::int64_t pos = 0;      // first byte of the text
    std::int64_t len = 0;      // text bytes, the line feed left out
    std::int64_t consumed = 0; // bytes up to the next physical line
};

PhysicalLine paragraphAt(const std::vector<XLineInfo> &lines, std::uint64_t index)
{
    PhysicalLine p;
    p.first = p.last = index;
    if (index >= lines.size())
        return p;
    const XLineInfo &first = lines[index];
    std::uint64_t last = index;
    while (last + 1 < lines.size() && lines[last + 1].lineNr <= first.lineNr)
        ++last;
    if (last + 1 < lines.size())
        p.consumed = lines[last + 1].posMemory - first.posMemory;
    else
        p.consumed = lines[last].posMemory - first.posMemory + std::int64_t(lines[last].lenConsumed);
    // The line feed is left out; a last line without one keeps all its bytes.
    p.len = p.consumed;
    if (p.consumed > 0 && (last + 1 < lines.size() || lines[last].lenConsumed > lines[last].len))
        p.len = p.consumed - 1;
    p.pos = first.posMemory;
    p.last = last;
    return p;
}

XLineInfo unitRecord(std::int64_t pos, std::int64_t len, std::uint64_t lineNr)
{
    const std::int64_t maxLen = std::int64_t(std::numeric_limits<std::uint32_t>::max());
    XLineInfo unit;
    unit.posMemory = pos;
    unit.lineNr = lineNr;
    unit.wrapPart = -1;
    unit.len = std::uint32_t(std::min(len, maxLen));
    unit.lenConsumed = unit.len;
    unit.lineFeed = false;
    return unit;
}

} // namespace

std::uint64_t XContentFilter::markCap()
{
    return g_markCap.load();
}

void XContentFilter::setMarkCap(std::uint64_t cap)
{
    g_markCap.store(std::max<std::uint64_t>(1, cap));
}

bool XContentFilter::fastPaths()
{
    return g_fastPaths.load();
}

void XContentFilter::setFastPaths(bool on)
{
    g_fastPaths.store(on);
}

std::uint64_t XContentFilter::paragraphWindow()
{
    return g_window.load();
}

void XContentFilter::setParagraphWindow(std::uint64_t bytes)
{
    g_window.store(std::min<std::uint64_t>(std::max<std::uint64_t>(bytes, 16), kMaxWindow));
}

std::uint64_t XContentFilter::accumulate_line_info(const XLineReaderDA &reader, std::uint64_t index,
                                                   XLineInfo &paragraph)
{
    paragraph = XLineInfo();
    const std::vector<XLineInfo> &lines = reader.lineInfos();
    if (index >= lines.size())
        return index;
    const PhysicalLine p = paragraphAt(lines, index);
    // A physical line beyond the record's 32-bit lengths keeps the largest
    // lengths it can; the evaluation itself counts such lines in 64 bits.
    const std::int64_t maxLen = std::int64_t(std::numeric_limits<std::uint32_t>::max());
    paragraph.posMemory = p.pos;
    paragraph.lineNr = lines[index].lineNr;
    paragraph.wrapPart = -1;
    paragraph.lenConsumed = std::uint32_t(std::min(p.consumed, maxLen));
    paragraph.len = std::uint32_t(std::min(p.len, maxLen));
    paragraph.lineFeed = lines[p.last].lineFeed;
    return p.last;
}

namespace {

// Cuts a unit after every sentence mark; `charStarts` (when given) receives
// the index in the text where each sentence begins, and one past the end.
std::vector<XLineInfo> cutSentences(const XLineInfo &paragraph, const UnitView &view, std::vector<int> *charStarts)
{
    std::vector<XLineInfo> sentences;
    const QString &text = view.text;
    const QString &marks = XDelimiter::sDelimAll_Sentence;
    std::int64_t pos = paragraph.posMemory;
    Offsets offsets(view);
    std::int64_t startBytes = 0;
    int begin = 0;
    auto close = [&](int endIndex) {
        const std::int64_t endBytes = offsets.bytesTo(endIndex);
        XLineInfo sentence;
        sentence.posMemory = pos;
        sentence.len = std::uint32_t(endBytes - startBytes);
        sentence.lenConsumed = sentence.len;
        sentence.lineNr = 0;
        sentence.wrapPart = -1;
        sentence.lineFeed = false;
        sentences.push_back(sentence);
        if (charStarts)
            charStarts->push_back(begin);
        pos += endBytes - startBytes;
        startBytes = endBytes;
        begin = endIndex;
    };
    for (int i = 0; i < text.size(); ++i) {
        if (marks.contains(text.at(i)))
            close(i + 1);
    }
    if (begin < text.size())
        close(text.size());
    if (charStarts)
        charStarts->push_back(text.size());
    return sentences;
}

enum class OperatorStep { Next, GroupEnds };

// The operators of the left-to-right walk, the same in every scope: `|` ends
// the group once it has marks, `&` ends it when the left side has none.
OperatorStep applyOperator(XContentFilter &filter, const XSymbol &symbol, const XRamLayer &result, bool &fresh,
    bool &andPending, bool &notPending)
{
    ++filter.index;
    switch (symbol.type) {
    case XSymbol::OP_OR:
        andPending = false;
        if (result.isValid()) {
            filter.eat_symbols_to_close_bracket();
            return OperatorStep::GroupEnds;
        }
        fresh = true;
        break;
    case XSymbol::OP_AND:
        fresh = false;
        andPending = true;
        if (!result.isValid()) {
            filter.eat_symbols_to_close_bracket();
            return OperatorStep::GroupEnds;
        }
        break;
    case XSymbol::OP_NOT:
        fresh = false;
        notPending = true;
        break;
    default:
        break;
    }
    return OperatorStep::Next;
}

// Adds a term's or group's marks to the unit's. False when the group fails:
// an `&` whose right side found nothing, or a negated term that is present.
// `notMark` is what an absent negated term leaves (nothing in File scope).
bool combineMarks(XContentFilter &filter, XRamLayer &result, const XRamLayer &found, bool fresh, bool andPending,
    bool notPending, const XRam *notMark)
{
    if (!notPending) {
        if (found.isValid()) {
            result.merge_ramLayer(found);
            return true;
        }
        if (!andPending || fresh)
            return true;
    } else {
        if (!found.isValid()) {
            if (notMark)
                result.add_mark(*notMark);
            return true;
        }
        if (!andPending)
            return true;
    }
    result.clear();
    skipFailedGroup(filter);
    return false;
}

// The symbols from the cursor over one paragraph or sentence [start, end);
// `search` gives a term's marks in the unit.
template <typename TermSearch>
XRamLayer evaluateUnit(XContentFilter &filter, std::int64_t start, std::int64_t end, TermSearch &search)
{
    XRamLayer result;
    bool fresh = true;
    bool andPending = false;
    bool notPending = false;

    while (filter.has_more_symbols()) {
        const XSymbol &symbol = filter.current_symbol(0);
        XRamLayer found;
        switch (symbol.type) {
        case XSymbol::BRACKET_OPEN:
            ++filter.index;
            found = evaluateUnit(filter, start, end, search);
            break;
        case XSymbol::BRACKET_CLOSE:
            ++filter.index;
            return result;
        case XSymbol::FIND:
            ++filter.index;
            found = search(symbol);
            break;
        default:
            if (applyOperator(filter, symbol, result, fresh, andPending, notPending) == OperatorStep::GroupEnds)
                return result;
            continue;
        }

        const XRam notMark(start, end, XRam::CATEGORY_SEARCH_NOT);
        if (!combineMarks(filter, result, found, fresh, andPending, notPending, &notMark))
            return result;
        fresh = false;
        andPending = false;
        notPending = false;
    }
    return result;
}

// Reads and decodes the units of one file, reusing its buffers. A failed
// read means the file became unreadable: the walk ends.
// Reads and decodes the units of one file into buffers the thread keeps
// from file to file (a reader made while another is alive, in a nested
// group, has its own). A failed read means the file became unreadable: the
// walk ends.
class UnitReader
{
    struct Storage
    {
        QByteArray bytes;
        UnitText unit;
        bool inUse = false;
    };
    static Storage &threadStorage()
    {
        thread_local Storage storage;
        return storage;
    }
    // Kept between files up to this many bytes.
    static constexpr int kKeep = 1 << 20;

public:
    explicit UnitReader(const XLineReaderDA &reader) : reader(reader)
    {
        Storage &kept = threadStorage();
        if (!kept.inUse) {
            kept.inUse = true;
            store = &kept;
        } else {
            own = std::make_unique<Storage>();
            store = own.get();
        }
    }
    ~UnitReader()
    {
        if (own)
            return;
        if (store->bytes.capacity() > kKeep || store->unit.text.capacity() > kKeep) {
            store->bytes = QByteArray();
            store->unit.text = QString();
            store->unit.at = std::vector<std::uint32_t>();
        }
        store->inUse = false;
    }
    UnitReader(const UnitReader &) = delete;
    UnitReader &operator=(const UnitReader &) = delete;

    bool load(std::int64_t pos, std::int64_t len)
    {
        if (len <= 0 || !reader.readBytes(pos, std::uint64_t(len), store->bytes))
            return false;
        decodeUnit(store->bytes, store->unit);
        return true;
    }

    UnitView view() const
    {
        return UnitView{store->unit.text, store->unit.at.empty() ? nullptr : store->unit.at.data()};
    }
    UnitView view(const QString &part, int from) const
    {
        return UnitView{part, store->unit.at.empty() ? nullptr : store->unit.at.data() + from};
    }
    const QString &text() const { return store->unit.text; }

private:
    const XLineReaderDA &reader;
    std::unique_ptr<Storage> own;
    Storage *store = nullptr;
};

// A paragraph too long to be one text is searched in windows of whole
// display records; a window's text reaches one record further back and far
// enough ahead that a hit starting inside the window is whole, with the
// characters around it for the whole-word test. Each hit belongs to the
// window it starts in.
class Windows
{
public:
    Windows(const std::vector<XLineInfo> &lines, const PhysicalLine &p, std::int64_t textStart, std::uint64_t size)
        : end(textStart + p.len)
    {
        starts.push_back(textStart);
        std::int64_t windowStart = textStart;
        bounds.push_back(0);
        for (std::uint64_t r = p.first + 1; r <= p.last; ++r) {
            const std::int64_t s = lines[r].posMemory;
            if (s <= textStart || s >= end)
                continue;
            starts.push_back(s);
            if (std::uint64_t(s - windowStart) >= size) {
                bounds.push_back(starts.size() - 1);
                windowStart = s;
            }
        }
    }

    std::size_t count() const { return bounds.size(); }
    std::int64_t from(std::size_t w) const { return starts[bounds[w]]; }
    std::int64_t to(std::size_t w) const { return w + 1 < bounds.size() ? starts[bounds[w + 1]] : end; }
    bool isLast(std::size_t w) const { return w + 1 == bounds.size(); }
    // The record before the window, for the character before a hit.
    std::int64_t contextFrom(std::size_t w) const { return bounds[w] > 0 ? starts[bounds[w] - 1] : starts[0]; }
    // The first record start at least `ahead` bytes past the window, or the end.
    std::int64_t contextTo(std::size_t w, std::int64_t ahead) const
    {
        const std::int64_t want = to(w) + ahead;
        auto it = std::lower_bound(starts.begin(), starts.end(), want);
        return it == starts.end() ? end : *it;
    }

private:
    std::vector<std::int64_t> starts; // record starts inside the text, the first at the text's start
    std::vector<std::size_t> bounds;  // index in starts where each window begins
    std::int64_t end;
};

// Whether the text before byte `pos` ends with a sentence mark.
bool endsSentence(const XLineReaderDA &reader, std::int64_t pos)
{
    QByteArray tail;
    const std::int64_t from = std::max<std::int64_t>(0, pos - 3);
    if (!reader.readBytes(from, std::uint64_t(pos - from), tail))
        return false;
    const QString text = QString::fromUtf8(tail);
    return !text.isEmpty() && XDelimiter::sDelimAll_Sentence.contains(text.back());
}

bool ownedBy(const Windows &windows, std::size_t w, std::int64_t start)
{
    return start >= windows.from(w) && (start < windows.to(w) || (windows.isLast(w) && start == windows.to(w)));
}

} // namespace

std::vector<XLineInfo> XContentFilter::create_sentences_from_paragraph(const XLineInfo &paragraph,
                                                                       const QString &text)
{
    return cutSentences(paragraph, UnitView{text, nullptr}, nullptr);
}

XRamLayer XContentFilter::find_in_paragraph(unsigned, const XLineInfo &unit, const QString &text)
{
    const UnitView view{text, nullptr};
    auto search = [&](const XSymbol &symbol) {
        return searchTerm(symbol, view, unit.posMemory, symbol.countMinimum, collectLimit(symbol));
    };
    return evaluateUnit(*this, unit.posMemory, unit.posMemory + std::int64_t(unit.len), search);
}

XRamLayer XContentFilter::find_in_file(unsigned depth, XLineReaderDA &reader)
{
    XRamLayer result;
    result.reader = nullptr;
    result.binaryFile = reader.isBinaryFile();
    bool fresh = true;
    bool andPending = false;
    bool notPending = false;

    const bool skipping = g_fastPaths.load(std::memory_order_relaxed);
    const std::vector<XLineInfo> &lines = reader.lineInfos();
    const bool bom = startsWithBom(reader);
    UnitReader units(reader);
    StopPoll poll(m_control);

    while (has_more_symbols()) {
        const XSymbol &symbol = current_symbol(0);
        XRamLayer found;
        switch (symbol.type) {
        case XSymbol::BRACKET_OPEN:
            ++index;
            found = find_in_file(depth + 4, reader);
            break;
        case XSymbol::BRACKET_CLOSE:
            ++index;
            return result;
        case XSymbol::FIND: {
            ++index;
            const std::uint64_t limit = symbol.countMinimum > 0 ? symbol.countMinimum : collectLimit(symbol);
            std::vector<XSymbol> one(1, symbol);
            CandidateSkipper skipper(reader, one, poll);
            const bool skip = skipping && skipper.isActive();
            for (const XLineInfo &li : lines) {
                std::int64_t pos = li.posMemory;
                std::int64_t len = li.len;
                if (poll.at(pos))
                    break; // stopped: find drops what was found
                if (bom && pos == 0) {
                    pos = 3;
                    len -= 3;
                }
                if (len <= 0)
                    continue;
                if (skip && !skipper.termIn(0, pos, pos + len)) {
                    if (skipper.exhausted(pos))
                        break;
                    continue;
                }
                if (!units.load(pos, len))
                    break;
                const std::uint64_t room = limit - found.arMarkRam.size();
                XRamLayer lineMarks = searchTerm(symbol, units.view(), pos, 0, room);
                found.add_ram_layer(lineMarks);
                if (found.arMarkRam.size() >= limit)
                    break;
            }
            if (reader.isFaulted()) {
                result.clear();
                result.faulted = true;
                index = std::int32_t(arSymbol.size());
                return result;
            }
            if (symbol.countMinimum > 0 && found.arMarkRam.size() < symbol.countMinimum)
                found.clear();
            else if (found.arMarkRam.size() >= g_markCap.load() && symbol.countMinimum == 0)
                logWarn("XContentFilter::find, $ marks reached, further hits are not stored, file <$>",
                        g_markCap.load(), reader.getFile());
            break;
        }
        default:
            if (applyOperator(*this, symbol, result, fresh, andPending, notPending) == OperatorStep::GroupEnds)
                return result;
            continue;
        }

        if (found.faulted) {
            result.clear();
            result.faulted = true;
            return result;
        }
        // An absent negated term adds no mark over a whole file.
        if (!combineMarks(*this, result, found, fresh, andPending, notPending, nullptr))
            return result;
        fresh = false;
        andPending = false;
        notPending = false;
    }
    return result;
}

namespace {

// Walks the paragraphs of a file. `wanted` decides per paragraph (its
// [pos, pos + len)) before anything is read; `unit` gets each paragraph that
// fits one text with its record and view, `longUnit` each longer one. Both
// return false to end the walk, which also ends at a failed read or a stop.
template <typename Wanted, typename Unit, typename LongUnit>
void walkParagraphs(XLineReaderDA &reader, UnitReader &units, StopPoll &poll, Wanted wanted, Unit unit,
                    LongUnit longUnit)
{
    const std::vector<XLineInfo> &lines = reader.lineInfos();
    const bool bom = startsWithBom(reader);
    const std::int64_t window = std::int64_t(g_window.load(std::memory_order_relaxed));
    for (std::uint64_t i = 0; i < lines.size(); ++i) {
        PhysicalLine p = paragraphAt(lines, i);
        i = p.last;
        if (poll.at(p.pos))
            break;
        if (bom && p.pos == 0) {
            p.pos = 3;
            p.len -= 3;
        }
        if (p.len <= 0)
            continue;
        const UnitStep step = wanted(p.pos, p.len);
        if (step == UnitStep::Stop)
            break;
        if (step == UnitStep::Pass)
            continue;
        if (p.len > window) {
            if (!longUnit(p, Windows(lines, p, p.pos, std::uint64_t(window))))
                break;
            continue;
        }
        if (!units.load(p.pos, p.len))
            break;
        if (!unit(unitRecord(p.pos, p.len, lines[p.first].lineNr), units.view()))
            break;
    }
}

// Applies `each` to the sentences of a unit, with their record and view.
template <typename Each>
bool forEachSentence(const XLineInfo &record, const UnitView &view, Each each)
{
    std::vector<int> starts;
    const std::vector<XLineInfo> sentences = cutSentences(record, view, &starts);
    for (std::size_t k = 0; k < sentences.size(); ++k) {
        const QString part = view.text.mid(starts[k], starts[k + 1] - starts[k]);
        const UnitView sentence{part, view.at ? view.at + starts[k] : nullptr};
        if (!each(sentences[k], sentence))
            return false;
    }
    return true;
}

} // namespace

namespace {

// Whether a query without negation may have a hit in the reader's data. The
// query's walk is run once with each term standing for "its bytes occur in
// the file": without negation the walk is monotone in its terms, so when it
// fails there, it fails in every unit. True when that cannot be decided.
bool mayHoldHit(XContentFilter &filter, const XLineReaderDA &reader, StopPoll &poll)
{
    const std::vector<XSymbol> &symbols = filter.arSymbol;
    if (symbols.empty())
        return false;
    if (hasNegation(symbols))
        return true;
    thread_local std::vector<std::shared_ptr<const ByteNeedle>> t_needles; // one file at a time per thread
    std::vector<std::shared_ptr<const ByteNeedle>> &needles = t_needles;
    needles.clear();
    for (const XSymbol &s : symbols) {
        needles.push_back(s.isFind() ? cachedNeedle(s.text, s.ignoreCase) : nullptr);
        if (s.isFind() && !needles.back()->usable())
            return true;
    }
    const char *mem = reader.getMemory();
    const std::int64_t size = std::int64_t(reader.getMemorySize());
    auto present = [&](const XSymbol &symbol) {
        XRamLayer found;
        const ByteNeedle &needle = *needles[std::size_t(&symbol - symbols.data())];
        const std::int64_t reach = std::int64_t(needle.bytes().size()) - 1;
        std::int64_t at = NO_POS;
        if (!reader.readData([&] {
                at = searchStretches(poll, 0, size, reach,
                                     [&](std::int64_t f, std::int64_t to) { return needle.find(mem, to, f); });
            })
            || at != NO_POS)
            found.add_mark(XRam(0, 1, XRam::CATEGORY_SEARCH));
        return found;
    };
    filter.index = 0;
    const bool may = evaluateUnit(filter, 0, size, present).isValid();
    filter.index = 0;
    return may || reader.isFaulted();
}

enum : std::int64_t { kNoMatch = -1, kNotUtf8 = -2, kLongLine = -3, kUnreadable = -4, kStopped = -5, kNextLine = -6 };

// Back to the first byte of the UTF-8 sequence that holds `at`.
std::int64_t characterStart(const char *mem, std::int64_t from, std::int64_t at)
{
    for (int k = 0; k < 3 && at > from && (static_cast<unsigned char>(mem[at]) & 0xC0) == 0x80; ++k)
        --at;
    return at;
}

// A line longer than the window from line start `pos` on, looked at in
// overlapping stretches: every match the indexed path could find in such a
// line is shorter than `span` and lies whole in one stretch. A match that
// starts in the line gives kLongLine (the caller's indexed path searches
// it); a first match past its end, that position; no match up to its end,
// kNextLine with `pos` moved past it.
std::int64_t scanLongLine(const ByteRegEx &form, const XLineReaderDA &reader, std::int64_t &pos,
                          std::int64_t span, StopPoll &poll)
{
    const char *mem = reader.getMemory();
    const std::int64_t size = std::int64_t(reader.getMemorySize());
    for (std::int64_t from = pos; from < size;) {
        if (poll.check(from))
            return kStopped;
        std::int64_t end = std::min(size, from + 2 * span);
        std::int64_t at = kNotUtf8;
        const void *lf = nullptr;
        if (!reader.readData([&] {
                if (end < size)
                    end = characterStart(mem, from + 1, end);
                bool checked = false;
                at = form.firstStart(mem + from, std::size_t(end - from), 0, checked);
                const std::int64_t lineTo = at >= 0 ? at : end - from;
                lf = std::memchr(mem + from, '\n', std::size_t(lineTo));
            }))
            return kUnreadable;
        if (at >= 0)
            return lf ? from + at : kLongLine;
        if (at != kNoMatch)
            return kNotUtf8;
        // The line's end must lie in the first half, so that a match that
        // starts just before it lies whole in the stretch too.
        const std::int64_t lineEnd = lf ? static_cast<const char *>(lf) - mem : NO_POS;
        if (lineEnd < from + span || end == size) {
            pos = lineEnd == NO_POS ? size : lineEnd + 1;
            return kNextLine;
        }
        from = characterStart(mem, from + 1, from + span);
    }
    pos = size;
    return kNextLine;
}

// Where the first match of a pattern that matches anywhere starts from line
// start `pos` on, looked for over whole lines a stretch of about the poll's
// interval at a time, so that a stop is seen between stretches: a line that
// lies whole in a stretch sees the same bytes around it as in the file, so
// no line before the match found can match. A line longer than the window
// that holds a match gives kLongLine (the caller's indexed path searches
// such lines); otherwise a position or one of the codes above.
std::int64_t firstStartInStretches(const ByteRegEx &form, const XLineReaderDA &reader, std::int64_t pos,
                                   std::int64_t window, bool bom, StopPoll &poll)
{
    const char *mem = reader.getMemory();
    const std::int64_t size = std::int64_t(reader.getMemorySize());
    const std::int64_t step = std::min(poll.interval(), window);
    // The longest text the indexed path matches in one piece of a long line:
    // a window with a record before it and the look ahead after it.
    const std::int64_t span = window + kRegExAhead + 3 * std::int64_t(std::max<std::uint64_t>(reader.maxLineLength(), 1));
    while (pos < size) {
        if (poll.check(pos))
            return kStopped;
        std::int64_t end = size;
        if (size - pos > step) {
            // The stretch ends after its last line feed; a line longer than
            // the stretch is one stretch when it fits the window.
            const void *lf = nullptr;
            const std::int64_t longest = std::min(size - pos, window + 1 + (bom && pos == 0 ? 3 : 0));
            if (!reader.readData([&] {
                    lf = memrchr(mem + pos, '\n', std::size_t(step));
                    if (!lf)
                        lf = std::memchr(mem + pos + step, '\n', std::size_t(longest - step));
                }))
                return kUnreadable;
            if (lf) {
                end = static_cast<const char *>(lf) - mem + 1;
            } else if (pos + longest < size) {
                const std::int64_t at = scanLongLine(form, reader, pos, span, poll);
                if (at != kNextLine)
                    return at;
                continue;
            }
        }
        bool checked = false;
        std::int64_t at = kNotUtf8;
        if (!reader.readData([&] { at = form.firstStart(mem + pos, std::size_t(end - pos), 0, checked); }))
            return kUnreadable;
        if (at >= 0)
            return pos + at;
        if (at != kNoMatch)
            return kNotUtf8;
        pos = end;
    }
    return kNoMatch;
}

// A regular expression over the paragraphs of a file without its index:
// each physical line straight from the bytes, only those holding the byte
// every match needs. False when a line needs what only the index path does
// (a line longer than a window, a failed read):
// the caller then searches the indexed file from the start.
bool matchLinesDirect(const ByteRegEx &form, const XLineReaderDA &reader, XRamLayer &result, StopPoll &poll)
{
    const char *mem = reader.getMemory();
    const std::int64_t size = std::int64_t(reader.getMemorySize());
    if (mem == nullptr || size <= 0)
        return false;
    const std::int64_t window = std::int64_t(g_window.load(std::memory_order_relaxed));
    const std::uint64_t cap = g_markCap.load(std::memory_order_relaxed);
    const bool bom = startsWithBom(reader);
    RequiredByte required(reader, form.requiredByte(), poll);
    QByteArray raw;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    ByteRegEx::ThreadMatch &storage = ByteRegEx::threadStorage();
    std::int64_t pos = 0;
    // Where the pattern allows, one match over the whole file finds the
    // first line that can match (no line before it can): a file without a
    // match costs one pass of the matcher, not one call per line. A byte
    // every match holds is found faster still, so that goes first.
    bool wholeFile = form.matchesAnywhere() && !required.isActive();
    bool checked = false;
    // More than this many bytes from a line's start to its end or to a
    // point in it: the line is longer than the window.
    const std::int64_t longest = window + 4;
    // Moves pos to the start of the line holding `at`; false when that line
    // is too long (or unreadable).
    auto toLineStart = [&](std::int64_t at) {
        const std::int64_t back = std::min(at - pos, longest);
        const void *lf = nullptr;
        if (!reader.readData([&] { lf = memrchr(mem + at - back, '\n', std::size_t(back)); }))
            return false;
        if (lf)
            pos = static_cast<const char *>(lf) - mem + 1;
        return lf != nullptr || at - pos <= longest;
    };
    while (pos < size) {
        if (poll.at(pos))
            return true; // stopped: find drops what was found
        if (wholeFile) {
            std::int64_t at = kNotUtf8;
            if (poll.isActive()) {
                at = firstStartInStretches(form, reader, pos, window, bom, poll);
                if (at == kLongLine || at == kUnreadable)
                    return false;
                if (at == kStopped)
                    return true;
            } else if (!reader.readData([&] { at = form.firstStart(mem, std::size_t(size), std::size_t(pos), checked); })) {
                return false;
            }
            if (at == kNoMatch)
                return true;
            if (at == kNotUtf8) {
                wholeFile = false; // not UTF-8 as a whole: line by line
            } else if (at > pos && !toLineStart(at)) {
                return false;
            }
        }
        if (required.isActive()) {
            const std::int64_t at = required.next(pos);
            if (at == NO_POS)
                return !reader.isFaulted(); // also at a stop: find drops the result
            if (at > pos && !toLineStart(at))
                return false;
        }
        // A line longer than the window is the indexed path's: its end is
        // looked for no further than that.
        const void *lf = nullptr;
        const std::int64_t reach = std::min(size - pos, longest);
        if (!reader.readData([&] { lf = std::memchr(mem + pos, '\n', std::size_t(reach)); }))
            return false;
        if (!lf && pos + reach < size)
            return false;
        const std::int64_t end = lf ? static_cast<const char *>(lf) - mem : size;
        std::int64_t from = pos;
        std::int64_t len = end - pos;
        if (bom && from == 0) {
            from = 3;
            len -= 3;
        }
        pos = end + 1;
        if (len <= 0)
            continue;
        if (len > window || !reader.readBytes(from, std::uint64_t(len), raw))
            return false;
        if (form.matchAll(storage, raw.constData(), std::size_t(raw.size()), cap, spans) == ByteRegEx::Outcome::NotUtf8)
            return false;
        if (spans.empty())
            continue;
        XRamLayer marks;
        marks.arMarkRam.reserve(spans.size());
        for (const auto &span : spans)
            marks.arMarkRam.emplace_back(from + std::int64_t(span.first), from + std::int64_t(span.second),
                                         XRam::CATEGORY_SEARCH);
        if (!appendCapped(result, marks, reader))
            return true;
    }
    return true;
}

} // namespace

XRamLayer XContentFilter::find(unsigned depth, XLineReaderDA &reader, XLineIndexControl *control)
{
    // The walks below look at the control through this member while it runs.
    struct Following
    {
        XLineIndexControl *&held;
        ~Following() { held = nullptr; }
    } following{m_control};
    m_control = control;
    StopPoll poll(control);
    auto cutShort = [&] {
        XRamLayer cancelled;
        cancelled.reader = &reader;
        cancelled.partial = true;
        return cancelled;
    };
    // A file opened without its index is indexed here, and only when a hit is
    // possible: most files of a search hold none, and for those the index
    // would cost more than reading them. Without it the evaluation below
    // walks no unit and gives the layer of a file without hits.
    bool judgeBinary = false;
    if (!reader.isIndexed() && reader.getMemory() != nullptr) {
        const bool fast = g_fastPaths.load(std::memory_order_relaxed);
        if (fast && isRegEx && scope != Sentence && byteForm()) {
            XRamLayer direct;
            direct.reader = &reader;
            if (matchLinesDirect(*byteRegEx, reader, direct, poll)) {
                if (control && control->isCancelled())
                    return cutShort();
                const char *mem = reader.getMemory();
                const std::uint64_t size = reader.getMemorySize();
                bool binary = false;
                if (reader.readData([&] { binary = XLineReaderDA::isBinaryData(mem, size); })) {
                    direct.binaryFile = binary;
                    return direct;
                }
            }
        }
        bool may = !fast;
        if (fast && isRegEx) {
            const ByteRegEx *form = byteForm();
            RequiredByte required(reader, form ? form->requiredByte() : -1, poll);
            may = !required.isActive() || required.next(0) != NO_POS || reader.isFaulted();
        } else if (fast) {
            may = mayHoldHit(*this, reader, poll);
        }
        if (may) {
            // What is left of the file's bytes counts half for the index
            // build and half for the evaluation.
            if (control)
                control->startPass(0.5);
            reader.seekHome();
            if (control)
                reader.re_load(reader.maxLineLength(), control);
            else
                reader.create_internal_line_infos();
        }
        if (control && control->isCancelled())
            return cutShort();
        judgeBinary = !may;
    }
    if (control)
        control->startPass(1.0);
    XRamLayer layer = evaluate(depth, reader);
    if (control && control->isCancelled())
        return cutShort();
    if (judgeBinary && !layer.faulted) {
        const char *mem = reader.getMemory();
        const std::uint64_t size = reader.getMemorySize();
        bool binary = false;
        if (reader.readData([&] { binary = XLineReaderDA::isBinaryData(mem, size); }))
            layer.binaryFile = binary;
    }
    return layer;
}

XRamLayer XContentFilter::evaluate(unsigned depth, XLineReaderDA &reader)
{
    if (isRegEx)
        return rx_find(depth + 4, reader);
    index = 0;
    if (scope == File) {
        XRamLayer fileResult = find_in_file(depth + 4, reader);
        if (fileResult.arMarkRam.size() > g_markCap.load())
            fileResult.arMarkRam.resize(std::size_t(g_markCap.load()));
        settleFaults(fileResult, reader);
        return fileResult;
    }

    XRamLayer result;
    result.reader = &reader;
    result.idLayer = 0;
    result.enabled = true;
    if (arSymbol.empty()) {
        result.binaryFile = reader.isBinaryFile();
        return result;
    }

    // Without negation only a unit that holds the bytes of a term can give a
    // mark: units before the nearest candidate are passed over undecoded.
    StopPoll poll(m_control);
    CandidateSkipper skipper(reader, arSymbol, poll);
    const bool fast = g_fastPaths.load(std::memory_order_relaxed) && skipper.isActive();
    const bool skipUnits = fast && !hasNegation(arSymbol);
    const bool sentences = scope == Sentence;
    UnitReader units(reader);

    auto evaluate = [&](const XLineInfo &unit, const UnitView &view) {
        auto search = [&](const XSymbol &symbol) {
            return searchTerm(symbol, view, unit.posMemory, symbol.countMinimum, collectLimit(symbol));
        };
        index = 0;
        XRamLayer marks = evaluateUnit(*this, unit.posMemory, unit.posMemory + std::int64_t(unit.len), search);
        index = 0;
        return !marks.isValid() || appendCapped(result, marks, reader);
    };

    walkParagraphs(reader, units, poll,
        [&](std::int64_t from, std::int64_t len) {
            if (!skipUnits || skipper.anyIn(from, from + len))
                return UnitStep::Search;
            return skipper.exhausted(from) ? UnitStep::Stop : UnitStep::Pass;
        },
        [&](const XLineInfo &unit, const UnitView &view) {
            if (!sentences)
                return evaluate(unit, view);
            return forEachSentence(unit, view, evaluate);
        },
        [&](const PhysicalLine &p, const Windows &windows) {
            if (sentences) {
                // Sentences are cut per window; one that runs across a
                // window's end is searched as two, and then the file is
                // not fully searched.
                for (std::size_t w = 0; w < windows.count(); ++w) {
                    const std::int64_t a = windows.from(w);
                    const std::int64_t b = windows.to(w);
                    if (poll.at(a))
                        return false;
                    if (!windows.isLast(w) && !endsSentence(reader, b))
                        result.partial = true;
                    if (skipUnits && !skipper.anyIn(a, b)) {
                        if (skipper.exhausted(a))
                            break;
                        continue;
                    }
                    if (!units.load(a, b - a))
                        return false;
                    if (!forEachSentence(unitRecord(a, b - a, 0), units.view(), evaluate))
                        return false;
                }
                return !reader.isFaulted();
            }
            // A term's marks are those a single pass would give: every window
            // that may hold a hit is searched, each hit kept by its window.
            auto search = [&](const XSymbol &symbol) {
                XRamLayer found;
                const std::uint64_t limit = collectLimit(symbol);
                const int needle = fast ? skipper.needleFor(std::size_t(&symbol - arSymbol.data())) : -1;
                const std::int64_t ahead = 3 * std::int64_t(XLineInfo::countBytes(symbol.text)) + 8;
                for (std::size_t w = 0; w < windows.count() && found.arMarkRam.size() < limit; ++w) {
                    if (poll.at(windows.from(w)))
                        break;
                    const std::int64_t a = windows.contextFrom(w);
                    const std::int64_t c = windows.contextTo(w, ahead);
                    if (needle >= 0 && !skipper.termIn(std::size_t(needle), windows.from(w), c)) {
                        if (skipper.nextFor(std::size_t(needle), windows.from(w)) == NO_POS)
                            break;
                        continue;
                    }
                    if (!units.load(a, c - a))
                        break;
                    const std::uint64_t room = limit - found.arMarkRam.size();
                    const XRamLayer marks = searchTerm(symbol, units.view(), a, 0,
                        room + std::uint64_t(windows.from(w) - a) + std::uint64_t(c - windows.to(w)) + 1);
                    for (const XRam &m : marks) {
                        if (ownedBy(windows, w, m.start) && found.arMarkRam.size() < limit)
                            found.add_mark(m);
                    }
                }
                if (symbol.countMinimum > 0 && found.arMarkRam.size() < symbol.countMinimum)
                    found.clear();
                return found;
            };
            index = 0;
            XRamLayer marks = evaluateUnit(*this, p.pos, p.pos + p.len, search);
            index = 0;
            return !reader.isFaulted() && (!marks.isValid() || appendCapped(result, marks, reader));
        });
    settleFaults(result, reader);
    return result;
}

XRamLayer XContentFilter::rx_find_in_paragraph(unsigned, const XLineInfo &unit, const QString &text)
{
    return searchRegEx(regEx, UnitView{text, nullptr}, unit.posMemory, g_markCap.load(std::memory_order_relaxed));
}

XRamLayer XContentFilter::rx_find(unsigned, XLineReaderDA &reader)
{
    XRamLayer result;
    result.reader = &reader;
    if (!regEx.isValid()) {
        result.binaryFile = reader.isBinaryFile();
        return result;
    }
    const std::uint64_t cap = g_markCap.load(std::memory_order_relaxed);
    const bool sentences = scope == Sentence;
    UnitReader units(reader);
    auto evaluate = [&](const XLineInfo &unit, const UnitView &view) {
        const XRamLayer marks = searchRegEx(regEx, view, unit.posMemory, cap);
        return !marks.isValid() || appendCapped(result, marks, reader);
    };
    // A paragraph without the byte every match holds is passed over; the
    // others are matched on their bytes (stray bytes as U+FFFD, as the text
    // form sees them); every sentence as text, below.
    const bool fast = g_fastPaths.load(std::memory_order_relaxed);
    const ByteRegEx *form = fast ? byteForm() : nullptr;
    const ByteRegEx *bytes = sentences ? nullptr : form;
    const std::int64_t window = std::int64_t(g_window.load(std::memory_order_relaxed));
    StopPoll poll(m_control);
    RequiredByte required(reader, form ? form->requiredByte() : -1, poll);
    QByteArray raw;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    ByteRegEx::ThreadMatch &storage = ByteRegEx::threadStorage();
    auto onBytes = [&](std::int64_t pos, std::int64_t len) {
        if (required.isActive()) {
            const std::int64_t at = required.next(pos);
            if (at == NO_POS)
                return UnitStep::Stop;
            if (at >= pos + len)
                return UnitStep::Pass;
        }
        if (!bytes || len > window || !reader.readBytes(pos, std::uint64_t(len), raw))
            return UnitStep::Search;
        if (bytes->matchAll(storage, raw.constData(), std::size_t(raw.size()), cap, spans) == ByteRegEx::Outcome::NotUtf8)
            return UnitStep::Search;
        if (spans.empty())
            return UnitStep::Pass;
        XRamLayer marks;
        marks.arMarkRam.reserve(spans.size());
        for (const auto &span : spans)
            marks.arMarkRam.emplace_back(pos + std::int64_t(span.first), pos + std::int64_t(span.second),
                                         XRam::CATEGORY_SEARCH);
        return appendCapped(result, marks, reader) ? UnitStep::Pass : UnitStep::Stop;
    };
    walkParagraphs(reader, units, poll, onBytes,
        [&](const XLineInfo &unit, const UnitView &view) {
            if (!sentences)
                return evaluate(unit, view);
            return forEachSentence(unit, view, evaluate);
        },
        [&](const PhysicalLine &, const Windows &windows) {
            // A match may run across a window's end: what is found is true,
            // what is not found is not proven absent.
            result.partial = true;
            for (std::size_t w = 0; w < windows.count(); ++w) {
                const std::int64_t a = windows.from(w);
                if (poll.at(a))
                    return false;
                const std::int64_t c = sentences ? windows.to(w) : windows.contextTo(w, kRegExAhead);
                if (!units.load(a, c - a))
                    return false;
                if (sentences) {
                    if (!forEachSentence(unitRecord(a, c - a, 0), units.view(), evaluate))
                        return false;
                    continue;
                }
                XRamLayer owned;
                for (const XRam &m : searchRegEx(regEx, units.view(), a, cap)) {
                    if (ownedBy(windows, w, m.start))
                        owned.add_mark(m);
                }
                if (owned.isValid() && !appendCapped(result, owned, reader))
                    return false;
            }
            return true;
        });
    settleFaults(result, reader);
    return result;
}

const ByteRegEx *XContentFilter::byteForm()
{
    if (byteRegEx && !byteRegEx->isFormOf(regEx)) {
        byteRegEx.reset();
        byteRegExTried = false;
    }
    if (!byteRegExTried) {
        byteRegEx = ByteRegEx::compile(regEx);
        byteRegExTried = true;
    }
    return byteRegEx.get();
}

XRamLayer XContentFilter::rx_find_in_file(unsigned, XLineReaderDA &)
{
    logDebug("XContentFilter::find_in_file, actually not supported!");
    return XRamLayer();
}

} // namespace find
} // namespace qel
