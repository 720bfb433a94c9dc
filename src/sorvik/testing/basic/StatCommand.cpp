/*
 * Counts symbols in a text file and logs them most frequent first: either single code points, or
 * words cut at delimiter characters. test_stat checks the command keys, rejects anything but a
 * regular file, rejects an oversized line limit, opens an XLineReaderDA and hands it to stat_chars
 * or stat_words according to --treat. Both counters walk every line, decode surrogate pairs into
 * one code point, and skip or split on the delimiter set. They then sort by count and log at most
 * --show entries with their share of the total, followed by a summary of lines, symbols and time.
 * A reader that reports a fault after the walk makes the counter return false, which test_stat
 * turns into exit code 1.
 */
#include "testing/basic/StatCommand.h"

#include "qel/ArrayTools.h"
#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QelTime.h"
#include "qel/XDelimiter.h"
#include "qel/XLineInfo.h"
#include "qel/XLineReaderDA.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XTools.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace testSorvik {

namespace {

// Used when --lineLenMax is absent: 0x100000 is 1,048,576.
const std::uint64_t kLineLenDefault = 0x100000;
// The upper bound for --lineLenMax, checked before the reader is opened.
const std::uint64_t kLineLenLimit = 2000000000;

// Logged line by line when the key check fails.
const char *const kHelp[] = {
    "scheme of stat command",
    ("--file /tmp/bla.txt --show 10 --treat ( QChar | Word ) [--lineLenMax 1000 --filterDelimiter true --wordLen 2 "
     "--logTrailler false --delim \",;:.+-\"]"),
    "",
    "examples:",
    "stat --file /tmp/bla.txt --show 10 --treat QChar --filterDelimiter false --logTrailler false",
    "stat --file /tmp/bla.txt --show 10 --treat Word --wordLen 3 --logTrailler true",
    "stat --file /tmp/bla.txt --show 10 --treat Word --wordLen 3 --logTrailler false --delim \",;:.+-\"",
    "",
    "optional parameter",
    "--lineLenMax value",
    "example: --lineLenMax 1000000",
    "",
    "--show 10",
    "example: --show 20",
    "example: --show all",
    "",
    "--filterDelimiter flag",
    "example: --filterDelimiter true",
    "example: --filterDelimiter false",
    "filterDelimiter works together with QChar only",
    "",
    "--wordLen 2",
    "example: --wordLen 3",
    "wordLen works together with Word only",
};

// The delimiter characters as code points, a table for the basic plane.
class DelimiterSet
{
public:
    // Code points below 0x10000 go into a 65,536-entry bit table for constant-time lookup, and the
    // rest into a set. A character repeated in delim just sets the same entry again.
    explicit DelimiterSet(const QString &delim) : m_bmp(0x10000, false)
    {
        const QVector<uint> points = delim.toUcs4();
        for (uint cp : points) {
            if (cp < 0x10000)
                m_bmp[cp] = true;
            else
                m_other.insert(cp);
        }
    }
    bool contains(uint cp) const { return cp < 0x10000 ? bool(m_bmp[cp]) : m_other.count(cp) > 0; }

private:
    std::vector<bool> m_bmp;
    std::set<uint> m_other;
};

// Walks the code points of a text: a surrogate pair is one, a lone surrogate
// stands for itself.
template <typename F>
void forEachCodePoint(const QString &text, F &&f)
{
    const QChar *p = text.constData();
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const ushort u = p[i].unicode();
        // The pair check needs i + 1 < n, so a high surrogate at the end of the text is passed on
        // as its own value. U+1F600, stored as D83D DE00, is passed once as 0x1F600.
        if (QChar::isHighSurrogate(u) && i + 1 < n && p[i + 1].isLowSurrogate()) {
            f(QChar::surrogateToUcs4(u, p[i + 1].unicode()));
            ++i;
        } else {
            f(uint(u));
        }
    }
}

// The share is count * 100 / total, so 25 of 200 gives 12.5. A total of zero gives 0 instead of a
// division by zero.
QString entryText(const QString &item, std::uint64_t count, std::uint64_t total)
{
    return QStringLiteral("'%1', counter:%2, %3 %").arg(item, qel::format1000(std::int64_t(count)),
        qel::formatPercent(total ? double(count) * 100.0 / double(total) : 0.0, 3));
}

template <typename Key>
void sortByCount(std::vector<std::pair<Key, std::uint64_t>> &entries)
{
    // Entries stand in ascending key order; equal counts keep it.
    std::stable_sort(entries.begin(), entries.end(),
        [](const auto &a, const auto &b) { return a.second > b.second; });
}

