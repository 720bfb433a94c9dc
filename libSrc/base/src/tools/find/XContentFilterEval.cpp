// Evaluation of a compiled content query over a file indexed by the
// random-access line reader: per paragraph, per sentence or over the whole
// file, read left to right without precedence.

#include "qel/find/XContentFilter.h"

#include "qel/Logger.h"
#include "qel/SigbusGuard.h"
#include "qel/XDelimiter.h"
#include "qel/XLineInfo.h"
#include "qel/XLineReaderDA.h"

#include "tools/find/ByteNeedle_p.h"

#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

namespace qel {
namespace find {

namespace {

std::atomic<std::uint64_t> g_markCap{1000000};
std::atomic<bool> g_fastPaths{true};

constexpr std::int64_t NO_POS = std::numeric_limits<std::int64_t>::max();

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

std::uint64_t collectLimit(const XSymbol &symbol)
{
    return std::max<std::uint64_t>(g_markCap.load(std::memory_order_relaxed), symbol.countMinimum);
}

// The accepted occurrences of one term in one unit of text, as hit marks at
// the unit's base offset; empty when fewer than the minimum count were found.
XRamLayer searchTerm(const XSymbol &symbol, const QString &text, std::int64_t base, std::uint64_t minimum,
                     std::uint64_t limit)
{
    XRamLayer found;
    const Qt::CaseSensitivity cs = symbol.ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString &term = symbol.text;
    const int termChars = term.size();
    const std::int64_t termBytes = XLineInfo::countBytes(term);
    Utf8Counter counter(text);
    int m = text.indexOf(term, 0, cs);
    while (m >= 0) {
        if (!symbol.wholeWord || XDelimiter::isWord(text, m, m + termChars - 1, XDelimiter::sDelimAll)) {
            const std::int64_t start = base + counter.bytesTo(m);
            found.arMarkRam.emplace_back(start, start + termBytes, XRam::CATEGORY_SEARCH);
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

// A leading byte-order mark is not part of the decoded text: hits of the
// first paragraph are counted from after it.
bool startsWithBom(const XLineReaderDA &reader)
{
    const char *mem = reader.getMemory();
    if (mem == nullptr || reader.getMemorySize() < 3)
        return false;
    unsigned char head[3] = {0, 0, 0};
    if (!SigbusGuard::run([&] { std::memcpy(head, mem, 3); }))
        return false;
    return head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF;
}

// Candidate positions of every term's bytes in the mapped file, searched
// lazily from a unit's start; a unit before the nearest candidate cannot hold
// a hit of any term.
class CandidateSkipper
{
public:
    CandidateSkipper(const XLineReaderDA &reader, const std::vector<XSymbol> &symbols)
    {
        mem = reader.getMemory();
        size = std::int64_t(reader.getMemorySize());
        if (mem == nullptr || size <= 0)
            return;
        for (const XSymbol &s : symbols) {
            if (!s.isFind())
                continue;
            ByteNeedle needle = ByteNeedle::forTerm(s.text, s.ignoreCase);
            if (!needle.usable())
                return; // one term that cannot be looked for in bytes: no skipping
            needles.push_back(std::move(needle));
        }
        next.assign(needles.size(), -1);
        active = !needles.empty();
    }

    bool isActive() const { return active; }
    bool faulted() const { return fault; }

    // The first candidate of term t that starts at or after from, NO_POS when none.
    std::int64_t nextFor(std::size_t t, std::int64_t from)
    {
        if (next[t] == NO_POS || next[t] >= from)
            return next[t];
        std::int64_t found = NO_POS;
        const ByteNeedle &needle = needles[t];
        const char *base = mem;
        const std::int64_t total = size;
        if (!SigbusGuard::run([&] { found = needle.find(base, total, from); })) {
            fault = true;
            found = NO_POS;
        }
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
    const char *mem = nullptr;
    std::int64_t size = 0;
    std::vector<ByteNeedle> needles;
    std::vector<std::int64_t> next;
    bool active = false;
    bool fault = false;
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

std::uint64_t XContentFilter::accumulate_line_info(const XLineReaderDA &reader, std::uint64_t index,
                                                   XLineInfo &paragraph)
{
    const std::vector<XLineInfo> &lines = reader.lineInfos();
    paragraph = XLineInfo();
    if (index >= lines.size())
        return index;
    const XLineInfo &first = lines[index];
    std::uint64_t last = index;
    while (last + 1 < lines.size() && lines[last + 1].lineNr <= first.lineNr)
        ++last;
    std::int64_t consumed;
    if (last + 1 < lines.size())
        consumed = lines[last + 1].posMemory - first.posMemory;
    else
        consumed = lines[last].posMemory - first.posMemory + std::int64_t(lines[last].lenConsumed);
    // The line feed is left out; a last line without one keeps all its bytes.
    std::int64_t length = consumed;
    if (consumed > 0 && (last + 1 < lines.size() || lines[last].lenConsumed > lines[last].len))
        length = consumed - 1;
    // A physical line beyond the record's 32-bit lengths cannot be one text;
    // it is refused by the reader's text access (logged there) and not searched.
    const std::int64_t maxLen = std::int64_t(std::numeric_limits<std::uint32_t>::max());
    paragraph.posMemory = first.posMemory;
    paragraph.lineNr = first.lineNr;
    paragraph.wrapPart = -1;
    paragraph.lenConsumed = std::uint32_t(std::min(consumed, maxLen));
    paragraph.len = std::uint32_t(std::min(length, maxLen));
    paragraph.lineFeed = lines[last].lineFeed;
    return last;
}

namespace {

// Cuts a paragraph after every sentence mark; `charStarts` (when given)
// receives the index in `text` where each sentence begins.
std::vector<XLineInfo> cutSentences(const XLineInfo &paragraph, const QString &text, std::vector<int> *charStarts)
{
    std::vector<XLineInfo> sentences;
    const QString &marks = XDelimiter::sDelimAll_Sentence;
    std::int64_t pos = paragraph.posMemory;
    Utf8Counter counter(text);
    std::int64_t startBytes = 0;
    int begin = 0;
    auto close = [&](int endIndex) {
        const std::int64_t endBytes = counter.bytesTo(endIndex);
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

} // namespace

std::vector<XLineInfo> XContentFilter::create_sentences_from_paragraph(const XLineInfo &paragraph,
                                                                       const QString &text)
{
    return cutSentences(paragraph, text, nullptr);
}

namespace {

enum class UnitStep { Search, Pass, Stop };

// Walks the paragraphs of a file, or their sentences, decoding each paragraph
// once. `filter` decides per paragraph before it is decoded; `search` gets each
// unit with its text and returns false to end the walk. A leading byte-order
// mark is not part of the first paragraph's unit: its text starts after it.
template <typename Filter, typename Search>
void forEachUnit(XLineReaderDA &reader, bool sentences, Filter filter, Search search)
{
    const bool bom = startsWithBom(reader);
    const std::uint64_t count = reader.countLines();
    for (std::uint64_t i = 0; i < count; ++i) {
        XLineInfo paragraph;
        i = XContentFilter::accumulate_line_info(reader, i, paragraph);
        if (paragraph.len == 0)
            continue;
        const UnitStep step = filter(paragraph);
        if (step == UnitStep::Stop)
            break;
        if (step == UnitStep::Pass)
            continue;
        const QString text = reader.lineAt(paragraph);
        if (text.isEmpty())
            continue;
        XLineInfo unit = paragraph;
        if (bom && unit.posMemory == 0) {
            unit.posMemory += 3;
            unit.len = unit.len >= 3 ? unit.len - 3 : 0;
            unit.lenConsumed = unit.lenConsumed >= 3 ? unit.lenConsumed - 3 : 0;
        }
        if (!sentences) {
            if (!search(unit, text))
                break;
            continue;
        }
        // The sentences' texts are cut from the paragraph's text rather than
        // read again: the same characters, one decode.
        std::vector<int> starts;
        const std::vector<XLineInfo> units = cutSentences(unit, text, &starts);
        bool more = true;
        for (std::size_t k = 0; k < units.size() && more; ++k)
            more = search(units[k], text.mid(starts[k], starts[k + 1] - starts[k]));
        if (!more)
            break;
    }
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

} // namespace

XRamLayer XContentFilter::find_in_paragraph(unsigned depth, const XLineInfo &unit, const QString &text)
{
    XRamLayer result;
    bool fresh = true;
    bool andPending = false;
    bool notPending = false;

    while (has_more_symbols()) {
        const XSymbol &symbol = current_symbol(0);
        XRamLayer found;
        switch (symbol.type) {
        case XSymbol::BRACKET_OPEN:
            ++index;
            found = find_in_paragraph(depth + 1, unit, text);
            break;
        case XSymbol::BRACKET_CLOSE:
            ++index;
            return result;
        case XSymbol::FIND:
            ++index;
            found = searchTerm(symbol, text, unit.posMemory, symbol.countMinimum, collectLimit(symbol));
            break;
        default:
            if (applyOperator(*this, symbol, result, fresh, andPending, notPending) == OperatorStep::GroupEnds)
                return result;
            continue;
        }

        const XRam notMark(unit.posMemory, unit.posMemory + std::int64_t(unit.len), XRam::CATEGORY_SEARCH_NOT);
        if (!combineMarks(*this, result, found, fresh, andPending, notPending, &notMark))
            return result;
        fresh = false;
        andPending = false;
        notPending = false;
    }
    return result;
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
            CandidateSkipper skipper(reader, one);
            const bool skip = skipping && skipper.isActive();
            for (const XLineInfo &li : lines) {
                if (li.len == 0)
                    continue;
                if (skip && !skipper.termIn(0, li.posMemory, li.posMemory + std::int64_t(li.len))) {
                    if (skipper.exhausted(li.posMemory))
                        break;
                    continue;
                }
                const QString text = reader.lineAt(li);
                const std::uint64_t room = limit - found.arMarkRam.size();
                XRamLayer lineMarks = searchTerm(symbol, text, li.posMemory, 0, room);
                found.add_ram_layer(lineMarks);
                if (found.arMarkRam.size() >= limit)
                    break;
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

        // An absent negated term adds no mark over a whole file.
        if (!combineMarks(*this, result, found, fresh, andPending, notPending, nullptr))
            return result;
        fresh = false;
        andPending = false;
        notPending = false;
    }
    return result;
}

XRamLayer XContentFilter::find(unsigned depth, XLineReaderDA &reader)
{
    if (isRegEx)
        return rx_find(depth + 4, reader);
    index = 0;
    if (scope == File) {
        XRamLayer fileResult = find_in_file(depth + 4, reader);
        if (fileResult.arMarkRam.size() > g_markCap.load())
            fileResult.arMarkRam.resize(std::size_t(g_markCap.load()));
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
    CandidateSkipper skipper(reader, arSymbol);
    const bool skip = g_fastPaths.load(std::memory_order_relaxed) && !hasNegation(arSymbol) && skipper.isActive();

    forEachUnit(reader, scope == Sentence,
        [&](const XLineInfo &paragraph) {
            if (!skip)
                return UnitStep::Search;
            const std::int64_t from = paragraph.posMemory;
            if (skipper.anyIn(from, from + std::int64_t(paragraph.len)))
                return UnitStep::Search;
            return skipper.exhausted(from) ? UnitStep::Stop : UnitStep::Pass;
        },
        [&](const XLineInfo &unit, const QString &text) {
            index = 0;
            XRamLayer marks = find_in_paragraph(depth + 4, unit, text);
            index = 0;
            return !marks.isValid() || appendCapped(result, marks, reader);
        });
    if (skipper.faulted()) {
        logError("XContentFilter::find, the mapped data became unreadable (file truncated?), file <$>",
                 reader.getFile());
        result.clear();
    }
    result.binaryFile = reader.isBinaryFile();
    return result;
}

XRamLayer XContentFilter::rx_find_in_paragraph(unsigned, const XLineInfo &unit, const QString &text)
{
    XRamLayer found;
    Utf8Counter counter(text);
    const std::uint64_t cap = g_markCap.load(std::memory_order_relaxed);
    QRegularExpressionMatchIterator it = regEx.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int m = match.capturedStart(0);
        if (m < 0)
            continue;
        const std::int64_t start = unit.posMemory + counter.bytesTo(m);
        found.arMarkRam.emplace_back(start, start + XLineInfo::countBytes(match.captured(0)), XRam::CATEGORY_SEARCH);
        if (found.arMarkRam.size() >= cap)
            break;
    }
    return found;
}

XRamLayer XContentFilter::rx_find(unsigned depth, XLineReaderDA &reader)
{
    XRamLayer result;
    result.reader = &reader;
    if (!regEx.isValid() || regEx.pattern().isEmpty()) {
        result.binaryFile = reader.isBinaryFile();
        return result;
    }
    forEachUnit(reader, scope == Sentence, [](const XLineInfo &) { return UnitStep::Search; },
        [&](const XLineInfo &unit, const QString &text) {
            XRamLayer marks = rx_find_in_paragraph(depth + 1, unit, text);
            return !marks.isValid() || appendCapped(result, marks, reader);
        });
    result.binaryFile = reader.isBinaryFile();
    return result;
}

XRamLayer XContentFilter::rx_find_in_file(unsigned, XLineReaderDA &)
{
    logDebug("XContentFilter::find_in_file, actually not supported!");
    return XRamLayer();
}

} // namespace find
} // namespace qel
