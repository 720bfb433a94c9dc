/*
 * Maps a pixel x within a row to a character index and finds the run of non-delimiter characters
 * around an index. Words and sentences are the same search with different delimiter sets;
 * wordUnderIndex uses a set of its own and returns a copy instead of a reference.
 */
#include "qel/vistra/XLinesMetric.h"

#include "qel/XDelimiter.h"
#include "components/viewText/RowMeasure_p.h"

#include <QFontMetrics>

namespace qel {
namespace viewText {

namespace {

// [start, end) of the run around index between delimiters; false when the
// index is outside the text or on a delimiter.
bool runAround(const QString &text, int index, const QString &delimiters, int &start, int &end)
{
    // Example: "ab cd" at index 3 with a space as delimiter: start stays 3 because index 2 is a
    // space, and end runs to 5, giving "cd".
    if (index < 0 || index >= text.size() || delimiters.contains(text.at(index)))
        return false;
    start = index;
    while (start > 0 && !delimiters.contains(text.at(start - 1)))
        --start;
    end = index + 1;
    while (end < text.size() && !delimiters.contains(text.at(end)))
        ++end;
    return true;
}

XStringRef refAround(const QString &text, int index, const QString &delimiters)
{
    int start = 0;
    int end = 0;
    if (!runAround(text, index, delimiters, start, end))
        return XStringRef::createInvalidStringRef();
    // The reference points into text, so it is good only while that string lives unchanged.
    return XStringRef(text, std::uint32_t(start), std::uint32_t(end - start));
}

} // namespace

int XLinesMetric::indexFromString(const QString &text, const QFont &font, int x)
{
    if (text.isEmpty() || x < 0)
        return -1;
    const QFontMetrics metrics(font);
    // The width of one 'X' is the slack that lets a point just right of the text still hit the
    // last character.
    return RowMeasure(text, font).indexAt(x, metrics.horizontalAdvance(QLatin1Char('X')));
}

XStringRef XLinesMetric::getWordAt(const QString &text, int index)
{
    return refAround(text, index, XDelimiter::sDelimAll);
}

XStringRef XLinesMetric::getSentenceAt(const QString &text, int index)
{
    return refAround(text, index, XDelimiter::sDelimAll_Sentence);
}

QString XLinesMetric::wordUnderIndex(const QString &text, int index)
{
    // A fixed delimiter set, not one of XDelimiter's; a space, ';', ':', '.' or a brace ends the
    // word.
    static const QString delimiters = QStringLiteral(" ;:.{}");
    int start = 0;
    int end = 0;
    if (!runAround(text, index, delimiters, start, end))
        return QString();
    return text.mid(start, end - start);
}

} // namespace viewText
} // namespace qel
