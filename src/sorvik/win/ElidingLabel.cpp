#include "win/ElidingLabel.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace sorvik {

namespace {

// At its narrowest the label shows "…": there is a text, and its tip has it.
const QChar kEllipsis(0x2026);

} // namespace

ElidingLabel::ElidingLabel(Qt::TextElideMode mode)
    : m_mode(mode)
{
    // A file name or a pattern with "<" must not be taken for markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

int ElidingLabel::textWidth() const
{
    const int inner = contentsRect().width() - 2 * margin();
    return inner > 0 ? inner : 0;
}

QSize ElidingLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    const QMargins frame = contentsMargins();
    const int shortest = fontMetrics().horizontalAdvance(kEllipsis) + frame.left() + frame.right() + 2 * margin();
    if (size.width() > shortest)
        size.setWidth(shortest);
    return size;
}

QString ElidingLabel::shownText() const
{
    const QString whole = text();
    if (whole.isEmpty() || whole.contains(QLatin1Char('\n')))
        return whole;
    return fontMetrics().elidedText(whole, m_mode, textWidth());
}

bool ElidingLabel::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isElided())
            QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return qel::XLabel::event(e);
}

void ElidingLabel::paintEvent(QPaintEvent *e)
{
    const QString shown = shownText();
    if (shown == text()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
        isEnabled(), shown, foregroundRole());
}

} // namespace sorvik
