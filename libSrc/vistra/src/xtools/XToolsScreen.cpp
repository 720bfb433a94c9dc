/*
 * Widget and window helpers: deferred calls in the GUI thread, screen geometry and centring,
 * replacing widgets in layouts, type tests for the framework's panels and windows, closing
 * windows, and synthetic mouse events. Deferred work holds a QPointer, so a widget deleted before
 * the delay ends is skipped. Placement stays inside the available geometry of the relevant screen,
 * and a fixed 1920x1080 rectangle is used when there is no primary screen. The move, press and
 * release helpers treat a null point as the widget's centre and deliver events at once with
 * sendEvent.
 */
#include "qel/vistra/XTools.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/Platform.h"
#include "qel/QelTime.h"
#include "qel/QtToString.h"
#include "qel/vistra/AbstractWindow.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanelOldSplit.h"
#include "qel/vistra/XMainWindow.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XSplitter.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace qel {

namespace {

void checkNotNull(const void *pointer, const char *text)
{
    if (!pointer)
        nullPointerHandling(__FILE__, __LINE__, text);
}

// The point in the widget's coordinates; (0,0) stands for its centre.
QPoint localPoint(const QWidget *widget, const QPoint &point)
{
    return point.isNull() ? widget->rect().center() : point;
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &local, Qt::MouseButton button,
    Qt::MouseButtons buttons)
{
    // The global position is derived from the local one, so both describe the same spot.
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

void XTools::run_in_gui_thread(std::function<void()> function, unsigned delayMs)
{
    qt::run_in_Gui_Thread(std::move(function), delayMs);
}

void XTools::run_update_in_gui_thread(QWidget *widget, unsigned delayMs)
{
    checkNotNull(widget, "widget == NULL");
    // The guard becomes null if the widget is deleted before the delayed call runs.
    const QPointer<QWidget> alive(widget);
    run_in_gui_thread(
        [alive]() {
            if (alive)
                alive->update();
        },
        delayMs);
}

void XTools::syncEvents()
{
    logDebug("syncEvents (windows)");
    // Posted events are delivered first; user input stays queued, so no click or key is handled
    // here.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    logDebug("syncEvents (windows)");
}

QRect XTools::screenRect()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->virtualGeometry();
    const QRect fallback(0, 0, 1920, 1080);
    logError("XTools::screenRect, QGuiApplication::primaryScreen() == nullptr, return $ now", qt::toString(fallback));
    return fallback;
}

QRect XTools::adapt_to_screen_limits(const QRect &rect)
{
    const QRect screen = screenRect();
    // A rect that fits is returned unchanged.
    if (screen.contains(rect))
        return rect;
    QRect moved = rect;
    moved.moveTopLeft(screen.topLeft());
    // Moved to the screen's top-left first; if it still does not fit, the whole screen is
    // returned, so 3000x500 on 1920x1080 becomes 1920x1080 at the origin.
    return screen.contains(moved) ? moved : screen;
}

void XTools::centerOnScreen(QWidget *widget)
{
    checkNotNull(widget, "widget == NULL");
    centerOnScreen(widget, widget->size());
}

void XTools::centerOnScreen(QWidget *widget, const QSize &size)
{
    checkNotNull(widget, "widget == NULL");
    const QScreen *screen = QGuiApplication::primaryScreen();
    // availableGeometry leaves out panels and taskbars.
    const QPoint centre = screen ? screen->availableGeometry().center() : screenRect().center();
    // A size of 800x600 around the centre (960,540) puts the corner at (560,240).
    const QPoint corner(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
    // Framework windows get position and size through setBounds; other widgets are only moved.
    if (auto *window = dynamic_cast<AbstractWindow *>(widget))
        window->setBounds(QRect(corner, size));
    else
        widget->move(corner);
}

void XTools::centerOver(QWidget *widget, const QWidget *over)
{
    checkNotNull(widget, "widget == NULL");
    const QWidget *parent = over ? over->window() : nullptr;
    // With no opener, or a hidden one, the widget is centred on the screen.
    if (!parent || !parent->isVisible()) {
        centerOnScreen(widget);
        return;
    }
    const QRect frame = parent->frameGeometry();
    // The frame the window manager adds is not known before the first show:
    // the opener's stands in for it.
    const QSize border = frame.size() - parent->geometry().size();
    const QScreen *screen = parent->screen();
    const QRect free = screen ? screen->availableGeometry() : screenRect();
    // A window larger than a small screen is cut down to it.
    const QSize fits = widget->size().boundedTo(free.size() - border).expandedTo(widget->minimumSize());
    if (fits != widget->size())
        widget->resize(fits);
    // The placed rectangle includes the frame, so the decorated window is what gets centred and
    // clamped.
    QRect placed(QPoint(), widget->size() + border);
    placed.moveCenter(frame.center());
    // Right and bottom are clamped before left and top, so a window larger than the free area
    // keeps its top-left corner on screen.
    if (placed.right() > free.right())
        placed.moveRight(free.right());
    if (placed.bottom() > free.bottom())
        placed.moveBottom(free.bottom());
    if (placed.left() < free.left())
        placed.moveLeft(free.left());
    if (placed.top() < free.top())
        placed.moveTop(free.top());
    widget->move(placed.topLeft());
}

QRect XTools::rect_widget_global(const QWidget *widget)
{
    checkNotNull(widget, "widget == NULL");
    // A hidden widget yields an empty rect, which callers can test with isValid.
    if (!widget->isVisible())
        return QRect();
    const QRect local = widget->rect();
    return QRect(widget->mapToGlobal(local.topLeft()), widget->mapToGlobal(local.bottomRight()));
}

bool XTools::is_cursor_inside_widget(const QWidget *widget)
{
    checkNotNull(widget, "widget == NULL");
    if (!widget->isVisible())
        return false;
    const QRect global = rect_widget_global(widget);
    return global.isValid() && global.contains(QCursor::pos());
}

QPoint XTools::menu_pos_below(const QWidget *widget, const QRect &entry)
{
    const QRect area = widget->rect();
    const QRect inside = entry.intersected(area);
    // An entry outside the widget falls back to a one-pixel-wide empty item at the widget's
    // top-left.
    const QRect item = inside.isEmpty() ? QRect(area.topLeft(), QSize(1, 0)) : inside;
    // The menu goes one pixel below the item, but never below the widget's own bottom edge.
    return widget->mapToGlobal(QPoint(item.left(), std::min(item.bottom() + 1, area.bottom())));
}

void XTools::exitGui(int code)
{
    QCoreApplication::exit(code);
}

void XTools::reboot_program()
{
    // The reboot flag is set before the event loop exits, so it is in place when the loop returns.
    Kernel::setRebootProgram(true);
    QCoreApplication::exit(0);
}

void XTools::setFrameless(QWidget *widget)
{
    checkNotNull(widget, "widget == NULL");
    const Qt::WindowFlags decorations = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    // Only the decoration hints are removed, and the other flags are kept; setWindowFlags hides a
    // visible widget until it is shown again.
    widget->setWindowFlags((widget->windowFlags() & ~decorations) | Qt::FramelessWindowHint);
}

void XTools::setSunken(QFrame *frame)
{
    checkNotNull(frame, "frame == NULL");
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

bool XTools::widgetReplace(QLayout *layout, QWidget *oldWidget, QWidget *newWidget)
{
    checkNotNull(layout, "layout == NULL");
    checkNotNull(oldWidget, "oldWidget == NULL");
    checkNotNull(newWidget, "newWidget == NULL");
    logDebug("XTools::::widgetReplace, layout with $ widgets", layout->count());
    // Child layouts are searched too; the returned item belongs to the caller, hence the delete.
    QLayoutItem *item = layout->replaceWidget(oldWidget, newWidget, Qt::FindChildrenRecursively);
    if (item) {
        logDebug("XTools::::widgetReplace, replaced !");
        delete item;
    } else {
        logWarn("XTools::::widgetReplace, NOT replaced !");
    }
    // The old widget is unparented whether or not it was replaced; the caller must delete or reuse
    // it.
    oldWidget->setParent(nullptr);
    return true;
}

int XTools::widgetsFromLayout(QLayout *layout, std::vector<QWidget *> &widgets)
{
    checkNotNull(layout, "layout == NULL");
    // Spacers and nested layouts have no widget and are skipped; results are appended, and the
    // count returned includes what the vector already held.
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget *widget = layout->itemAt(i)->widget())
            widgets.push_back(widget);
    }
    return static_cast<int>(widgets.size());
}

bool XTools::isPanel(const QWidget *widget)
{
    return dynamic_cast<const XPanel *>(widget) != nullptr;
}

bool XTools::isPanelSplit(const QWidget *widget)
{
    return dynamic_cast<const XPanelOldSplit *>(widget) != nullptr;
}

bool XTools::isContentPanel(const QWidget *widget)
{
    return dynamic_cast<const XMainPanel *>(widget) != nullptr;
}

std::vector<AbstractWindow *> XTools::getAbstractWindows(bool visibleOnly, bool withoutLogWindow)
{
    std::vector<AbstractWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Only XMainWindow top-levels are collected.
        auto *window = dynamic_cast<XMainWindow *>(widget);
        if (!window)
            continue;
        if (visibleOnly && !window->isVisible())
            continue;
        if (withoutLogWindow && dynamic_cast<XLogWindow *>(window))
            continue;
        windows.push_back(window);
    }
    return windows;
}

