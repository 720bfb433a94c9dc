#include "qel/vistra/XVScrollPanel.h"

#include "qel/vistra/XScrollArea.h"
#include "qel/vistra/XTools.h"

#include <QPointer>
#include <QRect>
#include <QScrollBar>

namespace qel {

namespace {

// The part of the widget's rectangle that its ancestors up to the window
// leave visible, in its own coordinates.
QRect clipOf(const QWidget *w)
{
    QRect r = w->rect();
    QPoint offset(0, 0);
    const QWidget *current = w;
    while (!current->isWindow() && current->parentWidget()) {
        offset += current->pos();
        current = current->parentWidget();
        r &= current->rect().translated(-offset);
    }
    return r;
}

// Depth first, in child order, with the clip rectangle carried down: a
// widget outside its parent's visible part hides its whole subtree and the
// walk skips it, so a list of many tiles costs one rectangle test per tile.
// Rectangles, not Qt's visible regions: those leave out what opaque children
// cover, and the viewport is covered by the inner panel.
void collectVisible(const QWidget *parent, const QRect &clip, std::vector<QWidget *> &out)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        const QRect part = w->geometry() & clip;
        if (part.isEmpty())
            continue;
        out.push_back(w);
        collectVisible(w, part.translated(-w->pos()), out);
    }
}

} // namespace

XVScrollPanel::XVScrollPanel(XPanel *inner) : XPanel(Qt::Vertical), area(new XScrollArea), panelInner(inner)
{
    area->setWidgetResizable(true);
    setMargins(0, 0, 0, 0);
    add(area, true);
    if (!panelInner)
        panelInner = new XPanel(Qt::Vertical);
    area->setWidget(panelInner);

    QObject::connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int min, int max) {
        QScrollBar *bar = area->verticalScrollBar();
        if (flagLastElementVisible) {
            flagLastElementVisible = false;
            bar->setValue(max);
        }
        if (flagFirstElementVisible) {
            flagFirstElementVisible = false;
            bar->setValue(min);
        }
    });

    listenerSize += [this](const QSize &) {
        // The panel may be gone when the delayed call runs.
        const QPointer<XVScrollPanel> alive(this);
        XTools::run_in_gui_thread(
            [alive]() {
                if (alive)
                    alive->listenerViewChanged.fire();
            },
            50);
    };
    area->listenerScrolled += [this]() { listenerViewChanged.fire(); };
}

XVScrollPanel::~XVScrollPanel() = default;

std::vector<QWidget *> XVScrollPanel::get_visible_components() const
{
    std::vector<QWidget *> out;
    if (!isVisible() || !area->isVisible())
        return out;
    const QRect clip = clipOf(area);
    if (!clip.isEmpty())
        collectVisible(area, clip, out);
    return out;
}

void XVScrollPanel::setBetweenEvents(unsigned ms) { area->setBetweenEvents(ms); }

unsigned XVScrollPanel::betweenEvents() const { return area->betweenEvents(); }

XVScrollPanel *XVScrollPanel::set_args(XGrowable growable)
{
    if (growable == GROWABLE)
        setGrowable();
    return this;
}

void XVScrollPanel::set_no_frame_scroll_area() { area->setFrameShape(QFrame::NoFrame); }

QString XVScrollPanel::toString() const { return QStringLiteral("XVScrollPanel"); }

} // namespace qel