void logSummary(std::uint64_t lines, std::uint64_t total, std::uint64_t unique, std::uint64_t micros)
{
    qel::logInfo("");
    qel::logInfo("read $ lines, found $ symbols, $ are unique ( in $ sec)", qel::format1000(std::int64_t(lines)),
        qel::format1000(std::int64_t(total)), qel::format1000(std::int64_t(unique)),
        qel::formatMicrosecond_as_Sec(micros));
}

bool isRegularFile(const QString &path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file passes. A missing path, a directory
    // or a FIFO fails.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

bool stat_chars(const qel::XLineReaderDA &reader, std::uint32_t show, const QString &delim, bool countDelimiters)
{
    const std::uint64_t start = qel::getMicroseconds();
    const DelimiterSet delims(delim);
    // Basic-plane counts sit in a flat vector indexed by code point, and the rest in an ordered
    // map. Collected below, they yield ascending code points, the key order sortByCount keeps
    // among equal counts.
    std::vector<std::uint64_t> bmp(0x10000, 0);
    std::map<uint, std::uint64_t> other;
    std::uint64_t total = 0;
    const std::uint64_t lines = reader.countLines();
    for (std::uint64_t i = 0; i < lines; ++i) {
        forEachCodePoint(reader.lineAt(i), [&](uint cp) {
            // With filtering on, a delimiter is neither counted nor added to total, so the
            // percentages are shares of the kept characters only.
            if (!countDelimiters && delims.contains(cp))
                return;
            if (cp < 0x10000)
                ++bmp[cp];
            else
                ++other[cp];
            ++total;
        });
    }
    std::vector<std::pair<uint, std::uint64_t>> entries;
    for (uint cp = 0; cp < 0x10000; ++cp) {
        if (bmp[cp])
            entries.emplace_back(cp, bmp[cp]);
    }
    for (const auto &entry : other)
        entries.emplace_back(entry.first, entry.second);
    // A file cut while it was read gives no table of the part that was read.
    if (reader.isFaulted())
        return false;
    sortByCount(entries);
    const std::uint64_t micros = qel::getMicroseconds() - start;

    std::uint64_t number = 0;
    for (const auto &entry : entries) {
        ++number;
        // For a value above 0xFFFF, fromUcs4 rebuilds the surrogate pair, so the logged character
        // is the complete one.
        const QString character = QString::fromUcs4(&entry.first, 1);
        const QByteArray utf8 = qel::XLineInfo::get_UTF8_Bytes(character);
        const QString bytes = qel::ArrayTools::qByteArrayToString(
            utf8, std::uint64_t(utf8.size()), 0, false, true, false, 0, 0, QString());
        qel::logInfo("$ - sym { $ } UTF8-Sequence - $", number, entryText(character, entry.second, total), bytes);
        // number starts at 1, so a show of 0 never matches and every entry is logged. A show of 10
        // stops after the tenth entry.
        if (number == show)
            break;
    }
    // entries.size() counts every distinct code point, including those not logged.
    logSummary(lines, total, entries.size(), micros);
    return true;
}

bool stat_words(const qel::XLineReaderDA &reader, std::uint32_t show, std::uint32_t wordLen, const QString &delim)
{
    const std::uint64_t start = qel::getMicroseconds();
    const DelimiterSet delims(delim);
    QHash<QString, std::uint64_t> counts;
    std::uint64_t total = 0;
    const std::uint64_t lines = reader.countLines();
    for (std::uint64_t i = 0; i < lines; ++i) {
        const QString line = reader.lineAt(i);
        // -1 means no word is open. Otherwise wordStart holds the UTF-16 index where the current
        // word began.
        int wordStart = -1;
        int index = 0;
        auto endWord = [&](int end) {
            // A word shorter than wordLen is dropped without counting, and its length is measured
            // in UTF-16 units, so a character outside the basic plane counts 2. With wordLen 3,
            // "ab,cde" counts only "cde".
            if (wordStart >= 0 && uint(end - wordStart) >= wordLen) {
                ++counts[line.mid(wordStart, end - wordStart)];
                ++total;
            }
            wordStart = -1;
        };
        const QChar *p = line.constData();
        const int n = line.size();
        while (index < n) {
            uint cp = p[index].unicode();
            int width = 1;
            if (QChar::isHighSurrogate(cp) && index + 1 < n && p[index + 1].isLowSurrogate()) {
                cp = QChar::surrogateToUcs4(p[index].unicode(), p[index + 1].unicode());
                width = 2;
            }
            if (delims.contains(cp))
                endWord(index);
            else if (wordStart < 0)
                wordStart = index;
            // width steps over both halves of a pair, so a low surrogate is never examined on its
            // own.
            index += width;
        }
        // Closes a word that runs to the end of the line. Each line ends its own words, so no word
        // spans two lines.
        endWord(n);
    }
    const std::uint64_t micros = qel::getMicroseconds() - start;
    if (reader.isFaulted())
        return false;
    std::vector<std::pair<QString, std::uint64_t>> entries;
    entries.reserve(std::size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        entries.emplace_back(it.key(), it.value());
    // A QHash has no stable order, so ties are broken by QString's < ordering. This makes the list
    // the same across runs.
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });

    std::uint64_t number = 0;
    for (const auto &entry : entries) {
        ++number;
        // total counts every kept word occurrence, so each share is relative to all words of at
        // least wordLen.
        qel::logInfo("$ - sym {$}", number, entryText(entry.first, entry.second, total));
        if (number == show)
            break;
    }
    logSummary(lines, total, entries.size(), micros);
    return true;
}

