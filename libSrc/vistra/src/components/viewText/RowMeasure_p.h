#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <memory>

namespace qel {
namespace viewText {

// The x positions of a display row's characters as the text viewer lays the
// row out: one line, no wrap, tab stops every advance of one tab character.
// The painter draws with the same option, so spans of marks, the character
// under the mouse and the painted glyphs agree. The row is shaped once, at
// the first question, so a row without marks costs nothing here.
class RowMeasure
{
public:
    RowMeasure(const QString &text, const QFont &font) : m_text(text), m_font(font) {}

    static QTextOption textOption(const QFont &font)
    {
        QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char('\t')));
        return option;
    }

    // The x of the left edge of character n (n = size: the end of the text).
    int advance(int n) const
    {
        if (n <= 0 || m_text.isEmpty())
            return 0;
        if (n > m_text.size())
            n = m_text.size();
        ensureLayout();
        return qRound(m_line.cursorToX(n));
    }
    int width() const { return advance(m_text.size()); }

    // The character whose advance span holds x; the last character for a
    // point right of the text by up to `slack` pixels; else, and for x < 0, -1.
    // A span's left edge belongs to it, except that the last character's
    // left edge still belongs to the one before.
    int indexAt(int x, int slack) const
    {
        const int size = m_text.size();
        if (size == 0 || x < 0)
            return -1;
        // The last of the characters 0 .. size - 2 whose left edge is at most x.
        int found = -1;
        const int hiLimit = size - 2;
        if (hiLimit >= 0) {
            ensureLayout();
            // The layout's guess, checked against the edges: a few steps find
            // it on a long row; text whose edges do not rise (right to left)
            // falls back to a binary search.
            int c = std::clamp(m_line.xToCursor(x, QTextLine::CursorOnCharacter), 0, hiLimit);
            for (int steps = 0; steps < 8 && c >= 0; ++steps) {
                if (advance(c) > x) {
                    --c;
                } else if (c < hiLimit && advance(c + 1) <= x) {
                    ++c;
                } else {
                    found = c;
                    break;
                }
            }
            if (found < 0 && c >= 0)
                found = searchLast(x, hiLimit);
        }
        if (found >= 0 && advance(found + 1) >= x)
            return found;
        if (x <= advance(size) + slack)
            return size - 1;
        return -1;
    }
    const QString &text() const { return m_text; }

private:
    int searchLast(int x, int hi) const
    {
        int lo = 0;
        int found = -1;
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (advance(mid) <= x) {
                found = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return found;
    }

    void ensureLayout() const
    {
        if (m_layout)
            return;
        m_layout = std::make_unique<QTextLayout>(m_text, m_font);
        m_layout->setTextOption(textOption(m_font));
        m_layout->setCacheEnabled(true);
        m_layout->beginLayout();
        m_line = m_layout->createLine();
        m_layout->endLayout();
    }

    const QString &m_text;
    QFont m_font;
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable QTextLine m_line;
};

} // namespace viewText
} // namespace qel
