#include "kernelGui/window/WindowFrameFit.h"

#include "qel/Logger.h"
#include "qel/QtToString.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace qel {

namespace {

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

QRect WindowFrameFit::fit(const QRect &bounds, const QMargins &frame, const QRect &available, const QSize &minimum)
{
    if (!available.isValid())
        return bounds;
    const QSize border = marginSize(frame);
    const QSize client
        = ((bounds.size() + border).boundedTo(available.size()) - border).expandedTo(minimum).expandedTo(QSize(1, 1));
    QRect placed(bounds.topLeft(), client + border);
    if (placed.right() > available.right())
        placed.moveRight(available.right());
    if (placed.bottom() > available.bottom())
        placed.moveBottom(available.bottom());
    if (placed.left() < available.left())
        placed.moveLeft(available.left());
    if (placed.top() < available.top())
        placed.moveTop(available.top());
    return QRect(placed.topLeft(), client);
}

QRect WindowFrameFit::availableAt(const QRect &bounds)
{
    const QScreen *screen = QGuiApplication::screenAt(bounds.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins WindowFrameFit::frameMargins(const QWidget *window, bool &own)
{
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

void WindowFrameFit::fitWhenExposed(QWidget *window)
{
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!handle)
        return;
    if (handle->isExposed()) {
        fitShown(window);
        return;
    }
    handle->installEventFilter(new WindowFrameFit(window, handle));
}

bool WindowFrameFit::fitShown(QWidget *window)
{
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return false;
    const QRect frame = window->frameGeometry();
    const QRect available = availableAt(frame);
    if (!available.isValid() || available.contains(frame))
        return false;
    const QRect fitted
        = fit(QRect(frame.topLeft(), window->size()), marginsOf(window), available, window->minimumSize());
    logDebug("WindowFrameFit, frame $ cut to the screen's $, bounds $", qt::toString(frame), qt::toString(available),
        qt::toString(fitted));
    window->resize(fitted.size());
    window->move(fitted.topLeft());
    return true;
}

bool WindowFrameFit::eventFilter(QObject *watched, QEvent *event)
{
    auto *handle = qobject_cast<QWindow *>(watched);
    if (event->type() != QEvent::Expose || !handle || !handle->isExposed())
        return false;
    // Once: later the user places the window.
    handle->removeEventFilter(this);
    deleteLater();
    if (m_window)
        fitShown(m_window);
    return false;
}

} // namespace qel