int test_stat(qel::Kernel &kernel)
{
    qel::XTools::hideQelShowState();
    qel::Logger::setLogLevelSimple(3);
    // file and treat are required. The other four keys may be left out.
    kernel.addMustHaveKeys(QStringLiteral("file,treat"));
    kernel.addOptionalKeys(QStringLiteral("lineLenMax,filterDelimiter,wordLen,show"));
    if (!kernel.checkKeys()) {
        qel::logError("Argument Problems");
        for (const char *line : kHelp)
            qel::logInfo("$", QString::fromUtf8(line));
        // The exit codes used here are: 6 for bad arguments or an oversized line limit, 4 for a
        // path that is not a regular file, and 1 for open, counting or --treat failures.
        return 6;
    }
    const QString file = kernel.getStringExt(QStringLiteral("file"));
    // A FIFO or a device would block the reader or never end: only regular files count.
    if (!isRegularFile(file)) {
        qel::logError("File '$' does not exist", file);
        return 4;
    }
    std::uint64_t lineLenMax = kLineLenDefault;
    if (kernel.hasKey(QStringLiteral("lineLenMax"))) {
        lineLenMax = kernel.getULong(QStringLiteral("lineLenMax"), kLineLenDefault);
        // --lineLenMax 3000000000 exceeds 2,000,000,000 and returns 6 before the file is opened.
        if (lineLenMax > kLineLenLimit) {
            qel::logError("lineLenMax is too big, max is $ and we have here $",
                qel::format1000(std::int64_t(kLineLenLimit)), qel::format1000(std::int64_t(lineLenMax)));
            return 6;
        }
    }
    // The default 0 means every entry is logged.
    const std::uint32_t show = kernel.getUInt(QStringLiteral("show"), 0);
    const std::uint32_t wordLen = kernel.getUInt(QStringLiteral("wordLen"), 2);
    // Without --delim the delimiter set is XDelimiter::sDelimAll.
    const QString delim = kernel.getString(QStringLiteral("delim"), qel::XDelimiter::sDelimAll);
    // Word is tested first. Any other --treat value falls to the QChar test below, and a value
    // matching neither returns 1 only after the file has been opened.
    const bool word = kernel.isString(QStringLiteral("treat"), QStringLiteral("Word"));
    // Delimiters are left out of the counts unless the switch says false.
    const bool countDelimiters = !kernel.isBool(QStringLiteral("filterDelimiter"), true);

    qel::logInfo("");
    qel::logInfo("will read: $", file);
    qel::logInfo("max line length: $", qel::format1000(std::int64_t(lineLenMax)));
    qel::logInfo("show: $", show ? qel::format1000(show) : QStringLiteral("all"));
    if (word)
        qel::logInfo("wordLen '$'", wordLen);
    qel::logInfo("delim '$'", delim);
    qel::logInfo("");

    qel::XLineReaderDA reader;
    // A file that cannot be opened with this line limit returns 1.
    if (!reader.openFile(file, lineLenMax, true)) {
        qel::logError("problems with '$'", file);
        return 1;
    }
    bool counted = false;
    if (word)
        counted = stat_words(reader, show, wordLen, delim);
    else if (kernel.isString(QStringLiteral("treat"), QStringLiteral("QChar")))
        counted = stat_chars(reader, show, delim, countDelimiters);
    else {
        qel::logError("--treat must be QChar or Word");
        return 1;
    }
    if (!counted) {
        qel::logError("problems with '$'", file);
        return 1;
    }
    return 0;
}

namespace {

// test_stat takes a Kernel&, and this lambda passes the KernelGUI to it, so the command registers
// as a GUI context named "stat".
const qel::TestGuiContextAdder statContext([](qel::KernelGUI &kernel) { return test_stat(kernel); },
    QStringLiteral("stat"));

} // namespace

} // namespace testSorvik
