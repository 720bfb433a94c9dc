/*
 * A focusable widget that paints the visible slice of the log model as fixed-height rows and hands
 * each row to a RendererLine it owns. All row geometry uses one pitch, lineHeight plus lineDist,
 * counted from marginTop and shifted by the scroll pane's vertical position, which is measured in
 * rows. rowAt and rowRect map between pixels and row numbers under this same layout. paintEvent
 * stores the first and last painted rows, which drag handling reads to start auto-scrolling. A
 * scroll pane must be set before the first paint.
 */
#include "qel/vistra/RendererModelLogMessages.h"

#include "qel/XError.h"
#include "qel/vistra/Config_XLogWindow.h"
#include "qel/vistra/ModelLogMessageGui.h"
#include "qel/vistra/RendererLine.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XScrollPane.h"

#include <QPaintEvent>

#include <algorithm>

namespace qel {

// The line renderer is given the same model and window, so painting and hit tests read one
// configuration.
RendererModelLogMessages::RendererModelLogMessages(ModelLogMessageGui *modelIn, XLogWindow *windowIn)
    : model(modelIn), window(windowIn), rendererLine(std::make_unique<RendererLine>(modelIn, windowIn))
{
    // StrongFocus lets the list take keyboard focus by click or by tab, which the menu key relies
    // on.
    setFocusPolicy(Qt::StrongFocus);
}

RendererModelLogMessages::~RendererModelLogMessages() = default;

// The row count is the model's visible (filtered) count, or 0 without a model.
int RendererModelLogMessages::getRows() const { return model ? model->visibleCount() : 0; }

unsigned RendererModelLogMessages::getLinesPerClientRect() const
{
    // The pitch is at least 1, so the division below never divides by zero.
    const int pitch = std::max(1, rendererLine->lineHeight + rendererLine->lineDist);
    const int room = height() - rendererLine->marginBottom - rendererLine->marginTop;
    // The +1 counts a partly visible row at the bottom. For example, height 100, margins 5 and 5,
    // and pitch 20 give 90 / 20 = 4, plus 1, so 5 rows.
    return static_cast<unsigned>(std::max(0, room) / pitch + 1);
}

int RendererModelLogMessages::rowAt(const QPoint &point) const
{
    const int pitch = std::max(1, rendererLine->lineHeight + rendererLine->lineDist);
    const int offset = point.y() - rendererLine->marginTop;
    // Rounded down, so the margin above the first row is the row before it.
    const int rows = offset >= 0 ? offset / pitch : -((-offset + pitch - 1) / pitch);
    // The result can be negative or past the last row; callers check the range.
    return std::max(0, scrollPane ? scrollPane->getPosV() : 0) + rows;
}

QRect RendererModelLogMessages::rowRect(int row) const
{
    const int pitch = std::max(1, rendererLine->lineHeight + rendererLine->lineDist);
    // For example, marginTop 2, pitch 20, scroll 10 and row 12 give a top of 2 + 2 * 20 = 42.
    const int top = rendererLine->marginTop + (row - std::max(0, scrollPane ? scrollPane->getPosV() : 0)) * pitch;
    // The rectangle is lineHeight tall and spans from marginLeft to width() - 1 - marginRight.
    return QRect(QPoint(rendererLine->marginLeft, top),
        QPoint(width() - 1 - rendererLine->marginRight, top + rendererLine->lineHeight - 1));
}

void RendererModelLogMessages::scrollToEnd()
{
    if (!scrollPane)
        return;
    // The dimensions are refreshed first, so the last page includes rows that were just added.
    scrollPane->updateScrollDimension();
    scrollPane->scrollToPos(SCROLL_LAST_PAGE);
}

void RendererModelLogMessages::paintEvent(QPaintEvent *e)
{
    (void)e;
    if (!rendererLine)
        nullPointerHandling(__FILE__, __LINE__, "rendererLine == NULL");
    if (!scrollPane)
        nullPointerHandling(__FILE__, __LINE__, "scrollPane == NULL");
    RendererLine &line = *rendererLine;
    const Config_XLogWindow &cfg = line.config();

    // The whole widget, also for partial updates: rows sit at fixed places.
    const QRect paintRect = rect().adjusted(0, 0, -1, -1);
    XPainter painter(this);
    painter.setPen(cfg.colorListPen);
    painter.fillRect(paintRect, cfg.colorListBackground);
    const int left = paintRect.left();
    const int top = paintRect.top();
    const int right = paintRect.right();
    const int bottom = paintRect.bottom();
    // The clip keeps row drawing out of the margins, which keep the list background.
    painter.setClipRect(QRect(QPoint(line.marginLeft, line.marginTop),
        QPoint(right - line.marginRight - left + 1, bottom - line.marginBottom - top)));

    const int first = std::max(0, scrollPane->getPosV());
    // The loop stops at whichever comes first: the last row, or one screenful after first.
    const int end = std::min(getRows(), first + static_cast<int>(getLinesPerClientRect()));
    firstPaintedRow.store(first);
    // Stored before drawing. With no rows, the last row is first - 1.
    lastPaintedRow.store(end - 1);

    // The mouse position selects the hover colors inside drawLine.
    const QPoint mouse = getCurrentMousePos();
    const int scrollH = scrollPane->getPosH();
    int y = line.marginTop;
    for (int i = first; i < end; ++i) {
        // paintRect starts at 0, so this is the same rectangle that rowRect(i) returns, which
        // keeps hit tests and painting in agreement.
        const QRect rowRect(QPoint(line.marginLeft, y), QPoint(right - line.marginRight - left, y + line.lineHeight - 1));
        line.drawLine(painter, paintRect, rowRect, mouse, i > 0, i, scrollH);
        y += line.lineHeight + line.lineDist;
    }
}

} // namespace qel
