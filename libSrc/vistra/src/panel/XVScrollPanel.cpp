#include "qel/vistra/XVScrollPanel.h"

#include "qel/vistra/XScrollArea.h"
#include "qel/vistra/XTools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <utility>

namespace qel {

namespace {

// A part of a fill after the first stops after this time, or after the time
// the event loop took since the part before when that is longer (up to the
// most): laying out a long list costs more with each part, and parts that
// grow with it keep the number of layouts down.
constexpr qint64 kPartMs = 8;
constexpr qint64 kPartMostMs = 40;

// How many widgets of the first one's size the view can show at most: whole
// and cut ones, in every row and column it touches, spacing left aside.
std::size_t viewCapacity(const QSize &view, const QSize &first)
{
    if (view.isEmpty() || first.isEmpty())
        return 1;
    const auto across = static_cast<std::size_t>((view.width() + first.width() - 1) / first.width());
    const auto down = static_cast<std::size_t>(view.height() / first.height() + 2);
    return across * down;
}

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

// A list that ends with more widgets than this leaves them to be deleted in
// parts from the event loop; a shorter one deletes them at once.
constexpr int kDeleteAtOnce = 256;

// Inner panels of ended lists, hidden and without layout, whose widgets are
// still being deleted. GUI thread only.
std::deque<QWidget *> &dyingPanels()
{
    static std::deque<QWidget *> panels;
    return panels;
}

// Runs as the application ends, while widgets may still be deleted.
void deleteDyingPanelsNow()
{
    std::deque<QWidget *> &panels = dyingPanels();
    while (!panels.empty()) {
        QWidget *panel = panels.front();
        panels.pop_front();
        delete panel;
    }
}

void deleteDyingPart()
{
    std::deque<QWidget *> &panels = dyingPanels();
    QElapsedTimer clock;
    clock.start();
    while (!panels.empty() && clock.elapsed() < kPartMs) {
        QWidget *panel = panels.front();
        const QObjectList &children = panel->children();
        if (children.isEmpty()) {
            panels.pop_front();
            delete panel;
            continue;
        }
        // Several at a time: the clock is read less often than a tile goes.
        for (int i = 0; i < 16 && !panel->children().isEmpty(); ++i)
            delete panel->children().last();
    }
    if (!panels.empty())
        QTimer::singleShot(0, QCoreApplication::instance(), deleteDyingPart);
}

// Deletes `panel` and its widgets in parts from the event loop.
void deleteInParts(QWidget *panel)
{
    static bool routineAdded = false;
    if (!routineAdded) {
        qAddPostRoutine(deleteDyingPanelsNow);
        routineAdded = true;
    }
    const bool idle = dyingPanels().empty();
    dyingPanels().push_back(panel);
    if (idle)
        QTimer::singleShot(0, QCoreApplication::instance(), deleteDyingPart);
}

} // namespace

struct XVScrollPanel::Fill
{
    struct Batch
    {
        std::function<QWidget *(std::size_t)> make;
        std::size_t count = 0;
        std::size_t next = 0;
    };
    std::deque<Batch> batches;
    std::uint64_t generation = 0;
    QElapsedTimer sincePart; // from the end of the last part
};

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

XVScrollPanel::~XVScrollPanel()
{
    ++fillGeneration;
    fill.reset();
    // Deleting thousands of widgets takes the GUI thread for a long while:
    // a long list is taken out of the window at once and its widgets go in
    // parts afterwards. Without its layout no deletion walks the items.
    if (panelInner->children().size() <= kDeleteAtOnce || !QCoreApplication::instance())
        return;
    QWidget *inner = area->takeWidget();
    if (!inner)
        return;
    delete inner->layout();
    deleteInParts(inner);
}

void XVScrollPanel::add_in_parts(std::size_t count, std::function<QWidget *(std::size_t)> make)
{
    if (count == 0 || !make) {
        if (!fill)
            listenerFilled.fire();
        return;
    }
    if (fill) {
        fill->batches.push_back({std::move(make), count, 0});
        return;
    }
    fill = std::make_unique<Fill>();
    fill->generation = ++fillGeneration;
    fill->batches.push_back({std::move(make), count, 0});
    add_part(fill->generation, true);
}

void XVScrollPanel::add_part(std::uint64_t generation, bool first)
{
    if (!fill || fill->generation != generation)
        return;
    QElapsedTimer clock;
    clock.start();
    const qint64 budget = first ? 0 : std::clamp(fill->sincePart.elapsed(), kPartMs, kPartMostMs);
    const QSize view = area->viewport()->size();
    // The first part makes what the view can show, whatever it costs: the
    // list never shows a blank view while widgets are still to come.
    std::size_t needed = first ? 0 : 1;
    std::size_t made = 0;
    const bool shown = panelInner->isVisible();
    // Updates stay on: turning them on again asks every widget of the panel
    // to be painted anew, and each visible one then walks all the widgets
    // after it, so each part would cost the square of the view's share of
    // the list. A widget shown outside the view costs next to nothing.
    while (!fill->batches.empty()) {
        Fill::Batch &batch = fill->batches.front();
        QWidget *w = batch.make(batch.next++);
        // The maker may have ended this fill (a clear).
        if (!fill || fill->generation != generation) {
            delete w;
            return;
        }
        if (fill->batches.front().next >= fill->batches.front().count)
            fill->batches.pop_front();
        if (w) {
            panelInner->add(w);
            // Shown now rather than by the layout's queued call, so the part's
            // time includes it.
            if (shown)
                w->show();
            if (needed == 0)
                needed = viewCapacity(view, w->sizeHint().expandedTo(w->minimumSize()));
            ++made;
        }
        if (needed > 0 && made >= needed && (first || clock.elapsed() >= budget))
            break;
    }
    // The scroll area sizes the panel again only when told: the flow's new
    // height sets the scroll range.
    panelInner->updateGeometry();
    if (!fill->batches.empty()) {
        fill->sincePart.start();
        QTimer::singleShot(0, this, [this, generation]() { add_part(generation, false); });
        return;
    }
    fill.reset();
    listenerFilled.fire();
}

void XVScrollPanel::clear_widgets()
{
    ++fillGeneration;
    fill.reset();
    // The widgets go at once: nothing is painted in between.
    const bool updates = panelInner->updatesEnabled();
    panelInner->setUpdatesEnabled(false);
    panelInner->removeAll(true);
    panelInner->setUpdatesEnabled(updates);
}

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