void XTools::closeAllAbstractWindows(bool visibleOnly, bool withoutLogWindow)
{
    // The list is collected before any window is closed, so closing does not disturb the
    // iteration.
    for (AbstractWindow *window : getAbstractWindows(visibleOnly, withoutLogWindow))
        window->closeAbstractWindow();
}

bool XTools::isSplitter(const QWidget *widget)
{
    return dynamic_cast<const XSplitter *>(widget) != nullptr;
}

void XTools::sendMouseMove(QWidget *widget, const QPoint &point)
{
    checkNotNull(widget, "widget == NULL");
    const QPoint local = localPoint(widget, point);
    // Moves the real cursor and processes events so the new position is registered before the
    // synthetic move.
    QCursor::setPos(widget->mapToGlobal(local));
    QCoreApplication::processEvents();
    sendMouse(widget, QEvent::MouseMove, local, Qt::NoButton, Qt::NoButton);
}

void XTools::sendMousePress(QWidget *widget, const QPoint &point, Qt::MouseButton button)
{
    checkNotNull(widget, "widget == NULL");
    // The press reports no buttons held.
    sendMouse(widget, QEvent::MouseButtonPress, localPoint(widget, point), button, Qt::NoButton);
}

void XTools::sendMouseRelease(QWidget *widget, const QPoint &point, Qt::MouseButton button)
{
    checkNotNull(widget, "widget == NULL");
    sendMouse(widget, QEvent::MouseButtonRelease, localPoint(widget, point), button, Qt::NoButton);
}

void XTools::simulateMouseClickLeft(QWidget *widget, const QPoint &point)
{
    checkNotNull(widget, "widget == NULL");
    sendMouse(widget, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    // xSleep blocks the calling thread between press and release.
    xSleep(50);
    sendMouse(widget, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::LeftButton);
}

} // namespace qel
