/*
 * Counts how often each character, or each word of at least a given length, occurs in a file.
 * count_items opens the file with a line reader that builds an index, then picks character or word
 * counting. Both walk the lines through forEachLine, which copies runs of lines of up to about 1
 * MiB out of the reader and checks the stop flag before each line. Delimiters come from a table of
 * the basic plane built once. Afterwards the rows are sorted by count, and each row gets its share
 * of the total.
 */
#include "preview/StatsCounter.h"

#include "qel/QelTime.h"
#include "qel/XDelimiter.h"
#include "qel/XLineIndexControl.h"
#include "qel/XLineReaderDA.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace sorvik {

namespace {

// U+FFFD, the code point that decodeUtf8 returns for any byte it cannot decode.
constexpr char32_t REPLACEMENT = 0xFFFD;
// First code point beyond the basic plane; it sizes both tables.
constexpr char32_t BASIC_PLANE = 0x10000;
// Lines handed to the counting in one copy out of the mapping: small enough
// to stay in the cache, large enough that the fault guard costs nothing.
constexpr std::uint64_t CHUNK_BYTES = std::uint64_t(1) << 20;

// Whether a code point of the basic plane is one of the delimiters; the
// delimiters are all in that plane.
const std::array<bool, 0x10000> &delimiterTable()
{
    // Built once, on first use; the language makes this initialization safe when several threads
    // reach it.
    static const std::array<bool, 0x10000> table = [] {
        std::array<bool, 0x10000> t{};
        for (const QChar c : qel::XDelimiter::sDelimAll)
            t[c.unicode()] = true;
        return t;
    }();
    return table;
}

// The code point at p (p < end) and its length; an invalid or cut sequence
// is one replacement character per byte, the way Qt decodes it.
inline char32_t decodeUtf8(const unsigned char *p, const unsigned char *end, int &length)
{
    // Example: the bytes C3 A9 take the two-byte branch and give (0x03 << 6) | 0x29 = 0xE9, with
    // length 2.
    const unsigned char b = p[0];
    length = 1;
    if (b < 0x80)
        return b;
    // Checks the bounds first, so a sequence cut off at the end of a line decodes as a replacement
    // of length 1.
    auto cont = [&](int i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    // C0 and C1 are left out here because they could only start overlong two-byte forms; they fall
    // through to the last return.
    if (b >= 0xC2 && b <= 0xDF) {
        if (!cont(1))
            return REPLACEMENT;
        length = 2;
        return (char32_t(b & 0x1F) << 6) | (p[1] & 0x3F);
    }
    if (b >= 0xE0 && b <= 0xEF) {
        if (!cont(1) || !cont(2))
            return REPLACEMENT;
        // Example: E0 80 80 is an overlong form, so it returns a replacement with length still 1,
        // and the next byte is decoded on its own.
        if ((b == 0xE0 && p[1] < 0xA0) || (b == 0xED && p[1] > 0x9F))
            return REPLACEMENT; // overlong or a surrogate
        length = 3;
        return (char32_t(b & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return REPLACEMENT;
        // An F0 lead with a second byte below 0x90 is overlong; an F4 lead with one above 0x8F
        // would pass 0x10FFFF.
        if ((b == 0xF0 && p[1] < 0x90) || (b == 0xF4 && p[1] > 0x8F))
            return REPLACEMENT;
        length = 4;
        return (char32_t(b & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6)
            | (p[3] & 0x3F);
    }
    // Reached by stray continuation bytes 0x80 to 0xBF, by C0 and C1, and by F5 to FF.
    return REPLACEMENT;
}

inline bool isDelimiter(char32_t cp, const std::array<bool, 0x10000> &delims)
{
    // The range test also keeps the index inside the table.
    return cp < 0x10000 && delims[cp];
}

// Example: 0xE9 encodes as C3 A9 and gives "C3 A9"; 'A' gives "41".
QString utf8BytesText(char32_t cp)
{
    const QByteArray bytes = QString::fromUcs4(&cp, 1).toUtf8();
    QString out;
    for (int i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(' ');
        out += QString::number(static_cast<unsigned char>(bytes[i]), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return out;
}

// Walks the records of the reader in chunks copied out under the fault
// guard and hands each record's bytes to `line`; false when stopped or when
// the file became unreadable.
template <typename F>
bool forEachLine(const qel::XLineReaderDA &reader, const std::atomic<bool> &stop, F &&line)
{
    const std::vector<qel::XLineInfo> &records = reader.lineInfos();
    QByteArray chunk;
    std::size_t i = 0;
    while (i < records.size()) {
        const std::int64_t from = records[i].posMemory;
        std::size_t j = i + 1;
        // Adds records while the run from the group's first start stays within CHUNK_BYTES; j
        // starts at i + 1, so a single record longer than that still forms a group of its own.
        while (j < records.size() && std::uint64_t(records[j].posEnd() - from) <= CHUNK_BYTES)
            ++j;
        const std::int64_t to = records[j - 1].posEnd();
        // A group made only of empty records reads nothing, which is harmless because every length
        // in it is zero.
        if (to > from && !reader.readBytes(from, std::uint64_t(to - from), chunk))
            return false;
        const auto *base = reinterpret_cast<const unsigned char *>(chunk.constData());
        for (; i < j; ++i) {
            if (stop.load(std::memory_order_relaxed))
                return false;
            const qel::XLineInfo &li = records[i];
            // Positions in the reader become offsets into the copied chunk.
            const unsigned char *p = base + (li.posMemory - from);
            line(p, p + li.len);
        }
    }
    return true;
}

bool countCharacters(const qel::XLineReaderDA &reader, const std::atomic<bool> &stop, StatsCounter::Counted &out)
{
    const std::array<bool, 0x10000> &delims = delimiterTable();
    // The basic plane in a table; the rare characters beyond it in a map.
    std::vector<std::uint64_t> counts(BASIC_PLANE, 0);
    std::unordered_map<char32_t, std::uint64_t> beyond;
    std::uint64_t total = 0;
    const bool binary = reader.isBinaryFile();
    const bool complete = forEachLine(reader, stop, [&](const unsigned char *p, const unsigned char *end) {
        if (binary) {
            // A binary line reads as its printable ASCII; every other byte is a ".".
            for (; p < end; ++p) {
                // In a binary file only the bytes 0x21 to 0x7F that are not delimiters count;
                // every other byte is skipped.
                if (*p > 0x20 && *p <= 0x7F && !delims[*p]) {
                    ++counts[*p];
                    ++total;
                }
            }
            return;
        }
        while (p < end) {
            int length = 1;
            // ASCII skips the decoder, and its length stays 1.
            const char32_t cp = *p < 0x80 ? char32_t(*p) : decodeUtf8(p, end, length);
            p += length;
            // Code points beyond the basic plane skip the delimiter test, since the table only
            // covers that plane.
            if (cp >= BASIC_PLANE)
                ++beyond[cp];
            else if (!delims[cp])
                ++counts[cp];
            else
                continue;
            ++total;
        }
    });
    if (!complete)
        return false;
    auto addRow = [&out](char32_t cp, std::uint64_t count) {
        StatsCounter::Row row;
        row.text = QString::fromUcs4(&cp, 1);
        row.count = count;
        row.bytes = utf8BytesText(cp);
        out.rows.push_back(std::move(row));
    };
    for (char32_t cp = 0; cp < BASIC_PLANE; ++cp) {
        if (counts[cp] != 0)
            addRow(cp, counts[cp]);
    }
    // In code order, after the basic plane, before the stable sort by count.
    std::vector<std::pair<char32_t, std::uint64_t>> rest(beyond.begin(), beyond.end());
    // Keys of the map are unique, so this orders by code point.
    std::sort(rest.begin(), rest.end());
    for (const auto &entry : rest)
        addRow(entry.first, entry.second);
    out.total = total;
    return true;
}

bool countWords(const qel::XLineReaderDA &reader, const std::atomic<bool> &stop, int wordLen,
    StatsCounter::Counted &out)
{
    const std::array<bool, 0x10000> &delims = delimiterTable();
    std::unordered_map<std::string, std::uint64_t> counts;
    std::string key;
    std::uint64_t total = 0;
    const bool binary = reader.isBinaryFile();
    // `characters` counts code points, not bytes: with wordLen 3, "ab" is dropped while a
    // three-letter word of multi-byte letters is kept.
    auto word = [&](const unsigned char *from, const unsigned char *to, int characters, bool invalid) {
        if (characters < wordLen)
            return;
        if (invalid)
            key = QString::fromUtf8(reinterpret_cast<const char *>(from), int(to - from)).toStdString();
        else
            key.assign(reinterpret_cast<const char *>(from), std::size_t(to - from));
        ++counts[key];
        ++total;
    };
    const bool complete = forEachLine(reader, stop, [&](const unsigned char *p, const unsigned char *end) {
        const unsigned char *start = nullptr;
        int characters = 0;
        bool invalid = false;
        while (p < end) {
            int length = 1;
            char32_t cp;
            if (binary)
                cp = (*p > 0x20 && *p <= 0x7F) ? char32_t(*p) : char32_t('.');
            else
                cp = *p < 0x80 ? char32_t(*p) : decodeUtf8(p, end, length);
            if (isDelimiter(cp, delims)) {
                if (start)
                    word(start, p, characters, invalid);
                start = nullptr;
            } else {
                if (!start) {
                    start = p;
                    characters = 0;
                    invalid = false;
                }
                ++characters;
                // Only a decode failure has length 1; an encoded U+FFFD in the file has length 3
                // and keeps the fast copy of the key.
                invalid = invalid || (cp == REPLACEMENT && length == 1);
            }
            // Moved only after the test, so `start` is the word's first byte and `p` at a
            // delimiter is the word's end.
            p += length;
        }
        // A word that runs to the end of the line ends there; words never span lines.
        if (start)
            word(start, end, characters, invalid);
    });
    if (!complete)
        return false;
    out.rows.reserve(counts.size());
    for (const auto &entry : counts) {
        StatsCounter::Row row;
        row.text = QString::fromStdString(entry.first);
        row.count = entry.second;
        // Words get no byte column.
        row.bytes = QStringLiteral("---");
        out.rows.push_back(std::move(row));
    }
    out.total = total;
    return true;
}

} // namespace

// Returns false when the file cannot be opened, when the stop flag is raised, or when the file
// becomes unreadable; `out` may then hold partial rows.
bool StatsCounter::count_items(const QFileInfo &file, const std::atomic<bool> &stop, int wordLen, Counted &out)
{
    qel::XLineIndexControl control;
    // Lets the stop flag also end the indexing inside openFile.
    control.stop = &stop;
    qel::XLineReaderDA reader;
    const std::uint64_t started = qel::getMicroseconds();
    if (!reader.openFile(file.absoluteFilePath(), MAX_LINE_LENGTH, true, &control))
        return false;
    // A wordLen of 0 or 1 means characters.
    const bool done = wordLen <= 1 ? countCharacters(reader, stop, out) : countWords(reader, stop, wordLen, out);
    if (!done)
        return false;
    // Equal counts keep ascending code order (UTF-16 code units for words).
    if (wordLen <= 1) {
        // Stable, so rows with equal counts keep the code order that countCharacters gave them.
        std::stable_sort(out.rows.begin(), out.rows.end(), [](const Row &a, const Row &b) { return a.count > b.count; });
    } else {
        // Word rows come from an unordered map, so equal counts need the text as a tie-break to
        // give a fixed order.
        std::sort(out.rows.begin(), out.rows.end(), [](const Row &a, const Row &b) {
            return a.count != b.count ? a.count > b.count : a.text < b.text;
        });
    }
    for (Row &row : out.rows)
        row.percent = out.total == 0 ? 0.0 : double(row.count) / double(out.total) * 100.0;
    out.lines = reader.countLines();
    // The time includes opening and indexing the file, not just the counting.
    out.microseconds = qel::getMicroseconds() - started;
    return true;
}

} // namespace sorvik
