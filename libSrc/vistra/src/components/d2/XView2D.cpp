/*
 * A QWidget that paints its content through an XMatrix whose origin is at the widget centre with y
 * pointing up. The mouse wheel zooms about the cursor and a drag pans; both only change m_matrix
 * and request a repaint. paintEvent draws the subclass content and the optional grid under the
 * matrix, then the overlay panels in plain widget coordinates. The view owns its grid.
 */
#include "qel/vistra/XView2D.h"

#include "qel/Logger.h"
#include "qel/vistra/XBasicGrid.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XTools.h"

#include <cmath>

namespace qel {

XView2D::XView2D(QWidget *parent)
    : XWidget2D(parent)
    , m_colBackground(XTools::isQelStyleDark() ? QColor(QStringLiteral("#31363b")) : QColor(Qt::white))
{
    listenerWheelDirection += [this](bool forward) { on_zoom(forward, true); };
    listenerMousePress += [this](const XMouseEvent &e) {
        // The press point starts the drag, so the first move already pans.
        m_delta.reset();
        m_delta.fromMouse(e, XMouseDelta::DELTA_XY);
    };
    listenerMouseDrag += [this](const XMouseEvent &e) { on_drag(e); };
    listenerMouseRelease += [this](const XMouseEvent &e) {
        m_delta.fromMouse(e, XMouseDelta::DELTA_XY);
        m_delta.reset();
        update();
    };
    // Fired on every mouse move as well as after every paint.
    listenerMouseMove += [this](const XMouseEvent &) { listenerViewUpdate.fire(); };
}

XView2D::~XView2D()
{
    // The view owns the grid passed to set_grid and deletes it here.
    delete m_grid;
    m_grid = nullptr;
}

void XView2D::on_reset()
{
    logDebug("XView2D::on_reset");
    on_resize(QSizeF(size()));
    update();
}

void XView2D::draw_grid(XPainter &painter)
{
    if (m_grid)
        m_grid->draw(painter);
}

void XView2D::paint_components(XPainter &painter) { draw_lw_content_panels(painter); }

void XView2D::on_resize(const QSizeF &size)
{
    m_matrix = XMatrix();
    // Example: for 800x600, dx=400, dy=300 and m_22=-1, so the cartesian point (0,0) is drawn at
    // widget pixel (400,300) and positive y points up.
    m_matrix.translate(size.width() / 2.0, size.height() / 2.0);
    m_matrix.scale(1.0, -1.0);
}

void XView2D::on_zoom(bool in, bool aboutMouse)
{
    const QPointF p = aboutMouse ? QPointF(getCurrentMousePos()) : QPointF(mid_point_of_view());
    const double f = in ? ZOOM_FACTOR : 1.0 / ZOOM_FACTOR;
    const double next = std::fabs(get_zoom() * f);
    // The test is written negated so that a NaN zoom also counts as leaving the range.
    if (!(next >= ZOOM_MIN && next <= ZOOM_MAX)) {
        logDebug("XView2D::on_zoom, zoom $ would leave the range, step ignored", get_zoom() * f);
        return;
    }
    // Double precision: in floats the point under the cursor wanders by up to
    // a pixel per step at high zoom.
    const QPointF q = point_from_cartesian(p);
    // Translating by q(1-f) and then scaling by f keeps q fixed, since M(q(1-f)+fq) = M(q). The
    // point under p therefore stays under p.
    m_matrix.translate(q.x() - f * q.x(), q.y() - f * q.y());
    m_matrix.scale(f);
    update();
}

QPointF XView2D::point_from_cartesian(const QPointF &widgetPoint) const
{
    return m_matrix.toTransform().inverted().map(widgetPoint);
}

QVector2D XView2D::vector_from_cartesian(const QPointF &widgetPoint) const
{
    return QVector2D(point_from_cartesian(widgetPoint));
}

QPointF XView2D::current_point_from_cartesian() const { return point_from_cartesian(QPointF(getCurrentMousePos())); }

QVector2D XView2D::current_vector_from_cartesian() const
{
    return vector_from_cartesian(QPointF(getCurrentMousePos()));
}

QPoint XView2D::mid_point_of_view() const { return QPoint(width() / 2, height() / 2); }

void XView2D::set_grid(XGrid *grid)
{
    // Passing the current grid again must not delete it.
    if (grid == m_grid)
        return;
    delete m_grid;
    m_grid = grid;
}

void XView2D::set_standard_grid(double spacing, double extent) { set_grid(new XBasicGrid(spacing, extent)); }

void XView2D::on_drag(const XMouseEvent &e)
{
    m_delta.fromMouse(e, XMouseDelta::DELTA_XY);
    const double zoom = get_zoom();
    // Widget pixels are divided by the zoom to get local units; y is negated because the matrix
    // flips it.
    m_matrix.translate(m_delta.dxLast / zoom, -m_delta.dyLast / zoom);
    update();
}

void XView2D::paintEvent(QPaintEvent *)
{
    XPainter painter(this);
    painter.setAntiAlias(true);
    painter.fillRect(QRect(0, 0, width() - 1, height() - 1), m_colBackground);
    painter.save();
    // Replaces the transform rather than combining with it, so the content is drawn only under
    // m_matrix.
    painter.setTransform(m_matrix.toTransform(), false);
    painter.save();
    // Each drawing step gets its own save and restore, so transforms made in draw_contents do not
    // carry over into the grid.
    draw_contents(painter);
    painter.restore();
    painter.save();
    draw_grid(painter);
    painter.restore();
    painter.restore();
    // Drawn after the restore, in widget coordinates and on top of the content and grid.
    paint_components(painter);
    painter.end();
    listenerViewUpdate.fire();
}

} // namespace qel
