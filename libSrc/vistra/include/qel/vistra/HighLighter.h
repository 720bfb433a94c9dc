#pragma once

#include "qel/vistra/VistraExport.h"

#include <QRect>
#include <QString>

namespace qel {

class XPainter;

// Marks parts of a row's text in the XML tree: called with the row's text and
// line rectangle after the text is known and before it is drawn, so marks
// lie behind the text.
struct VISTRA_EXPORT HighLighter
{
    virtual void highlight(XPainter &painter, const QString &text, const QRect &line) = 0;
    virtual ~HighLighter();
};

} // namespace qel
