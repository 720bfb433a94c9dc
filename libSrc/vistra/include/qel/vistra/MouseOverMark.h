#pragma once

#include "qel/find/XRam.h"
#include "qel/vistra/VistraExport.h"

#include <QString>

namespace qel {
namespace viewText {

// The five byte-range marks under the mouse in the text viewer: character,
// word, display row, sentence and paragraph, each with its category and the
// colour of the current style (asked at construction). A plain value.
class VISTRA_EXPORT MouseOverMark
{
public:
    MouseOverMark();

    // "{ CHAR:$, WORD:$, LINE:$, SENT:$, PARA:$ }" with each mark's short form.
    QString toString() const;

    find::XRam markChar;
    find::XRam markWord;
    find::XRam markLine;
    find::XRam markSentence;
    find::XRam markParagraph;
};

} // namespace viewText
} // namespace qel
