#pragma once

#include "kit/HangGuard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace kit {

// A user's input reaches a window, never a chosen widget: the window system
// hands a click to the window, Qt gives it to the widget under the pointer
// (which may take the keyboard focus from there), and a key to the window's
// focus widget. These send to the top-level window of `w` what the platform
// sends for the user, so a test sees the focus a user's click leaves.

// The window a user clicks or types into is the active one: the window
// manager makes it so, and gives it back when a popup closes. The offscreen
// platform does neither, so it is done here; the window's focus widget
// stays its own.
inline QWidget *activeTop(QWidget *w)
{
    QWidget *top = w->window();
    if (!top->isActiveWindow()) {
        QApplication::setActiveWindow(top);
        EXPECT_TRUE(QTest::qWaitForWindowActive(top, kHangGuardMs)) << "the window is not active";
    }
    return top;
}

// Activates w's window and takes the keyboard from the widget that holds it,
// so a test sees that its click, not the window's activation (which gives
// the keyboard to the first widget that takes it), put the focus on a view.
inline void keyboardNowhere(QWidget *w)
{
    activeTop(w);
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
}

// A click at `at` in w's coordinates (its middle when null).
inline void clickAsUser(QWidget *w, QPoint at = QPoint(), Qt::MouseButton button = Qt::LeftButton)
{
    QWidget *top = activeTop(w);
    if (at.isNull())
        at = w->rect().center();
    QTest::mouseClick(top->windowHandle(), button, Qt::NoModifier, w->mapTo(top, at));
}

// A key pressed and released on w's window.
inline void keyToWindow(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(activeTop(w)->windowHandle(), key, modifiers);
}

// Text typed on w's window, a key for each character (plain ASCII).
inline void textToWindow(QWidget *w, const QByteArray &text)
{
    QWindow *window = activeTop(w)->windowHandle();
    for (const char c : text)
        QTest::keyClick(window, c);
}

// The Menu key on w's window. The X11 platform turns it into a keyboard
// request for a context menu to the window, which Qt gives to the focus
// widget, followed by the key itself; the offscreen platform makes no such
// request, so it is made here.
inline void menuKeyToWindow(QWidget *w)
{
    QWindow *window = activeTop(w)->windowHandle();
    const QPoint global = QCursor::pos();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, window->mapFromGlobal(global), global);
    QCoreApplication::sendEvent(window, &request);
    QTest::keyClick(window, Qt::Key_Menu);
}

} // namespace kit
