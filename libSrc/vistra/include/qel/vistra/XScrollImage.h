#pragma once

#include "qel/vistra/BasicScrollChild.h"
#include "qel/vistra/VistraExport.h"

#include <QImage>
#include <QPoint>

class QPaintEvent;

namespace qel {

// A zoomable image as a scroll child: rows and columns are the zoomed pixels
// that do not fit into the widget, so the bars pan over the zoomed image.
// Ctrl+wheel zooms, PageDown and PageUp pan by the widget's height; the right
// button or the Menu key offers "reset view" and "fit in view".
// Needs its pane for the sizes (a missing pane is fatal there).
class VISTRA_EXPORT XScrollImage : public BasicScrollChild
{
public:
    static const float ZOOM_MIN;
    static const float ZOOM_MAX;

    XScrollImage();
    ~XScrollImage() override;

    // Neither repaints nor re-measures.
    void setImage(const QImage &image);
    const QImage &image() const { return img; }
    bool hasValidImage() const;

    // One step of 1.2 in or out within ZOOM_MIN..ZOOM_MAX; repaints and
    // re-measures; the new factor.
    float zoom(bool in);
    float zoom() const { return zoomFactor; }
    // Without limits, repaint or re-measuring.
    void setZoom(float factor) { zoomFactor = factor; }

    void resetView();
    void onFitInFrame();
    void onResize();

    int getRows() const override;
    int getColumns() const override;
    // Its rows are pixels: as many as the widget is high.
    unsigned getLinesPerClientRect() const override;
    void updateScrollDimension();

    static bool isDebug() { return flagDebug; }
    static void setDebug(bool on) { flagDebug = on; }

    QString toString() const override;

protected:
    // At `global` on the screen.
    void onContextMenu(const QPoint &global);
    void paintEvent(QPaintEvent *e) override;

private:
    static bool flagDebug;
    QImage img;
    float zoomFactor = 1.0f;
};

} // namespace qel
