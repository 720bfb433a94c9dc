#include "qel/vistra/XNestedLoop.h"

#include "qel/Logger.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDrag>
#include <QMenu>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

namespace qel {

namespace {

// Whether `above` is `widget` or one of its parents, across windows.
bool isAtOrAbove(const QWidget *above, const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == above)
            return true;
    }
    return false;
}

// A window the user or the program closes as a window: not a menu, tooltip or
// splash, which come and go on their own.
bool isProgramWindow(const QWidget *w)
{
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

bool isNestedLoopWindow(const QWidget *w)
{
    return w->isWindow() && (w->windowType() == Qt::Popup || w->isModal());
}

// A window that may come to run a loop: a popup or modal window as it shows,
// and any dialog, which exec() makes modal after a show() of its own without
// showing it again.
bool mayRunLoop(const QWidget *w)
{
    return isNestedLoopWindow(w) || (w->isWindow() && qobject_cast<const QDialog *>(w));
}

// How the log names a window: as the user sees it, by its title; else its
// object name, else its class.
QString nameOf(const QWidget *w)
{
    if (!w->windowTitle().isEmpty())
        return w->windowTitle();
    if (!w->objectName().isEmpty())
        return w->objectName();
    return QString::fromLatin1(w->metaObject()->className());
}

// Nested event loops counted from the outermost: a loop started at level L
// runs while the level is above L, and has returned once it is L again.
int eventLoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// One loop that runs, or may: a popup, modal window or dialog shown, a guard,
// a drag. It runs while the event loop is above the level it was noted at: a
// popup shown with popup(), a combo's list or a box shown with open() runs no
// loop of its own and never gets there by itself; once the event loop it was
// shown from has gone on, a loop above is another's.
struct RunningLoop
{
    QPointer<QWidget> widget; // the popup or modal window; a drag's source
    QPointer<QWidget> owner; // named by a guard
    const XNestedLoop *guard = nullptr; // runs while that guard lives
    int level = 0; // the level outside the loop
    bool drag = false;
    // The event loop at `level` went on after it showed, with this modality:
    // it runs no loop unless an exec() makes it modal another way.
    bool returned = false;
    Qt::WindowModality returnedAs = Qt::NonModal;
};

struct HeldClose
{
    QPointer<QWidget> target;
    int level = 0; // made again once the loop level is back to this
    bool due = false; // the level has been back there: made on the next pass
};

} // namespace

// Watches every event of the application for loops starting and closes
// coming in; see the class comment in the header.
class NestedLoopCloseFilter : public QObject
{
public:
    static NestedLoopCloseFilter *get()
    {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return nullptr;
        if (!s_instance) {
            s_instance = new NestedLoopCloseFilter(app);
            app->installEventFilter(s_instance);
        }
        return s_instance;
    }

    // A window the filter noted as it showed (a dialog shown, then run) is
    // the guard's from now on: one record per loop, with its owner.
    void addGuard(const XNestedLoop *guard, QWidget *widget, QWidget *owner, bool drag)
    {
        if (widget && !drag) {
            m_loops.erase(std::remove_if(m_loops.begin(), m_loops.end(),
                              [widget](const RunningLoop &l) { return !l.guard && !l.drag && l.widget == widget; }),
                m_loops.end());
        }
        m_loops.push_back({widget, owner, guard, eventLoopLevel(), drag});
    }

    void removeGuard(const XNestedLoop *guard)
    {
        m_loops.erase(
            std::remove_if(m_loops.begin(), m_loops.end(), [guard](const RunningLoop &l) { return l.guard == guard; }),
            m_loops.end());
        kick();
    }

    // Lets go of loops that have returned and starts the held closes now due:
    // a loop run before the program's event loop (a first-start dialog) has
    // level 0, which that event loop never comes back to. A box left up with
    // open() before it runs no loop: the loop about to run is the program's.
    void due()
    {
        prune();
        wentOn();
        kick();
    }

    int rounds() const { return m_rounds; }

