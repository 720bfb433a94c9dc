#include "win/ElidingLabel.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace sorvik {

namespace {

// At its narrowest the label shows "…": there is a text, and its tip has it.
const QChar kEllipsis(0x2026);

// What the tip's frame, margins and style sheet padding take of the screen's width.
constexpr int kTipChrome = 32;

// The longest head of `line` no wider than `width`, at least one character;
// a path breaks after one of its separators when one lies in the head's
// second half.
int headFitting(const QString &line, const QFontMetrics &metrics, int width)
{
    int low = 1;
    int high = line.size();
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(line.left(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    const int separator
        = std::max(line.lastIndexOf(QLatin1Char('/'), low - 1), line.lastIndexOf(QLatin1Char(' '), low - 1));
    return separator >= low / 2 ? separator + 1 : low;
}

// The whole text in lines that fit the screen at `at`: a one-line tip of a
// long path would run off any screen, and a path has no spaces to wrap at.
// More lines than the screen holds lose their middle, as the label does.
QString tipFitting(const QString &text, const QPoint &at, const QWidget *label)
{
    const QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = label->screen();
    if (!screen)
        return text;
    const QRect available = screen->availableGeometry();
    const QFontMetrics metrics(QToolTip::font());
    const int width = std::max(available.width() - kTipChrome, metrics.averageCharWidth());
    QStringList lines;
    for (QString rest : text.split(QLatin1Char('\n'))) {
        while (metrics.horizontalAdvance(rest) > width) {
            const int head = headFitting(rest, metrics, width);
            lines << rest.left(head);
            rest = rest.mid(head);
        }
        lines << rest;
    }
    const int most = std::max(3, (available.height() - kTipChrome) / std::max(1, metrics.lineSpacing()));
    if (lines.size() > most) {
        const int tail = (most - 1) / 2;
        lines = lines.mid(0, most - 1 - tail) + QStringList(QString(kEllipsis)) + lines.mid(lines.size() - tail);
    }
    return lines.join(QLatin1Char('\n'));
}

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
        if (isElided()) {
            const QPoint at = static_cast<QHelpEvent *>(e)->globalPos();
            QToolTip::showText(at, tipFitting(text(), at, this), this);
        } else {
            QToolTip::hideText();
        }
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
