/*
 * Draws one row of the log list. It takes the message's colors from the window's configuration,
 * lets hover and then selection override them, marks messages from other threads and messages with
 * attachments, and writes a line of text cut to the row's width. rowText builds that line from
 * three parts: the log line prefix, the message's indentation as spaces, and the message body
 * shifted by the horizontal scroll, with control characters blanked. Settings come from the owning
 * window, or from the member fallback record when no window was given.
 */
#include "qel/vistra/RendererLine.h"

#include "qel/LogMessage.h"
#include "qel/vistra/ModelLogMessageGui.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XPainter.h"

#include <QTextStream>

#include <algorithm>

namespace qel {

RendererLine::RendererLine(ModelLogMessageGui *modelIn, XLogWindow *windowIn) : model(modelIn), window(windowIn) { }

RendererLine::~RendererLine() = default;

// Without a window, the fallback record is returned, so rows still get colors, a time format and a
// text offset.
const Config_XLogWindow &RendererLine::config() const { return window ? window->config : fallback; }

QString RendererLine::rowText(const LogMessage *msg, int scrollH, int maxChars) const
{
    const Config_XLogWindow &cfg = config();
    QString text;
    QTextStream out(&text);
    writeLogLinePrefix(out, msg, cfg.timeFormat, cfg.afterComma);
    out.flush();
    // Characters left after the prefix. If the prefix alone fills maxChars, the text is cut to
    // maxChars, and a negative maxChars gives an empty string.
    const int room = maxChars - text.size();
    if (room <= 0)
        return text.left(std::max(0, maxChars));
    // The indentation is capped by the room left. For example, a space of 10 with room 4 adds only
    // 4 blanks, so the text never grows past maxChars.
    text += QString(static_cast<int>(std::min<std::uint32_t>(msg->getSpace(), static_cast<std::uint32_t>(room))),
        QLatin1Char(' '));
    const int left = maxChars - text.size();
    if (left > 0) {
        const QString body = msg->toString();
        // A negative horizontal scroll counts as 0. A scroll at or past the body's length shows
        // only the prefix and the indentation.
        const int from = std::max(0, scrollH);
        if (from < body.size()) {
            const int start = text.size();
            // midRef takes at most left characters from position from. For example, from 5 and
            // left 3 on "abcdefghij" append "fgh".
            text += body.midRef(from, left);
            for (int i = start; i < text.size(); ++i) {
                const ushort c = text.at(i).unicode();
                // Only the appended body characters are checked. Tabs, newlines and DEL turn into
                // blanks, so a multi-line message stays on one row.
                if (c < 0x20 || c == 0x7f)
                    text[i] = QLatin1Char(' ');
            }
        }
    }
    return text;
}

void RendererLine::drawLine(XPainter &painter, const QRect &paintRect, const QRect &rowRect, const QPoint &mouse,
    bool notFirst, int row, int scrollH)
{
    (void)paintRect;
    (void)notFirst;
    // With no model, or a row the model has no message for, nothing is painted, not even the row's
    // background.
    if (!model)
        return;
    const LogMessage *msg = model->messageAt(row);
    if (!msg)
        return;
    const Config_XLogWindow &cfg = config();
    const auto &selection = model->selectedMessages();
    // The selection is searched linearly once per painted row.
    const bool selected = std::find(selection.begin(), selection.end(), msg) != selection.end();

    QColor text;
    QColor background;
    cfg.mapLogMessageToColors(msg, text, background);
    // The order of assignments sets precedence: level colors first, then hover, and selection
    // last, so a selected row under the mouse shows selection colors.
    if (rowRect.contains(mouse)) {
        text = cfg.colorMouseOverText;
        background = cfg.colorMouseOverBackground;
    }
    if (selected) {
        text = Qt::white;
        background = cfg.colorSelection;
    }
    // pen is a member reused across rows; it is set on the painter before the text is drawn.
    pen.setColor(text);
    painter.setPen(pen);
    painter.fillRect(rowRect, background);

    const int left = rowRect.left();
    const int top = rowRect.top();
    const int bottom = rowRect.bottom();
    // A message not from the main thread gets a colored strip about 18 pixels wide at the row's
    // left edge.
    if (!msg->isMainThread()) {
        pen.setColor(cfg.colorThreadPen);
        painter.fillRect(QRect(QPoint(left + 1, top + 1), QPoint(left + 18, bottom)), cfg.colorThreadMark);
    }
    // An attachment is marked by a black block drawn inside the same left area.
    if (msg->hasAttachment())
        painter.fillRect(QRect(QPoint(left + 3, top + 3), QPoint(left + 14, bottom - 4)), Qt::black);

    // No glyph is narrower than a pixel, so the row's width in characters
    // bounds what can show.
    const int maxChars = std::max(0, rowRect.width());
    // save and restore keep antialiasing limited to the text, so the separator line below is drawn
    // with the earlier painter state.
    painter.save();
    painter.setAntiAlias(true);
    // The text starts 14 pixels in from the row's left, at textOffset below the row's top.
    painter.drawString(left + 14, top + cfg.textOffset, rowText(msg, scrollH, maxChars));
    painter.restore();

    // A half-pixel gray line along each row's top separates it from the row above.
    painter.drawXLine(left, top, rowRect.right(), top, 0.5, Qt::gray, Qt::SolidLine);
}

} // namespace qel