    bool dragRunning() const
    {
        return std::any_of(m_loops.begin(), m_loops.end(), [](const RunningLoop &l) { return l.drag && l.guard; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (!m_loops.empty())
            prune();
        if (!m_held.empty())
            kick();
        if (type == QEvent::MouseButtonPress)
            m_pressLevel = eventLoopLevel();
        if ((type != QEvent::Close && type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (type == QEvent::Hide) {
            if (!event->spontaneous() && isProgramWindow(w))
                closePopupsOf(w);
            return false;
        }
        if (type == QEvent::Show) {
            // Noted once, at the level it first showed at while it stays up;
            // a guard's window is its guard's alone.
            const bool noted = std::any_of(
                m_loops.begin(), m_loops.end(), [w](const RunningLoop &l) { return !l.drag && l.widget == w; });
            if (!noted && mayRunLoop(w))
                m_loops.push_back({w, nullptr, nullptr, eventLoopLevel(), false});
            return false;
        }
        if (!hold(w))
            return false;
        event->ignore();
        return true;
    }

private:
    explicit NestedLoopCloseFilter(QObject *parent)
        : QObject(parent)
    {
        m_remake.setSingleShot(true);
        m_remake.setInterval(0);
        connect(&m_remake, &QTimer::timeout, this, [this] { remake(); });
        // An event loop that went back to the level of a held close may have
        // nothing else to do: it is about to wait, the close is due.
        if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance(thread())) {
            connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                wentOn();
                kick();
            });
            connect(d, &QAbstractEventDispatcher::awake, this, [this] { wentOn(); });
        }
    }
    ~NestedLoopCloseFilter() override
    {
        if (s_instance == this)
            s_instance = nullptr;
    }

    // Decided by the event loop's level: whether a window is up says nothing
    // of whether a loop runs for it. A dialog runs one only while modal (exec
    // makes it so), a window that went away runs none.
    static bool running(const RunningLoop &l, int level)
    {
        if (level <= l.level)
            return false;
        if (l.guard || l.drag)
            return true;
        return l.widget && isNestedLoopWindow(l.widget)
            && !(l.returned && l.widget->windowModality() == l.returnedAs);
    }

    // The event loop at this level goes on: the popups and modal windows shown
    // from it did not go into a loop of their own (exec() shows its window
    // and runs its loop one level up before this level sees an event again).
    void wentOn()
    {
        const int level = eventLoopLevel();
        for (RunningLoop &l : m_loops) {
            if (!l.guard && !l.drag && !l.returned && l.level == level && l.widget && isNestedLoopWindow(l.widget)) {
                l.returned = true;
                l.returnedAs = l.widget->windowModality();
            }
        }
    }

    // A record is kept while its loop runs, while its guard lives, and while
    // its window is up (it may yet run a loop: exec() of a dialog shown before).
    static bool kept(const RunningLoop &l, int level)
    {
        if (l.guard || running(l, level))
            return true;
        return !l.drag && l.widget && l.widget->isVisible();
    }

    bool anyRunning(int level) const
    {
        return std::any_of(m_loops.begin(), m_loops.end(), [level](const RunningLoop &l) { return running(l, level); });
    }

    // A popup that runs no loop goes with its window, as a popup of a widget
    // inside that window.
    void closePopupsOf(QWidget *window)
    {
        const int level = eventLoopLevel();
        std::vector<QPointer<QWidget>> popups;
        for (const RunningLoop &l : m_loops) {
            if (!l.drag && l.widget && l.widget->windowType() == Qt::Popup && l.widget->isVisible()
                && !running(l, level) && isAtOrAbove(window, l.widget->parentWidget()))
                popups.push_back(l.widget);
        }
        for (const QPointer<QWidget> &popup : popups) {
            if (popup)
                popup->close();
        }
    }

    // A drag that Qt's own widgets start (selected text dragged out of a text
    // edit, an item view's rows) runs past every call of the program: it is
    // seen here, when a close comes, as a drag object under one of the
    // program's windows while the event loop runs above the level of the
    // press that started it. A drag object left over from a drag that has
    // returned waits at that press's level and counts for nothing.
    void noteUnguardedDrag()
    {
        if (eventLoopLevel() <= m_pressLevel
            || std::any_of(m_loops.begin(), m_loops.end(), [](const RunningLoop &l) { return l.drag; }))
            return;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            const QList<QDrag *> drags = top->findChildren<QDrag *>();
            if (!drags.isEmpty()) {
                m_loops.push_back(
                    {qobject_cast<QWidget *>(drags.first()->parent()), nullptr, nullptr, m_pressLevel, true});
                return;
            }
        }
    }

    void prune()
    {
        const int level = eventLoopLevel();
        m_loops.erase(
            std::remove_if(m_loops.begin(), m_loops.end(), [level](const RunningLoop &l) { return !kept(l, level); }),
            m_loops.end());
    }

    // The loop window shown last and still up: a close of it, or inside it,
    // is its own business (a dialog's own close, its box's).
    QWidget *innermostWindow(int level) const
    {
        for (auto l = m_loops.rbegin(); l != m_loops.rend(); ++l) {
            if (!l->drag && running(*l, level) && l->widget && l->widget->isVisible() && isNestedLoopWindow(l->widget))
                return l->widget;
        }
        return nullptr;
    }

    // Whether ending the loop is part of closing `target`: the loop's window or
    // its owner lies in `target`, or the loop cannot be told to belong to any
    // window (a menu with no parent run with no owner).
    static bool belongsTo(const RunningLoop &l, const QWidget *target)
    {
        if (!l.widget)
            return !l.drag && !l.owner;
        if (l.drag)
            return isAtOrAbove(target, l.widget);
        if (isAtOrAbove(target, l.widget) || (l.owner && isAtOrAbove(target, l.owner)))
            return true;
        if (l.owner)
            return false;
        for (const QWidget *w = l.widget->parentWidget(); w; w = w->parentWidget()) {
            if (isProgramWindow(w))
                return false;
        }
        return true;
    }

    static void end(const RunningLoop &l)
    {
        if (l.drag) {
            QDrag::cancel();
            return;
        }
        QWidget *w = l.widget;
        if (!w || !w->isVisible())
            return;
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
        else
            w->close();
    }

