#pragma once

#include "qel/XStringRef.h"
#include "qel/vistra/VistraExport.h"

#include <QFont>
#include <QString>

namespace qel {
namespace viewText {

// Measures in a display row's text (indices are characters): the character
// under an x coordinate, and the word or sentence around a character.
class VISTRA_EXPORT XLinesMetric
{
public:
    XLinesMetric() = delete;

    // The character whose advance span holds x; the last character for a
    // point right of the text by up to one "X"; else, and for x < 0, -1.
    static int indexFromString(const QString &text, const QFont &font, int x);
    // The run of characters around index between word delimiters (ASCII and
    // CJK); invalid on a delimiter or outside the text. The reference points
    // into text.
    static XStringRef getWordAt(const QString &text, int index);
    // The same between sentence ends (".!?" and the CJK delimiters).
    static XStringRef getSentenceAt(const QString &text, int index);
    // The word around index between " ;:.{}", or an empty text.
    static QString wordUnderIndex(const QString &text, int index);
};

} // namespace viewText
} // namespace qel
