#pragma once

#include <QChar>
#include <QFontMetrics>
#include <QString>

namespace qel {
namespace viewText {

// The advance of the first n characters of a row as the text viewer lays it
// out: a tab moves on by the font's advance of one tab character, wherever it
// stands. Spans of marks, the character under the mouse and the painted text
// all measure this way, so they agree.
inline int rowAdvance(const QFontMetrics &metrics, const QString &text, int n)
{
    if (n > text.size())
        n = text.size();
    if (n <= 0)
        return 0;
    int tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0 || tab >= n)
        return metrics.horizontalAdvance(text, n);
    const int tabWidth = metrics.horizontalAdvance(QLatin1Char('\t'));
    int x = 0;
    int from = 0;
    while (from < n) {
        tab = text.indexOf(QLatin1Char('\t'), from);
        if (tab < 0 || tab > n)
            tab = n;
        if (tab > from)
            x += metrics.horizontalAdvance(text.mid(from, tab - from));
        if (tab < n)
            x += tabWidth;
        from = tab + 1;
    }
    return x;
}

} // namespace viewText
} // namespace qel
