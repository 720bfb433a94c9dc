// The overlay of a 2D view sees every mouse event of the view before its
// listeners: the cost per move with a large tree is what the pointer pays.
// A frame of the view (grid and overlay) is compared with a bare widget that
// paints the same lines.

#include "qel/vistra/XPainter.h"
#include "qel/vistra/XView2D.h"
#include "qel/vistra/lw/Button.h"
#include "qel/vistra/lw/ContentPanel.h"
#include "qel/vistra/lw/Label.h"
#include "qel/vistra/lw/Panel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// An XView2D that draws nothing of its own, so a frame of it shows only what the view adds itself:
// the standard grid and, in the main view, the overlay.
class EmptyView : public qel::XView2D
{
public:
    void draw_contents(qel::XPainter &) override {}
};

// The same lines as the view's standard grid, in the same transform.
class BareLines : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillRect(QRect(0, 0, width() - 1, height() - 1), Qt::white);
        // Flips y and moves the origin to the widget's centre, e.g. (500, 350) for 1000x700, so
        // the lines are drawn in the view's coordinates.
        p.setTransform(QTransform(1, 0, 0, -1, width() / 2.0, height() / 2.0));
        const double e = 3000;
        QPen pen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        p.setPen(pen);
        // A line every 100 units out to 2900 on each side of the axis; s = 0 draws the centre line
        // twice, giving 60 vertical and 60 horizontal thin lines.
        for (double s = 0; s < e; s += 100) {
            p.drawLine(QPointF(s, -e), QPointF(s, e));
            p.drawLine(QPointF(-s, -e), QPointF(-s, e));
        }
        for (double s = 0; s < e; s += 100) {
            p.drawLine(QPointF(-e, s), QPointF(e, s));
            p.drawLine(QPointF(-e, -s), QPointF(e, -s));
        }
        // The axes are drawn last at width 3, over the thin lines at 0.
        pen.setWidth(3);
        p.setPen(pen);
        p.drawLine(QPointF(-e, 0), QPointF(e, 0));
        p.drawLine(QPointF(0, -e), QPointF(0, e));
    }
};

// 1 000 components: 10 rows of 10 panels of 9 buttons and a label.
qel::LW::ContentPanel *bigOverlay(QWidget *host)
{
    using namespace qel::LW;
    // made counts every component created, starting with cp; once it reaches 1000 no more buttons
    // or labels are added, so the tenth row's ninth cell gets 8 buttons and no label and its tenth
    // cell stays empty.
    auto *cp = new ContentPanel(host);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(8);
    cp->setFont(font);
    cp->setLayoutVert(1, QMargins(1, 1, 1, 1));
    // Sizes the panel to the size it is given and puts it at the origin, so the overlay's layout
    // is recomputed on each resize.
    cp->resizeHandler = [](ContentPanel *panel, const QSize &size) {
        panel->setPanelSize(size);
        panel->setPanelPos(QPoint(0, 0));
    };
    int made = 1;
    for (int r = 0; r < 10; ++r) {
        auto *row = cp->add(new Panel);
        row->setLayoutHorz(1, QMargins(0, 0, 0, 0));
        ++made;
        for (int c = 0; c < 10; ++c) {
            auto *cell = row->add(new Panel);
            cell->setLayoutHorz(0, QMargins(0, 0, 0, 0));
            ++made;
            for (int b = 0; b < 8 && made < 1000; ++b, ++made)
                cell->add(new Button(QStringLiteral("b")));
            if (made < 1000) {
                cell->add(new Label(QStringLiteral("l")));
                ++made;
            }
        }
    }
    return cp;
}

// Takes a copy because it sorts; returns the upper middle for an even count and needs at least one
// value, e.g. three runs give index 1.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Microseconds per mouse move over a fixed path of points inside `area`.
double moves(QWidget &w, const QRect &area, int events)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < events; ++i) {
        // x steps 7 and y steps 13 pixels per event, wrapping inside area; e.g. a 300x200 area at
        // (1, 1) and i = 50 gives (51, 51). area must not be empty.
        const QPoint p(area.left() + (i * 7) % area.width(), area.top() + (i * 13) % area.height());
        QMouseEvent e(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &e);
    }
    // Nanoseconds over all events, turned into microseconds per event.
    return double(t.nsecsElapsed()) / 1000.0 / events;
}

