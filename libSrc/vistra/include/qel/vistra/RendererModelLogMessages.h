#pragma once

#include "qel/vistra/BasicScrollChild.h"
#include "qel/vistra/VistraExport.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <atomic>
#include <memory>

namespace qel {

class ModelLogMessageGui;
class RendererLine;
class XLogWindow;

// The painted log list: one row per visible message of the model, scrolled
// by its XScrollPane (rows vertically, characters horizontally). Only the
// rows that fit the widget are painted, whatever the number of messages.
// GUI thread only.
class VISTRA_EXPORT RendererModelLogMessages : public BasicScrollChild
{
public:
    RendererModelLogMessages(ModelLogMessageGui *model, XLogWindow *window);
    ~RendererModelLogMessages() override;

    int getRows() const override;
    int getColumns() const override { return 1000; }
    unsigned getLinesPerClientRect() const override;
    QString toString() const override { return QStringLiteral("LogCompo"); }

    // The row painted at the point: first painted row + (y - top margin)
    // divided by the row pitch, rounded down.
    int rowAt(const QPoint &point) const;
    // Where the row is painted, or would be, in the widget.
    QRect rowRect(int row) const;
    // Recomputes the scroll range and shows the last row at the bottom.
    void scrollToEnd();

    int getFirstPaintedRow() const { return firstPaintedRow.load(); }
    int getLastPaintedRow() const { return lastPaintedRow.load(); }

    ModelLogMessageGui *model = nullptr;
    XLogWindow *window = nullptr;
    std::unique_ptr<RendererLine> rendererLine;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    std::atomic<int> firstPaintedRow{-1};
    std::atomic<int> lastPaintedRow{-1};
};

} // namespace qel
