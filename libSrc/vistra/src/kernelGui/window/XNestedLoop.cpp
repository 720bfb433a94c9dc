#include "qel/vistra/XNestedLoop.h"

#include "qel/Logger.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenu>

#include <algorithm>

namespace qel {

namespace {

// The running guards, outermost first.
std::vector<XNestedLoop *> &running()
{
    static std::vector<XNestedLoop *> guards;
    return guards;
}

// Whether `above` is `widget` or one of its parents, across windows.
bool isAtOrAbove(const QWidget *above, const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == above)
            return true;
    }
    return false;
}

} // namespace

// Installed on the application while a guard runs.
class NestedLoopCloseFilter : public QObject
{
public:
    static void acquire()
    {
        if (!instance && QCoreApplication::instance()) {
            instance = new NestedLoopCloseFilter();
            QCoreApplication::instance()->installEventFilter(instance);
        }
    }
    static void release()
    {
        if (running().empty()) {
            delete instance;
            instance = nullptr;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close || !watched->isWidgetType())
            return false;
        auto *target = static_cast<QWidget *>(watched);
        // A copy: ending a loop sends events that come back through here.
        const std::vector<XNestedLoop *> guards = running();
        const auto outermost
            = std::find_if(guards.begin(), guards.end(), [target](XNestedLoop *g) { return g->guards(target); });
        if (outermost == guards.end())
            return false;
        logDebug("XNestedLoop, close of <$> held until its menu or dialog has returned", target->objectName());
        XNestedLoop &holder = **outermost;
        if (std::find(holder.m_held.begin(), holder.m_held.end(), target) == holder.m_held.end())
            holder.m_held.emplace_back(target);
        for (auto g = guards.rbegin(); g != guards.rend(); ++g) {
            (*g)->end();
            if (*g == &holder)
                break;
        }
        event->ignore();
        return true;
    }

private:
    static NestedLoopCloseFilter *instance;
};

NestedLoopCloseFilter *NestedLoopCloseFilter::instance = nullptr;

XNestedLoop::XNestedLoop(QWidget *loop, QWidget *owner)
    : m_loop(loop)
    , m_owner(owner ? owner : (loop ? loop->parentWidget() : nullptr))
{
    running().push_back(this);
    NestedLoopCloseFilter::acquire();
}

XNestedLoop::~XNestedLoop()
{
    std::vector<XNestedLoop *> &guards = running();
    guards.erase(std::remove(guards.begin(), guards.end(), this), guards.end());
    NestedLoopCloseFilter::release();
    // Asked again from the frame that ran the loop: the window's deferred
    // delete then waits for the loop that opened the menu, not for this one.
    for (const QPointer<QWidget> &held : m_held) {
        if (held)
            held->close();
    }
}

bool XNestedLoop::guards(const QWidget *target) const
{
    // The loop's own close, or a close inside it, is its own business.
    if (!m_loop || isAtOrAbove(m_loop, target))
        return false;
    return isAtOrAbove(target, m_loop) || (m_owner && isAtOrAbove(target, m_owner));
}

void XNestedLoop::end()
{
    if (!m_loop || !m_loop->isVisible())
        return;
    if (auto *dialog = qobject_cast<QDialog *>(m_loop.data()))
        dialog->reject();
    else
        m_loop->close();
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

} // namespace qel
