#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XMatrix.h"
#include "qel/vistra/XMouseDelta.h"
#include "qel/vistra/XWidget2D.h"

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <QVector2D>

#include <functional>

namespace qel {

class XGrid;
class XPainter;

// A zoomable, draggable view with a cartesian system: origin in the middle,
// y upwards, one unit per pixel after every resize. The wheel zooms by 1.1
// about the mouse, dragging pans. Subclasses draw in view coordinates
// (draw_contents); the grid is drawn over the contents, the hosted lightweight
// panels over both, in widget coordinates. GUI thread only, except
// updateWidget2D.
class VISTRA_EXPORT XView2D : public XWidget2D
{
    Q_OBJECT

public:
    explicit XView2D(QWidget *parent = nullptr);
    ~XView2D() override;

    virtual void on_reset();
    virtual void draw_contents(XPainter &painter) = 0;
    virtual void draw_grid(XPainter &painter);
    virtual void paint_components(XPainter &painter);
    // The view transform becomes the identity moved to the middle, y flipped.
    void on_resize(const QSizeF &size) override;

    // One zoom step about the cursor or about the middle. A step that would
    // take the scale outside [ZOOM_MIN, ZOOM_MAX] does nothing, so the view
    // transform stays invertible.
    void on_zoom(bool in, bool aboutMouse);
    double get_zoom() const { return m_matrix.get_scale_x(); }
    QVector2D get_translation() const { return m_matrix.get_translation(); }

    // A widget point in view coordinates.
    QPointF point_from_cartesian(const QPointF &widgetPoint) const;
    QVector2D vector_from_cartesian(const QPointF &widgetPoint) const;
    QPointF current_point_from_cartesian() const;
    QVector2D current_vector_from_cartesian() const;
    QPoint mid_point_of_view() const;

    // The view owns its grid: the previous one is deleted; null removes it.
    void set_grid(XGrid *grid);
    void set_standard_grid(double spacing, double extent);
    XGrid *get_grid() const { return m_grid; }

    // After each paint and on every mouse move without a button held.
    XEventListener<std::function<void()>> listenerViewUpdate;

    static constexpr double ZOOM_FACTOR = 1.1;
    static constexpr double ZOOM_MIN = 1e-6;
    static constexpr double ZOOM_MAX = 1e6;

protected:
    void paintEvent(QPaintEvent *e) override;
    void on_drag(const XMouseEvent &e);

    // Subclasses that place the view themselves (fit, 1:1) set the transform.
    XGrid *m_grid = nullptr;
    XMatrix m_matrix;
    XMouseDelta m_delta;
    QColor m_colBackground;
};

} // namespace qel
