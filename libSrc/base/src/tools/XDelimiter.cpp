/*
 * Tests whether a span stands alone as a word, that is, whether the characters on both sides of it
 * are delimiters or the text ends there. One form works on a QString with an inclusive index
 * range, the other on raw bytes, where the word is given by a pointer inside a memory block and
 * its length.
 */
#include "qel/XDelimiter.h"

#include "qel/Logger.h"
#include "qel/XError.h"

#include <cstdint>

namespace qel {

// The sets themselves are defined in the load-time unit, in their set-up order.

bool XDelimiter::isWord(const QString &text, int first, int last, const QString &delimiters)
{
    // first and last are inclusive, and a text edge counts as a delimiter by taking
    // delimiters.at(0). Example: "a,bc,d" with delimiter "," and range 2..3 gives true; range 2..2
    // gives false because 'c' follows.
    const int n = text.size();
    if (first < 0 || last < 0 || first >= n || last >= n || first > last || delimiters.isEmpty())
        return false;
    if (delimiters.contains(text.at(first)) || delimiters.contains(text.at(last)))
        return false;
    const QChar before = first == 0 ? delimiters.at(0) : text.at(first - 1);
    const QChar after = last == n - 1 ? delimiters.at(0) : text.at(last + 1);
    return delimiters.contains(before) && delimiters.contains(after);
}

namespace {

// A NUL byte counts as a delimiter and bytes above 0x7F never do, so a UTF-8 byte right next to
// the word makes it not a word.
bool isDelimiterByte(unsigned char b, const char *pDelim)
{
    if (b == 0)
        return true;
    if (b > 0x7F)
        return false;
    for (const char *d = pDelim; *d; ++d) {
        if (static_cast<unsigned char>(*d) == b)
            return true;
    }
    return false;
}

} // namespace

bool XDelimiter::isWord(const char *pMem, int64_t memLength, const char *pWord, int64_t wordLength, const char *pDelim)
{
    if (!pMem) {
        logError("XDelimiter::isWord, pMem == nullptr");
        return false;
    }
    if (!pWord) {
        logError("XDelimiter::isWord, pWord == nullptr");
        return false;
    }
    if (!pDelim) {
        logError("XDelimiter::isWord, pDelim == nullptr");
        return false;
    }
    // word - mem > memLength is tested before memLength - (word - mem) is formed, so that
    // subtraction cannot wrap around.
    const uintptr_t mem = reinterpret_cast<uintptr_t>(pMem);
    const uintptr_t word = reinterpret_cast<uintptr_t>(pWord);
    if (memLength < 0 || wordLength < 0 || word < mem || word - mem > uint64_t(memLength)
        || uint64_t(wordLength) > uint64_t(memLength) - (word - mem)) {
        logError("XDelimiter::isWord, range !");
        return false;
    }
    const int64_t offset = int64_t(word - mem);
    // At either edge of the block a blank stands in, and it counts as a delimiter only if pDelim
    // contains a blank.
    const unsigned char before = offset == 0 ? ' ' : static_cast<unsigned char>(pMem[offset - 1]);
    const int64_t end = offset + wordLength;
    const unsigned char after = end >= memLength ? ' ' : static_cast<unsigned char>(pMem[end]);
    return isDelimiterByte(before, pDelim) && isDelimiterByte(after, pDelim);
}

} // namespace qel
