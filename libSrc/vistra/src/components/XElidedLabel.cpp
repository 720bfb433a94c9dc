#include "qel/vistra/XElidedLabel.h"

#include "qel/Kernel.h"
#include "qel/vistra/XGrowable.h"
#include "qel/vistra/XPainter.h"

#include <QFontMetrics>
#include <QPointer>

namespace qel {

XElidedLabel::XElidedLabel() : XEventPropagation<XElidedLabel>(this)
{
    stringWidget = this;
    m_option.setWrapMode(QTextOption::WrapAnywhere);
    setSizePolicy(growableSizePolicy());
}

void XElidedLabel::setText(const QString &text)
{
    m_text = text;
    update();
}

void XElidedLabel::set_string(const QString &text)
{
    const QPointer<XElidedLabel> alive(this);
    const QString copy = text;
    qt::run_in_Gui_Thread(
        [alive, copy]() {
            if (alive)
                alive->setText(copy);
        },
        0);
}

bool XElidedLabel::event(QEvent *e)
{
    if (propagateEvent(e))
        return true;
    return QFrame::event(e);
}

void XElidedLabel::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    XPainter painter(this);
    const QFontMetrics metrics(painter.font());
    const int width = this->width();
    const int spacing = metrics.lineSpacing();
    const int length = m_text.size();
    int y = spacing;
    int start = 0;
    // Each line takes characters while the line with an "X" in place of the
    // next character still fits; a line feed ends its line and stays in it.
    // Widths grow with every character, so the loop measures each line once
    // per character at most and stops at the widget's bottom.
    while (start < length) {
        QString line;
        int i = start;
        while (i < length) {
            if (metrics.horizontalAdvance(line + QLatin1Char('X')) > width)
                break;
            const QChar c = m_text.at(i++);
            line += c;
            if (c == QLatin1Char('\n'))
                break;
        }
        if (line.isEmpty())
            break;
        painter.drawString(0, y, line);
        start = i;
        y += spacing;
        if (y - spacing > height())
            break;
    }
}

} // namespace qel
