/*
 * Builds the five hover marks (character, word, line, sentence and paragraph), each with no range
 * yet and a fill chosen for the dark or light style. It also prints all five compactly for
 * logging; the ranges are filled in by the view as the mouse moves.
 */
#include "qel/vistra/MouseOverMark.h"

#include "qel/vistra/KernelGUI.h"
#include "qel/xformat.h"

#include <QColor>

namespace qel {
namespace viewText {

namespace {

// Start and end are -1 until the view sets them; the colour is stored as its RGBA value, so any
// alpha in the colour stays with the mark.
find::XRam mark(std::int32_t category, const QColor &colour)
{
    find::XRam ram(-1, -1, category);
    ram.color = colour.rgba();
    return ram;
}

} // namespace

MouseOverMark::MouseOverMark()
{
    // The style is read only here, so the colours follow the style active when the marks are made.
    const bool dark = KernelGUI::isQelStyleDark();
    markChar = mark(find::XRam::CATEGORY_CHAR, dark ? QColor(100, 0, 0) : QColor("#f1a072"));
    markWord = mark(find::XRam::CATEGORY_WORD, dark ? QColor(Qt::green).darker(200) : QColor("#83f172"));
    markLine = mark(find::XRam::CATEGORY_LINE, QColor(Qt::cyan));
    markSentence = mark(find::XRam::CATEGORY_SENTENCE, dark ? QColor(Qt::green) : QColor("#C1FCB9"));
    markParagraph = mark(find::XRam::CATEGORY_PARAGRAPH, dark ? QColor(100, 100, 100) : QColor(200, 200, 200));
}

QString MouseOverMark::toString() const
{
    return xformat("{ CHAR:$, WORD:$, LINE:$, SENT:$, PARA:$ }", markChar.asShortForm(), markWord.asShortForm(),
                   markLine.asShortForm(), markSentence.asShortForm(), markParagraph.asShortForm());
}

} // namespace viewText
} // namespace qel