// Milliseconds per frame rendered into an image.
double frames(QWidget &w, int count)
{
    // The image has the widget's size, so each render paints one whole frame of the widget and its
    // children.
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i)
        w.render(&img);
    return double(t.nsecsElapsed()) / 1e6 / count;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int events = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int frameCount = argc > 2 ? std::atoi(argv[2]) : 50;

    EmptyView view;
    auto *overlay = bigOverlay(&view);
    view.add_event_dispatcher(overlay);
    view.set_standard_grid(100, 3000);
    view.resize(1000, 700);
    view.show();
    QWidget bare;
    bare.setMouseTracking(true);
    bare.resize(1000, 700);
    bare.show();
    BareLines lines;
    lines.resize(1000, 700);
    lines.show();
    // The shown widgets get their show and resize events here, so the overlay is laid out before
    // its bounds are read.
    QCoreApplication::processEvents();

    int components = 0;
    // A depth-first walk that counts the overlay itself and everything under it; only panels have
    // children to push.
    std::vector<const qel::LW::Component *> todo{overlay};
    while (!todo.empty()) {
        const auto *c = todo.back();
        todo.pop_back();
        ++components;
        if (c->isPanel())
            for (const auto *child : static_cast<const qel::LW::Panel *>(c)->children())
                todo.push_back(child);
    }
    // The moves stay over the components, inside the host.
    QRect area;
    for (const auto *row : overlay->children())
        area |= row->bounds();
    // The union of the rows' bounds, clipped to the view, so every point of the path falls on the
    // overlay inside the host.
    area &= view.rect();
    std::printf("overlay: %d components over %dx%d pixels\n", components, area.width(), area.height());

    // The same view and grid without the overlay, so the grid's cost can be told apart from the
    // overlay's.
    EmptyView gridOnly;
    gridOnly.set_standard_grid(100, 3000);
    gridOnly.resize(1000, 700);
    gridOnly.show();
    QCoreApplication::processEvents();

    std::vector<double> bareMoves;
    std::vector<double> viewMoves;
    std::vector<double> bareFrames;
    std::vector<double> viewFrames;
    std::vector<double> gridFrames;
    // Warm-up runs with a tenth of the events; their results are discarded.
    moves(bare, area, events / 10);
    moves(view, area, events / 10);
    // Three interleaved runs of each case; each printed figure is the median of its three, and
    // events queued by the moves are handled before the frames are timed.
    for (int run = 0; run < 3; ++run) {
        bareMoves.push_back(moves(bare, area, events));
        viewMoves.push_back(moves(view, area, events));
        QCoreApplication::processEvents();
        bareFrames.push_back(frames(lines, frameCount));
        gridFrames.push_back(frames(gridOnly, frameCount));
        viewFrames.push_back(frames(view, frameCount));
    }
    const double bm = median(bareMoves);
    const double vm = median(viewMoves);
    const double bf = median(bareFrames);
    const double vf = median(viewFrames);
    const double gf = median(gridFrames);
    std::printf("%-44s %9.3f us/event\n", "mouse move, bare QWidget", bm);
    std::printf("%-44s %9.3f us/event  ratio %6.1f\n", "mouse move, XView2D + 1000-component overlay", vm, vm / bm);
    std::printf("%-44s %9.3f ms/frame\n", "frame, bare QWidget drawing the grid lines", bf);
    std::printf("%-44s %9.3f ms/frame  ratio %6.2f\n", "frame, XView2D with grid", gf, gf / bf);
    std::printf("%-44s %9.3f ms/frame  ratio %6.2f\n", "frame, XView2D with grid and overlay", vf, vf / bf);
    return 0;
}
