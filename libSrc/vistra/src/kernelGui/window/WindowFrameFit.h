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
    // (as windows are placed); the result likewise. The corner is kept where
    // it lies in the available area and the frame cut to the room from there,
    // though never below `minimum`; what is still too large moves back, the
    // top-left corner kept visible first.
    static QRect fit(const QRect &bounds, const QMargins &frame, const QRect &available, const QSize &minimum);
    // The window's bounds as `fit` gives them on the available area of the
    // screen under them, once the minimum sizes that give way (below) have
    // given way to that area.
    static QRect fitWindow(QWidget *window, const QRect &bounds, const QMargins &frame);
    // `child` is at least `minimum` wherever its window fits the screen so;
    // on a smaller screen its minimum gives way as far as its window, frame
    // included, reaches past the available area. For a child that scrolls or
    // wraps what it cannot show; applied by fitWindow.
    static void setMinimumGivingWay(QWidget *child, const QSize &minimum);
    // The available area of the screen under the centre of `bounds`, the
    // primary screen's when no screen is there; empty without any screen.
    static QRect availableAt(const QRect &bounds);
    // The window's own frame once it has one (`own` true); else that of
    // another visible top-level window with a frame; else none.
    static QMargins frameMargins(const QWidget *window, bool &own);
    // From the window's show event, before the window manager maps it: fits
    // the window as it now lies (its owner may have moved it since its bounds
    // were set) with the frame known so far, and again at its first exposure
    // when its own frame was not known yet.
    static void fitWhenShown(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowFrameFit(QWidget *window, QWindow *handle);
    // The window as it stands, fitted with the frame; false when it already fits.
    static bool fitShown(QWidget *window, const QMargins &frame);
    // The minimum sizes in `window` that give way, cut so far as the window's
    // own minimum with `frame` reaches past `available`.
    static void giveWay(QWidget *window, const QMargins &frame, const QRect &available);

    QPointer<QWidget> m_window;
};

} // namespace qel
