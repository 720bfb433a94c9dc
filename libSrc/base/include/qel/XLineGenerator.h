#pragma once

#include "qel/BaseExport.h"
#include "qel/MersenneTwister.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace qel {

// Lines of random or sequential characters in words (ASCII, CJK, Greek) for
// test files and viewers, reproducible for a given seed; and a compact log
// form of line lists.
class BASE_EXPORT XLineGenerator
{
public:
    enum LANG : int { ASCII = 0, CHINESE_SMALL = 1, CHINESE_FULL = 2, GREEK = 3 };
    struct WORD_DELIMITER
    {
        enum WordDelim : int { SPACE_ONLY = 0, ASCII = 1, CHIN = 2, EXT = 3 };
    };
    struct SENTENCE_ENDING
    {
        enum SE : int { ASCII = 0, CHIN = 1, EXT = 2 };
    };

    struct BASE_EXPORT Params
    {
        unsigned lineLen = 80;
        unsigned wordLen = 12;
        bool uppercase = true;
        bool sequence = true;
        LANG lang = ASCII;
        WORD_DELIMITER::WordDelim wordDelimiter = WORD_DELIMITER::SPACE_ONLY;
        SENTENCE_ENDING::SE sentenceEnding = SENTENCE_ENDING::ASCII;

        QString toString() const;
    };

    static const QString sWordDelimiterSpaceOnly;
    static const QString sWordDelimiterASCII;
    static const QString sWordDelimiterChin;
    static const QString sWordDelimiterExt;
    static const std::vector<QString> arWordDelims;
    static const QString sLineEndingASCII;
    static const QString sLineEndingChin;
    static const QString sLineEndingExt;
    static const std::vector<QString> arSentenceEnding;

    explicit XLineGenerator(bool seedFromClock = false);

    void iniRandom() { mt.init(); }
    // One line of lineLen characters, the ending included. lineLen 0 or
    // wordLen 1 give an empty line and an ERROR.
    QString genLine(const Params &params);
    std::vector<QString> genLines(std::uint64_t count, const Params &params);

    static QStringView getWordDelimiter(WORD_DELIMITER::WordDelim which);
    static QStringView getSentenceEnding(SENTENCE_ENDING::SE which);
    // head characters, "..." and tail characters when head + tail is below the length.
    static QString elidedLine(const QString &line, int head, int tail);
    static void showLines(unsigned indentation, const std::vector<QString> &lines, std::uint64_t headLines,
                          std::uint64_t tailLines, int headChars, int tailChars);
    static void showLines(const std::vector<QString> &lines, std::uint64_t headLines, std::uint64_t tailLines,
                          int headChars, int tailChars)
    {
        showLines(0, lines, headLines, tailLines, headChars, tailChars);
    }

private:
    QChar randChar(QStringView text);

    MersenneTwister mt;
};

} // namespace qel
