#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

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
    const QString &text() const { return m_text; }

private:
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
