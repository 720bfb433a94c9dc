// vistra.view2d: a zoomable, draggable view of a labelled shape with the grid
// on, and a painted overlay in its top-right corner: "+" and "-" zoom about
// the middle, "grid" switches the grid, and a label shows the view point under
// the mouse. For screenshots the view can start zoomed and panned:
//   --zoomSteps N (wheel steps about the middle, negative zooms out)
//   --panX DX --panY DY (a drag by that many pixels)

#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XGrid.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XView2D.h"
#include "qel/vistra/lw/Button.h"
#include "qel/vistra/lw/ContentPanel.h"
#include "qel/vistra/lw/Label.h"
#include "qel/vistra/lw/Panel.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPolygonF>
#include <QTimer>

#include <cstdlib>

namespace {

// A house-shaped polygon around the origin and a circle, each with its name
// written upright next to it.
class ShapeView : public qel::XView2D
{
public:
    void draw_contents(qel::XPainter &p) override
    {
        const QPolygonF house({QPointF(-150, -100), QPointF(150, -100), QPointF(150, 80), QPointF(0, 200),
            QPointF(-150, 80)});
        p.setPen(QPen(QColor(20, 60, 140), 4));
        p.setBrush(QColor(70, 130, 220, 160));
        p.drawPolygon(house);
        p.fillCircle(QPointF(320, 220), 60, QColor(120, 40, 20), 3, QColor(230, 120, 60, 200));
        upright(p, QPointF(-140, -140), xt("house, 300 x 300"));
        upright(p, QPointF(265, 135), xt("circle r=60"));
    }

private:
    static QString xt(const char *text) { return qel::xt(QString::fromLatin1(text)); }
    // Text reads upright although the view's y axis points up.
    static void upright(qel::XPainter &p, const QPointF &at, const QString &text)
    {
        p.save();
        p.translate(at);
        p.scale(1, -1);
        QFont f = qel::XTools::getMonoFont(18);
        p.setFont(f);
        p.setPen(qel::XTools::isQelStyleDark() ? QColor(230, 230, 230) : QColor(20, 20, 20));
        p.drawText(QPointF(0, 0), text);
        p.restore();
    }
};

QString pointText(const QPointF &p)
{
    return QString::asprintf("x:%8.1f y:%8.1f", p.x(), p.y());
}

qel::LW::ContentPanel *buildOverlay(ShapeView *view)
{
    using namespace qel::LW;
    auto *cp = new ContentPanel(view);
    cp->setFont(qel::XTools::getMonoFont(14));
    cp->setLayoutVert(10, QMargins(10, 10, 10, 10));
    cp->setArgs(QColor(222, 222, 222, 22), Qt::black, QColor(0, 0, 0, 100), 1, Qt::SolidLine);
    // Top-right corner, 10 pixels off the edges, at its preferred size.
    cp->resizeHandler = [](ContentPanel *panel, const QSize &host) {
        const QSize pref = panel->prefSize();
        panel->setPanelSize(pref);
        panel->setPanelPos(QPoint(host.width() - pref.width() - 10, 10));
    };

    auto button = [](const char *text) {
        auto *b = new Button(qel::xt(QString::fromUtf8(text)));
        b->setArgs(b->text(), Qt::black, QColor(222, 222, 222, 120));
        return b;
    };
    auto *zoomRow = cp->add(new Panel);
    zoomRow->setArgs(Layout::LAYOUT_HORZ, 10, QMargins(0, 0, 0, 0));
    auto *plus = zoomRow->add(button("+"));
    plus->setName(QStringLiteral("plus"));
    plus->set_can_grow_width(true);
    auto *minus = zoomRow->add(button("-"));
    minus->setName(QStringLiteral("minus"));
    minus->set_can_grow_width(true);
    auto *grid = cp->add(button("grid"));
    grid->setName(QStringLiteral("grid"));
    grid->set_selectable(true)->set_selected(true)->set_can_grow_width(true);
    auto *where = cp->add(new Label(pointText(QPointF())));
    where->setName(QStringLiteral("where"));
    where->setArgs(where->text(), Qt::black, QColor(222, 222, 222, 120));

    plus->listenerClicked += [view] { view->on_zoom(true, false); };
    minus->listenerClicked += [view] { view->on_zoom(false, false); };
    grid->listenerClicked += [view, grid] {
        if (qel::XGrid *g = view->get_grid())
            g->set_enabled(grid->is_selected());
        view->update();
    };
    auto follow = [view, where](const qel::XMouseEvent &) {
        where->setText(pointText(view->current_point_from_cartesian()));
        view->update();
    };
    view->listenerMouseMove += follow;
    view->listenerMouseDrag += follow;
    return cp;
}

int view2d(qel::KernelGUI &kernel)
{
    auto *view = new ShapeView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(QStringLiteral("vistra.view2d"));
    view->set_standard_grid(100, 3000);
    view->add_event_dispatcher(buildOverlay(view));
    view->resize(900, 640);
    view->show();

    // Once the window has settled at its size (a resize resets the view).
    const int steps = kernel.getInt(QStringLiteral("zoomSteps"), 0);
    const QPoint pan(kernel.getInt(QStringLiteral("panX"), 0), kernel.getInt(QStringLiteral("panY"), 0));
    QTimer::singleShot(300, view, [view, steps, pan] {
        for (int i = 0; i < std::abs(steps); ++i)
            view->on_zoom(steps > 0, false);
        if (pan.isNull())
            return;
        const QPoint from = view->mid_point_of_view();
        const QPoint to = from + pan;
        QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        QCoreApplication::sendEvent(view, &move);
        QCoreApplication::sendEvent(view, &release);
    });
    return kernel.exec();
}

const qel::TestGuiContextAdder view2dContext(view2d, QStringLiteral("vistra.view2d"),
    QStringLiteral("a zoomable, draggable 2D view with grid and a painted overlay of buttons and a label"));

} // namespace
