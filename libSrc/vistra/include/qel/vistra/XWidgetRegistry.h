#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

#include <cstdint>

class QWidget;

namespace qel {

// Process-wide numbers for widgets, so that a description text can name a
// widget without holding its address. A text is only ever looked up in the
// table, never turned into a pointer; an entry goes when its widget is
// destroyed, so a stale number finds nothing. GUI thread only.
class VISTRA_EXPORT XWidgetRegistry
{
public:
    XWidgetRegistry() = delete;

    // The number under which the widget is known from now on (1, 2, ...);
    // a widget already known keeps its number. 0 for no widget.
    static std::uint64_t registerWidget(QWidget *widget);
    // The decimal text of registerWidget's number.
    static QString reference(QWidget *widget);
    // The live widget of that number, else null.
    static QWidget *widget(std::uint64_t number);
    // The text read as an unsigned decimal number; anything else, or a
    // number that names no live widget, gives null.
    static QWidget *widget(const QString &reference);
    // Live entries.
    static int count();
};

} // namespace qel
