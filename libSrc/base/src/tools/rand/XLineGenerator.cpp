/*
 * Builds random or sequential test lines from a Mersenne Twister that is seeded from a fixed key
 * or from the clock, and logs lists of lines in shortened form. genLine picks a character window
 * from the language and case, fills the line with words split by delimiters or spaces, and ends it
 * with a sentence-ending character; genLines repeats it. getWordDelimiter and getSentenceEnding
 * check the table index and fall back to the first entry. showLines prints either every line or
 * only the head and tail lines with a gap line between them.
 */
#include "qel/XLineGenerator.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/xformat.h"

namespace qel {

QString XLineGenerator::Params::toString() const
{
    static const char *const langNames[] = {"ASCII", "CHINESE_SMALL", "CHINESE_FULL", "GREEK"};
    // Known languages are shown by name, and any other value by its number.
    const QString langName = lang >= ASCII && lang <= GREEK ? QLatin1String(langNames[lang])
                                                            : xformat("LANG:$ ?", int(lang));
    return xformat("lineLen:$, wordLen:$, uppercase:$, sequence:$, lang:$, ", lineLen, wordLen, uppercase, sequence,
                   langName);
}

// 65536 sets the size of the twister's string buffer.
XLineGenerator::XLineGenerator(bool seedFromClock) : mt(seedFromClock, 65536) {}

QChar XLineGenerator::randChar(QStringView text)
{
    // An empty character set yields a space.
    if (text.isEmpty())
        return QLatin1Char(' ');
    return text.at(mt.genrand_int31() % text.size());
}

QStringView XLineGenerator::getWordDelimiter(WORD_DELIMITER::WordDelim which)
{
    if (which < 0 || std::size_t(which) >= arWordDelims.size()) {
        logError("XLineGenerator::getWordDelimiter, unknown set $", int(which));
        return arWordDelims[0];
    }
    return arWordDelims[std::size_t(which)];
}

QStringView XLineGenerator::getSentenceEnding(SENTENCE_ENDING::SE which)
{
    if (which < 0 || std::size_t(which) >= arSentenceEnding.size()) {
        logError("XLineGenerator::getSentenceEnding, unknown set $", int(which));
        return arSentenceEnding[0];
    }
    return arSentenceEnding[std::size_t(which)];
}

QString XLineGenerator::genLine(const Params &params)
{
    const unsigned lineLen = params.lineLen;
    const unsigned wordLen = params.wordLen;
    // A wordLen of 1 would make the modulo in nextWordLength divide by zero, so it is refused
    // along with an empty line.
    if (lineLen == 0 || wordLen == 1) {
        logError("XLineGenerator::genLine, no line with $", params.toString());
        return QString();
    }
    // The line is created at full length and every position is then overwritten.
    QString line(int(lineLen), QLatin1Char('A'));
    ushort lo = 'A';
    ushort hi = 'Z';
    switch (params.lang) {
    case GREEK: lo = 0x0391; hi = 0x03C9; break;
    case CHINESE_SMALL: lo = 0x4F00; hi = 0x520F; break;
    case CHINESE_FULL: lo = 0x4E00; hi = 0x9FFF; break;
    default:
        if (!params.uppercase) {
            lo = 'a';
            hi = 'z';
        }
        break;
    }
    // With wordLen 0 the first word is empty; the unsigned modulo of later
    // words follows from that.
    auto nextWordLength = [&]() { return unsigned(mt.genrand_int31()) % (wordLen - 1) + 2; };
    // nextWordLength gives 2..wordLen; e.g. wordLen 5 gives draw % 4 + 2, which is 2 to 5.
    unsigned f = wordLen != 0 ? nextWordLength() : 0;
    const QStringView delimiters = getWordDelimiter(params.wordDelimiter);
    const QStringView endings = getSentenceEnding(params.sentenceEnding);

    QChar *out = line.data();
    unsigned k = 0;
    ushort j = lo;
    for (unsigned p = 0; p + 1 < lineLen; ++p) {
        // A delimiter never goes at position lineLen - 2, so the character before the ending is
        // never a delimiter. Since k restarts at 1 after a delimiter, the first word gets f
        // characters and later words f - 1; e.g. f = 3 gives "ABC" followed by two-character
        // words.
        if (k == f && p + 2 < lineLen) {
            out[p] = params.sequence ? randChar(delimiters) : QLatin1Char(' ');
            k = 0;
            f = nextWordLength();
        } else if (params.sequence) {
            out[p] = QChar(j);
            // Sequence mode steps through lo..hi and wraps back to lo.
            j = j >= hi ? lo : ushort(j + 1);
        } else {
            out[p] = QChar(ushort(lo + unsigned(mt.genrand_int31()) % unsigned(hi - lo + 1)));
        }
        ++k;
    }
    // The last position always holds a sentence-ending character.
    out[lineLen - 1] = randChar(endings);
    return line;
}

std::vector<QString> XLineGenerator::genLines(std::uint64_t count, const Params &params)
{
    std::vector<QString> lines;
    lines.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i)
        lines.push_back(genLine(params));
    return lines;
}

QString XLineGenerator::elidedLine(const QString &line, int head, int tail)
{
    // Negative counts, or a head and tail that cover the whole line, return it unchanged; e.g.
    // "abcdefghij" with head 3 and tail 2 gives "abc...ij".
    if (head < 0 || tail < 0 || head + tail >= line.size())
        return line;
    return line.left(head) + QLatin1String("...") + line.right(tail);
}

void XLineGenerator::showLines(unsigned indentation, const std::vector<QString> &lines, std::uint64_t headLines,
                               std::uint64_t tailLines, int headChars, int tailChars)
{
    const std::uint64_t n = lines.size();
    // Indices are zero-padded to the digit count of the line total, so they line up.
    const std::uint32_t width = countDigits(n);
    auto number = [&](std::uint64_t i) { return formatFillZeroExt(width, std::int64_t(i)); };
    // With fewer lines than head plus tail, every line is printed with its length; otherwise the
    // head lines, a gap line and the last tailLines lines are printed.
    if (n < headLines + tailLines) {
        for (std::uint64_t i = 0; i < n; ++i)
            logDebugIndented(indentation, "[$] $   len:$", number(i), elidedLine(lines[i], headChars, tailChars),
                             lines[i].size());
        return;
    }
    for (std::uint64_t i = 0; i < headLines; ++i)
        logDebugIndented(indentation, "[$] $", number(i), elidedLine(lines[i], headChars, tailChars));
    logDebugIndented(indentation, "... ... ... ... ... ... ... ... ... ... .. .");
    for (std::uint64_t i = n - tailLines; i < n; ++i)
        logDebugIndented(indentation, "[$] $", number(i), elidedLine(lines[i], headChars, tailChars));
}

} // namespace qel