    bool hold(QWidget *target)
    {
        noteUnguardedDrag();
        const int now = eventLoopLevel();
        // A menu closes as it comes and goes, also when a dialog opening from
        // it takes its place.
        if (!anyRunning(now) || target->window()->windowType() == Qt::Popup)
            return false;
        // A copy of the loops that run: ending a loop sends events that come
        // back through here.
        std::vector<RunningLoop> loops;
        std::copy_if(m_loops.begin(), m_loops.end(), std::back_inserter(loops),
            [now](const RunningLoop &l) { return running(l, now); });
        const bool aboveLoop = std::any_of(loops.begin(), loops.end(), [target](const RunningLoop &l) {
            return (l.widget && isAtOrAbove(target, l.widget)) || (l.owner && isAtOrAbove(target, l.owner));
        });
        if (!isProgramWindow(target) && !aboveLoop)
            return false;
        if (QWidget *inner = innermostWindow(now); inner && isAtOrAbove(inner, target))
            return false;
        int level = loops.front().level;
        for (const RunningLoop &l : loops)
            level = std::min(level, l.level);
        auto known
            = std::find_if(m_held.begin(), m_held.end(), [target](const HeldClose &h) { return h.target == target; });
        if (known == m_held.end()) {
            logDebug("XNestedLoop, close of <$> held until its menu or dialog has returned", nameOf(target));
            m_held.push_back({target, level});
        } else {
            known->level = std::min(known->level, level);
        }
        auto outermost
            = std::find_if(loops.begin(), loops.end(), [target](const RunningLoop &l) { return belongsTo(l, target); });
        for (auto l = loops.rbegin(); outermost != loops.end() && l != loops.rend(); ++l) {
            end(*l);
            if (&*l == &*outermost)
                break;
        }
        return true;
    }

    // Notes the held closes whose loop has returned and starts them again
    // from the event loop; the timer runs them from that loop itself, never
    // from a frame still on its way out. Nothing is armed while a loop still
    // runs: the drop of the level is seen by the next event or by the event
    // loop going idle, so a held close costs nothing while it waits.
    void kick()
    {
        const int level = eventLoopLevel();
        bool any = false;
        for (HeldClose &h : m_held) {
            h.due = h.due || level <= h.level;
            any = any || h.due;
        }
        if (any && !m_remake.isActive())
            m_remake.start();
    }

    void remake()
    {
        ++m_rounds;
        std::vector<QPointer<QWidget>> due;
        for (auto h = m_held.begin(); h != m_held.end();) {
            if (h->due) {
                due.push_back(h->target);
                h = m_held.erase(h);
            } else {
                ++h;
            }
        }
        for (const QPointer<QWidget> &target : due) {
            if (!target)
                continue;
            logDebug("XNestedLoop, close of <$> made again", nameOf(target));
            target->close();
        }
    }

    static NestedLoopCloseFilter *s_instance;
    std::vector<RunningLoop> m_loops;
    std::vector<HeldClose> m_held;
    QTimer m_remake;
    int m_rounds = 0; // runs of m_remake
    // The event loop level of the last mouse press: a drag runs one above it.
    int m_pressLevel = INT_MAX;
};

NestedLoopCloseFilter *NestedLoopCloseFilter::s_instance = nullptr;

XNestedLoop::XNestedLoop(QWidget *loop, QWidget *owner)
{
    if (NestedLoopCloseFilter *filter = NestedLoopCloseFilter::get())
        filter->addGuard(this, loop, owner ? owner : (loop ? loop->parentWidget() : nullptr), false);
}

XNestedLoop::XNestedLoop(QWidget *source, bool drag)
{
    if (NestedLoopCloseFilter *filter = NestedLoopCloseFilter::get())
        filter->addGuard(this, source, nullptr, drag);
}

XNestedLoop::~XNestedLoop()
{
    if (NestedLoopCloseFilter *filter = NestedLoopCloseFilter::get())
        filter->removeGuard(this);
}

QAction *XNestedLoop::exec(QMenu &menu, const QPoint &globalPos, QWidget *owner)
{
    const XNestedLoop guard(&menu, owner);
    return menu.exec(globalPos);
}

int XNestedLoop::exec(QDialog &dialog, QWidget *owner)
{
    const XNestedLoop guard(&dialog, owner);
    return dialog.exec();
}

Qt::DropAction XNestedLoop::exec(QDrag *drag, Qt::DropActions supported, Qt::DropAction defaultAction)
{
    if (!drag)
        return Qt::IgnoreAction;
    const XNestedLoop guard(qobject_cast<QWidget *>(drag->source()), true);
    return drag->exec(supported, defaultAction);
}

void XNestedLoop::install()
{
    if (NestedLoopCloseFilter *filter = NestedLoopCloseFilter::get())
        filter->due();
}

bool XNestedLoop::dragRunning()
{
    const NestedLoopCloseFilter *filter = NestedLoopCloseFilter::get();
    return filter && filter->dragRunning();
}

int XNestedLoop::heldCloseRounds()
{
    const NestedLoopCloseFilter *filter = NestedLoopCloseFilter::get();
    return filter ? filter->rounds() : 0;
}

} // namespace qel
