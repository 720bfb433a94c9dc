#pragma once

// The process-wide word and sentence delimiter sets (ASCII and CJK) and the
// whole-word test of the content search. The sets are fixed at load and only
// read afterwards, from any thread.

#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace qel {

class BASE_EXPORT XDelimiter
{
public:
    XDelimiter() = delete;

    // The 33 ASCII word delimiters (the slash twice) and the sentence ends.
    static const char *const pDelimASCII;
    static const char *const pDelimASCII_Sentence;

    static const QString sDelimAscii;
    static const QString sDelimAscii_Sentence;
    // The 15 CJK delimiters, as UTF-8 C texts and as one text.
    static const std::vector<const char *> arDelimChinese;
    static const QString sDelimChinese;
    static const QString sDelimAll;          // sDelimAscii + sDelimChinese
    static const QString sDelimAll_Sentence; // ".!?" + sDelimChinese

    // Whether text[first..last] (both included) is a whole word: neither end
    // character is a delimiter and the characters around it are (the edges of
    // the text count as delimiters).
    static bool isWord(const QString &text, int first, int last, const QString &delimiters);

    // The same test on bytes: the word of wordLength bytes at pWord lies inside
    // the memory. The edges of the memory count as a blank, a zero byte is a
    // delimiter, bytes above 0x7F never are.
    static bool isWord(const char *pMem, int64_t memLength, const char *pWord, int64_t wordLength, const char *pDelim);
};

} // namespace qel
