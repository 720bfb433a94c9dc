/*
 * Keeps a top-level window, frame included, inside the available area of its screen. fit does the
 * geometry. giveWay first lowers the minimums of children marked by setMinimumGivingWay, so the
 * window's layout minimum can fit. frameMargins measures the frame or borrows it from another
 * window. When the frame is only known once the window is exposed, an instance becomes an event
 * filter on the QWindow, fits again on the first Expose, then deletes itself.
 */
#include "kernelGui/window/WindowFrameFit.h"

#include "qel/Logger.h"
#include "qel/QtToString.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace qel {

namespace {

// The minimum a child asks for where the screen has room for it.
const char *const kMinimumGivingWay = "qelMinimumGivingWay";

QSize marginSize(const QMargins &m)
{
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

QMargins marginsOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom());
}

bool hasOwnFrame(const QWidget *window)
{
    return window->isVisible() && window->windowHandle() && window->frameGeometry() != window->geometry();
}

} // namespace

WindowFrameFit::WindowFrameFit(QWidget *window, QWindow *handle)
    : QObject(handle)
    , m_window(window)
{
}

// Example: available 0,0 1920x1040, frame 8,31,8,8 (border 16x39), bounds at 1800,100 size
// 400x300, minimum 200x100. The room is 120 wide, so the client becomes 104x300, then 200x300 from
// the minimum. At 216 wide the right edge is 2015, so the window moves left to 1704. Result:
// 1704,100 size 200x300.
QRect WindowFrameFit::fit(const QRect &bounds, const QMargins &frame, const QRect &available, const QSize &minimum)
{
    // With no screen found, the bounds come back unchanged.
    if (!available.isValid())
        return bounds;
    const QSize border = marginSize(frame);
    QRect placed(bounds.topLeft(), bounds.size() + border);
    if (placed.left() < available.left())
        placed.moveLeft(available.left());
    if (placed.top() < available.top())
        placed.moveTop(available.top());
    // The corner stays where it was put (an offset shows a window is new);
    // the size is cut to the room right of and below it.
    const QSize room(available.right() - placed.left() + 1, available.bottom() - placed.top() + 1);
    const QSize client = (placed.size().boundedTo(room) - border).expandedTo(minimum).expandedTo(QSize(1, 1));
    placed.setSize(client + border);
    // What the minimum size keeps too large moves back, the title bar last.
    if (placed.right() > available.right())
        placed.moveRight(available.right());
    if (placed.bottom() > available.bottom())
        placed.moveBottom(available.bottom());
    // Left and top go last, so a window larger than the screen keeps its title bar and left edge
    // on screen.
    if (placed.left() < available.left())
        placed.moveLeft(available.left());
    if (placed.top() < available.top())
        placed.moveTop(available.top());
    return QRect(placed.topLeft(), client);
}

QRect WindowFrameFit::fitWindow(QWidget *window, const QRect &bounds, const QMargins &frame)
{
    const QRect available = availableAt(bounds);
    giveWay(window, frame, available);
    return fit(bounds, frame, available, window->minimumSize());
}

void WindowFrameFit::setMinimumGivingWay(QWidget *child, const QSize &minimum)
{
    child->setProperty(kMinimumGivingWay, minimum);
    child->setMinimumSize(minimum);
}

// Example: a child asking for 600 high in a window whose layout needs 900, plus a 39-high frame,
// on 800 of room. That is 139 over, so the child's minimum drops to 461. Each minimum starts again
// from the stored value, so a bigger screen gives the room back.
void WindowFrameFit::giveWay(QWidget *window, const QMargins &frame, const QRect &available)
{
    QList<QWidget *> giving;
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (child->property(kMinimumGivingWay).isValid())
            giving << child;
    }
    QLayout *layout = window->layout();
    if (giving.isEmpty() || !layout || !available.isValid())
        return;
    // The window's minimum as its children now ask: the layouts between them
    // and the window keep their sizes until told.
    const auto windowMinimum = [&] {
        for (QWidget *child : giving) {
            for (QWidget *up = child->parentWidget(); up && up != window; up = up->parentWidget())
                up->updateGeometry();
        }
        layout->invalidate();
        return layout->totalMinimumSize();
    };
    for (QWidget *child : giving)
        child->setMinimumSize(child->property(kMinimumGivingWay).toSize());
    // The overshoot of the whole window, taken per dimension and never below zero.
    const QSize over = (windowMinimum() + marginSize(frame) - available.size()).expandedTo(QSize(0, 0));
    for (QWidget *child : giving)
        child->setMinimumSize((child->property(kMinimumGivingWay).toSize() - over).expandedTo(QSize(0, 0)));
    // Called again so the layouts take in the lowered minimums.
    windowMinimum();
    // The window's own minimum follows its layout now, not at its next show.
    layout->activate();
}

// The screen under the window's centre, else the primary screen, else an empty rect, which fit
// treats as no limit.
QRect WindowFrameFit::availableAt(const QRect &bounds)
{
    const QScreen *screen = QGuiApplication::screenAt(bounds.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins WindowFrameFit::frameMargins(const QWidget *window, bool &own)
{
    // A frameless window has zero margins, and they count as measured.
    if (window->windowFlags() & Qt::FramelessWindowHint) {
        own = true;
        return QMargins();
    }
    own = hasOwnFrame(window);
    if (own)
        return marginsOf(window);
    // Windows of one program get the same decoration from one window manager.
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = other->windowType();
        if (other != window && (type == Qt::Window || type == Qt::Dialog) && hasOwnFrame(other))
            return marginsOf(other);
    }
    return QMargins();
}

void WindowFrameFit::fitWhenShown(QWidget *window)
{
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!handle)
        return;
    bool own = false;
    const QMargins frame = frameMargins(window, own);
    fitShown(window, frame);
    // The filter is installed only when the frame was guessed and the window is not yet exposed.
    // Its parent is the QWindow, so it goes with it.
    if (!own && !handle->isExposed())
        handle->installEventFilter(new WindowFrameFit(window, handle));
}

bool WindowFrameFit::fitShown(QWidget *window, const QMargins &frame)
{
    // Maximized, full-screen and minimized windows are left as the system placed them.
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return false;
    const QRect bounds(window->pos(), window->size());
    const QRect fitted = fitWindow(window, bounds, frame);
    if (fitted == bounds)
        return false;
    logDebug("WindowFrameFit, bounds $ with the frame $,$,$,$ cut to the screen's $: $", qt::toString(bounds),
        frame.left(), frame.top(), frame.right(), frame.bottom(), qt::toString(availableAt(bounds)),
        qt::toString(fitted));
    window->resize(fitted.size());
    window->move(fitted.topLeft());
    return true;
}

// Returns false in every case, so the Expose still reaches the window.
bool WindowFrameFit::eventFilter(QObject *watched, QEvent *event)
{
    auto *handle = qobject_cast<QWindow *>(watched);
    if (event->type() != QEvent::Expose || !handle || !handle->isExposed())
        return false;
    // Once: later the user places the window.
    handle->removeEventFilter(this);
    deleteLater();
    if (m_window)
        fitShown(m_window, marginsOf(m_window));
    return false;
}

} // namespace qel
