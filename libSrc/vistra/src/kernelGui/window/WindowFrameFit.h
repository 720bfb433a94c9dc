#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;
class QWindow;

namespace qel {

// Keeps a top-level window whole on the screen it opens on: its frame (the
// title bar and borders the window manager adds) inside that screen's
// available area, not only its client area. The frame is known once the
// window manager has taken the window; before that the frame of a window
// already on the screen stands in for it, and the window is fitted again
// when it first shows with a frame of its own. GUI thread only.
class WindowFrameFit : public QObject
{
public:
    // `bounds` holds the frame's top-left corner and the client area's size
    // (as windows are placed); the result likewise. The frame is cut to the
    // available area, though never below `minimum`, and moved into it, the
    // top-left corner kept visible first.
    static QRect fit(const QRect &bounds, const QMargins &frame, const QRect &available, const QSize &minimum);
    // The available area of the screen under the centre of `bounds`, the
    // primary screen's when no screen is there; empty without any screen.
    static QRect availableAt(const QRect &bounds);
    // The window's own frame once it has one (`own` true); else that of
    // another visible top-level window with a frame; else none.
    static QMargins frameMargins(const QWidget *window, bool &own);
    // Fits the window again at its first exposure, when its frame is known.
    // The window must have its native window (after its show event).
    static void fitWhenExposed(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowFrameFit(QWidget *window, QWindow *handle);
    // The window as it stands, fitted with its frame; false when it already fits.
    static bool fitShown(QWidget *window);

    QPointer<QWidget> m_window;
};

} // namespace qel
